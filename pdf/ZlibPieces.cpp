/*
 * Compresses byte runs separately and joins them into one zlib stream without compressing them
 * again. deflateRun gives raw deflate blocks with the Adler-32 and length of their input; append
 * copies the blocks and folds those two numbers into the running checksum. finish closes the
 * stream and moves the buffer out, so it is called once, after the last append.
 */
#include "pdf/ZlibPieces.h"

#include <zlib.h>

#include <algorithm>

#include "pdf/DeflateState.h"
#include "text/Error.h"

namespace bp::pdf {
namespace {

constexpr std::size_t kWindowBytes = std::size_t{1} << MAX_WBITS;

Bytef* bytesOf(std::string_view text) { return reinterpret_cast<Bytef*>(const_cast<char*>(text.data())); }

}  // namespace

DeflateRun deflateRun(std::string_view bytes, DeflateEffort effort, std::string_view window) {
    DeflateRun run;
    run.length = bytes.size();
    run.adler = adler32(adler32(0, nullptr, 0), bytesOf(bytes), static_cast<uInt>(bytes.size()));
    z_stream& stream = deflateState(DeflateFormat::Raw, effort);
    if (!window.empty()) {
        // Deflate reaches back 32768 bytes at most, so only the tail counts: of a 40000-byte
        // window the first 7232 are dropped.
        window = window.substr(window.size() - std::min<std::size_t>(window.size(), kWindowBytes));
        if (deflateSetDictionary(&stream, bytesOf(window), static_cast<uInt>(window.size())) != Z_OK)
            throw Error("Cannot compress a PDF stream");
    }
    // Room for the blocks and the sync flush's empty stored block.
    run.blocks.resize(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 16);
    stream.next_in = bytesOf(bytes);
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(run.blocks.data());
    stream.avail_out = static_cast<uInt>(run.blocks.size());
    // A sync flush pads to a whole byte and marks no block as final, so another run can follow.
    if (deflate(&stream, Z_SYNC_FLUSH) != Z_OK || stream.avail_in != 0)
        throw Error("Cannot compress a PDF stream");
    run.blocks.resize(run.blocks.size() - stream.avail_out);
    return run;
}

ZlibStream::ZlibStream() : data_("\x78\x9c") {}  // deflate with a 32 KiB window

void ZlibStream::append(const DeflateRun& run) {
    data_ += run.blocks;
    // Needs the run's unpacked length, not the size of its blocks.
    adler_ = adler32_combine(adler_, run.adler, static_cast<z_off_t>(run.length));
    length_ += run.length;
}

std::string ZlibStream::finish() {
    // The length is given because the second byte is a NUL, which would end a C string.
    data_.append("\x03\x00", 2);  // an empty final block of fixed codes
    // Highest byte first, as zlib's trailer requires.
    for (int shift = 24; shift >= 0; shift -= 8) data_ += static_cast<char>((adler_ >> shift) & 0xff);
    return std::move(data_);
}

}  // namespace bp::pdf
