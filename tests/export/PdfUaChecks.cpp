/*
 * Checks a PDF's tagging, fonts and metadata by searching its text after qpdf has rewritten it in
 * an open, regular layout. pdfUaFailures runs qpdf, splits the result into numbered objects and
 * hands them with the trailer to a Checker. The Checker goes from the trailer to the catalog, then
 * to the structure tree, then over the objects for pages, fonts and widgets, gathering messages as
 * it goes. The structure tree has to come before the pages, because it fills the parent tree text
 * that each page is compared with. The searches are plain text matches, so they depend on qpdf's
 * spacing and line breaks.
 */
#include "tests/export/PdfUaChecks.h"

#include <QRegularExpression>
#include <QString>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tests/common/ProcessRun.h"
#include "tests/common/ScratchDir.h"

namespace bp::test {
namespace {

// The dictionary is all text before the stream, or the whole body when the object has no stream;
// the stream is then empty.
struct PdfObject {
    std::string dictionary;
    std::string stream;
};

// Every "N 0 obj ... endobj" of a file rewritten by qpdf --qdf.
std::map<int, PdfObject> objectsOf(const std::string& bytes) {
    std::map<int, PdfObject> objects;
    static const QRegularExpression head(QStringLiteral("(?m)^(\\d+) 0 obj\\n"));
    // Latin-1 turns each byte into one character and back, so binary stream bytes survive and
    // offsets equal byte positions.
    const QString text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    for (auto match = head.globalMatch(text); match.hasNext();) {
        const auto found = match.next();
        const qsizetype start = found.capturedEnd();
        const qsizetype end = text.indexOf(QStringLiteral("\nendobj"), start);
        const QString body = text.mid(start, end - start);
        PdfObject object;
        const qsizetype stream = body.indexOf(QStringLiteral("\nstream\n"));
        object.dictionary = body.left(stream < 0 ? body.size() : stream).toLatin1().toStdString();
        if (stream >= 0) {
            // 8 is the length of "\nstream\n". The end is searched from the back, so the word
            // "endstream" within the data does not cut it short.
            const qsizetype data = stream + 8;
            object.stream =
                body.mid(data, body.lastIndexOf(QStringLiteral("endstream")) - data).toLatin1().toStdString();
        }
        // emplace keeps the first object when a number occurs twice.
        objects.emplace(found.captured(1).toInt(), std::move(object));
    }
    return objects;
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// "/Key 12 0 R" -> 12.
int referenceOf(const std::string& dictionary, const std::string& key) {
    // Finds the first match anywhere in the text, nested dictionaries included. The key becomes
    // part of the pattern unescaped, so it must hold no regex characters. 0 stands for no
    // reference, since object 0 is never a real object in a PDF.
    const QRegularExpression pattern(QString::fromStdString(key) + QStringLiteral("\\s+(\\d+) 0 R"));
    const auto match = pattern.match(QString::fromStdString(dictionary));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

const std::set<std::string>& standardTypes() {
    static const std::set<std::string> types{
        "Document", "Part",   "Art",       "Sect",     "Div",   "BlockQuote", "Caption", "TOC",
        "TOCI",     "Index",  "NonStruct", "Private",  "P",     "H",          "H1",      "H2",
        "H3",       "H4",     "H5",        "H6",       "L",     "LI",         "Lbl",     "LBody",
        "Table",    "TR",     "TH",        "TD",       "THead", "TBody",      "TFoot",   "Span",
        "Quote",    "Note",   "Reference", "BibEntry", "Code",  "Link",       "Annot",   "Ruby",
        "Warichu",  "Figure", "Formula",   "Form"};
    return types;
}

class Checker {
public:
    explicit Checker(std::map<int, PdfObject> objects) : objects_(std::move(objects)) {}

    std::vector<std::string> run(const std::string& trailer, UaClaim claim) {
        const int catalog = referenceOf(trailer, "/Root");
        // Looking up a missing number adds an empty object, so a broken reference ends in failed
        // checks and not in a crash. References into a std::map stay valid when entries are added,
        // which lets root be used throughout.
        const std::string& root = objects_[catalog].dictionary;
        if (!has(root, "/Lang (")) fail("the catalog names no language");
        if (!has(root, "/DisplayDocTitle true")) fail("the title is not displayed");
        if (!has(root, "/Marked true")) fail("not marked as tagged");
        const int info = referenceOf(trailer, "/Info");
        // The title may be written as a literal string in parentheses or as a hex string in angle
        // brackets.
        if (!has(objects_[info].dictionary, "/Title (") && !has(objects_[info].dictionary, "/Title <"))
            fail("no title");
        const std::string& xmp = objects_[referenceOf(root, "/Metadata")].stream;
        // With NotExpected the metadata is not looked at.
        if (claim == UaClaim::Expected && (!has(xmp, "pdfuaid:part=\"1\"") || !has(xmp, "<dc:title>")))
            fail("no PDF/UA-1 claim with a title in the metadata");
        // Must run before the loop below: checkPage reads the parentTree_ this call sets.
        checkStructure(referenceOf(root, "/StructTreeRoot"));
        // checkPage may add empty objects to the map during this loop; std::map iterators are not
        // invalidated by that.
        for (auto& [number, object] : objects_) {
            const std::string& d = object.dictionary;
            // The character after /Page keeps the page tree's /Pages nodes out.
            if (has(d, "/Type /Page\n") || has(d, "/Type /Page ")) checkPage(number, d);
            if (has(d, "/Subtype /Type0") && !has(d, "/ToUnicode"))
                fail("font " + std::to_string(number) + " has no ToUnicode");
            // As a prefix, /FontFile also matches /FontFile2 and /FontFile3, the keys for other
            // font formats.
            if (has(d, "/Type /FontDescriptor") && !has(d, "/FontFile")) fail("font not embedded");
            // The space after the key tells a widget's /StructParent from a page's /StructParents.
            if (has(d, "/Subtype /Widget") && !has(d, "/StructParent "))
                fail("annotation " + std::to_string(number) + " is not in the structure tree");
        }
        return failures_;
    }

private:
    void fail(const std::string& what) { failures_.push_back(what); }

    void checkStructure(int treeRoot) {
        // parentTree_ stays empty in this case, so a page with MCIDs will report missing entries
        // as well.
        if (!treeRoot) return fail("no structure tree");
        const std::string& root = objects_[treeRoot].dictionary;
        if (has(root, "/RoleMap")) fail("roles mapped: only standard types are used");
        static const QRegularExpression type(QStringLiteral("/S /(\\w+)"));
        for (auto& [number, object] : objects_) {
            const std::string& d = object.dictionary;
            // Elements are recognised by their keys, not by walking down from the root: a /S name
            // together with a /P parent. An action such as /S /URI has no /P and is passed over.
            if (!has(d, "/S /") || !has(d, "/P ")) continue;
            const std::string role = type.match(QString::fromStdString(d)).captured(1).toStdString();
            if (!standardTypes().contains(role)) fail("structure type " + role + " is not standard");
            // /Scope must stand in the element's own object; a reference to an attribute object is
            // not followed.
            if (role == "TH" && !has(d, "/Scope")) fail("a TH without /Scope");
            if (role == "Figure" && !has(d, "/Alt")) fail("a Figure without /Alt");
        }
        // Only this one object's text is kept, so the entries have to stand directly in it and not
        // in child nodes.
        parentTree_ = objects_[referenceOf(root, "/ParentTree")].dictionary;
    }

    // Painting operators inside artifacts or MCID sequences; each MCID in the parent tree.
    void checkPage(int number, const std::string& page) {
        if (has(page, "/Annots") && !has(page, "/Tabs /S")) fail("a page with annotations has no /Tabs /S");
        // Takes the operator that ends a line: "(Total) Tj" gives "Tj", "/P <</MCID 0>> BDC" gives
        // "BDC". The check counts on content written with one operator to a line.
        static const QRegularExpression op(QStringLiteral("([A-Za-z'\"*]+)\\s*$"));
        static const std::set<std::string> painting{"Tj", "TJ", "'",  "\"", "f", "f*", "F", "B",
                                                    "B*", "b",  "b*", "S",  "s", "Do", "sh"};
        std::vector<bool> covering;  // per open sequence: artifact or MCID
        int mcids = 0;
        std::istringstream lines(objects_[referenceOf(page, "/Contents")].stream);
        for (std::string line; std::getline(lines, line);) {
            const std::string name = op.match(QString::fromStdString(line)).captured(1).toStdString();
            if (name == "BDC" || name == "BMC") {
                const bool mcid = has(line, "/MCID");
                mcids += mcid ? 1 : 0;
                // A sequence that covers nothing is pushed too, as false, so that its EMC removes
                // its own entry. With a /Span inside an MCID sequence the stack is {true, false};
                // text there still counts as covered, because one true at any depth is enough.
                covering.push_back(mcid || line.rfind("/Artifact", 0) == 0);
            } else if (name == "EMC") {
                if (!covering.empty()) covering.pop_back();
            } else if (painting.contains(name) &&
                       std::find(covering.begin(), covering.end(), true) == covering.end()) {
                // One message per page is enough; the parent tree is not compared for such a page.
                fail("page object " + std::to_string(number) + ": untagged content: " + line);
                return;
            }
        }
        const int key = [&] {
            const QRegularExpression parents(QStringLiteral("/StructParents (\\d+)"));
            const auto match = parents.match(QString::fromStdString(page));
            return match.hasMatch() ? match.captured(1).toInt() : -1;
        }();
        // A page without marked content or key goes on with key -1: the pattern finds no entry,
        // and 0 references equal 0 MCIDs.
        if (mcids > 0 && key < 0) return fail("a page with marked content has no /StructParents");
        // For key 2 the entry "2 [ 14 0 R 15 0 R ]" holds two references, so the page must have
        // opened two MCID sequences. The start or blank before the key keeps 2 from matching
        // within 12.
        const QRegularExpression entry(QStringLiteral("(?:^|\\s)%1\\s*\\[([^\\]]*)\\]").arg(key));
        const QString refs = entry.match(QString::fromStdString(parentTree_)).captured(1);
        if (refs.count(QStringLiteral(" R")) != mcids) fail("the parent tree misses MCIDs of a page");
    }

    std::map<int, PdfObject> objects_;
    std::string parentTree_;
    std::vector<std::string> failures_;
};

}  // namespace

std::vector<std::string> pdfUaFailures(const std::string& pdf, const std::string& password, UaClaim claim) {
    const ScratchDir dir;
    const std::string open = dir.pathOf("open.pdf");
    // Without object streams every object is written out as "N 0 obj" and the file ends in a plain
    // trailer, which the splitting and the search below need.
    std::vector<std::string> arguments{"--qdf", "--object-streams=disable", "--decrypt"};
    if (!password.empty()) arguments.push_back("--password=" + password);
    arguments.insert(arguments.end(), {pdf, open});
    const ProcessResult rewritten = runProcess("/usr/bin/qpdf", arguments);
    // Exit code 3 means that qpdf gave warnings but still wrote the file, so the checks go on.
    if (rewritten.exitCode != 0 && rewritten.exitCode != 3) return {"qpdf cannot read it: " + rewritten.err};
    std::ifstream in(open, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last trailer counts; the text from there to the end of the file is where /Root and /Info
    // are looked up.
    const std::size_t trailer = bytes.rfind("trailer");
    if (trailer == std::string::npos) return {"no trailer"};
    return Checker(objectsOf(bytes)).run(bytes.substr(trailer), claim);
}

}  // namespace bp::test
