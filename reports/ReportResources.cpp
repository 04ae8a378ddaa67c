#include "reports/ReportResources.h"

#include <QtCore/qglobal.h>
#include <mutex>

// Q_INIT_RESOURCE must stand outside any namespace.
static void initReportResources() { Q_INIT_RESOURCE(reports); }

namespace bp {

void ensureReportResources() {
    static std::once_flag once;
    std::call_once(once, initReportResources);
}

}  // namespace bp
