#pragma once
// A private temporary folder for one test, removed with everything in it.
#include <string>
#include <string_view>

namespace bp::test {

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string pathOf(std::string_view name) const;
    // Writes bytes to name (created or replaced); returns its path.
    std::string write(std::string_view name, std::string_view bytes) const;

private:
    std::string path_;
};

bool fileExists(const std::string& path);

}  // namespace bp::test
