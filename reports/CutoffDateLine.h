#pragma once
// The cut-off date line both reports print: "截止日期 " and the date in Chinese form.
#include <string>
#include <string_view>

namespace bp {

// GBK. "20090228" -> "截止日期 2009年2月28日".
std::string cutoffDateLine(std::string_view yyyymmdd);

}  // namespace bp
