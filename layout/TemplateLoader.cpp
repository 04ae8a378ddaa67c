/*
 * Turns template JSON into a ReportTemplate: page settings and report font first, then bands with
 * their elements, then the references between bands, and last the tags. The order matters, because
 * fonts inherit from the report font, references may point at later bands, and tags name elements.
 * JSON text, files on disk and compiled-in resources all go through Loader. Resources are also
 * cached with their event handlers removed, and each caller gets a copy bound to its own handlers.
 */
#include "layout/TemplateLoader.h"

#include <QFile>
#include <QJsonDocument>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "layout/CompanySettings.h"
#include "layout/TemplateCheck.h"
#include "layout/TemplateJsonReader.h"
#include "layout/TemplateNames.h"
#include "layout/TemplateSettings.h"
#include "layout/TemplateTags.h"
#include "text/Error.h"
#include "text/Gbk.h"
#include "text/TextMeasure.h"

namespace bp {

namespace {

// A template is a few hundred lines; anything far larger is not one.
constexpr qint64 kMaxTemplateBytes = qint64{4} * 1024 * 1024;

// The one system value the templates print.
constexpr std::string_view kPageNumberData = "PageNumber";
// The only handler names the template's report events may give. checkReportEvents compares them
// and binds nothing.
constexpr std::string_view kReportBeforePrint = "QuickRepBeforePrint";
constexpr std::string_view kReportAfterPrint = "QuickRepAfterPrint";
// The keys of a template's top object.
const std::vector<std::string_view> kTopKeys{"name", "page", "font", "events", "bands", "tags"};

// Holds the state of one load. The claimed names and bound handlers are never cleared, so each
// template needs a fresh Loader; a second load would find its names already taken.
class Loader {
public:
    explicit Loader(const BandEventTable& bandEvents) : bandEvents_(bandEvents) {}

    ReportTemplate load(const QJsonObject& root, const std::string& source);
    // load in two steps: the template, then what its texts are to a reader (tags name elements,
    // so a template missing one is told so by its check first).
    ReportTemplate loadUntagged(const QJsonObject& root, const std::string& source);
    // Static because it needs none of the loader's state: loadTemplateOverride calls it after its
    // temporary Loader is gone.
    static void readTags(const QJsonObject& root, const std::string& source, ReportTemplate& report);
    // Band index and handler name of every band event bound by load.
    const std::vector<std::pair<std::size_t, std::string>>& boundHandlers() const { return boundHandlers_; }

private:
    ReportFont readFont(const TemplateJsonReader& owner, std::string_view key,
                        const ReportFont& inherited) const;
    QColor readColor(const TemplateJsonReader& reader, const QColor& fallback) const;
    PageSettings readPage(const TemplateJsonReader& root) const;
    void checkReportEvents(const TemplateJsonReader& root) const;
    Band readBand(const QJsonValue& value, int index);
    Element readElement(const QJsonValue& value, const Band& band, int index);
    void readTextProperties(const TemplateJsonReader& reader, Element& element) const;
    void readCaption(const TemplateJsonReader& reader, Element& element) const;
    void readPicture(const TemplateJsonReader& reader, Element& element) const;
    void bindBandEvents(const TemplateJsonReader& reader, Band& band, int index);
    void resolveBandReferences(ReportTemplate& report) const;
    void claimName(const TemplateJsonReader& reader, const std::string& name);

    // A reference: the caller's table must outlive the loader. The handlers themselves are copied
    // into the bands.
    const BandEventTable& bandEvents_;
    std::string templateName_;
    ReportFont reportFont_;
    // Bands and elements share this one set, so an element may not carry the name of a band
    // either.
    std::set<std::string, std::less<>> names_;
    // Indexes rather than pointers, because the bands vector grows during the load and is copied
    // afterwards.
    std::vector<std::pair<std::size_t, std::string>> boundHandlers_;
};

// source: the file's name (bytes), shown apart; context: what follows it in a message.
QJsonObject parseJson(const QByteArray& json, const std::string& source, const std::string& context = {}) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        throw Error::fromUtf8({}, source,
                              context + ": " + error.errorString().toStdString() + " at offset " +
                                  std::to_string(error.offset));
    }
    // An array at the top level is valid JSON and passes the parse, so the object test has to be
    // separate.
    if (!document.isObject()) throw Error::fromUtf8({}, source, context + ": the template is not an object");
    return document.object();
}

ReportTemplate Loader::load(const QJsonObject& root, const std::string& source) {
    ReportTemplate report = loadUntagged(root, source);
    readTags(root, source, report);
    return report;
}

void Loader::readTags(const QJsonObject& root, const std::string& source, ReportTemplate& report) {
    readTemplateTags(TemplateJsonReader::ofFile(root, source, kTopKeys), report);
}

ReportTemplate Loader::loadUntagged(const QJsonObject& root, const std::string& source) {
    const TemplateJsonReader reader = TemplateJsonReader::ofFile(root, source, kTopKeys);
    ReportTemplate report;
    report.name = reader.requiredString("name");
    // Set before anything else is read, because the page, event, band and element readers build
    // their messages from it.
    templateName_ = report.name;
    report.page = readPage(reader);
    report.font = readFont(reader, "font", ReportFont{});
    // Must be set before the first band is read: bands and elements fall back to this font.
    reportFont_ = report.font;
    checkReportEvents(reader);
    // An absent list would read as an empty one, so presence is tested here; a list that is
    // present but empty is accepted.
    if (!reader.has("bands")) reader.fail("missing property 'bands'");
    const QJsonArray bands = reader.array("bands");
    for (int i = 0; i < bands.size(); ++i) report.bands.push_back(readBand(bands[i], i));
    // Waits until all bands are read, so that a band may refer to one further down.
    resolveBandReferences(report);
    return report;
}

PageSettings Loader::readPage(const TemplateJsonReader& root) const {
    // Without a page object this reader is empty, and the PageSettings defaults below stand, A4
    // size included.
    const TemplateJsonReader page(root.object("page"), templateName_ + ", page",
                                  {"width", "height", "topMargin", "bottomMargin", "leftMargin",
                                   "rightMargin", "firstPageHeader", "lastPageFooter", "copies", "duplex"});
    PageSettings settings;
    settings.width = page.integer("width", settings.width);
    settings.height = page.integer("height", settings.height);
    settings.topMargin = page.integer("topMargin", settings.topMargin);
    settings.bottomMargin = page.integer("bottomMargin", settings.bottomMargin);
    settings.leftMargin = page.integer("leftMargin", settings.leftMargin);
    settings.rightMargin = page.integer("rightMargin", settings.rightMargin);
    settings.firstPageHeader = page.boolean("firstPageHeader", settings.firstPageHeader);
    settings.lastPageFooter = page.boolean("lastPageFooter", settings.lastPageFooter);
    settings.copies = page.integer("copies", settings.copies);
    settings.duplex = page.boolean("duplex", settings.duplex);
    if (settings.width <= 0 || settings.height <= 0) page.fail("the page needs a width and a height");
    return settings;
}

// Inherits field by field. With a report font 16 px high, a band font that gives only bold keeps
// the face, the height of 16 and the charset.
ReportFont Loader::readFont(const TemplateJsonReader& owner, std::string_view key,
                            const ReportFont& inherited) const {
    if (!owner.has(key)) return inherited;
    const TemplateJsonReader font = owner.part(key, "font", {"face", "height", "bold", "charset"});
    ReportFont result = inherited;
    if (const auto face = font.optionalString("face")) result.face = QString::fromStdString(*face);
    result.pixelHeight = font.integer("height", result.pixelHeight);
    result.bold = font.boolean("bold", result.bold);
    if (const auto charset = font.optionalString("charset")) {
        result.charset = lookupName(font, "charset", *charset, charsets());
    }
    // Tests the merged font, so it covers an inherited height as well as one given here.
    if (result.pixelHeight <= 0) font.fail("the font height must be positive");
    return result;
}

QColor Loader::readColor(const TemplateJsonReader& reader, const QColor& fallback) const {
    const auto name = reader.optionalString("color");
    return name ? lookupName(reader, "colour", *name, colorNames()) : fallback;
}

void Loader::checkReportEvents(const TemplateJsonReader& root) const {
    // The report events are methods of the report class; the template may only name them.
    const TemplateJsonReader events(root.object("events"), templateName_ + ", events",
                                    {"BeforePrint", "AfterPrint"});
    if (const auto handler = events.optionalString("BeforePrint");
        handler && *handler != kReportBeforePrint) {
        events.fail("unknown event handler '" + *handler + "'");
    }
    if (const auto handler = events.optionalString("AfterPrint"); handler && *handler != kReportAfterPrint) {
        events.fail("unknown event handler '" + *handler + "'");
    }
}

void Loader::claimName(const TemplateJsonReader& reader, const std::string& name) {
    // An empty name must be caught here, since requiredString accepts an empty string.
    if (name.empty()) reader.fail("empty name");
    if (!names_.insert(name).second) reader.fail("the name is used twice");
}

Band Loader::readBand(const QJsonValue& value, int index) {
    // Counts from 1 for the reader of the message: index 0 becomes "band #1".
    const std::string anonymous = templateName_ + ", band #" + std::to_string(index + 1);
    if (!value.isObject()) throw Error(utf8ToGbk(anonymous + ": not an object"));
    const QJsonObject object = value.toObject();
    // Taken directly from the object because the reader needs its owner's name before it can
    // report anything. A missing or non-string name gives an empty string here; the band then goes
    // by its number, and requiredString below reports the fault.
    const QString nameValue = object.value(QStringLiteral("name")).toString();
    const std::string owner =
        nameValue.isEmpty() ? anonymous : templateName_ + ", band " + nameValue.toStdString();
    const TemplateJsonReader reader(object, owner,
                                    {"name", "kind", "height", "color", "font", "linkBand", "headerBand",
                                     "printIfEmpty", "events", "elements"});
    Band band;
    band.name = reader.requiredString("name");
    claimName(reader, band.name);
    band.kind = lookupName(reader, "band kind", reader.requiredString("kind"), bandKinds());
    band.height = reader.requiredInteger("height");
    if (band.height < 0) reader.fail("the height must not be negative");
    band.color = readColor(reader, colors::clWhite);
    band.font = readFont(reader, "font", reportFont_);
    band.linkBand = reader.optionalString("linkBand").value_or(std::string());
    band.headerBand = reader.optionalString("headerBand").value_or(std::string());
    // resolveBandReferences and the order check in checkTemplate rely on this: whatever has a
    // headerBand is a SubDetail band.
    if (!band.headerBand.empty() && band.kind != BandKind::SubDetail) {
        reader.fail("only a SubDetail band has a headerBand");
    }
    band.printIfEmpty = reader.boolean("printIfEmpty", band.printIfEmpty);
    bindBandEvents(reader, band, index);
    const QJsonArray elements = reader.array("elements");
    for (int i = 0; i < elements.size(); ++i) {
        // The band is still incomplete at this point; readElement uses only its name, for
        // messages.
        band.elements.push_back(readElement(elements[i], band, i));
    }
    return band;
}

void Loader::bindBandEvents(const TemplateJsonReader& reader, Band& band, int index) {
    const TemplateJsonReader events = reader.part("events", "events", {"BeforePrint"});
    const auto handler = events.optionalString("BeforePrint");
    // No events object, or one without BeforePrint, leaves beforePrint empty, and nothing is
    // recorded for the band.
    if (!handler) return;
    const auto bound = bandEvents_.find(*handler);
    if (bound == bandEvents_.end()) events.fail("unknown event handler '" + *handler + "'");
    band.beforePrint = bound->second;
    // The index is the place the band is about to take in report.bands, since loadUntagged appends
    // bands in file order. boundCopy uses it to find the band again.
    boundHandlers_.emplace_back(static_cast<std::size_t>(index), *handler);
}

Element Loader::readElement(const QJsonValue& value, const Band& band, int index) {
    const std::string anonymous =
        templateName_ + ", element #" + std::to_string(index + 1) + " of band " + band.name;
    if (!value.isObject()) throw Error(utf8ToGbk(anonymous + ": not an object"));
    const QJsonObject object = value.toObject();
    const QString nameValue = object.value(QStringLiteral("name")).toString();
    const std::string owner =
        nameValue.isEmpty() ? anonymous : templateName_ + ", element " + nameValue.toStdString();

    // Name and kind first: the kind decides which further keys are allowed.
    const TemplateJsonReader any(
        object, owner,
        {"name", "kind", "left", "top", "width", "height", "caption", "alignment", "autoSize", "wordWrap",
         "transparent", "color", "font", "dataField", "data", "picture"});
    Element element;
    element.name = any.requiredString("name");
    claimName(any, element.name);
    element.kind = lookupName(any, "element kind", any.requiredString("kind"), elementKinds());

    // A second reader over the same object, made for its key check: a key that passed the wide
    // list above but is not among elementKeys for this kind is refused here.
    const TemplateJsonReader reader(object, owner, elementKeys(element.kind));
    element.left = reader.integer("left", 0);
    element.top = reader.integer("top", 0);
    element.width = reader.integer("width", 0);
    element.height = reader.integer("height", 0);
    if (element.width < 0 || element.height < 0) reader.fail("the size must not be negative");
    // Shapes and images keep this font; for the text kinds readTextProperties sets it again.
    element.font = reportFont_;
    switch (element.kind) {
    case ElementKind::Label:
    case ElementKind::DBText: readTextProperties(reader, element); break;
    case ElementKind::SysData: {
        readTextProperties(reader, element);
        const std::string data = reader.optionalString("data").value_or(std::string(kPageNumberData));
        // The value is checked but not stored, as Element has no field for it. Accepting a second
        // system value would need one, or both would look the same later.
        if (data != kPageNumberData) reader.fail("unknown system data '" + data + "'");
        break;
    }
    case ElementKind::Image: readPicture(reader, element); break;
    case ElementKind::Shape: break;
    }
    return element;
}

void Loader::readTextProperties(const TemplateJsonReader& reader, Element& element) const {
    if (const auto alignment = reader.optionalString("alignment")) {
        element.alignment = lookupName(reader, "alignment", *alignment, alignments());
    }
    element.autoSize = reader.boolean("autoSize", element.autoSize);
    element.wordWrap = reader.boolean("wordWrap", element.wordWrap);
    element.transparent = reader.boolean("transparent", element.transparent);
    element.color = readColor(reader, element.color);
    // The fallback is the report font, not the font of the band the element stands in.
    element.font = readFont(reader, "font", reportFont_);
    element.dataField = reader.optionalString("dataField").value_or(std::string());
    // Has to come last: readCaption measures the text in element.font, against the width that
    // readElement set earlier.
    readCaption(reader, element);
}

void Loader::readCaption(const TemplateJsonReader& reader, Element& element) const {
    const std::string caption = reader.optionalString("caption").value_or(std::string());
    const std::vector<std::string> placeholders = placeholdersIn(caption);
    // All placeholders are checked before the caption is expanded, so an unknown name is reported
    // as such.
    for (const std::string& name : placeholders)
        if (settingKeyOf(name).empty()) reader.fail("unknown setting '${" + name + "}'");
    element.caption = utf8ToGbk(expandTemplateSettings(caption));
    // Fixed text is not measured; only captions that take in a setting must fit their box.
    if (placeholders.empty()) return;
    // The company's values must fit the box the template gives them, at its font.
    const double width = TextMeasure::textWidth(element.font, element.caption);
    // Measures the whole caption, fixed text included, as one width, whatever wordWrap and
    // autoSize say. An exact fit passes. A caption of 130.4 px in a box of 100 fails and is
    // reported as "130 px of 100".
    if (width <= element.width) return;
    const CompanySettings& settings = companySettings();
    std::string_view longest;
    // Starts below any width so that even a value of width 0 is picked and longest is always set.
    // The error goes to the setting that takes the most room: of values 40 and 75 px wide the
    // second is blamed, and on a tie the first one keeps the blame.
    double longestWidth = -1;
    for (const std::string& name : placeholders) {
        const std::string_view key = settingKeyOf(name);
        const double valueWidth = TextMeasure::textWidth(element.font, settings.printable(key)->gbk);
        if (valueWidth > longestWidth) std::tie(longest, longestWidth) = std::pair{key, valueWidth};
    }
    throw settings.valueError(longest, "too long for " + element.name + " of " + templateName_ + " (" +
                                           std::to_string(std::lround(width)) + " px of " +
                                           std::to_string(element.width) + ")");
}

void Loader::readPicture(const TemplateJsonReader& reader, Element& element) const {
    const auto path = reader.optionalString("picture");
    // Without a path the picture stays null, which is accepted.
    if (!path) return;
    element.picture = QImage(QString::fromStdString(*path));
    // QImage is also null when the file exists but cannot be decoded, so the message covers that
    // case too.
    if (element.picture.isNull()) reader.fail("picture '" + *path + "' not found");
}

void Loader::resolveBandReferences(ReportTemplate& report) const {
    for (Band& band : report.bands) {
        const std::string owner = templateName_ + ", band " + band.name;
        if (!band.linkBand.empty() && !report.findBand(band.linkBand)) {
            throw Error(owner + ": linkBand names no band '" + band.linkBand + "'");
        }
        if (band.headerBand.empty()) continue;
        Band* header = report.findBand(band.headerBand);
        if (!header) throw Error(owner + ": headerBand names no band '" + band.headerBand + "'");
        // Without this test the change of kind below would turn the sub-detail itself into a group
        // header. Whether a header stands before its rows is left to checkTemplate.
        if (header == &band) throw Error(owner + ": a band cannot be its own headerBand");
        // Naming a band as a sub-detail's header makes it that sub-detail's group header.
        header->kind = BandKind::GroupHeader;
    }
}

}  // namespace

// Parses afresh on each call, with no cache and no check against bindings.
ReportTemplate loadTemplateJson(const QByteArray& json, const BandEventTable& bandEvents) {
    const std::string source = "Template";  // the name a template given as text goes by
    return Loader(bandEvents).load(parseJson(json, source), source);
}

namespace {

// A resource template as loaded once, with its band events unbound.
struct LoadedTemplate {
    ReportTemplate report;
    std::vector<std::pair<std::size_t, std::string>> handlers;
};

// A company's own template file: every fault names the file first.
ReportTemplate loadTemplateOverride(QFile& file, const std::string& source, const BandEventTable& bandEvents,
                                    const TemplateBindings* checkedAgainst) {
    // Tested before the file is read into memory. The limit is 4194304 bytes, and a file of
    // exactly that size passes.
    if (file.size() > kMaxTemplateBytes) throw Error("", source, ": the file is too large for a template");
    const QByteArray json = file.readAll();
    const QJsonObject root = parseJson(json, source, ": not valid JSON");
    // Some loader errors name only the template and the band or element, so a failed step is
    // thrown again with the file's name in front. checkTemplate is called without this wrapper
    // because it puts the source in its errors itself.
    const auto named = [&source](const auto& step) {
        try {
            step();
        } catch (const Error& error) {
            throw Error::fromUtf8({}, source, ": " + error.message());
        }
    };
    ReportTemplate report;
    named([&] { report = Loader(bandEvents).loadUntagged(root, source); });
    if (checkedAgainst) checkTemplate(report, *checkedAgainst, source);
    named([&] { Loader::readTags(root, source, report); });
    return report;
}

// The lookup result is used without an end test. That rests on the cache key holding the table's
// handler names: a template found under a key was loaded with a table of the same names. The copy
// keeps the band order, so the stored indexes still fit.
ReportTemplate boundCopy(const LoadedTemplate& loaded, const BandEventTable& bandEvents) {
    ReportTemplate report = loaded.report;
    for (const auto& [band, handler] : loaded.handlers)
        report.bands[band].beforePrint = bandEvents.find(handler)->second;
    return report;
}

}  // namespace

// A compiled-in template, read once per set of event names.
static ReportTemplate loadResourceTemplate(const QString& resourcePath, const BandEventTable& bandEvents) {
    // A compiled-in template cannot change while the process runs: it is read and checked
    // once per set of event names, and every report object gets its own copy.
    static std::mutex mutex;
    static std::map<std::string, LoadedTemplate> loadedResources;
    // The captions hold the settings' values: new settings make a new template.
    std::string key = resourcePath.toStdString() + '\n' + std::to_string(companySettingsGeneration());
    // For path :/a.json, settings generation 3 and handlers h1 and h2, the key is those four
    // values joined by line breaks. Only the names count, because the functions differ from one
    // report object to the next.
    for (const auto& [handler, bound] : bandEvents) key += '\n' + handler;
    {
        const std::lock_guard lock(mutex);
        const auto found = loadedResources.find(key);
        // The copy is made while the lock is held.
        if (found != loadedResources.end()) return boundCopy(found->second, bandEvents);
    }

    // Reading and parsing happen outside the lock, so two threads may load the same template at
    // once; try_emplace below settles which result stays.
    QFile file(resourcePath);
    const std::string source = QFile::encodeName(resourcePath).toStdString();
    if (!file.open(QIODevice::ReadOnly)) throw Error("Cannot open file ", source);
    Loader loader(bandEvents);
    // Members in braces are initialised from left to right, so load has filled the handler list
    // before boundHandlers is copied. Swapping the two members would store an empty list, and
    // cached templates would lose their events.
    LoadedTemplate loaded{loader.load(parseJson(file.readAll(), source), source), loader.boundHandlers()};
    for (Band& band : loaded.report.bands) band.beforePrint = nullptr;  // they belong to one object
    const std::lock_guard lock(mutex);
    // If another thread stored the same key meanwhile, its entry is kept and this one is dropped.
    // The lock lasts until the copy for the caller is made.
    const auto& cached = loadedResources.try_emplace(key, std::move(loaded)).first->second;
    return boundCopy(cached, bandEvents);
}

ReportTemplate loadTemplateFile(const QString& resourcePath, const BandEventTable& bandEvents,
                                const TemplateBindings* checkedAgainst) {
    const std::string source = QFile::encodeName(resourcePath).toStdString();
    // Qt resource paths start with a colon. Any other path is a file on disk, which is read again
    // on each call, so an edited template takes effect at the next load.
    if (!resourcePath.startsWith(QLatin1Char(':'))) {
        QFile file(resourcePath);
        if (!file.open(QIODevice::ReadOnly)) throw Error("Cannot open file ", source);
        return loadTemplateOverride(file, source, bandEvents, checkedAgainst);
    }
    ReportTemplate report = loadResourceTemplate(resourcePath, bandEvents);
    // Runs on each call, cached or not, because the bindings are not part of the cache key. For a
    // resource the tags have been read by now, while for a file on disk the check comes before
    // them.
    if (checkedAgainst) checkTemplate(report, *checkedAgainst, source);
    return report;
}

}  // namespace bp
