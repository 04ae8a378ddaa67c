/*
 * Turns small job descriptions into GBK job lines, runs a report over them and reads back what it
 * filled or drew. A Job becomes a LineStore, the ReportHarness hands that to the report, and the
 * tests then call beforePrint to inspect captions and tables, or print to get pages. The page
 * helpers convert drawn texts back to UTF-8, so expectations can be written as plain literals.
 */
#include "ReportTestSupport.h"

#include <gtest/gtest.h>

#include <QString>
#include <set>
#include <variant>

#include "layout/MemoryTable.h"
#include "layout/PrintRun.h"
#include "reports/ReportInputs.h"
#include "tests/common/TestSupport.h"
#include "text/Error.h"

namespace bp::test {

std::string record(const std::vector<std::string>& fields, char separator) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += separator;
        line += '"' + fields[i] + '"';
    }
    return line;
}

std::string record(std::string_view type, int fieldCount, const std::map<int, std::string>& fields,
                   char separator) {
    std::vector<std::string> values(static_cast<std::size_t>(fieldCount));
    values[0] = std::string(type);
    // Field numbers start at 1, so field 4 goes to values[3]. A number above fieldCount makes at()
    // throw std::out_of_range, so callers must drop such fields first.
    for (const auto& [number, value] : fields) values.at(static_cast<std::size_t>(number - 1)) = value;
    return record(values, separator);
}

LineStore Job::lines() const {
    // These four lines take indexes 0 to 3, which puts records[0] at line index 4.
    std::string text = report + "\r\n0\r\n" + periodStart + "\r\n" + cutoff + "\r\n";
    for (const std::string& line : records) text += line + "\r\n";
    return LineStore::fromBytes(gbk(text));
}

// The initialisers follow the declaration order of the members: lines_ and memoText_ exist before
// report_ is created and outlive it.
ReportHarness::ReportHarness(std::string_view className, const Job& job)
    : lines_(job.lines()), memoText_(makeMemoTextBox()), report_(createReport(className, memoText_)) {
    setReportInputs(*report_, job.separator, '"', lines_);
    report_->setPrintDate(std::string(kPrintDate));
}

void ReportHarness::beforePrint() {
    bool printReport = true;
    report_->QuickRepBeforePrint(printReport);
}

std::string ReportHarness::caption(std::string_view elementName) {
    return utf8(element(elementName).caption);
}

std::vector<std::string> ReportHarness::column(std::string_view dataText, std::string_view columnName) {
    std::vector<std::string> values;
    const std::shared_ptr<MemoryTable> table = element(dataText).dataSet.lock();
    if (!table) return values;
    for (table->first(); !table->eof(); table->next()) values.push_back(utf8(table->fieldValue(columnName)));
    // The cursor belongs to the report's own table, so it goes back to the first row for whoever
    // reads next.
    table->first();
    return values;
}

std::vector<Page> ReportHarness::print() {
    PageCollector pages;
    runPrint(*report_, pages);
    // pages.pages is a member, which a plain return would copy; the move hands the pages over
    // instead.
    return std::move(pages.pages);
}

std::optional<std::string> beforePrintError(ReportHarness& harness) {
    // Only Error becomes a result; another exception type passes through and fails the test.
    try {
        harness.beforePrint();
    } catch (const Error& e) {
        return e.message();
    }
    return std::nullopt;
}

void expectDetailBand(ReportHarness& harness, std::string_view band, std::string_view tableName,
                      const std::vector<std::pair<std::string, std::string>>& textColumns) {
    const std::shared_ptr<MemoryTable> table = harness.report().band(band).dataSet.lock();
    // A failed ASSERT leaves only this function; the calling test carries on.
    ASSERT_TRUE(table) << band;
    EXPECT_EQ(table->name(), tableName) << band;
    for (const auto& [text, column] : textColumns) {
        EXPECT_EQ(harness.element(text).dataSet.lock(), table) << text;
        EXPECT_EQ(harness.element(text).dataField, column) << text;
    }
}

std::string placeholdersPrinted(ReportHarness& harness) {
    // Both sides are lowercased, so a name printed in different case still counts as a
    // placeholder.
    const auto lower = [](const std::string& text) {
        return QString::fromStdString(text).toLower().toStdString();
    };
    std::set<std::string> names;
    for (const Band& band : harness.report().report().bands) {
        for (const Element& element : band.elements) names.insert(lower(element.name));
    }
    std::string printed;
    for (const Page& page : harness.print()) {
        for (const PageText& text : pageTexts(page)) {
            if (names.contains(lower(text.text))) printed += text.text + ' ';
        }
    }
    return printed;
}

std::vector<PageText> pageTexts(const Page& page) {
    std::vector<PageText> texts;
    for (const DrawOp& op : page.ops) {
        if (const auto* text = std::get_if<DrawText>(&op))
            texts.push_back({utf8(text->run.gbk()), text->x, text->y});
    }
    return texts;
}

int countText(const Page& page, std::string_view utf8Text) {
    int count = 0;
    for (const PageText& text : pageTexts(page)) count += text.text == utf8Text ? 1 : 0;
    return count;
}

double topOfText(const Page& page, std::string_view utf8Text) {
    for (const PageText& text : pageTexts(page)) {
        if (text.text == utf8Text) return text.y;
    }
    return -1;
}

}  // namespace bp::test
