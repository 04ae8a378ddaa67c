// A typical statement (a customer, 5 holdings, 20 transactions: two pages) end to end, job text
// to PDF bytes, as billprint-export makes it, against a bare QPdfWriter that draws the same texts
// at the same places in the same fonts. The ratio of the two, from the same run, is what holds
// the pipeline's cost. The same pipeline through Qt's PDF writer (the engine's PdfOutput, as the
// printer path paints) is measured beside them.
#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/common/BenchJobs.h"
#include "bench/common/CpuTime.h"
#include "bench/common/StatementSetUp.h"
#include "export/JobExporter.h"
#include "layout/PrintRun.h"
#include "pdf/FinishedPdf.h"
#include "pdf/PdfSignature.h"
#include "pdf/PdfSigningKey.h"
#include "pdf/PdfWriter.h"
#include "reports/BillPrintReport.h"
#include "tests/export/TestSigners.h"
#include "tests/reference/PdfOutput.h"
#include "text/Fonts.h"
#include "text/Gbk.h"
#include "text/LineSplitter.h"
#include "text/LineStore.h"

namespace {

constexpr int kTemplateDpi = 96;
using bench::kPrintDate;
using bench::preparedReport;
// The pipelines compared run in this thread alone.
constexpr bench::CpuClock kThisThread = bench::CpuClock::Thread;

// A customer, 5 holdings, 20 transactions.
std::string typicalStatementJob() { return bench::generatedJob("typical00000.txt"); }

// The pipeline as billprint-export runs it, minus reading the file and renaming the output:
// job lines, report choice, filling, layout, PDF. The worker's fonts and pictures carry over.
// With a key, signed as the export signs (an invisible signature, no time stamp): the update
// appended after the file's own bytes.
QByteArray exportPdf(const bp::LineStore& lines, bp::pdf::ExportResources& resources,
                     bp::pdf::PdfArchive archive = bp::pdf::PdfArchive::None,
                     bp::pdf::Tagging tagging = bp::pdf::Tagging::On,
                     const bp::pdf::PdfSigningKey* key = nullptr) {
    bp::WrappingTextBox memoText = bp::makeMemoTextBox();
    auto report = preparedReport(lines, memoText);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bp::pdf::PdfDocumentInfo info = bench::exportInfo(*report);
    info.archive = archive;
    info.tagging = tagging;
    info.keep = key ? bp::pdf::KeepWritten::ForUpdate : bp::pdf::KeepWritten::No;
    bp::pdf::PdfWriter pdf(buffer, resources, info);
    bp::runPrint(*report, pdf, {}, bp::AfterPrint::Raise);
    if (key) {
        bp::pdf::FinishedPdf written = pdf.takeFinished();
        const std::size_t unsignedSize = written.bytes.size();
        bp::pdf::signPdf(written, {*key});
        buffer.write(written.bytes.data() + unsignedSize,
                     static_cast<qint64>(written.bytes.size() - unsignedSize));
    }
    return bytes;
}

// A key of the kind the export tests sign with, self-signed, read once a run as the export
// reads it: RSA 2048 (the company's usual) or ECDSA P-256.
const bp::pdf::PdfSigningKey& signingKey(bp::test::KeyKind kind) {
    static std::map<bp::test::KeyKind, std::unique_ptr<bp::pdf::PdfSigningKey>> keys;
    auto& key = keys[kind];
    if (key) return *key;
    const QTemporaryDir dir;
    const std::string p12 = dir.filePath(QStringLiteral("company.p12")).toStdString();
    const std::string passphrase = "p12-pass";
    bp::test::writePkcs12(p12, bp::test::makeSigner({.commonName = "Orvel Fund Company", .key = kind}), {},
                          passphrase);
    key = std::make_unique<bp::pdf::PdfSigningKey>(bp::pdf::SignerFiles{p12, {}}, passphrase,
                                                   std::time(nullptr));
    return *key;
}

// The same, painted through Qt's PDF writer.
QByteArray qtWriterPdf(const bp::LineStore& lines) {
    bp::WrappingTextBox memoText = bp::makeMemoTextBox();
    auto report = preparedReport(lines, memoText);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bp::PdfOptions options;
    options.creationDate = bp::exporter::creationTimeFor(kPrintDate);
    bp::PdfOutput pdf(buffer, options);
    bp::runPrint(*report, pdf, {}, bp::AfterPrint::Raise);
    return bytes;
}

// What the pages of the pipeline say in text: per page, each text with its font and baseline.
struct BareText {
    QString text;
    QPointF baseline;
    int font = 0;
};
struct BareDocument {
    std::vector<QFont> fonts;
    std::vector<std::vector<BareText>> pages;
};

int fontIndex(BareDocument& document, std::vector<bp::ReportFont>& knownFonts, const bp::ReportFont& wanted) {
    for (std::size_t i = 0; i < knownFonts.size(); ++i)
        if (knownFonts[i] == wanted) return static_cast<int>(i);
    knownFonts.push_back(wanted);
    document.fonts.push_back(bp::toQFont(wanted));
    return static_cast<int>(knownFonts.size() - 1);
}

BareDocument collectTexts(const bp::LineStore& lines) {
    bp::WrappingTextBox memoText = bp::makeMemoTextBox();
    auto report = preparedReport(lines, memoText);
    bp::PageCollector collector;
    bp::runPrint(*report, collector, {}, bp::AfterPrint::Raise);
    BareDocument document;
    std::vector<bp::ReportFont> knownFonts;
    for (const bp::Page& page : collector.pages) {
        auto& texts = document.pages.emplace_back();
        for (const bp::DrawOp& op : page.ops) {
            const auto* text = std::get_if<bp::DrawText>(&op);
            if (!text) continue;
            const int font = fontIndex(document, knownFonts, text->font);
            const double ascent = QFontMetricsF(document.fonts[font]).ascent();
            texts.push_back({text->run.unicode(), {text->x, text->y + ascent}, font});
        }
    }
    return document;
}

QByteArray barePdf(const BareDocument& document) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kTemplateDpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    for (std::size_t p = 0; p < document.pages.size(); ++p) {
        if (p > 0) writer.newPage();
        for (const BareText& text : document.pages[p]) {
            painter.setFont(document.fonts[text.font]);
            painter.drawText(text.baseline, text.text);
        }
    }
    painter.end();
    return bytes;
}

const bp::LineStore& typicalStatement() {
    static const bp::LineStore lines = bp::LineStore::fromBytes(typicalStatementJob());
    return lines;
}

void setDocumentCounters(benchmark::State& state, qsizetype bytes) {
    state.counters["pdf_kb"] = static_cast<double>(bytes) / 1024.0;
    state.counters["docs_per_s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ExportStatementToPdf(benchmark::State& state) {
    const bp::LineStore& lines = typicalStatement();
    bp::pdf::ExportResources resources;
    qsizetype bytes = 0;
    for (auto _ : state) bytes = exportPdf(lines, resources).size();
    setDocumentCounters(state, bytes);
}
BENCHMARK(BM_ExportStatementToPdf)->Unit(benchmark::kMillisecond);

// The same for a batch: each statement another customer's (name, address, funds, amounts), so
// only the template's captions and the values customers share are laid out before.
void BM_ExportCustomersStatementsToPdf(benchmark::State& state) {
    std::vector<bp::LineStore> statements;
    for (int customer = 0; customer < BILLPRINT_BENCH_CUSTOMERS; ++customer) {
        char name[32];
        std::snprintf(name, sizeof name, "typical%05d.txt", customer);
        statements.push_back(bp::LineStore::fromBytes(bench::generatedJob(name)));
    }
    bp::pdf::ExportResources resources;
    qsizetype bytes = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        bytes = exportPdf(statements[next], resources).size();
        next = (next + 1) % statements.size();
    }
    setDocumentCounters(state, bytes);
}
BENCHMARK(BM_ExportCustomersStatementsToPdf)->Unit(benchmark::kMillisecond);

void BM_ExportStatementToPdfA(benchmark::State& state) {
    const bp::LineStore& lines = typicalStatement();
    bp::pdf::ExportResources resources;
    qsizetype bytes = 0;
    for (auto _ : state) bytes = exportPdf(lines, resources, bp::pdf::PdfArchive::A2b).size();
    setDocumentCounters(state, bytes);
}
BENCHMARK(BM_ExportStatementToPdfA)->Unit(benchmark::kMillisecond);

void BM_QtWriterStatementToPdf(benchmark::State& state) {
    const bp::LineStore& lines = typicalStatement();
    qsizetype bytes = 0;
    for (auto _ : state) bytes = qtWriterPdf(lines).size();
    setDocumentCounters(state, bytes);
}
BENCHMARK(BM_QtWriterStatementToPdf)->Unit(benchmark::kMillisecond);

void BM_BareQPdfWriterSameTexts(benchmark::State& state) {
    const BareDocument document = collectTexts(typicalStatement());
    qsizetype bytes = 0;
    for (auto _ : state) bytes = barePdf(document).size();
    setDocumentCounters(state, bytes);
}
BENCHMARK(BM_BareQPdfWriterSameTexts)->Unit(benchmark::kMillisecond);

const bp::LineStore& sampleJob(const char* name) {
    static std::map<std::string, bp::LineStore> jobs;
    const auto found = jobs.find(name);
    if (found != jobs.end()) return found->second;
    QFile file(QStringLiteral(BILLPRINT_SOURCE_DIR "/samples/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("samples/") + name + " missing");
    return jobs.emplace(name, bp::LineStore::fromBytes(file.readAll().toStdString())).first->second;
}

// With BENCH_PDF_DIR set, both files are left there to be compared object by object.
void keepForLook(const QByteArray& bytes, const std::string& name) {
    const QByteArray folder = qgetenv("BENCH_PDF_DIR");
    if (folder.isEmpty()) return;
    QFile file(QString::fromLocal8Bit(folder) + QStringLiteral("/") + QString::fromStdString(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + file.fileName().toStdString());
}

// A sample job through both writers: the export's file may be no larger than Qt's.
void sampleSizes(benchmark::State& state, const char* job) {
    bp::pdf::ExportResources resources;
    QByteArray ours, qts;
    for (auto _ : state) {
        ours = exportPdf(sampleJob(job), resources);
        qts = qtWriterPdf(sampleJob(job));
    }
    const std::string stem = std::string(job).substr(0, std::string(job).rfind('.'));
    keepForLook(ours, stem + "-export.pdf");
    keepForLook(qts, stem + "-qt.pdf");
    state.counters["export_kb"] = static_cast<double>(ours.size()) / 1024.0;
    state.counters["qt_writer_kb"] = static_cast<double>(qts.size()) / 1024.0;
}
BENCHMARK_CAPTURE(sampleSizes, SampleStatementSizes, "statement.txt")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(sampleSizes, SampleConfirmationSizes, "confirmation.txt")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// All three interleaved in one run, timed in this thread's CPU time, so drift between runs,
// machines and the load of other processes cancels out of the ratios.
void BM_StatementOverBareQPdfWriter(benchmark::State& state) {
    const bp::LineStore& lines = typicalStatement();
    const BareDocument document = collectTexts(lines);
    bp::pdf::ExportResources resources;
    double exportMs = 0, qtWriterMs = 0, bareMs = 0;
    for (auto _ : state) {
        double start = bench::cpuMs(kThisThread);
        benchmark::DoNotOptimize(exportPdf(lines, resources));
        double end = bench::cpuMs(kThisThread);
        exportMs += end - start;
        start = end;
        benchmark::DoNotOptimize(qtWriterPdf(lines));
        end = bench::cpuMs(kThisThread);
        qtWriterMs += end - start;
        start = end;
        benchmark::DoNotOptimize(barePdf(document));
        bareMs += bench::cpuMs(kThisThread) - start;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["export_ms"] = exportMs / n;
    state.counters["qt_writer_ms"] = qtWriterMs / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["ratio"] = exportMs / bareMs;  // target: at most 1.25
    state.counters["qt_writer_ratio"] = qtWriterMs / bareMs;
}
BENCHMARK(BM_StatementOverBareQPdfWriter)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// What tagging costs: the statement tagged (as every file is written) and untagged, interleaved
// in one run. Targets: CPU and size ratios at most 1.15 each.
void BM_TaggedOverUntaggedStatement(benchmark::State& state) {
    const bp::LineStore& lines = typicalStatement();
    bp::pdf::ExportResources resources;
    double taggedMs = 0, untaggedMs = 0;
    qsizetype taggedBytes = 0, untaggedBytes = 0;
    for (auto _ : state) {
        double start = bench::cpuMs(kThisThread);
        taggedBytes = exportPdf(lines, resources).size();
        double end = bench::cpuMs(kThisThread);
        taggedMs += end - start;
        start = end;
        untaggedBytes = exportPdf(lines, resources, bp::pdf::PdfArchive::None, bp::pdf::Tagging::Off).size();
        untaggedMs += bench::cpuMs(kThisThread) - start;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["tagged_ms"] = taggedMs / n;
    state.counters["untagged_ms"] = untaggedMs / n;
    state.counters["cpu_ratio"] = taggedMs / untaggedMs;  // target: at most 1.15
    state.counters["tagged_kb"] = static_cast<double>(taggedBytes) / 1024.0;
    state.counters["untagged_kb"] = static_cast<double>(untaggedBytes) / 1024.0;
    state.counters["size_ratio"] =
        static_cast<double>(taggedBytes) / static_cast<double>(untaggedBytes);  // at most 1.15
}
BENCHMARK(BM_TaggedOverUntaggedStatement)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// What signing costs: the statement signed as the export signs it and plain, interleaved in one
// run, and beside them one signature of the key alone (key_ms: the private-key operation and its
// CMS, the floor of any signing). Target: cpu_ratio at most 1.3.
void signedOverPlain(benchmark::State& state, bp::test::KeyKind kind) {
    const bp::LineStore& lines = typicalStatement();
    const bp::pdf::PdfSigningKey& key = signingKey(kind);
    bp::pdf::ExportResources resources;
    const std::string fileSized(static_cast<std::size_t>(exportPdf(lines, resources).size()), '%');
    double signedMs = 0, plainMs = 0, keyMs = 0;
    QByteArray signedPdf;
    for (auto _ : state) {
        double start = bench::cpuMs(kThisThread);
        signedPdf = exportPdf(lines, resources, bp::pdf::PdfArchive::None, bp::pdf::Tagging::On, &key);
        double end = bench::cpuMs(kThisThread);
        signedMs += end - start;
        start = end;
        benchmark::DoNotOptimize(exportPdf(lines, resources));
        end = bench::cpuMs(kThisThread);
        plainMs += end - start;
        start = end;
        benchmark::DoNotOptimize(key.signDetached({fileSized}));
        keyMs += bench::cpuMs(kThisThread) - start;
    }
    keepForLook(signedPdf, kind == bp::test::KeyKind::Rsa ? "signed-rsa.pdf" : "signed-ec.pdf");
    const double n = static_cast<double>(state.iterations());
    state.counters["signed_ms"] = signedMs / n;
    state.counters["plain_ms"] = plainMs / n;
    state.counters["key_ms"] = keyMs / n;
    state.counters["cpu_ratio"] = signedMs / plainMs;  // target: at most 1.3
}
BENCHMARK_CAPTURE(signedOverPlain, RsaKey, bp::test::KeyKind::Rsa)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK_CAPTURE(signedOverPlain, EcKey, bp::test::KeyKind::Ec)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
