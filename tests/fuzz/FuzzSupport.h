#pragma once
// What the fuzz targets share: a Qt application on the offscreen platform with the template
// fonts installed (Qt draws and measures only inside one), and the input as the types our code
// reads.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bp::fuzz {

// Once per process; the application lives until exit.
void startApplication();

inline std::string_view bytesOf(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Takes values off the front of an input, zero once it runs out, so every input is usable.
class InputReader {
public:
    explicit InputReader(std::string_view bytes) : rest_(bytes) {}

    std::uint8_t byte() {
        if (rest_.empty()) return 0;
        const auto value = static_cast<std::uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return value;
    }
    std::uint16_t u16() { return static_cast<std::uint16_t>(byte() << 8 | byte()); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(u16()) << 16 | u16(); }
    std::string_view rest() const { return rest_; }

private:
    std::string_view rest_;
};

}  // namespace bp::fuzz
