#pragma once
// Renders one job file, with the same report choice, filling and layout as the main program,
// into its output file(s). Output is written in the worker's scratch folder and joins the
// worker's group (OutputGroup), which flushes it to disk and renames it into place only when
// whole, so a half-written document never appears among the results, not even after a power cut.
//
// One per worker: it keeps the fonts and pictures it has read for the next job.
#include <QFile>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "export/DocumentFinishing.h"
#include "export/ExportOptions.h"
#include "export/ExportPlan.h"
#include "export/OutputFiles.h"
#include "export/OutputGroup.h"
#include "pdf/PdfWriter.h"

namespace bp {
class BillPrintReport;
}

namespace bp::exporter {

struct JobOutcome {
    bool ok = false;
    bool held = false;  // rendered into the open group: its end comes when the group closes
    int pages = 0;
    // UTF-8, for a failure: the system's message, after "line N: " when it came from reading
    // line N of the job file (numbered from 0, as the job file's lines are). The job's file
    // names in it are shown as displayFileName shows them.
    std::string message;
};

class JobExporter {
public:
    // scratchDir: an existing folder on the output folder's file system, this worker's own.
    // options.printDate must be set.
    JobExporter(const ExportOptions& options, std::string scratchDir);

    // `number`: the job's place in the batch, which the group's ends carry.
    JobOutcome run(const ExportJob& job, std::uint32_t number);
    // When true, closeGroup() before the next job.
    bool groupFull() const { return group_.full(); }
    bool groupEmpty() const { return group_.empty(); }
    // Puts the open group's jobs in place: each one's number and outcome.
    std::vector<std::pair<std::uint32_t, JobOutcome>> closeGroup();

private:
    int render(const ExportJob& job, FinishedJob& finished);
    int renderReport(BillPrintReport& report, const ExportJob& job, FinishedJob& finished);
    int writeDirect(BillPrintReport& report, ScratchFile& file);

    const ExportOptions& options_;
    std::string scratchDir_;
    pdf::ExportResources resources_;
    DocumentFinishing finishing_;
    OutputGroup group_;
};

// The creation time stamped into a PDF: midnight UTC of the print date, so an archive rebuilt
// with the same print date is the same file.
QDateTime creationTimeFor(const std::string& printDateYyyymmdd);

}  // namespace bp::exporter
