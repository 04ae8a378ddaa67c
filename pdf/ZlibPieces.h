#pragma once
// A zlib stream put together from raw deflate runs made at different times: each run ends on a
// byte boundary (a sync flush) and refers back to nothing before it, so runs made once can be
// copied into any number of streams, in any order. A run made with a window may refer back into
// it, and must follow those very bytes.
//
//   ZlibStream out;
//   out.append(deflateRun(tables, DeflateEffort::Fast));
//   out.append(cachedOutlines);                   // made once, copied into many streams
//   const std::string data = out.finish();
#include <cstddef>
#include <string>
#include <string_view>

#include "pdf/PdfFile.h"

namespace bp::pdf {

struct DeflateRun {
    std::string blocks;       // raw deflate, ending on a sync flush
    unsigned long adler = 1;  // Adler-32 of the bytes
    std::size_t length = 0;   // of the bytes, unpacked
};

// window: the bytes the stream holds just before these (its last 32 KiB count). Throws
// bp::Error when zlib fails.
DeflateRun deflateRun(std::string_view bytes, DeflateEffort effort, std::string_view window = {});

class ZlibStream {
public:
    ZlibStream();
    void append(const DeflateRun& run);
    // The bytes unpacked so far.
    std::size_t length() const { return length_; }
    // The zlib data: the runs, an empty final block and the Adler-32 of the whole.
    std::string finish();

private:
    std::string data_;
    unsigned long adler_ = 1;
    std::size_t length_ = 0;
};

}  // namespace bp::pdf
