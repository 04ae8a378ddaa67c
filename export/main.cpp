// billprint-export [options] JOBFILE...: renders job files to PDF or PNG in worker processes,
// for e-statements and archives. Never deletes a job file.
#include <QDate>
#include <clocale>
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "export/EstatementSecrets.h"
#include "export/ExportBatch.h"
#include "export/ExportOptions.h"
#include "export/ExportPlan.h"
#include "export/ProofSheets.h"
#include "export/ScratchDirs.h"
#include "export/TemplateChecks.h"
#include "layout/CompanySettings.h"
#include "pdf/QuietFontconfig.h"
#include "text/Error.h"
#include "text/Gbk.h"
#include "text/MessageLine.h"
#include "text/OperatorLanguage.h"

namespace {

int badOptions(const std::string& message) {
    std::cerr << "billprint-export: " << message << "\n";
    return bp::exporter::kExitBadOptions;
}

}  // namespace

int main(int argc, char** argv) {
    // File names on stderr are decoded as the locale's text; numbers stay in the C form.
    std::setlocale(LC_CTYPE, "");
    bp::startFontconfigQuietly();  // the workers inherit it, read once
    // The help and the progress bar in the operator's language; no application runs here.
    bp::useOperatorLanguage();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = bp::exporter::parseExportOptions(args);
    if (!parsed.options) return badOptions(parsed.error + "\n" + bp::exporter::exportUsage());
    bp::exporter::ExportOptions options = *parsed.options;
    if (options.help) {
        std::cout << bp::exporter::exportUsage();
        return bp::exporter::kExitAllExported;
    }
    if (options.version) {
        std::cout << "billprint-export " << BILLPRINT_VERSION << "\n";
        return bp::exporter::kExitAllExported;
    }
    // The company's settings and templates hold before any work starts.
    try {
        (void)bp::loadCompanySettings(options.configFile);
    } catch (const bp::Error& error) {
        return badOptions(bp::asMessageLine(error.message()));
    }
    if (options.checkTemplates) return bp::exporter::runTemplateCheck(options.jobFiles);
    // One print date for the whole batch, even across midnight.
    if (options.printDate.empty())
        options.printDate = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString();
    if (options.proof) return bp::exporter::runProof(options);
    if (const std::string fault = bp::exporter::templatesInUseFault(); !fault.empty())
        return badOptions(fault);
    const bp::exporter::ExportPlan plan = bp::exporter::planExports(options);
    if (!plan.error.empty()) return badOptions(plan.error);
    if (const std::string fault = bp::exporter::existingManifestFault(options); !fault.empty())
        return badOptions(fault);
    try {
        bp::exporter::loadEstatementSecrets(options);
        bp::exporter::makeDirectories(options.outputDir);
        bp::exporter::startManifest(options);
    } catch (const bp::Error& error) {
        return badOptions(error.message());
    }
    return bp::exporter::runExportBatch(options, plan);
}
