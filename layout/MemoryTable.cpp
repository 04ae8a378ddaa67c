/*
 * Stores rows of text columns, written through one pending row and read back through a cursor. A
 * row is made by append, then setField, then post, which moves it into the table; until post it is
 * in neither rowCount nor fieldValue. Column names and numbers both become a zero-based index into
 * the row. Post leaves the cursor on the new row, so a reader calls first before looping.
 */
#include "layout/MemoryTable.h"

#include "text/Error.h"

namespace bp {

namespace {

constexpr std::string_view kColumnPrefix = "c_col";

// Column names match without regard to ASCII case, as field lookups by name do.
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The column's number when the name is c_col1..c_col40 in any ASCII case; 0 otherwise.
int columnNumber(std::string_view column) {
    if (column.size() <= kColumnPrefix.size()) return 0;
    for (std::size_t i = 0; i < kColumnPrefix.size(); ++i)
        if (asciiLower(column[i]) != kColumnPrefix[i]) return 0;
    const std::string_view digits = column.substr(kColumnPrefix.size());
    // Two digits at most keep the number below 100, and refusing a leading zero leaves one
    // spelling per column: c_col7 is column 7, c_col07 is none.
    if (digits.size() > 2 || digits.front() == '0') return 0;
    int number = 0;
    for (char digit : digits) {
        if (digit < '0' || digit > '9') return 0;
        number = number * 10 + (digit - '0');
    }
    // c_col40 gives 4 * 10 + 0 = 40 and passes; c_col41 gives 0, which columnIndex turns into an
    // error.
    return number <= MemoryTable::kColumnCount ? number : 0;
}

}  // namespace

std::shared_ptr<MemoryTable> MemoryTable::create(std::string name) {
    return std::shared_ptr<MemoryTable>(new MemoryTable(std::move(name)));
}

MemoryTable::MemoryTable(std::string name) : name_(std::move(name)) {}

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
    // A second append without a post starts over with empty columns, dropping the values set so
    // far.
    pending_.assign(kColumnCount, std::string());
    appending_ = true;
}

void MemoryTable::setField(std::string_view column, std::string_view value) {
    storeField(columnIndex(column), value);
}

void MemoryTable::setField(int number, std::string_view value) {
    if (number < 1 || number > kColumnCount)
        throw fieldNotFound(std::string(kColumnPrefix) + std::to_string(number));
    storeField(number - 1, value);
}

void MemoryTable::storeField(int index, std::string_view value) {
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
    // Looked up before the eof test, so an unknown column throws even when no row is current.
    const int index = columnIndex(column);
    if (eof()) return {};
    return rows_[static_cast<std::size_t>(cursor_)][static_cast<std::size_t>(index)];
}

int MemoryTable::columnIndex(std::string_view column) const {
    const int number = columnNumber(column);
    if (number == 0) throw fieldNotFound(column);
    return number - 1;
}

Error MemoryTable::fieldNotFound(std::string_view column) const {
    return Error(name_ + ": Field '" + std::string(column) + "' not found");
}

}  // namespace bp
