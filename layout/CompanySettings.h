#pragma once
// The company's own facts that stand on its documents (the customer-service fax and address)
// and where its template overrides live, read at run time from a settings file:
//
//   # /etc/billprint/billprint.conf, UTF-8
//   service_fax = 021-12345678
//   service_address = 上海市浦东新区某某路88号 客户服务部（200120）
//
// The first file found is used: the one named explicitly (billprint-export --config, or the
// environment's BILLPRINT_CONFIG), else ~/.config/BillPrintOrvel/billprint.conf, else
// /etc/billprint/billprint.conf. A file marked "sample = yes" is used only when named
// explicitly: its values must never reach an investor by default.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "text/Error.h"

namespace bp {

inline constexpr std::string_view kSystemSettingsFile = "/etc/billprint/billprint.conf";
inline constexpr std::string_view kSystemTemplatesDir = "/etc/billprint/templates";
inline constexpr std::string_view kSettingsEnvironment = "BILLPRINT_CONFIG";

// One value as read: GBK, and the line (from 1) it stands on.
struct SettingValue {
    std::string gbk;
    int line = 0;
};

enum class SettingsChoice { Found, Explicit };

struct CompanySettings {
    std::string path;  // the file read, as found
    SettingsChoice choice = SettingsChoice::Found;
    std::map<std::string, SettingValue, std::less<>> values;  // every key the file sets
    bool sample = false;
    std::string templatesDir;  // UTF-8; relative names resolved against the file's folder

    // The value of a key the templates may print, or nullptr.
    const SettingValue* printable(std::string_view key) const;
    // An error about a key's value: "FILE:LINE: key: problem" (problem UTF-8), the file's name
    // kept apart.
    Error valueError(std::string_view key, const std::string& problem) const;
};

// The keys a template may print as ${KEY} (the key in capitals), with their meaning.
struct PrintableKey {
    std::string_view key;
    std::string_view placeholder;
};
inline constexpr PrintableKey kPrintableKeys[] = {
    {"service_fax", "SERVICE_FAX"},
    {"service_address", "SERVICE_ADDRESS"},
};

// Reads and checks one file's bytes; throws bp::Error "FILE:LINE: key: problem" (UTF-8 text in
// GBK bytes) on the first fault.
CompanySettings parseCompanySettings(std::string_view bytes, const std::string& path, SettingsChoice choice);
CompanySettings readCompanySettings(const std::string& path, SettingsChoice choice);

// The file to read: explicitPath (empty: the environment's BILLPRINT_CONFIG), else the user's,
// else the system's; nullopt when none exists.
std::optional<std::pair<std::string, SettingsChoice>> findCompanySettings(const std::string& explicitPath);

// Finds, reads and checks the settings, refuses sample values that were not asked for, and makes
// them the process's settings. Throws bp::Error with the one line to show.
const CompanySettings& loadCompanySettings(const std::string& explicitPath);
// The process's settings: loaded from the usual places on first use.
const CompanySettings& companySettings();
// Replaces the process's settings (tests, and the export's check of other files).
void useCompanySettings(CompanySettings settings);
// Changes each time the settings do, so what was made from them can tell.
int companySettingsGeneration();

}  // namespace bp
