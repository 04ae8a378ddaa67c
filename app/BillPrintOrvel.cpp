#include "app/BillPrintOrvel.h"

#include <QApplication>
#include <clocale>
#include <memory>

#include "app/ErrorReport.h"
#include "app/QtStartup.h"
#include "app/WindowPlatform.h"
#include "app/untBillPrintOrvel.h"
#include "job/CommandLine.h"
#include "pdf/QuietFontconfig.h"
#include "preview/PreviewRun.h"
#include "print/ErrorReportHook.h"
#include "print/PrinterRun.h"
#include "reports/ReportDevices.h"
#include "text/Error.h"
#include "text/Fonts.h"
#include "text/OperatorLanguage.h"

namespace bp {

int runBillPrintOrvel(int argc, char** argv) {
    // Error lines show file names in the locale's text, as billprint-export does.
    std::setlocale(LC_CTYPE, "");
    const JobArguments arguments = parseJobArguments(programArguments(argc, argv));

    // Qt sees the program name only: an argument such as -platform or -style is the host's.
    char fallbackName[] = "BillPrintOrvel";
    int qtArgc = 1;
    char* qtArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
    chooseWindowPlatform();
    startFontconfigQuietly();  // before Qt reads it, and before any thread
    std::unique_ptr<QApplication> application;
    {
        const QtStartup startup;
        application = std::make_unique<QApplication>(qtArgc, qtArgv);
    }
    useOperatorLanguage();
    // Only the job ends the process: closing a preview or progress window must not.
    QApplication::setQuitOnLastWindowClosed(false);
    // Errors of a print started from the preview window are reported the same way.
    setErrorReportHook(&reportError);
    installReportDevices({.print = &printOnDefaultPrinter, .preview = &previewReport});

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
