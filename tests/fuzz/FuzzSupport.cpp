#include "FuzzSupport.h"

#include <QApplication>

#include "text/Fonts.h"

namespace bp::fuzz {

void startApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The reports print the sample company settings, as in the tests.
    if (qEnvironmentVariableIsEmpty("BILLPRINT_CONFIG"))
        qputenv("BILLPRINT_CONFIG", BILLPRINT_SOURCE_DIR "/samples/billprint.conf");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    installFontSubstitutes();
}

}  // namespace bp::fuzz
