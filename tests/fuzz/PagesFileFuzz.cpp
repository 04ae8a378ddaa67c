// The saved-pages loader, and the painter over whatever it accepts: a file from elsewhere must
// load and paint, or end with the "damaged" message, in bounded time and memory.
#include <QImage>
#include <QPainter>

#include "FuzzSupport.h"
#include "reports/output/PageFile.h"
#include "reports/output/PagePainter.h"
#include "text/Error.h"

namespace {
constexpr int kSheetPx = 120;  // small: the painter's work, not the pixels', is under test
}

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
    QImage sheet(kSheetPx, kSheetPx, QImage::Format_ARGB32_Premultiplied);
    for (const bp::Page& page : pages) {
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        painter.scale(double{kSheetPx} / page.width, double{kSheetPx} / page.height);
        bp::paintPage(painter, page);
    }
    return 0;
}
