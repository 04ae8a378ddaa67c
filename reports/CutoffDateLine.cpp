/*
 * Joins a fixed caption, converted to GBK once, and the date in Chinese form.
 */
#include "reports/CutoffDateLine.h"

#include "text/Gbk.h"
#include "text/ValueFormatters.h"

namespace bp {

std::string cutoffDateLine(std::string_view yyyymmdd) {
    static const std::string prefix = utf8ToGbk("截止日期 ");
    return prefix + FormatChineseDate(yyyymmdd);
}

}  // namespace bp
