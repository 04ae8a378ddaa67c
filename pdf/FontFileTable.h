#pragma once
// A table of the face Qt resolved, mapped from its font file where fontconfig finds the file,
// else copied from Qt's face. A CJK face's CFF table is over 20 MB: copying it costs a worker
// about 0.2 s per face, where the subsetter reads only the few parts a subset needs. A file is
// taken only when its face has the metric tables Qt's face has.
#include <QByteArray>
#include <QFile>
#include <QRawFont>
#include <memory>
#include <utility>

namespace bp::pdf {

class FontFileTable {
public:
    // Empty when the face has no such table.
    FontFileTable(const QRawFont& font, const char* tag);
    // These bytes as they are.
    explicit FontFileTable(QByteArray bytes) : bytes_(std::move(bytes)) {}

    // Valid while this object lives.
    const QByteArray& bytes() const { return bytes_; }

private:
    bool map(const QRawFont& font, const char* tag, const QString& path, int faceIndex);

    std::unique_ptr<QFile> file_;
    QByteArray bytes_;
};

}  // namespace bp::pdf
