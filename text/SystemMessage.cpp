#include "text/SystemMessage.h"

#include <clocale>
#include <cstring>
#include <locale.h>

namespace bp {

std::string systemMessage(int error) {
    // The "C" locale always exists; newlocale cannot fail for it short of memory.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (cLocale == static_cast<locale_t>(nullptr)) return std::strerror(error);
    return strerror_l(error, cLocale);
}

}  // namespace bp
