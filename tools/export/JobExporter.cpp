/*
 * Turns one job file into its PDF or PNG output and reports the result as a JobOutcome. Control
 * goes from run to render, which loads the lines and prepares the report, and on to renderReport,
 * which writes under scratch names, has the manifest line recorded and only then renames into
 * place. One exporter can serve job after job, with finishing_ and resources_ carried over between
 * them. For each job finishing_ is given beginJob first, finishPdf if the output is a PDF,
 * recordExported before the rename, and record at the end, whether or not the job succeeded.
 */
#include "tools/export/JobExporter.h"

#include <QDate>
#include <QString>
#include <QTimeZone>
#include <new>
#include <vector>

#include "app/JobFile.h"
#include "app/JobHeader.h"
#include "reports/BillPrintReport.h"
#include "reports/engine/FixedTexts.h"
#include "reports/engine/PrintRun.h"
#include "text/Error.h"
#include "text/LineSplitter.h"
#include "text/MessageLine.h"
#include "tools/export/ExportPngOutput.h"
#include "tools/export/FileNameText.h"
#include "tools/export/LibraryMessages.h"
#include "tools/export/OutputFiles.h"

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
    // A negative line means that no record was being read, so the error passes unchanged.
    if (line < 0) return error;
    return Error("line " + std::to_string(line) + ": " + error.message());
}

}  // namespace

// Midnight UTC keeps the result independent of the machine's time zone: "20240131" gives
// 2024-01-31 00:00 UTC. Text that does not parse gives an invalid QDateTime, not an exception.
QDateTime creationTimeFor(const std::string& printDateYyyymmdd) {
    const QDate date =
        QDate::fromString(QString::fromStdString(printDateYyyymmdd), QStringLiteral("yyyyMMdd"));
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

JobExporter::JobExporter(const ExportOptions& options, std::string scratchDir)
    : options_(options), scratchDir_(std::move(scratchDir)), finishing_(options) {}

JobOutcome JobExporter::run(const ExportJob& job, DeferredStop& renaming) {
    JobOutcome outcome;
    (void)takeLibraryNote();  // what a library said before this job is not this job's
    try {
        outcome.pages = render(job, renaming, outcome.files);
        outcome.ok = true;
    } catch (const Error& error) {
        // The message may name the scratch or output files, so the job's own names go along with
        // it.
        outcome.message = messageNamingFiles(error.message(), {job.jobFile, job.outputStem});
    } catch (const std::bad_alloc&) {
        outcome.message = kOutOfMemoryMessage;
    } catch (const std::exception& error) {
        outcome.message = error.what();
    }
    // The note is taken even after a success, which leaves nothing behind for the next job; only a
    // failure shows it.
    if (const std::string note = takeLibraryNote(); !outcome.ok && !note.empty())
        outcome.message += " (" + note + ")";
    outcome.message = asMessageLine(outcome.message);
    if (!outcome.ok) outcome.files.clear();
    finishing_.record(job, outcome);
    return outcome;
}

int JobExporter::render(const ExportJob& job, DeferredStop& renaming, std::vector<std::string>& written) {
    const LineStore lines = loadJobFile(job.jobFile);
    finishing_.beginJob(lines);
    // Declared before the report that is built with it, so it is destroyed after the report.
    WrappingTextBox memoText = makeMemoTextBox();
    auto report = prepareReport(lines, options_, memoText);
    try {
        return renderReport(*report, job, renaming, written);
    } catch (const Error& error) {
        // The report lives outside the try block because it still has to tell here which record
        // line it failed on.
        throw withRecordLine(error, report->failedRecordLine());
    }
}

int JobExporter::renderReport(BillPrintReport& report, const ExportJob& job, DeferredStop& renaming,
                              std::vector<std::string>& written) {
    OutputFiles files(scratchDir_, options_.fileMode);
    int pages = 0;
    std::vector<std::string> replaced;
    if (options_.format == OutputFormat::Png) {
        ExportPngOutput png(files, job.outputStem, options_.dpi);
        pages = runPrint(report, png, {}, AfterPrint::Raise).pageCount;
        // Computed from the new page count, so that commit can deal with pages left by an earlier,
        // longer export of the same stem.
        replaced = pngPagesAfter(job.outputStem, pages);
    } else {
        ScratchFile& file = files.add(job.outputStem + ".pdf");
        pages = writeDirect(report, file);
        // Signed before the flush to disk, so the signed file is the one that is flushed.
        file.writeOut();
        finishing_.finishPdf(file.scratchPath());
        file.finish();
    }
    // The manifest line goes first: a manifest that cannot take it fails the job before any
    // earlier output is replaced.
    finishing_.recordExported(job, pages, files.finalPaths(), files.scratchPaths());
    renaming.begin();
    files.commit(replaced);
    written = files.finalPaths();
    return pages;
}

// The PDF output is a local, so it is already destroyed when renderReport goes on to write out,
// sign and flush the file.
int JobExporter::writeDirect(BillPrintReport& report, ScratchFile& file) {
    PdfDocumentInfo info;
    // Taken from the print date and not from the clock, so repeating a job gives the same creation
    // time.
    info.created = creationTimeFor(options_.printDate);
    info.archive = options_.archive;
    info.ua = options_.ua;
    info.commonTexts = fixedTexts(report.report());
    info.encryption = finishing_.encryption();
    ExportPdfOutput output(file.device(), resources_, info);
    return runPrint(report, output, {}, AfterPrint::Raise).pageCount;
}

}  // namespace bp::exporter
