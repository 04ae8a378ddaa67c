#pragma once
// Small synthetic reports for the engine tests: a template written as JSON in the test, a
// report object around it that counts its events, and readable summaries of pages.
#include <functional>
#include <string>
#include <vector>

#include "layout/MemoryTable.h"
#include "layout/Page.h"
#include "layout/QuickRep.h"

namespace bp::test {

class TestReport : public QuickRep {
public:
    explicit TestReport(const std::string& json, const BandEventTable& bandEvents = {});

    void QuickRepBeforePrint(bool& printReport) override;
    void QuickRepAfterPrint() override;

    std::function<void(bool&)> onBeforePrint;
    int beforePrintCount = 0;
    int afterPrintCount = 0;
    bool runningDuringBeforePrint = false;
    // Bindings are weak: the tables the test binds live here, as a report keeps its own.
    std::vector<std::shared_ptr<MemoryTable>> tables;
};

// A page sink that keeps the pages and counts the document calls.
class RecordingSink : public PageCollector {
public:
    void beginDocument() override { ++begun; }
    void endDocument() override { ++ended; }
    int begun = 0;
    int ended = 0;
};

// A band with one label that prints the band's name at the band's top-left corner:
// {"name": "Title", "kind": "Title", "height": 40, "elements": [label "Title" 100 x 10]}.
// extra is appended inside the band object, e.g. R"(, "linkBand": "Row")".
std::string namedBand(const std::string& name, const std::string& kind, int height,
                      const std::string& extra = {});
// A sub-detail band whose data text prints c_col1 of its row at the band's top-left corner.
std::string rowBand(const std::string& name, int height, const std::string& extra = {});
// A footer band that prints the page number at its top-left corner.
std::string pageNumberFooter(int height);
// A template of the bands in order, on a page of 100 x pageHeight with no margins.
std::string templateJson(const std::vector<std::string>& bands, int pageHeight,
                         const std::string& pageExtra = {});

// "text@y" of every text drawn on the page, in paint order.
std::vector<std::string> textsAt(const Page& page);
std::vector<std::vector<std::string>> textsAt(const std::vector<Page>& pages);

// An open detail table with one row per value, the value in c_col1.
std::shared_ptr<MemoryTable> tableOf(const std::vector<std::string>& values,
                                     const std::string& name = "mdtTest");
// "r1".."rN"
std::vector<std::string> rowValues(int count);
// Binds a rowBand and its data text to the table, which the report keeps.
void bindRows(TestReport& report, const std::string& bandName, const std::shared_ptr<MemoryTable>& table);

}  // namespace bp::test
