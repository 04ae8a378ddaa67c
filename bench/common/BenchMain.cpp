// Benchmark entry: fonts and painting need a QApplication; offscreen unless one is chosen.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "text/Fonts.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The reports print the sample company settings, named explicitly as the tests do.
    if (qEnvironmentVariableIsEmpty("BILLPRINT_CONFIG"))
        qputenv("BILLPRINT_CONFIG", BILLPRINT_SOURCE_DIR "/samples/billprint.conf");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    bp::installFontSubstitutes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
