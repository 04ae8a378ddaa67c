/*
 * Lets a test act on windows while a blocking call holds the test's own code, by polling from a 20
 * ms timer that ticks in whatever event loop that call runs. Steps are queued with then(), start()
 * comes before the blocking call, and a tick looks only at the step numbered next_. The window
 * finders search Qt's visible top-level widgets by type, and whenEveryPageIsMade joins one of them
 * with a script into a single call.
 */
#include "PreviewScript.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "preview/PreviewWindow.h"
#include "tests/common/TestSupport.h"

namespace bp::test {
namespace {

constexpr int kPollMs = 20;
// A limit for a slow machine; it never decides a verdict on speed.
constexpr int kStepLimitMs = 60000;

template <typename Window>
Window* visibleTopLevel() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget); window != nullptr && window->isVisible())
            return window;
    }
    return nullptr;
}

}  // namespace

PreviewScript::PreviewScript() {
    timer_.setInterval(kPollMs);
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
}

PreviewScript& PreviewScript::then(std::function<bool()> ready, std::function<void()> act) {
    steps_.push_back({std::move(ready), std::move(act)});
    return *this;
}

void PreviewScript::start() { timer_.start(); }

void PreviewScript::poll() {
    if (finished()) {
        timer_.stop();
        return;
    }
    // This reference is used again to act, so a step must not call then(): growing the vector may
    // move its storage.
    Step& step = steps_[next_];
    if (!step.ready()) {
        // Counts failed polls, not clock time: 60000 / 20 gives up at the 3000th one.
        waitedMs_ += kPollMs;
        if (waitedMs_ < kStepLimitMs) return;
        ADD_FAILURE() << "step " << next_ + 1 << " never became ready";
        timer_.stop();
        for (QWidget* widget : QApplication::topLevelWidgets()) widget->close();
        return;
    }
    waitedMs_ = 0;
    ++next_;
    // Acting may run an event loop of its own (a print run): take the next step from there.
    step.act();
}

PreviewWindow* previewWindow() { return visibleTopLevel<PreviewWindow>(); }

QProgressDialog* progressWindow() { return visibleTopLevel<QProgressDialog>(); }

bool readyWithEveryPage(PreviewWindow*& window) {
    window = previewWindow();
    return window != nullptr && window->allPagesMade() && window->isActiveWindow();
}

void whenEveryPageIsMade(const std::function<void()>& preview,
                         const std::function<void(PreviewWindow&)>& act) {
    PreviewWindow* window = nullptr;
    PreviewScript script;
    script.then([&] { return readyWithEveryPage(window); },
                [&] {
                    act(*window);
                    window->close();
                });
    script.start();
    preview();
    // next_ moves on before act runs, so this shows that the step was reached; act reports its own
    // failures.
    EXPECT_TRUE(script.finished());
}

void grabScreen(const char* fileName) {
    QTest::qWait(200);  // the window paints what the test just did
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(binaryPath(fileName)));
}

QPrintDialog* printDialog() { return visibleTopLevel<QPrintDialog>(); }

PrivateSettings::PrivateSettings() {
    QTemporaryDir dir;
    // The QTemporaryDir ends with this constructor and would take the folder with it; the
    // destructor below removes it instead.
    dir.setAutoRemove(false);
    folder_ = dir.path();
    // Affects only QSettings objects made later, so this object must exist before the preview
    // opens.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_);
}

PrivateSettings::~PrivateSettings() { QDir(folder_).removeRecursively(); }

QAction* command(PreviewWindow& window, const char* name) {
    return window.findChild<QAction*>(QString::fromLatin1(name));
}

}  // namespace bp::test
