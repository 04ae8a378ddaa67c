/*
 * Measures a character through Qt the first time a thread needs it in a given font, and answers
 * later requests from a table. TextMeasure finds or creates the thread's FontAdvances for the
 * font, and that object looks up or measures the single character. textWidth fetches the font's
 * entry once and then sums over the text. Entries are never evicted, so the tables grow with the
 * fonts and characters used.
 */
#include "text/TextMeasure.h"

#include <QFontMetricsF>
#include <QHash>

#include <array>
#include <cmath>
#include <unordered_map>

#include "text/Fonts.h"
#include "text/Gbk.h"
#include "text/TextWork.h"

namespace bp {

// Only advances are kept, never Qt font objects: a thread's cache may outlive the application
// object, and plain numbers are safe to destroy at any time.
struct FontAdvances::Cache {
    ReportFont font;
    std::array<double, 256> singleByte;  // NaN until measured
    std::unordered_map<std::uint32_t, double> doubleByte;
};

FontAdvances::FontAdvances(ReportFont font) : cache_(std::make_unique<Cache>()) {
    cache_->font = std::move(font);
    // Zero could not mark an unmeasured slot, since a character may really have a zero advance.
    cache_->singleByte.fill(std::nan(""));
}

// Defined here, where Cache is a complete type, because unique_ptr needs that to delete it.
FontAdvances::~FontAdvances() = default;

namespace {

double measure(const ReportFont& font, std::string_view text, std::size_t pos) {
    QString character;
    appendGbkChar(character, text, pos);
    return QFontMetricsF(toQFont(font)).horizontalAdvance(character);
}

}  // namespace

double FontAdvances::charAdvance(std::string_view text, std::size_t pos) {
    // Counts every request, including those answered from the cache.
    ++detail::textWorkCounters().measuredCharacters;
    const auto first = static_cast<unsigned char>(text[pos]);
    if (gbkCharLength(text, pos) == 1) {
        double& slot = cache_->singleByte[first];
        if (std::isnan(slot)) slot = measure(cache_->font, text, pos);
        return slot;
    }
    // Lead byte high, second byte low: 0xB0 0xA1 gives the key 0xB0A1.
    const std::uint32_t code = first << 8 | static_cast<unsigned char>(text[pos + 1]);
    const auto found = cache_->doubleByte.find(code);
    if (found != cache_->doubleByte.end()) return found->second;
    const double advance = measure(cache_->font, text, pos);
    cache_->doubleByte.emplace(code, advance);
    return advance;
}

namespace {

// Charset changes nothing the measure sees, so it is not part of the key.
struct FontKey {
    QString face;
    int pixelHeight;
    bool bold;
    bool operator==(const FontKey&) const = default;
};

struct FontKeyHash {
    std::size_t operator()(const FontKey& key) const {
        // The shift leaves bit 0 of the height term free for bold: 12 px gives 24, and bold flips
        // the lowest bit of the mix.
        return qHash(key.face) ^ (static_cast<std::size_t>(key.pixelHeight) << 1) ^
               static_cast<std::size_t>(key.bold);
    }
};

struct ThreadCache {
    std::unordered_map<FontKey, std::unique_ptr<FontAdvances>, FontKeyHash> fonts;
    FontKey lastKey{QString(), -1, false};
    FontAdvances* last = nullptr;
};

}  // namespace

FontAdvances& TextMeasure::advancesOf(const ReportFont& font) {
    thread_local ThreadCache cache;
    FontKey key{font.face, font.pixelHeight, font.bold};
    // Repeated calls with one font skip the hash lookup; the null test covers the first call.
    if (cache.last && key == cache.lastKey) return *cache.last;
    auto& slot = cache.fonts[key];
    if (!slot) slot = std::make_unique<FontAdvances>(font);
    cache.lastKey = std::move(key);
    // The map holds unique_ptrs, so a rehash moves only the pointers, and both this shortcut and
    // references already handed out stay valid.
    cache.last = slot.get();
    return *slot;
}

double TextMeasure::charAdvance(const ReportFont& font, std::string_view text, std::size_t pos) {
    return advancesOf(font).charAdvance(text, pos);
}

double TextMeasure::textWidth(const ReportFont& font, std::string_view text) {
    FontAdvances& advances = advancesOf(font);
    double width = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += gbkCharLength(text, pos))
        width += advances.charAdvance(text, pos);
    return width;
}

}  // namespace bp
