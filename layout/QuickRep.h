#pragma once
// The engine's report class. A report class derives from it, names its template (loaded in the
// constructor), and overrides the report events. Band events are registered by name before the
// template loads.
//
// The engine only runs print runs into a PageSink (PrintRun.h); printing and the preview window
// belong to the outputs above it (printOnDefaultPrinter in print/, previewReport in preview/).
#include <QString>
#include <memory>
#include <string>

#include "layout/ReportTemplate.h"
#include "layout/TemplateCheck.h"
#include "layout/TemplateLoader.h"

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
    // Call from the derived constructor after registering band events. A file of the same name
    // in the company's templates folder stands in for the built-in one, checked against
    // bindings (what the report's code fills) before it is used.
    void loadTemplate(const QString& resourcePath, const BandEventTable& bandEvents = {},
                      const TemplateBindings& bindings = {});

private:
    ReportTemplate template_;
    bool running_ = false;
};

// The template a report uses: the company's override of builtIn (TEMPLATES/<its file name>)
// when one exists, else builtIn itself.
QString activeTemplatePath(const QString& builtIn);

// A template file loaded and checked as a report would use it.
ReportTemplate loadCheckedTemplate(const QString& path, const BandEventTable& bandEvents,
                                   const TemplateBindings& bindings);

}  // namespace bp
