#pragma once
// A whole batch: workers, progress, a line per failed job, the summary. Returns the exit code:
// 0 when every job was exported, 1 when any failed, 2 when the batch could not start (one line
// "billprint-export: ..."), 128 + the signal when interrupted.
//
// Every line on stderr but the summary is "JOBFILE: message" (the name as displayFileName
// shows it). A job cut off by an interrupt, or never started, is not a failure: it gets
// "JOBFILE: not done", and the summary is "interrupted: exported E, failed F, not done N".
// Otherwise the summary is "exported E, failed F, S.SS s, R.R documents/s". What the summary
// counts as exported is on disk: each file was flushed before its rename, and the output
// folder after the last.
#include "export/ExportOptions.h"
#include "export/ExportPlan.h"

namespace bp::exporter {

inline constexpr int kExitAllExported = 0;
inline constexpr int kExitSomeFailed = 1;
inline constexpr int kExitBadOptions = 2;
// Anything that stops the batch before a job has ended: the same code as bad options.
inline constexpr int kExitCannotStart = kExitBadOptions;
inline constexpr int kExitSignalBase = 128;

// options.printDate set; the output folder exists.
int runExportBatch(const ExportOptions& options, const ExportPlan& plan);

// Workers for a batch: -j, else one per core; never more than there are jobs.
int workerCount(const ExportOptions& options, std::size_t jobs);

}  // namespace bp::exporter
