// How often the text of a typical statement (a customer, 5 holdings, 20 transactions) is decoded
// from GBK and measured, per glyph drawn: filling, layout and the PDF together should decode
// each character once and measure it once in each font it is drawn in; painting the pages and
// indexing them for the preview's find should do neither.
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "bench/common/BenchJobs.h"
#include "bench/common/StatementSetUp.h"
#include "layout/PrintRun.h"
#include "render/PagePainter.h"
#include "render/PageTextIndex.h"
#include "text/TextWork.h"

namespace {

// Hands each page on to the PDF and keeps it, counting the glyphs its texts draw.
class KeepingSink : public bp::PageSink {
public:
    explicit KeepingSink(bp::PageSink& next) : next_(next) {}
    void describeDocument(const bp::DocumentFacts& facts) override { next_.describeDocument(facts); }
    void beginDocument() override { next_.beginDocument(); }
    void addPage(bp::Page page) override {
        for (const bp::DrawOp& op : page.ops)
            if (const auto* text = std::get_if<bp::DrawText>(&op)) glyphs += text->run.size();
        pages.push_back(page);
        next_.addPage(std::move(page));
    }
    void endDocument() override { next_.endDocument(); }

    std::vector<bp::Page> pages;
    std::size_t glyphs = 0;

private:
    bp::PageSink& next_;
};

struct StatementWork {
    bp::TextWork exported;  // filling, layout, PDF
    bp::TextWork shown;     // painting and indexing the same pages
    std::size_t glyphs = 0;
};

StatementWork typicalStatementWork(const bp::LineStore& lines, bp::pdf::ExportResources& resources) {
    StatementWork work;
    const bp::TextWork start = bp::textWorkSoFar();
    bp::WrappingTextBox memoText = bp::makeMemoTextBox();
    auto report = bench::preparedReport(lines, memoText);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bp::pdf::PdfWriter pdf(buffer, resources, bench::exportInfo(*report));
    KeepingSink sink(pdf);
    bp::runPrint(*report, sink, {}, bp::AfterPrint::Raise);
    const bp::TextWork exported = bp::textWorkSoFar();
    work.exported = exported - start;

    bp::PageTextIndex index;
    for (const bp::Page& page : sink.pages) {
        QImage image(page.width, page.height, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        bp::paintPage(painter, page);
        index.addPage(page);
    }
    benchmark::DoNotOptimize(index.find(QStringLiteral("0")));
    work.shown = bp::textWorkSoFar() - exported;
    work.glyphs = sink.glyphs;
    return work;
}

void BM_TextWorkPerStatement(benchmark::State& state) {
    const bp::LineStore lines = bp::LineStore::fromBytes(bench::generatedJob("typical00000.txt"));
    bp::pdf::ExportResources resources;
    StatementWork work;
    for (auto _ : state) work = typicalStatementWork(lines, resources);
    const auto glyphs = static_cast<double>(work.glyphs);
    state.counters["glyphs"] = glyphs;
    state.counters["decodes"] = static_cast<double>(work.exported.decodedCharacters);
    state.counters["measures"] = static_cast<double>(work.exported.measuredCharacters);
    state.counters["decodes_per_glyph"] = static_cast<double>(work.exported.decodedCharacters) / glyphs;
    state.counters["measures_per_glyph"] = static_cast<double>(work.exported.measuredCharacters) / glyphs;
    state.counters["paint_find_work"] =
        static_cast<double>(work.shown.decodedCharacters + work.shown.measuredCharacters);
}
BENCHMARK(BM_TextWorkPerStatement)->Unit(benchmark::kMillisecond);

}  // namespace
