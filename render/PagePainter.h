#pragma once
// Draws a page of the page model on any QPainter: printer, preview, PDF, PNG. The painter's
// logical unit is one template pixel; the caller sets the scale. The page must start as blank
// white paper (a white fill over blank paper is left out). Text is drawn from the Unicode its
// glyph run holds, in the same QFont that measured it: nothing is decoded or measured here.
#include <QPainter>

#include "layout/Page.h"

namespace bp {

void paintPage(QPainter& painter, const Page& page);

}  // namespace bp
