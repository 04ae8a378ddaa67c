#pragma once
// Reads one object of a template file with strict checking: every key must be one the caller
// allows, and every value must have the expected type. Failures throw bp::Error whose message
// names the object ("frmX, element QRLabel5: ..."), after the template file's name where the
// object is the file's own or one of its parts; the name travels apart, as bp::Error keeps it.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bp {

class TemplateJsonReader {
public:
    // Rejects any key of object that is not in allowedKeys.
    TemplateJsonReader(const QJsonObject& object, std::string owner,
                       const std::vector<std::string_view>& allowedKeys);
    // The file's top object, named by the file's name (bytes).
    static TemplateJsonReader ofFile(const QJsonObject& object, std::string file,
                                     const std::vector<std::string_view>& allowedKeys);
    // The object under key, named "OWNER, name" (in the same file).
    TemplateJsonReader part(std::string_view key, std::string_view name,
                            const std::vector<std::string_view>& allowedKeys) const;

    bool has(std::string_view key) const;

    std::string requiredString(std::string_view key) const;  // UTF-8
    std::optional<std::string> optionalString(std::string_view key) const;
    int integer(std::string_view key, int fallback) const;
    int requiredInteger(std::string_view key) const;
    bool boolean(std::string_view key, bool fallback) const;
    QJsonObject object(std::string_view key) const;  // empty when absent
    QJsonArray array(std::string_view key) const;    // empty when absent

    [[noreturn]] void fail(const std::string& problem) const;

private:
    TemplateJsonReader(const QJsonObject& object, std::string file, std::string owner,
                       const std::vector<std::string_view>& allowedKeys);
    QJsonValue value(std::string_view key) const;
    [[noreturn]] void wrongType(std::string_view key, std::string_view expected) const;

    QJsonObject object_;
    std::string file_;   // empty: the object is named by its owner alone
    std::string owner_;  // UTF-8, shown after the file's name
};

}  // namespace bp
