// The --user-password-file reader: any bytes are read or refused with its message; every
// password it gives is non-empty UTF-8 that the file holds, and an account it lists either
// has one or fails with its message.
#include <QString>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "export/UserPasswordFile.h"
#include "text/Error.h"

namespace {

// The fund accounts the text names: what stands before each line's first tab.
void checkEachAccount(const bp::exporter::UserPasswordFile& file, std::string_view text) {
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) continue;
        const std::string account =
            QString::fromUtf8(line.data(), static_cast<qsizetype>(tab)).trimmed().toStdString();
        try {
            const std::string& password = file.passwordFor(account);
            if (password.empty() || !bp::exporter::isUtf8Text(password) || !file.holds(password))
                std::abort();
        } catch (const bp::Error&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = bp::fuzz::bytesOf(data, size);
    try {
        const bp::exporter::UserPasswordFile file(bytes);
        checkEachAccount(file, bytes);
    } catch (const bp::Error&) {
    }
    return 0;
}
