// The saved-pages loader, and the painter over whatever it accepts: a file from elsewhere must
// load and paint, or end with the "damaged" message, in bounded time and memory.
#include "FuzzSupport.h"
#include "PaintPages.h"
#include "render/PageFile.h"
#include "text/Error.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bp::fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = bp::fuzz::bytesOf(data, size);
    const QByteArray input(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // The input as a whole file (its own checksum), else as the content before one: random
    // bytes never match a checksum, and the reader behind it is what is fuzzed.
    std::vector<bp::Page> pages;
    for (const QByteArray& file : {input, bp::appendPagesChecksum(input)}) {
        try {
            pages = bp::decodePages(file, QStringLiteral("fuzz.bppages"));
            break;
        } catch (const bp::Error&) {
        }
    }
    bp::fuzz::paintPagesSmall(pages);
    return 0;
}
