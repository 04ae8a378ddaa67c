/*
 * Presets Qt's platform variable from the display variables found in the environment; a variable
 * set to an empty string counts as unset.
 */
#include "app/WindowPlatform.h"

#include <QByteArray>
#include <QtGlobal>

namespace bp {
namespace {

constexpr char kPlatformVariable[] = "QT_QPA_PLATFORM";
constexpr char kOffscreen[] = "offscreen";
// Qt tries the entries from left to right, so offscreen comes into play only after xcb fails.
constexpr char kX11ThenOffscreen[] = "xcb;offscreen";

}  // namespace

void chooseWindowPlatform() {
    if (!qEnvironmentVariableIsEmpty(kPlatformVariable)) return;
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!x11 && !wayland)
        qputenv(kPlatformVariable, QByteArray(kOffscreen));
    else if (x11 && !wayland)
        qputenv(kPlatformVariable, QByteArray(kX11ThenOffscreen));
}

}  // namespace bp
