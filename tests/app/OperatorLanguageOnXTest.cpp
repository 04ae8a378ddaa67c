// The operator's language on screen: the preview window and the progress window of a print,
// their texts read back from the widgets, in Chinese with a zh_CN locale and in English with C.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <string>

#include "PreviewScript.h"
#include "PrintTestReport.h"
#include "preview/FindBar.h"
#include "preview/PreviewRun.h"
#include "preview/PreviewWindow.h"
#include "print/PrintProgress.h"
#include "tests/common/Xvfb.h"
#include "text/OperatorLanguage.h"

namespace bp::test {
namespace {

// The expected texts "Page 1 of 3" and its Chinese form rest on this number: a row count that
// gives another number of pages makes both cases fail.
constexpr int kRows = 25;  // three pages

// The language of `locale` while it lives, English again after.
class OperatorLanguageFor {
public:
    explicit OperatorLanguageFor(const QLocale& locale) { useOperatorLanguage(locale); }
    // The destructor sets the C locale, not the language that was in force before, so an inner
    // object of two nested ones would already end the outer one's language.
    ~OperatorLanguageFor() { useOperatorLanguage(QLocale::c()); }
    // A copy's destructor would switch back to English while the original still lives.
    OperatorLanguageFor(const OperatorLanguageFor&) = delete;
    OperatorLanguageFor& operator=(const OperatorLanguageFor&) = delete;
};

// Both the texts read back and the expected ones. The cases below fill it by position, and as each
// field is a QString, two swapped texts still compile: keep the field order and the cases in step.
struct ScreenTexts {
    QString title;      // the preview window's, before the job's name
    QString print;      // the Print command
    QString pageOf;     // beside the page box
    QString shown;      // the status bar's document
    QString findLabel;  // the find bar's
    QString progressTitle;
    QString progressPage;
    QString cancel;
};

// The name becomes the end of the test's name, where GoogleTest takes only letters, digits and
// underscores: "zh_CN" fits, "zh-CN" would not.
struct LanguageCase {
    const char* name;
    QLocale locale;
    const char* screenshot;
    ScreenTexts expected;
};

// The shown window's texts, with the find bar open.
ScreenTexts previewTexts(PreviewWindow& window) {
    command(window, "find")->trigger();
    ScreenTexts seen;
    // Keeps what stands before the first " - "; a title without that separator comes back whole.
    seen.title = window.windowTitle().section(QStringLiteral(" - "), 0, 0);
    seen.print = command(window, "print")->text();
    seen.pageOf = window.findChild<QLabel*>(QStringLiteral("pageOf"))->text();
    // The document's label is found by exclusion: it is the one whose text differs from the page
    // count. With several such labels the last would win.
    for (QLabel* label : window.statusBar()->findChildren<QLabel*>()) {
        if (label->text() != seen.pageOf) seen.shown = label->text();
    }
    seen.findLabel = window.findBar().findChild<QLabel*>()->text();
    return seen;
}

class OperatorLanguageOnX : public testing::TestWithParam<LanguageCase> {};

TEST_P(OperatorLanguageOnX, PreviewAndProgressWindowsSpeakIt) {
    if (!onXDisplay()) return rerunOnXvfb();
    const PrivateSettings settings;
    // Declared ahead of the report and both windows, so it outlives them, and an ASSERT that
    // leaves the test early still restores English.
    const OperatorLanguageFor language(GetParam().locale);
    PrintTestReport report(kRows);
    ScreenTexts seen;
    PreviewWindow* window = nullptr;
    PreviewScript script;
    // The pointer starts null and only the condition can set it, through its reference, before the
    // step dereferences it. Waiting for every page also settles the total in "Page 1 of 3".
    script.then([&] { return readyWithEveryPage(window); },
                [&] {
                    seen = previewTexts(*window);
                    grabScreen(GetParam().screenshot);
                    window->close();
                });
    // Started before previewReport, because the step that reads the texts and closes the window
    // has to run while that call shows the preview.
    script.start();
    previewReport(report);
    // Had the step not run, the preview's texts in `seen` would be empty and the comparisons below
    // would only hide the cause.
    ASSERT_TRUE(script.finished());
    {
        // The block bounds the progress window's life: its texts are copied into `seen` before
        // `progress` is destroyed.
        const PrintProgress progress(report);
        QProgressDialog* shown = progressWindow();
        ASSERT_NE(shown, nullptr);
        seen.progressTitle = shown->windowTitle();
        seen.progressPage = shown->labelText();
        seen.cancel = shown->findChild<QPushButton*>()->text();
    }

    const ScreenTexts& expected = GetParam().expected;
    EXPECT_EQ(seen.title, expected.title);
    EXPECT_EQ(seen.print, expected.print);
    EXPECT_EQ(seen.pageOf, expected.pageOf);
    EXPECT_EQ(seen.shown, expected.shown);
    EXPECT_EQ(seen.findLabel, expected.findLabel);
    EXPECT_EQ(seen.progressTitle, expected.progressTitle);
    EXPECT_EQ(seen.progressPage, expected.progressPage);
    EXPECT_EQ(seen.cancel, expected.cancel);
}

// The progress window's title and its Cancel button are expected in English under zh_CN too; only
// its page line differs between the two cases.
INSTANTIATE_TEST_SUITE_P(
    Locales, OperatorLanguageOnX,
    testing::Values(LanguageCase{"zh_CN",
                                 QLocale(QLocale::Chinese, QLocale::China),
                                 "preview-zh_CN.png",
                                 {QStringLiteral("打印预览"), QStringLiteral("打印"),
                                  QStringLiteral("第 1 页，共 3 页"), QStringLiteral("显示：本作业的页面"),
                                  QStringLiteral("查找："), QStringLiteral("Printing progress"),
                                  QStringLiteral("正在打印第 1 页"), QStringLiteral("Cancel")}},
                    LanguageCase{"C",
                                 QLocale::c(),
                                 "preview-C.png",
                                 {QStringLiteral("Print preview"), QStringLiteral("Print"),
                                  QStringLiteral("Page 1 of 3"), QStringLiteral("Shown: the job's pages"),
                                  QStringLiteral("Find:"), QStringLiteral("Printing progress"),
                                  QStringLiteral("Printing page 1"), QStringLiteral("Cancel")}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bp::test
