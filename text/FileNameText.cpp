#include "text/FileNameText.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstdio>
#include <memory>

namespace bp {
namespace {

constexpr unsigned char kLastControl = 0x1f;
constexpr unsigned char kDelete = 0x7f;
constexpr std::size_t kOutChunk = 256;

struct IconvCloser {
    void operator()(iconv_t cd) const { iconv_close(cd); }
};
using Converter = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

// To code points, not to UTF-8: glibc's UTF-8 to UTF-8 passes through sequences beyond U+10FFFF
// (F7 A1 B0 A1), which its UTF-32 side refuses, so the bytes of such a name are escaped.
Converter localeToCodePoints() {
    const iconv_t cd = iconv_open("UTF-32LE", nl_langinfo(CODESET));
    // (iconv_t)-1 is how iconv_open says it failed: the cast is its interface.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return cd == reinterpret_cast<iconv_t>(-1) ? nullptr : Converter(cd);
}

void appendEscaped(std::string& out, unsigned char byte) {
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02X", byte);
    out += escape;
}

// Decoded text: a backslash and control characters are escaped too, so no name passes for an
// escape or breaks the line, and so is a colon before a blank, so the first ": " of a line
// ends the name.
void appendDecoded(std::string& out, std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const bool endsAName = byte == ':' && i + 1 < utf8.size() && utf8[i + 1] == ' ';
        if (byte <= kLastControl || byte == kDelete || byte == '\\' || endsAName)
            appendEscaped(out, byte);
        else
            out += utf8[i];
    }
}

void appendUtf8(std::string& out, char32_t c) {
    const auto byte = [&out](char32_t bits) { out += static_cast<char>(bits); };
    if (c < 0x80) {
        byte(c);
    } else if (c < 0x800) {
        byte(0xc0 | (c >> 6));
        byte(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        byte(0xe0 | (c >> 12));
        byte(0x80 | ((c >> 6) & 0x3f));
        byte(0x80 | (c & 0x3f));
    } else {
        byte(0xf0 | (c >> 18));
        byte(0x80 | ((c >> 12) & 0x3f));
        byte(0x80 | ((c >> 6) & 0x3f));
        byte(0x80 | (c & 0x3f));
    }
}

// UTF-32LE bytes as UTF-8.
std::string utf8Of(std::string_view codePoints) {
    std::string out;
    for (std::size_t at = 0; at + 4 <= codePoints.size(); at += 4) {
        char32_t c = 0;
        for (std::size_t i = 4; i-- > 0;) c = (c << 8) | static_cast<unsigned char>(codePoints[at + i]);
        appendUtf8(out, c);
    }
    return out;
}

// Converts as much of `in` as decodes; returns how many bytes were consumed.
std::size_t decodeRun(iconv_t cd, std::string_view in, std::string& out) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    std::string decoded;
    for (;;) {
        char buffer[kOutChunk];
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        decoded.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (result != static_cast<std::size_t>(-1)) break;
        if (errno != E2BIG) break;  // EILSEQ, EINVAL: the byte at inPtr does not decode
    }
    appendDecoded(out, utf8Of(decoded));
    return in.size() - inLeft;
}

}  // namespace

std::string displayFileName(std::string_view bytes) {
    const Converter cd = localeToCodePoints();
    std::string out;
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (cd) at += decodeRun(cd.get(), bytes.substr(at), out);
        if (at < bytes.size()) appendEscaped(out, static_cast<unsigned char>(bytes[at++]));
    }
    return out;
}

}  // namespace bp
