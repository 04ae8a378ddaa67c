#pragma once
// Checks a loaded template against what its report's code relies on, so that a company's own
// template that lacks a bound element, places a box off the page, names a font this machine
// cannot draw or puts a group header after its rows is refused before any page is laid out.
#include <span>
#include <string>
#include <string_view>

#include "layout/ReportTemplate.h"

namespace bp {

struct BoundElement {
    std::string_view name;
    ElementKind kind;
};

struct BoundBand {
    std::string_view name;
    BandKind kind;
};

// The elements and bands a report's code fills or binds by name.
struct TemplateBindings {
    std::span<const BoundElement> elements;
    std::span<const BoundBand> bands;
};

// Throws bp::Error "SOURCE: frmX, element Y: what is wrong" on the first fault; source is the
// template file's name (bytes), kept apart in the error.
void checkTemplate(const ReportTemplate& report, const TemplateBindings& bindings, const std::string& source);

}  // namespace bp
