#pragma once
// The order in which the chosen pages go into the document the printer gets, copies included:
// the choices are applied in our PDF, so every queue prints them, one that passes the PDF
// through untouched too.
//
// The chosen pages make sheets: one page each, or two (front and back) when printing on both
// sides. "Reverse" puts the last sheet first, each sheet keeping its front before its back.
// Collated copies repeat the sheets in turn, uncollated ones repeat each sheet. On both sides,
// a copy or sheet that ends on a front gets a blank back whenever another sheet follows it,
// so no copy starts on the back of another.
#include <vector>

#include "print/PrintChoices.h"

namespace bp {

inline constexpr int kBlankPage = -1;

// Indexes into the `chosenPages` chosen pages, in their order, or kBlankPage.
std::vector<int> printedPageOrder(int chosenPages, const PrintChoices& choices);

}  // namespace bp
