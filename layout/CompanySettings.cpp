/*
 * Finds, reads and checks the company settings and keeps the set in use for the whole process.
 * loadCompanySettings takes the path from findCompanySettings, has the file read and parsed,
 * refuses sample settings that were merely found, and publishes the result with
 * useCompanySettings. companySettings returns the newest published set and loads one on first use.
 * The published sets and their generation share one mutex. Faults are thrown as Error, so a set
 * that fails its checks is not published.
 */
#include "layout/CompanySettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "text/Error.h"
#include "text/Gbk.h"

namespace bp {

namespace {

constexpr std::string_view kSampleKey = "sample";
constexpr std::string_view kTemplatesKey = "templates";
constexpr std::array<std::string_view, 2> kRequiredKeys{"service_fax", "service_address"};
constexpr std::string_view kUserSettingsFile = "/.config/BillPrintOrvel/billprint.conf";
// A settings file is a few lines; anything larger is not one.
constexpr qint64 kMaxSettingsBytes = qint64{64} * 1024;

[[noreturn]] void fail(const std::string& utf8Message) { throw Error::fromUtf8(utf8Message); }
// A fault of the settings file: its name (bytes), then what is wrong where (UTF-8).
[[noreturn]] void fail(const std::string& path, const std::string& utf8After) {
    throw Error::fromUtf8({}, path, utf8After);
}

bool isKnownKey(std::string_view key) {
    if (key == kSampleKey || key == kTemplatesKey) return true;
    for (const PrintableKey& printable : kPrintableKeys)
        if (printable.key == key) return true;
    return false;
}

std::string_view trimmed(std::string_view text) {
    // The carriage return counts as a blank, so a file with CRLF line ends reads the same.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The value as GBK; fails naming the first character GBK cannot hold. where: what follows the
// file's name in a message (":LINE: key").
std::string gbkValue(const QString& value, const std::string& path, const std::string& where) {
    // Steps by whole characters, not UTF-16 units: a surrogate pair advances by 2, so the message
    // can name its full code.
    for (qsizetype i = 0; i < value.size();) {
        const qsizetype length = value.at(i).isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
        const QString character = value.mid(i, length);
        // A character GBK cannot hold does not survive the round trip. Surrogates are refused
        // whatever the round trip gives, so a character above U+FFFF never passes.
        if (gbkToUnicode(unicodeToGbk(character)) != character || value.at(i).isSurrogate()) {
            // Named by its code, which shows on any terminal.
            fail(path, where + ": the character U+" +
                           QString::number(character.toUcs4().value(0), 16).toUpper().toStdString() +
                           " is not in GBK");
        }
        // Blanks around the value are already trimmed, so a tab found here stands inside it and is
        // refused.
        if (value.at(i).unicode() < 0x20 || value.at(i).unicode() == 0x7f)
            fail(path, where + ": the value holds a control character");
        i += length;
    }
    return unicodeToGbk(value);
}

// Builds one CompanySettings from a file's bytes. The path is set in the constructor because each
// failure message names it. Good for a single parse(), which moves the settings out.
class SettingsParser {
public:
    SettingsParser(const std::string& path, SettingsChoice choice) {
        settings_.path = path;
        settings_.choice = choice;
    }

    CompanySettings parse(std::string_view bytes) {
        int number = 0;
        // The bound is inclusive, so the text after the last newline is read as a line even when
        // empty. For "a=1\n", 4 bytes long, the starts are 0 and 4, giving "a=1" and "", and the
        // next start, 5, ends the loop.
        for (std::size_t start = 0; start <= bytes.size();) {
            const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
            readLine(bytes.substr(start, end - start), ++number);
            start = end + 1;
        }
        // Checked after the last line, because the keys may come in any order.
        for (std::string_view key : kRequiredKeys)
            if (!settings_.values.contains(key))
                fail(settings_.path, ": " + std::string(key) + ": the key is missing");
        readSpecialKeys();
        return std::move(settings_);
    }

private:
    void readLine(std::string_view bytes, int number) {
        const std::string at = ":" + std::to_string(number);  // after the file's name
        // A new decoder for each line ties an encoding error to its line number. Cutting the bytes
        // at newlines first is sound, as UTF-8 never uses that byte inside a longer character.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        const std::string& path = settings_.path;
        if (decoder.hasError()) fail(path, at + ": the line is not UTF-8");
        const std::string utf8 = text.toStdString();
        const std::string_view line = trimmed(utf8);
        // A '#' opens a comment only as the first character after blanks; later in the line it
        // belongs to the key or value.
        if (line.empty() || line.front() == '#') return;
        // The first '=' divides the line, so a value may contain more of them: "a=b=c" gives key
        // "a" and value "b=c".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) fail(path, at + ": the line is not 'key = value'");
        const std::string key(trimmed(line.substr(0, equals)));
        const std::string_view value = trimmed(line.substr(equals + 1));
        const std::string where = at + ": " + key;
        if (key.empty()) fail(path, at + ": the line has no key before '='");
        if (!isKnownKey(key)) fail(path, where + ": unknown key");
        if (const auto first = settings_.values.find(key); first != settings_.values.end())
            fail(path,
                 where + ": the key is set twice (first on line " + std::to_string(first->second.line) + ")");
        if (value.empty()) fail(path, where + ": the value is empty");
        const QString unicode = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
        SettingValue setting;
        setting.line = number;
        // The templates folder stays UTF-8 despite the member's name, because readSpecialKeys
        // turns it into a file path. Every other value is converted to GBK here.
        setting.gbk = key == kTemplatesKey ? std::string(value) : gbkValue(unicode, path, where);
        settings_.values.emplace(key, std::move(setting));
    }

    // Runs once all lines are stored, and takes the two keys that steer the program out of the
    // values. The sample setting is compared exactly, so "Yes" is refused.
    void readSpecialKeys() {
        if (const auto sample = settings_.values.find(kSampleKey); sample != settings_.values.end()) {
            if (sample->second.gbk != "yes" && sample->second.gbk != "no")
                throw settings_.valueError(kSampleKey, "the value is not 'yes' or 'no'");
            settings_.sample = sample->second.gbk == "yes";
        }
        settings_.templatesDir = std::string(kSystemTemplatesDir);
        if (const auto dir = settings_.values.find(kTemplatesKey); dir != settings_.values.end()) {
            const QString folder = QString::fromStdString(dir->second.gbk);
            // A relative folder counts from the settings file's own folder, not the working
            // directory: "../t" in /etc/x/a.conf becomes /etc/t. An absolute folder is kept.
            const QDir base = QFileInfo(QString::fromStdString(settings_.path)).absoluteDir();
            settings_.templatesDir = QDir::cleanPath(base.absoluteFilePath(folder)).toStdString();
        }
    }

    CompanySettings settings_;
};

struct ActiveSettings {
    std::mutex mutex;
    // Every set of settings stays alive: a reference handed out earlier must not dangle.
    std::vector<std::unique_ptr<CompanySettings>> made;
    // Goes up by one with each published set, so a caller that remembers the number can tell that
    // the settings have changed.
    int generation = 0;
};

ActiveSettings& active() {
    static ActiveSettings instance;
    return instance;
}

Error refusalOfSamples(const CompanySettings& settings) {
    return Error("The company settings in ", settings.path,
                 " are still the samples: set service_fax and service_address");
}

}  // namespace

// Null has two causes: the key is not among kPrintableKeys, even if the file sets it, or the file
// leaves it out. The pointer leads into values and is good only as long as these settings.
const SettingValue* CompanySettings::printable(std::string_view key) const {
    for (const PrintableKey& printableKey : kPrintableKeys) {
        if (printableKey.key != key) continue;
        const auto found = values.find(key);
        return found == values.end() ? nullptr : &found->second;
    }
    return nullptr;
}

Error CompanySettings::valueError(std::string_view key, const std::string& problem) const {
    const auto found = values.find(key);
    // A key absent from the file has no line, so the message then goes from the file's name
    // straight to the key.
    const std::string line = found == values.end() ? std::string() : ":" + std::to_string(found->second.line);
    return Error::fromUtf8({}, path, line + ": " + std::string(key) + ": " + problem);
}

CompanySettings parseCompanySettings(std::string_view bytes, const std::string& path, SettingsChoice choice) {
    return SettingsParser(path, choice).parse(bytes);
}

CompanySettings readCompanySettings(const std::string& path, SettingsChoice choice) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) throw Error("Cannot open file ", path);
    // Checked before readAll so that a huge file is not loaded; exactly 64 KiB still passes.
    if (file.size() > kMaxSettingsBytes) fail(path, ": the file is too large for a settings file");
    const QByteArray bytes = file.readAll();
    return parseCompanySettings(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                path, choice);
}

// The order is the given path, the environment variable, the user's file, then the system's. The
// first two are returned without checking that they exist, so a mistyped path fails on opening
// instead of silently falling back to another file. An empty variable counts as unset.
std::optional<std::pair<std::string, SettingsChoice>> findCompanySettings(const std::string& explicitPath) {
    if (!explicitPath.empty()) return std::pair{explicitPath, SettingsChoice::Explicit};
    const QByteArray fromEnvironment = qgetenv(kSettingsEnvironment.data());
    if (!fromEnvironment.isEmpty()) return std::pair{fromEnvironment.toStdString(), SettingsChoice::Explicit};
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty()) {
        const std::string user = home.toStdString() + std::string(kUserSettingsFile);
        if (QFileInfo::exists(QString::fromStdString(user))) return std::pair{user, SettingsChoice::Found};
    }
    const std::string system(kSystemSettingsFile);
    if (QFileInfo::exists(QString::fromStdString(system))) return std::pair{system, SettingsChoice::Found};
    return std::nullopt;
}

const CompanySettings& loadCompanySettings(const std::string& explicitPath) {
    const auto found = findCompanySettings(explicitPath);
    if (!found) {
        fail("No company settings: write them to " + std::string(kSystemSettingsFile) +
             " (service_fax and service_address)");
    }
    CompanySettings settings = readCompanySettings(found->first, found->second);
    // Samples are accepted when their file was named explicitly, by argument or environment.
    // Thrown before publishing, so the settings in use stay as they were.
    if (settings.sample && settings.choice != SettingsChoice::Explicit) throw refusalOfSamples(settings);
    useCompanySettings(std::move(settings));
    return companySettings();
}

const CompanySettings& companySettings() {
    {
        ActiveSettings& state = active();
        // The lock ends with this block, before loadCompanySettings, which takes the same mutex in
        // useCompanySettings; holding it across that call would deadlock.
        const std::lock_guard lock(state.mutex);
        if (!state.made.empty()) return *state.made.back();
    }
    return loadCompanySettings({});
}

void useCompanySettings(CompanySettings settings) {
    ActiveSettings& state = active();
    const std::lock_guard lock(state.mutex);
    // Each set gets its own heap object, so growth of the vector moves pointers and leaves
    // references to earlier sets valid.
    state.made.push_back(std::make_unique<CompanySettings>(std::move(settings)));
    ++state.generation;
}

int companySettingsGeneration() {
    ActiveSettings& state = active();
    const std::lock_guard lock(state.mutex);
    return state.generation;
}

}  // namespace bp
