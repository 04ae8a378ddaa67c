/*
 * Checks for a QApplication first, since widgets need one, then excludes platforms by name; the
 * prefix test also covers "minimalegl".
 */
#include "print/Display.h"

#include <QApplication>
#include <QString>

namespace bp {

bool hasDisplay() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return false;
    const QString platform = QGuiApplication::platformName();
    return !platform.isEmpty() && platform != QLatin1String("offscreen") &&
           !platform.startsWith(QLatin1String("minimal"));
}

}  // namespace bp
