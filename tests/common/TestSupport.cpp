/*
 * Gives the GBK conversions short names for tests and joins relative paths to the source and build
 * roots, which come in as macros.
 */
#include "TestSupport.h"

#include "text/Gbk.h"

namespace bp::test {

std::string gbk(std::string_view utf8) { return utf8ToGbk(utf8); }
std::string utf8(std::string_view gbkText) { return gbkToUtf8(gbkText); }

std::string sourcePath(std::string_view relative) {
    return std::string(BILLPRINT_SOURCE_DIR) + "/" + std::string(relative);
}
std::string binaryPath(std::string_view relative) {
    return std::string(BILLPRINT_BINARY_DIR) + "/" + std::string(relative);
}

}  // namespace bp::test
