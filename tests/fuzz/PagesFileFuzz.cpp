// The saved-pages loader, and the painter over whatever it accepts: a file from elsewhere must
// load and paint, or end with the "damaged" message, in bounded time and memory.
#include "FuzzSupport.h"
#include "PaintPages.h"
#include "reports/output/PageFile.h"
#include "text/Error.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bp::fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = bp::fuzz::bytesOf(data, size);
    std::vector<bp::Page> pages;
    try {
        pages = bp::decodePages(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                QStringLiteral("fuzz.bppages"));
    } catch (const bp::Error&) {
        return 0;
    }
    bp::fuzz::paintPagesSmall(pages);
    return 0;
}
