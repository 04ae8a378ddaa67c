// A company's template override read from its file, for both reports: it is refused with one
// message, or it loads, passes the check and lays out the sample job into pages that paint.
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>

#include "FuzzSupport.h"
#include "PaintPages.h"
#include "layout/CompanySettings.h"
#include "layout/PrintRun.h"
#include "reports/BillPrintReport.h"
#include "reports/ReportInputs.h"
#include "reports/ReportTemplates.h"
#include "text/Error.h"
#include "text/LineSplitter.h"
#include "text/LineStore.h"

namespace {

// Made on first use and kept until the process exits, so the path put into the settings at
// start-up is the one every later input writes its file under. QTemporaryDir removes the folder
// when it is destroyed.
QTemporaryDir& templatesDir() {
    static QTemporaryDir dir;
    return dir;
}

// Read in binary so the job's bytes and line ends arrive unchanged. A sample that cannot be opened
// gives an empty string, not an error.
std::string sampleJob(const char* name) {
    std::ifstream file(std::string(BILLPRINT_SOURCE_DIR "/samples/") + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Takes one sample job through the report, its pages and the painter. Nothing is caught here: a
// bp::Error from a refused template ends the layout at once and goes to the caller.
void layOut(const bp::ReportTemplateInfo& info, const bp::LineStore& lines) {
    bp::WrappingTextBox memoText = bp::makeMemoTextBox();
    auto report = bp::createReport(info.className, memoText);
    bp::setReportInputs(*report, ',', '"', lines);
    report->setPrintDate("20090305");
    bp::PageCollector pages;
    bp::runPrint(*report, pages, {}, bp::AfterPrint::Raise);
    bp::fuzz::paintPagesSmall(pages.pages);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bp::fuzz::startApplication();
    bp::CompanySettings settings = bp::parseCompanySettings(
        "service_fax = 021-00000000\nservice_address = 上海市浦东新区示例路1号（200120）\n",
        "/fuzz/billprint.conf", bp::SettingsChoice::Explicit);
    // Has to be set before the next line moves the settings away.
    settings.templatesDir = templatesDir().path().toStdString();
    bp::useCompanySettings(std::move(settings));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Both samples are read at the first input and kept, so later inputs cost only their template.
    static const bp::LineStore statement = bp::LineStore::fromBytes(sampleJob("statement.txt"));
    static const bp::LineStore confirmation = bp::LineStore::fromBytes(sampleJob("confirmation.txt"));
    for (const bp::ReportTemplateInfo& info : bp::reportTemplates()) {
        // The override carries the file name of the report's built-in template, without its
        // folder.
        const QString file = templatesDir().filePath(QFileInfo(info.builtIn).fileName());
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
        out.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
        // Closing flushes what QFile still buffers, so the whole input is on disk before the
        // layout starts.
        out.close();
        try {
            layOut(info, info.className == bp::kStatementClass ? statement : confirmation);
        } catch (const bp::Error&) {
        }
        // Reached after a refusal too, since the catch above swallows it; the next report or input
        // starts with this override gone.
        QFile::remove(file);
    }
    return 0;
}
