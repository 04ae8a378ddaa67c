#pragma once
// A record line as the host writes it: each field in double quotes, separated by commas,
// in GBK. The benchmarks write their fields in readable UTF-8.
#include <string>
#include <vector>

#include "text/Gbk.h"

namespace bench {

inline std::string recordLine(const std::vector<std::string>& utf8Fields) {
    std::string line;
    for (std::size_t i = 0; i < utf8Fields.size(); ++i) {
        if (i > 0) line += ',';
        line += '"' + bp::utf8ToGbk(utf8Fields[i]) + '"';
    }
    return line;
}

}  // namespace bench
