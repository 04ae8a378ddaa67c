/*
 * Fills two named placeholders in template captions with values compiled in from the build
 * settings. The build stops when either value is undefined.
 */
#include "reports/engine/TemplateSettings.h"

#include <array>
#include <utility>

#if !defined(BILLPRINT_SERVICE_FAX) || !defined(BILLPRINT_SERVICE_ADDRESS)
#error "BILLPRINT_SERVICE_FAX and BILLPRINT_SERVICE_ADDRESS come from the build settings"
#endif

namespace bp {

std::string_view serviceFaxUtf8() { return BILLPRINT_SERVICE_FAX; }
std::string_view serviceAddressUtf8() { return BILLPRINT_SERVICE_ADDRESS; }

std::string expandTemplateSettings(std::string_view utf8Caption) {
    const std::array<std::pair<std::string_view, std::string_view>, 2> settings{{
        {"${SERVICE_FAX}", serviceFaxUtf8()},
        {"${SERVICE_ADDRESS}", serviceAddressUtf8()},
    }};
    // Works on a copy; a caption without placeholders comes back unchanged.
    std::string result(utf8Caption);
    for (const auto& [placeholder, value] : settings) {
        // Search past each replacement, so a value that contains a placeholder is left alone.
        for (std::size_t at = result.find(placeholder); at != std::string::npos;
             at = result.find(placeholder, at + value.size())) {
            // The position stays at the start of the inserted value: an 8-character value put at
            // 10 makes the next search begin at 18.
            result.replace(at, placeholder.size(), value);
        }
    }
    return result;
}

}  // namespace bp
