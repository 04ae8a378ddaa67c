// Test entry: a QApplication on the offscreen platform (unless one is chosen), fonts installed.
#include <QApplication>
#include <gtest/gtest.h>

#include "text/Fonts.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bp::installFontSubstitutes();
    return RUN_ALL_TESTS();
}
