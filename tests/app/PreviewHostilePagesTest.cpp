// Pages files made to cost the viewer memory or time, loaded in BillPrintOrvel's preview as an
// operator would (Ctrl+O, the name typed, Return) on the private Xvfb, with the thumbnails
// panel open. The program runs under an address-space cap (prlimit) and a watchdog that kills
// it after a time cap: a file that took the memory or froze the window ends the program by a
// signal or an error exit instead of the ordinary close. These are fault tests, not speed tests.
#include <gtest/gtest.h>

#include <QDir>
#include <QThread>
#include <future>
#include <ostream>
#include <string>
#include <vector>

#include "render/PageFile.h"
#include "tests/common/ProcessRun.h"
#include "tests/common/Sanitizers.h"
#include "tests/common/ScratchDir.h"
#include "tests/common/TestSupport.h"
#include "tests/common/Xvfb.h"
#include "tests/export/ExportTestSupport.h"

namespace bp::test {
namespace {

// The program's whole address space, mapped fonts and libraries included: some 1 GiB more
// than the preview of a statement needs, and far below what the files once took (2.4 GB).
constexpr const char* kAddressSpaceCap = "--as=2147483648";
// No such cap can hold under AddressSanitizer (kUnderAddressSanitizer): there the watchdog alone
// runs, and the plain build holds the memory bound.

// The watchdog's time cap, for a slow shared machine: a frozen window never gets the keys
// that close it.
constexpr const char* kWatchdogSeconds = "240";
constexpr int kTries = 100;

// The program under the watchdog and, where it can hold, the address-space cap.
std::vector<std::string> cappedRun(const std::string& job) {
    std::vector<std::string> arguments = {"--signal=KILL", kWatchdogSeconds};
    if (!kUnderAddressSanitizer)
        arguments.insert(arguments.end(), {"/usr/bin/prlimit", kAddressSpaceCap, "--"});
    arguments.insert(arguments.end(), {billPrintOrvelProgram(), job});
    return arguments;
}

constexpr int kSettleMs = 300;

enum class Outcome { Refused, Shown };

struct HostileCase {
    const char* name;
    int pages;
    int width;
    int height;
    int lines;  // each of `bytes` characters at 256 px
    int bytes;
    int fills;  // of the whole page
    Outcome outcome;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

QByteArray pagesFile(const HostileCase& c) {
    Page page{1, c.width, c.height, {}};
    for (int i = 0; i < c.lines; ++i)
        page.ops.push_back(drawTextOf(std::string(std::size_t(c.bytes), 'x'), 0, double(i * 256),
                                      QRectF(0, i * 256, c.width, 256),
                                      ReportFont{QStringLiteral("Arial"), 256}, {}));
    for (int i = 0; i < c.fills; ++i)
        page.ops.emplace_back(FillRect{QRectF(0, 0, c.width, c.height), Qt::gray});
    return encodePages(std::vector<Page>(std::size_t(c.pages), page));
}

std::string asPreview(std::string job) {
    job[job.find('\n') + 1] = '1';
    return job;
}

// With no window manager on the Xvfb, a window is given the focus by hand before its keys.
void focus(const QString& window) {
    xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), window,
             QStringLiteral("windowfocus"), QStringLiteral("--sync")});
    QThread::msleep(kSettleMs);
}

void keysTo(const QString& window, const QStringList& keys) {
    focus(window);
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("200")} + keys);
}

const QString kPreview = QStringLiteral("Print preview");
const QString kLoadDialog = QStringLiteral("^Load pages$");
const QString kErrorBox = QStringLiteral("^Brisavel$");

// Ctrl+O until the file dialog opens: loading is offered once every page of the job is made.
bool openLoadDialog() {
    for (int i = 0; i < kTries; ++i) {
        keysTo(kPreview, {QStringLiteral("ctrl+o")});
        if (!visibleWindow(kLoadDialog, WindowWait::No).isEmpty()) return true;
    }
    return false;
}

// Types the name and presses Return until the dialog takes it: on a busy machine the name's
// completion list may still be open and take the first Return for itself, or the typed keys may
// reach the dialog before it takes them. A try is repeated only when the dialog has stayed for
// seconds, so that no key lands on the window that follows the dialog.
void loadThroughDialog(const std::string& file) {
    constexpr int kTypings = 3;
    constexpr int kLooks = 20;
    for (int i = 0; i < kTypings; ++i) {
        if (i > 0) keysTo(kLoadDialog, {QStringLiteral("ctrl+a")});
        focus(kLoadDialog);
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"),
                 QString::fromStdString(file)});
        keysTo(kLoadDialog, {QStringLiteral("Return")});
        for (int look = 0; look < kLooks; ++look) {
            QThread::msleep(kSettleMs);
            if (visibleWindow(kLoadDialog, WindowWait::No).isEmpty()) return;
        }
    }
}

class HostilePagesFile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostilePagesFile, StaysWithinTheCapsAndTheWindowCloses) {
    ASSERT_FALSE(xvfbDisplay().isEmpty()) << xvfbStartError().toStdString();
    const HostileCase& c = GetParam();
    const ScratchDir dir;
    const std::string job = dir.write("job.txt", asPreview(sampleJob("statement.txt")));
    const std::string file = dir.write(std::string(c.name) + ".bppages", pagesFile(c).toStdString());
    // The thumbnails panel open from the start, as the preview remembers it.
    QDir().mkpath(QString::fromStdString(dir.pathOf("config/BillPrintOrvel")));
    dir.write("config/BillPrintOrvel/preview.conf", "[General]\nthumbnails=true\n");
    ProcessOptions options = withoutDisplay();
    options.set = {{"DISPLAY", xvfbDisplay().toStdString()}, {"XDG_CONFIG_HOME", dir.pathOf("config")}};

    std::future<ProcessResult> run = startProcess("/usr/bin/timeout", cappedRun(job), options);
    if (visibleWindow(kPreview, WindowWait::UpToAMinute).isEmpty()) {
        const ProcessResult result = run.get();
        FAIL() << "no preview; exit " << result.exitCode << ", signal " << result.signal << ": "
               << result.err;
    }
    ASSERT_TRUE(openLoadDialog()) << "no file dialog";
    loadThroughDialog(file);
    if (c.outcome == Outcome::Refused) {
        EXPECT_FALSE(visibleWindow(kErrorBox, WindowWait::UpToAMinute).isEmpty()) << "no error box";
        keysTo(kErrorBox, {QStringLiteral("Escape")});
    } else {
        EXPECT_FALSE(visibleWindow(QString::fromLatin1(c.name), WindowWait::UpToAMinute).isEmpty())
            << "not shown";
    }
    // The window answers: the page turns and Escape closes it, ending the job.
    keysTo(kPreview, {QStringLiteral("End"), QStringLiteral("Escape")});
    const ProcessResult result = run.get();

    EXPECT_EQ(result.signal, 0) << "killed: out of time or memory";
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string damaged = "\"" + file + "\" is damaged: its saved pages cannot be read.\n";
    EXPECT_EQ(result.err, c.outcome == Outcome::Refused ? damaged : std::string());
    EXPECT_FALSE(fileExists(job));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostilePagesFile,
    ::testing::Values(HostileCase{"FivePagesOf4By32768", 5, 4, 32768, 0, 0, 0, Outcome::Refused},
                      HostileCase{"OnePageOf1By32768", 1, 1, 32768, 0, 0, 0, Outcome::Refused},
                      HostileCase{"TwoThousandLinesOf16KB", 1, 794, 1123, 2000, 16 * 1024, 0,
                                  Outcome::Refused},
                      HostileCase{"HundredThousandBlankPages", 100000, 794, 1123, 0, 0, 0, Outcome::Refused},
                      HostileCase{"PagesFilledOver65536Times", 3, 794, 1123, 0, 0, 65536, Outcome::Refused},
                      // The worst each bound lets through is shown, and still within the caps.
                      HostileCase{"FivePagesOf100By32768", 5, 100, 32768, 0, 0, 0, Outcome::Shown},
                      HostileCase{"SixteenLinesOf16KB", 3, 794, 4096, 16, 16 * 1024, 0, Outcome::Shown},
                      HostileCase{"TwentyThousandBlankPages", 20000, 794, 1123, 0, 0, 0, Outcome::Shown},
                      HostileCase{"PagesFilledSixteenTimes", 3, 794, 1123, 0, 0, 16, Outcome::Shown}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bp::test
