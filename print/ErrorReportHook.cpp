#include "print/ErrorReportHook.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <cstdio>

#include "print/Display.h"
#include "text/Gbk.h"
#include "text/MessageLine.h"

namespace bp {
namespace {

ErrorReportHook& installedHook() {
    static ErrorReportHook hook;
    return hook;
}

void defaultReport(std::string_view gbkMessage) {
    std::fprintf(stderr, "%s\n", gbkToUtf8(asMessageLine(gbkMessage)).c_str());
    if (hasDisplay())
        QMessageBox::critical(nullptr, QCoreApplication::applicationName(), gbkToUnicode(gbkMessage));
}

}  // namespace

void setErrorReportHook(ErrorReportHook hook) { installedHook() = std::move(hook); }

void reportThroughHook(std::string_view gbkMessage) {
    if (const ErrorReportHook& hook = installedHook()) {
        hook(gbkMessage);
    } else {
        defaultReport(gbkMessage);
    }
}

}  // namespace bp
