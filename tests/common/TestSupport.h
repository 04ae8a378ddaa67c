#pragma once
// Small helpers shared by the test programs.
#include <string>
#include <string_view>

namespace bp::test {

// GBK bytes of a UTF-8 literal, so tests can be written in readable Chinese.
std::string gbk(std::string_view utf8);
// UTF-8 of GBK bytes, for readable failure messages.
std::string utf8(std::string_view gbk);

std::string sourcePath(std::string_view relative);  // below the source tree
std::string binaryPath(std::string_view relative);  // below the build tree

}  // namespace bp::test
