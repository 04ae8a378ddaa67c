#pragma once
// Sits between the PDF writer and the real output device and takes the clock and chance out of
// the file: the writer's creation stamps (document info, and the XMP metadata of PDF/A) become
// a given time, and the random file identifier of PDF/A becomes a digest of the bytes written
// before it. Every replacement keeps its length, so the cross-reference offsets stay right, and
// the bytes stream through (only the last few dozen are held back, in case a stamp is split
// across two writes).
#include <QCryptographicHash>
#include <QDateTime>
#include <QIODevice>

namespace bp {

class PdfStampDevice : public QIODevice {
    Q_OBJECT
public:
    PdfStampDevice(QIODevice& target, const QDateTime& stamp);

    // Passes on what is still held back.
    void close() override;
    bool isSequential() const override { return true; }
    // The real device refused bytes.
    bool failed() const { return failed_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    // More: bytes may still come, so a stamp's start is held back; End: everything goes out.
    enum class Input { More, End };
    void process(Input input);
    bool pass(qsizetype count);
    void stampAtFront();

    QIODevice& target_;
    QByteArray creationDigits_;  // yyyyMMddhhmmss
    QByteArray xmpDate_;         // yyyy-MM-ddThh:mm:ss
    QByteArray pending_;
    QCryptographicHash digest_{QCryptographicHash::Md5};
    bool failed_ = false;
};

}  // namespace bp
