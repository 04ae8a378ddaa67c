// GBK conversion both ways, on any bytes: decoding never fails and never reads past the end.
#include <cstdlib>

#include "FuzzSupport.h"
#include "text/Gbk.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = bp::fuzz::bytesOf(data, size);
    QString decoded;
    for (std::size_t at = 0; at < bytes.size();
         at += static_cast<std::size_t>(bp::gbkCharLength(bytes, at))) {
        const int length = bp::gbkCharLength(bytes, at);
        if (length < 1 || length > 2 || at + static_cast<std::size_t>(length) > bytes.size()) std::abort();
        bp::appendGbkChar(decoded, bytes, at);
    }
    const QString text = bp::gbkToUnicode(bytes);
    // Every character decoded from GBK is one GBK can hold again (U+FFFD becomes '?').
    if (bp::gbkToUnicode(bp::unicodeToGbk(text)).size() != text.size()) std::abort();
    bp::gbkToUtf8(bytes);
    bp::utf8ToGbk(bytes);
    return 0;
}
