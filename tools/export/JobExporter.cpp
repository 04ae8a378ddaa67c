#include "tools/export/JobExporter.h"

#include <QDate>
#include <QFile>
#include <QString>
#include <QTimeZone>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/JobFile.h"
#include "app/JobHeader.h"
#include "reports/BillPrintReport.h"
#include "reports/engine/PrintRun.h"
#include "reports/output/PdfOutput.h"
#include "reports/output/PngOutput.h"
#include "text/Error.h"
#include "text/Gbk.h"
#include "text/LineSplitter.h"
#include "text/MessageLine.h"

namespace bp::exporter {
namespace {

QString pathToQString(const std::string& path) { return QString::fromLocal8Bit(path); }

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A job's output files: made in the scratch folder, renamed into place all together, removed
// on every other path.
class OutputFiles {
public:
    explicit OutputFiles(std::string scratchDir) : scratchDir_(std::move(scratchDir)) {}
    ~OutputFiles() {
        for (const Entry& entry : entries_) {
            std::remove(entry.scratch.c_str());
            if (entry.renamed && !committed_) std::remove(entry.finalPath.c_str());
        }
    }
    OutputFiles(const OutputFiles&) = delete;
    OutputFiles& operator=(const OutputFiles&) = delete;

    std::string add(const std::string& finalPath) {
        entries_.push_back({scratchDir_ + "/" + baseName(finalPath), finalPath, false});
        return entries_.back().scratch;
    }

    std::vector<std::string> finalPaths() const {
        std::vector<std::string> paths;
        for (const Entry& entry : entries_) paths.push_back(entry.finalPath);
        return paths;
    }

    void commit() {
        for (Entry& entry : entries_) {
            if (std::rename(entry.scratch.c_str(), entry.finalPath.c_str()) != 0) {
                throw Error("Cannot create file " + entry.finalPath + ": " + std::strerror(errno));
            }
            entry.renamed = true;
        }
        committed_ = true;
    }

private:
    struct Entry {
        std::string scratch;
        std::string finalPath;
        bool renamed;
    };
    std::string scratchDir_;
    std::vector<Entry> entries_;
    bool committed_ = false;
};

// What the job's text asks for, with the options of the batch.
std::unique_ptr<BillPrintReport> prepareReport(const LineStore& lines, const ExportOptions& options,
                                               WrappingTextBox& memoText) {
    auto report = createReport(reportClassFor(lines), memoText);
    setReportInputs(*report, options.separator, options.quote, lines);
    report->setPrintDate(options.printDate);
    return report;
}

void openForWriting(QFile& file) {
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw Error(unicodeToGbk(QStringLiteral("Cannot create file %1: %2")
                                     .arg(file.fileName(), file.errorString())));
    }
}

void closeWritten(QFile& file) {
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        throw Error(unicodeToGbk(QStringLiteral("Cannot write file %1: %2")
                                     .arg(file.fileName(), file.errorString())));
    }
    file.close();
}

// "line 5: ..." when the error came from reading a record line.
Error withRecordLine(const Error& error, int line) {
    if (line < 0) return error;
    return Error("line " + std::to_string(line) + ": " + error.message());
}

}  // namespace

QDateTime creationTimeFor(const std::string& printDateYyyymmdd) {
    const QDate date = QDate::fromString(QString::fromStdString(printDateYyyymmdd), QStringLiteral("yyyyMMdd"));
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

JobExporter::JobExporter(const ExportOptions& options, std::string scratchDir)
    : options_(options), scratchDir_(std::move(scratchDir)), finishing_(options) {}

JobOutcome JobExporter::run(const ExportJob& job) {
    JobOutcome outcome;
    try {
        outcome.pages = render(job, outcome.files);
        outcome.ok = true;
    } catch (const Error& error) {
        outcome.message = gbkToUtf8(error.message());
    } catch (const std::exception& error) {
        outcome.message = error.what();
    }
    outcome.message = asMessageLine(outcome.message);
    if (!outcome.ok) outcome.files.clear();
    finishing_.record(job, outcome);
    return outcome;
}

int JobExporter::render(const ExportJob& job, std::vector<std::string>& files) {
    const LineStore lines = loadJobFile(job.jobFile);
    finishing_.beginJob(lines);
    WrappingTextBox memoText = makeMemoTextBox();
    auto report = prepareReport(lines, options_, memoText);
    try {
        return renderReport(*report, job, files);
    } catch (const Error& error) {
        throw withRecordLine(error, report->failedRecordLine());
    }
}

int JobExporter::renderReport(BillPrintReport& report, const ExportJob& job,
                              std::vector<std::string>& written) {
    OutputFiles files(scratchDir_);
    int pages = 0;
    if (options_.format == OutputFormat::Png) {
        PngOutput png([&](int page) {
            return pathToQString(files.add(job.outputStem + "-" + std::to_string(page) + ".png"));
        }, options_.dpi);
        pages = runPrint(report, png, {}, true).pageCount;
    } else {
        const std::string scratch = files.add(job.outputStem + ".pdf");
        QFile file(pathToQString(scratch));
        openForWriting(file);
        pages = options_.pdfA ? writeWithQt(report, file) : writeDirect(report, file);
        closeWritten(file);
        finishing_.finishPdf(scratch);
    }
    files.commit();
    written = files.finalPaths();
    return pages;
}

// Archives, and faces this writer cannot embed, go through Qt's writer: it knows the PDF/A
// rules and draws any face.
int JobExporter::writeWithQt(BillPrintReport& report, QFile& file) {
    if (finishing_.encryption())
        throw Error("Cannot encrypt this document: one of its fonts can only be drawn by Qt's PDF writer, which does not encrypt");
    PdfOptions pdf;
    pdf.pdfA = options_.pdfA;
    pdf.creationDate = creationTimeFor(options_.printDate);
    PdfOutput output(file, pdf);
    return runPrint(report, output, {}, true).pageCount;
}

int JobExporter::writeDirect(BillPrintReport& report, QFile& file) {
    PdfDocumentInfo info;
    info.created = creationTimeFor(options_.printDate);
    info.encryption = finishing_.encryption();
    try {
        ExportPdfOutput output(file, resources_, info);
        return runPrint(report, output, {}, true).pageCount;
    } catch (const FontNotEmbeddable&) {
        // A new run of the same report fills it again from the job, as a second print does.
        file.close();
        openForWriting(file);
        return writeWithQt(report, file);
    }
}

}  // namespace bp::exporter
