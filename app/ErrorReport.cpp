#include "app/ErrorReport.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <algorithm>
#include <cstdio>

#include "reports/output/Display.h"
#include "text/Gbk.h"

namespace bp {
namespace {

constexpr char kFullStop = '.';

// A message may carry the printer's or the system's own line breaks; stderr gets one line.
std::string asOneLine(std::string text) {
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

void writeToStderr(std::string_view gbkText) {
    const std::string line = gbkToUtf8(asOneLine(std::string(gbkText))) + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

std::string errorReportText(std::string_view gbkMessage) {
    std::string text(gbkMessage);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > kFullStop) text += kFullStop;
    return text;
}

void reportError(std::string_view gbkMessage) {
    const std::string text = errorReportText(gbkMessage);
    writeToStderr(text);
    if (hasDisplay())
        QMessageBox::critical(nullptr, QGuiApplication::applicationDisplayName(), gbkToUnicode(text));
}

}  // namespace bp
