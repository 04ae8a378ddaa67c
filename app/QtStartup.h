#pragma once
// While the application object is made. Qt's start-up chatter (a missing XDG_RUNTIME_DIR, an X
// display that cannot be reached before the offscreen fallback) must not reach the host, which
// reads our stderr for the error report. A platform that cannot start at all ends in Qt's fatal
// path, which would abort with a core dump: instead the program writes one line, "The window
// platform "xcb" cannot start: could not connect to display", and exits with kExitFailed.
// The job file has not been touched yet, so it stays.
#include <QString>
#include <string>

namespace bp {

class QtStartup {
public:
    QtStartup();   // catches Qt's messages until destroyed
    ~QtStartup();  // the handler that was there before comes back
    QtStartup(const QtStartup&) = delete;
    QtStartup& operator=(const QtStartup&) = delete;
};

// The one line for a platform that could not start: platform is the platform asked for (empty
// when left to Qt), reason the first thing Qt complained of, fatal its own last word.
std::string platformFailureMessage(const QString& platform, const QString& reason, const QString& fatal);

}  // namespace bp
