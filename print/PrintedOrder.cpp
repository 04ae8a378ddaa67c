/*
 * Builds the print order as a list of page indexes. Pages are first grouped into sheets, and
 * reversing and copying then move whole sheets, so a front stays with its back; only the final
 * flattening puts in blanks.
 */
#include "print/PrintedOrder.h"

#include <algorithm>

namespace bp {
namespace {

using Sheet = std::vector<int>;

std::vector<Sheet> sheetsOf(int chosenPages, const PrintChoices& choices) {
    const int pagesPerSheet = choices.duplex == Duplex::None ? 1 : 2;
    std::vector<Sheet> sheets;
    for (int page = 0; page < chosenPages; page += pagesPerSheet) {
        Sheet sheet;
        for (int side = 0; side < pagesPerSheet && page + side < chosenPages; ++side)
            sheet.push_back(page + side);
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

}  // namespace

std::vector<int> printedPageOrder(int chosenPages, const PrintChoices& choices) {
    std::vector<Sheet> sheets = sheetsOf(chosenPages, choices);
    if (choices.order == PageOrder::LastPageFirst) std::reverse(sheets.begin(), sheets.end());
    // Zero or a negative count prints one copy; the cast to size_t below would make a negative one
    // huge.
    const int copies = std::max(choices.copies, 1);
    std::vector<Sheet> printed;
    if (choices.collation == Collation::Collated) {
        for (int copy = 0; copy < copies; ++copy) printed.insert(printed.end(), sheets.begin(), sheets.end());
    } else {
        for (const Sheet& sheet : sheets) printed.insert(printed.end(), std::size_t(copies), sheet);
    }
    std::vector<int> order;
    for (std::size_t i = 0; i < printed.size(); ++i) {
        order.insert(order.end(), printed[i].begin(), printed[i].end());
        const bool lacksBack = choices.duplex != Duplex::None && printed[i].size() == 1;
        // Five pages on both sides in two collated copies give 0 1 2 3 4 blank 0 1 2 3 4.
        if (lacksBack && i + 1 < printed.size()) order.push_back(kBlankPage);
    }
    return order;
}

}  // namespace bp
