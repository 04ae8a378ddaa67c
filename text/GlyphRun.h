#pragma once
// One line of text decoded and measured once, in the font it is drawn in: its GBK bytes, their
// Unicode, and for each character where it starts in both and its advance in template pixels.
// Layout makes a run for each line of a text and breaks it into visual lines by slicing it; the
// PDF writer, the raster painter, the find index and the selection read the slices and never
// decode or measure again. Making a run is where layout decodes (appendGbkChar) and measures
// (FontAdvances), each once per character.
//
//   bp::GlyphRun name("\xcd\xf5\xd0\xe3\xc0\xbc", font);  // 王秀兰
//   name.size() == 3;  name.unicode() == u"王秀兰";  name.width() == name.width(0, 3)
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/ReportFont.h"

namespace bp {

class GlyphRun {
public:
    GlyphRun() = default;
    GlyphRun(std::string_view gbk, const ReportFont& font);

    std::size_t size() const { return data_ ? data_->chars.size() : 0; }
    bool empty() const { return size() == 0; }
    const std::string& gbk() const;
    const QString& unicode() const;

    // Character i (i < size()): its bytes, its Unicode (one code unit, or one U+FFFD per byte
    // of a bad character) and its advance.
    std::string_view bytesOf(std::size_t i) const;
    QStringView unicodeOf(std::size_t i) const;
    double advance(std::size_t i) const { return data_->chars[i].advance; }
    // Where character i starts; the end of the text for i == size().
    std::size_t byteOffset(std::size_t i) const;
    qsizetype unitOffset(std::size_t i) const;

    // Sum of the advances of characters [begin, end), left to right.
    double width(std::size_t begin, std::size_t end) const;
    double width() const { return width(0, size()); }
    // The character that holds Unicode code unit `unit`; size() at or past the end.
    std::size_t charAtUnit(qsizetype unit) const;

    // Characters [begin, end) as a run of their own, with the advances measured for this one.
    GlyphRun slice(std::size_t begin, std::size_t end) const;

    bool operator==(const GlyphRun& other) const;

private:
    struct Char {
        std::uint32_t byte;  // first byte in gbk
        // Qt measures in steps of 1/64 pixel, which a float holds exactly.
        float advance;
        bool operator==(const Char&) const = default;
    };
    // Shared by copies: a page's texts are read by the painters, the index and the selection
    // without copying them.
    struct Data {
        std::string gbk;
        QString unicode;
        std::vector<Char> chars;
        // First code unit of each character; empty while every character is one code unit.
        std::vector<std::uint32_t> units;
    };

    std::shared_ptr<const Data> data_;
};

}  // namespace bp
