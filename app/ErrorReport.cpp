/*
 * Completes a message with its full stop and writes it to stderr in one line; reportError then
 * repeats the same text in a message box where a display exists.
 */
#include "app/ErrorReport.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>

#include "print/Display.h"
#include "text/MessageLine.h"

namespace bp {
namespace {

constexpr char kFullStop = '.';

void writeToStderr(std::string_view text) {
    const std::string line = asMessageLine(text) + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

std::string errorReportText(std::string_view message) {
    std::string text(message);
    // The unsigned cast lets UTF-8 bytes from 0x80 up count as above the stop; an empty text stays
    // empty.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > kFullStop) text += kFullStop;
    return text;
}

void reportErrorOnStderr(std::string_view message) { writeToStderr(errorReportText(message)); }

void reportError(std::string_view message) {
    const std::string text = errorReportText(message);
    // Written before the box, which blocks until someone closes it.
    writeToStderr(text);
    if (hasDisplay())
        QMessageBox::critical(nullptr, QGuiApplication::applicationDisplayName(),
                              QString::fromStdString(text));
}

}  // namespace bp
