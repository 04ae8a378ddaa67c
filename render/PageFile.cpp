#include "render/PageFile.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "text/Error.h"
#include "text/Gbk.h"

namespace bp {
namespace {

constexpr int kMagicLength = sizeof(kPagesFileMagic) - 1;
constexpr int kHeaderLength = kMagicLength + int(sizeof(kPagesFileVersion));
// Fixed, so a file reads the same whatever Qt writes it.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;
// How QDataStream marks a null string or byte array in place of its length.
constexpr quint32 kNullLength = 0xffffffffu;
constexpr QCryptographicHash::Algorithm kChecksumAlgorithm = QCryptographicHash::Sha256;

enum class OpKind : quint8 { Fill = 1, Text = 2, Shape = 3, Image = 4 };

std::string quotedName(const QString& fileName) { return "\"" + unicodeToGbk(fileName) + "\""; }

[[noreturn]] void throwDamaged(const QString& source) {
    throw Error(quotedName(source) + " is damaged: its saved pages cannot be read");
}

void writeFont(QDataStream& out, const ReportFont& font) {
    out << font.face << qint32(font.pixelHeight) << font.bold << qint32(font.charset);
}

// Raw pixels rather than PNG: a PNG round trip may change the image's format, and equal pages
// must load back equal.
void writeImage(QDataStream& out, const QImage& image) {
    out << qint32(image.format()) << qint32(image.width()) << qint32(image.height()) << image.colorTable()
        << QByteArray(reinterpret_cast<const char*>(image.constBits()),
                      static_cast<qsizetype>(image.sizeInBytes()));
}

void writeTag(QDataStream& out, const ContentTag& tag) {
    out << quint8(tag.role) << quint16(tag.section) << quint16(tag.row) << quint16(tag.cell)
        << qint32(tag.placement);
}

void writeOp(QDataStream& out, const DrawOp& op) {
    if (const auto* fill = std::get_if<FillRect>(&op)) {
        out << quint8(OpKind::Fill) << fill->rect << fill->color;
    } else if (const auto* text = std::get_if<DrawText>(&op)) {
        out << quint8(OpKind::Text) << QByteArray::fromStdString(text->run.gbk()) << text->x << text->y
            << text->clip;
        writeFont(out, text->font);
        writeTag(out, text->tag);
    } else if (const auto* shape = std::get_if<DrawShape>(&op)) {
        out << quint8(OpKind::Shape) << shape->rect;
    } else if (const auto* image = std::get_if<DrawImage>(&op)) {
        out << quint8(OpKind::Image);
        writeImage(out, image->image);
        out << image->topLeft << image->clip;
    }
}

// The page area an operation covers, within the page; a text is taken as wide as its bytes
// times its height (wider than any real text), within its box.
double drawnArea(const DrawOp& op, const Page& page) {
    QRectF covered;
    if (const auto* fill = std::get_if<FillRect>(&op)) {
        covered = fill->rect;
    } else if (const auto* shape = std::get_if<DrawShape>(&op)) {
        covered = shape->rect;
    } else if (const auto* text = std::get_if<DrawText>(&op)) {
        const double height = text->font.pixelHeight;
        covered = QRectF(text->x, text->y, double(text->run.gbk().size()) * height, 1.5 * height)
                      .intersected(text->clip);
    } else if (const auto* image = std::get_if<DrawImage>(&op)) {
        covered = QRectF(image->topLeft, QSizeF(image->image.size())).intersected(image->clip);
    }
    covered = covered.normalized().intersected(QRectF(0, 0, page.width, page.height));
    return covered.width() * covered.height();
}

// Reads one file's pages, checking every value against the limits in PageFile.h as it comes:
// a count is checked before anything is reserved for it, and nothing is kept that the painter
// could not draw in bounded time.
class PagesReader {
public:
    PagesReader(QDataStream& in, const QString& source) : in_(in), source_(source) {}

    // `progress` hears after each page how far the stream has got.
    std::vector<Page> pages(const std::function<void(qint64 at)>& progress) {
        std::vector<Page> pages;
        const quint32 pageCount = count(kMaxPagesPerFile);
        if (pageCount == 0) throwDamaged(source_);  // saving refuses to write no page
        for (quint32 i = 0; i < pageCount; ++i) {
            pages.push_back(page());
            progress(in_.device()->pos());
        }
        return pages;
    }

private:
    template <typename T>
    T read() {
        T value{};
        in_ >> value;
        if (in_.status() != QDataStream::Ok) throwDamaged(source_);
        return value;
    }

    quint32 count(quint32 cap) {
        const auto value = read<quint32>();
        if (value > cap) throwDamaged(source_);
        return value;
    }

    // The bytes of a length-prefixed block; the length is checked before the bytes are read.
    QByteArray block(quint32 cap) {
        const auto length = read<quint32>();
        if (length == kNullLength) return {};
        if (length > cap || length > in_.device()->bytesAvailable()) throwDamaged(source_);
        QByteArray bytes(static_cast<qsizetype>(length), Qt::Uninitialized);
        if (in_.readRawData(bytes.data(), static_cast<int>(length)) != static_cast<int>(length))
            throwDamaged(source_);
        return bytes;
    }

    QString string(quint32 capCodeUnits) {
        const auto length = read<quint32>();
        if (length == kNullLength) return {};
        if (length % 2 != 0 || length / 2 > capCodeUnits || length > in_.device()->bytesAvailable())
            throwDamaged(source_);
        QString text(static_cast<qsizetype>(length / 2), Qt::Uninitialized);
        for (QChar& unit : text) unit = QChar(read<quint16>());
        return text;
    }

    // Finite, and no further outside the page than the painter can take.
    double coordinate(double pageSide) {
        const auto value = read<double>();
        if (!std::isfinite(value) || value < -kMaxOffPagePx || value > pageSide + kMaxOffPagePx)
            throwDamaged(source_);
        return value;
    }
    QPointF point() {
        const double x = coordinate(page_.width);
        return {x, coordinate(page_.height)};
    }
    QRectF rect() {
        const double x = coordinate(page_.width), y = coordinate(page_.height);
        const double width = coordinate(page_.width), height = coordinate(page_.height);
        const QRectF rect(x, y, width, height);
        if (!std::isfinite(rect.right()) || !std::isfinite(rect.bottom()) ||
            rect.right() > page_.width + kMaxOffPagePx || rect.bottom() > page_.height + kMaxOffPagePx ||
            rect.right() < -kMaxOffPagePx || rect.bottom() < -kMaxOffPagePx)
            throwDamaged(source_);
        return rect;
    }

    // Each distinct font costs the painter a font of its own: a file may hold only a few.
    ReportFont font() {
        ReportFont font;
        font.face = string(kMaxFaceNameLength);
        font.pixelHeight = read<qint32>();
        font.bold = read<bool>();
        font.charset = read<qint32>();
        if (font.pixelHeight < 1 || font.pixelHeight > kMaxFontPixelHeight || font.charset < 0 ||
            font.charset > kMaxCharset)
            throwDamaged(source_);
        // The known font is returned, its face shared, so a text costs no face of its own.
        if (const auto known = std::find(fonts_.begin(), fonts_.end(), font); known != fonts_.end())
            return *known;
        if (fonts_.size() >= kMaxFontsPerFile) throwDamaged(source_);
        fonts_.push_back(font);
        return font;
    }

    ContentTag tag() {
        ContentTag tag;
        const auto role = read<quint8>();
        if (role > quint8(TagRole::TD)) throwDamaged(source_);
        tag.role = static_cast<TagRole>(role);
        tag.section = read<quint16>();
        tag.row = read<quint16>();
        tag.cell = read<quint16>();
        tag.placement = read<qint32>();
        return tag;
    }

    // Pixels are read and checked against the format's size before the image is made, and an
    // indexed image's pixels must all lie inside its colour table.
    QImage image() {
        const auto format = read<qint32>();
        const auto width = read<qint32>(), height = read<qint32>();
        const quint32 colorCount = count(kMaxColorTableSize);
        QList<QRgb> colorTable;
        for (quint32 i = 0; i < colorCount; ++i) colorTable.push_back(read<quint32>());
        const QByteArray bits = block(kMaxImageBytes);
        if (format == QImage::Format_Invalid && width == 0 && height == 0 && colorTable.isEmpty() &&
            bits.isEmpty())
            return {};
        if (format <= QImage::Format_Invalid || format >= QImage::NImageFormats || width <= 0 ||
            height <= 0 || width > kMaxPageSidePx || height > kMaxPageSidePx)
            throwDamaged(source_);
        const auto imageFormat = static_cast<QImage::Format>(format);
        const qint64 depth = QImage::toPixelFormat(imageFormat).bitsPerPixel();
        const qint64 bytesPerLine = (width * depth + 31) / 32 * 4;
        if (bytesPerLine * height != bits.size()) throwDamaged(source_);
        checkColorTable(imageFormat, colorTable, bits, width, height, bytesPerLine);
        QImage image(width, height, imageFormat);
        if (image.isNull() || image.sizeInBytes() != bits.size()) throwDamaged(source_);
        std::memcpy(image.bits(), bits.constData(), static_cast<std::size_t>(bits.size()));
        image.setColorTable(colorTable);
        return image;
    }

    void checkColorTable(QImage::Format format, const QList<QRgb>& colorTable, const QByteArray& bits,
                         int width, int height, qint64 bytesPerLine) {
        const bool indexed8 = format == QImage::Format_Indexed8;
        const bool mono = format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
        if (!indexed8 && !mono) {
            if (!colorTable.isEmpty()) throwDamaged(source_);
            return;
        }
        if (mono) {
            if (colorTable.size() < 2) throwDamaged(source_);
            return;  // a bit can only pick entry 0 or 1
        }
        const auto* row = reinterpret_cast<const uchar*>(bits.constData());
        for (int y = 0; y < height; ++y, row += bytesPerLine) {
            for (int x = 0; x < width; ++x)
                if (row[x] >= colorTable.size()) throwDamaged(source_);
        }
    }

    DrawOp op() {
        switch (static_cast<OpKind>(read<quint8>())) {
        case OpKind::Fill: {
            FillRect fill;
            fill.rect = rect();
            fill.color = read<QColor>();
            return fill;
        }
        case OpKind::Text: {
            const QByteArray gbk = block(kMaxTextBytes);
            textBytes_ += gbk.size();
            if (textBytes_ > kMaxTextBytesPerPage) throwDamaged(source_);
            const double x = coordinate(page_.width);
            const double y = coordinate(page_.height);
            const QRectF clip = rect();
            const ReportFont font = this->font();
            return drawTextOf(std::string_view(gbk.constData(), std::size_t(gbk.size())), x, y, clip, font,
                              tag());
        }
        case OpKind::Shape: return DrawShape{rect()};
        case OpKind::Image: {
            DrawImage image;
            image.image = this->image();
            image.topLeft = point();
            image.clip = rect();
            return image;
        }
        }
        throwDamaged(source_);
    }

    Page page() {
        page_ = Page{};
        page_.number = read<qint32>();
        page_.width = read<qint32>();
        page_.height = read<qint32>();
        if (page_.width < kMinPageSidePx || page_.height < kMinPageSidePx || page_.width > kMaxPageSidePx ||
            page_.height > kMaxPageSidePx)
            throwDamaged(source_);
        pageArea_ += qint64(page_.width) * page_.height;
        if (pageArea_ > kMaxPageAreaPerFilePx) throwDamaged(source_);
        textBytes_ = 0;
        const quint32 opCount = count(kMaxOpsPerPage);
        opsInFile_ += opCount;
        if (opsInFile_ > kMaxOpsPerFile) throwDamaged(source_);
        double drawn = 0;
        for (quint32 i = 0; i < opCount; ++i) {
            page_.ops.push_back(op());
            drawn += drawnArea(page_.ops.back(), page_);
            if (drawn > kMaxDrawnAreaPerPagePx) throwDamaged(source_);
        }
        return std::move(page_);
    }

    QDataStream& in_;
    const QString& source_;
    Page page_;
    std::vector<ReportFont> fonts_;
    qint64 pageArea_ = 0;   // of the pages read so far
    qint64 opsInFile_ = 0;  // of the pages read so far
    qint64 textBytes_ = 0;  // on the page being read
};

void checkHeader(QDataStream& in, const QString& source) {
    char magic[kMagicLength] = {};
    if (in.readRawData(magic, kMagicLength) != kMagicLength ||
        std::memcmp(magic, kPagesFileMagic, kMagicLength) != 0)
        throw Error(quotedName(source) + " is not a file of saved pages");
    quint16 version = 0;
    in >> version;
    if (in.status() != QDataStream::Ok) throwDamaged(source);
    if (version != kPagesFileVersion)
        throw Error(quotedName(source) + " holds saved pages of version " + std::to_string(version) +
                    "; this program reads version " + std::to_string(kPagesFileVersion));
}

// The checksum closes the file: the bytes before it must hash to it before anything is read
// past the header. A file at the size limit takes a second or two to hash: it is hashed in
// pieces, telling `progress` after each.
QByteArray checkedContent(const QByteArray& bytes, const QString& source,
                          const std::function<void(qint64 at)>& progress) {
    constexpr qsizetype kPiece = qsizetype{8} * 1024 * 1024;
    if (bytes.size() < kPagesChecksumBytes) throwDamaged(source);
    // The file's own bytes, not a copy: a file at the size limit is not held twice.
    QByteArray content = QByteArray::fromRawData(bytes.constData(), bytes.size() - kPagesChecksumBytes);
    QCryptographicHash hash(kChecksumAlgorithm);
    for (qsizetype at = 0; at < content.size(); at += kPiece) {
        hash.addData(QByteArrayView(content).sliced(at, std::min(kPiece, content.size() - at)));
        progress(at);
    }
    if (hash.result() != bytes.right(kPagesChecksumBytes)) throwDamaged(source);
    return content;
}

}  // namespace

QByteArray appendPagesChecksum(QByteArray content) {
    content.append(QCryptographicHash::hash(content, kChecksumAlgorithm));
    return content;
}

QByteArray encodePages(const std::vector<Page>& pages) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out.writeRawData(kPagesFileMagic, kMagicLength);
    out << kPagesFileVersion << quint32(pages.size());
    for (const Page& page : pages) {
        out << qint32(page.number) << qint32(page.width) << qint32(page.height) << quint32(page.ops.size());
        for (const DrawOp& op : page.ops) writeOp(out, op);
    }
    return appendPagesChecksum(bytes);
}

std::vector<Page> decodePages(const QByteArray& bytes, const QString& source,
                              const PagesLoadProgress& progress) {
    {
        QDataStream header(bytes);
        header.setVersion(kStreamVersion);
        checkHeader(header, source);
    }
    // Hashing and reading each take their half of the way.
    const qint64 total = 2 * qint64(bytes.size());
    const auto tell = [&](qint64 done) {
        if (progress) progress(done, total);
    };
    const QByteArray content = checkedContent(bytes, source, tell);
    QDataStream in(content);
    in.setVersion(kStreamVersion);
    in.skipRawData(kHeaderLength);
    std::vector<Page> pages =
        PagesReader(in, source).pages([&](qint64 at) { tell(qint64(bytes.size()) + at); });
    if (!in.atEnd()) throwDamaged(source);
    return pages;
}

void savePages(const QString& fileName, const std::vector<Page>& pages) {
    if (pages.empty()) throw Error(kNoPagesMessage);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(encodePages(pages)) < 0 || !file.commit())
        throw Error("Cannot create file ", QFile::encodeName(fileName).toStdString());
}

std::vector<Page> loadPages(const QString& fileName, const PagesLoadProgress& progress) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("Cannot open file ", QFile::encodeName(fileName).toStdString());
    if (file.size() > kMaxPagesFileBytes) throwDamaged(fileName);
    return decodePages(file.read(kMaxPagesFileBytes + 1), fileName, progress);
}

}  // namespace bp
