#pragma once
// Drives windows from inside the event loop that a blocking call (Preview, Print) runs: each
// step waits until its condition holds, then acts. A step that never becomes ready fails the
// test and closes the windows, so the blocking call returns.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

class QAction;
class QPrintDialog;
class QProgressDialog;

namespace bp {
class PreviewWindow;
}

namespace bp::test {

class PreviewScript : public QObject {
public:
    PreviewScript();

    PreviewScript& then(std::function<bool()> ready, std::function<void()> act);
    // Starts polling; the steps run from whatever event loop runs next.
    void start();
    bool finished() const { return next_ == steps_.size(); }

private:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    void poll();

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    QTimer timer_;
    int waitedMs_ = 0;
};

// The visible preview window, if any.
PreviewWindow* previewWindow();
// The visible progress window, if any.
QProgressDialog* progressWindow();
// Ready once the preview window is shown, active and has every page; `window` is set to it.
bool readyWithEveryPage(PreviewWindow*& window);
// Runs `preview` (which opens the preview window and returns once it closes), runs `act` on the
// window once every page is made, then closes it; fails the test when that never happens.
void whenEveryPageIsMade(const std::function<void()>& preview,
                         const std::function<void(PreviewWindow&)>& act);
// A picture of the whole screen, below the build tree, to look at.
void grabScreen(const char* fileName);
// The visible printer set-up dialog, if any.
QPrintDialog* printDialog();
// Keeps what the preview window remembers (QSettings) in a folder of its own while it lives.
class PrivateSettings {
public:
    PrivateSettings();
    ~PrivateSettings();
    PrivateSettings(const PrivateSettings&) = delete;
    PrivateSettings& operator=(const PrivateSettings&) = delete;

private:
    QString folder_;
};
// One of the window's commands, by its object name ("print", "nextPage", ...).
QAction* command(PreviewWindow& window, const char* name);

}  // namespace bp::test
