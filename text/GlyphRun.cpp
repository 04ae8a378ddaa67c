/*
 * Builds a run in one pass over the GBK bytes, recording for each character its byte offset, its
 * advance and, when needed, its first code unit. The accessors work from these records, taking a
 * character's extent as the distance from its start to the next one's. Slices copy their part and
 * rebase the offsets, so they do not depend on the run they came from. An empty run holds no data
 * at all, and the accessors allow for that.
 */
#include "text/GlyphRun.h"

#include <algorithm>

#include "text/Gbk.h"
#include "text/TextMeasure.h"

namespace bp {
namespace {

// Give gbk() and unicode() something to return a reference to when a run has no data.
const std::string kNoBytes;
const QString kNoText;

}  // namespace

GlyphRun::GlyphRun(std::string_view gbk, const ReportFont& font) {
    if (gbk.empty()) return;
    auto data = std::make_shared<Data>();
    data->gbk = gbk;
    data->unicode.reserve(static_cast<qsizetype>(gbk.size()));
    data->chars.reserve(gbk.size());
    FontAdvances& advances = TextMeasure::advancesOf(font);
    for (std::size_t pos = 0; pos < gbk.size(); pos += gbkCharLength(gbk, pos)) {
        // Taken before the character is appended, so it is the character's start.
        const auto unit = static_cast<std::uint32_t>(data->unicode.size());
        // With "A", an unassigned pair and "B", the units start at 0, 1 and 3. At "B" unit is 3
        // but only 2 characters are stored, so 0 and 1 are filled in first and 3 follows.
        if (data->units.empty() && unit != data->chars.size()) {
            // The first character after one that took two code units: from here on, keep them.
            for (std::uint32_t i = 0; i < data->chars.size(); ++i) data->units.push_back(i);
        }
        if (!data->units.empty()) data->units.push_back(unit);
        appendGbkChar(data->unicode, gbk, pos);
        data->chars.push_back(
            {static_cast<std::uint32_t>(pos), static_cast<float>(advances.charAdvance(gbk, pos))});
    }
    data_ = std::move(data);
}

const std::string& GlyphRun::gbk() const { return data_ ? data_->gbk : kNoBytes; }

const QString& GlyphRun::unicode() const { return data_ ? data_->unicode : kNoText; }

std::size_t GlyphRun::byteOffset(std::size_t i) const {
    return i < size() ? data_->chars[i].byte : gbk().size();
}

qsizetype GlyphRun::unitOffset(std::size_t i) const {
    if (i >= size()) return unicode().size();
    return data_->units.empty() ? qsizetype(i) : qsizetype(data_->units[i]);
}

std::string_view GlyphRun::bytesOf(std::size_t i) const {
    return std::string_view(gbk()).substr(byteOffset(i), byteOffset(i + 1) - byteOffset(i));
}

QStringView GlyphRun::unicodeOf(std::size_t i) const {
    return QStringView(unicode()).mid(unitOffset(i), unitOffset(i + 1) - unitOffset(i));
}

double GlyphRun::width(std::size_t begin, std::size_t end) const {
    double sum = 0;
    for (std::size_t i = begin; i < end; ++i) sum += advance(i);
    return sum;
}

std::size_t GlyphRun::charAtUnit(qsizetype unit) const {
    if (unit >= unicode().size()) return size();
    if (data_->units.empty()) return std::size_t(unit);
    // Finds the last character starting at or before unit: with starts 0, 1, 3, unit 2 stops at
    // the 3, index 2, and gives character 1.
    const auto after = std::upper_bound(data_->units.begin(), data_->units.end(), std::uint32_t(unit));
    return static_cast<std::size_t>(after - data_->units.begin()) - 1;
}

GlyphRun GlyphRun::slice(std::size_t begin, std::size_t end) const {
    GlyphRun part;
    if (begin >= end) return part;
    auto data = std::make_shared<Data>();
    const std::size_t firstByte = byteOffset(begin);
    const qsizetype firstUnit = unitOffset(begin);
    data->gbk = gbk().substr(firstByte, byteOffset(end) - firstByte);
    data->unicode = unicode().mid(firstUnit, unitOffset(end) - firstUnit);
    data->chars.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i)
        data->chars.push_back(
            {data_->chars[i].byte - static_cast<std::uint32_t>(firstByte), data_->chars[i].advance});
    // A slice whose characters are all one unit long drops the list, since index and offset are
    // equal again.
    if (!data_->units.empty() && data->unicode.size() != qsizetype(end - begin)) {
        for (std::size_t i = begin; i < end; ++i)
            data->units.push_back(data_->units[i] - static_cast<std::uint32_t>(firstUnit));
    }
    part.data_ = std::move(data);
    return part;
}

bool GlyphRun::operator==(const GlyphRun& other) const {
    if (data_ == other.data_) return true;
    // Equal sizes also protect the loop: if one run has no data, both have size 0 and nothing is
    // dereferenced. The Unicode follows from the bytes, so it needs no comparison.
    if (size() != other.size() || gbk() != other.gbk()) return false;
    for (std::size_t i = 0; i < size(); ++i)
        if (data_->chars[i].advance != other.data_->chars[i].advance) return false;
    return true;
}

}  // namespace bp
