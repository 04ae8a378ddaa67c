#include "pdf/QuietFontconfig.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstdio>

namespace bp {

void startFontconfigQuietly() {
    std::fflush(stderr);
    const int saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && nowhere >= 0) ::dup2(nowhere, STDERR_FILENO);
    // A configuration it cannot read leaves fontconfig on its built-in one, which finds the fonts.
    (void)FcInit();
    if (saved >= 0) {
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
    if (nowhere >= 0) ::close(nowhere);
}

}  // namespace bp
