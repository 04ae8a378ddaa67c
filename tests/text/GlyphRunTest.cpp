#include "text/GlyphRun.h"

#include <gtest/gtest.h>

#include "tests/common/TestSupport.h"
#include "text/TextMeasure.h"

namespace bp {
namespace {

using test::gbk;

const ReportFont kSong10{QStringLiteral("新宋体"), 10};

struct RunCase {
    const char* name;
    std::string bytes;
    std::u16string unicode;
    std::vector<std::size_t> byteOffsets;  // of each character
};

// Each character keeps its bytes and its Unicode side by side, bad bytes and unassigned pairs
// (two replacement characters for one character) included, and the advances add up to the
// measure's width of the same bytes.
TEST(GlyphRun, DecodesAndMeasuresEachCharacterOnce) {
    const RunCase cases[] = {
        {"Chinese and Latin", gbk("王A秀"), u"王A秀", {0, 2, 3}},
        {"unassigned pair",
         std::string("a\xA2\xA0"
                     "b"),
         u"a\uFFFD\uFFFDb",
         {0, 1, 3}},
        {"lone lead byte at the end", std::string("a\xD6"), u"a\uFFFD", {0, 1}},
        {"euro byte",
         std::string("\x80"
                     "1"),
         u"\u20AC1",
         {0, 1}},
        {"empty", "", u"", {}},
    };
    for (const RunCase& c : cases) {
        const GlyphRun run(c.bytes, kSong10);
        EXPECT_EQ(run.gbk(), c.bytes) << c.name;
        EXPECT_EQ(run.unicode(), QString::fromStdU16String(c.unicode)) << c.name;
        ASSERT_EQ(run.size(), c.byteOffsets.size()) << c.name;
        QString joined;
        for (std::size_t i = 0; i < run.size(); ++i) {
            EXPECT_EQ(run.byteOffset(i), c.byteOffsets[i]) << c.name << i;
            joined += run.unicodeOf(i);
            EXPECT_EQ(run.advance(i), TextMeasure::charAdvance(kSong10, c.bytes, c.byteOffsets[i])) << c.name;
        }
        EXPECT_EQ(joined, run.unicode()) << c.name;
        EXPECT_EQ(run.width(), TextMeasure::textWidth(kSong10, c.bytes)) << c.name;
    }
}

// A slice is the same characters with the same advances, wherever it is cut, and finds its
// characters by code unit as the whole run does.
TEST(GlyphRun, SlicesKeepTheirCharactersAndAdvances) {
    const std::string bytes = std::string("a\xA2\xA0") + gbk("王秀兰") + "b";
    const GlyphRun run(bytes, kSong10);
    ASSERT_EQ(run.size(), 6u);
    for (std::size_t begin = 0; begin <= run.size(); ++begin) {
        for (std::size_t end = begin; end <= run.size(); ++end) {
            const GlyphRun part = run.slice(begin, end);
            EXPECT_EQ(part, GlyphRun(bytes.substr(run.byteOffset(begin),
                                                  run.byteOffset(end) - run.byteOffset(begin)),
                                     kSong10))
                << begin << "-" << end;
            EXPECT_EQ(part.width(), run.width(begin, end));
            for (qsizetype unit = 0; unit < part.unicode().size(); ++unit)
                EXPECT_EQ(part.charAtUnit(unit), run.charAtUnit(unit + run.unitOffset(begin)) - begin);
        }
    }
    EXPECT_EQ(run.charAtUnit(2), 1u);  // the second replacement character of the unassigned pair
    EXPECT_EQ(run.charAtUnit(run.unicode().size()), run.size());
}

}  // namespace
}  // namespace bp
