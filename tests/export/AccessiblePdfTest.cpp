// Tagged PDF read back by readers nobody on the project wrote: poppler (pdfinfo -struct-text)
// and pdf.js (getStructTree), in every variant the export makes; the PDF/UA-1 checkpoints our
// own checker can decide on the same files; the title and language of every PDF.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <string>
#include <vector>

#include "tests/export/ExportTestSupport.h"
#include "tests/export/PdfUaChecks.h"
#include "tests/export/StructureOutline.h"

namespace bp {
namespace {

using test::runProcess;

constexpr const char* kUserPassword = "214528";  // the samples' identity number, last six

// "Table [h1/Column|h2/Column|...] N rows": a table whose header row names its columns.
std::string headedTable(const std::vector<std::string>& columns, int rows) {
    std::string line = "Table [";
    for (std::size_t i = 0; i < columns.size(); ++i) line += (i ? "|" : "") + columns[i] + "/Column";
    return line + "] " + std::to_string(rows) + " rows";
}

// The note under the receipt, in both documents.
const std::string kNoteLine =
    "P "
    "注：如需变更信息，请填写《信息变更回执》传真至021-"
    "00000000或寄往：上海市浦东新区示例路1号客户服务中心（200120）";

// What a reader hears, element by element. Header cells carry their scope as poppler shows it,
// a part in another language its /Lang and a figure its alternate text as pdf.js shows them.
const std::vector<std::string> kStatementOutline{
    "H1 开放式基金交易对账单",
    "P 账户全称：王秀兰",
    "P 基金账号：980012345678",
    "P 打印日期：2009年3月5日",
    "P 200122",
    "P 上海市浦东新区世纪大道1568号中建大厦17楼1702室",
    "P 王秀兰",
    "H2 基金持有情况",
    "P 截止日期2009年2月28日",
    headedTable({"基金代码", "基金简称", "销售机构", "基金份额余额（份）", "截止日基金份额净值（元）",
                 "未分配收益", "参考市值（元）", "分红方式"},
                5),
    "H2 本期交易明细",
    "P 2009年2月1日至2009年2月28日",
    headedTable({"申请日期", "确认日期", "基金简称", "交易类型", "确认结果", "申请日基金份额净值（元）",
                 "确认份额（份）", "确认金额（元）", "手续费用（元）", "销售机构"},
                20),
    "H2 信息变更回执[en]Receiptofinformationchanges",
    "P 账户全称王秀兰",
    "P 开户证件号310************528",
    "P 信息修改：□移动电话□固定电话□地址□邮编□电子邮箱",
    "P 请填写更改后的内容",
    "P □电邮对账单（月度）□短信对账单（月度）",
    "P □短信对账单（月度）+电邮对账单（月度）",
    kNoteLine,
};

const std::vector<std::string> kConfirmationOutline{
    "H1 开放式基金账户确认书",
    "P 尊敬的投资者：",
    "P 您已成功开立本公司基金账户，感谢您的信任与支持！您的账户信息如下，请认真核对：",
    "Table [基金账号/Row|980012345678|投资人全称/Row|王秀兰] 5 rows",
    "P 200122",
    "P 上海市浦东新区世纪大道1568号中建大厦17楼1702室",
    "P 王秀兰",
    "H2 您持有本公司旗下基金的情况",
    "P 截止日期2009年2月28日",
    headedTable({"基金代码", "基金简称", "销售机构", "基金份额余额（份）", "截止日基金份额净值（元）",
                 "参考市值（元）", "分红方式"},
                5),
    "H2 信息变更回执[en]Receiptofinformationchanges",
    "P 账户全称王秀兰",
    "P 开户证件号310************528",
    "P 信息修改：□移动电话□固定电话□地址□邮编□电子邮箱",
    "P 请填写更改后的内容",
    "P □电邮对账单（月度）□短信对账单（月度）",
    "P □短信对账单（月度）+电邮对账单（月度）",
    kNoteLine,
};

// Removes each stretch from `open` to the `close` after it.
std::vector<std::string> without(std::vector<std::string> lines, const std::string& open, char close) {
    for (std::string& line : lines)
        for (std::size_t at = line.find(open); at != std::string::npos; at = line.find(open, at))
            line.erase(at, line.find(close, at) + 1 - at);
    return lines;
}

// pdf.js does not show attributes: the same outline without the scopes.
std::vector<std::string> withoutScopes(std::vector<std::string> lines) {
    return without(without(std::move(lines), "/Column", 'n'), "/Row", 'w');
}

// poppler shows neither /Lang nor alternate text.
std::vector<std::string> asPopplerShows(std::vector<std::string> lines) {
    return without(without(std::move(lines), "[en]", ']'), "{", '}');
}

// What the text layer reads in the content's order (pdftotext -raw), in this order.
const std::vector<std::string> kStatementTextOrder{"开放式基金交易对账单", "账户全称", "基金持有情况",
                                                   "本期交易明细", "信息变更回执"};
const std::vector<std::string> kConfirmationTextOrder{"开放式基金账户确认书", "基金账号",
                                                      "您持有本公司旗下基金的情况", "信息变更回执"};

// Where each part starts in the text, in the order given; npos for a part missing or out of order.
std::vector<std::size_t> placesInOrder(const std::string& text, const std::vector<std::string>& parts) {
    std::vector<std::size_t> places;
    std::size_t from = 0;
    for (const std::string& part : parts) {
        const std::size_t at = from == std::string::npos ? from : text.find(part, from);
        places.push_back(at);
        from = at;
    }
    return places;
}

struct Document {
    const char* file;
    const char* title;
    const std::vector<std::string>& outline;
    const std::vector<std::string>& textOrder;
};
const Document kDocuments[] = {
    {"/statement.pdf", "开放式基金交易对账单 王秀兰", kStatementOutline, kStatementTextOrder},
    {"/confirmation.pdf", "开放式基金账户确认书 王秀兰", kConfirmationOutline, kConfirmationTextOrder}};

struct Variant {
    const char* name;
    std::vector<std::string> options;  // KEYS stands for the signing options, SEAL for a seal's
    std::string password;
    test::UaClaim claim;
    std::vector<std::string> field;  // the signature's field, after the document's elements
};
void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }

class AccessiblePdfTest : public test::ExportJobsTest, public testing::WithParamInterface<Variant> {
protected:
    static void SetUpTestSuite() {
        keys_ = new test::ScratchDir;
        const std::string key = keys_->pathOf("key.pem"), cert = keys_->pathOf("cert.pem");
        ASSERT_EQ(runProcess("/usr/bin/openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                                                  key, "-out", cert, "-days", "30", "-subj", "/CN=Orvel"})
                      .exitCode,
                  0);
        ASSERT_EQ(runProcess("/usr/bin/openssl", {"pkcs12", "-export", "-inkey", key, "-in", cert, "-out",
                                                  keys_->pathOf("company.p12"), "-passout", "pass:p12-pass"})
                      .exitCode,
                  0);
        keys_->write("sign-pass.txt", "p12-pass\n");
        keys_->write("owner.txt", "Owner-Secret-42\n");
        QImage seal(120, 60, QImage::Format_ARGB32);
        seal.fill(Qt::transparent);
        QPainter(&seal).fillRect(10, 10, 100, 40, Qt::red);
        ASSERT_TRUE(seal.save(QString::fromStdString(keys_->pathOf("seal.png"))));
    }
    static void TearDownTestSuite() {
        delete keys_;
        keys_ = nullptr;
    }

    // Both samples exported with the variant's options.
    void exportBoth() {
        std::vector<std::string> arguments{"-o", out(), "--print-date", "20090305"};
        for (const std::string& option : GetParam().options) {
            if (option == "KEYS")
                arguments.insert(arguments.end(), {"--sign", keys_->pathOf("company.p12"), "--sign-pass-file",
                                                   keys_->pathOf("sign-pass.txt")});
            else if (option == "SEAL")
                arguments.insert(arguments.end(),
                                 {"--sign-image", keys_->pathOf("seal.png"), "--sign-box", "560,960,120,60"});
            else if (option == "OWNER")
                arguments.insert(arguments.end(), {"--owner-password-file", keys_->pathOf("owner.txt")});
            else
                arguments.push_back(option);
        }
        arguments.insert(arguments.end(), {statement(), confirmation()});
        const test::ProcessResult result = test::runExport(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }

    static test::ScratchDir* keys_;
};

test::ScratchDir* AccessiblePdfTest::keys_ = nullptr;

TEST_P(AccessiblePdfTest, ReadsInOrderWithTablesAsTablesInPopplerAndPdfJs) {
    ASSERT_FALSE(test::pdfjsReader().empty()) << "pdf.js is not installed: run scripts/install-deps.sh";
    exportBoth();
    for (const Document& document : kDocuments) {
        SCOPED_TRACE(document.file);
        const std::string pdf = out() + document.file;
        std::vector<std::string> outline = document.outline;
        outline.insert(outline.end(), GetParam().field.begin(), GetParam().field.end());
        EXPECT_EQ(test::outlineOf(test::popplerStructure(pdf, GetParam().password)), asPopplerShows(outline));
        EXPECT_EQ(test::outlineOf(test::pdfjsStructure(pdf, GetParam().password)), withoutScopes(outline));
        std::vector<std::string> arguments{"-raw", pdf, "-"};
        if (!GetParam().password.empty()) arguments = {"-raw", "-upw", GetParam().password, pdf, "-"};
        const std::string text = runProcess("/usr/bin/pdftotext", arguments).out;
        const std::vector<std::size_t> places = placesInOrder(text, document.textOrder);
        EXPECT_EQ(std::count(places.begin(), places.end(), std::string::npos), 0) << text;
    }
}

TEST_P(AccessiblePdfTest, PassesThePdfUaCheckpointsWithTitleAndLanguage) {
    exportBoth();
    for (const Document& document : kDocuments) {
        SCOPED_TRACE(document.file);
        const std::string pdf = out() + document.file;
        EXPECT_EQ(test::pdfUaFailures(pdf, GetParam().password, GetParam().claim),
                  std::vector<std::string>{});
        std::vector<std::string> arguments{pdf};
        if (!GetParam().password.empty()) arguments = {"-upw", GetParam().password, pdf};
        const std::string info = runProcess("/usr/bin/pdfinfo", arguments).out;
        EXPECT_NE(info.find(std::string("Title:           ") + document.title + "\n"), std::string::npos)
            << info;
    }
}

// The checker itself: a file written by Qt's PDF writer is neither tagged nor titled as ours are.
TEST(PdfUaChecksTest, RefusesAnUntaggedFile) {
    const test::ScratchDir dir;
    const std::string pdf = dir.pathOf("qt.pdf");
    {
        QPdfWriter writer(QString::fromStdString(pdf));
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("untagged"));
    }
    const std::vector<std::string> failures = test::pdfUaFailures(pdf, {}, test::UaClaim::Expected);
    for (const char* expected : {"the catalog names no language", "not marked as tagged", "no structure tree",
                                 "no PDF/UA-1 claim with a title in the metadata"})
        EXPECT_NE(std::find(failures.begin(), failures.end(), expected), failures.end()) << expected;
    EXPECT_NE(
        std::find_if(failures.begin(), failures.end(),
                     [](const std::string& f) { return f.find("untagged content") != std::string::npos; }),
        failures.end());
}

INSTANTIATE_TEST_SUITE_P(
    Variants, AccessiblePdfTest,
    testing::Values(
        Variant{"plain", {}, {}, test::UaClaim::NotExpected, {}},
        Variant{"pdfua", {"--pdfua"}, {}, test::UaClaim::Expected, {}},
        Variant{"pdfa2a", {"--pdfa=2a", "--pdfua"}, {}, test::UaClaim::Expected, {}},
        Variant{"pdfa2b", {"--pdfa=2b"}, {}, test::UaClaim::NotExpected, {}},
        // No object streams: the classic cross-reference table, and an update signed after it.
        Variant{"pdfa1b", {"--pdfa=1b", "KEYS", "SEAL"}, {}, test::UaClaim::NotExpected, {"Form "}},
        Variant{"encrypted", {"--pdfua", "--encrypt", "OWNER"}, kUserPassword, test::UaClaim::Expected, {}},
        Variant{"signed", {"--pdfua", "KEYS"}, {}, test::UaClaim::Expected, {"Form "}},
        Variant{"sealed",
                {"--pdfua", "KEYS", "SEAL", "--encrypt", "OWNER"},
                kUserPassword,
                test::UaClaim::Expected,
                {"Form "}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bp
