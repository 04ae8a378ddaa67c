/*
 * Writes pages to a byte stream and reads them back. The stream holds the magic, the version and
 * the page count, then for each page its number, size and operation count, followed by the
 * operations, each led by a kind byte. Nothing marks where a field begins, so writers and readers
 * must handle the same fields in the same order. Sizes and counts are checked while reading, and a
 * stream that ends early or has bytes left over is refused with an error naming the file.
 */
#include "reports/output/PageFile.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <cstring>

#include "text/Error.h"
#include "text/Gbk.h"

namespace bp {
namespace {

// sizeof counts the terminating zero; the subtraction keeps it out of the file.
constexpr int kMagicLength = sizeof(kPagesFileMagic) - 1;
// Fixed, so a file reads the same whatever Qt writes it.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;
// More pixels than any page picture: a damaged size must not allocate gigabytes.
constexpr qint64 kMaxImagePixels = 64LL * 1024 * 1024;
// Far beyond any paper in template pixels; the preview renders pages at this size and more.
constexpr qint32 kMaxPageSidePx = 32768;

// These numbers are stored in the files, so changing one would make existing files read wrongly.
enum class OpKind : quint8 { Fill = 1, Text = 2, Shape = 3, Image = 4 };

std::string quotedName(const QString& fileName) { return "\"" + unicodeToGbk(fileName) + "\""; }

[[noreturn]] void throwDamaged(const QString& source) {
    throw Error(quotedName(source) + " is damaged: its saved pages cannot be read");
}

// The casts fix the integers at 32 bits in the file; readFont takes the fields in this same order.
void writeFont(QDataStream& out, const ReportFont& font) {
    out << font.face << qint32(font.pixelHeight) << font.bold << qint32(font.charset);
}

ReportFont readFont(QDataStream& in) {
    ReportFont font;
    // A stream that ends here is not reported at once: the failed status stops the loop in
    // readPage and makes decodePages throw.
    qint32 pixelHeight = 0, charset = 0;
    in >> font.face >> pixelHeight >> font.bold >> charset;
    font.pixelHeight = pixelHeight;
    font.charset = charset;
    return font;
}

// Raw pixels rather than PNG: a PNG round trip may change the image's format, and equal pages
// must load back equal.
void writeImage(QDataStream& out, const QImage& image) {
    out << qint32(image.format()) << qint32(image.width()) << qint32(image.height())
        << image.colorTable()
        << QByteArray(reinterpret_cast<const char*>(image.constBits()),
                      static_cast<qsizetype>(image.sizeInBytes()));
}

QImage readImage(QDataStream& in, const QString& source) {
    qint32 format = 0, width = 0, height = 0;
    QList<QRgb> colorTable;
    QByteArray bits;
    in >> format >> width >> height >> colorTable >> bits;
    // Checked before the sizes are used, since they decide how much memory is allocated.
    if (in.status() != QDataStream::Ok) throwDamaged(source);
    // A null image is written as the invalid format, 0 by 0, without bytes, and must load as a
    // null image again.
    if (format == QImage::Format_Invalid && width == 0 && height == 0 && bits.isEmpty()) return {};
    // Widened to 64 bits before multiplying, because 65536 by 65536 does not fit in 32. At the
    // limit, 8192 by 8192 is accepted and 8193 by 8192 refused.
    if (format <= QImage::Format_Invalid || format >= QImage::NImageFormats || width <= 0 ||
        height <= 0 || qint64(width) * height > kMaxImagePixels)
        throwDamaged(source);
    QImage image(width, height, static_cast<QImage::Format>(format));
    // The copy below fills the whole image, so the byte counts must agree exactly. Rows are padded
    // to 32 bits: 10 pixels of 24 bits take 32 bytes, not 30.
    if (image.isNull() || image.sizeInBytes() != bits.size()) throwDamaged(source);
    std::memcpy(image.bits(), bits.constData(), static_cast<std::size_t>(bits.size()));
    image.setColorTable(colorTable);
    return image;
}

// Each branch writes its kind byte first, which readOp uses to choose the fields that follow. A
// new kind of operation needs a number in OpKind, a branch here and a case there.
void writeOp(QDataStream& out, const DrawOp& op) {
    if (const auto* fill = std::get_if<FillRect>(&op)) {
        out << quint8(OpKind::Fill) << fill->rect << fill->color;
    } else if (const auto* text = std::get_if<DrawText>(&op)) {
        // The text goes out as raw bytes with a length, so its encoding is left unchanged.
        out << quint8(OpKind::Text) << QByteArray::fromStdString(text->text) << text->x << text->y
            << text->clip;
        writeFont(out, text->font);
    } else if (const auto* shape = std::get_if<DrawShape>(&op)) {
        out << quint8(OpKind::Shape) << shape->rect;
    } else if (const auto* image = std::get_if<DrawImage>(&op)) {
        out << quint8(OpKind::Image);
        writeImage(out, image->image);
        out << image->topLeft << image->clip;
    }
}

DrawOp readOp(QDataStream& in, const QString& source) {
    quint8 kind = 0;
    in >> kind;
    switch (static_cast<OpKind>(kind)) {
    case OpKind::Fill: {
        FillRect fill;
        in >> fill.rect >> fill.color;
        return fill;
    }
    case OpKind::Text: {
        DrawText text;
        QByteArray bytes;
        in >> bytes >> text.x >> text.y >> text.clip;
        text.text = bytes.toStdString();
        text.font = readFont(in);
        return text;
    }
    case OpKind::Shape: {
        DrawShape shape;
        in >> shape.rect;
        return shape;
    }
    case OpKind::Image: {
        DrawImage image;
        image.image = readImage(in, source);
        in >> image.topLeft >> image.clip;
        return image;
    }
    }
    // Reached for a kind byte outside 1 to 4, including the 0 that a read past the end leaves.
    throwDamaged(source);
}

Page readPage(QDataStream& in, const QString& source) {
    Page page;
    qint32 number = 0, width = 0, height = 0;
    quint32 opCount = 0;
    in >> number >> width >> height >> opCount;
    // Also catches a stream that ended before the sizes, since failed reads leave them 0.
    if (width <= 0 || height <= 0 || width > kMaxPageSidePx || height > kMaxPageSidePx)
        throwDamaged(source);
    page.number = number;
    page.width = width;
    page.height = height;
    // The count comes from the file, so nothing is reserved for it; a huge false count ends at the
    // first read past the data.
    for (quint32 i = 0; i < opCount && in.status() == QDataStream::Ok; ++i)
        page.ops.push_back(readOp(in, source));
    return page;
}

void checkHeader(QDataStream& in, const QString& source) {
    char magic[kMagicLength] = {};
    if (in.readRawData(magic, kMagicLength) != kMagicLength ||
        std::memcmp(magic, kPagesFileMagic, kMagicLength) != 0)
        throw Error(quotedName(source) + " is not a file of saved pages");
    quint16 version = 0;
    in >> version;
    if (in.status() != QDataStream::Ok) throwDamaged(source);
    // The version must match exactly; older and newer files are both refused.
    if (version != kPagesFileVersion)
        throw Error(quotedName(source) + " holds saved pages of version " + std::to_string(version) +
                    "; this program reads version " + std::to_string(kPagesFileVersion));
}

}  // namespace

QByteArray encodePages(const std::vector<Page>& pages) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Set before the first write, as it decides how Qt types are laid out; decodePages sets the
    // same one.
    out.setVersion(kStreamVersion);
    // Raw, without a length in front, so the file begins with the magic itself and checkHeader can
    // compare it directly.
    out.writeRawData(kPagesFileMagic, kMagicLength);
    out << kPagesFileVersion << quint32(pages.size());
    for (const Page& page : pages) {
        out << qint32(page.number) << qint32(page.width) << qint32(page.height)
            << quint32(page.ops.size());
        for (const DrawOp& op : page.ops) writeOp(out, op);
    }
    return bytes;
}

std::vector<Page> decodePages(const QByteArray& bytes, const QString& source) {
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    checkHeader(in, source);
    quint32 pageCount = 0;
    in >> pageCount;
    std::vector<Page> pages;
    for (quint32 i = 0; i < pageCount && in.status() == QDataStream::Ok; ++i)
        pages.push_back(readPage(in, source));
    // Bytes left after the last page count as damage too, as does a failed read that ended one of
    // the loops early.
    if (in.status() != QDataStream::Ok || !in.atEnd()) throwDamaged(source);
    return pages;
}

void savePages(const QString& fileName, const std::vector<Page>& pages) {
    QSaveFile file(fileName);
    // QSaveFile replaces the target only on commit, so a failed save leaves an existing file as it
    // was.
    if (!file.open(QIODevice::WriteOnly) || file.write(encodePages(pages)) < 0 || !file.commit())
        throw Error("Cannot create file " + unicodeToGbk(fileName));
}

std::vector<Page> loadPages(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) throw Error("Cannot open file " + unicodeToGbk(fileName));
    return decodePages(file.readAll(), fileName);
}

}  // namespace bp
