#pragma once
// The proof sheet's marks: every element's box outlined and labelled with its name in small
// type, drawn over the elements, so whoever edits a template sees what moved.
#include "layout/ReportTemplate.h"

namespace bp {

// Appends the marks to every band of the template (after its own elements, so on top of them).
void outlineElements(ReportTemplate& report);

}  // namespace bp
