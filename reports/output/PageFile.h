#pragma once
// Saved pages: the made pages of a preview, in a file of our own. The file opens with "BPPAGES"
// and a format version; the pages follow as draw operations, exactly as the page model holds
// them, so pages load back identical.
//
//   savePages(QStringLiteral("statement.bppages"), pages);
//   std::vector<Page> again = loadPages(QStringLiteral("statement.bppages"));
#include <QByteArray>
#include <QString>
#include <vector>

#include "reports/engine/Page.h"

namespace bp {

inline constexpr char kPagesFileMagic[] = "BPPAGES";
inline constexpr quint16 kPagesFileVersion = 1;

QByteArray encodePages(const std::vector<Page>& pages);
// Throws bp::Error naming `source` when the bytes are not saved pages of a known version.
std::vector<Page> decodePages(const QByteArray& bytes, const QString& source);

// Throws bp::Error when the file cannot be written.
void savePages(const QString& fileName, const std::vector<Page>& pages);
// Throws bp::Error when the file cannot be read, is no pages file, is of another version, or
// is damaged.
std::vector<Page> loadPages(const QString& fileName);

}  // namespace bp
