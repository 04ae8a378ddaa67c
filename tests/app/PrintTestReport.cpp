/*
 * Builds a report with known text at known places from an inline template, so that tests can look
 * for its words in the printed PDF. The constructor loads the template and ties the row band's
 * event to this object. Each run then starts in QuickRepBeforePrint, which fills a new table and
 * hooks it to the row band, and ends in QuickRepAfterPrint.
 */
#include "PrintTestReport.h"

#include <QByteArray>
#include <cstdio>

#include "layout/TemplateLoader.h"

namespace bp::test {
namespace {

// On a page 1123 pixels high, header, title and footer leave 943 on page 1, room for nine rows of
// 100; without the title, 1023 takes ten.
const char* const kTemplate = R"({
  "name": "frmPrintTest",
  "font": {"face": "Arial", "height": 12},
  "bands": [
    {"name": "Header", "kind": "PageHeader", "height": 60, "elements": [
      {"name": "HeaderLabel", "kind": "Label", "left": 40, "top": 10, "width": 300, "height": 24,
       "caption": "Heading", "font": {"face": "Arial", "height": 16}},
      {"name": "PageNumber", "kind": "SysData", "data": "PageNumber", "left": 700, "top": 10,
       "width": 50, "height": 24, "font": {"face": "Arial", "height": 16}}]},
    {"name": "TitleBand", "kind": "Title", "height": 80, "elements": [
      {"name": "TitleLabel", "kind": "Label", "left": 100, "top": 20, "width": 400, "height": 32,
       "caption": "Title 标题", "font": {"face": "新宋体", "height": 24}},
      {"name": "Box", "kind": "Shape", "left": 600, "top": 10, "width": 100, "height": 50}]},
    {"name": "Rows", "kind": "SubDetail", "height": 100, "events": {"BeforePrint": "RowsBeforePrint"},
     "elements": [
      {"name": "RowText", "kind": "DBText", "dataField": "c_col1", "left": 40, "top": 10,
       "width": 400, "height": 24, "color": "clSilver", "font": {"face": "Arial", "height": 16}}]},
    {"name": "Footer", "kind": "PageFooter", "height": 40, "elements": [
      {"name": "FooterLabel", "kind": "Label", "left": 40, "top": 8, "width": 300, "height": 24,
       "caption": "Footing", "font": {"face": "Arial", "height": 16}}]}
  ]
})";

std::string rowText(int row) {
    char text[16];
    std::snprintf(text, sizeof text, "Row%02d", row);
    return text;
}

}  // namespace

PrintTestReport::PrintTestReport(int rowCount) : rowCount_(rowCount) {
    const BandEventTable events{{"RowsBeforePrint", [this](Band&, bool&) {
                                     ++rowsStarted;
                                     // The row number advances only while onRow is set, so set it
                                     // before the run; rowsStarted counts regardless.
                                     if (onRow) onRow(++rowInRun_);
                                 }}};
    report() = loadTemplateJson(QByteArray(kTemplate), events);
}

void PrintTestReport::QuickRepBeforePrint(bool&) {
    ++beforePrintCount;
    rowInRun_ = 0;
    // A new table each time keeps a second run from printing the first run's rows again.
    table_ = MemoryTable::create("mdtTest");
    table_->open();
    for (int row = 1; row <= rowCount_; ++row) {
        table_->append();
        table_->setField("c_col1", rowText(row));
        table_->post();
    }
    band("Rows").dataSet = table_;
    element("RowText").dataSet = table_;
}

void PrintTestReport::QuickRepAfterPrint() {
    ++afterPrintCount;
    table_.reset();
}

}  // namespace bp::test
