/*
 * Keeps one pair of function pointers for the process, null until installed; a later install
 * replaces both.
 */
#include "reports/ReportDevices.h"

namespace bp {

namespace {
ReportDevices& installed() {
    static ReportDevices devices;
    return devices;
}
}  // namespace

void installReportDevices(ReportDevices devices) { installed() = devices; }

const ReportDevices& reportDevices() { return installed(); }

}  // namespace bp
