#include "text/OperatorLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <mutex>

// A static link drops a resource nothing names: the translations are named here. Q_INIT_RESOURCE
// must stand outside any namespace.
static void initTranslationResources() { Q_INIT_RESOURCE(bp_translations); }

namespace bp {
namespace {

// The compiled translations, a resource of this library: billprint_zh_CN.qm.
const QString kResourceFolder = QStringLiteral(":/translations");

// One of each for the process, so what was loaded before the application started is what it
// installs: ours, and Qt's own for the buttons of its dialogs (where the machine has them).
QTranslator& ourTranslator() {
    static QTranslator translator;
    return translator;
}

QTranslator& qtTranslator() {
    static QTranslator translator;
    return translator;
}

}  // namespace

bool useOperatorLanguage(const QLocale& locale) {
    static std::once_flag once;
    std::call_once(once, initTranslationResources);
    const bool running = QCoreApplication::instance() != nullptr;
    QTranslator& ours = ourTranslator();
    QTranslator& qts = qtTranslator();
    if (running) {
        QCoreApplication::removeTranslator(&ours);
        QCoreApplication::removeTranslator(&qts);
    }
    // Loading discards what was loaded before, found or not. Qt's own dialogs follow ours, so
    // a window never mixes two languages of its own making.
    const QString separator = QStringLiteral("_");
    const bool loaded = ours.load(locale, QStringLiteral("billprint"), separator, kResourceFolder);
    const bool qtLoaded = loaded && qts.load(locale, QStringLiteral("qtbase"), separator,
                                             QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (running && loaded) QCoreApplication::installTranslator(&ours);
    if (running && qtLoaded) QCoreApplication::installTranslator(&qts);
    return loaded;
}

QString operatorText(const char* context, const char* sourceText) {
    const QString translated = ourTranslator().translate(context, sourceText);
    return translated.isEmpty() ? QString::fromUtf8(sourceText) : translated;
}

}  // namespace bp
