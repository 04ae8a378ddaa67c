#include "preview/PagesLoading.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include "render/PageFile.h"

namespace bp {
namespace {

constexpr int kSteps = 1000;
constexpr int kShowAfterMs = 500;

struct LoadingCancelled {};

}  // namespace

std::optional<std::vector<Page>> loadPagesShowingProgress(QWidget* parent, const QString& fileName) {
    QProgressDialog progress(QCoreApplication::translate("PagesLoading", "Loading pages..."),
                             QCoreApplication::translate("PagesLoading", "Cancel"), 0, kSteps, parent);
    progress.setObjectName(QStringLiteral("loadingPages"));
    progress.setWindowTitle(QCoreApplication::translate("PagesLoading", "Loading pages"));
    // Modal to the preview, so no command of it runs while the file is half read.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kShowAfterMs);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);
    try {
        return loadPages(fileName, [&](qint64 done, qint64 total) {
            // setValue lets window messages through, Cancel among them.
            progress.setValue(total > 0 ? int(done * kSteps / total) : 0);
            if (progress.wasCanceled()) throw LoadingCancelled{};
        });
    } catch (const LoadingCancelled&) {
        return std::nullopt;
    }
}

}  // namespace bp
