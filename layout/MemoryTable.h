#pragma once
// The detail table behind a sub-detail band: a named in-memory table of text columns.
//
//   auto t = MemoryTable::create("mdtTemp2");      // columns c_col1..c_col40, 300 bytes each
//   t->open(); t->append(); t->setField("c_col2", "000001"); t->post();
//
// Bands and data texts hold a std::weak_ptr to the table, so freeing the table unbinds it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bp {

class Error;

class MemoryTable {
public:
    static constexpr int kColumnCount = 40;
    static constexpr std::size_t kColumnSize = 300;

    // A table with the detail columns c_col1..c_col40 defined, not yet open.
    static std::shared_ptr<MemoryTable> create(std::string name);

    const std::string& name() const { return name_; }

    void open();
    // Discards the rows.
    void close();
    bool isOpen() const { return open_; }

    // Adds an empty row at the end and makes it current for setField until post().
    void append();
    // Throws bp::Error("<name>: Field '<column>' not found"). Values are cut to 300 bytes.
    void setField(std::string_view column, std::string_view value);
    // The same for the column c_col<number>, without spelling its name.
    void setField(int number, std::string_view value);
    void post();

    int rowCount() const { return static_cast<int>(rows_.size()); }

    // Cursor, moved by the print run.
    void first();
    void next();
    bool eof() const;
    // Value of a column in the current row; empty when the cursor is not on a row.
    // Throws bp::Error like setField for an unknown column.
    std::string fieldValue(std::string_view column) const;

private:
    explicit MemoryTable(std::string name);
    int columnIndex(std::string_view column) const;  // throws
    void storeField(int index, std::string_view value);
    Error fieldNotFound(std::string_view column) const;

    std::string name_;
    std::vector<std::vector<std::string>> rows_;
    std::vector<std::string> pending_;
    bool appending_ = false;
    bool open_ = false;
    int cursor_ = 0;
};

}  // namespace bp
