#pragma once
// The names a template file spells its band and element kinds, alignments, charsets and colours
// with, and the properties each kind of element may have.
#include <QColor>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "layout/ReportTemplate.h"
#include "layout/TemplateJsonReader.h"

namespace bp {

template <typename Value>
using NameTable = std::vector<std::pair<std::string_view, Value>>;

// The value the table gives the name; fails the reader naming the property otherwise.
template <typename Value>
Value lookupName(const TemplateJsonReader& reader, std::string_view property, const std::string& name,
                 const NameTable<Value>& table) {
    for (const auto& [tableName, value] : table) {
        if (tableName == name) return value;
    }
    reader.fail("unknown " + std::string(property) + " '" + name + "'");
}

const NameTable<BandKind>& bandKinds();
const NameTable<ElementKind>& elementKinds();
const NameTable<Alignment>& alignments();
const NameTable<int>& charsets();
const NameTable<QColor>& colorNames();
// The keys an element of the kind may have.
std::vector<std::string_view> elementKeys(ElementKind kind);

}  // namespace bp
