#pragma once
// A page sink that writes one PNG per page at a given resolution, on a white background.
//
//   PngOutput png([](int n) { return QStringLiteral("page-%1.png").arg(n); }, 150);
#include <QImage>
#include <QString>
#include <functional>

#include "layout/Page.h"
#include "layout/TemplateUnits.h"

namespace bp {

class PngOutput : public PageSink {
public:
    static constexpr int kDefaultDpi = kTemplateDpi;
    using PathForPage = std::function<QString(int pageNumber)>;

    explicit PngOutput(PathForPage pathForPage, int dpi = kDefaultDpi);

    // Throws bp::Error naming the file when it cannot be written.
    void addPage(Page page) override;

    // The page as an image at dpi (96 dpi: one image pixel per template pixel).
    static QImage render(const Page& page, int dpi = kDefaultDpi);

private:
    PathForPage pathForPage_;
    int dpi_;
};

}  // namespace bp
