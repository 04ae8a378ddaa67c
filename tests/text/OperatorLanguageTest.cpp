#include "text/OperatorLanguage.h"

#include <gtest/gtest.h>

namespace bp {
namespace {

struct LanguageCase {
    const char* name;
    QLocale locale;
    bool translated;
    const char* title;  // the preview window's title, as operatorText gives it
};

// In table order, so each load replaces the one before: Chinese, then English again.
TEST(OperatorLanguage, ChineseOnlyWhereTheLocaleIsMainlandChina) {
    const LanguageCase cases[] = {
        {"zh_CN", QLocale(QLocale::Chinese, QLocale::China), true, "打印预览"},
        {"C after zh_CN", QLocale::c(), false, "Print preview"},
        {"zh_TW", QLocale(QLocale::Chinese, QLocale::Taiwan), false, "Print preview"},
        {"en_US", QLocale(QLocale::English, QLocale::UnitedStates), false, "Print preview"},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(useOperatorLanguage(c.locale), c.translated);
        EXPECT_EQ(operatorText("bp::PreviewWindow", "Print preview"), QString::fromUtf8(c.title));
        // What has no translation stays as written.
        EXPECT_EQ(operatorText("bp::PreviewWindow", "no such text"), QStringLiteral("no such text"));
    }
    useOperatorLanguage(QLocale::c());
}

}  // namespace
}  // namespace bp
