#pragma once
// The company's settings that templates print (the customer-service fax number and postal
// address in the note line of both reports). A caption names them as "${SERVICE_FAX}" and
// "${SERVICE_ADDRESS}"; the values come from the settings file (CompanySettings.h).
#include <string>
#include <string_view>
#include <vector>

namespace bp {

std::string_view serviceFaxUtf8();
std::string_view serviceAddressUtf8();

// The caption with every setting placeholder replaced by its value (UTF-8 in, UTF-8 out);
// a placeholder that names no setting is left as it stands.
std::string expandTemplateSettings(std::string_view utf8Caption);

// The names between "${" and "}" in a caption, in order.
std::vector<std::string> placeholdersIn(std::string_view utf8Caption);
// The settings key a placeholder name stands for, or empty when it names none.
std::string_view settingKeyOf(std::string_view placeholder);

}  // namespace bp
