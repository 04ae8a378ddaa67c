#pragma once
// Drives windows from inside the event loop that a blocking call (Preview, Print) runs: each
// step waits until its condition holds, then acts. A step that never becomes ready fails the
// test and closes the windows, so the blocking call returns.
#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

class QAction;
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
// One of the window's commands, by its object name ("print", "nextPage", ...).
QAction* command(PreviewWindow& window, const char* name);

}  // namespace bp::test
