#pragma once
// Where a report's Print and Preview go. The engine and the reports know nothing of printers or
// windows: the desktop program installs its printer and preview window here once, at start-up,
// for the life of the process. A program that installs none (the batch export, which links no
// printing or window code) cannot print or preview: Print and Preview then throw bp::Error.
namespace bp {

class QuickRep;

struct ReportDevices {
    void (*print)(QuickRep& report) = nullptr;
    void (*preview)(QuickRep& report) = nullptr;
};

void installReportDevices(ReportDevices devices);
const ReportDevices& reportDevices();

}  // namespace bp
