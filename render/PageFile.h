#pragma once
// Saved pages: the made pages of a preview, in a file of our own. The file opens with "BPPAGES"
// and a format version; the pages follow as draw operations, exactly as the page model holds
// them (each text with what it is to a reader), so pages load back identical.
//
// The file ends with a SHA-256 checksum of everything before it, checked before anything past
// the version is read: a file changed since it was saved is "damaged", as is one of no pages.
// Version 1 files had no checksum and are refused with the version message.
//
// A pages file may come from anywhere, so loading trusts nothing in it. Every count and size is
// checked against the limits below before anything is reserved for it; every coordinate must be
// finite and lie within the page or at most kMaxOffPagePx outside it (text that starts left of
// its box is drawn clipped); an indexed image's pixels must all lie inside its colour table; and
// a file may use only kMaxFontsPerFile distinct fonts, since each new font size costs the painter
// time in Qt's font handling. What the pages cost to show is bounded too: every page side lies
// between kMinPageSidePx and kMaxPageSidePx; the pages' area in all, the operations in all, the
// text of each page and the area its operations cover have limits. Anything else ends with the
// "damaged" message.
//
//   savePages(QStringLiteral("statement.bppages"), pages);
//   std::vector<Page> again = loadPages(QStringLiteral("statement.bppages"));
#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

#include "layout/Page.h"

namespace bp {

inline constexpr char kPagesFileMagic[] = "BPPAGES";
inline constexpr quint16 kPagesFileVersion = 2;
inline constexpr int kPagesChecksumBytes = 32;
inline constexpr const char* kNoPagesMessage = "There are no pages to save";

// Limits on what a pages file may hold; far beyond what any printed job makes (a statement page
// is some 37 KB of file and 570 draw operations).
inline constexpr qint64 kMaxPagesFileBytes = 256LL * 1024 * 1024;
inline constexpr quint32 kMaxPagesPerFile = 20000;
inline constexpr quint32 kMaxOpsPerPage = 65536;
// Some 7,000 statement pages; each operation takes 144 bytes of memory however small its file
// bytes are, so this bounds the memory of the loaded pages with the file size.
inline constexpr qint64 kMaxOpsPerFile = 4'000'000;
inline constexpr qint32 kMaxPageSidePx = 32768;  // also the widest and tallest image
inline constexpr qint32 kMinPageSidePx = 100;    // narrower or shorter is no printed page
// What the pages cost to show, whatever their count and shape: their area in all (20,000 A4
// pages), and the text drawn on one page (a full A4 page of small print holds some 20 KB).
inline constexpr qint64 kMaxPageAreaPerFilePx = 20000LL * 794 * 1123;
inline constexpr qint64 kMaxTextBytesPerPage = 256LL * 1024;
// What a repaint costs grows with the area the page's operations cover, each counted apart (a
// text's by a generous guess of its width, within its box): at most that of 16 A4 pages, where a
// statement page covers at most 1.5.
inline constexpr double kMaxDrawnAreaPerPagePx = 16.0 * 794 * 1123;
inline constexpr double kMaxOffPagePx = 32768;
inline constexpr quint32 kMaxTextBytes = 16384;    // one drawn line of text, GBK
inline constexpr quint32 kMaxFaceNameLength = 64;  // UTF-16 code units
inline constexpr int kMaxFontPixelHeight = 256;
inline constexpr int kMaxCharset = 255;
inline constexpr std::size_t kMaxFontsPerFile = 64;  // distinct face, size, weight and charset
inline constexpr quint32 kMaxColorTableSize = 256;
inline constexpr quint32 kMaxImageBytes = 256u * 1024 * 1024;

// Told, now and then while a file loads, how far it has got (`done` of `total`); it may throw to
// stop the loading, and its exception passes to loadPages' caller.
using PagesLoadProgress = std::function<void(qint64 done, qint64 total)>;

QByteArray encodePages(const std::vector<Page>& pages);
// `content` (header and pages) with its checksum after it, as encodePages ends a file; for
// files put together by hand (tests, fuzzing).
QByteArray appendPagesChecksum(QByteArray content);
// Throws bp::Error naming `source` when the bytes are not saved pages of a known version.
std::vector<Page> decodePages(const QByteArray& bytes, const QString& source,
                              const PagesLoadProgress& progress = {});

// Throws bp::Error when there is no page or the file cannot be written.
void savePages(const QString& fileName, const std::vector<Page>& pages);
// Throws bp::Error when the file cannot be read, is no pages file, is of another version, or
// is damaged.
std::vector<Page> loadPages(const QString& fileName, const PagesLoadProgress& progress = {});

}  // namespace bp
