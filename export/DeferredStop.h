#pragma once
// In a worker: the batch ends its workers with SIGTERM when it is interrupted. Once a job's
// files are being renamed into place, that signal waits until the job is reported, so every
// job the batch hears nothing of has none of its new files in place, and no job is left with
// half its pages renamed.
//
//   DeferredStop deferral;        // one per job
//   ... deferral.begin(); rename; send the outcome ...
//   // destroyed: a SIGTERM that came meanwhile ends the process here
#include <signal.h>

namespace bp::exporter {

class DeferredStop {
public:
    DeferredStop() = default;
    ~DeferredStop();
    DeferredStop(const DeferredStop&) = delete;
    DeferredStop& operator=(const DeferredStop&) = delete;

    // From here until destroyed, SIGTERM waits.
    void begin();

private:
    bool deferring_ = false;
    sigset_t previous_{};
};

}  // namespace bp::exporter
