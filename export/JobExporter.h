#pragma once
// Renders one job file, with the same report choice, filling and layout as the main program,
// into its output file(s). Output is written in the worker's scratch folder, flushed to disk and
// renamed into place only when whole, so a half-written document never appears among the
// results, not even after a power cut.
//
// One per worker: it keeps the fonts and pictures it has read for the next job.
#include <QFile>
#include <string>
#include <vector>

#include "export/DeferredStop.h"
#include "export/DocumentFinishing.h"
#include "export/ExportOptions.h"
#include "export/ExportPlan.h"
#include "export/OutputFiles.h"
#include "pdf/PdfWriter.h"

namespace bp {
class BillPrintReport;
}

namespace bp::exporter {

struct JobOutcome {
    bool ok = false;
    int pages = 0;
    // UTF-8, for a failure: the system's message, after "line N: " when it came from reading
    // line N of the job file (numbered from 0, as the job file's lines are). The job's file
    // names in it are shown as displayFileName shows them.
    std::string message;
    std::vector<std::string> files;  // written, as final paths
};

class JobExporter {
public:
    // scratchDir: an existing folder on the output folder's file system, this worker's own.
    // options.printDate must be set.
    JobExporter(const ExportOptions& options, std::string scratchDir);

    // `renaming` begins once the job's files are being renamed into place.
    JobOutcome run(const ExportJob& job, DeferredStop& renaming);

private:
    int render(const ExportJob& job, DeferredStop& renaming, std::vector<std::string>& written);
    int renderReport(BillPrintReport& report, const ExportJob& job, DeferredStop& renaming,
                     std::vector<std::string>& written);
    int writeDirect(BillPrintReport& report, ScratchFile& file);

    const ExportOptions& options_;
    std::string scratchDir_;
    pdf::ExportResources resources_;
    DocumentFinishing finishing_;
};

// The creation time stamped into a PDF: midnight UTC of the print date, so an archive rebuilt
// with the same print date is the same file.
QDateTime creationTimeFor(const std::string& printDateYyyymmdd);

}  // namespace bp::exporter
