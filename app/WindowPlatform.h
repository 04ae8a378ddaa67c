#pragma once
// Where windows go. A print job must run on a machine without any display, so Qt is never left
// to abort in its start-up for want of one.
namespace bp {

// Before the application object exists. Without an X or Wayland display, and unless the
// platform was chosen explicitly (QT_QPA_PLATFORM), the offscreen platform is used; with only an
// X display it stays the fallback, for a display that cannot be reached. A Wayland session is
// left to Qt's own choice.
void chooseWindowPlatform();

}  // namespace bp
