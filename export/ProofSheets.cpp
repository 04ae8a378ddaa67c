/*
 * Prints each report template's sample job to PDF twice, plain and with its elements outlined.
 * runProof() makes the output folder, then does the Qt work inside withTemplateFonts(), which
 * supplies the application and fonts and turns a thrown Error into a message. writeProof() builds
 * a fresh report for each sheet, so outlines added for one do not carry over into the next. The
 * first such fault ends the run, and the sheets finished before it are still listed.
 */
#include "export/ProofSheets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <iostream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "export/ExportBatch.h"
#include "export/JobExporter.h"
#include "export/ScratchDirs.h"
#include "export/TemplateChecks.h"
#include "layout/FixedTexts.h"
#include "layout/PrintRun.h"
#include "layout/ProofOutlines.h"
#include "pdf/PdfWriter.h"
#include "reports/BillPrintReport.h"
#include "reports/ReportInputs.h"
#include "reports/ReportTemplates.h"
#include "text/Error.h"
#include "text/FileNameText.h"
#include "text/LineSplitter.h"
#include "text/LineStore.h"
#include "text/MessageLine.h"

namespace bp::exporter {
namespace {

enum class Marks { None, Outlines };

LineStore sampleLines(const ReportTemplateInfo& info) {
    QFile job(info.sampleJob);
    if (!job.open(QIODevice::ReadOnly))
        throw Error("Cannot open file ", QFile::encodeName(info.sampleJob).toStdString());
    const QByteArray bytes = job.readAll();
    return LineStore::fromBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// One proof sheet of a report, written to path.
void writeProof(const ReportTemplateInfo& info, const ExportOptions& options, Marks marks,
                const QString& path, pdf::ExportResources& resources) {
    const LineStore lines = sampleLines(info);
    // Declared before the report that is created with it, so it is destroyed after it.
    WrappingTextBox memoText = makeMemoTextBox();
    const auto report = createReport(info.className, memoText);
    setReportInputs(*report, options.separator, options.quote, lines);
    report->setPrintDate(options.printDate);
    pdf::PdfDocumentInfo document;
    document.created = creationTimeFor(options.printDate);
    // Gathered before the outlines are added, so the marks have no part in it.
    document.commonTexts = fixedTexts(report->report());
    if (marks == Marks::Outlines) outlineElements(report->report());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error("Cannot create file ", QFile::encodeName(path).toStdString());
    pdf::PdfWriter output(file, resources, document);
    (void)runPrint(*report, output, {}, AfterPrint::Raise);
    // QFile buffers, so a full disk may show only when the rest is pushed out here.
    if (!file.flush()) throw Error("Cannot write file ", QFile::encodeName(path).toStdString());
}

}  // namespace

int runProof(const ExportOptions& options) {
    try {
        makeDirectories(options.outputDir);
    } catch (const Error& error) {
        std::cerr << "billprint-export: " << asMessageLine(error.message()) << "\n";
        return kExitBadOptions;
    }
    std::vector<std::string> written;
    const std::string fault = withTemplateFonts([&options, &written] {
        const QDir out(QFile::decodeName(QByteArray::fromStdString(options.outputDir)));
        // One set of resources serves all sheets. It lives inside the callback so that it is gone
        // before the QGuiApplication is.
        pdf::ExportResources resources;
        for (const ReportTemplateInfo& info : reportTemplates()) {
            const QString stem = QFileInfo(info.builtIn).completeBaseName();
            for (const auto& [marks, suffix] :
                 {std::pair{Marks::None, QStringLiteral(".pdf")},
                  std::pair{Marks::Outlines, QStringLiteral("-outlined.pdf")}}) {
                const QString path = out.filePath(stem + suffix);
                writeProof(info, options, marks, path, resources);
                // Noted only once the sheet is complete, so a sheet that failed halfway is not
                // listed on stdout.
                written.push_back(QFile::encodeName(path).toStdString());
            }
        }
    });
    for (const std::string& path : written) std::cout << displayFileName(path) << "\n";
    if (fault.empty()) return kExitAllExported;
    std::cerr << "billprint-export: " << fault << "\n";
    return kExitBadOptions;
}

}  // namespace bp::exporter
