/*
 * Chooses between a built-in template and a company file of the same name, then loads it. The
 * bindings reach the loader only for a company file, so loadTemplate compares the chosen path with
 * the built-in one.
 */
#include "layout/QuickRep.h"

#include <QFileInfo>

#include "layout/CompanySettings.h"

namespace bp {

QString activeTemplatePath(const QString& builtIn) {
    const QString folder = QString::fromStdString(companySettings().templatesDir);
    const QString override = folder + QLatin1Char('/') + QFileInfo(builtIn).fileName();
    // A directory of that name does not count; the built-in path is returned then.
    return QFileInfo(override).isFile() ? override : builtIn;
}

ReportTemplate loadCheckedTemplate(const QString& path, const BandEventTable& bandEvents,
                                   const TemplateBindings& bindings) {
    return loadTemplateFile(path, bandEvents, &bindings);
}

void QuickRep::loadTemplate(const QString& resourcePath, const BandEventTable& bandEvents,
                            const TemplateBindings& bindings) {
    const QString path = activeTemplatePath(resourcePath);
    // The built-in templates are checked by the tests; a company's own on every load.
    template_ = path == resourcePath ? loadTemplateFile(path, bandEvents)
                                     : loadCheckedTemplate(path, bandEvents, bindings);
}

}  // namespace bp
