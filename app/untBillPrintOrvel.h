#pragma once
// The hidden main form with its job driver.
//
// The form is never shown. 100 ms after its creation its one-shot timer runs the job:
// load (and hold) the job file, create the report line 0 chooses, hand it its inputs, print or preview it
// as line 1 says, release the report, delete the job file, close. An error ends the job through
// the error report instead, and the job file stays. A job file that cannot be deleted ends a
// completed job with exit 1 and a line saying so, so the host does not print it again blindly.
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "job/CommandLine.h"
#include "text/LineSplitter.h"
#include "text/LineStore.h"

namespace bp {

class HeldJobFile;
class JobReport;

inline constexpr char kApplicationTitle[] = "Brisavel";
inline constexpr int kAutoPrintIntervalMs = 100;
inline constexpr int kExitCompleted = 0;

// Creates a report object of the named class (kStatementClass or kConfirmationClass).
using ReportFactory =
    std::function<std::unique_ptr<JobReport>(std::string_view className, WrappingTextBox& memoText)>;

// The two report classes of this program.
ReportFactory billPrintReports();

class TfrmBillPrintOrvel : public QWidget {
    Q_OBJECT

public:
    TfrmBillPrintOrvel(JobArguments arguments, ReportFactory createReport, QWidget* parent = nullptr);
    ~TfrmBillPrintOrvel() override;

    // Deletes the file named by argument 1 exactly as given, if it is still the file the job
    // read. A file changed since is kept, with a line on stderr. False, with a line on stderr,
    // when the file cannot be deleted.
    bool DeleteJobFile() const;

    // The line store: the job file's lines from step 3 until the report is released.
    std::unique_ptr<LineStore> MemoContent;
    // The word-wrapping measure the reports split addresses with.
    WrappingTextBox memoText;
    QTimer tmrAutoPrint;
    char fieldSeparator = kDefaultFieldSeparator;
    char quoteChar = kDefaultQuoteChar;

public Q_SLOTS:
    // The job driver. Every error of the job ends here, so none crosses the event loop.
    void tmrAutoPrintTimer();

Q_SIGNALS:
    // kExitCompleted after a completed job, kExitFailed after an error has been reported.
    void jobEnded(int exitCode);

private:
    void runJob();
    // The message of the error that ended runJob, if one did.
    std::optional<std::string> jobFailure();

    JobArguments arguments_;
    ReportFactory createReport_;
    // Locked from loading until the job has ended, so no second process prints it meanwhile.
    std::unique_ptr<HeldJobFile> heldJobFile_;
    bool previewed_ = false;
};

}  // namespace bp
