#pragma once
// Maps the template faces onto installed fonts. "新宋体" and "宋体" become "AR PL SungtiL GB"
// (then AR PL UMing, then Noto CJK); "Arial" becomes "Liberation Sans" with the Song face as
// fallback for Chinese characters. A machine that has the original faces uses them.
#include <QFont>
#include <QList>
#include <QStringList>

#include "text/ReportFont.h"

namespace bp {

struct FontSubstitution {
    QString face;             // as the templates name it
    QStringList substitutes;  // tried in order
};

// The substitutions a machine with these font families needs: none for a face it has.
// Throws bp::Error naming the face when neither it nor any substitute is installed.
QList<FontSubstitution> fontSubstitutionsFor(const QStringList& installedFamilies);

// Registers the substitutions once per process; needs a QGuiApplication.
// Throws bp::Error naming the face when no usable face exists for one of the template faces.
void installFontSubstitutes();

// The QFont that both measures and draws a template font (pixel size = character height).
QFont toQFont(const ReportFont& templateFont);

}  // namespace bp
