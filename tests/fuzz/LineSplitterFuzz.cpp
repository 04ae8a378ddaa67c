// The line splitter with any text, font and width: the first byte picks the font, the next two
// the width (in sixteenths of a pixel, from -16 px), the rest is the text.
#include <QStringList>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "text/LineSplitter.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bp::fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bp::fuzz::InputReader input(bp::fuzz::bytesOf(data, size));
    const std::uint8_t fontChoice = input.byte();
    static const QStringList faces{QStringLiteral("新宋体"), QStringLiteral("宋体"), QStringLiteral("Arial")};
    bp::ReportFont font;
    font.face = faces[fontChoice % faces.size()];
    font.bold = (fontChoice & 0x04) != 0;
    font.pixelHeight = 9 + (fontChoice >> 3) % 8;
    font.charset =
        (fontChoice & 0x80) != 0 ? bp::ReportFont::kGb2312Charset : bp::ReportFont::kDefaultCharset;
    const double width = input.u16() / 16.0 - 16;
    const std::string_view text = input.rest();

    for (const std::string& line : bp::splitVisualLines(text, font, width))
        if (line.size() > text.size()) std::abort();
    std::vector<std::string> lines;
    bp::WrapToWidth(text, static_cast<int>(width), font, lines);
    bp::WrappingTextBox box(static_cast<int>(width), font);
    box.addLine(text);
    for (int i = 0; i <= box.lineCount(); ++i) box.line(i);
    return 0;
}
