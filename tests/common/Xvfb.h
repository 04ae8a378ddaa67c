#pragma once
// Window tests in a real X server: a private Xvfb for the test program, and a way to run one
// test again in a child of the test program whose windows go there.
//
//   TEST(PreviewWindow, OpensMaximised) {
//       if (!bp::test::onXDisplay()) return bp::test::rerunOnXvfb();
//       ...   // runs in the child, on the X display
//   }
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

namespace bp::test {

// This process shows its windows on an X display (the xcb platform).
bool onXDisplay();

// The display of the program's private Xvfb (":N"), started at first use and stopped when the
// program ends; empty when it could not start (see xvfbStartError()).
QString xvfbDisplay();
QString xvfbStartError();

// The variables that send a child's windows to the private Xvfb.
QProcessEnvironment xvfbEnvironment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment());

// xdotool on the display this process's windows go to (the private Xvfb when this process is not
// on one), given a minute at most; what it printed.
QString xdotool(const QStringList& arguments);

enum class WindowWait { No, UpToAMinute };

// The id of a visible window whose name matches NAME (a regular expression); empty when none.
QString visibleWindow(const QString& name, WindowWait wait);

// Gives WINDOW (an id) the focus, which no window manager gives on the Xvfb, then presses KEYS.
void pressKeys(const QString& window, const QStringList& keys);

// Presses KEYS in WINDOW until TAKEN says they were, a few times at most: on a loaded machine a
// window may show before it takes keys. TAKEN waits a few seconds before it says no.
bool pressKeysUntil(const QString& window, const QStringList& keys, const std::function<bool()>& taken);

// Runs the current test again in a child of this program on the private Xvfb, and records a
// failure, with the child's output, unless it passed there.
void rerunOnXvfb();

}  // namespace bp::test
