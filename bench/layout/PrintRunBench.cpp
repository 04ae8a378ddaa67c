// Layout, and layout plus PDF, of a statement-like report of 1,000 and 10,000 rows (about 40
// and 400 pages). Layout must grow linearly with the rows; the peak memory must stay that of
// the page being made, since pages go to the sink one at a time.
#include <sys/resource.h>

#include <QByteArray>
#include <QIODevice>
#include <benchmark/benchmark.h>
#include <string>

#include "layout/MemoryTable.h"
#include "layout/PrintRun.h"
#include "layout/QuickRep.h"
#include "layout/TemplateLoader.h"
#include "tests/reference/PdfOutput.h"
#include "text/Gbk.h"

namespace {

// Builds one element's JSON by plain concatenation. Nothing is escaped, so a quote or backslash in
// a name or caption would break the template. A DBText takes its column from its name after the
// first four characters: "Text3" is bound to c_col3.
std::string label(const std::string& name, const std::string& kind, int left, int top, int width,
                  const std::string& caption, const std::string& alignment) {
    return R"({"name": ")" + name + R"(", "kind": ")" + kind + R"(", "left": )" + std::to_string(left) +
           R"(, "top": )" + std::to_string(top) + R"(, "width": )" + std::to_string(width) +
           R"(, "height": 13, "caption": ")" + caption + R"(", "alignment": ")" + alignment +
           R"(", "font": {"face": "新宋体", "height": 11, "charset": "GB2312"})" +
           (kind == "DBText" ? R"(, "dataField": "c_col)" + name.substr(4) + "\"" : std::string()) + "}";
}

// Page header, a title of 20 labels, a heading, a row band of 8 data texts, a page footer.
QByteArray statementLikeTemplate() {
    std::string title;
    for (int i = 0; i < 20; ++i) {
        // Two labels to a row: even i at left 40, odd i at 440, with integer division giving the
        // row. Label 19 lands at left 440, top 108.
        title += (i ? ", " : "") + label("Title" + std::to_string(i), "Label", 40 + (i % 2) * 400,
                                         12 * (i / 2), 300, "开放式基金交易对账单", "Left");
    }
    // Left edge and width of each data text, in the order of c_col1 to c_col8.
    const int columns[][2] = {{44, 49},   {105, 84}, {193, 77}, {273, 124},
                              {400, 100}, {505, 75}, {585, 87}, {676, 74}};
    std::string row;
    for (int i = 0; i < 8; ++i) {
        // Names count from 1 to match the column names, so i = 0 makes "Text1" for c_col1.
        row += (i ? ", " : "") + label("Text" + std::to_string(i + 1), "DBText", columns[i][0], 5,
                                       columns[i][1], "", i % 2 ? "Right" : "Center");
    }
    const std::string json = R"({"name": "frmBench", "bands": [
      {"name": "Header", "kind": "PageHeader", "height": 112},
      {"name": "Title", "kind": "Title", "height": 254, "elements": [)" +
                             title + R"(]},
      {"name": "Heading", "kind": "GroupHeader", "height": 64, "elements": [)" +
                             label("HeadingText", "Label", 40, 5, 700, "本期交易明细", "Left") + R"(]},
      {"name": "Row", "kind": "SubDetail", "height": 24, "headerBand": "Heading",
       "elements": [)" + row +
                             R"(]},
      {"name": "Footer", "kind": "PageFooter", "height": 360, "elements": [
        {"name": "PageNumber", "kind": "SysData", "left": 706, "top": 7, "width": 33,
         "height": 14, "alignment": "Center", "font": {"face": "新宋体", "height": 13}}]}]})";
    return QByteArray::fromStdString(json);
}

// A report whose template and table are filled once, in the constructor, so that the timed loops
// can print the same object again and again without paying for its set-up.
class BenchReport : public bp::QuickRep {
public:
    explicit BenchReport(int rows) {
        report() = bp::loadTemplateJson(statementLikeTemplate(), {});
        table_ = bp::MemoryTable::create("mdtTemp3");
        table_->open();
        // Converted once outside the row loop; the fields hold GBK, and the plain ASCII values
        // below are the same bytes in both encodings.
        const std::string name = bp::utf8ToGbk("华夏成长混合");
        for (int i = 0; i < rows; ++i) {
            table_->append();
            table_->setField("c_col1", "20090228");
            table_->setField("c_col2", "000001");
            table_->setField("c_col3", name);
            table_->setField("c_col4", "1,234,567.89");
            table_->setField("c_col5", "1.2345");
            // The row number, the one value that differs from row to row.
            table_->setField("c_col6", std::to_string(i));
            table_->setField("c_col7", "(12,345.67)");
            table_->setField("c_col8", bp::utf8ToGbk("红利再投资"));
            table_->post();
        }
        // "Row" must match the band's name in statementLikeTemplate.
        band("Row").dataSet = table_;
        // The elements have a dataSet of their own, set here to the same table as the band's.
        for (bp::Element& element : band("Row").elements) element.dataSet = table_;
    }

private:
    std::shared_ptr<bp::MemoryTable> table_;
};

// Counts pages and the largest page; keeps none.
class CountingSink : public bp::PageSink {
public:
    // The page arrives by value and is destroyed on return, so finished pages do not add to the
    // memory being measured.
    void addPage(bp::Page page) override {
        ++pages;
        largestPage = std::max(largestPage, page.ops.size());
    }
    int pages = 0;
    std::size_t largestPage = 0;
};

// Discards the PDF's bytes, counting them.
class NullDevice : public QIODevice {
public:
    qint64 bytes = 0;

protected:
    // Nothing can be read back: -1 is QIODevice's answer for a failed read.
    qint64 readData(char*, qint64) override { return -1; }
    // Claiming the full size tells QIODevice that everything was written; a smaller number would
    // look like a short write.
    qint64 writeData(const char*, qint64 size) override {
        bytes += size;
        return size;
    }
};

// The peak of the whole process so far, which never falls: a benchmark that runs later also shows
// the peak of those before it, so a small job's figure can come from an earlier large one.
double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_Layout(benchmark::State& state) {
    // Built before the loop, so loading the template and filling the table are not timed.
    BenchReport report(static_cast<int>(state.range(0)));
    CountingSink sink;
    for (auto _ : state) {
        // Starting from zero each time makes the counters describe one run, the last, and not the
        // sum of all iterations.
        sink = CountingSink();
        bp::runPrint(report, sink);
    }
    // The row count is the N against which Complexity fits the linear curve.
    state.SetComplexityN(state.range(0));
    state.counters["pages"] = sink.pages;
    state.counters["ops_per_page_max"] = static_cast<double>(sink.largestPage);
    // The rate multiplies the rows by the iterations before dividing by the time: 1,000 rows in 10
    // iterations taking 2 seconds give 5,000 rows per second.
    state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                      benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_rss_mb"] = peakRssMb();
}
BENCHMARK(BM_Layout)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The same report and print run as BM_Layout, with PDF output as the sink, so the difference
// between the two times is roughly the cost of writing the PDF.
void BM_LayoutToPdf(benchmark::State& state) {
    BenchReport report(static_cast<int>(state.range(0)));
    qint64 bytes = 0;
    for (auto _ : state) {
        // A new device for each iteration starts its byte count at zero; declared before pdf, it
        // is also destroyed after it.
        NullDevice device;
        // QIODevice refuses writes until it is open.
        device.open(QIODevice::WriteOnly);
        bp::PdfOutput pdf(device);
        bp::runPrint(report, pdf);
        bytes = device.bytes;
    }
    state.SetComplexityN(state.range(0));
    state.counters["pdf_kb"] = static_cast<double>(bytes) / 1024.0;
    state.counters["rows_per_s"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                      benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_rss_mb"] = peakRssMb();
}
BENCHMARK(BM_LayoutToPdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
