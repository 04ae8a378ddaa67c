// QuickRep's two outputs: the printer and the preview window.
#include "reports/engine/QuickRep.h"
#include "reports/output/PreviewRun.h"
#include "reports/output/PrinterRun.h"

namespace bp {

void QuickRep::Print() { printOnDefaultPrinter(*this); }

void QuickRep::Preview() { previewReport(*this); }

}  // namespace bp
