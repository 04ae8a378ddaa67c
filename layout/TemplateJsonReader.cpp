/*
 * Wraps one JSON object and turns each typed read into a value or an error naming the object and
 * the property. Keys are checked once, in the constructor, and types at each read. A fallback
 * stands in only for an absent key: a key present with null fails the type check.
 */
#include "layout/TemplateJsonReader.h"

#include <cmath>
#include <limits>
#include <utility>

#include "text/Error.h"

namespace bp {

namespace {

// A string_view need not end in a null character, so the length is passed along.
QString keyString(std::string_view key) {
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

}  // namespace

TemplateJsonReader::TemplateJsonReader(const QJsonObject& object, std::string owner,
                                       const std::vector<std::string_view>& allowedKeys)
    : TemplateJsonReader(object, {}, std::move(owner), allowedKeys) {}

// The owner stays empty, so a fault in the top object reads "FILE: problem" and one in its font
// part reads "FILE, font: problem".
TemplateJsonReader TemplateJsonReader::ofFile(const QJsonObject& object, std::string file,
                                              const std::vector<std::string_view>& allowedKeys) {
    return TemplateJsonReader(object, std::move(file), {}, allowedKeys);
}

// An absent key gives a reader over an empty object, whose optional reads then return their
// fallbacks; callers need no has() test first.
TemplateJsonReader TemplateJsonReader::part(std::string_view key, std::string_view name,
                                            const std::vector<std::string_view>& allowedKeys) const {
    return TemplateJsonReader(object(key), file_, owner_ + ", " + std::string(name), allowedKeys);
}

TemplateJsonReader::TemplateJsonReader(const QJsonObject& object, std::string file, std::string owner,
                                       const std::vector<std::string_view>& allowedKeys)
    : object_(object), file_(std::move(file)), owner_(std::move(owner)) {
    // Runs before any value is read, so a misspelt optional key is refused instead of silently
    // giving the fallback.
    for (auto it = object_.begin(); it != object_.end(); ++it) {
        const std::string key = it.key().toStdString();
        bool allowed = false;
        for (std::string_view allowedKey : allowedKeys) allowed = allowed || key == allowedKey;
        if (!allowed) fail("unknown property '" + key + "'");
    }
}

bool TemplateJsonReader::has(std::string_view key) const { return object_.contains(keyString(key)); }

QJsonValue TemplateJsonReader::value(std::string_view key) const { return object_.value(keyString(key)); }

void TemplateJsonReader::fail(const std::string& problem) const {
    throw Error::fromUtf8({}, file_, owner_ + ": " + problem);
}

void TemplateJsonReader::wrongType(std::string_view key, std::string_view expected) const {
    fail("property '" + std::string(key) + "' must be " + std::string(expected));
}

std::string TemplateJsonReader::requiredString(std::string_view key) const {
    if (!has(key)) fail("missing property '" + std::string(key) + "'");
    // The dereference holds because has() passed above; a value of the wrong type throws inside
    // optionalString.
    return *optionalString(key);
}

std::optional<std::string> TemplateJsonReader::optionalString(std::string_view key) const {
    if (!has(key)) return std::nullopt;
    const QJsonValue v = value(key);
    if (!v.isString()) wrongType(key, "a string");
    return v.toString().toStdString();
}

int TemplateJsonReader::integer(std::string_view key, int fallback) const {
    if (!has(key)) return fallback;
    const QJsonValue v = value(key);
    const double number = v.toDouble(std::numeric_limits<double>::quiet_NaN());
    // JSON numbers arrive as doubles: 12.0 passes as 12, 12.5 is refused. The range test must come
    // before the cast, which is undefined for a value that does not fit; being symmetric, it also
    // refuses -2147483648.
    if (!v.isDouble() || std::floor(number) != number ||
        std::fabs(number) > std::numeric_limits<int>::max()) {
        wrongType(key, "a whole number");
    }
    return static_cast<int>(number);
}

int TemplateJsonReader::requiredInteger(std::string_view key) const {
    if (!has(key)) fail("missing property '" + std::string(key) + "'");
    // The 0 is never returned, since the key is known to be there.
    return integer(key, 0);
}

bool TemplateJsonReader::boolean(std::string_view key, bool fallback) const {
    if (!has(key)) return fallback;
    const QJsonValue v = value(key);
    if (!v.isBool()) wrongType(key, "true or false");
    return v.toBool();
}

QJsonObject TemplateJsonReader::object(std::string_view key) const {
    if (!has(key)) return {};
    const QJsonValue v = value(key);
    if (!v.isObject()) wrongType(key, "an object");
    return v.toObject();
}

QJsonArray TemplateJsonReader::array(std::string_view key) const {
    if (!has(key)) return {};
    const QJsonValue v = value(key);
    if (!v.isArray()) wrongType(key, "a list");
    return v.toArray();
}

}  // namespace bp
