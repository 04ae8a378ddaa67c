// The company settings file: any bytes end in settings or in one message, never in a crash;
// settings that load print their values and name their lines.
#include "FuzzSupport.h"
#include "layout/CompanySettings.h"
#include "text/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const bp::CompanySettings settings = bp::parseCompanySettings(
            bp::fuzz::bytesOf(data, size), "/fuzz/billprint.conf", bp::SettingsChoice::Found);
        for (const bp::PrintableKey& key : bp::kPrintableKeys) {
            const bp::SettingValue* value = settings.printable(key.key);
            if (value == nullptr || value->line < 1) __builtin_trap();  // a required key got through missing
            (void)settings.valueError(key.key, "a fault").message();
        }
    } catch (const bp::Error&) {
    }
    return 0;
}
