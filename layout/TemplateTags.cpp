/*
 * Gives every element of a loaded report its content tag, from the template's "tags" object. The
 * bands and elements must already be in the report, since entries are matched to them by name. An
 * element's own entry wins, then the default of its kind, then that of its band. Matched entries
 * are taken out of their maps, so whatever remains at the end names nothing in the template and is
 * an error.
 */
#include "layout/TemplateTags.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <map>
#include <utility>

namespace bp {
namespace {

constexpr std::array<std::pair<std::string_view, TagRole>, 7> kRoles{{{"Layout", TagRole::Layout},
                                                                      {"Pagination", TagRole::Pagination},
                                                                      {"H1", TagRole::H1},
                                                                      {"H2", TagRole::H2},
                                                                      {"P", TagRole::P},
                                                                      {"TH", TagRole::TH},
                                                                      {"TD", TagRole::TD}}};
// 65534, the largest cell or row accepted: it fits the 16-bit fields, and 0xffff can never come
// from a template.
constexpr int kMaxCellOrRow = 0xfffe;

// Turns one entry's text into a tag. It keeps a reference to the JSON reader, which must outlive
// it, but its own copy of the section order.
class TagReader {
public:
    TagReader(const TemplateJsonReader& tags, std::vector<std::string> order)
        : tags_(tags), order_(std::move(order)) {}

    // "Layout", "Pagination" or "SECTION ROLE [CELL [ROW]]".
    ContentTag parse(const std::string& owner, const std::string& entry) const {
        // With the order title, facts, holdings, account, the entry "account TH 1 2" becomes
        // section 3, role TH, cell 1, row 2. Repeated spaces count as one, and an empty entry has
        // no words, so the count check below refuses it.
        const QStringList words = QString::fromStdString(entry).split(u' ', Qt::SkipEmptyParts);
        ContentTag tag;
        if (words.size() == 1) {
            tag.role = role(owner, words[0]);
            // A lone word must be an artifact role; "H1" by itself is refused because its place in
            // the reading order would be unknown.
            if (!isArtifact(tag.role)) fail(owner, "a role needs its section");
            return tag;
        }
        if (words.size() < 2 || words.size() > 4) fail(owner, "takes SECTION ROLE [CELL [ROW]]");
        tag.section = section(owner, words[0].toStdString());
        tag.role = role(owner, words[1]);
        if (isArtifact(tag.role)) fail(owner, "an artifact has no section");
        if (words.size() > 2) tag.cell = number(owner, words[2]);
        if (words.size() > 3) tag.row = number(owner, words[3]);
        return tag;
    }

private:
    // Never returns, so the callers can use their search result right after the check.
    [[noreturn]] void fail(const std::string& owner, const std::string& problem) const {
        tags_.fail(owner + ": " + problem);
    }

    TagRole role(const std::string& owner, const QString& word) const {
        const auto found = std::find_if(kRoles.begin(), kRoles.end(), [&](const auto& named) {
            return word == QLatin1StringView(named.first);
        });
        if (found == kRoles.end()) fail(owner, "unknown role '" + word.toStdString() + "'");
        return found->second;
    }

    // A section is stored as its position in the order. If a name is listed twice, the first
    // position counts.
    std::uint16_t section(const std::string& owner, const std::string& name) const {
        const auto found = std::find(order_.begin(), order_.end(), name);
        if (found == order_.end()) fail(owner, "section '" + name + "' is not in the order");
        return static_cast<std::uint16_t>(found - order_.begin());
    }

    std::uint16_t number(const std::string& owner, const QString& word) const {
        bool ok = false;
        const int value = word.toInt(&ok);
        if (!ok || value < 0 || value > kMaxCellOrRow) fail(owner, "cell and row are numbers");
        return static_cast<std::uint16_t>(value);
    }

    const TemplateJsonReader& tags_;
    std::vector<std::string> order_;
};

// A value that is not a JSON string becomes an empty entry here, which parse refuses once its name
// is matched.
std::map<std::string, std::string> entriesOf(const QJsonObject& object) {
    std::map<std::string, std::string> entries;
    for (auto it = object.begin(); it != object.end(); ++it)
        entries.emplace(it.key().toStdString(), it.value().toString().toStdString());
    return entries;
}

// Shapes, pictures and system data ignore the band's entry: a Shape in a band tagged "holdings TD"
// is still Layout. Only an entry of their own changes that.
ContentTag kindDefault(const Element& element, const ContentTag& bandDefault) {
    switch (element.kind) {
    case ElementKind::Shape:
    case ElementKind::Image: return ContentTag{TagRole::Layout};
    case ElementKind::SysData: return ContentTag{TagRole::Pagination};
    default: return bandDefault;
    }
}

}  // namespace

void readTemplateTags(const TemplateJsonReader& root, ReportTemplate& report) {
    // Without "tags" the report's language and element tags stay as they were.
    if (!root.has("tags")) return;
    const TemplateJsonReader tags = root.part("tags", "tags", {"language", "order", "bands", "elements"});
    report.language = tags.optionalString("language").value_or(report.language);
    std::vector<std::string> order;
    for (const auto& name : tags.array("order")) order.push_back(name.toString().toStdString());
    // Keeps every section position below kUnranked, so no listed section can be mistaken for an
    // unranked one.
    if (order.size() >= ContentTag::kUnranked) tags.fail("too many sections");
    const TagReader reader(tags, order);

    std::map<std::string, std::string> bandEntries = entriesOf(tags.object("bands"));
    std::map<std::string, std::string> elementEntries = entriesOf(tags.object("elements"));
    for (Band& band : report.bands) {
        ContentTag bandDefault;
        if (const auto entry = bandEntries.extract(band.name))
            bandDefault = reader.parse("band " + band.name, entry.mapped());
        for (Element& element : band.elements) {
            // Extracting rather than looking up is what makes the leftover check below work. The
            // node is empty when the element has no entry.
            const auto entry = elementEntries.extract(element.name);
            element.tag =
                entry ? reader.parse(element.name, entry.mapped()) : kindDefault(element, bandDefault);
        }
    }
    // The maps are sorted, so of several unmatched names the alphabetically first is reported.
    if (!bandEntries.empty()) tags.fail("no band '" + bandEntries.begin()->first + "'");
    if (!elementEntries.empty()) tags.fail("no element '" + elementEntries.begin()->first + "'");
}

}  // namespace bp
