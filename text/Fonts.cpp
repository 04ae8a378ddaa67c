#include "text/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include "text/Error.h"
#include "text/Gbk.h"

namespace bp {
namespace {

// Song faces with CJK glyphs 1 em and Latin ½ em wide, like the template's own faces;
// the first one installed wins.
QStringList songSubstitutes() {
    return {QStringLiteral("AR PL SungtiL GB"), QStringLiteral("AR PL UMing CN"),
            QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")};
}

QList<FontSubstitution> templateFaces() {
    const QStringList song = songSubstitutes();
    // "Arial" keeps Chinese characters in a Song face: Liberation Sans has none.
    const QStringList arial = QStringList{QStringLiteral("Liberation Sans")} + song;
    return {
        {QStringLiteral("新宋体"), song}, {QStringLiteral("宋体"), song},   {QStringLiteral("NSimSun"), song},
        {QStringLiteral("SimSun"), song}, {QStringLiteral("Arial"), arial},
    };
}

bool anyInstalled(const QStringList& installed, const QStringList& faces) {
    for (const QString& face : faces)
        if (installed.contains(face, Qt::CaseInsensitive)) return true;
    return false;
}

std::string missingFaceMessage(const FontSubstitution& entry) {
    const QString text = QStringLiteral("No font for \"%1\": neither it nor any of %2 is installed")
                             .arg(entry.face, entry.substitutes.join(QStringLiteral(", ")));
    return unicodeToGbk(text);
}

}  // namespace

QList<FontSubstitution> fontSubstitutionsFor(const QStringList& installedFamilies) {
    QList<FontSubstitution> needed;
    for (const FontSubstitution& entry : templateFaces()) {
        if (installedFamilies.contains(entry.face, Qt::CaseInsensitive)) continue;
        if (!anyInstalled(installedFamilies, entry.substitutes)) throw Error(missingFaceMessage(entry));
        needed.append(entry);
    }
    return needed;
}

void installFontSubstitutes() {
    static bool installed = false;
    if (installed) return;
    for (const FontSubstitution& entry : fontSubstitutionsFor(QFontDatabase::families()))
        QFont::insertSubstitutions(entry.face, entry.substitutes);
    installed = true;
}

QFont toQFont(const ReportFont& templateFont) {
    QFont font(templateFont.face);
    font.setPixelSize(templateFont.pixelHeight > 0 ? templateFont.pixelHeight : 1);
    font.setBold(templateFont.bold);
    // Unhinted outlines and no kerning: the advance of a character is the same whether it is
    // measured alone or drawn inside a line, on screen, in a PDF or on a printer.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

}  // namespace bp
