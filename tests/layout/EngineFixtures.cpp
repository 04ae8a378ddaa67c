/*
 * Builds small report templates as JSON text, loads them through the template loader and turns
 * finished pages back into short strings. A test makes bands with the band helpers, joins them
 * with templateJson and passes the result to TestReport. bindRows then attaches a table, and after
 * layout textsAt gives the texts to compare. Names link the steps: rowBand calls its element by
 * the band's name plus "Text", and bindRows looks it up that way.
 */
#include "tests/layout/EngineFixtures.h"

#include <QByteArray>
#include <cmath>

#include "layout/TemplateLoader.h"

namespace bp::test {

TestReport::TestReport(const std::string& json, const BandEventTable& bandEvents) {
    report() = loadTemplateJson(QByteArray::fromStdString(json), bandEvents);
}

// Records the call and whether the report counts as running at that moment, then lets an optional
// hook change printReport through the reference.
void TestReport::QuickRepBeforePrint(bool& printReport) {
    ++beforePrintCount;
    runningDuringBeforePrint = running();
    if (onBeforePrint) onBeforePrint(printReport);
}

void TestReport::QuickRepAfterPrint() { ++afterPrintCount; }

namespace {

// Everything is pasted in unescaped, so names must hold no quotes or backslashes. extra follows
// the last member directly and has to bring its own leading comma.
std::string textElement(const std::string& name, const std::string& kind, const std::string& extra) {
    return R"({"name": ")" + name + R"(", "kind": ")" + kind +
           R"(", "left": 0, "top": 0, "width": 100, "height": 10, "font": {"face": "Arial", "height": 10})" +
           extra + "}";
}

std::string band(const std::string& name, const std::string& kind, int height, const std::string& element,
                 const std::string& extra) {
    return R"({"name": ")" + name + R"(", "kind": ")" + kind + R"(", "height": )" + std::to_string(height) +
           extra + R"(, "elements": [)" + element + "]}";
}

}  // namespace

// The caption is the band's own name, so a page's texts show which bands were printed and where.
std::string namedBand(const std::string& name, const std::string& kind, int height,
                      const std::string& extra) {
    const std::string label = textElement(name + "Label", "Label", R"(, "caption": ")" + name + "\"");
    return band(name, kind, height, label, extra);
}

std::string rowBand(const std::string& name, int height, const std::string& extra) {
    return band(name, "SubDetail", height, textElement(name + "Text", "DBText", R"(, "dataField": "c_col1")"),
                extra);
}

std::string pageNumberFooter(int height) {
    return band("Footer", "PageFooter", height, textElement("PageNumber", "SysData", ""), "");
}

// pageExtra goes straight after the height and, like extra, starts with a comma if not empty.
// Commas are put only between bands, so an empty list still gives valid JSON.
std::string templateJson(const std::vector<std::string>& bands, int pageHeight,
                         const std::string& pageExtra) {
    std::string json = R"({"name": "frmTest", "page": {"width": 100, "height": )" +
                       std::to_string(pageHeight) + pageExtra + R"(}, "bands": [)";
    for (std::size_t i = 0; i < bands.size(); ++i) json += (i ? ", " : "") + bands[i];
    return json + "]}";
}

// Each text becomes "text@y" with y rounded to a whole pixel, such as "r1@10". Fills, shapes and
// images are left out; drawing order is kept.
std::vector<std::string> textsAt(const Page& page) {
    std::vector<std::string> texts;
    for (const DrawOp& op : page.ops) {
        if (const auto* text = std::get_if<DrawText>(&op)) {
            texts.push_back(text->run.gbk() + "@" + std::to_string(std::lround(text->y)));
        }
    }
    return texts;
}

std::vector<std::vector<std::string>> textsAt(const std::vector<Page>& pages) {
    std::vector<std::vector<std::string>> all;
    all.reserve(pages.size());
    for (const Page& page : pages) all.push_back(textsAt(page));
    return all;
}

// One posted row per value, in the column "c_col1" that rowBand's text element reads.
std::shared_ptr<MemoryTable> tableOf(const std::vector<std::string>& values, const std::string& name) {
    auto table = MemoryTable::create(name);
    table->open();
    for (const std::string& value : values) {
        table->append();
        table->setField("c_col1", value);
        table->post();
    }
    return table;
}

// Numbering starts at 1: a count of 3 gives r1, r2, r3, and 0 gives no rows.
std::vector<std::string> rowValues(int count) {
    std::vector<std::string> values;
    for (int i = 1; i <= count; ++i) values.push_back("r" + std::to_string(i));
    return values;
}

// Band and text element must get the same table, so that the value shown belongs to the row the
// band is on. The band has to come from rowBand, or there is no matching element to find.
void bindRows(TestReport& report, const std::string& bandName, const std::shared_ptr<MemoryTable>& table) {
    report.tables.push_back(table);
    report.band(bandName).dataSet = table;
    report.element(bandName + "Text").dataSet = table;
}

}  // namespace bp::test
