/*
 * Reads a printed PDF back through command-line tools, so that tests can compare its words, their
 * places and its writer. readPdfText turns the output of pdftotext into pages by two nested scans,
 * one for page tags and one for the words inside a page; PdfPage::word then searches that result.
 * whyNotOurSoundPdf works separately on the file itself and reports in text rather than as a yes
 * or no.
 */
#include "PrintedPdf.h"

#include <QProcess>
#include <QRegularExpression>

#include "tests/common/ProcessRun.h"

namespace bp::test {

// Compares whole words exactly; of several equal words the first in pdftotext's order wins.
std::optional<PdfWord> PdfPage::word(const QString& text) const {
    for (const PdfWord& w : words) {
        if (w.text == text) return w;
    }
    return std::nullopt;
}

std::vector<PdfPage> readPdfText(const QString& fileName) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), fileName, QStringLiteral("-")});
    // A pdftotext that cannot be started also fails the wait, so it gives the same empty result as
    // a bad file.
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0) return {};
    const QString xhtml = QString::fromUtf8(pdftotext.readAllStandardOutput());

    static const QRegularExpression page(QStringLiteral(R"RE(<page width="([\d.]+)" height="([\d.]+)">)RE"));
    static const QRegularExpression word(QStringLiteral(
        R"RE(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)RE"));
    std::vector<PdfPage> pages;
    qsizetype at = 0;
    for (;;) {
        const QRegularExpressionMatch pageStart = page.match(xhtml, at);
        if (!pageStart.hasMatch()) break;
        const qsizetype pageEnd = xhtml.indexOf(QLatin1String("</page>"), pageStart.capturedEnd());
        PdfPage pdfPage{{pageStart.captured(1).toDouble(), pageStart.captured(2).toDouble()}, {}};
        const QString body = xhtml.mid(pageStart.capturedEnd(), pageEnd - pageStart.capturedEnd());
        for (const QRegularExpressionMatch& w : word.globalMatch(body)) {
            const double x0 = w.captured(1).toDouble(), y0 = w.captured(2).toDouble();
            pdfPage.words.push_back(
                {w.captured(5),
                 QRectF(QPointF(x0, y0), QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()))});
        }
        pages.push_back(std::move(pdfPage));
        // The next search starts at this page's closing tag. With no closing tag it starts at the
        // end of the text, where nothing matches, and the loop ends.
        at = pageEnd < 0 ? xhtml.size() : pageEnd;
    }
    return pages;
}

std::string whyNotOurSoundPdf(const QString& fileName) {
    const ProcessResult check = runProcess("/usr/bin/qpdf", {"--check", fileName.toStdString()});
    // qpdf exits with a nonzero code for mere warnings too, so a file with warnings is refused
    // here.
    if (check.exitCode != 0) return "qpdf --check: " + check.out + check.err;
    const std::string info = runProcess("/usr/bin/pdfinfo", {fileName.toStdString()}).out;
    // pdfinfo prints one property per line; the multiline option lets ^ and $ bind to the Producer
    // line instead of the whole output.
    static const QRegularExpression producer(QStringLiteral("^Producer: +BillPrintOrvel$"),
                                             QRegularExpression::MultilineOption);
    if (!producer.match(QString::fromStdString(info)).hasMatch()) return "not our writer's:\n" + info;
    return {};
}

}  // namespace bp::test
