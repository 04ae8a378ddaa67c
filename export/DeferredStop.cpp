/*
 * Blocks SIGTERM from the first begin(), whose saved mask a second call must not overwrite, until
 * the destructor restores it.
 */
#include "export/DeferredStop.h"

namespace bp::exporter {

void DeferredStop::begin() {
    if (deferring_) return;
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    deferring_ = ::sigprocmask(SIG_BLOCK, &stop, &previous_) == 0;
}

DeferredStop::~DeferredStop() {
    if (deferring_) ::sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace bp::exporter
