#pragma once
// The operator's settings that templates print (the customer-service fax number and postal
// address in the note line of both reports). Set once per build; a caption names them as
// "${SERVICE_FAX}" and "${SERVICE_ADDRESS}".
#include <string>
#include <string_view>

namespace bp {

std::string_view serviceFaxUtf8();
std::string_view serviceAddressUtf8();

// The caption with every setting placeholder replaced by its value (UTF-8 in, UTF-8 out).
std::string expandTemplateSettings(std::string_view utf8Caption);

}  // namespace bp
