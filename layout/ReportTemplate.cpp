/*
 * Finds bands and elements by exact name with linear scans in template order; the first match
 * wins. Returned pointers and references point into the template's own vectors, so they dangle
 * once those vectors grow or the template is destroyed.
 */
#include "layout/ReportTemplate.h"

#include "text/Error.h"

namespace bp {

Element* Band::findElement(std::string_view elementName) {
    for (Element& element : elements) {
        if (element.name == elementName) return &element;
    }
    return nullptr;
}

Band* ReportTemplate::findBand(std::string_view bandName) {
    for (Band& band : bands) {
        if (band.name == bandName) return &band;
    }
    return nullptr;
}

Band& ReportTemplate::band(std::string_view bandName) {
    if (Band* found = findBand(bandName)) return *found;
    throw Error(name + ": band '" + std::string(bandName) + "' not found");
}

Element& ReportTemplate::element(std::string_view elementName) {
    for (Band& band : bands) {
        if (Element* found = band.findElement(elementName)) return *found;
    }
    throw Error(name + ": element '" + std::string(elementName) + "' not found");
}

}  // namespace bp
