#pragma once
// Big-endian numbers in font tables, read as 0 past the end so a damaged table reads as zeros
// instead of beyond its bytes, and appended to the tables the writer makes.
#include <QByteArray>
#include <cstdint>
#include <string>

namespace bp::pdf {

inline std::uint16_t u16(const QByteArray& data, qsizetype at) {
    if (at < 0 || at + 2 > data.size()) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData() + at);
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
inline std::int16_t s16(const QByteArray& data, qsizetype at) {
    return static_cast<std::int16_t>(u16(data, at));
}
inline std::uint32_t u32(const QByteArray& data, qsizetype at) {
    return static_cast<std::uint32_t>(u16(data, at)) << 16 | u16(data, at + 2);
}

inline void put16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value & 0xff);
}
inline void put32(std::string& out, std::uint32_t value) {
    put16(out, static_cast<std::uint16_t>(value >> 16));
    put16(out, static_cast<std::uint16_t>(value & 0xffff));
}

}  // namespace bp::pdf
