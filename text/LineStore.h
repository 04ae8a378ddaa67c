#pragma once
// The job file's lines, numbered from 0, as the host wrote them (GBK bytes, never re-encoded).
//
// Line rules: the text ends at the first NUL; CR LF, a lone CR and a lone LF each end a line
// (LF CR is two breaks); a break at the very end opens no further line; a line keeps at most
// its first 4096 bytes; a line past the end reads as empty text.
#include <string>
#include <string_view>
#include <vector>

namespace bp {

class LineStore {
public:
    static constexpr std::size_t kMaxLineBytes = 4096;

    LineStore() = default;
    static LineStore fromBytes(std::string_view bytes);

    int count() const { return static_cast<int>(lines_.size()); }
    // Empty text for any index outside 0..count()-1.
    const std::string& line(int index) const;

private:
    std::vector<std::string> lines_;
};

}  // namespace bp
