/*
 * Turns the command line into ExportOptions or one message for the operator. Arguments are first
 * rewritten for Qt's parser, which splits them into options, values and job files; each value is
 * then given to its setter from the valueOptions table, in command-line order. Rules that span
 * several options run after all setters, as they compare final values, and the password rule's
 * default is filled in last. Byte strings travel through the parser as Latin-1 text and are turned
 * back on the way out.
 */
#include "export/ExportOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <map>
#include <vector>

#include "export/OptionValues.h"
#include "layout/TemplateUnits.h"
#include "text/OperatorLanguage.h"

namespace bp::exporter {
namespace {

// Options that only make sense together; empty when they fit.
std::string combinationError(const ExportOptions& o) {
    // The first rule broken gives the message, so later rules may count on earlier ones: past the
    // --sign test, a seal or a time-stamp address implies a signing key.
    const bool signing = !o.signKeyFile.empty();
    if (o.encrypt && o.archive != pdf::PdfArchive::None)
        return "--pdfa and --encrypt do not go together: PDF/A forbids encryption";
    if ((o.encrypt || signing) && o.format != OutputFormat::Pdf)
        return "--encrypt and --sign make PDF files only, not --format png";
    if (o.ua != pdf::PdfUa::None && o.format != OutputFormat::Pdf)
        return "--pdfua makes PDF files only, not --format png";
    if (o.encrypt && o.ownerPasswordFile.empty()) return "--encrypt needs --owner-password-file";
    if (!o.encrypt &&
        (!o.userPasswordRule.empty() || !o.userPasswordFile.empty() || !o.ownerPasswordFile.empty()))
        return "--user-password, --user-password-file and --owner-password-file need --encrypt";
    if (!o.userPasswordRule.empty() && !o.userPasswordFile.empty())
        return "--user-password and --user-password-file do not go together";
    if (!signing && (!o.signPassFile.empty() || !o.signChainFile.empty() || !o.signImageFile.empty() ||
                     o.signBox || !o.tsaUrl.empty()))
        return "--sign-pass-file, --sign-chain, --sign-image, --sign-box and --tsa need --sign";
    // Two negations compared: they differ just when one of picture and box is given without the
    // other.
    if (o.signImageFile.empty() != !o.signBox) return "--sign-image and --sign-box go together";
    if (!o.ocspUrl.empty() && o.tsaUrl.empty()) return "--ocsp needs --tsa";
    // Append is the default, so an explicit append without a manifest looks the same as no option
    // and passes.
    if (o.manifestFile.empty() && o.existingManifest != ExistingManifest::Append)
        return "--manifest-exists needs --manifest";
    if (o.archive != pdf::PdfArchive::None && o.format != OutputFormat::Pdf)
        return "--pdfa makes PDF files only, not --format png";
    // X + W and Y + H are the far edges: a box at X 594 that is 200 wide ends at 794 and fits; at
    // X 600 it would end at 800 and is refused.
    if (o.signBox && ((*o.signBox)[0] + (*o.signBox)[2] > kA4WidthPixels ||
                      (*o.signBox)[1] + (*o.signBox)[3] > kA4HeightPixels))
        return "--sign-box lies off the page (794 x 1123 template pixels)";
    return {};
}

// Must name the same options that addOptions registers without a value. One missing here would
// send applyOptions looking for a value that the parser never stored. Both h and help stand here
// because the parser reports the spelling used.
bool isFlag(const QString& name) {
    return name == u"h" || name == u"help" || name == u"version" || name == u"encrypt" || name == u"pdfua" ||
           name == u"check-templates" || name == u"proof";
}

// "-o" for o, "--format" for format: the option as the table and the messages name it.
std::string dashed(const QString& name) { return (name.size() == 1 ? "-" : "--") + name.toStdString(); }

void addOptions(QCommandLineParser& parser) {
    // Short options can be run together and a value can follow its letter, so -j4 is read as -j
    // with 4.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    parser.addOption(QCommandLineOption(QStringLiteral("version")));
    parser.addOption(QCommandLineOption(QStringLiteral("encrypt")));
    parser.addOption(QCommandLineOption(QStringLiteral("pdfua")));
    parser.addOption(QCommandLineOption(QStringLiteral("check-templates")));
    parser.addOption(QCommandLineOption(QStringLiteral("proof")));
    for (const auto& [option, setter] : valueOptions()) {
        // The table's keys carry their dashes and Qt wants names without: --format becomes format,
        // -o becomes o. dashed() undoes this for the lookup in applyOptions.
        const std::string name = option.substr(option.find_first_not_of('-'));
        parser.addOption(
            QCommandLineOption(QString::fromStdString(name), QString(), QStringLiteral("value")));
    }
}

// Every argument reaches the parser as Latin-1, one character per byte, so what comes back
// converts to the very bytes of argv: a job file's name need not be text in any encoding.
QString bytesAsText(const std::string& bytes) {
    // For example, byte 0xC4 becomes U+00C4, and textAsBytes makes it 0xC4 again.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Lossless just for text that bytesAsText made, whose characters all lie at or below U+00FF.
std::string textAsBytes(const QString& text) { return text.toLatin1().toStdString(); }

// The arguments before "--", where options can stand.
std::vector<std::string> optionArguments(const std::vector<std::string>& args) {
    return {args.begin(), std::find(args.begin(), args.end(), std::string("--"))};
}

// The parser's list: the program's name, then the arguments, a bare --pdfa as its default part
// (an option takes a value always or never there).
QStringList parserArguments(const std::vector<std::string>& args) {
    QStringList list{QStringLiteral("billprint-export")};
    const std::size_t optionCount = optionArguments(args).size();
    // The index test leaves alone a job file named --pdfa after "--". Only the bare word is
    // rewritten; --pdfa=1b passes as it is.
    for (std::size_t i = 0; i < args.size(); ++i)
        list << bytesAsText(i < optionCount && args[i] == "--pdfa" ? "--pdfa=2b" : args[i]);
    return list;
}

// The argument as written that holds the unknown option `name`.
std::string writtenAs(const std::vector<std::string>& args, const std::string& name) {
    // The parser reports a bare name, while the message shows what was typed: x out of -hx gives
    // -hx, and foo out of --foo=3 gives --foo=3. The first match wins; if none fits, the name gets
    // its dashes back.
    for (const std::string& arg : optionArguments(args)) {
        const bool longForm = arg == "--" + name || arg.rfind("--" + name + "=", 0) == 0;
        const bool shortForm = name.size() == 1 && arg.size() > 1 && arg[0] == '-' && arg[1] != '-' &&
                               arg.find(name[0], 1) != std::string::npos;
        if (longForm || shortForm) return arg;
    }
    return (name.size() == 1 ? "-" : "--") + name;
}

// Why the parser refused the arguments, as this program says it.
std::string refusal(const QCommandLineParser& parser, const std::vector<std::string>& args) {
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) return "unknown option " + writtenAs(args, textAsBytes(unknown.front()));
    // Otherwise an option that takes a value ended the arguments, or one that takes none was
    // given a value (--encrypt=yes).
    const std::vector<std::string> options = optionArguments(args);
    // No '=' in the last argument means that nothing was left for its value: a command line ending
    // in --dpi gives "--dpi needs a value".
    if (!options.empty() && options.back().find('=') == std::string::npos &&
        valueOptions().contains(options.back()))
        return options.back() + " needs a value";
    for (const std::string& arg : options) {
        const std::size_t eq = arg.find('=');
        // In --encrypt=yes the '=' is at index 9, so the 7 characters from index 2 are encrypt, a
        // flag. The whole argument is quoted back.
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos && isFlag(bytesAsText(arg.substr(2, eq - 2))))
            return "unknown option " + arg;
    }
    return parser.errorText().toStdString();
}

// Applies the options in the order they were given; the first value refused ends the parse.
std::string applyOptions(const QCommandLineParser& parser, ExportOptions& options) {
    // values() gives all values of one option, so each name keeps a count of those used. With
    // --dpi 96 -j 4 --dpi 300 the first --dpi takes index 0, which is 96, and the second takes
    // index 1, which is 300.
    std::map<QString, qsizetype> valuesTaken;
    for (const QString& name : parser.optionNames()) {
        if (name == u"h" || name == u"help")
            options.help = true;
        else if (name == u"version")
            options.version = true;
        else if (name == u"encrypt")
            options.encrypt = true;
        else if (name == u"pdfua")
            options.ua = pdf::PdfUa::Ua1;
        else if (name == u"check-templates")
            options.checkTemplates = true;
        else if (name == u"proof")
            options.proof = true;
        if (isFlag(name)) continue;
        const QString value = parser.values(name).at(valuesTaken[name]++);
        // at() finds a setter for each name that is no flag, because the parser knows only the
        // keys addOptions took from this same table. A setter answers with an empty string when it
        // accepts the value.
        std::string error = valueOptions().at(dashed(name))(options, textAsBytes(value));
        if (!error.empty()) return error;
    }
    return {};
}

}  // namespace

ParseResult parseExportOptions(const std::vector<std::string>& args) {
    QCommandLineParser parser;
    addOptions(parser);
    if (!parser.parse(parserArguments(args))) return {std::nullopt, refusal(parser, args)};
    ExportOptions options;
    // Earlier setters have already written into options when one refuses, so the half-filled
    // object is dropped and only the message goes back.
    if (std::string error = applyOptions(parser, options); !error.empty()) return {std::nullopt, error};
    for (const QString& jobFile : parser.positionalArguments())
        options.jobFiles.push_back(textAsBytes(jobFile));
    if (options.checkTemplates && options.proof)
        return {std::nullopt, "--check-templates and --proof go alone"};
    if (options.proof && !options.jobFiles.empty()) return {std::nullopt, "--proof takes no job file"};
    // --check-templates may name files, which arrive as jobFiles, yet an empty list is fine there:
    // it means the templates in use.
    const bool needsJobs = !options.help && !options.version && !options.checkTemplates && !options.proof;
    if (needsJobs && options.jobFiles.empty()) return {std::nullopt, "no job file given"};
    if (std::string error = combinationError(options); !error.empty()) return {std::nullopt, error};
    // Only after combinationError, which takes a rule that is set as one the operator gave: filled
    // in sooner, a default would look like a clash with --user-password-file.
    if (options.encrypt && options.userPasswordRule.empty() && options.userPasswordFile.empty())
        options.userPasswordRule = "id-last6";
    return {options, {}};
}

std::string exportUsage() {
    // In the operator's language; the options, JOBFILE and the quoted job line as they are.
    static constexpr const char* kUsage = QT_TRANSLATE_NOOP(
        "billprint-export",
        "Usage: billprint-export [options] JOBFILE...\n"
        "Renders each job file to PDF (or PNG pages), as the printer would get it.\n"
        "Job files are never deleted.\n\n"
        "  -o DIR              output folder (default: the current folder)\n"
        "  -s C                field separator (default ,)\n"
        "  -q C                quote character (default \"; @ also means \")\n"
        "  -j N                parallel workers (default: the number of cores)\n"
        "  --job-time-limit S  a worker silent on one job for S seconds is killed and\n"
        "                      the job fails (default 600)\n"
        "  --format pdf|png    PDF file, or one PNG per page (default pdf)\n"
        "  --dpi N             PNG resolution (default 96)\n"
        "  --pdfa[=2b|2a|1b]   PDF/A output for archives (default part 2b)\n"
        "  --pdfua             claim PDF/UA-1 (accessible; every PDF is tagged)\n"
        "  --print-date yyyymmdd  the print date to print (default: today)\n"
        "  --encrypt           AES-256 encryption, one user password per document\n"
        "  --user-password id-last6  the user password: the last six characters of the\n"
        "                      customer's identity number as on the card (the default)\n"
        "  --user-password-file FILE  the user passwords instead, one\n"
        "                      \"fund_account<TAB>password\" line per customer\n"
        "  --owner-password-file FILE  the owner password, from a file\n"
        "  --sign FILE.p12     sign every PDF (PAdES) with this key and certificate\n"
        "  --sign-pass-file FILE  its passphrase (default: $BILLPRINT_SIGN_PASS)\n"
        "  --sign-chain FILE   PEM certificates that chain it to its root\n"
        "  --sign-image FILE.png --sign-box X,Y,W,H  a visible seal on the last page\n"
        "  --tsa URL           time-stamp each signature (RFC 3161) and add the chain's\n"
        "                      validation data (PAdES B-LT); http://\n"
        "  --ocsp URL          the signing certificate's OCSP responder (default: the\n"
        "                      one the certificate names)\n"
        "  --manifest FILE     one JSON line per job: files, checksums, customer\n"
        "  --manifest-exists append|refuse  add to a manifest that is there, or stop\n"
        "                      (default append)\n"
        "  --mode OCTAL        permissions of the output files and a new manifest\n"
        "                      (default 0600)\n"
        "  --config FILE       the company settings (default: $BILLPRINT_CONFIG, then\n"
        "                      ~/.config/BillPrintOrvel/billprint.conf, /etc/billprint/billprint.conf)\n"
        "  --check-templates [FILE...]  check the templates in use (or these files), print nothing\n"
        "  --proof             render each template, plain and outlined, into -o\n"
        "  -h, --help          this text\n"
        "  --version           the version\n\n"
        "Exit code: 0 all exported, 1 some job failed, 2 bad options or the batch could\n"
        "not start (nothing was exported),\n"
        "130 interrupted by Ctrl-C (the jobs left are listed \"JOBFILE: not done\").\n");
    // The macro leaves the plain literal and only marks it for translation; the lookup happens
    // here, and its context has to match the one named there.
    return operatorText("billprint-export", kUsage).toStdString();
}

}  // namespace bp::exporter
