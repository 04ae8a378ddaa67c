/*
 * Sends PDF-like bytes through the stamp device in pieces of a chosen size and compares what
 * arrives in a buffer. One test expects dates and identifier to be replaced wherever the pieces
 * are cut, the other expects bytes that only resemble a stamp to come out unchanged. Both go
 * through one helper, which closes the device before it reads the result.
 */
#include "tests/reference/PdfStampDevice.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace bp::test {
namespace {

// Stamps as the PDF writer writes them, among other bytes.
const QByteArray kHead =
    "%PDF-1.4\n1 0 obj\n<<\n/Title (T)\n/CreationDate (D:20261216000517Z)\n>>\n"
    "<rdf:Description xmp:CreateDate=\"2026-12-16T00:05:17Z\" "
    "xmp:ModifyDate=\"2026-12-16T00:05:17Z\"/>\n";
const QByteArray kTrailer =
    "trailer\n<<\n/ID [ <e64d46ae9a7e91a041be10b49ea36b3f> "
    "<e64d46ae9a7e91a041be10b49ea36b3f> ]\n>>\n%%EOF\n";

// The close matters: up to 73 bytes, one less than the longest stamp, stay held back until then.
QByteArray stamped(const QByteArray& bytes, qsizetype chunk) {
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    PdfStampDevice device(target, QDateTime(QDate(2009, 2, 28), QTime(8, 30, 5), Qt::UTC));
    device.open(QIODevice::WriteOnly);
    for (qsizetype at = 0; at < bytes.size(); at += chunk) device.write(bytes.mid(at, chunk));
    device.close();
    return target.data();
}

TEST(PdfStampDevice, ReplacesTheStampsHoweverTheBytesArrive) {
    QByteArray expected = kHead + kTrailer;
    expected.replace("20261216000517Z", "20090228083005Z");
    expected.replace("2026-12-16T00:05:17Z", "2009-02-28T08:30:05Z");
    // The identifier is the digest of every byte, as written, before it.
    const QByteArray beforeId = expected.left(expected.indexOf("/ID"));
    // Taken after the dates were replaced, since the device digests what it passes on. Both copies
    // of the identifier change, 32 hex digits for 32.
    expected.replace("e64d46ae9a7e91a041be10b49ea36b3f",
                     QCryptographicHash::hash(beforeId, QCryptographicHash::Md5).toHex());
    ASSERT_EQ(expected.size(), (kHead + kTrailer).size());
    // Pieces of one byte split each prefix and field, while 1000 takes the whole input in one
    // write.
    for (const qsizetype chunk : {1, 2, 7, 20, 1000}) {
        EXPECT_EQ(stamped(kHead + kTrailer, chunk).toStdString(), expected.toStdString())
            << "chunk " << chunk;
    }
}

TEST(PdfStampDevice, LeavesOtherBytesAlone) {
    const QByteArray cases[] = {
        "",
        "/CreationDate (D:2026",                      // cut short at the end
        "/CreationDate (D:not a date at all)\n",      // not the writer's form
        "/ID [ <00> <00> ]\n" + QByteArray(80, 'x'),  // not the writer's form
        QByteArray(5000, '\0'),
    };
    for (const QByteArray& bytes : cases) {
        EXPECT_EQ(stamped(bytes, 3), bytes) << bytes.left(40).toStdString();
    }
}

}  // namespace
}  // namespace bp::test
