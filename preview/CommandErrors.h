#pragma once
// The preview's commands run from its buttons and keys: an error has no caller to go to, so it
// is reported and the window stays.
#include <exception>

#include "print/ErrorReportHook.h"

namespace bp {

template <typename Command>
void reportingErrors(Command command) {
    try {
        command();
    } catch (const std::exception& error) {
        reportThroughHook(error.what());
    }
}

}  // namespace bp
