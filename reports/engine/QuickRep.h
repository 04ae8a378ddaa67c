#pragma once
// The engine's report class. A report class derives from it, names its template (loaded in the
// constructor), and overrides the report events. Band events are registered by name before the
// template loads.
//
// The engine only runs print runs into a PageSink (PrintRun.h); printing and the preview window
// belong to the outputs above it (printOnDefaultPrinter, previewReport in reports/output).
#include <QString>
#include <memory>
#include <string>

#include "reports/engine/ReportTemplate.h"
#include "reports/engine/TemplateLoader.h"

namespace bp {

class QuickRep {
public:
    virtual ~QuickRep() = default;
    QuickRep(const QuickRep&) = delete;
    QuickRep& operator=(const QuickRep&) = delete;

    ReportTemplate& report() { return template_; }
    const ReportTemplate& report() const { return template_; }
    Element& element(std::string_view name) { return template_.element(name); }
    Band& band(std::string_view name) { return template_.band(name); }

    // Report events. BeforePrint runs at the start of every run; AfterPrint only after a run
    // to the printer.
    virtual void QuickRepBeforePrint(bool& printReport) { (void)printReport; }
    virtual void QuickRepAfterPrint() {}

    // What a person calls the printed document (GBK), the title of its CUPS job; read once
    // BeforePrint has filled the report.
    virtual std::string jobTitle() const { return template_.name; }

    // True while a print run of this object is in progress (a preview returns at once then).
    bool running() const { return running_; }
    void setRunning(bool running) { running_ = running; }

protected:
    QuickRep() = default;
    // Call from the derived constructor after registering band events.
    void loadTemplate(const QString& resourcePath, const BandEventTable& bandEvents = {});

private:
    ReportTemplate template_;
    bool running_ = false;
};

}  // namespace bp
