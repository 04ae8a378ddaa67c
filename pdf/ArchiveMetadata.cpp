#include "pdf/ArchiveMetadata.h"

#include <QFile>
#include <QString>
#include <array>

#include "pdf/PdfFile.h"
#include "text/Error.h"
#include "text/Gbk.h"

namespace bp::exporter {
namespace {

// icc-profiles-free's profile first, colord's as a second choice.
constexpr std::array kProfilePaths = {"/usr/share/color/icc/sRGB.icc",
                                      "/usr/share/color/icc/colord/sRGB.icc"};

std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string xmpDate(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddThh:mm:ssZ")).toStdString();
}

}  // namespace

std::string archiveXmp(PdfArchive archive, const ArchiveDescription& description) {
    const char* part = archive == PdfArchive::A1b ? "1" : "2";
    const std::string creator = xmlEscaped(description.creator);
    std::string dates;
    if (description.created.isValid()) {
        const std::string date = xmpDate(description.created);
        dates = "   xmp:CreateDate=\"" + date + "\"\n   xmp:ModifyDate=\"" + date + "\"\n";
    }
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
           "  <rdf:Description rdf:about=\"\"\n"
           "   xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"\n"
           "   xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
           "   xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"\n"
           "   xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
           "   pdfaid:part=\"" +
           std::string(part) +
           "\"\n"
           "   pdfaid:conformance=\"B\"\n"
           "   xmp:CreatorTool=\"" +
           creator + "\"\n" + dates + "   pdf:Producer=\"" + creator +
           "\">\n"
           "   <dc:format>application/pdf</dc:format>\n"
           "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
           xmlEscaped(description.title) +
           "</rdf:li></rdf:Alt></dc:title>\n"
           "  </rdf:Description>\n"
           " </rdf:RDF>\n"
           "</x:xmpmeta>\n"
           "<?xpacket end=\"r\"?>";
}

const std::string& SrgbProfile::deflatedProfile() {
    if (!deflated_.empty()) return deflated_;
    for (const char* path : kProfilePaths) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray profile = file.readAll();
        if (profile.isEmpty()) continue;
        deflated_ = deflated(std::string_view(profile.constData(), static_cast<std::size_t>(profile.size())));
        return deflated_;
    }
    throw Error(std::string("Cannot read the sRGB colour profile ") + kProfilePaths[0] +
                " for PDF/A (Debian package icc-profiles-free)");
}

}  // namespace bp::exporter
