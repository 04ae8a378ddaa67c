#pragma once
// The reports' templates and picture are a Qt resource. A static link drops an unreferenced
// resource, so every report names it before loading its template.
namespace bp {

void ensureReportResources();

}  // namespace bp
