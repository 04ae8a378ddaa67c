// The reader of CID-keyed CFF fonts and the programs of their subsets put together from it, on
// damaged CFF tables: a table is read or refused, never read past its end, and a program made
// from it reads back with the CIDs it was given.
#include <QByteArray>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "pdf/CffCharset.h"
#include "pdf/CidKeyedCff.h"

namespace {

constexpr std::size_t kMaxGlyphs = 40;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = bp::fuzz::bytesOf(data, size);
    const QByteArray cff(input.data(), static_cast<qsizetype>(input.size()));
    const auto charset = bp::pdf::readCffCharset(cff);
    if (!charset || !charset->cidKeyed) return 0;
    const auto font = bp::pdf::CidKeyedCff::read(cff, charset->glyphs);
    if (!font) return 0;
    // .notdef first, the others from the last one down: CIDs out of order.
    std::vector<std::uint16_t> glyphs{0}, cids{0};
    std::vector<std::uint32_t> sizes{1};
    for (std::size_t glyph = charset->glyphs - 1; glyph > 0 && glyphs.size() < kMaxGlyphs; --glyph) {
        glyphs.push_back(static_cast<std::uint16_t>(glyph));
        cids.push_back(charset->cids[glyph]);
        sizes.push_back(static_cast<std::uint32_t>(1 + glyph % 7));
    }
    std::string program = font->programBefore(glyphs, cids, sizes);
    for (std::uint32_t length : sizes) program.append(length, '\x0e');  // endchar
    const QByteArray table = QByteArray::fromStdString(program);
    const auto again = bp::pdf::readCffCharset(table);
    if (!again || again->cids != cids || !bp::pdf::CidKeyedCff::read(table, again->glyphs)) std::abort();
    return 0;
}
