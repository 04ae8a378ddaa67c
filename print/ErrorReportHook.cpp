/*
 * Keeps one process-wide hook and sends each message either to it or, while it is empty, to stderr
 * and possibly a message box, never to both.
 */
#include "print/ErrorReportHook.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <cstdio>

#include "print/Display.h"
#include "text/MessageLine.h"

namespace bp {
namespace {

// Built on first use, so a hook can be set even during static initialisation.
ErrorReportHook& installedHook() {
    static ErrorReportHook hook;
    return hook;
}

void defaultReport(std::string_view message) {
    std::fprintf(stderr, "%s\n", asMessageLine(message).c_str());
    if (hasDisplay())
        QMessageBox::critical(nullptr, QCoreApplication::applicationName(),
                              QString::fromStdString(std::string(message)));
}

}  // namespace

void setErrorReportHook(ErrorReportHook hook) { installedHook() = std::move(hook); }

void reportThroughHook(std::string_view message) {
    if (const ErrorReportHook& hook = installedHook()) {
        hook(message);
    } else {
        defaultReport(message);
    }
}

}  // namespace bp
