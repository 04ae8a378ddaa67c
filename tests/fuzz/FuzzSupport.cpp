#include "FuzzSupport.h"

#include <QApplication>

#include "text/Fonts.h"

namespace bp::fuzz {

void startApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    installFontSubstitutes();
}

}  // namespace bp::fuzz
