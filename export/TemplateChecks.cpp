/*
 * Loads report templates to find faults in them, either in this process with a line per result, or
 * in a forked child that sends its fault back through a pipe. Both ways go through
 * withTemplateFonts(), which sets up Qt and the substitute fonts and returns the fault as text; an
 * empty text means that the work threw no Error. The checks themselves throw at the first fault.
 */
#include "export/TemplateChecks.h"

#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <array>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <iostream>

#include "export/ExportBatch.h"
#include "layout/QuickRep.h"
#include "reports/ReportTemplates.h"
#include "text/Error.h"
#include "text/FileNameText.h"
#include "text/Fonts.h"
#include "text/MessageLine.h"

namespace bp::exporter {
namespace {

// Qt's chatter (a missing runtime folder) is no fault of a template.
void quietQtMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

std::string withTemplateFonts(const std::function<void()>& work) {
    // QGuiApplication keeps references to argc and argv, so they must outlive it.
    char program[] = "billprint-export";
    char* qtArgv[] = {program, nullptr};
    int qtArgc = 1;
    // Set before the application is built, which picks its platform then; offscreen needs no
    // display.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    const QtMessageHandler before = qInstallMessageHandler(quietQtMessages);
    const QGuiApplication app(qtArgc, qtArgv);
    // Only the start-up is silenced; messages during the work reach the former handler.
    qInstallMessageHandler(before);
    try {
        installFontSubstitutes();
        work();
        return {};
    } catch (const Error& error) {
        return asMessageLine(error.message());
    }
}

namespace {

void checkFile(const std::string& file) {
    const QString path = QFile::decodeName(QByteArray::fromStdString(file));
    // The file's name alone decides which template it is checked as; its folder does not matter.
    const ReportTemplateInfo* info = reportTemplateNamed(QFileInfo(path).fileName());
    if (info == nullptr) {
        throw Error::fromUtf8({}, file,
                              ": names no report template (" +
                                  QFileInfo(reportTemplates()[0].builtIn).fileName().toStdString() + " or " +
                                  QFileInfo(reportTemplates()[1].builtIn).fileName().toStdString() + ")");
    }
    // A file that is not there must not fall back on the built-in resource of its name.
    if (!QFileInfo(path).isFile()) throw Error("Cannot open file ", file);
    (void)loadCheckedTemplate(path, info->bandEvents, info->bindings);
}

// Every template a report would use now, checked; the paths checked.
std::vector<std::string> checkTemplatesInUse() {
    std::vector<std::string> checked;
    for (const ReportTemplateInfo& info : reportTemplates()) {
        const QString path = activeTemplatePath(info.builtIn);
        (void)loadCheckedTemplate(path, info.bandEvents, info.bindings);
        checked.push_back(QFile::encodeName(path).toStdString());
    }
    return checked;
}

}  // namespace

int runTemplateCheck(const std::vector<std::string>& files) {
    int status = kExitAllExported;
    const auto report = [&status](const std::string& name, const std::string& fault) {
        if (fault.empty()) {
            std::cout << displayFileName(name) << ": ok\n";
            return;
        }
        std::cerr << fault << "\n";
        status = kExitBadOptions;
    };
    if (files.empty()) {
        std::vector<std::string> checked;
        // A fault throws before the assignment, so checked stays empty and no template is reported
        // ok, not even those that passed before it.
        const std::string fault = withTemplateFonts([&checked] { checked = checkTemplatesInUse(); });
        for (const std::string& path : checked) report(path, {});
        if (!fault.empty()) report({}, fault);
        return status;
    }
    // Each file is checked under a Qt application of its own, and a fault in one does not keep the
    // next from being checked.
    for (const std::string& file : files) report(file, withTemplateFonts([&file] { checkFile(file); }));
    return status;
}

std::string templatesInUseFault() {
    std::array<int, 2> pipeEnds{};
    if (::pipe(pipeEnds.data()) != 0) return "cannot check the templates: no pipe";
    // Text still in stdio buffers would be copied by the fork and could be written twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return "cannot check the templates: no process";
    if (child == 0) {
        ::close(pipeEnds[0]);
        const std::string fault = withTemplateFonts([] { (void)checkTemplatesInUse(); });
        [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], fault.data(), fault.size());
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    // read() returns 0 only when no write end is open, which is why the parent closed its own
    // first.
    std::string fault;
    std::array<char, 512> buffer{};
    for (ssize_t got = 0; (got = ::read(pipeEnds[0], buffer.data(), buffer.size())) != 0;) {
        if (got < 0) break;
        fault.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    // Waited for after the reading: a child stuck on a full pipe would not exit.
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child that crashed before writing sends nothing, which would look like success; its exit
    // status tells the two apart.
    if (fault.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        return "the templates could not be checked";
    return fault;
}

}  // namespace bp::exporter
