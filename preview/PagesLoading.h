#pragma once
// Loading a pages file in the preview: a file at the size limit takes seconds to check and read,
// so a progress window with Cancel shows once loading has taken half a second.
#include <QString>
#include <optional>
#include <vector>

#include "layout/Page.h"

class QWidget;

namespace bp {

// The file's pages, or nullopt when the operator cancelled. Errors as loadPages.
std::optional<std::vector<Page>> loadPagesShowingProgress(QWidget* parent, const QString& fileName);

}  // namespace bp
