#pragma once
// How many table rows a run prints: those of the tables bound to the report's sub-detail bands
// (an empty or unbound table prints one blank row). Known once BeforePrint has bound them; the
// progress of printing and of making the preview's pages is counted in them.
namespace bp {

struct ReportTemplate;

int rowsOfRun(const ReportTemplate& report);

}  // namespace bp
