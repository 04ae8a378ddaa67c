// The two report templates as the reports load them: bands, element counts and a sample of
// elements checked against the printed layout.
#include <gtest/gtest.h>

#include <algorithm>

#include "ReportTestSupport.h"
#include "layout/TemplateLoader.h"
#include "tests/common/TestSupport.h"
#include "text/Error.h"

namespace bp::test {
namespace {

// Expected values for one band. Its position in the expected list is also its position in the
// template, so a band that moves fails even when nothing in it changed. The element count catches
// elements added to or lost from a band that no sample row looks at.
struct BandShape {
    std::string name;
    BandKind kind;
    int height;
    std::size_t elements;
    // An empty string here or in linkBand means the band must refer to no other band. In the
    // statement, the sub-detail band QRBand4 names QRBand3 as its header, and the group header
    // QRBand10 names QRBand4 as its link.
    std::string headerBand;
    std::string linkBand;
};

// Compares the bands pairwise by index. The size check is fatal and comes first, because the loop
// indexes report.bands up to the expected count. A fatal failure in a helper only leaves the
// helper, so the calling test still runs the checks that follow the call.
void expectBands(const ReportTemplate& report, const std::vector<BandShape>& expected) {
    ASSERT_EQ(report.bands.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Band& band = report.bands[i];
        // A failure below is reported at the same few lines for whichever band it concerns; the
        // trace adds the name of the expected band to the message.
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(band.name, expected[i].name);
        EXPECT_EQ(band.kind, expected[i].kind);
        EXPECT_EQ(band.height, expected[i].height);
        EXPECT_EQ(band.elements.size(), expected[i].elements);
        EXPECT_EQ(band.headerBand, expected[i].headerBand);
        EXPECT_EQ(band.linkBand, expected[i].linkBand);
        // The color is no part of BandShape because both templates expect white for each band. A
        // template with a colored band would need a field for it.
        EXPECT_EQ(band.color, colors::clWhite);
    }
}

// Besides the bands this pins the page set-up: size, margins and the two switches for a header on
// the first page and a footer on the last.
TEST(TemplateFiles, StatementBandsInTemplateOrder) {
    ReportHarness harness(kStatementClass, Job{});
    const ReportTemplate& report = harness.report().report();
    EXPECT_EQ(report.name, "frmBillPrintJJJYDZD");
    EXPECT_EQ(report.page.width, 794);
    EXPECT_EQ(report.page.height, 1123);
    EXPECT_EQ(report.page.topMargin + report.page.bottomMargin, 0);
    EXPECT_TRUE(report.page.firstPageHeader);
    EXPECT_TRUE(report.page.lastPageFooter);
    expectBands(report, {
                            {"QRBand3", BandKind::GroupHeader, 147, 20, "", ""},
                            {"QRBand1", BandKind::Title, 254, 26, "", ""},
                            {"QRBand6", BandKind::ColumnHeader, 147, 17, "", ""},
                            {"QRBand4", BandKind::SubDetail, 24, 8, "QRBand3", ""},
                            {"PageHeaderBand1", BandKind::PageHeader, 112, 0, "", ""},
                            {"PageFooterBand1", BandKind::PageFooter, 360, 1, "", ""},
                            {"QRBand10", BandKind::GroupHeader, 64, 16, "", "QRBand4"},
                            {"QRBand7", BandKind::SubDetail, 24, 10, "QRBand10", ""},
                        });
    // The handler is not part of BandShape, so it is checked on its own. Only its presence is
    // asked for here; the test does not call it.
    EXPECT_TRUE(static_cast<bool>(harness.report().band("QRBand6").beforePrint));
}

// The confirmation has four bands and no references between them: its sub-detail band QRBand3
// names neither a header nor a link band. A band name alone does not tell the kind, as QRBand3 is
// a group header in the statement.
TEST(TemplateFiles, ConfirmationBandsInTemplateOrder) {
    Job job;
    job.report = "0";
    ReportHarness harness(kConfirmationClass, job);
    const ReportTemplate& report = harness.report().report();
    EXPECT_EQ(report.name, "frmBillPrintJJZHQRS");
    expectBands(report, {
                            {"PageHeaderBand1", BandKind::PageHeader, 112, 0, "", ""},
                            {"QRBand1", BandKind::Title, 586, 73, "", ""},
                            {"QRBand3", BandKind::SubDetail, 24, 7, "", ""},
                            {"PageFooterBand1", BandKind::PageFooter, 300, 0, "", ""},
                        });
}

// One expected element, found by report, band and index, with its name as a value to compare. Rows
// for shapes and images leave caption, font and the fields after them empty, because the test
// returns before it compares those.
struct ElementCase {
    std::string report;
    std::string band;
    std::size_t index;  // position in the band: paint order matters
    std::string name;
    ElementKind kind;
    int left, top, width, height;
    // The test passes the element's caption through utf8() before it compares, so the rows can be
    // written as plain text. Blanks count: " " and "" are different captions.
    std::string caption;  // UTF-8
    ReportFont font;
    Alignment alignment;
    QColor color;
    bool autoSize;
};

// Builds the expected font from a UTF-8 face name. Fonts are compared as a whole, so the character
// set matters too: font("新宋体", 11) and font("新宋体", 11, false, true) differ in nothing else and
// still do not match.
ReportFont font(const char* face, int height, bool bold = false, bool gb2312 = false) {
    return ReportFont{QString::fromUtf8(face), height, bold,
                      gb2312 ? ReportFont::kGb2312Charset : ReportFont::kDefaultCharset};
}

class TemplateElements : public testing::TestWithParam<ElementCase> {};

// Runs once for each row of the two tables below. Each run builds its own harness, so no row sees
// a report that another row has used.
TEST_P(TemplateElements, MatchTheLayout) {
    const ElementCase& c = GetParam();
    ReportHarness harness(c.report, Job{});
    const Band& band = harness.report().band(c.band);
    // Fatal, because the next line indexes the band's elements with this value.
    ASSERT_LT(c.index, band.elements.size());
    const Element& e = band.elements[c.index];
    // The element was fetched by position, so a changed paint order shows up here as a wrong name,
    // usually together with wrong coordinates.
    EXPECT_EQ(e.name, c.name);
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.left, c.left);
    EXPECT_EQ(e.top, c.top);
    EXPECT_EQ(e.width, c.width);
    EXPECT_EQ(e.height, c.height);
    // Shapes and images are compared by name, kind and box only. The checks below are for the
    // kinds with text: labels, database texts and system data.
    if (c.kind == ElementKind::Shape || c.kind == ElementKind::Image) return;
    EXPECT_EQ(utf8(e.caption), c.caption);
    EXPECT_EQ(e.font, c.font);
    EXPECT_EQ(e.alignment, c.alignment);
    EXPECT_EQ(e.color, c.color);
    EXPECT_EQ(e.autoSize, c.autoSize);
    // Word wrap and opacity have no field in ElementCase: each sampled text element must wrap and
    // must not be transparent. A sample that differs would need new fields.
    EXPECT_TRUE(e.wordWrap);
    EXPECT_FALSE(e.transparent);
}

// Short names keep the table rows readable. The tests that load both templates loop over the same
// two strings.
const std::string S(kStatementClass);
const std::string C(kConfirmationClass);
using enum ElementKind;
using enum Alignment;

// Several rows take the last element of a band: index 25 of the 26 in QRBand1, 16 of 17 in
// QRBand6, 7 of 8 in QRBand4 and 9 of 10 in QRBand7. An element inserted or dropped anywhere
// before them shifts these rows.
INSTANTIATE_TEST_SUITE_P(
    Statement, TemplateElements,
    testing::Values(
        ElementCase{S, "QRBand3", 0, "QRLabel23", Label, 38, 115, 715, 32, " ",
                    font("新宋体", 11, false, true), Left, colors::clSilver, false},
        ElementCase{S, "QRBand3", 8, "QRLabel33", Label, 40, 39, 211, 21, "开放式基金交易对账单",
                    font("新宋体", 20, true, true), Left, colors::clWhite, true},
        ElementCase{S, "QRBand3", 14, "LabDate", Label, 539, 88, 210, 13, "", font("新宋体", 11), Right,
                    colors::clWhite, false},
        ElementCase{S, "QRBand1", 0, "QRShape8", Shape, 639, 27, 114, 30, "", {}, Left, {}, false},
        ElementCase{S, "QRBand1", 4, "QRLabel1", Label, 38, 1, 715, 24, " ", font("Arial", 12), Left,
                    colors::clSilver, false},
        ElementCase{S, "QRBand1", 12, "QRLabel7", Label, 406, 94, 216, 10,
                    "□电邮对账单（月度）   □短信对账单（月度）", font("新宋体", 9), Left, colors::clWhite,
                    true},
        ElementCase{S, "QRBand1", 14, "LabAddress", Label, 95, 75, 273, 16, "LabAddress", font("新宋体", 15),
                    Left, colors::clWhite, false},
        ElementCase{S, "QRBand1", 16, "LabPost", Label, 95, 48, 273, 16, "LabPost", font("新宋体", 15), Left,
                    colors::clWhite, false},
        ElementCase{S, "QRBand1", 19, "QRImage1", Image, 14, 236, 25, 17, "", {}, Left, {}, false},
        ElementCase{S, "QRBand1", 20, "QRLabel17", Label, 40, 236, 757, 16, std::string(193, '-'),
                    font("Arial", 12), Left, colors::clWhite, false},
        ElementCase{S, "QRBand1", 25, "labID", Label, 641, 37, 108, 10, "labID", font("新宋体", 9), Left,
                    colors::clWhite, false},
        ElementCase{S, "QRBand6", 16, "QRLabel49", Label, 539, 88, 210, 13, "", font("新宋体", 11), Right,
                    colors::clWhite, false},
        ElementCase{S, "QRBand4", 7, "QRDBText26", DBText, 505, 5, 75, 13, "", font("宋体", 11, false, true),
                    Right, colors::clWhite, false},
        ElementCase{S, "PageFooterBand1", 0, "QRSysData1", SysData, 706, 7, 33, 14, "", font("新宋体", 13),
                    Center, colors::clWhite, false},
        ElementCase{S, "QRBand10", 10, "QRLabel63", Label, 699, 43, 49, 12, "销售机构",
                    font("新宋体", 11, false, true), Center, colors::clSilver, true},
        ElementCase{S, "QRBand7", 9, "QRDBText17", DBText, 283, 6, 51, 17, "",
                    font("新宋体", 11, false, true), Center, colors::clWhite, false}));

// Captions here need not equal element names: LabName3 carries "LabName1" and labid1 carries
// "labID". The leading blanks of QRLabel44 and the trailing blank of QRLabel18 are part of the
// expected text as well. The dashed line is 187 characters long, against 193 in the statement.
INSTANTIATE_TEST_SUITE_P(
    Confirmation, TemplateElements,
    testing::Values(
        ElementCase{C, "QRBand1", 0, "QRLabel1", Label, 43, 1, 697, 25, " ", font("Arial", 12), Left,
                    colors::clSilver, false},
        ElementCase{C, "QRBand1", 7, "QRLabel17", Label, 48, 236, 769, 16, std::string(187, '-'),
                    font("Arial", 12), Left, colors::clWhite, false},
        ElementCase{C, "QRBand1", 8, "QRLabel18", Label, 45, 281, 222, 21, "开放式基金账户确认书 ",
                    font("新宋体", 20, true, true), Left, colors::clWhite, true},
        ElementCase{C, "QRBand1", 11, "QRLabel23", Label, 43, 368, 696, 25, " ", font("Arial", 12), Left,
                    colors::clScrollBar, false},
        ElementCase{C, "QRBand1", 25, "QRLabel27", Label, 43, 468, 696, 25, " ", font("Arial", 12), Left,
                    colors::clScrollBar, false},
        ElementCase{C, "QRBand1", 32, "QRLabel44", Label, 48, 400, 105, 13, "  开户证件类型",
                    font("新宋体", 12, true), Center, colors::clScrollBar, false},
        ElementCase{C, "QRBand1", 41, "LabOpenDate", Label, 493, 477, 244, 14, "LabOpenDate",
                    font("新宋体", 12), Left, colors::clScrollBar, false},
        ElementCase{C, "QRBand1", 47, "LabDate", Label, 552, 529, 187, 13, "截止日期 2009年2月28日",
                    font("新宋体", 11), Right, colors::clWhite, false},
        ElementCase{C, "QRBand1", 56, "QRLabel2", Label, 381, 5, 302, 17,
                    "信息变更回执 Receipt of information changes", font("新宋体", 13, false, true), Left,
                    colors::clSilver, true},
        ElementCase{C, "QRBand1", 63, "QRShape4", Shape, 390, 90, 350, 36, "", {}, Left, {}, false},
        ElementCase{C, "QRBand1", 70, "LabName3", Label, 448, 44, 111, 10, "LabName1", font("新宋体", 9),
                    Left, colors::clWhite, false},
        ElementCase{C, "QRBand1", 72, "labid1", Label, 628, 37, 108, 10, "labID", font("新宋体", 9), Left,
                    colors::clWhite, false},
        ElementCase{C, "QRBand3", 4, "QRDBText5", DBText, 391, 5, 147, 13, "", font("宋体", 12, false, true),
                    Center, colors::clWhite, false}));

// Checks the fixed parts of the note around the settings, so the test holds whatever values the
// settings have.
TEST(TemplateFiles, NoteLineCarriesTheServiceSettings) {
    for (const std::string& className : {S, C}) {
        ReportHarness harness(className, Job{});
        const std::string note = harness.caption("QRLabel16");
        // rfind with start position 0 can match only at the very beginning, which makes this a
        // test for a prefix.
        EXPECT_EQ(note.rfind("注：如需变更信息，请填写《信息变更回执》传真至", 0), 0u) << note;
        // A "${" left in the caption would mean that a placeholder was not replaced by its
        // setting.
        EXPECT_EQ(note.find("${"), std::string::npos) << note;
        EXPECT_NE(note.find("或寄往："), std::string::npos) << note;
        // Compares the ending by bytes; the full-width bracket takes three bytes in UTF-8, so its
        // length is computed and not written as 1.
        EXPECT_EQ(note.substr(note.size() - std::string("）").size()), "）") << note;
    }
}

// Looks at the decoded pixels, because a picture of the right size could still be blank or solid
// black.
TEST(TemplateFiles, ScissorsPictureIsLoaded) {
    for (const std::string& className : {S, C}) {
        ReportHarness harness(className, Job{});
        const QImage& picture = harness.element("QRImage1").picture;
        // The picture's own size is 25 by 15, while the statement's element for it is 25 by 17.
        // The check is fatal since the pixel reads below rely on these dimensions.
        ASSERT_EQ(picture.size(), QSize(25, 15)) << className;
        // Starts at the highest gray value, so an all-white picture leaves 255 here and fails the
        // range check.
        int darkest = 255;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) darkest = std::min(darkest, qGray(picture.pixel(x, y)));
        // Accepts 85 to 93. A solid black picture would give 0 and fail as well.
        EXPECT_NEAR(darkest, 89, 4);
        EXPECT_EQ(qGray(picture.pixel(0, 0)), 255);
    }
}

TEST(TemplateFiles, UnknownReportClassIsAnError) {
    // Made outside EXPECT_THROW, so that only an error from createReport can satisfy the check.
    WrappingTextBox memoText = makeMemoTextBox();
    EXPECT_THROW(createReport("TfrmSomethingElse", memoText), Error);
}

}  // namespace
}  // namespace bp::test
