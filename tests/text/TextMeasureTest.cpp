/*
 * Checks the widths TextMeasure gives for GBK text, both as fixed numbers and against
 * QFontMetricsF on the same font. The fixed numbers rest on the Song face, where a Chinese
 * character is as wide as the font size and an ASCII one half that.
 */
#include "text/TextMeasure.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <thread>

#include "tests/common/TestSupport.h"
#include "text/Fonts.h"
#include "text/Gbk.h"

namespace bp {
namespace {

using test::gbk;

const ReportFont kSong9{QStringLiteral("新宋体"), 9};
const ReportFont kArial12{QStringLiteral("Arial"), 12};

TEST(TextMeasure, AdvancesOfSongFace) {
    // Three characters of 9 here and six of 4.5 on the next line both make 27.
    EXPECT_DOUBLE_EQ(TextMeasure::textWidth(kSong9, gbk("张三丰")), 27.0);
    EXPECT_DOUBLE_EQ(TextMeasure::textWidth(kSong9, "ABC 12"), 27.0);
    EXPECT_DOUBLE_EQ(TextMeasure::textWidth(kSong9, ""), 0.0);
}

TEST(TextMeasure, CharAdvanceStepsOverWholeCharacters) {
    const std::string text = gbk("a中");
    EXPECT_DOUBLE_EQ(TextMeasure::charAdvance(kSong9, text, 0), 4.5);
    // The index counts bytes: 1 is where the two-byte character starts.
    EXPECT_DOUBLE_EQ(TextMeasure::charAdvance(kSong9, text, 1), 9.0);
}

TEST(TextMeasure, MatchesTheDrawingFontOnAWholeLine) {
    const std::string text = gbk("Liberation 宋体 Width 123,456.78");
    const QFontMetricsF metrics(toQFont(kArial12));
    EXPECT_NEAR(TextMeasure::textWidth(kArial12, text), metrics.horizontalAdvance(gbkToUnicode(text)), 0.01);
}

TEST(TextMeasure, BadBytesMeasureAsReplacementCharacters) {
    const double replacement = QFontMetricsF(toQFont(kSong9)).horizontalAdvance(QString(QChar(0xFFFD)));
    EXPECT_DOUBLE_EQ(TextMeasure::textWidth(kSong9, "\xD6"), replacement);
    // 0xFF and the lone lead byte 0xD6 count as one replacement character each.
    EXPECT_DOUBLE_EQ(TextMeasure::textWidth(kSong9, "a\xFF\xD6"), 4.5 + 2 * replacement);
}

TEST(TextMeasure, BoldAndSizeAreSeparateCacheEntries) {
    const ReportFont arialBold{QStringLiteral("Arial"), 12, true};
    // Only the weight differs, so a width remembered without it would make both sides equal.
    EXPECT_GT(TextMeasure::textWidth(arialBold, "abc"), TextMeasure::textWidth(kArial12, "abc"));
    EXPECT_DOUBLE_EQ(TextMeasure::textWidth({QStringLiteral("新宋体"), 15}, "a"), 7.5);
}

TEST(TextMeasure, WorksOnAnotherThread) {
    double width = 0;
    std::thread worker([&] { width = TextMeasure::textWidth(kSong9, gbk("中文")); });
    // The join must come before width is read, since nothing else synchronises the two threads.
    worker.join();
    EXPECT_DOUBLE_EQ(width, 18.0);
}

}  // namespace
}  // namespace bp
