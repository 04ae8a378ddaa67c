/*
 * Paints each page into an image of its own, scaled from template pixels to the wanted resolution,
 * and saves it under the path the callback gives for the page's number. A failed save throws,
 * which ends the run at that page.
 */
#include "render/PngOutput.h"

#include <QFile>
#include <QPainter>
#include <cmath>

#include "layout/TemplateUnits.h"
#include "render/PagePainter.h"
#include "text/Error.h"

namespace bp {

namespace {

constexpr double kInchesPerMeter = 1.0 / 0.0254;

}  // namespace

PngOutput::PngOutput(PathForPage pathForPage, int dpi) : pathForPage_(std::move(pathForPage)), dpi_(dpi) {}

QImage PngOutput::render(const Page& page, int dpi) {
    const double scale = dpi / double{kTemplateDpi};
    // Rounded to whole pixels: a 794 by 1123 page at 150 dpi becomes 1241 by 1755.
    QImage image(static_cast<int>(std::lround(page.width * scale)),
                 static_cast<int>(std::lround(page.height * scale)), QImage::Format_RGB32);
    const int dotsPerMeter = static_cast<int>(std::lround(dpi * kInchesPerMeter));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds undefined pixels, and paintPage leaves out white fills over blank paper,
    // so the white must be there first.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    paintPage(painter, page);
    return image;
}

void PngOutput::addPage(Page page) {
    const QString path = pathForPage_(page.number);
    if (!render(page, dpi_).save(path, "PNG")) {
        throw Error("Cannot write file ", QFile::encodeName(path).toStdString());
    }
}

}  // namespace bp
