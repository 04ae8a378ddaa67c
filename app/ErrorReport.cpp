#include "app/ErrorReport.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>

#include "print/Display.h"
#include "text/Gbk.h"
#include "text/MessageLine.h"

namespace bp {
namespace {

constexpr char kFullStop = '.';

void writeToStderr(std::string_view gbkText) {
    const std::string line = gbkToUtf8(asMessageLine(gbkText)) + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

std::string errorReportText(std::string_view gbkMessage) {
    std::string text(gbkMessage);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > kFullStop) text += kFullStop;
    return text;
}

void reportErrorOnStderr(std::string_view gbkMessage) { writeToStderr(errorReportText(gbkMessage)); }

void reportError(std::string_view gbkMessage) {
    const std::string text = errorReportText(gbkMessage);
    writeToStderr(text);
    if (hasDisplay())
        QMessageBox::critical(nullptr, QGuiApplication::applicationDisplayName(), gbkToUnicode(text));
}

}  // namespace bp
