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

namespace bp::test {

// This process shows its windows on an X display (the xcb platform).
bool onXDisplay();

// The display of the program's private Xvfb (":N"), started at first use and stopped when the
// program ends; empty when it could not start (see xvfbStartError()).
QString xvfbDisplay();
QString xvfbStartError();

// The variables that send a child's windows to the private Xvfb.
QProcessEnvironment xvfbEnvironment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment());

// Runs the current test again in a child of this program on the private Xvfb, and records a
// failure, with the child's output, unless it passed there.
void rerunOnXvfb();

}  // namespace bp::test
