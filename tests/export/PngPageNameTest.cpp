// The names of PNG pages.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "export/ExportPlan.h"

namespace bp::exporter {
namespace {

// stem and page are compared only when isPage is true; refused names leave them empty and 0.
struct PageNameCase {
    const char* name;
    std::string file;
    bool isPage;
    std::string stem;
    int page;
};
// GoogleTest finds this by argument lookup and shows the case's name instead of the raw bytes of
// the struct.
void PrintTo(const PageNameCase& c, std::ostream* os) { *os << c.name; }

class PngPageNameTest : public testing::TestWithParam<PageNameCase> {};

TEST_P(PngPageNameTest, OnlyTheFormTheExportWrites) {
    const auto parsed = parsePngPageName(GetParam().file);
    ASSERT_EQ(parsed.has_value(), GetParam().isPage);
    // The assertion above has already settled that a refusal was expected here.
    if (!parsed) return;
    EXPECT_EQ(parsed->stem, GetParam().stem);
    EXPECT_EQ(parsed->page, GetParam().page);
    // Building the name again must give the same file name. "job-03.png" could not pass as page 3,
    // since it would come back as "job-3.png".
    EXPECT_EQ(pngPageName(parsed->stem, parsed->page), GetParam().file);
}

// "a-b-12.png" pins the split to the last dash. The case names become test names, so they must be
// unique and without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Cases, PngPageNameTest,
                         testing::Values(PageNameCase{"page", "job-3.png", true, "job", 3},
                                         PageNameCase{"dashInStem", "a-b-12.png", true, "a-b", 12},
                                         PageNameCase{"leadingZero", "job-03.png", false, "", 0},
                                         PageNameCase{"pageZero", "job-0.png", false, "", 0},
                                         PageNameCase{"noNumber", "job-.png", false, "", 0},
                                         PageNameCase{"notPng", "job-3.pdf", false, "", 0},
                                         PageNameCase{"noDash", "job3.png", false, "", 0}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bp::exporter
