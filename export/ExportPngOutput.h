#pragma once
// A page sink for PNG export: each page becomes one of the job's output files
// (outputStem-1.png, outputStem-2.png, ...), drawn as the printer path draws it.
#include <string>

#include "export/OutputFiles.h"
#include "layout/Page.h"

namespace bp::exporter {

class ExportPngOutput : public PageSink {
public:
    ExportPngOutput(OutputFiles& files, std::string outputStem, int dpi);

    // Throws bp::Error naming the page's file when it cannot be written.
    void addPage(Page page) override;

private:
    OutputFiles& files_;
    std::string outputStem_;
    int dpi_;
};

}  // namespace bp::exporter
