#pragma once
// Reads a template's "tags": what each element's text is to a reader, and the order in which
// the document's sections read. Elements are named once in the whole template, so the names
// alone find them.
//
//   "tags": {"language": "zh-CN", "order": ["title", "facts", "holdings"],
//            "bands": {"QRBand6": "Pagination"},
//            "elements": {"QRLabel33": "title H1", "QRLabel24": "holdings TH 1",
//                         "QRLabel38": "account TH 1 2", "QRLabel17": "Layout"}}
//
// An element's entry is "Layout" or "Pagination" (an artifact), or "SECTION ROLE [CELL [ROW]]"
// with a role of H1, H2, P, TH or TD. A band's entry is the default of its elements; shapes and
// pictures are layout, the page number pagination.
#include "layout/ReportTemplate.h"
#include "layout/TemplateJsonReader.h"

namespace bp {

// Throws bp::Error naming the entry that names no element or section, or says no role.
void readTemplateTags(const TemplateJsonReader& root, ReportTemplate& report);

}  // namespace bp
