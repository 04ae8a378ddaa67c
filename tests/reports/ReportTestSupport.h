#pragma once
// Job fixtures and a harness that runs one report over them: captions, detail tables, pages.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "layout/Page.h"
#include "reports/BillPrintReport.h"
#include "text/LineSplitter.h"
#include "text/LineStore.h"

namespace bp::test {

// A record line: each field (UTF-8) between double quotes, separated by the separator.
std::string record(const std::vector<std::string>& fields, char separator = ',');
// A record of fieldCount fields whose field 1 is type; fields given by number, the rest empty.
std::string record(std::string_view type, int fieldCount, const std::map<int, std::string>& fields,
                   char separator = ',');

struct Job {
    char separator = ',';
    std::string report = "1";
    std::string periodStart = "20090201";
    std::string cutoff = "20090228";
    std::vector<std::string> records;  // UTF-8 lines from line 4 on

    LineStore lines() const;  // GBK, CR LF
};

// One report object over one job, with the inputs set as the driver sets them and the print
// date fixed at 5 March 2009.
class ReportHarness {
public:
    static constexpr std::string_view kPrintDate = "20090305";

    ReportHarness(std::string_view className, const Job& job);

    BillPrintReport& report() { return *report_; }
    Element& element(std::string_view name) { return report_->element(name); }
    const WrappingTextBox& memoText() const { return memoText_; }

    void beforePrint();
    // Caption as UTF-8.
    std::string caption(std::string_view elementName);
    // The values of one column of the table bound to a data text, row by row, as UTF-8.
    std::vector<std::string> column(std::string_view dataText, std::string_view columnName);
    // One print run into a collector (not to a printer: no AfterPrint).
    std::vector<Page> print();

private:
    LineStore lines_;
    WrappingTextBox memoText_;
    std::unique_ptr<BillPrintReport> report_;
};

// The message (UTF-8) of the error that ends the harness's beforePrint; none when it ends well.
std::optional<std::string> beforePrintError(ReportHarness& harness);

// Records whose job ends the report's run with an error, and its message (UTF-8).
struct ErrorCase {
    std::string label;
    std::vector<std::string> records;
    std::string message;
};

// Expects the band's detail table to be tableName and each data text bound to its column of it.
void expectDetailBand(ReportHarness& harness, std::string_view band, std::string_view tableName,
                      const std::vector<std::pair<std::string, std::string>>& textColumns);

// The texts of a print run that are an element's name, the template's placeholders, separated
// by blanks; empty when none reached the pages.
std::string placeholdersPrinted(ReportHarness& harness);

// Texts drawn on a page, as UTF-8, with the top of their line.
struct PageText {
    std::string text;
    double x = 0, y = 0;
};
std::vector<PageText> pageTexts(const Page& page);
int countText(const Page& page, std::string_view utf8Text);
// Top of the first line drawn with exactly this text; -1 when none.
double topOfText(const Page& page, std::string_view utf8Text);

}  // namespace bp::test
