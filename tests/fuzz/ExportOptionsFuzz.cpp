// The export's command line: any arguments (the input split at NUL bytes) are read or refused
// with a message; what is read holds the limits the options promise.
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "export/ExportOptions.h"

namespace {

constexpr int kMostWorkers = 256;
constexpr int kLeastDpi = 24;
constexpr int kMostDpi = 1200;

std::vector<std::string> argumentsOf(std::string_view bytes) {
    std::vector<std::string> arguments;
    for (std::size_t start = 0; start <= bytes.size();) {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string_view::npos) end = bytes.size();
        arguments.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

bool withinLimits(const bp::exporter::ExportOptions& options) {
    const bool dateOk =
        options.printDate.empty() ||
        (options.printDate.size() == 8 && options.printDate >= "19000101" && options.printDate <= "20991231");
    return options.workers >= 0 && options.workers <= kMostWorkers && options.dpi >= kLeastDpi &&
           options.dpi <= kMostDpi && dateOk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parsed = bp::exporter::parseExportOptions(argumentsOf(bp::fuzz::bytesOf(data, size)));
    if (parsed.options && !withinLimits(*parsed.options)) std::abort();
    if (!parsed.options && parsed.error.empty()) std::abort();  // a refusal always says why
    return 0;
}
