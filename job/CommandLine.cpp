/*
 * Turns argv into a job's settings in two steps. programArguments cleans the raw entries, then
 * parseJobArguments reads the cleaned list by position, so an entry dropped in the first step
 * moves the later ones down. The one-byte settings are cut out by settingByte and given their
 * meaning by fieldSeparatorFrom and quoteCharFrom.
 */
#include "job/CommandLine.h"

#include <algorithm>

#include "text/RecordFields.h"

namespace bp {
namespace {

const std::string& argumentOrEmpty(const std::vector<std::string>& arguments, std::size_t index) {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string empty;
    return index < arguments.size() ? arguments[index] : empty;
}

// The byte at a 1-based position with blanks stripped: empty when absent or a blank.
std::string_view settingByte(const std::string& argument, std::size_t position) {
    // Keeps substr from throwing on a short argument: position 16 needs at least 16 bytes and
    // reads index 15.
    if (argument.size() < position) return {};
    return trimBlanks(std::string_view(argument).substr(position - 1, 1));
}

char fieldSeparatorOf(const std::string& argument) {
    return fieldSeparatorFrom(settingByte(argument, kFieldSeparatorPosition));
}

char quoteCharOf(const std::string& argument) {
    return quoteCharFrom(settingByte(argument, kQuoteCharPosition));
}

}  // namespace

char fieldSeparatorFrom(std::string_view setting) {
    setting = trimBlanks(setting);
    return setting.empty() ? kDefaultFieldSeparator : setting.front();
}

char quoteCharFrom(std::string_view setting) {
    setting = trimBlanks(setting);
    if (setting.empty() || setting.front() == kQuoteCharAlias) return kDefaultQuoteChar;
    return setting.front();
}

std::vector<std::string> programArguments(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        std::string argument(argv[i]);
        std::erase(argument, '"');
        // Tested after the quotes are gone, so an argument made of nothing but quotes is skipped
        // too.
        if (!argument.empty()) arguments.push_back(std::move(argument));
    }
    return arguments;
}

JobArguments parseJobArguments(const std::vector<std::string>& arguments) {
    JobArguments job;
    job.jobPathVerbatim = argumentOrEmpty(arguments, 0);
    job.jobPath = std::string(trimBlanks(job.jobPathVerbatim));
    job.fieldSeparator = fieldSeparatorOf(argumentOrEmpty(arguments, 1));
    job.quoteChar = quoteCharOf(argumentOrEmpty(arguments, 2));
    return job;
}

}  // namespace bp
