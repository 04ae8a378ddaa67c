/*
 * Checks how a template's "tags" object becomes the language of the report and the content tag of
 * each element. Every test splices its own tags into one fixed two-band template and loads it
 * through the real JSON loader, so parsing and tag resolution are exercised together. Accepted
 * tags are read back from the loaded report, refused ones from the message of the thrown Error.
 */
#include "layout/TemplateTags.h"

#include <gtest/gtest.h>

#include "layout/TemplateLoader.h"
#include "text/Error.h"

namespace bp::test {
namespace {

// The argument is pasted in unquoted as the value of "tags", so it must be a complete JSON value;
// the outer object is closed after it.
std::string withTags(const std::string& tags) {
    return R"({"name": "frmTest", "bands": [
        {"name": "QRBand1", "kind": "Title", "height": 40, "elements": [
            {"name": "QRLabel1", "kind": "Label"}, {"name": "QRLabel2", "kind": "Label"},
            {"name": "QRShape1", "kind": "Shape"}]},
        {"name": "QRBand2", "kind": "PageFooter", "height": 20, "elements": [
            {"name": "QRLabel3", "kind": "Label"}, {"name": "QRSysData1", "kind": "SysData"}]}],
        "tags": )" +
           tags + "}";
}

ReportTemplate load(const std::string& json) { return loadTemplateJson(QByteArray::fromStdString(json), {}); }

TEST(TemplateTags, ElementsTakeTheirEntryElseTheirBandsElseTheirKinds) {
    ReportTemplate report = load(withTags(R"({"language": "en", "order": ["title", "table"],
        "bands": {"QRBand2": "Pagination"},
        "elements": {"QRLabel1": "title H1", "QRLabel2": "table TH 3 2"}})"));
    EXPECT_EQ(report.language, "en");
    EXPECT_EQ(report.element("QRLabel1").tag, (ContentTag{TagRole::H1, 0, 0, 0, 0}));
    // "table" is second in the order, hence section index 1. The entry gives the cell before the
    // row, while the tag holds them the other way round: "3 2" becomes 2, 3.
    EXPECT_EQ(report.element("QRLabel2").tag, (ContentTag{TagRole::TH, 1, 2, 3, 0}));
    // QRShape1 and its band QRBand1 have no entry, so the element's kind decides.
    EXPECT_EQ(report.element("QRShape1").tag.role, TagRole::Layout);
    // QRLabel3 has no entry of its own and takes that of QRBand2.
    EXPECT_EQ(report.element("QRLabel3").tag.role, TagRole::Pagination);
    EXPECT_EQ(report.element("QRSysData1").tag.role, TagRole::Pagination);
}

TEST(TemplateTags, WithoutTagsTextReadsLastAndTheLanguageIsChinese) {
    ReportTemplate report = load(withTags("{}"));
    EXPECT_EQ(report.language, "zh-CN");
    EXPECT_EQ(report.element("QRLabel1").tag, ContentTag{});
}

TEST(TemplateTags, RefusesEntriesThatSayNothingSound) {
    struct Case {
        const char* tags;
        const char* message;
    };
    const Case cases[] = {
        {R"({"order": ["a"], "elements": {"QRLabel1": "a Caption"}})",
         "Template, tags: QRLabel1: unknown role 'Caption'"},
        {R"({"order": ["a"], "elements": {"QRLabel1": "b P"}})",
         "Template, tags: QRLabel1: section 'b' is not in the order"},
        {R"({"order": ["a"], "elements": {"QRLabel1": "P"}})",
         "Template, tags: QRLabel1: a role needs its section"},
        {R"({"order": ["a"], "elements": {"QRLabel1": "a Layout"}})",
         "Template, tags: QRLabel1: an artifact has no section"},
        {R"({"order": ["a"], "elements": {"QRLabel1": "a TD x"}})",
         "Template, tags: QRLabel1: cell and row are numbers"},
        {R"({"order": ["a"], "elements": {"QRLabel9": "a P"}})", "Template, tags: no element 'QRLabel9'"},
        {R"({"bands": {"QRBand9": "Layout"}})", "Template, tags: no band 'QRBand9'"},
        {R"({"roles": {}})", "Template, tags: unknown property 'roles'"},
    };
    // Messages are compared whole, prefix included. An accepted case is recorded as a failure and
    // the loop goes on, but an exception other than Error ends the test.
    for (const Case& c : cases) {
        try {
            load(withTags(c.tags));
            ADD_FAILURE() << "accepted: " << c.tags;
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), c.message) << c.tags;
        }
    }
}

}  // namespace
}  // namespace bp::test
