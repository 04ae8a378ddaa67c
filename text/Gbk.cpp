/*
 * Converts between GBK bytes and UTF-16 text, one character at a time. ASCII and the euro byte are
 * handled directly; double-byte characters go through two tables that the first such look-up
 * builds and later ones only read. Decoding steps through the bytes with gbkCharLength and hands
 * each position to appendGbkChar, so both must agree on where a character ends. Encoding looks
 * each code unit up in the reverse table. The UTF-8 functions chain these steps through a QString.
 */
#include "text/Gbk.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <memory>

#include "text/TextWork.h"

namespace bp {
namespace {

constexpr unsigned char kFirstLead = 0x81;
constexpr unsigned char kLastLead = 0xFE;
constexpr unsigned char kFirstTrail = 0x40;
constexpr unsigned char kLastTrail = 0xFE;
constexpr unsigned char kBadTrail = 0x7F;
// Counts the slot for 0x7F too, although no character uses it: 0xFE - 0x40 + 1 = 191 slots a lead
// byte keep index() free of a special case.
constexpr int kTrailsPerLead = kLastTrail - kFirstTrail + 1;
constexpr int kLeadCount = kLastLead - kFirstLead + 1;
constexpr char16_t kUnmapped = 0;
constexpr char16_t kReplacement = 0xFFFD;
// Code page 936 puts the euro sign on the single byte 0x80.
constexpr unsigned char kEuroByte = 0x80;
constexpr char16_t kEuroSign = 0x20AC;

bool isLeadByte(unsigned char b) { return b >= kFirstLead && b <= kLastLead; }
bool isTrailByte(unsigned char b) { return b >= kFirstTrail && b <= kLastTrail && b != kBadTrail; }

struct IconvCloser {
    void operator()(iconv_t cd) const { iconv_close(cd); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

// Both directions of the double-byte part of GBK, built once from glibc's converter so that
// decoding a character is a table look-up and never depends on converter state.
class GbkTables {
public:
    GbkTables() {
        toUnicode_.fill(kUnmapped);
        fromUnicode_.fill(0);
        IconvHandle cd = openDecoder();
        if (!cd) return;  // no converter: every double-byte character decodes as a replacement
        for (int lead = kFirstLead; lead <= kLastLead; ++lead) {
            for (int trail = kFirstTrail; trail <= kLastTrail; ++trail) {
                if (trail == kBadTrail) continue;
                const char16_t u = convertPair(cd.get(), lead, trail);
                toUnicode_[index(lead, trail)] = u;
                // Where several pairs decode to the same character, the lowest one is kept, since
                // the loops run upwards. Encoding therefore gives one fixed pair, which may differ
                // from the bytes that were decoded.
                if (u != kUnmapped && fromUnicode_[u] == 0)
                    fromUnicode_[u] = static_cast<std::uint16_t>(lead << 8 | trail);
            }
        }
    }

    // Both bytes must have passed isLeadByte and isTrailByte: the index is not checked, and a byte
    // outside those ranges could reach another pair's slot or leave the table.
    char16_t decodePair(unsigned char lead, unsigned char trail) const {
        return toUnicode_[index(lead, trail)];
    }
    // The two-byte GBK code of u, or 0 when GBK has none.
    std::uint16_t encode(char16_t u) const { return fromUnicode_[u]; }

private:
    static IconvHandle openDecoder() {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open reports failure so
        const auto failed = reinterpret_cast<iconv_t>(-1);
        for (const char* name : {"GBK", "CP936"}) {
            const iconv_t cd = iconv_open("UTF-16LE", name);
            if (cd != failed) return IconvHandle(cd);
        }
        return nullptr;
    }

    // Row by lead byte, column by trail byte: D6 D0 gives (0xD6 - 0x81) * 191 + (0xD0 - 0x40) = 85
    // * 191 + 144 = 16379.
    static int index(int lead, int trail) {
        return (lead - kFirstLead) * kTrailsPerLead + (trail - kFirstTrail);
    }

    static char16_t convertPair(iconv_t cd, int lead, int trail) {
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        unsigned char out[4] = {};
        char* inPtr = in;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t inLeft = sizeof in;
        std::size_t outLeft = sizeof out;
        // Back to the initial state, so that a pair that failed to convert cannot affect the next
        // one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // Accepts a pair only if it was consumed whole and produced exactly one UTF-16 unit: 2 of
        // the 4 output bytes must be left. A surrogate pair would leave 0 and counts as unmapped,
        // because a table entry holds a single unit.
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0 ||
            outLeft != 2)
            return kUnmapped;
        return static_cast<char16_t>(out[0] | out[1] << 8);
    }

    std::array<char16_t, std::size_t{kLeadCount} * kTrailsPerLead> toUnicode_{};
    std::array<std::uint16_t, 0x10000> fromUnicode_{};
};

const GbkTables& tables() {
    // The language runs this initialisation once, even when several threads arrive together;
    // afterwards the tables are const and can be read without a lock.
    static const GbkTables instance;
    return instance;
}

}  // namespace

int gbkCharLength(std::string_view text, std::size_t pos) {
    // The last byte has no trail byte to look at, so it counts as one even when it is a lead byte.
    // The result is never 0, which keeps the loops that add it to pos moving.
    if (pos + 1 >= text.size()) return 1;
    const auto lead = static_cast<unsigned char>(text[pos]);
    const auto trail = static_cast<unsigned char>(text[pos + 1]);
    return isLeadByte(lead) && isTrailByte(trail) ? 2 : 1;
}

void appendGbkChar(QString& out, std::string_view text, std::size_t pos) {
    ++detail::textWorkCounters().decodedCharacters;
    const auto first = static_cast<unsigned char>(text[pos]);
    if (first < 0x80) {
        out.append(QChar(char16_t(first)));
        return;
    }
    // Must come before the length test: 0x80 lies below the lead range, so it would otherwise end
    // up as a replacement character.
    if (first == kEuroByte) {
        out.append(QChar(kEuroSign));
        return;
    }
    if (gbkCharLength(text, pos) == 1) {
        out.append(QChar(kReplacement));
        return;
    }
    const char16_t u = tables().decodePair(first, static_cast<unsigned char>(text[pos + 1]));
    if (u == kUnmapped) {
        // A well-formed pair that GBK leaves unassigned: one replacement per byte.
        out.append(QChar(kReplacement));
        out.append(QChar(kReplacement));
    } else {
        out.append(QChar(u));
    }
}

QString gbkToUnicode(std::string_view gbk) {
    QString out;
    out.reserve(static_cast<qsizetype>(gbk.size()));
    for (std::size_t pos = 0; pos < gbk.size(); pos += gbkCharLength(gbk, pos)) appendGbkChar(out, gbk, pos);
    return out;
}

std::string unicodeToGbk(QStringView text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()) * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // Skips both halves, so the pair gives one '?' rather than two. A surrogate without its
        // partner falls through to the table, finds no code and also becomes '?'.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            out.push_back('?');  // outside the Basic Multilingual Plane: never in GBK
            ++i;
            continue;
        }
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else if (u == kEuroSign) {
            // Tested before the table, so the euro is written as one byte even if the converter
            // also knows a pair for it.
            out.push_back(static_cast<char>(kEuroByte));
        } else if (const std::uint16_t code = tables().encode(u); code != 0) {
            out.push_back(static_cast<char>(code >> 8));
            out.push_back(static_cast<char>(code & 0xFF));
        } else {
            out.push_back('?');
        }
    }
    return out;
}

std::string utf8ToGbk(std::string_view utf8) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    return unicodeToGbk(text);
}

std::string gbkToUtf8(std::string_view gbk) {
    const QByteArray utf8 = gbkToUnicode(gbk).toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

}  // namespace bp
