// Test entry: a QApplication on the offscreen platform (unless one is chosen), fonts installed,
// and the sample company settings (unless others are chosen) for the reports in this process
// and every program a test starts: they inherit BILLPRINT_CONFIG. The programs speak English,
// whatever the language of the machine, unless a test asks for another (LC_ALL still rules).
#include <QApplication>
#include <gtest/gtest.h>

#include "tests/common/TestSupport.h"
#include "text/Fonts.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("BILLPRINT_CONFIG"))
        qputenv("BILLPRINT_CONFIG",
                QByteArray::fromStdString(bp::test::sourcePath("samples/billprint.conf")));
    qunsetenv("LANGUAGE");
    qputenv("LC_MESSAGES", "C");
    QApplication app(argc, argv);
    bp::installFontSubstitutes();
    return RUN_ALL_TESTS();
}
