#include "tests/reference/PdfStampDevice.h"

#include <algorithm>
#include <array>

namespace bp {

namespace {

enum class Field { CreationDate, XmpDate, FileId };

struct Stamp {
    QByteArrayView prefix;
    qsizetype length;  // of the field after the prefix
    Field field;
};

constexpr qsizetype kDigestHex = 32;
constexpr QByteArrayView kIdSeparator = "> <";

const std::array<Stamp, 4> kStamps{{
    {"/CreationDate (D:", 14, Field::CreationDate},
    {"xmp:CreateDate=\"", 19, Field::XmpDate},
    {"xmp:ModifyDate=\"", 19, Field::XmpDate},
    {"/ID [ <", kDigestHex + kIdSeparator.size() + kDigestHex, Field::FileId},
}};

qsizetype longestStamp() {
    qsizetype longest = 0;
    for (const Stamp& stamp : kStamps) longest = std::max(longest, stamp.prefix.size() + stamp.length);
    return longest;
}

// The field must look as the writer writes it; anything else is left alone.
bool fieldMatches(QByteArrayView field, Field kind) {
    const auto allOf = [&](auto predicate) { return std::all_of(field.begin(), field.end(), predicate); };
    switch (kind) {
    case Field::CreationDate: return allOf([](char c) { return c >= '0' && c <= '9'; });
    case Field::XmpDate: return field.size() == 19 && field[4] == '-' && field[10] == 'T';
    case Field::FileId: return field.sliced(kDigestHex, kIdSeparator.size()) == kIdSeparator;
    }
    return false;
}

}  // namespace

PdfStampDevice::PdfStampDevice(QIODevice& target, const QDateTime& stamp)
    : target_(target),
      creationDigits_(stamp.toUTC().toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1()),
      xmpDate_(stamp.toUTC().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1()) {}

qint64 PdfStampDevice::writeData(const char* data, qint64 size) {
    pending_.append(data, static_cast<qsizetype>(size));
    process(Input::More);
    return failed_ ? -1 : size;
}

void PdfStampDevice::close() {
    if (isOpen()) process(Input::End);
    QIODevice::close();
}

// Passes everything on except what could still be the start of a stamp.
void PdfStampDevice::process(Input input) {
    const qsizetype hold = input == Input::End ? 0 : longestStamp() - 1;
    while (!failed_) {
        const qsizetype limit = pending_.size() - hold;  // a stamp may start before this
        if (limit <= 0) return;
        qsizetype first = -1;
        for (const Stamp& stamp : kStamps) {
            const qsizetype at = pending_.indexOf(stamp.prefix);
            if (at >= 0 && at < limit && (first < 0 || at < first)) first = at;
        }
        if (first < 0) {
            pass(limit);
            return;
        }
        if (!pass(first)) return;
        stampAtFront();
    }
}

// The stamp that starts the held bytes gets its fixed value, then goes out.
void PdfStampDevice::stampAtFront() {
    for (const Stamp& stamp : kStamps) {
        if (!QByteArrayView(pending_).startsWith(stamp.prefix)) continue;
        const qsizetype whole = stamp.prefix.size() + stamp.length;
        if (pending_.size() < whole) break;  // cut short at the very end: leave it
        char* field = pending_.data() + stamp.prefix.size();
        if (fieldMatches(QByteArrayView(field, stamp.length), stamp.field)) {
            switch (stamp.field) {
            case Field::CreationDate: std::copy(creationDigits_.begin(), creationDigits_.end(), field); break;
            case Field::XmpDate: std::copy(xmpDate_.begin(), xmpDate_.end(), field); break;
            case Field::FileId: {
                const QByteArray id = digest_.result().toHex();
                std::copy(id.begin(), id.end(), field);
                std::copy(id.begin(), id.end(), field + kDigestHex + kIdSeparator.size());
                break;
            }
            }
        }
        pass(whole);
        return;
    }
    pass(1);  // a prefix too near the end to stamp: let its first byte go
}

bool PdfStampDevice::pass(qsizetype count) {
    if (count <= 0) return true;
    const QByteArrayView bytes = QByteArrayView(pending_).first(count);
    digest_.addData(bytes);
    if (target_.write(bytes.data(), count) != count) {
        failed_ = true;
        setErrorString(target_.errorString());
        return false;
    }
    pending_.remove(0, count);
    return true;
}

}  // namespace bp
