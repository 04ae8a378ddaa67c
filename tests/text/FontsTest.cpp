/*
 * Checks how a ReportFont becomes a QFont and which families take the place of the templates'
 * faces. The Fonts tests measure with the fonts Qt finds on the machine, so they need AR PL
 * SungtiL GB and Liberation Sans installed. The FontSubstitutions tests hand their own list of
 * families to fontSubstitutionsFor and do not depend on what is installed.
 */
#include "text/Fonts.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <gtest/gtest.h>

#include "tests/common/TestSupport.h"
#include "text/Error.h"

namespace bp {
namespace {

TEST(Fonts, TemplateFacesResolveToInstalledSubstitutes) {
    struct Case {
        QString face;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("新宋体"), QStringLiteral("AR PL SungtiL GB")},
        {QStringLiteral("宋体"), QStringLiteral("AR PL SungtiL GB")},
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
    };
    for (const auto& c : cases) {
        // QFontInfo gives the family that Qt really uses, where QFont::family would only repeat
        // the one asked for.
        const QFontInfo info(toQFont({c.face, 12}));
        EXPECT_EQ(info.family(), c.expected) << c.face.toStdString();
    }
}

TEST(Fonts, PixelSizeIsCharacterHeightAndBoldIsKept) {
    const QFont font = toQFont({QStringLiteral("Arial"), 9, true, ReportFont::kGb2312Charset});
    EXPECT_EQ(font.pixelSize(), 9);
    EXPECT_TRUE(font.bold());
    // Without kerning a character has the same advance whatever stands next to it.
    EXPECT_FALSE(font.kerning());
}

TEST(Fonts, SongFaceIsOneEmForChineseAndHalfForLatin) {
    const QFontMetricsF metrics(toQFont({QStringLiteral("新宋体"), 12}));
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("中")), 12.0);
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("A")), 6.0);
}

// Text under an Arial label may be Chinese, so the missing characters must come from a face with
// the full 12 px advance.
TEST(Fonts, ArialDrawsChineseInASongFace) {
    const QFontMetricsF metrics(toQFont({QStringLiteral("Arial"), 12}));
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("中")), 12.0);
    EXPECT_TRUE(metrics.inFont(QLatin1Char('A')));
}

TEST(Fonts, InstallingTwiceIsHarmless) { EXPECT_NO_THROW(installFontSubstitutes()); }

}  // namespace
}  // namespace bp

namespace bp {
namespace {

TEST(FontSubstitutions, NoneNeededWhenTheOriginalFacesAreInstalled) {
    const QStringList originals = {QStringLiteral("新宋体"), QStringLiteral("宋体"),
                                   QStringLiteral("NSimSun"), QStringLiteral("SimSun"),
                                   QStringLiteral("Arial")};
    EXPECT_TRUE(fontSubstitutionsFor(originals).isEmpty());
}

TEST(FontSubstitutions, SongFaceAloneServesEveryTemplateFace) {
    const QList<FontSubstitution> needed = fontSubstitutionsFor({QStringLiteral("AR PL UMing CN")});
    // Five entries, as many as the original faces listed in the test above; the order is fixed
    // too, with 新宋体 first and Arial last.
    ASSERT_EQ(needed.size(), 5);
    EXPECT_EQ(needed.front().face, QStringLiteral("新宋体"));
    EXPECT_EQ(needed.back().face, QStringLiteral("Arial"));
    // Liberation Sans stays the first choice for Arial even though the list passed in does not
    // contain it.
    EXPECT_EQ(needed.back().substitutes.front(), QStringLiteral("Liberation Sans"));
}

TEST(FontSubstitutions, MissingFaceIsNamedInTheError) {
    try {
        // Two Latin families and no Song face, so nothing can stand in for 新宋体.
        fontSubstitutionsFor({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(e.message().find("新宋体"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace bp
