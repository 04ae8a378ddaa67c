#include "app/Display.h"

#include <QGuiApplication>
#include <QString>

namespace bp {
namespace {

constexpr char kPlatformVariable[] = "QT_QPA_PLATFORM";
constexpr char kOffscreen[] = "offscreen";
constexpr char kX11ThenOffscreen[] = "xcb;offscreen";

}  // namespace

void chooseWindowPlatform() {
    if (!qEnvironmentVariableIsEmpty(kPlatformVariable)) return;
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!x11 && !wayland)
        qputenv(kPlatformVariable, kOffscreen);
    else if (x11 && !wayland)
        qputenv(kPlatformVariable, kX11ThenOffscreen);
}

bool displayPresent() {
    if (qGuiApp == nullptr) return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String(kOffscreen) && platform != QLatin1String("minimal");
}

}  // namespace bp
