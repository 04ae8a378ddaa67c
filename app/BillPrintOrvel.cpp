// Program entry: the application, the hidden main form, the message loop.
#include <QApplication>
#include <QMessageLogContext>
#include <cstdio>
#include <memory>

#include "app/CommandLine.h"
#include "app/ErrorReport.h"
#include "app/WindowPlatform.h"
#include "app/untBillPrintOrvel.h"
#include "reports/output/ErrorReportHook.h"
#include "text/Error.h"
#include "text/Fonts.h"

namespace bp {
namespace {

// Qt's start-up chatter (a missing XDG_RUNTIME_DIR, an X display that cannot be reached before
// the offscreen fallback) must not reach the host, which reads our stderr for the error report.
// Fatal messages still pass.
class QuietStartup {
public:
    QuietStartup() { previous_ = qInstallMessageHandler(&QuietStartup::handle); }
    ~QuietStartup() { qInstallMessageHandler(previous_); }
    QuietStartup(const QuietStartup&) = delete;
    QuietStartup& operator=(const QuietStartup&) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type != QtFatalMsg) return;
        if (previous_ != nullptr)
            previous_(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    }

    static inline QtMessageHandler previous_ = nullptr;
};

}  // namespace

int runBillPrintOrvel(int argc, char** argv) {
    const JobArguments arguments = parseJobArguments(programArguments(argc, argv));

    // Qt sees the program name only: an argument such as -platform or -style is the host's.
    char fallbackName[] = "BillPrintOrvel";
    int qtArgc = 1;
    char* qtArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
    chooseWindowPlatform();
    std::unique_ptr<QApplication> application;
    {
        const QuietStartup quiet;
        application = std::make_unique<QApplication>(qtArgc, qtArgv);
    }
    // Only the job ends the process: closing a preview or progress window must not.
    QApplication::setQuitOnLastWindowClosed(false);
    // Errors of a print started from the preview window are reported the same way.
    setErrorReportHook(&reportError);

    try {
        installFontSubstitutes();
    } catch (const Error& error) {
        reportError(error.message());
        return kExitFailed;
    }
    TfrmBillPrintOrvel frmBillPrintOrvel(arguments, billPrintReports());
    QGuiApplication::setApplicationDisplayName(QString::fromUtf8(kApplicationTitle));
    QObject::connect(&frmBillPrintOrvel, &TfrmBillPrintOrvel::jobEnded, application.get(),
                     &QCoreApplication::exit);
    return QApplication::exec();
}

}  // namespace bp
