/*
 * Keeps one counter object per thread, so counting needs no locking.
 */
#include "text/TextWork.h"

namespace bp {

TextWork& detail::textWorkCounters() {
    thread_local TextWork counters;
    return counters;
}

TextWork textWorkSoFar() { return detail::textWorkCounters(); }

}  // namespace bp
