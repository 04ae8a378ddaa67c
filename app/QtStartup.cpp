/*
 * Swaps in a Qt message handler for the lifetime of a QtStartup, dropping ordinary messages but
 * remembering the first one from a platform plugin. A fatal message joins that complaint with the
 * requested platform in one stderr line and ends the process.
 */
#include "app/QtStartup.h"

#include <QMessageLogContext>
#include <QtGlobal>
#include <unistd.h>

#include "app/ErrorReport.h"

namespace bp {
namespace {

// Shared by the whole process, so QtStartup objects must not nest: an inner one would save
// handleStartupMessage here and the outer one would put that back.
QtMessageHandler previousHandler = nullptr;
QString firstComplaint;

QString firstLine(const QString& text) { return text.section(QLatin1Char('\n'), 0, 0).trimmed(); }

// The platform plugins' own complaints name the cause; the rest (XDG_RUNTIME_DIR) does not.
bool fromPlatformPlugin(const QMessageLogContext& context) {
    // Comparing six characters also accepts subcategories such as qt.qpa.plugin.
    return context.category != nullptr && qstrncmp(context.category, "qt.qpa", 6) == 0;
}

void handleStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (firstComplaint.isEmpty() && fromPlatformPlugin(context)) firstComplaint = firstLine(message);
        return;
    }
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    reportErrorOnStderr(platformFailureMessage(platform, firstComplaint, message));
    ::_exit(kExitFailed);  // Qt would abort next; nothing of the job exists to clean up
}

}  // namespace

QtStartup::QtStartup() {
    firstComplaint.clear();
    previousHandler = qInstallMessageHandler(&handleStartupMessage);
}

QtStartup::~QtStartup() { qInstallMessageHandler(previousHandler); }

std::string platformFailureMessage(const QString& platform, const QString& reason, const QString& fatal) {
    QString line = QStringLiteral("The window platform ");
    if (!platform.isEmpty()) line += QLatin1Char('"') + platform + QStringLiteral("\" ");
    line += QStringLiteral("cannot start: ");
    // Without a plugin complaint, the fatal text's first line serves as the reason.
    line += reason.isEmpty() ? firstLine(fatal) : reason;
    return line.toStdString();
}

}  // namespace bp
