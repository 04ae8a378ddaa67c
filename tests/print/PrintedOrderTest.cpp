// The order the chosen pages go into the printed document: sheets, reverse, copies collated or
// not, and the blank backs that keep each copy on sheets of its own.
#include <gtest/gtest.h>

#include <vector>

#include "print/PrintedOrder.h"

namespace bp {
namespace {

constexpr int B = kBlankPage;

struct OrderCase {
    const char* name;
    int chosenPages;
    int copies;
    Collation collation;
    PageOrder order;
    Duplex duplex;
    // Zero-based positions among the chosen pages, with B for a blank side: {1, 0} is the second
    // chosen page, then the first.
    std::vector<int> expected;
};

TEST(PrintedPageOrder, SheetsReverseAndCopies) {
    constexpr auto Collated = Collation::Collated;
    constexpr auto Uncollated = Collation::Uncollated;
    constexpr auto Forward = PageOrder::FirstPageFirst;
    constexpr auto Reverse = PageOrder::LastPageFirst;
    constexpr auto OneSided = Duplex::None;
    constexpr auto TwoSided = Duplex::LongEdge;
    // With two sides, the entries pair up as front and back. Three pages in two collated copies
    // need a blank after the first 2, so that the second copy's 0 lands on a front; the last copy
    // ends at 2 because no copy follows it. Reversed, whole sheets change places: {0, 1} and {2,
    // B} become 2, B, 0, 1, so even a single copy needs the blank.
    const std::vector<OrderCase> cases = {
        {"AsMade", 3, 1, Collated, Forward, OneSided, {0, 1, 2}},
        {"NoPage", 0, 2, Collated, Reverse, TwoSided, {}},
        {"Reversed", 3, 1, Collated, Reverse, OneSided, {2, 1, 0}},
        {"CollatedCopies", 2, 3, Collated, Forward, OneSided, {0, 1, 0, 1, 0, 1}},
        {"UncollatedCopies", 2, 3, Uncollated, Forward, OneSided, {0, 0, 0, 1, 1, 1}},
        {"ReversedCopies", 2, 2, Collated, Reverse, OneSided, {1, 0, 1, 0}},
        {"OneSidedNeedsNoBlank", 3, 2, Collated, Forward, OneSided, {0, 1, 2, 0, 1, 2}},
        {"TwoSidedOneCopyEndsWithoutBlank", 3, 1, Collated, Forward, TwoSided, {0, 1, 2}},
        {"TwoSidedCopiesStartOnAFront", 3, 2, Collated, Forward, TwoSided, {0, 1, 2, B, 0, 1, 2}},
        {"TwoSidedEvenCopiesNeedNoBlank", 2, 2, Collated, Forward, TwoSided, {0, 1, 0, 1}},
        {"TwoSidedUncollatedRepeatsSheets", 3, 2, Uncollated, Forward, TwoSided, {0, 1, 0, 1, 2, B, 2}},
        {"TwoSidedReversedKeepsFrontsBeforeBacks", 3, 1, Collated, Reverse, TwoSided, {2, B, 0, 1}},
    };
    // EXPECT_EQ lets the remaining rows run after a mismatch, so the row's name in the message
    // tells which one failed.
    for (const OrderCase& c : cases) {
        PrintChoices choices;
        choices.copies = c.copies;
        choices.collation = c.collation;
        choices.order = c.order;
        choices.duplex = c.duplex;
        EXPECT_EQ(printedPageOrder(c.chosenPages, choices), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace bp
