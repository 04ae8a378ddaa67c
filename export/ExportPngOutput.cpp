/*
 * Turns each page it receives into one PNG image among the job's output files, named by the page's
 * own number and not by order of arrival.
 */
#include "export/ExportPngOutput.h"

#include "export/ExportPlan.h"
#include "render/PngOutput.h"
#include "text/Error.h"

namespace bp::exporter {

// Holds only a reference to the files, which must outlive this sink.
ExportPngOutput::ExportPngOutput(OutputFiles& files, std::string outputStem, int dpi)
    : files_(files), outputStem_(std::move(outputStem)), dpi_(dpi) {}

void ExportPngOutput::addPage(Page page) {
    ScratchFile& file = files_.add(pngPageName(outputStem_, page.number));
    const bool encoded = PngOutput::render(page, dpi_).save(&file.device(), "PNG");
    file.finish();  // a write that failed says why first
    if (!encoded) throw Error("Cannot write file ", file.finalPath());
}

}  // namespace bp::exporter
