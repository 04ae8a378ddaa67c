#include "app/untBillPrintOrvel.h"

#include <exception>
#include <new>
#include <optional>
#include <string>

#include "app/ErrorReport.h"
#include "job/JobFile.h"
#include "job/JobHeader.h"
#include "layout/CompanySettings.h"
#include "reports/BillPrintReport.h"
#include "reports/ReportInputs.h"
#include "text/Error.h"
#include "text/FileNameText.h"
#include "text/SystemMessage.h"

namespace bp {
namespace {

constexpr std::string_view kUnknownError = "Unknown error";

// On every way out of a job whose report exists: first the line store the report borrowed,
// then the report.
class ReportRelease {
public:
    ReportRelease(std::unique_ptr<LineStore>& lineStore, std::unique_ptr<JobReport>& report)
        : lineStore_(lineStore), report_(report) {}
    ~ReportRelease() {
        lineStore_.reset();
        report_.reset();
    }
    ReportRelease(const ReportRelease&) = delete;
    ReportRelease& operator=(const ReportRelease&) = delete;

private:
    std::unique_ptr<LineStore>& lineStore_;
    std::unique_ptr<JobReport>& report_;
};

}  // namespace

ReportFactory billPrintReports() {
    return [](std::string_view className, WrappingTextBox& memoText) -> std::unique_ptr<JobReport> {
        return createReport(className, memoText);
    };
}

TfrmBillPrintOrvel::TfrmBillPrintOrvel(JobArguments arguments, ReportFactory createReport, QWidget* parent)
    : QWidget(parent),
      MemoContent(std::make_unique<LineStore>()),
      memoText(makeMemoTextBox()),
      tmrAutoPrint(this),
      arguments_(std::move(arguments)),
      createReport_(std::move(createReport)) {
    setWindowTitle(QString::fromUtf8(kApplicationTitle));
    tmrAutoPrint.setSingleShot(true);
    tmrAutoPrint.setInterval(kAutoPrintIntervalMs);
    connect(&tmrAutoPrint, &QTimer::timeout, this, &TfrmBillPrintOrvel::tmrAutoPrintTimer);
    tmrAutoPrint.start();
}

TfrmBillPrintOrvel::~TfrmBillPrintOrvel() = default;

void TfrmBillPrintOrvel::tmrAutoPrintTimer() {
    tmrAutoPrint.stop();
    hide();
    if (const std::optional<std::string> failure = jobFailure()) {
        heldJobFile_.reset();
        reportError(*failure);
        Q_EMIT jobEnded(kExitFailed);
        return;
    }
    const bool deleted = DeleteJobFile();
    heldJobFile_.reset();  // only now may another job take the file: it is gone
    close();
    Q_EMIT jobEnded(deleted ? kExitCompleted : kExitFailed);
}

std::optional<std::string> TfrmBillPrintOrvel::jobFailure() {
    try {
        runJob();
        return std::nullopt;
    } catch (const Error& error) {
        return error.message();
    } catch (const std::bad_alloc&) {
        return std::string(kOutOfMemoryMessage);
    } catch (const std::exception& error) {
        return std::string(error.what());
    } catch (...) {
        return std::string(kUnknownError);
    }
}

void TfrmBillPrintOrvel::runJob() {
    // No document leaves without the company's own settings; the job file then stays.
    (void)companySettings();
    heldJobFile_ = std::make_unique<HeldJobFile>(arguments_.jobPath);
    MemoContent = std::make_unique<LineStore>(heldJobFile_->load());
    fieldSeparator = arguments_.fieldSeparator;
    quoteChar = arguments_.quoteChar;
    const LineStore& lines = *MemoContent;

    std::unique_ptr<JobReport> report = createReport_(reportClassFor(lines), memoText);
    const ReportRelease release(MemoContent, report);
    setReportInputs(*report, fieldSeparator, quoteChar, lines);
    previewed_ = previewRequested(lines);
    if (previewed_)
        report->Preview();
    else
        report->Print();
}

bool TfrmBillPrintOrvel::DeleteJobFile() const {
    const std::string& path = arguments_.jobPathVerbatim;
    // A path given with blanks around it names another file than the one read: that name is
    // deleted as given, as the host asked.
    const JobFileDeletion deletion =
        path == arguments_.jobPath ? heldJobFile_->deleteIfUnchanged(path) : deleteJobFileNamed(path);
    switch (deletion.outcome) {
    case JobFileDeletion::Deleted:
    case JobFileDeletion::NotThere: return true;
    case JobFileDeletion::Changed:
        reportErrorOnStderr("The job file " + displayFileName(path) +
                            " was changed after it was read: it is kept");
        return true;
    case JobFileDeletion::Failed: break;
    }
    // The host would print the job again if the file stayed silently.
    reportErrorOnStderr(std::string(previewed_ ? "The job was shown" : "The job was printed") +
                        ", but its file " + displayFileName(path) +
                        " could not be deleted: " + systemMessage(deletion.error));
    return false;
}

}  // namespace bp
