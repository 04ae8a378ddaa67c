/*
 * Runs one job at a time from job file to scratch files, then holds the finished ones until their
 * group is closed. run turns errors into an outcome; render loads the job and builds its report,
 * and renderReport sends the pages to PNG files or through writeDirect to one PDF. finishing_ is
 * shared by all jobs and carries the current customer, so the jobs must not overlap. A held job
 * gets its last word from closeGroup.
 */
#include "export/JobExporter.h"

#include <QDate>
#include <QString>
#include <QTimeZone>
#include <new>
#include <vector>

#include "export/ExportPngOutput.h"
#include "export/LibraryMessages.h"
#include "export/OutputFiles.h"
#include "job/JobFile.h"
#include "layout/FixedTexts.h"
#include "layout/PrintRun.h"
#include "reports/BillPrintReport.h"
#include "reports/ReportInputs.h"
#include "text/Error.h"
#include "text/FileNameText.h"
#include "text/LineSplitter.h"
#include "text/MessageLine.h"

namespace bp::exporter {
namespace {

// What the job's text asks for, with the options of the batch.
std::unique_ptr<BillPrintReport> prepareReport(const LineStore& lines, const ExportOptions& options,
                                               WrappingTextBox& memoText) {
    auto report = createReport(reportClassFor(lines), memoText);
    setReportInputs(*report, options.separator, options.quote, lines);
    report->setPrintDate(options.printDate);
    return report;
}

// "line 5: ..." when the error came from reading a record line.
Error withRecordLine(const Error& error, int line) {
    if (line < 0) return error;
    return error.withPrefix("line " + std::to_string(line) + ": ");
}

}  // namespace

QDateTime creationTimeFor(const std::string& printDateYyyymmdd) {
    const QDate date =
        QDate::fromString(QString::fromStdString(printDateYyyymmdd), QStringLiteral("yyyyMMdd"));
    // Midnight UTC of the print date, with no look at the clock: 20240131 gives 2024-01-31 00:00
    // in whatever time zone the worker runs.
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

// The class must declare finishing_ ahead of group_: members are initialised in order of
// declaration, and group_ is built from what finishing_ returns.
JobExporter::JobExporter(const ExportOptions& options, std::string scratchDir)
    : options_(options),
      scratchDir_(std::move(scratchDir)),
      finishing_(options),
      group_(finishing_.manifest()) {}

JobOutcome JobExporter::run(const ExportJob& job, std::uint32_t number) {
    JobOutcome outcome;
    (void)takeLibraryNote();  // what a library said before this job is not this job's
    FinishedJob finished{number, job, 0, std::make_unique<OutputFiles>(scratchDir_, options_.fileMode),
                         {},     {},  {}};
    try {
        outcome.pages = render(job, finished);
        outcome.ok = true;
    } catch (const Error& error) {
        outcome.message = error.message();
    } catch (const std::bad_alloc&) {
        outcome.message = kOutOfMemoryMessage;
    } catch (const std::exception& error) {
        outcome.message = error.what();
    }
    // Added in brackets to a failed job's message only; a job that succeeds drops it.
    if (const std::string note = takeLibraryNote(); !outcome.ok && !note.empty())
        outcome.message += " (" + note + ")";
    outcome.message = asMessageLine(outcome.message);
    if (outcome.ok) {
        finished.pages = outcome.pages;
        // Copied now, since the next job's beginJob gives finishing_ another customer before this
        // group is closed.
        finished.customer = finishing_.customer();
        group_.add(std::move(finished));
        // Success is provisional here: the files were written, but closeGroup can still report the
        // job as failed.
        outcome.held = true;
    }
    finishing_.record(job, outcome);
    return outcome;
}

std::vector<std::pair<std::uint32_t, JobOutcome>> JobExporter::closeGroup() {
    std::vector<std::pair<std::uint32_t, JobOutcome>> outcomes;
    for (GroupedEnd& end : group_.close()) {
        const FinishedJob& finished = end.finished;
        JobOutcome outcome;
        outcome.ok = end.error.empty();
        outcome.pages = finished.pages;
        if (!outcome.ok) {
            const ExportJob& job = finished.job;
            outcome.message = asMessageLine(end.error);
            // run has recorded this job as a success already, so the late failure is recorded as
            // well, with the customer saved at that time.
            finishing_.record(job, outcome, finished.customer);
        }
        outcomes.emplace_back(finished.number, std::move(outcome));
    }
    return outcomes;
}

int JobExporter::render(const ExportJob& job, FinishedJob& finished) {
    const LineStore lines = loadJobFile(job.jobFile);
    // Declared before the report that receives it by reference, so it is destroyed after it.
    WrappingTextBox memoText = makeMemoTextBox();
    auto report = prepareReport(lines, options_, memoText);
    // Must precede renderReport, which asks finishing_ for the encryption and the manifest line of
    // this job.
    finishing_.beginJob(report->customer());
    try {
        return renderReport(*report, job, finished);
    } catch (const Error& error) {
        // Only errors raised while rendering get the line prefix; those from loading the file or
        // setting the inputs pass unchanged.
        throw withRecordLine(error, report->failedRecordLine());
    }
}

int JobExporter::renderReport(BillPrintReport& report, const ExportJob& job, FinishedJob& finished) {
    OutputFiles& files = *finished.files;
    int pages = 0;
    if (options_.format == OutputFormat::Png) {
        ExportPngOutput png(files, job.outputStem, options_.dpi);
        pages = runPrint(report, png, {}, AfterPrint::Raise).pageCount;
        // Needs the final count, so it follows the run: after a three-page export, the pages from
        // 4 on are left over from an earlier one.
        finished.replaced = pngPagesAfter(job.outputStem, pages);
    } else {
        ScratchFile& file = files.add(job.outputStem + ".pdf");
        pages = writeDirect(report, file);
        file.finish();
    }
    // Takes both sets of paths because the files still lie in scratch while the line already has
    // to name their final places.
    finished.manifestLine = finishing_.exportedLine(job, pages, files.finalPaths(), files.scratchPaths());
    return pages;
}

int JobExporter::writeDirect(BillPrintReport& report, ScratchFile& file) {
    pdf::PdfDocumentInfo info;
    info.created = creationTimeFor(options_.printDate);
    info.archive = options_.archive;
    info.ua = options_.ua;
    info.commonTexts = fixedTexts(report.report());
    info.encryption = finishing_.encryption();
    info.keep = finishing_.keepWritten();
    pdf::PdfWriter output(file.device(), resources_, info);
    const int pages = runPrint(report, output, {}, AfterPrint::Raise).pageCount;
    // Signed before the flush to disk, so the signed file is the one that is flushed.
    file.writeOut();
    // The writer gives up its finished data only when it was told through info.keep, before the
    // run, to keep it for an update.
    if (info.keep == pdf::KeepWritten::ForUpdate) finishing_.finishPdf(file, output.takeFinished());
    return pages;
}

}  // namespace bp::exporter
