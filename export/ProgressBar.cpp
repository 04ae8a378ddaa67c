/*
 * Draws the bar by rewriting one terminal line on stderr. advance() counts a finished document and
 * redraws at most every 100 ms, except that the last document is drawn at once; the destructor
 * draws the final state and moves to a new line. With enabled_ false the drawing is skipped, while
 * counting, elapsedSeconds() and printLine() still work.
 */
#include "export/ProgressBar.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QString>
#include <cstdio>

#include "text/OperatorLanguage.h"

namespace bp::exporter {
namespace {
constexpr int kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
// Documents done of all, the rate and the time left; for the operator's eyes, no script reads it.
constexpr const char* kCounts = QT_TRANSLATE_NOOP("ProgressBar", "%1/%2  %3 docs/s  %4 s left");
}  // namespace

bool stderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

ProgressBar::ProgressBar(int total, bool enabled)
    : total_(total), enabled_(enabled), start_(std::chrono::steady_clock::now()) {
    if (enabled_) draw();
}

ProgressBar::~ProgressBar() {
    if (!enabled_) return;
    draw();
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

double ProgressBar::elapsedSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void ProgressBar::advance() {
    ++done_;
    const auto now = std::chrono::steady_clock::now();
    if (enabled_ && (now - lastDraw_ >= kRedrawInterval || done_ == total_)) {
        lastDraw_ = now;
        draw();
    }
}

void ProgressBar::printLine(const std::string& line) {
    // Wipes the bar first, so the line does not land behind it; draw() then puts the bar back one
    // line lower.
    clear();
    std::fprintf(stderr, "%s\n", line.c_str());
    if (enabled_) draw();
    std::fflush(stderr);
}

void ProgressBar::clear() {
    if (enabled_) std::fputs("\r\033[K", stderr);
}

void ProgressBar::draw() {
    const double seconds = elapsedSeconds();
    const double rate = seconds > 0 ? done_ / seconds : 0;
    // Whole cells, rounded down: 7 of 20 gives 7 * 30 / 20 = 10. A total of 0 counts as a full bar
    // and avoids the division.
    const int filled = total_ > 0 ? done_ * kBarWidth / total_ : kBarWidth;
    // No rate yet means no estimate: 0 is shown until the first document is done.
    const double left = rate > 0 ? (total_ - done_) / rate : 0;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kBarWidth, '.');
    const QString counts = operatorText("ProgressBar", kCounts)
                               .arg(done_)
                               .arg(total_)
                               .arg(QString::number(rate, 'f', 1), QString::number(left, 'f', 0));
    std::fprintf(stderr, "\r\033[K[%s] %s", bar.c_str(), counts.toUtf8().constData());
    std::fflush(stderr);
}

}  // namespace bp::exporter
