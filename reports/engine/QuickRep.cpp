/*
 * Replaces the report's whole template with the newly loaded one.
 */
#include "reports/engine/QuickRep.h"

namespace bp {

void QuickRep::loadTemplate(const QString& resourcePath, const BandEventTable& bandEvents) {
    template_ = loadTemplateFile(resourcePath, bandEvents);
}

}  // namespace bp
