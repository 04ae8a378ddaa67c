#pragma once
// The two reports' templates as the company sees them: the built-in file, the name an override
// takes in the templates folder, and what the report's code fills (checked on every override).
#include <QString>
#include <span>
#include <string_view>

#include "layout/TemplateCheck.h"
#include "layout/TemplateLoader.h"

namespace bp {

struct ReportTemplateInfo {
    std::string_view className;  // kStatementClass, kConfirmationClass
    QString builtIn;             // ":/reports/untBillPrintJJJYDZD.json"
    TemplateBindings bindings;
    BandEventTable bandEvents;  // the handler names the template may bind, doing nothing
    QString sampleJob;          // the bundled sample job of this report, for its proof sheet
};

TemplateBindings statementBindings();
TemplateBindings confirmationBindings();

// Both reports, statement first; the resources are made available.
std::span<const ReportTemplateInfo> reportTemplates();

// The report whose template file has this file name ("untBillPrintJJZHQRS.json"), or nullptr.
const ReportTemplateInfo* reportTemplateNamed(const QString& fileName);

}  // namespace bp
