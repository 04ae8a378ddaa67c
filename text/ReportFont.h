#pragma once
// A template font: face name as the template gives it ("新宋体", "宋体", "Arial"), character
// height in template pixels (the font's pixel size), bold, and the charset code (134 = GB2312,
// 1 = default). The colour is always black.
#include <QString>

namespace bp {

struct ReportFont {
    static constexpr int kDefaultCharset = 1;
    static constexpr int kGb2312Charset = 134;

    QString face;
    int pixelHeight = 12;
    bool bold = false;
    int charset = kDefaultCharset;

    bool operator==(const ReportFont&) const = default;
};

}  // namespace bp
