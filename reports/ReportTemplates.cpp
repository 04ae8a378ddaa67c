/*
 * Describes both reports' templates in one table and finds an entry by its template's file name.
 * The table is built on the first call and lives as long as the process, so spans and pointers
 * into it stay valid.
 */
#include "reports/ReportTemplates.h"

#include <QFileInfo>
#include <array>

#include "reports/BillPrintReport.h"
#include "reports/ReportResources.h"

namespace bp {

std::span<const ReportTemplateInfo> reportTemplates() {
    ensureReportResources();
    static const std::array<ReportTemplateInfo, 2> all{{
        {kStatementClass, QStringLiteral(":/reports/untBillPrintJJJYDZD.json"), statementBindings(),
         BandEventTable{{"QRBand6BeforePrint", [](Band&, bool&) {}}},
         QStringLiteral(":/reports/samples/statement.txt")},
        {kConfirmationClass,
         QStringLiteral(":/reports/untBillPrintJJZHQRS.json"),
         confirmationBindings(),
         {},
         QStringLiteral(":/reports/samples/confirmation.txt")},
    }};
    return all;
}

// Compares only the last part of the path, case included, so a name given with a folder finds
// nothing.
const ReportTemplateInfo* reportTemplateNamed(const QString& fileName) {
    for (const ReportTemplateInfo& info : reportTemplates())
        if (QFileInfo(info.builtIn).fileName() == fileName) return &info;
    return nullptr;
}

}  // namespace bp
