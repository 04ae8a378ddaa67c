/*
 * Checks how JSON text becomes a ReportTemplate and how wrong templates are refused. Most tests
 * pass a JSON string through load, with oneBand and oneElement supplying the valid surroundings so
 * that a case spells out just the part under test. The loader resolves names as it goes: event
 * handlers against the table passed in, bands against each other, pictures against files. Refusals
 * are compared as whole messages, whose leading path tells the template's author where to look.
 * The last test covers the placeholder replacement that captions go through.
 */
#include "layout/TemplateLoader.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "layout/TemplateSettings.h"
#include "tests/common/TestSupport.h"
#include "text/Error.h"
#include "text/Gbk.h"

namespace bp::test {
namespace {

// The default event table is empty, so a template that names a band handler is refused unless the
// test passes one in.
ReportTemplate load(const std::string& json, const BandEventTable& events = {}) {
    return loadTemplateJson(QByteArray::fromStdString(json), events);
}

// The body is pasted behind the height property, so it must be empty or start with a comma. The
// fixed names frmTest and QRBand1 are what the expected messages refer to.
std::string oneBand(const std::string& bandBody) {
    return R"({"name": "frmTest", "bands": [{"name": "QRBand1", "kind": "Title", "height": 40)" + bandBody +
           "}]}";
}

std::string oneElement(const std::string& element) { return oneBand(R"(, "elements": [)" + element + "]"); }

TEST(TemplateLoader, ReadsEveryPropertyOfTheModel) {
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("mark.png"));
    // The loader reads the picture while loading, so a real file has to exist. It is 15 px high
    // while the element's box is 17, which lets the size check further down tell the picture's own
    // size from the element's.
    QImage mark(25, 15, QImage::Format_RGB32);
    mark.fill(Qt::gray);
    ASSERT_TRUE(mark.save(picture));

    int raised = 0;
    // Handlers are found by the name written in the template, not by the band's name: QRBand3 uses
    // this one although it is called QRBand6BeforePrint.
    const BandEventTable events{{"QRBand6BeforePrint", [&](Band&, bool&) { ++raised; }}};
    // Values are chosen to differ from one another or from what a template without them gets, so a
    // property that is swapped or ignored shows. The margins 5, 6, 7 and 8 would reveal two sides
    // mixed up, for instance. The literal is split in two to insert the path of the picture.
    const std::string json = R"({
      "name": "frmBillPrintTest",
      "page": {"width": 794, "height": 1123, "topMargin": 5, "bottomMargin": 6, "leftMargin": 7,
               "rightMargin": 8, "firstPageHeader": false, "lastPageFooter": false,
               "copies": 2, "duplex": true},
      "font": {"face": "新宋体", "height": 12},
      "events": {"BeforePrint": "QuickRepBeforePrint", "AfterPrint": "QuickRepAfterPrint"},
      "bands": [
        {"name": "QRBand3", "kind": "Title", "height": 147, "color": "clSilver",
         "events": {"BeforePrint": "QRBand6BeforePrint"},
         "elements": [
           {"name": "QRLabel16", "kind": "Label", "left": 110, "top": 223, "width": 641,
            "height": 14, "caption": "传真至${SERVICE_FAX}或寄往：${SERVICE_ADDRESS}",
            "alignment": "Right", "autoSize": true, "wordWrap": false, "transparent": true,
            "color": "clScrollBar",
            "font": {"face": "宋体", "height": 9, "bold": true, "charset": "GB2312"}},
           {"name": "QRDBText1", "kind": "DBText", "left": 44, "top": 5, "width": 49,
            "height": 13, "dataField": "c_col2"},
           {"name": "QRShape1", "kind": "Shape", "left": 403, "top": 27, "width": 55, "height": 30},
           {"name": "QRImage1", "kind": "Image", "left": 14, "top": 236, "width": 25,
            "height": 17, "picture": ")" +
                             picture.toStdString() + R"("},
           {"name": "QRSysData1", "kind": "SysData", "left": 706, "top": 7, "width": 33,
            "height": 14, "data": "PageNumber", "alignment": "Center"}]},
        {"name": "QRBand4", "kind": "SubDetail", "height": 24, "headerBand": "QRBand5",
         "linkBand": "QRBand3", "printIfEmpty": false},
        {"name": "QRBand5", "kind": "Title", "height": 64}]})";
    ReportTemplate report = load(json, events);

    EXPECT_EQ(report.name, "frmBillPrintTest");
    EXPECT_EQ(report.page.topMargin, 5);
    EXPECT_EQ(report.page.bottomMargin, 6);
    EXPECT_EQ(report.page.leftMargin, 7);
    EXPECT_EQ(report.page.rightMargin, 8);
    EXPECT_FALSE(report.page.firstPageHeader);
    EXPECT_FALSE(report.page.lastPageFooter);
    EXPECT_EQ(report.page.copies, 2);
    EXPECT_TRUE(report.page.duplex);

    const Band& title = report.band("QRBand3");
    EXPECT_EQ(title.kind, BandKind::Title);
    EXPECT_EQ(title.height, 147);
    EXPECT_EQ(title.color, colors::clSilver);
    ASSERT_TRUE(title.beforePrint);
    Band band;
    bool printBand = true;
    // Called directly, without a print run: the counter going from 0 to 1 proves that the name was
    // resolved to the handler registered above.
    title.beforePrint(band, printBand);
    EXPECT_EQ(raised, 1);

    const Element& note = report.element("QRLabel16");
    // The placeholders are expanded during loading, and the caption is then held in GBK instead of
    // the JSON's UTF-8. The two checks below compare it once converted back and once byte for
    // byte.
    const std::string expectedCaption =
        "传真至" + std::string(serviceFaxUtf8()) + "或寄往：" + std::string(serviceAddressUtf8());
    EXPECT_EQ(utf8(note.caption), expectedCaption);
    EXPECT_EQ(note.caption, gbk(expectedCaption));
    EXPECT_EQ(note.alignment, Alignment::Right);
    EXPECT_TRUE(note.autoSize);
    EXPECT_FALSE(note.wordWrap);
    EXPECT_TRUE(note.transparent);
    EXPECT_EQ(note.color, colors::clScrollBar);
    EXPECT_EQ(note.font, (ReportFont{QStringLiteral("宋体"), 9, true, ReportFont::kGb2312Charset}));

    const Element& dataText = report.element("QRDBText1");
    EXPECT_EQ(dataText.kind, ElementKind::DBText);
    EXPECT_EQ(dataText.dataField, "c_col2");
    EXPECT_EQ(dataText.font, (ReportFont{QStringLiteral("新宋体"), 12}));  // the report's font
    // Neither the element nor the report gives a colour for this text, so white is the default.
    EXPECT_EQ(dataText.color, colors::clWhite);

    const Element& image = report.element("QRImage1");
    EXPECT_EQ(image.picture.size(), QSize(25, 15));
    EXPECT_EQ(report.element("QRShape1").kind, ElementKind::Shape);
    EXPECT_EQ(report.element("QRSysData1").kind, ElementKind::SysData);

    const Band& rows = report.band("QRBand4");
    EXPECT_EQ(rows.headerBand, "QRBand5");
    EXPECT_EQ(rows.linkBand, "QRBand3");
    EXPECT_FALSE(rows.printIfEmpty);
    // Naming a band as a sub-detail's header makes it a group header.
    EXPECT_EQ(report.band("QRBand5").kind, BandKind::GroupHeader);
}

TEST(TemplateLoader, BothReportTemplatesLoad) {
    // The loader refuses handler names it cannot find, so the name has to be present; an empty
    // body is enough because nothing is printed here.
    const BandEventTable events{{"QRBand6BeforePrint", [](Band&, bool&) {}}};
    for (const char* file : {"reports/untBillPrintJJJYDZD.json", "reports/untBillPrintJJZHQRS.json"}) {
        // Their picture is a resource of the reports; read the file beside them instead.
        QFile source(QString::fromStdString(sourcePath(file)));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << file;
        QByteArray json = source.readAll();
        // Pictures are opened during loading, so without this replacement the load would depend on
        // the resource being linked into the test program.
        json.replace(":/reports/", QByteArray::fromStdString(sourcePath("reports/")));
        EXPECT_NO_THROW(loadTemplateJson(json, events)) << file;
    }
}

TEST(TemplateLoader, LookupsNameWhatIsMissing) {
    ReportTemplate report = load(oneBand(""));
    EXPECT_EQ(report.findBand("QRBand9"), nullptr);
    // The lookup returns the address of the band inside the report, not a copy. Changes made
    // through it reach the report, and the pointer is good only while the bands vector is not
    // reallocated.
    EXPECT_EQ(report.findBand("QRBand1"), &report.bands[0]);
    try {
        // band() throws where findBand() returns null, so callers that cannot go on without the
        // band need no check of their own.
        report.band("QRBand9");
        FAIL();
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), "frmTest: band 'QRBand9' not found");
    }
    try {
        report.element("LabName9");
        FAIL();
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), "frmTest: element 'LabName9' not found");
    }
}

TEST(TemplateLoader, RejectsWhatItDoesNotKnowNamingTheElement) {
    struct Case {
        std::string json;
        std::string message;
    };
    // Left without its closing brace so that each case can append a property before closing the
    // object.
    const std::string label = R"({"name": "QRLabel5", "kind": "Label")";
    // The prefix narrows from template to band or element and on to font or events. An element
    // without a name is given by its position, counted from 1, and top-level property errors start
    // with "Template". Known properties depend on the kind, so a caption is refused on a shape.
    // Numbers are not converted: both "12" and 1.5 fail as whole numbers. In the last case the
    // stray brace is character 31 of the text, which is the offset reported.
    const Case cases[] = {
        {oneElement(R"({"name": "QRLabel5", "kind": "Memo"})"),
         "frmTest, element QRLabel5: unknown element kind 'Memo'"},
        {oneElement(label + R"(, "frame": true})"), "frmTest, element QRLabel5: unknown property 'frame'"},
        {oneElement(R"({"name": "QRShape1", "kind": "Shape", "caption": "x"})"),
         "frmTest, element QRShape1: unknown property 'caption'"},
        {oneElement(label + R"(, "dataField": "c_col1"})"),
         "frmTest, element QRLabel5: unknown property 'dataField'"},
        {oneElement(label + R"(, "color": "clRed"})"), "frmTest, element QRLabel5: unknown colour 'clRed'"},
        {oneElement(label + R"(, "alignment": "Justify"})"),
         "frmTest, element QRLabel5: unknown alignment 'Justify'"},
        {oneElement(label + R"(, "left": "12"})"),
         "frmTest, element QRLabel5: property 'left' must be a whole number"},
        {oneElement(label + R"(, "width": 1.5})"),
         "frmTest, element QRLabel5: property 'width' must be a whole number"},
        {oneElement(label + R"(, "width": -1})"), "frmTest, element QRLabel5: the size must not be negative"},
        {oneElement(label + R"(, "autoSize": "yes"})"),
         "frmTest, element QRLabel5: property 'autoSize' must be true or false"},
        {oneElement(label + R"(, "font": {"face": "Arial", "italic": true}})"),
         "frmTest, element QRLabel5, font: unknown property 'italic'"},
        {oneElement(label + R"(, "font": {"charset": "Big5"}})"),
         "frmTest, element QRLabel5, font: unknown charset 'Big5'"},
        {oneElement(R"({"name": "QRImage1", "kind": "Image", "picture": ":/reports/none.png"})"),
         "frmTest, element QRImage1: picture ':/reports/none.png' not found"},
        {oneElement(R"({"name": "QRSysData1", "kind": "SysData", "data": "Date"})"),
         "frmTest, element QRSysData1: unknown system data 'Date'"},
        {oneElement(R"({"kind": "Label"})"), "frmTest, element #1 of band QRBand1: missing property 'name'"},
        {oneElement(label + "}, " + label + "}"), "frmTest, element QRLabel5: the name is used twice"},
        {oneBand(R"(, "linkBand": "QRBand9")"), "frmTest, band QRBand1: linkBand names no band 'QRBand9'"},
        {oneBand(R"(, "headerBand": "QRBand1")"),
         "frmTest, band QRBand1: only a SubDetail band has a headerBand"},
        {R"({"name": "frmTest", "bands": [{"name": "QRBand4", "kind": "SubDetail", "height": 24,
             "headerBand": "QRBand3"}]})",
         "frmTest, band QRBand4: headerBand names no band 'QRBand3'"},
        {oneBand(R"(, "events": {"BeforePrint": "QRBand6BeforePrint"})"),
         "frmTest, band QRBand1, events: unknown event handler 'QRBand6BeforePrint'"},
        {oneBand(R"(, "events": {"AfterPrint": "QRBand6AfterPrint"})"),
         "frmTest, band QRBand1, events: unknown property 'AfterPrint'"},
        {oneBand(R"(, "color": "clBlue")"), "frmTest, band QRBand1: unknown colour 'clBlue'"},
        {oneBand(R"(, "stretch": true)"), "frmTest, band QRBand1: unknown property 'stretch'"},
        {R"({"name": "frmTest", "bands": [{"name": "QRBand1", "kind": "rbDetail", "height": 1}]})",
         "frmTest, band QRBand1: unknown band kind 'rbDetail'"},
        {R"({"name": "frmTest", "bands": [{"name": "QRBand1", "kind": "Title"}]})",
         "frmTest, band QRBand1: missing property 'height'"},
        {R"({"name": "frmTest", "events": {"BeforePrint": "FormCreate"}, "bands": []})",
         "frmTest, events: unknown event handler 'FormCreate'"},
        {R"({"name": "frmTest", "zoom": 100, "bands": []})", "Template: unknown property 'zoom'"},
        {R"({"name": "frmTest"})", "Template: missing property 'bands'"},
        {R"({"name": "frmTest", "bands": [}})", "Template: object is missing after a comma at offset 31"},
    };
    for (const Case& c : cases) {
        try {
            // Loaded with an empty event table, which is why QRBand6BeforePrint counts as unknown
            // here although other tests load it successfully.
            load(c.json);
            // Records the failure and goes on, so one accepted template does not hide the results
            // of the remaining cases.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), c.message) << c.json;
        }
    }
}

TEST(TemplateLoader, MissingTemplateFileIsAnError) {
    try {
        // A file that cannot be opened is reported as such, with its path, and not as a JSON error
        // about empty text.
        loadTemplateFile(QStringLiteral(":/reports/none.json"), {});
        FAIL();
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), "Cannot open file :/reports/none.json");
    }
}

TEST(TemplateSettings, PlaceholdersAreReplacedEverywhere) {
    const std::string fax(serviceFaxUtf8());
    const std::string address(serviceAddressUtf8());
    // A blank setting would still satisfy the comparison below, since both sides would lack the
    // same text, so it is ruled out first.
    EXPECT_FALSE(fax.empty());
    EXPECT_FALSE(address.empty());
    // The fax placeholder appears twice because replacing just the first occurrence would
    // otherwise go unnoticed.
    EXPECT_EQ(expandTemplateSettings("${SERVICE_FAX}/${SERVICE_FAX} ${SERVICE_ADDRESS}"),
              fax + "/" + fax + " " + address);
    // A placeholder the settings do not know is left as written and raises no error, so a misspelt
    // one would appear literally in the printed caption.
    EXPECT_EQ(expandTemplateSettings("${SERVICE_PHONE}"), "${SERVICE_PHONE}");
}

}  // namespace
}  // namespace bp::test
