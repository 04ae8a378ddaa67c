/*
 * Maps each option that takes a value to a function that checks the text and stores it in
 * ExportOptions. Small factories (storedIn, numberIn, choiceIn and others) build these functions
 * from a pointer to the field, its limits and the refusal text, while options with rules of their
 * own have a named setter. A setter answers with an empty string when it took the value and with a
 * message for the user when it did not; bad input is not reported by throwing. Checks that involve
 * several options have no place here, as a setter looks at its own value alone.
 */
#include "export/OptionValues.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "job/CommandLine.h"
#include "pdf/HttpPost.h"

namespace bp::exporter {
namespace {

// The limits down to kMaxDpi are repeated as plain digits in the refusal texts of valueOptions(),
// so a change here needs one there too.
constexpr int kMaxWorkers = 256;
constexpr int kMaxJobTimeLimit = 24 * 3600;
constexpr int kMinDpi = 24;
constexpr int kMaxDpi = 1200;

// Declared ahead because parseBox uses it before its definition.
std::optional<int> parseInt(const std::string& text, int low, int high);

// "X,Y,W,H": four numbers, the size positive.
std::optional<std::array<int, 4>> parseBox(const std::string& text) {
    constexpr int kMaxPixels = 100000;
    std::array<int, 4> box{};
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = text.find(',', start);
        // The first three numbers must be followed by a comma and the fourth must not. "1,2,3"
        // fails at the third number, "1,2,3,4,5" at the fourth.
        if ((i < 3) == (comma == std::string::npos)) return std::nullopt;
        // X and Y may be 0, W and H start at 1. For the fourth number comma is npos, and substr
        // cuts the huge length down to the rest of the text.
        const auto value = parseInt(text.substr(start, comma - start), i < 2 ? 0 : 1, kMaxPixels);
        if (!value) return std::nullopt;
        box[static_cast<std::size_t>(i)] = *value;
        // After the fourth number this wraps round to 0, which does no harm as the loop ends
        // there.
        start = comma + 1;
    }
    return box;
}

std::optional<int> parseInt(const std::string& text, int low, int high) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12x" stops early and is refused. Empty text, a leading
    // space or plus sign, and a number too big for int are refused as well.
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// Eight digits that name a day of the calendar: 20090228, not 20090230.
// A statement is printed in this company's lifetime: a year 0 or 9999 is a typing error.
constexpr const char* kEarliestPrintDate = "19000101";
constexpr const char* kLatestPrintDate = "20991231";

bool isCalendarDate(const std::string& text) {
    if (text.size() != 8) return false;
    // This has to come before std::stoi, which throws on text without digits and would accept a
    // sign or leading spaces.
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const int year = std::stoi(text.substr(0, 4));
    const unsigned month = static_cast<unsigned>(std::stoi(text.substr(4, 2)));
    const unsigned day = static_cast<unsigned>(std::stoi(text.substr(6, 2)));
    // ok() knows the length of each month and leap years: 20080229 passes, 20090229 does not.
    return std::chrono::year_month_day{std::chrono::year{year}, std::chrono::month{month},
                                       std::chrono::day{day}}
        .ok();
}

// An option whose value is kept as given: a path.
ValueSetter storedIn(std::string ExportOptions::*field) {
    // The lambda holds a pointer to the member, not to an object, so one setter serves whichever
    // ExportOptions it is handed.
    return [field](ExportOptions& o, const std::string& v) {
        o.*field = v;
        return std::string();
    };
}

// A one-character setting (-s, -q), read as the host program reads it.
ValueSetter characterIn(char ExportOptions::*field, char (*from)(std::string_view), std::string refusal) {
    // The captures are copies, since the setter lives in the table long after this function's
    // arguments are gone.
    return [field, from, refusal = std::move(refusal)](ExportOptions& o, const std::string& v) {
        // The size is in bytes, so a character of several bytes is refused. An empty value is let
        // through, and the conversion function decides what it means.
        if (v.size() > 1) return refusal;
        o.*field = from(v);
        return std::string();
    };
}

// A whole number from low to high.
ValueSetter numberIn(int ExportOptions::*field, int low, int high, std::string refusal) {
    return [field, low, high, refusal = std::move(refusal)](ExportOptions& o, const std::string& v) {
        // The field is written only after the check, so a refused number leaves the earlier
        // setting in place.
        const auto n = parseInt(v, low, high);
        if (!n) return refusal;
        o.*field = *n;
        return std::string();
    };
}

// One of a few words, each standing for a value.
template <typename T>
ValueSetter choiceIn(T ExportOptions::*field, std::vector<std::pair<std::string, T>> choices,
                     std::string refusal) {
    return [field, choices = std::move(choices), refusal = std::move(refusal)](ExportOptions& o,
                                                                               const std::string& v) {
        // The match is exact, case included: "pdf" is taken, "PDF" is refused.
        const auto chosen = std::find_if(choices.begin(), choices.end(),
                                         [&](const auto& choice) { return choice.first == v; });
        if (chosen == choices.end()) return refusal;
        o.*field = chosen->second;
        return std::string();
    };
}

std::string setPrintDate(ExportOptions& o, const std::string& v) {
    // The shape is checked first because the range test below compares text, which follows date
    // order only when both sides are eight digits.
    if (!isCalendarDate(v)) return "--print-date takes a date as yyyymmdd";
    // Eight digits compare as the dates they are.
    if (v < kEarliestPrintDate || v > kLatestPrintDate)
        return std::string("--print-date takes a date from ") + kEarliestPrintDate + " to " +
               kLatestPrintDate;
    o.printDate = v;
    return {};
}

std::string setUserPasswordRule(ExportOptions& o, const std::string& v) {
    // Any other text is refused without being repeated in the message, so a password typed here by
    // mistake is not echoed.
    if (v != "id-last6") return "--user-password takes id-last6 (passwords never come from the command line)";
    o.userPasswordRule = v;
    return {};
}

std::string setSignBox(ExportOptions& o, const std::string& v) {
    // The result is stored before it is checked, so a refused box also clears one set earlier.
    o.signBox = parseBox(v);
    if (!o.signBox) return "--sign-box takes X,Y,W,H in template pixels";
    return {};
}

// A service's address: http:// only, as the batch's small client takes.
ValueSetter urlIn(std::string ExportOptions::*field, std::string refusal) {
    return [field, refusal = std::move(refusal)](ExportOptions& o, const std::string& v) {
        // Only the form of the address is tested; the service is not contacted at this point.
        if (!pdf::isHttpUrl(v)) return refusal;
        o.*field = v;
        return std::string();
    };
}

// Octal permissions for files of personal data: the owner reads and writes them (the batch reads
// its files back for the manifest), and nobody runs them.
std::string setFileMode(ExportOptions& o, const std::string& v) {
    // Every bit of kOwnerReadWrite must be present and no bit of kExecute may be. 0640 passes;
    // 0440 fails the first rule and 0700 the second.
    constexpr unsigned kOwnerReadWrite = 0600;
    constexpr unsigned kExecute = 0111;
    constexpr unsigned kMostMode = 0777;
    unsigned mode = 0;
    // Read in base 8 with or without a leading zero: "640" and "0640" both give 6*64 + 4*8 = 416.
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), mode, 8);
    // Four characters leave room for the leading zero. A real fourth digit, as in 1600, goes over
    // kMostMode and is refused, which keeps out the set-user, set-group and sticky bits.
    if (v.empty() || v.size() > 4 || ec != std::errc() || end != v.data() + v.size() || mode > kMostMode ||
        (mode & kOwnerReadWrite) != kOwnerReadWrite || (mode & kExecute) != 0)
        return "--mode takes octal permissions that let the owner read and write and nobody execute, such as "
               "0600 or 0640";
    o.fileMode = mode;
    return {};
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the reference may be
// kept. To add an option, add its field to ExportOptions and a row here.
const std::map<std::string, ValueSetter>& valueOptions() {
    static const std::map<std::string, ValueSetter> table = {
        {"-o", storedIn(&ExportOptions::outputDir)},
        {"-s", characterIn(&ExportOptions::separator, fieldSeparatorFrom, "-s takes one character")},
        {"-q", characterIn(&ExportOptions::quote, quoteCharFrom, "-q takes one character")},
        {"-j",
         numberIn(&ExportOptions::workers, 1, kMaxWorkers, "-j takes a number of workers from 1 to 256")},
        {"--job-time-limit", numberIn(&ExportOptions::jobTimeLimitSeconds, 1, kMaxJobTimeLimit,
                                      "--job-time-limit takes a number of seconds from 1 to 86400")},
        {"--format", choiceIn<OutputFormat>(&ExportOptions::format,
                                            {{"pdf", OutputFormat::Pdf}, {"png", OutputFormat::Png}},
                                            "--format takes pdf or png")},
        {"--dpi", numberIn(&ExportOptions::dpi, kMinDpi, kMaxDpi, "--dpi takes a number from 24 to 1200")},
        // A bare --pdfa reaches the table as 2b.
        {"--pdfa",
         choiceIn<pdf::PdfArchive>(
             &ExportOptions::archive,
             {{"2b", pdf::PdfArchive::A2b}, {"1b", pdf::PdfArchive::A1b}, {"2a", pdf::PdfArchive::A2a}},
             "--pdfa takes 2b, 2a or 1b")},
        {"--print-date", setPrintDate},
        {"--user-password", setUserPasswordRule},
        {"--user-password-file", storedIn(&ExportOptions::userPasswordFile)},
        {"--owner-password-file", storedIn(&ExportOptions::ownerPasswordFile)},
        {"--sign", storedIn(&ExportOptions::signKeyFile)},
        {"--sign-pass-file", storedIn(&ExportOptions::signPassFile)},
        {"--sign-chain", storedIn(&ExportOptions::signChainFile)},
        {"--sign-image", storedIn(&ExportOptions::signImageFile)},
        {"--sign-box", setSignBox},
        {"--tsa", urlIn(&ExportOptions::tsaUrl, "--tsa takes an http:// URL")},
        {"--ocsp", urlIn(&ExportOptions::ocspUrl, "--ocsp takes an http:// URL")},
        {"--manifest", storedIn(&ExportOptions::manifestFile)},
        {"--manifest-exists", choiceIn<ExistingManifest>(&ExportOptions::existingManifest,
                                                         {{"append", ExistingManifest::Append},
                                                          {"refuse", ExistingManifest::Refuse}},
                                                         "--manifest-exists takes append or refuse")},
        {"--mode", setFileMode},
        {"--config", storedIn(&ExportOptions::configFile)},
    };
    return table;
}

}  // namespace bp::exporter
