#pragma once
// A one-line progress bar on stderr: count, rate and time left. Silent unless stderr is a
// terminal, so logs and pipes get only the failure lines and the summary.
#include <chrono>
#include <string>

namespace bp::exporter {

class ProgressBar {
public:
    ProgressBar(int total, bool enabled);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void advance();
    // Prints a line of its own above the bar (a job's failure).
    void printLine(const std::string& line);
    double elapsedSeconds() const;

private:
    void draw();
    void clear();

    int total_;
    int done_ = 0;
    bool enabled_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_{};
};

bool stderrIsTerminal();

}  // namespace bp::exporter
