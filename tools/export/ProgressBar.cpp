/*
 * Draws a one-line progress bar on stderr that several worker threads can update. Public calls
 * take mutex_ and then use the methods ending in Locked, which expect it to be held already. When
 * the bar is disabled, only the lines given to printLine appear.
 */
#include "tools/export/ProgressBar.h"

#include <unistd.h>

#include <string>

namespace bp::exporter {
namespace {
constexpr int kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
}  // namespace

bool stderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

ProgressBar::ProgressBar(int total, bool enabled)
    : total_(total), enabled_(enabled), start_(std::chrono::steady_clock::now()) {}

// Draws once more so the final count shows, then ends the line so later output starts on its own.
ProgressBar::~ProgressBar() {
    std::lock_guard lock(mutex_);
    if (enabled_) {
        drawLocked();
        std::fputc('\n', stderr);
    }
}

// Takes no lock, because drawLocked calls it while mutex_ is held.
double ProgressBar::elapsedSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void ProgressBar::advance() {
    std::lock_guard lock(mutex_);
    ++done_;
    const auto now = std::chrono::steady_clock::now();
    // Redraws are throttled, but the last job gets through so the bar can reach its full width.
    if (enabled_ && (now - lastDraw_ >= kRedrawInterval || done_ == total_)) {
        lastDraw_ = now;
        drawLocked();
    }
}

void ProgressBar::printLine(const std::string& line) {
    std::lock_guard lock(mutex_);
    clearLocked();
    std::fprintf(stderr, "%s\n", line.c_str());
    if (enabled_) drawLocked();
}

void ProgressBar::clearLocked() {
    if (enabled_) std::fputs("\r\033[K", stderr);
}

void ProgressBar::drawLocked() {
    const double seconds = elapsedSeconds();
    const double rate = seconds > 0 ? done_ / seconds : 0;
    // Multiplies before dividing, since done_ / total_ would be 0 in integers until the end. With
    // 5 of 20 done after 2 s: 7 marks, 2.5 docs/s, 6 s left. A total of 0 shows a full bar.
    const int filled = total_ > 0 ? done_ * kBarWidth / total_ : kBarWidth;
    const double left = rate > 0 ? (total_ - done_) / rate : 0;
    std::string bar(filled, '#');
    bar.resize(kBarWidth, '.');
    std::fprintf(stderr, "\r\033[K[%s] %d/%d  %.1f docs/s  %.0f s left", bar.c_str(), done_,
                 total_, rate, left);
    std::fflush(stderr);
}

}  // namespace bp::exporter
