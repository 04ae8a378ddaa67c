/*
 * Puts the company's fax number and address into captions in place of their "${...}" placeholders.
 * Values are converted from GBK to UTF-8 once per thread and kept until the settings generation
 * changes, so repeated captions cost only a string search.
 */
#include "layout/TemplateSettings.h"

#include "layout/CompanySettings.h"
#include "text/Gbk.h"

namespace bp {

namespace {

constexpr std::string_view kOpen = "${";
constexpr std::string_view kClose = "}";

// The UTF-8 value of a printable key (the settings hold GBK).
const std::string& utf8Value(std::string_view key) {
    // Views handed out by serviceFaxUtf8 and serviceAddressUtf8 point into these strings, so a
    // reload on the same thread invalidates them.
    thread_local int generation = -1;
    thread_local std::string fax;
    thread_local std::string address;
    if (generation != companySettingsGeneration()) {
        const CompanySettings& settings = companySettings();
        fax = gbkToUtf8(settings.printable("service_fax")->gbk);
        address = gbkToUtf8(settings.printable("service_address")->gbk);
        // Stored last: if a conversion throws, the old generation stays and the next call tries
        // again.
        generation = companySettingsGeneration();
    }
    // Every key but "service_fax" yields the address, so a further printable key needs its own
    // string and branch here.
    return key == "service_fax" ? fax : address;
}

}  // namespace

std::string_view serviceFaxUtf8() { return utf8Value("service_fax"); }
std::string_view serviceAddressUtf8() { return utf8Value("service_address"); }

std::string_view settingKeyOf(std::string_view placeholder) {
    for (const PrintableKey& printable : kPrintableKeys)
        if (printable.placeholder == placeholder) return printable.key;
    return {};
}

std::vector<std::string> placeholdersIn(std::string_view utf8Caption) {
    std::vector<std::string> names;
    // The search resumes just past "${", not past "}": "${A${B}" gives "A${B" and then "B". An
    // opening without a close ends the scan.
    for (std::size_t at = utf8Caption.find(kOpen); at != std::string_view::npos;
         at = utf8Caption.find(kOpen, at + kOpen.size())) {
        const std::size_t end = utf8Caption.find(kClose, at + kOpen.size());
        if (end == std::string_view::npos) break;
        names.emplace_back(utf8Caption.substr(at + kOpen.size(), end - at - kOpen.size()));
    }
    return names;
}

std::string expandTemplateSettings(std::string_view utf8Caption) {
    std::string result(utf8Caption);
    // A caption that prints no setting needs none to be loaded.
    if (result.find(kOpen) == std::string::npos) return result;
    for (const PrintableKey& printable : kPrintableKeys) {
        const std::string placeholder =
            std::string(kOpen) + std::string(printable.placeholder) + std::string(kClose);
        const std::string& value = utf8Value(printable.key);
        // Search past each replacement, so a value that contains a placeholder is left alone.
        for (std::size_t at = result.find(placeholder); at != std::string::npos;
             at = result.find(placeholder, at + value.size())) {
            result.replace(at, placeholder.size(), value);
        }
    }
    return result;
}

}  // namespace bp
