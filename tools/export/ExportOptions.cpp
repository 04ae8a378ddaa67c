/*
 * Turns command-line arguments into an ExportOptions, or into the text of the first error found.
 * parseExportOptions walks the arguments once: it handles flags itself and looks up options with a
 * value in the table of valueOptions, whose setters check the value and store it. combinationError
 * then checks the options against each other, which has to wait until all are read, as they may
 * come in any order. Nothing here opens a file.
 */
#include "tools/export/ExportOptions.h"

#include <charconv>
#include <chrono>
#include <functional>
#include <map>

#include "app/CommandLine.h"

namespace bp::exporter {
namespace {

// The limits are written out again in the error texts of -j and --dpi below; change both together.
constexpr int kMaxWorkers = 256;
constexpr int kMinDpi = 24;
constexpr int kMaxDpi = 1200;

std::optional<int> parseInt(const std::string& text, int low, int high);

// "X,Y,W,H": four numbers, the size positive.
std::optional<std::array<int, 4>> parseBox(const std::string& text) {
    // Bounds each of the four numbers by itself, not the sum of position and size.
    constexpr int kMaxPixels = 100000;
    std::array<int, 4> box{};
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = text.find(',', start);
        // A comma must follow the first three numbers and not the fourth: "10,20,30" fails at the
        // third, "1,2,3,4,5" at the fourth.
        if ((i < 3) == (comma == std::string::npos)) return std::nullopt;
        // At the last number comma is npos, and substr cuts the huge length to what is left. X and
        // Y may be 0, width and height start at 1.
        const auto value = parseInt(text.substr(start, comma - start), i < 2 ? 0 : 1, kMaxPixels);
        if (!value) return std::nullopt;
        box[static_cast<std::size_t>(i)] = *value;
        start = comma + 1;
    }
    return box;
}

// from_chars takes no leading space or plus sign and reports overflow. Requiring it to stop at the
// end of the text refuses "12x" and "12 " as well; an empty text fails too.
std::optional<int> parseInt(const std::string& text, int low, int high) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// Eight digits that name a day of the calendar: 20090228, not 20090230.
bool isCalendarDate(const std::string& text) {
    // Length and digits are checked first, so the stoi calls below cannot throw.
    if (text.size() != 8) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const int year = std::stoi(text.substr(0, 4));
    const unsigned month = static_cast<unsigned>(std::stoi(text.substr(4, 2)));
    const unsigned day = static_cast<unsigned>(std::stoi(text.substr(6, 2)));
    // ok() checks month lengths and leap years: 20080229 passes, 20090229 does not.
    return std::chrono::year_month_day{std::chrono::year{year}, std::chrono::month{month},
                                       std::chrono::day{day}}
        .ok();
}

using ValueSetter = std::function<std::string(ExportOptions&, const std::string&)>;

// An option whose value is kept as given: a path.
ValueSetter storedIn(std::string ExportOptions::*field) {
    // A setter returns the error text, and an empty string means the value was accepted.
    return [field](ExportOptions& o, const std::string& v) {
        o.*field = v;
        return std::string();
    };
}

// Built on the first call and shared after that. Names are stored as parseExportOptions splits
// them, without "=" or value. --encrypt takes no value and is not in here, so "--encrypt=yes" ends
// as an unknown option.
const std::map<std::string, ValueSetter>& valueOptions() {
    static const std::map<std::string, ValueSetter> table = {
        {"-o", storedIn(&ExportOptions::outputDir)},
        {"-s", [](ExportOptions& o, const std::string& v) {
             if (v.size() > 1) return std::string("-s takes one character");
             o.separator = fieldSeparatorFrom(v);
             return std::string();
         }},
        {"-q", [](ExportOptions& o, const std::string& v) {
             if (v.size() > 1) return std::string("-q takes one character");
             o.quote = quoteCharFrom(v);
             return std::string();
         }},
        {"-j", [](ExportOptions& o, const std::string& v) {
             // 0 is refused, as it stands for one worker per core in ExportOptions.
             auto n = parseInt(v, 1, kMaxWorkers);
             if (!n) return std::string("-j takes a number of workers from 1 to 256");
             o.workers = *n;
             return std::string();
         }},
        {"--format", [](ExportOptions& o, const std::string& v) {
             if (v == "pdf") o.format = OutputFormat::Pdf;
             else if (v == "png") o.format = OutputFormat::Png;
             else return std::string("--format takes pdf or png");
             return std::string();
         }},
        {"--dpi", [](ExportOptions& o, const std::string& v) {
             auto n = parseInt(v, kMinDpi, kMaxDpi);
             if (!n) return std::string("--dpi takes a number from 24 to 1200");
             o.dpi = *n;
             return std::string();
         }},
        {"--pdfa", [](ExportOptions& o, const std::string& v) {  // only as --pdfa=PART
             // A bare --pdfa never gets here: parseExportOptions sets part 2b itself, so "--pdfa
             // 1b" reads 1b as a job file.
             if (v == "2b") o.archive = PdfArchive::A2b;
             else if (v == "1b") o.archive = PdfArchive::A1b;
             else return std::string("--pdfa takes 2b or 1b");
             return std::string();
         }},
        {"--print-date", [](ExportOptions& o, const std::string& v) {
             if (!isCalendarDate(v)) return std::string("--print-date takes a date as yyyymmdd");
             o.printDate = v;
             return std::string();
         }},
        {"--user-password", [](ExportOptions& o, const std::string& v) {
             if (v != "id-last6")
                 return std::string("--user-password takes id-last6 (passwords never come from the command line)");
             o.userPasswordRule = v;
             return std::string();
         }},
        {"--owner-password-file", storedIn(&ExportOptions::ownerPasswordFile)},
        {"--sign", storedIn(&ExportOptions::signKeyFile)},
        {"--sign-pass-file", storedIn(&ExportOptions::signPassFile)},
        {"--sign-image", storedIn(&ExportOptions::signImageFile)},
        {"--sign-box", [](ExportOptions& o, const std::string& v) {
             o.signBox = parseBox(v);
             if (!o.signBox) return std::string("--sign-box takes X,Y,W,H in template pixels");
             return std::string();
         }},
        {"--manifest", storedIn(&ExportOptions::manifestFile)},
    };
    return table;
}

// Options that only make sense together; empty when they fit.
std::string combinationError(const ExportOptions& o) {
    const bool signing = !o.signKeyFile.empty();
    if (o.encrypt && o.archive != PdfArchive::None)
        return "--pdfa and --encrypt do not go together: PDF/A forbids encryption";
    if ((o.encrypt || signing) && o.format != OutputFormat::Pdf)
        return "--encrypt and --sign make PDF files only, not --format png";
    if (o.encrypt && o.ownerPasswordFile.empty()) return "--encrypt needs --owner-password-file";
    if (!o.encrypt && (!o.userPasswordRule.empty() || !o.ownerPasswordFile.empty()))
        return "--user-password and --owner-password-file need --encrypt";
    if (!signing && (!o.signPassFile.empty() || !o.signImageFile.empty() || o.signBox))
        return "--sign-pass-file, --sign-image and --sign-box need --sign";
    // Each side is true when its part is missing, so this catches one given without the other.
    if (o.signImageFile.empty() != !o.signBox) return "--sign-image and --sign-box go together";
    return {};
}

}  // namespace

// Expects the arguments without the program name, which would otherwise count as a job file.
ParseResult parseExportOptions(const std::vector<std::string>& args) {
    ExportOptions options;
    bool onlyFiles = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and an empty argument are kept as job files; after "--" so is everything,
        // even names that start with a dash.
        if (onlyFiles || arg.empty() || arg[0] != '-' || arg == "-") {
            options.jobFiles.push_back(arg);
            continue;
        }
        if (arg == "--") { onlyFiles = true; continue; }
        if (arg == "-h" || arg == "--help") { options.help = true; continue; }
        if (arg == "--version") { options.version = true; continue; }
        if (arg == "--pdfa") { options.archive = PdfArchive::A2b; continue; }
        if (arg == "--encrypt") { options.encrypt = true; continue; }

        std::string name = arg, value;
        bool hasValue = false;
        // Only the first "=" splits, so the value may hold more of them.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);  // --name=value
            value = arg.substr(eq + 1);
            hasValue = true;
        } else if (arg.size() > 2 && arg[1] != '-') {
            // Short options take the rest as it stands: "-j2" gives "2", and "-s=" gives "=".
            name = arg.substr(0, 2);  // -j2
            value = arg.substr(2);
            hasValue = true;
        }
        auto setter = valueOptions().find(name);
        if (setter == valueOptions().end()) return {std::nullopt, "unknown option " + arg};
        if (!hasValue) {
            if (i + 1 >= args.size()) return {std::nullopt, name + " needs a value"};
            // The next argument is the value whatever it looks like, even with a leading dash;
            // advancing i keeps it from being read again.
            value = args[++i];
        }
        if (std::string error = setter->second(options, value); !error.empty())
            return {std::nullopt, error};
    }
    // Help and version work without job files, but the combination check below still applies to
    // them.
    if (!options.help && !options.version && options.jobFiles.empty())
        return {std::nullopt, "no job file given"};
    if (std::string error = combinationError(options); !error.empty()) return {std::nullopt, error};
    // Filled in only now, because combinationError takes a rule that is set to mean that
    // --user-password was given.
    if (options.encrypt && options.userPasswordRule.empty()) options.userPasswordRule = "id-last6";
    return {options, {}};
}

// Defaults and accepted values are repeated here as plain text, so a change in ExportOptions or
// the table needs one here too.
std::string exportUsage() {
    return "Usage: billprint-export [options] JOBFILE...\n"
           "Renders each job file to PDF (or PNG pages), as the printer would get it.\n"
           "Job files are never deleted.\n\n"
           "  -o DIR              output folder (default: the current folder)\n"
           "  -s C                field separator (default ,)\n"
           "  -q C                quote character (default \"; @ also means \")\n"
           "  -j N                parallel workers (default: the number of cores)\n"
           "  --format pdf|png    PDF file, or one PNG per page (default pdf)\n"
           "  --dpi N             PNG resolution (default 96)\n"
           "  --pdfa[=2b|1b]      PDF/A output for archives (default part 2b)\n"
           "  --print-date yyyymmdd  the print date to print (default: today)\n"
           "  --encrypt           AES-256 encryption, one user password per document\n"
           "  --user-password id-last6  the user password: the last six characters of the\n"
           "                      customer's identity number (the default)\n"
           "  --owner-password-file FILE  the owner password, from a file\n"
           "  --sign FILE.p12     sign every PDF (PAdES) with this key and certificate\n"
           "  --sign-pass-file FILE  its passphrase (default: $BILLPRINT_SIGN_PASS)\n"
           "  --sign-image FILE.png --sign-box X,Y,W,H  a visible seal on the last page\n"
           "  --manifest FILE     one JSON line per job: files, checksums, customer\n"
           "  -h, --help          this text\n"
           "  --version           the version\n\n"
           "Exit code: 0 all exported, 1 some job failed, 2 bad options,\n"
           "130 interrupted by Ctrl-C (the jobs left are listed \"JOBFILE: not done\").\n";
}

}  // namespace bp::exporter
