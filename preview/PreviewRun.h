#pragma once
// Preview: the report's pages made into the preview window, which stays until it is closed.
#include "layout/PrintRun.h"

namespace bp {

class MakingPagesNote;
class PreviewWindow;
class QuickRep;

// Message of Preview without a display (GBK).
inline constexpr const char* kNoDisplayMessage = "The preview window cannot be shown: there is no display";

// Returns at once when a run of this report is in progress; returns when the window has been
// closed, or at once when it was closed before every page was made (the run stops before the
// next row). Throws bp::Error without a display, and passes on the run's errors.
void previewReport(QuickRep& report);

// The run's row hook while the window shows: the note counts the rows, the window answers the
// operator between rows, and the run stops once it is closed.
RowHook whileShown(const PreviewWindow& window, MakingPagesNote& making);

}  // namespace bp
