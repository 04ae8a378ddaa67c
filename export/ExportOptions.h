#pragma once
// Command line of billprint-export.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "layout/TemplateUnits.h"
#include "pdf/PdfArchive.h"

namespace bp::exporter {

enum class OutputFormat { Pdf, Png };
// What --manifest does with a manifest that is there already.
enum class ExistingManifest { Append, Refuse };
// Permissions of the files that hold customers' personal data, unless --mode says otherwise.
inline constexpr unsigned kPersonalDataMode = 0600;

struct EstatementSecrets;  // read from the files the options name, before the workers start

struct ExportOptions {
    std::string outputDir = ".";
    char separator = ',';
    char quote = '"';
    int workers = 0;  // 0: one per core
    // A worker silent on one job for longer is killed and the job fails (a hung or stopped worker).
    int jobTimeLimitSeconds = 600;
    OutputFormat format = OutputFormat::Pdf;
    int dpi = kTemplateDpi;                           // a template pixel per image pixel
    pdf::PdfArchive archive = pdf::PdfArchive::None;  // --pdfa: PDF/A-2b; --pdfa=1b: PDF/A-1b; --pdfa=2a
    pdf::PdfUa ua = pdf::PdfUa::None;                 // --pdfua: claims PDF/UA-1
    std::string printDate;                            // yyyymmdd; empty: today
    // E-statements: file names only; what they hold is read into secrets.
    bool encrypt = false;
    std::string userPasswordRule;  // "id-last6"
    std::string userPasswordFile;  // fund_account<TAB>password lines, instead of the rule
    std::string ownerPasswordFile;
    std::string signKeyFile;    // PKCS#12
    std::string signPassFile;   // empty: the environment's BILLPRINT_SIGN_PASS
    std::string signChainFile;  // PEM certificates up to the root, beside the PKCS#12's
    std::string signImageFile;
    std::optional<std::array<int, 4>> signBox;  // x, y, width, height in template pixels
    std::string tsaUrl;                         // --tsa: the time-stamping authority, http://
    std::string ocspUrl;                        // --ocsp: the signer's OCSP responder, http://
    std::string manifestFile;
    ExistingManifest existingManifest = ExistingManifest::Append;
    unsigned fileMode = kPersonalDataMode;  // --mode: the outputs' and a new manifest's permissions
    std::shared_ptr<const EstatementSecrets> secrets;
    std::vector<std::string> jobFiles;  // with --check-templates: the template files to check
    std::string configFile;             // --config: the company settings; empty: the usual places
    bool checkTemplates = false;        // check templates, print nothing
    bool proof = false;                 // render the proof sheets of the templates into -o
    bool help = false;
    bool version = false;
};

struct ParseResult {
    std::optional<ExportOptions> options;
    std::string error;  // set when options is empty
};

ParseResult parseExportOptions(const std::vector<std::string>& args);

std::string exportUsage();

}  // namespace bp::exporter
