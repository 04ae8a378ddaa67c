/*
 * Finds the font file behind a Qt face and hands out one of its tables without copying it.
 * Fontconfig lists the files of the face's family; each candidate is mapped and compared with Qt's
 * face until one matches and has the wanted table. The bytes then point into the mapping, so the
 * open file is kept beside them. If no candidate serves, the table comes from Qt.
 */
#include "pdf/FontFileTable.h"

#include <fontconfig/fontconfig.h>

#include <string_view>

#include "pdf/FontBytes.h"

namespace bp::pdf {
namespace {

constexpr qsizetype kTableRecord = 16;
constexpr qsizetype kDirectoryHeader = 12;
constexpr int kFaceIndexBits = 0xffff;  // the rest names a variable face's instance

// The table's bytes in a mapped font file (a collection's face by index); empty when absent.
QByteArray tableIn(const QByteArray& file, int faceIndex, std::string_view tag) {
    qsizetype directory = 0;
    if (file.startsWith("ttcf")) {
        // A collection starts with its face count at byte 8 and the directory offsets from byte
        // 12: face 2 has its offset at 12 + 4 * 2 = 20.
        if (faceIndex >= qsizetype{u32(file, 8)}) return {};
        directory = u32(file, 12 + 4 * qsizetype{faceIndex});
    } else if (faceIndex != 0) {
        // A file that is no collection holds one face, number 0.
        return {};
    }
    // A directory offset past the end reads as 0 tables, so the loop is skipped and the result is
    // empty.
    const int tables = u16(file, directory + 4);
    for (int i = 0; i < tables; ++i) {
        const qsizetype record = directory + kDirectoryHeader + kTableRecord * i;
        if (record + kTableRecord > file.size()) return {};
        if (std::string_view(file.constData() + record, 4) != tag) continue;
        const qsizetype offset = u32(file, record + 8);
        const qsizetype length = u32(file, record + 12);
        // Offsets count from the start of the file, in a collection too. Both values are unsigned
        // 32-bit reads held in qsizetype, so on a 64-bit platform the sum cannot overflow before
        // it is compared.
        if (offset + length > file.size()) return {};
        // No copy: the result is valid only while the file's bytes are.
        return QByteArray::fromRawData(file.constData() + offset, length);
    }
    return {};
}

struct FcDestroy {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

}  // namespace

FontFileTable::FontFileTable(const QRawFont& font, const char* tag) {
    const std::unique_ptr<FcPattern, FcDestroy> pattern(FcPatternCreate());
    const QByteArray family = font.familyName().toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    const std::unique_ptr<FcObjectSet, FcDestroy> objects(FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr));
    // The family name alone can match several files, such as regular and bold, so map() has to
    // tell them apart.
    const std::unique_ptr<FcFontSet, FcDestroy> fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* path = nullptr;
        int index = 0;
        // The path belongs to the font set and must not be freed here.
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &path) != FcResultMatch) continue;
        FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
        // The mask leaves the face number: 0x20001 gives face 1.
        if (map(font, tag, QString::fromUtf8(reinterpret_cast<const char*>(path)), index & kFaceIndexBits))
            return;
    }
    bytes_ = font.fontTable(tag);
}

// Leaves file_ unset unless it succeeds; on failure the local QFile closes and unmaps the
// candidate.
bool FontFileTable::map(const QRawFont& font, const char* tag, const QString& path, int faceIndex) {
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) return false;
    const uchar* mapped = file->map(0, file->size());
    if (!mapped) return false;
    const QByteArray whole = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), file->size());
    // The face Qt loaded: the same metrics, glyph count and horizontal metrics.
    for (const char* same : {"head", "hhea", "maxp", "hmtx"})
        if (tableIn(whole, faceIndex, same) != font.fontTable(same)) return false;
    bytes_ = tableIn(whole, faceIndex, tag);
    if (bytes_.isEmpty()) return false;
    // Destroying the QFile would unmap the memory bytes_ points into, so it moves to the member.
    file_ = std::move(file);
    return true;
}

}  // namespace bp::pdf
