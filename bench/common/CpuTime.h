#pragma once
// CPU time for the side-by-side benchmarks: two pipelines interleaved in one run and timed on
// the same clock, so the load of other processes on a shared machine cancels out of the ratio.
#include <time.h>

namespace bench {

// Thread: this thread's time, for work done in the calling thread alone. Process: every
// thread's, for work that Qt may hand to threads of its own (a shown window).
enum class CpuClock { Thread, Process };

inline double cpuMs(CpuClock clock) {
    timespec now{};
    clock_gettime(clock == CpuClock::Thread ? CLOCK_THREAD_CPUTIME_ID : CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace bench
