// The statement's before-print handler over small jobs: captions, positions and the two tables.
#include <gtest/gtest.h>

#include <QDate>

#include "ReportTestSupport.h"
#include "layout/MemoryTable.h"
#include "tests/common/TestSupport.h"
#include "text/Gbk.h"

namespace bp::test {
namespace {

// Runs the statement's before-print handler over small jobs and checks what it leaves in the
// report: captions, label positions, the tables bound to the detail bands, or the error that ends
// the run. The builders customer, holding and transaction produce record lines of types 1, 2 and
// 3, and job puts them in file order behind the header lines. Each test gives such a job to a
// ReportHarness, calls beforePrint and reads the result through the harness. Later tests cover the
// print date, a second run on the same report and the job title.
const std::string kName = "王秀兰";
const std::string kAddress = "上海市浦东新区世纪大道1568号中建大厦17楼1702室";
const std::string kIdNumber = "310115197803214528";

// Amounts carry thousands commas, so these jobs separate fields with a semicolon.
constexpr char kSeparator = ';';

// A customer record of fieldCount fields with the ones the statement prints.
std::string customer(int fieldCount = 42, const std::map<int, std::string>& fields = {},
                     char separator = kSeparator) {
    // Defaults go in first and the caller's fields replace them by number, so a test states only
    // what differs.
    std::map<int, std::string> all{{4, kName}, {5, kAddress}, {6, "200122"}, {7, kName}, {14, kIdNumber}};
    if (fieldCount >= 42) all[42] = "980012345678";
    for (const auto& [number, value] : fields) all[number] = value;
    // record throws for a field number beyond fieldCount, so those fields go first: customer(5)
    // keeps only 4 and 5 of the defaults.
    std::erase_if(all, [&](const auto& field) { return field.first > fieldCount; });
    return record("1", fieldCount, all, separator);
}

std::string holding(const std::string& code, const std::string& shares = "1,234.5",
                    const std::string& value = "-88.125", int fieldCount = 17, char separator = kSeparator) {
    std::map<int, std::string> fields{{2, code},      {3, "华夏成长"}, {5, "红利再投资"}, {6, shares},
                                      {10, "1.0520"}, {12, value},     {13, "招商银行"},  {17, "0.00"}};
    // A short record ends at the wanted field: with fieldCount 6 the shares become the last field,
    // and name, code and field 5 stay.
    std::erase_if(fields, [&](const auto& field) { return field.first > fieldCount; });
    return record("2", fieldCount, fields, separator);
}

// Nothing is trimmed here, so fieldCount must be at least 28, the highest field filled; less makes
// record throw.
std::string transaction(const std::string& date, int fieldCount = 30, char separator = kSeparator) {
    return record("3", fieldCount,
                  {{2, date}, {7, "20090204"}, {9, "申购"}, {13, "10000.00"}, {24, "150.00"}, {28, "成功"}},
                  separator);
}

Job job(std::vector<std::string> records, char separator = kSeparator) {
    Job j;
    j.separator = separator;
    j.records = std::move(records);
    return j;
}

// The example job of the job-file format, comma separated: customer, holding, transaction,
// holding.
TEST(StatementFilling, ExampleJob) {
    // With a comma as separator the amounts are written without thousands commas, and those
    // expected below are added by the handler.
    ReportHarness h(
        kStatementClass,
        job({customer(42, {}, ','), holding("000001", "1234.5", "-88.125", 17, ','),
             transaction("20090203", 30, ','), holding("110003", "-1234.5", "1234567.891", 17, ',')},
            ','));
    h.beforePrint();

    // The index counts the job's lines from 0, header included: four header lines put the first
    // record at 4.
    EXPECT_EQ(h.report().customerIndex(), 4);
    EXPECT_EQ(h.caption("LabDate"), "截止日期 2009年2月28日");
    EXPECT_EQ(h.caption("QRLabel49"), "截止日期 2009年2月28日");
    EXPECT_EQ(h.caption("LabDate1"), "2009年2月1日至2009年2月28日");
    EXPECT_EQ(h.caption("LabPrintDate1"), "2009年3月5日");
    EXPECT_EQ(h.caption("LabPost"), "200122");
    EXPECT_EQ(h.caption("LabName"), kName);
    // The first three and last three characters stay readable; asterisks replace the rest.
    EXPECT_EQ(h.caption("labID"), "310************528");
    EXPECT_EQ(h.caption("labFundacco"), "980012345678");
    EXPECT_EQ(h.caption("LabFundacco1"), "980012345678");

    EXPECT_EQ(h.column("QRDBText1", "c_col2"), (std::vector<std::string>{"000001", "110003"}));
    // Negative amounts lose the minus sign and go into parentheses, with two decimals: -1234.5
    // becomes (1,234.50).
    EXPECT_EQ(h.column("QRDBText4", "c_col6"), (std::vector<std::string>{"1,234.50", "(1,234.50)"}));
    // The half is rounded away from zero: -88.125 becomes (88.13).
    EXPECT_EQ(h.column("QRDBText6", "c_col12"), (std::vector<std::string>{"(88.13)", "1,234,567.89"}));
    EXPECT_EQ(h.column("QRDBText5", "c_col10"), (std::vector<std::string>{"1.0520", "1.0520"}));
    EXPECT_EQ(h.column("QRDBText8", "c_col2"), (std::vector<std::string>{"20090203"}));
    // Transaction amounts are not reformatted: 10000.00 gets no thousands comma, unlike the
    // holdings' amounts.
    EXPECT_EQ(h.column("QRDBText14", "c_col13"), (std::vector<std::string>{"10000.00"}));
    // Column 1 keeps the record type. Two rows of 2 show that the transaction lying between the
    // holdings went to the other table.
    EXPECT_EQ(h.column("QRDBText1", "c_col1"), (std::vector<std::string>{"2", "2"}));
}

TEST(StatementFilling, DataTextsAreBoundToTheirColumns) {
    ReportHarness h(kStatementClass, job({customer(), holding("000001"), transaction("20090203")}));
    h.beforePrint();
    // The number in a column name is the number of the record field it holds, so QRDBText3 shows
    // field 13. The order of the texts does not follow the order of the fields.
    const std::vector<std::pair<std::string, std::string>> holdings{
        {"QRDBText1", "c_col2"}, {"QRDBText2", "c_col3"},  {"QRDBText3", "c_col13"},
        {"QRDBText4", "c_col6"}, {"QRDBText5", "c_col10"}, {"QRDBText6", "c_col12"},
        {"QRDBText7", "c_col5"}, {"QRDBText26", "c_col17"}};
    const std::vector<std::pair<std::string, std::string>> transactions{
        {"QRDBText8", "c_col2"},   {"QRDBText9", "c_col7"},   {"QRDBText10", "c_col11"},
        {"QRDBText11", "c_col9"},  {"QRDBText12", "c_col16"}, {"QRDBText13", "c_col14"},
        {"QRDBText14", "c_col13"}, {"QRDBText15", "c_col24"}, {"QRDBText16", "c_col17"},
        {"QRDBText17", "c_col28"}};
    expectDetailBand(h, "QRBand4", "mdtTemp2", holdings);
    expectDetailBand(h, "QRBand7", "mdtTemp3", transactions);
}

TEST(StatementFilling, FundAccountOnlyAsField42AtTheEnd) {
    struct Case {
        int fields;
        std::string expected;
    };
    // At 43 fields, field 42 still holds the account number and the caption is empty all the same,
    // so the field count decides. At 41, customer drops field 42 and leaves X41 last, which would
    // show up if the handler simply took the last field.
    for (const Case& c : {Case{42, "980012345678"}, Case{41, ""}, Case{43, ""}}) {
        ReportHarness h(kStatementClass, job({customer(c.fields, {{41, "X41"}, {42, "980012345678"}})}));
        h.beforePrint();
        EXPECT_EQ(h.caption("labFundacco"), c.expected) << c.fields << " fields";
        EXPECT_EQ(h.caption("LabFundacco1"), c.expected) << c.fields << " fields";
    }
}

// Names: one line, two lines, more than two, at each of the three widths.
struct NameCase {
    std::string label;
    std::string name;
    // Lines the name needs at each label width; expectPair treats 3 as more than the two labels
    // can hold.
    int addresseeLines;  // 257 px, 15 px type
    int receiptLines;    // 111 px, 9 px type
    int accountLines;    // 231 px, 12 px type
};

class StatementNames : public testing::TestWithParam<NameCase> {};

void expectPair(ReportHarness& h, const std::string& name, int lines, const char* upper, const char* lower) {
    SCOPED_TRACE(upper);
    // The pair is compared as one string, so the test does not depend on the character at which
    // the name breaks.
    const std::string printed = h.caption(upper) + h.caption(lower);
    if (lines == 1) {
        EXPECT_EQ(h.caption(upper), name);
        EXPECT_EQ(h.caption(lower), "");
        // An unused lower label is also shrunk to zero width, not just emptied.
        EXPECT_EQ(h.element(lower).width, 0);
    } else if (lines == 2) {
        EXPECT_NE(h.caption(lower), "");
        EXPECT_EQ(printed, name);
    } else {
        EXPECT_NE(h.caption(lower), "");
        EXPECT_LT(printed.size(), name.size());
        // rfind with position 0 matches only at the start, so the printed text must be a beginning
        // of the name: what does not fit in two lines is cut from the end.
        EXPECT_EQ(name.rfind(printed, 0), 0u);
    }
}

TEST_P(StatementNames, FillTheLabelPairs) {
    const NameCase& c = GetParam();
    ReportHarness h(kStatementClass, job({customer(42, {{4, c.name}, {7, c.name}})}));
    h.beforePrint();
    expectPair(h, c.name, c.addresseeLines, "LabName", "LabName2");
    expectPair(h, c.name, c.receiptLines, "LabName1", "LabName3");
    expectPair(h, c.name, c.accountLines, "LabCustName", "LabCustName2");
    expectPair(h, c.name, c.accountLines, "LabCustName1", "LabCustName3");

    const bool receiptOneLine = c.receiptLines == 1;
    // A single line sits at 37, level with QRLabel4; two lines move to 32 and 44, one above and
    // one below that height.
    EXPECT_EQ(h.element("LabName1").top, receiptOneLine ? 37 : 32);
    EXPECT_EQ(h.element("LabName3").top, receiptOneLine ? 37 : 44);
    EXPECT_EQ(h.element("QRLabel4").top, 37);
    // Same scheme for the account name: 20 for one line, 12 and 26 for two. Both pairs must move
    // alike.
    const bool accountOneLine = c.accountLines == 1;
    for (const char* upper : {"LabCustName", "LabCustName1"})
        EXPECT_EQ(h.element(upper).top, accountOneLine ? 20 : 12) << upper;
    for (const char* lower : {"LabCustName2", "LabCustName3"})
        EXPECT_EQ(h.element(lower).top, accountOneLine ? 20 : 26) << lower;
    if (c.addresseeLines > 1) {
        EXPECT_EQ(h.element("LabName2").width, 273);
    }
}

// FourteenChars wraps in the receipt labels only, and TwentyFourChars overflows there while
// fitting two lines elsewhere. The pairs therefore have to be laid out independently, each by its
// own line count.
INSTANTIATE_TEST_SUITE_P(
    Widths, StatementNames,
    testing::Values(NameCase{"Short", "王秀兰", 1, 1, 1},
                    NameCase{"FourteenChars", "上海浦东发展银行股份有限公司", 1, 2, 1},
                    NameCase{"TwentyFourChars", "中国工商银行股份有限公司上海市浦东开发区支行营业", 2, 3, 2},
                    NameCase{"ThirtyEightChars",
                             "中国工商银行股份有限公司上海市浦东开发区支行营业部第一分理处对公业务结算中心",
                             3, 3, 3}),
    [](const auto& test) { return test.param.label; });

TEST(StatementFilling, Addresses) {
    struct Case {
        std::string address;
        std::string line1;
        std::string line2;
    };
    const std::string twoLines = kAddress;
    // An empty address is accepted and leaves both labels empty, whereas an empty name ends the
    // run with an error (see StatementErrors).
    for (const Case& c : {Case{"北京市西城区金融大街1号", "北京市西城区金融大街1号", ""}, Case{"", "", ""}}) {
        ReportHarness h(kStatementClass, job({customer(42, {{5, c.address}})}));
        h.beforePrint();
        EXPECT_EQ(h.caption("LabAddress"), c.line1);
        EXPECT_EQ(h.caption("LabAddress1"), c.line2);
    }
    ReportHarness h(kStatementClass, job({customer(42, {{5, twoLines}})}));
    h.beforePrint();
    EXPECT_NE(h.caption("LabAddress1"), "");
    EXPECT_EQ(h.caption("LabAddress") + h.caption("LabAddress1"), twoLines);
    EXPECT_EQ(h.memoText().line(0), h.element("LabAddress").caption);  // memoText keeps it
}

TEST(StatementFilling, AmountsAsLastFieldStayAsRead) {
    // Whether an amount is formatted depends on its place in the record. Holding B ends at field
    // 6, so its shares stay 12,345; C ends at field 12, so its shares become 1,234.50 but its
    // value stays 9,876.5. In A neither amount comes last: -0.004 rounds to 0.00 and prints
    // without parentheses.
    ReportHarness h(kStatementClass,
                    job({customer(), holding("A", "-0.004", "0", 17), holding("B", "12,345", "", 6),
                         holding("C", "1,234.5", "9,876.5", 12)}));
    h.beforePrint();
    EXPECT_EQ(h.column("QRDBText4", "c_col6"), (std::vector<std::string>{"0.00", "12,345", "1,234.50"}));
    // B has no field 12, which leaves the column empty without an error.
    EXPECT_EQ(h.column("QRDBText6", "c_col12"), (std::vector<std::string>{"0.00", "", "9,876.5"}));
}

TEST(StatementFilling, InterleavedRecordsKeepFileOrder) {
    ReportHarness h(kStatementClass,
                    job({transaction("T1"), holding("H1"), transaction("T2"), "\"9\";\"x\"", "",
                         holding("H2"), customer(42, {{4, "第一位"}, {7, "第一位"}}), transaction("T3"),
                         customer(42, {{4, "第二位"}, {7, "第二位"}}), holding("H3")}));
    h.beforePrint();
    // The customer is the seventh record: 4 header lines + 6 records before it = 10. The type 9
    // record and the empty line are counted although neither reaches a table, and the second
    // customer record is ignored.
    EXPECT_EQ(h.report().customerIndex(), 10);
    EXPECT_EQ(h.caption("LabName"), "第一位");
    EXPECT_EQ(h.column("QRDBText1", "c_col2"), (std::vector<std::string>{"H1", "H2", "H3"}));
    EXPECT_EQ(h.column("QRDBText8", "c_col2"), (std::vector<std::string>{"T1", "T2", "T3"}));
}

// A record too short to reach a field leaves its labels empty; no placeholder prints.
TEST(StatementFilling, ShortCustomerRecordLeavesUnreachedLabelsEmpty) {
    // The address is field 5 and so the last one in this record, yet both address labels are
    // expected empty, like those of later fields. The missing field 7 is no error here, while a
    // field 7 that is present but empty is one.
    ReportHarness h(kStatementClass, job({customer(5), holding("H1")}));
    h.beforePrint();
    EXPECT_EQ(h.caption("LabName"), kName);
    for (const char* unreached :
         {"LabAddress", "LabAddress1", "LabPost", "labID", "LabName1", "LabCustName", "labFundacco"})
        EXPECT_EQ(h.caption(unreached), "") << unreached;
    // A label the handler forgot would still carry its own name as caption, and that would turn up
    // among the printed texts.
    EXPECT_EQ(placeholdersPrinted(h), "");
}

TEST(StatementFilling, LongValuesAreCutToTheColumnSize) {
    // One character more than the column holds: the 301st is dropped silently and the run goes on.
    const std::string longName(301, 'N');
    ReportHarness h(kStatementClass, job({customer(), record("3", 11, {{11, longName}}, kSeparator)}));
    h.beforePrint();
    EXPECT_EQ(h.column("QRDBText10", "c_col11"), (std::vector<std::string>{std::string(300, 'N')}));
}

class StatementErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(StatementErrors, EndTheRunWithTheSystemMessage) {
    ReportHarness h(kStatementClass, job(GetParam().records));
    // A run that ends without an error yields nullopt, which equals no message, so the test fails
    // then too.
    EXPECT_EQ(beforePrintError(h), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, StatementErrors,
    testing::Values(
        ErrorCase{"NoCustomerRecord", {holding("H1"), transaction("T1")}, "The job has no customer record"},
        ErrorCase{"NoRecordLines", {}, "The job has no customer record"},
        ErrorCase{"EmptyAddresseeName", {customer(42, {{4, "  "}})}, "List index out of bounds (0)"},
        ErrorCase{"EmptyAccountName", {customer(42, {{7, ""}})}, "List index out of bounds (0)"},
        ErrorCase{"BadShareBalance",
                  {customer(), holding("H", "12元")},
                  "'12元' is not a valid floating point value"},
        ErrorCase{"EmptyMarketValue",
                  {customer(), holding("H", "1", "")},
                  "'' is not a valid floating point value"},
        ErrorCase{"SpaceInAmount",
                  {customer(), holding("H", "1,0 00")},
                  "'10 00' is not a valid floating point value"},
        ErrorCase{"HoldingOf41Fields",
                  {customer(), holding("H", "1", "2", 41)},
                  "mdtTemp2: Field 'c_col41' not found"},
        ErrorCase{"TransactionOf41Fields",
                  {customer(), transaction("T", 41)},
                  "mdtTemp3: Field 'c_col41' not found"}),
    [](const auto& test) { return test.param.label; });

TEST(StatementFilling, PrintDateComesFromTheClock) {
    // The report is created directly because a ReportHarness would set a fixed print date.
    WrappingTextBox memoText = makeMemoTextBox();
    auto report = createReport(kStatementClass, memoText);
    // The clock is read on both sides of the call, so a run across midnight still matches one of
    // the two dates.
    const std::string before = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
    const std::string today = report->printDateYyyymmdd();
    const std::string after = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
    EXPECT_TRUE(today == before || today == after) << today;
}

// Printing from the preview window runs the handler again on the same object.
TEST(StatementFilling, SecondRunRebuildsTheTablesWithTheSameCaptions) {
    ReportHarness h(kStatementClass, job({customer(), holding("H1"), transaction("T1")}));
    h.beforePrint();
    // A weak pointer does not keep the table alive, so the expiry check below shows whether the
    // report still holds it.
    const std::weak_ptr<MemoryTable> firstHoldings = h.report().band("QRBand4").dataSet;
    const std::string receiptName = h.caption("LabName1");
    h.beforePrint();
    // An expired first table would lock to null and also compare unequal, so the next check is
    // needed to prove that two separate tables exist.
    EXPECT_NE(h.report().band("QRBand4").dataSet.lock(), firstHoldings.lock());
    EXPECT_FALSE(firstHoldings.expired());  // a preview's tables live until the report goes
    EXPECT_EQ(h.caption("LabName1"), receiptName);
    // The top is the same after two runs, so the handler has to set positions outright and not
    // shift them from where the last run left them.
    EXPECT_EQ(h.element("LabName1").top, 37);
    EXPECT_EQ(h.column("QRDBText1", "c_col2"), (std::vector<std::string>{"H1"}));

    // After printing the report lets go of its tables. Bands and data texts refer to them only
    // weakly, so their references expire along with them.
    h.report().QuickRepAfterPrint();
    EXPECT_TRUE(h.report().band("QRBand4").dataSet.expired());
    EXPECT_TRUE(h.report().band("QRBand7").dataSet.expired());
    EXPECT_TRUE(h.element("QRDBText7").dataSet.expired());
}

// The CUPS job title: what an operator reads in lpstat to tell the jobs apart.
TEST(StatementFilling, JobTitleIsTheDocumentsTitleAndTheCustomersName) {
    ReportHarness h(kStatementClass, job({customer()}));
    h.beforePrint();
    // The title comes back in GBK and is converted before the comparison; a single blank separates
    // document title and name.
    EXPECT_EQ(gbkToUnicode(h.report().jobTitle()).toStdString(), "开放式基金交易对账单 王秀兰");
}

}  // namespace
}  // namespace bp::test
