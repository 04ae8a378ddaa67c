#include "tools/export/JobExporter.h"

#include <unistd.h>

#include <QString>
#include <atomic>
#include <cstdio>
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

namespace bp::exporter {
namespace {

QString pathToQString(const std::string& path) { return QString::fromLocal8Bit(path); }

// A name no other worker or run uses, beside the final file so the rename stays in one folder.
std::string temporaryName(const std::string& finalPath) {
    static std::atomic<unsigned> counter{0};
    return finalPath + ".part-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

// Removes the temporary files it was given unless they were committed.
class TemporaryFiles {
public:
    ~TemporaryFiles() {
        if (!committed_)
            for (const auto& entry : entries_) std::remove(entry.temporary.c_str());
    }
    std::string add(const std::string& finalPath) {
        entries_.push_back({temporaryName(finalPath), finalPath});
        return entries_.back().temporary;
    }
    void commit() {
        for (const auto& entry : entries_)
            if (std::rename(entry.temporary.c_str(), entry.finalPath.c_str()) != 0)
                throw Error("Cannot create file " + entry.finalPath);
        committed_ = true;
    }

private:
    struct Entry {
        std::string temporary;
        std::string finalPath;
    };
    std::vector<Entry> entries_;
    bool committed_ = false;
};

std::unique_ptr<BillPrintReport> prepareReport(const LineStore& lines,
                                               const ExportOptions& options,
                                               WrappingTextBox& memoText) {
    auto report = createReport(reportClassFor(lines), memoText);
    setReportInputs(*report, options.separator, options.quote, lines);
    if (!options.printDate.empty()) report->setPrintDate(options.printDate);
    return report;
}

int renderPdf(BillPrintReport& report, const ExportJob& job, const ExportOptions& options) {
    TemporaryFiles files;
    PdfOptions pdfOptions;
    pdfOptions.pdfA = options.pdfA;
    int pages = 0;
    {
        PdfOutput pdf(pathToQString(files.add(job.outputStem + ".pdf")), pdfOptions);
        pages = runPrint(report, pdf, {}, true).pageCount;
    }
    files.commit();
    return pages;
}

int renderPng(BillPrintReport& report, const ExportJob& job, const ExportOptions& options) {
    TemporaryFiles files;
    PngOutput png(
        [&](int page) {
            return pathToQString(files.add(job.outputStem + "-" + std::to_string(page) + ".png"));
        },
        options.dpi);
    const int pages = runPrint(report, png, {}, true).pageCount;
    files.commit();
    return pages;
}

}  // namespace

JobOutcome exportJob(const ExportJob& job, const ExportOptions& options) {
    JobOutcome outcome;
    try {
        const LineStore lines = loadJobFile(job.jobFile);
        WrappingTextBox memoText = makeMemoTextBox();
        auto report = prepareReport(lines, options, memoText);
        outcome.pages = options.format == OutputFormat::Pdf ? renderPdf(*report, job, options)
                                                            : renderPng(*report, job, options);
        outcome.ok = true;
    } catch (const Error& error) {
        outcome.message = gbkToUtf8(error.message());
    } catch (const std::exception& error) {
        outcome.message = error.what();
    }
    return outcome;
}

}  // namespace bp::exporter
