/*
 * Builds the XMP packet that declares a PDF's archive and accessibility conformance, and supplies
 * the compressed sRGB profile. The packet is assembled as text in one expression from the escaped
 * title and creator, the optional dates and the identification attributes. The profile comes from
 * the first usable file on the system and is kept in its object for later calls.
 */
#include "pdf/ArchiveMetadata.h"

#include <QFile>
#include <QString>
#include <array>
#include <string_view>

#include "pdf/PdfFile.h"
#include "text/Error.h"
#include "text/Gbk.h"

namespace bp::pdf {
namespace {

// icc-profiles-free's profile first, colord's as a second choice.
constexpr std::array kProfilePaths = {"/usr/share/color/icc/sRGB.icc",
                                      "/usr/share/color/icc/colord/sRGB.icc"};

// Works through the text once, so the ampersand of an entity just written is not escaped again.
// The double quote matters because the creator is placed inside double-quoted attributes. The
// bytes of multi-byte UTF-8 characters never equal these ASCII characters and pass through
// unchanged.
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

// The format writes a literal Z, which is true only because the time is first converted to UTC:
// 08:30 at +08:00 becomes 00:30:00Z.
std::string xmpDate(const QDateTime& time) {
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddThh:mm:ssZ")).toStdString();
}

// PDF/A knows the PDF/UA identification schema only when the file describes it.
constexpr std::string_view kUaExtensionSchema =
    "  <rdf:Description rdf:about=\"\"\n"
    "   xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\"\n"
    "   xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\"\n"
    "   xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n"
    "   <pdfaExtension:schemas><rdf:Bag><rdf:li rdf:parseType=\"Resource\">\n"
    "    <pdfaSchema:schema>PDF/UA Universal Accessibility Schema</pdfaSchema:schema>\n"
    "    <pdfaSchema:namespaceURI>http://www.aiim.org/pdfua/ns/id/</pdfaSchema:namespaceURI>\n"
    "    <pdfaSchema:prefix>pdfuaid</pdfaSchema:prefix>\n"
    "    <pdfaSchema:property><rdf:Seq><rdf:li rdf:parseType=\"Resource\">\n"
    "     <pdfaProperty:name>part</pdfaProperty:name>\n"
    "     <pdfaProperty:valueType>Integer</pdfaProperty:valueType>\n"
    "     <pdfaProperty:category>internal</pdfaProperty:category>\n"
    "     <pdfaProperty:description>Part of ISO 14289 the file follows</pdfaProperty:description>\n"
    "    </rdf:li></rdf:Seq></pdfaSchema:property>\n"
    "   </rdf:li></rdf:Bag></pdfaExtension:schemas>\n"
    "  </rdf:Description>\n";

// The identification: pdfaid:part="2" pdfaid:conformance="B", pdfuaid:part="1".
std::string identification(PdfArchive archive, PdfUa ua) {
    // The pieces are spliced into an open tag's attribute list, hence the indent and line end on
    // each. A1b gives part 1, conformance B; A2a gives part 2, conformance A; any other archive
    // value gives part 2, conformance B. With neither claim the result is empty.
    std::string out;
    if (archive != PdfArchive::None) {
        out += std::string("   pdfaid:part=\"") + (archive == PdfArchive::A1b ? "1" : "2") + "\"\n";
        out += std::string("   pdfaid:conformance=\"") + (archive == PdfArchive::A2a ? "A" : "B") + "\"\n";
    }
    if (ua == PdfUa::Ua1) out += "   pdfuaid:part=\"1\"\n";
    return out;
}

}  // namespace

std::string archiveXmp(PdfArchive archive, const ArchiveDescription& description) {
    const std::string creator = xmlEscaped(description.creator);
    std::string dates;
    // An invalid time leaves out both attributes. Otherwise both carry the same instant, so the
    // file reads as unmodified since its creation.
    if (description.created.isValid()) {
        const std::string date = xmpDate(description.created);
        dates = "   xmp:CreateDate=\"" + date + "\"\n   xmp:ModifyDate=\"" + date + "\"\n";
    }
    // The extension schema serves PDF/A alone, so a file claiming only PDF/UA gets the claim
    // without the description.
    const bool uaInArchive = archive != PdfArchive::None && description.ua == PdfUa::Ua1;
    // The three escaped bytes are the UTF-8 byte order mark, which tells a packet scanner the
    // encoding. The schema is a string_view and is wrapped in std::string so that it can be joined
    // with +. The closing "r" marks the packet read-only, so no padding for edits in place is
    // needed.
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n" +
           std::string(uaInArchive ? kUaExtensionSchema : std::string_view()) +
           "  <rdf:Description rdf:about=\"\"\n"
           "   xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"\n"
           "   xmlns:pdfuaid=\"http://www.aiim.org/pdfua/ns/id/\"\n"
           "   xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
           "   xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"\n"
           "   xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n" +
           identification(archive, description.ua) + "   xmp:CreatorTool=\"" + creator + "\"\n" + dates +
           "   pdf:Producer=\"" + creator +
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

// An empty deflated_ means not loaded yet. The reference returned is valid as long as this object
// lives, and a failed call leaves the field empty, so the next one tries the paths again.
const std::string& SrgbProfile::deflatedProfile() {
    if (!deflated_.empty()) return deflated_;
    for (const char* path : kProfilePaths) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray profile = file.readAll();
        // An empty file counts as missing, and the next path is tried.
        if (profile.isEmpty()) continue;
        deflated_ = deflated(std::string_view(profile.constData(), static_cast<std::size_t>(profile.size())));
        return deflated_;
    }
    // Reached only when both paths failed; the message names the preferred one.
    throw Error(std::string("Cannot read the sRGB colour profile ") + kProfilePaths[0] +
                " for PDF/A (Debian package icc-profiles-free)");
}

}  // namespace bp::pdf
