#pragma once
// The options of billprint-export that take a value, each with how its value is read and
// checked: a path kept as given, a number within its range, one of a few words, a date.
#include <functional>
#include <map>
#include <string>

#include "export/ExportOptions.h"

namespace bp::exporter {

// Puts the value (its bytes, as given) into the options; the refusal's message, or empty when
// the value is taken.
using ValueSetter = std::function<std::string(ExportOptions&, const std::string&)>;

// By the option as written: "-o", "--format".
const std::map<std::string, ValueSetter>& valueOptions();

}  // namespace bp::exporter
