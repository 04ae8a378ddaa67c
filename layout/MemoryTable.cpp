#include "layout/MemoryTable.h"

#include "text/Error.h"

namespace bp {

namespace {

constexpr std::string_view kColumnPrefix = "c_col";

std::string columnName(int number) { return std::string(kColumnPrefix) + std::to_string(number); }

// Column names match without regard to ASCII case, as field lookups by name do.
bool sameColumnName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<MemoryTable> MemoryTable::create(std::string name) {
    return std::shared_ptr<MemoryTable>(new MemoryTable(std::move(name)));
}

MemoryTable::MemoryTable(std::string name) : name_(std::move(name)) {
    columns_.reserve(kColumnCount);
    for (int number = 1; number <= kColumnCount; ++number) columns_.push_back(columnName(number));
}

void MemoryTable::open() {
    open_ = true;
    cursor_ = 0;
}

void MemoryTable::close() {
    open_ = false;
    appending_ = false;
    rows_.clear();
    pending_.clear();
    cursor_ = 0;
}

void MemoryTable::append() {
    if (!open_) throw Error(name_ + ": Cannot perform this operation on a closed dataset");
    pending_.assign(columns_.size(), std::string());
    appending_ = true;
}

void MemoryTable::setField(std::string_view column, std::string_view value) {
    const int index = columnIndex(column);
    if (!appending_) throw Error(name_ + ": Dataset not in edit or insert mode");
    // Cut by bytes: a double-byte character at the cut may be split, as the column size says.
    pending_[static_cast<std::size_t>(index)] = std::string(value.substr(0, kColumnSize));
}

void MemoryTable::post() {
    if (!appending_) return;
    rows_.push_back(std::move(pending_));
    pending_.clear();
    appending_ = false;
    cursor_ = rowCount() - 1;
}

void MemoryTable::first() { cursor_ = 0; }

void MemoryTable::next() {
    if (cursor_ < rowCount()) ++cursor_;
}

bool MemoryTable::eof() const { return !open_ || cursor_ >= rowCount(); }

std::string MemoryTable::fieldValue(std::string_view column) const {
    const int index = columnIndex(column);
    if (eof()) return {};
    return rows_[static_cast<std::size_t>(cursor_)][static_cast<std::size_t>(index)];
}

// Rows are filled and read field by field in column order, so the search starts after the
// column found last.
int MemoryTable::columnIndex(std::string_view column) const {
    const std::size_t count = columns_.size();
    for (std::size_t step = 1; step <= count; ++step) {
        const std::size_t i = (lastColumn_ + step) % count;
        if (sameColumnName(columns_[i], column)) {
            lastColumn_ = i;
            return static_cast<int>(i);
        }
    }
    throw Error(name_ + ": Field '" + std::string(column) + "' not found");
}

}  // namespace bp
