#pragma once
// Reads one object of a template file with strict checking: every key must be one the caller
// allows, and every value must have the expected type. Failures throw bp::Error whose message
// names the object ("frmX, element QRLabel5: ...").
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

    bool has(std::string_view key) const;

    std::string requiredString(std::string_view key) const;  // UTF-8
    std::optional<std::string> optionalString(std::string_view key) const;
    int integer(std::string_view key, int fallback) const;
    int requiredInteger(std::string_view key) const;
    bool boolean(std::string_view key, bool fallback) const;
    QJsonObject object(std::string_view key) const;  // empty when absent
    QJsonArray array(std::string_view key) const;    // empty when absent

    const std::string& owner() const { return owner_; }
    [[noreturn]] void fail(const std::string& problem) const;

private:
    QJsonValue value(std::string_view key) const;
    [[noreturn]] void wrongType(std::string_view key, std::string_view expected) const;

    QJsonObject object_;
    std::string owner_;
};

}  // namespace bp
