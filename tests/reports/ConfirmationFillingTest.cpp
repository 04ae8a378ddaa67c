// The confirmation's before-print handler over small jobs: captions, positions, holdings table.
#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "layout/MemoryTable.h"
#include "tests/common/TestSupport.h"
#include "text/Gbk.h"

namespace bp::test {
namespace {

// Short enough for one line of the address block; the longer names that need two lines have their
// own test.
const std::string kName = "王秀兰";
// Long enough to be split over LabAddress and LabAddress1, which the full-record test relies on.
const std::string kAddress = "上海市浦东新区世纪大道1568号中建大厦17楼1702室";

// Amounts carry thousands commas, so these jobs separate fields with a semicolon.
constexpr char kSeparator = ';';

// Keyed by the field's number in the record. Field 4 is the addressee and field 7 the customer's
// name; they differ so that a test can tell which of them a label shows.
std::map<int, std::string> customerFields() {
    return {{4, "收件人"},
            {5, kAddress},
            {6, "200122"},
            {7, kName},
            {10, "980012345678"},
            {11, "招商银行上海分行"},
            {13, "身份证"},
            {14, "310115197803214528"},
            {15, "021-68881234"},
            {16, "13917654321"},
            {17, "wangxl@example.com"},
            {27, "20050315"},
            {28, "1"}};
}

// Overrides go in first and the cut comes after, so an override beyond fieldCount is dropped as
// well. customer(7), for example, keeps fields 4 to 7.
std::string customer(int fieldCount = 30, const std::map<int, std::string>& overrides = {}) {
    std::map<int, std::string> fields = customerFields();
    for (const auto& [number, value] : overrides) fields[number] = value;
    std::erase_if(fields, [&](const auto& field) { return field.first > fieldCount; });
    return record("1", fieldCount, fields, kSeparator);
}

// The amounts are in field 6 (shares), 10 (net value) and 12 (market value). As in customer(),
// fields beyond fieldCount are dropped last, so holding("C", {}, 10) has no market value.
std::string holding(const std::string& code, const std::map<int, std::string>& amounts = {},
                    int fieldCount = 18) {
    std::map<int, std::string> fields{{2, code},     {3, "华夏成长"},   {5, "红利再投资"}, {6, "125,340.56"},
                                      {10, "1.052"}, {12, "131858.27"}, {13, "招商银行"}};
    for (const auto& [number, value] : amounts) fields[number] = value;
    std::erase_if(fields, [&](const auto& field) { return field.first > fieldCount; });
    return record("2", fieldCount, fields, kSeparator);
}

// The separator has to be the one the records were built with, or they would not split into the
// intended fields.
Job job(std::vector<std::string> records) {
    Job j;
    j.report = "0";
    j.separator = kSeparator;
    j.records = std::move(records);
    return j;
}

// Checks each label against its field. The identity number keeps its first and last three
// characters, with 12 stars for the rest, so its length of 18 is unchanged.
TEST(ConfirmationFilling, FullCustomerRecord) {
    ReportHarness h(kConfirmationClass, job({customer(), holding("000001")}));
    h.beforePrint();
    const std::vector<std::pair<std::string, std::string>> expected{
        {"LabDate", "截止日期 2009年2月28日"},
        {"LabPost", "200122"},
        {"LabName", kName},
        {"LabCustName", kName},
        {"LabName1", kName},
        {"LabName3", ""},
        {"LabAddress2", kAddress},
        {"LabFundacco", "980012345678"},
        {"LabAgency", "招商银行上海分行"},
        {"LabIDType", "身份证"},
        {"LabID", "310************528"},
        {"labid1", "310************528"},
        {"LabPhone", "021-68881234"},
        {"LabMobile", "13917654321"},
        {"LabEmail", "wangxl@example.com"},
        {"LabOpenDate", "2005年3月15日"},
    };
    for (const auto& [label, text] : expected) EXPECT_EQ(h.caption(label), text) << label;
    // Only the joined text is fixed, not the place of the break. The next check makes sure that
    // there is a break at all.
    EXPECT_EQ(h.caption("LabAddress") + h.caption("LabAddress1"), kAddress);
    EXPECT_NE(h.caption("LabAddress1"), "");
    // A name that fits on one line stands at 37, between the two line positions 32 and 44 used for
    // longer names, and the unused second label shrinks to width 0.
    EXPECT_EQ(h.element("LabName1").top, 37);
    EXPECT_EQ(h.element("LabName3").top, 37);
    EXPECT_EQ(h.element("LabName3").width, 0);

    EXPECT_EQ(h.column("QRDBText1", "c_col2"), (std::vector<std::string>{"000001"}));
    EXPECT_EQ(h.column("QRDBText4", "c_col6"), (std::vector<std::string>{"125,340.56"}));
    // The net value 1.052 is rounded to two decimals and gets the unit. The share balance above
    // has no unit, and the market value below gains its thousands comma.
    EXPECT_EQ(h.column("QRDBText5", "c_col10"), (std::vector<std::string>{"1.05元"}));
    EXPECT_EQ(h.column("QRDBText6", "c_col12"), (std::vector<std::string>{"131,858.27元"}));
    EXPECT_EQ(h.column("QRDBText7", "c_col5"), (std::vector<std::string>{"红利再投资"}));
    EXPECT_EQ(h.column("QRDBText3", "c_col13"), (std::vector<std::string>{"招商银行"}));
}

TEST(ConfirmationFilling, DataTextsAreBoundToTheirColumns) {
    ReportHarness h(kConfirmationClass, job({customer(), holding("000001")}));
    h.beforePrint();
    expectDetailBand(h, "QRBand3", "mdtTemp2",
                     {{"QRDBText1", "c_col2"},
                      {"QRDBText2", "c_col3"},
                      {"QRDBText3", "c_col13"},
                      {"QRDBText4", "c_col6"},
                      {"QRDBText5", "c_col10"},
                      {"QRDBText6", "c_col12"},
                      {"QRDBText7", "c_col5"}});
}

// The text after the last separator never reaches a label; the labels a record does not reach
// print empty.
TEST(ConfirmationFilling, ShortCustomerRecords) {
    // The opening date is field 27, here the last one, so its label stays empty although the
    // record carries a date. The e-mail address in field 17 still prints.
    ReportHarness of27(kConfirmationClass, job({customer(27)}));
    of27.beforePrint();
    EXPECT_EQ(of27.caption("LabOpenDate"), "");
    EXPECT_EQ(of27.caption("LabEmail"), "wangxl@example.com");

    // Now the name itself, field 7, is last and does not count. LabName1 falls back to the
    // addressee in field 4 and stands at 32, not at the 37 of a one-line customer name.
    ReportHarness of7(kConfirmationClass, job({customer(7)}));
    of7.beforePrint();
    EXPECT_EQ(of7.caption("LabName1"), "收件人");
    EXPECT_EQ(of7.caption("LabName3"), "");
    EXPECT_EQ(of7.caption("LabName"), "");
    EXPECT_EQ(of7.caption("LabCustName"), "");
    EXPECT_EQ(of7.caption("LabFundacco"), "");
    EXPECT_EQ(of7.caption("labid1"), "");
    EXPECT_EQ(of7.caption("LabPost"), "200122");
    EXPECT_EQ(of7.element("LabName1").top, 32);
    EXPECT_EQ(placeholdersPrinted(of7), "");
}

// The first name has 14 characters and fills two lines without loss. The second has 24 and is cut
// after the second line in the address block, while LabName and LabCustName keep it whole.
TEST(ConfirmationFilling, TwoLineAndLongerNames) {
    struct Case {
        std::string name;
        bool twoLinesExactly;
    };
    for (const Case& c : {Case{"上海浦东发展银行股份有限公司", true},
                          Case{"中国工商银行股份有限公司上海市浦东开发区支行营业", false}}) {
        ReportHarness h(kConfirmationClass, job({customer(30, {{7, c.name}})}));
        h.beforePrint();
        EXPECT_EQ(h.caption("LabName"), c.name);
        EXPECT_EQ(h.caption("LabCustName"), c.name);
        const std::string printed = h.caption("LabName1") + h.caption("LabName3");
        EXPECT_NE(h.caption("LabName3"), "");
        // For the longer name the printed text must be a real beginning of it: shorter, and found
        // at position 0, the one place rfind(printed, 0) can match.
        if (c.twoLinesExactly)
            EXPECT_EQ(printed, c.name);
        else
            EXPECT_TRUE(printed.size() < c.name.size() && c.name.rfind(printed, 0) == 0) << printed;
        // The two lines stand 12 pixels apart, and the second label has its full width, unlike the
        // 0 it gets for a short name.
        EXPECT_EQ(h.element("LabName1").top, 32);
        EXPECT_EQ(h.element("LabName3").top, 44);
        EXPECT_EQ(h.element("LabName3").width, 111);
    }
}

// The field is there but empty, and that must give three empty labels and no error.
TEST(ConfirmationFilling, EmptyAddress) {
    ReportHarness h(kConfirmationClass, job({customer(30, {{5, ""}})}));
    h.beforePrint();
    EXPECT_EQ(h.caption("LabAddress"), "");
    EXPECT_EQ(h.caption("LabAddress1"), "");
    EXPECT_EQ(h.caption("LabAddress2"), "");
}

// Negative amounts print in parentheses, with the unit outside them. The last field of a record
// prints as it came: B ends with field 6 and shows "7", C ends with field 10 and shows "1.052"
// with no unit, and D's "1,5" in field 12 is not touched. Fields past the end print empty.
TEST(ConfirmationFilling, AmountsWithAndWithoutUnit) {
    ReportHarness h(
        kConfirmationClass,
        job({customer(), holding("A", {{6, "-1,234.5"}, {10, "-0.5"}, {12, "-1234.5"}}),
             holding("B", {{6, "7"}}, 6), holding("C", {}, 10), holding("D", {{12, "1,5"}}, 12)}));
    h.beforePrint();
    EXPECT_EQ(h.column("QRDBText4", "c_col6"),
              (std::vector<std::string>{"(1,234.50)", "7", "125,340.56", "125,340.56"}));
    EXPECT_EQ(h.column("QRDBText5", "c_col10"),
              (std::vector<std::string>{"(0.50)元", "", "1.052", "1.05元"}));
    EXPECT_EQ(h.column("QRDBText6", "c_col12"), (std::vector<std::string>{"(1,234.50)元", "", "", "1,5"}));
}

// The captions come from the first customer even though another follows. Holdings are gathered
// from the whole job, including the one ahead of the first customer, and the record of type 3 adds
// no row.
TEST(ConfirmationFilling, TwoCustomersAndHoldingsAroundThem) {
    ReportHarness h(kConfirmationClass, job({holding("H1"), record("3", 5, {{2, "T1"}}, kSeparator),
                                             customer(30, {{7, "第一位"}}), holding("H2"),
                                             customer(30, {{7, "第二位"}}), holding("H3")}));
    h.beforePrint();
    EXPECT_EQ(h.report().customerIndex(), 6);
    EXPECT_EQ(h.caption("LabName"), "第一位");
    EXPECT_EQ(h.column("QRDBText1", "c_col2"), (std::vector<std::string>{"H1", "H2", "H3"}));
}

TEST(ConfirmationFilling, NoHoldingsGivesAnEmptyTable) {
    ReportHarness h(kConfirmationClass, job({customer()}));
    h.beforePrint();
    // The band refers to its table weakly, so lock() keeps the table alive during the checks. The
    // assertion ends the test before a null pointer could be used.
    const auto table = h.report().band("QRBand3").dataSet.lock();
    ASSERT_TRUE(table);
    // No holdings must mean an open table with no rows, not a missing or closed one.
    EXPECT_TRUE(table->isOpen());
    EXPECT_EQ(table->rowCount(), 0);
}

class ConfirmationErrors : public testing::TestWithParam<ErrorCase> {};

// Compares the whole message, including the quoted value or the name of the field, for one job per
// case.
TEST_P(ConfirmationErrors, EndTheRunWithTheSystemMessage) {
    ReportHarness h(kConfirmationClass, job(GetParam().records));
    EXPECT_EQ(beforePrintError(h), GetParam().message);
}

// The bad amounts stand before the last field, so they are converted and fail, unlike the "1,5" at
// the end of a record above. For the same reason an empty field 12 is an error here, while a
// record too short to have one is not. The lambda turns each label into the test's name, so labels
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Jobs, ConfirmationErrors,
    testing::Values(ErrorCase{"NoCustomerRecord", {holding("H1")}, "The job has no customer record"},
                    ErrorCase{"EmptyName", {customer(30, {{7, " "}})}, "List index out of bounds (0)"},
                    ErrorCase{"BadShareBalance",
                              {customer(), holding("H", {{6, "abc"}})},
                              "'abc' is not a valid floating point value"},
                    ErrorCase{"BadNetValue",
                              {customer(), holding("H", {{10, "1.0.5"}})},
                              "'1.0.5' is not a valid floating point value"},
                    ErrorCase{"EmptyMarketValue",
                              {customer(), holding("H", {{12, ""}})},
                              "'' is not a valid floating point value"},
                    ErrorCase{"HoldingOf41Fields",
                              {customer(), holding("H", {}, 41)},
                              "mdtTemp2: Field 'c_col41' not found"}),
    [](const auto& test) { return test.param.label; });

// The CUPS job title: what an operator reads in lpstat to tell the jobs apart.
TEST(ConfirmationFilling, JobTitleIsTheDocumentsTitleAndTheCustomersName) {
    ReportHarness h(kConfirmationClass, job({customer()}));
    h.beforePrint();
    // The title is held in GBK, so it is decoded before the comparison with the UTF-8 literal.
    EXPECT_EQ(gbkToUnicode(h.report().jobTitle()).toStdString(), "开放式基金账户确认书 王秀兰");
}

}  // namespace
}  // namespace bp::test
