#pragma once
// Ctrl-C, a TERM signal or a hang-up (HUP) while a batch runs: instead of dying with workers' scratch files
// left behind, the batch notices it through a pipe it waits on, ends its workers and cleans up. Restores the
// previous handlers when destroyed.
#include <signal.h>

namespace bp::exporter {

class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    // Readable once a stop signal has arrived.
    int fd() const { return pipe_[0]; }
    // The signal that arrived, 0 if none.
    int received() const;
    // In a worker process: let go of the pipe.
    void closeInChild();

private:
    int pipe_[2] = {-1, -1};
    struct sigaction oldInt_ {
    }, oldTerm_{}, oldHup_{}, oldPipe_{};
};

}  // namespace bp::exporter
