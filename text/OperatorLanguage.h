#pragma once
// The operator's language: windows, buttons, status lines and help texts in Simplified Chinese
// where the locale asks for zh_CN (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as QLocale::system()
// reads them), in English, the source texts, everywhere else. The translations are built into
// the programs (translations/billprint_zh_CN.ts), so nothing has to be installed for them.
//
// Texts that hosts and scripts read (error lines, the export's job lines and summary, the
// manifest) never go through it: they read the same in every locale.
//
//   bp::useOperatorLanguage();                        // at start-up, after the application
//   bp::operatorText("billprint-export", kUsage);     // where no application runs
#include <QLocale>
#include <QString>

namespace bp {

// Loads the language `locale` asks for and, when an application runs, installs it there so that
// tr() speaks it; English when there is no translation for the locale. Loading again replaces it.
// Returns whether a translation was loaded.
bool useOperatorLanguage(const QLocale& locale = QLocale::system());

// `sourceText` in the loaded language, with or without an application (code that runs before Qt
// starts marks its texts with QT_TRANSLATE_NOOP).
QString operatorText(const char* context, const char* sourceText);

}  // namespace bp
