// The export's font readers and subsetters (TrueType and CFF outlines) on damaged fonts. An
// input is either a font file (plain or gzipped), or patches to one of the fonts the export
// embeds: a byte picks the font, then up to kMaxPatches of (where, new byte), where the first
// half of the choices fall in the tables at the front of the file; the bytes left over name
// glyphs to use besides the text's.
// Every damaged face must be embedded or refused with its message.
#include <zlib.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QRawFont>
#include <QString>
#include <vector>

#include "FuzzSupport.h"
#include "pdf/PdfFace.h"
#include "pdf/PdfFile.h"
#include "pdf/PdfFontSubset.h"
#include "text/Error.h"

namespace {

constexpr int kMaxPatches = 32;
constexpr int kMaxExtraGlyphs = 64;
constexpr qint64 kMaxFontBytes = qint64{32} * 1024 * 1024;
constexpr int kFrontBytes = 4096;

const QList<QByteArray>& embeddedFonts() {
    static const QList<QByteArray> fonts = [] {
        QList<QByteArray> read;
        for (const char* path : {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                                 "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
                                 "/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf"}) {
            QFile file(QString::fromLatin1(path));
            if (file.open(QIODevice::ReadOnly)) read.push_back(file.readAll());
        }
        return read;
    }();
    return fonts;
}

bool isFontFile(std::string_view bytes) {
    return bytes.starts_with(std::string_view("\0\1\0\0", 4)) || bytes.starts_with("true") ||
           bytes.starts_with("ttcf") || bytes.starts_with("OTTO");
}

QByteArray gunzipped(std::string_view bytes) {
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    QByteArray out;
    char chunk[65536];
    int result = Z_OK;
    while (result == Z_OK && out.size() < kMaxFontBytes) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, static_cast<qsizetype>(sizeof chunk - stream.avail_out));
    }
    inflateEnd(&stream);
    return out;
}

// The font the input describes, and the glyphs it asks for besides the text's.
QByteArray fontOf(std::string_view bytes, std::vector<bp::pdf::GlyphId>& extraGlyphs) {
    if (isFontFile(bytes)) return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (bytes.starts_with("\x1f\x8b")) return gunzipped(bytes);
    const QList<QByteArray>& fonts = embeddedFonts();
    if (fonts.isEmpty()) return {};
    bp::fuzz::InputReader input(bytes);
    QByteArray font = fonts[input.byte() % fonts.size()];
    const int patches = input.byte() % (kMaxPatches + 1);
    for (int i = 0; i < patches; ++i) {
        const std::uint8_t where = input.byte();
        const std::uint32_t offset = input.u32();
        const auto at = static_cast<qsizetype>(where < 128 ? offset % kFrontBytes : offset % font.size());
        font[at] = static_cast<char>(input.byte());
    }
    while (input.rest().size() >= 2 && extraGlyphs.size() < kMaxExtraGlyphs)
        extraGlyphs.push_back(input.u16());
    return font;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    bp::fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<bp::pdf::GlyphId> extraGlyphs;
    const QByteArray fontBytes = fontOf(bp::fuzz::bytesOf(data, size), extraGlyphs);
    const QRawFont raw(fontBytes, 12);
    if (!raw.isValid()) return 0;
    try {
        const std::unique_ptr<bp::pdf::PdfFace> face = bp::pdf::makePdfFace(raw);
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        bp::pdf::PdfFile file(pdf);
        bp::pdf::PdfFontSubset subset(*face, file.reserve());
        const QString text = QStringLiteral("Fund A 12.50 基金交易对账单，（）");
        const QList<quint32> glyphs = raw.glyphIndexesForString(text);
        for (qsizetype i = 0; i < glyphs.size() && i < text.size(); ++i)
            subset.use(static_cast<bp::pdf::GlyphId>(glyphs[i]), text[i].unicode());
        for (bp::pdf::GlyphId glyph : extraGlyphs) subset.use(glyph, 0);
        subset.write(file);
    } catch (const bp::Error&) {
    }
    return 0;
}
