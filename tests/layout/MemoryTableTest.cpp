/*
 * Exercises the in-memory detail table on its own, without a report around it. Rows go in by
 * append, setField and post, and come back through a cursor that first and next move until eof.
 * Where a test only needs filled rows it takes them from tableOf, which returns an open table
 * named mdtTest with the values in c_col1. Failures are compared as whole messages, so the texts,
 * table name included, are part of what is held fixed.
 */
#include "layout/MemoryTable.h"

#include <gtest/gtest.h>

#include "tests/common/TestSupport.h"
#include "tests/layout/EngineFixtures.h"
#include "text/Error.h"

namespace bp::test {
namespace {

// Turns the outcome of an action into a string, so a call that wrongly succeeds shows up as "no
// error" against the expected message. Exceptions other than Error pass through.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.message();
    }
    return "no error";
}

TEST(MemoryTable, RowsKeepTheirOrderAndUnsetColumnsReadEmpty) {
    auto table = MemoryTable::create("mdtTemp2");
    table->open();
    // The codes are out of numeric order on purpose: a table that sorted its rows would return
    // 000001 first.
    for (const char* code : {"000002", "000001", "000003"}) {
        table->append();
        table->setField("c_col2", code);
        table->post();
    }
    ASSERT_EQ(table->rowCount(), 3);
    std::vector<std::string> codes;
    for (table->first(); !table->eof(); table->next()) {
        codes.push_back(table->fieldValue("c_col2"));
        EXPECT_EQ(table->fieldValue("c_col40"), "");
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"000002", "000001", "000003"}));
}

TEST(MemoryTable, CursorEndsPastTheLastRowAndReadsEmptyThere) {
    auto table = tableOf({"a", "b"});
    table->first();
    EXPECT_FALSE(table->eof());
    table->next();
    EXPECT_EQ(table->fieldValue("c_col1"), "b");
    EXPECT_FALSE(table->eof());
    table->next();
    EXPECT_TRUE(table->eof());
    EXPECT_EQ(table->fieldValue("c_col1"), "");
    table->next();  // stays at the end
    EXPECT_TRUE(table->eof());
}

TEST(MemoryTable, EmptyOrClosedTableIsAtItsEnd) {
    auto empty = tableOf({});
    empty->first();
    EXPECT_TRUE(empty->eof());
    auto closed = tableOf({"a"});
    closed->close();
    EXPECT_FALSE(closed->isOpen());
    EXPECT_EQ(closed->rowCount(), 0);  // closing discards the rows
    EXPECT_TRUE(closed->eof());
}

TEST(MemoryTable, ValuesAreCutAt300Bytes) {
    struct Case {
        std::string value;
        std::string stored;
    };
    // After 299 single bytes this character fills bytes 300 and 301, so the cut at 300 splits it.
    const std::string chinese = gbk("中");  // two bytes
    const std::string bytes300(300, 'x');
    const Case cases[] = {
        {bytes300, bytes300},
        {bytes300 + "y", bytes300},
        // A double-byte character across the cut keeps only its first byte.
        {std::string(299, 'x') + chinese, std::string(299, 'x') + chinese.substr(0, 1)},
        {"", ""},
    };
    for (const Case& c : cases) {
        auto table = tableOf({c.value});
        table->first();
        EXPECT_EQ(table->fieldValue("c_col1"), c.stored) << c.value.size();
    }
}

TEST(MemoryTable, ColumnsAreCCol1ToCCol40) {
    auto table = tableOf({"v"});
    table->append();
    for (int column = 1; column <= MemoryTable::kColumnCount; ++column) {
        EXPECT_NO_THROW(table->setField("c_col" + std::to_string(column), "v")) << column;
    }
    table->post();
    struct Case {
        std::string column;
        std::string message;
    };
    // The names sit just outside the accepted form: numbers beyond 1 to 40, a leading zero, a sign
    // that a lenient number parser would take, trailing characters, and c_co12, which has the
    // digit 1 where the letter l belongs.
    const Case unknown[] = {
        {"c_col41", "mdtTest: Field 'c_col41' not found"},
        {"c_col0", "mdtTest: Field 'c_col0' not found"},
        {"c_col01", "mdtTest: Field 'c_col01' not found"},
        {"c_col", "mdtTest: Field 'c_col' not found"},
        {"c_col4x", "mdtTest: Field 'c_col4x' not found"},
        {"c_col100", "mdtTest: Field 'c_col100' not found"},
        {"c_col+1", "mdtTest: Field 'c_col+1' not found"},
        {"d_col1", "mdtTest: Field 'd_col1' not found"},
        {"c_co12", "mdtTest: Field 'c_co12' not found"},
        {"", "mdtTest: Field '' not found"},
    };
    for (const Case& c : unknown) {
        EXPECT_EQ(errorOf([&] {
                      // setField needs an appended row; without one the table could complain about
                      // its mode instead of the column.
                      table->append();
                      table->setField(c.column, "v");
                  }),
                  c.message);
        // Reading an unknown column is an error too, unlike reading a known column that was never
        // set, which gives an empty string.
        EXPECT_EQ(errorOf([&] { table->fieldValue(c.column); }), c.message);
    }
}

TEST(MemoryTable, ColumnsByNumberAreTheNamedOnes) {
    auto table = tableOf({});
    table->append();
    table->setField(12, "twelve");
    table->setField(40, "forty");
    // Numbers outside 1 to 40 give the same message as the equivalent name, so 41 is reported as
    // 'c_col41'.
    for (int number : {0, 41, -1})
        EXPECT_EQ(errorOf([&] { table->setField(number, "v"); }),
                  "mdtTest: Field 'c_col" + std::to_string(number) + "' not found");
    table->post();
    // No call to first() is needed here: after the post the cursor stands on the table's single
    // row.
    EXPECT_EQ(table->fieldValue("c_col12"), "twelve");
    EXPECT_EQ(table->fieldValue("c_col40"), "forty");
}

TEST(MemoryTable, ColumnNamesIgnoreAsciiCase) {
    auto table = tableOf({});
    table->append();
    table->setField("C_Col12", "upper");
    table->post();
    EXPECT_EQ(table->fieldValue("c_col12"), "upper");
    EXPECT_EQ(table->fieldValue("C_COL12"), "upper");
}

TEST(MemoryTable, TheTableNameIsPartOfTheError) {
    auto holdings = MemoryTable::create("mdtTemp2");
    holdings->open();
    holdings->append();
    EXPECT_EQ(errorOf([&] { holdings->setField("c_col41", "x"); }), "mdtTemp2: Field 'c_col41' not found");
}

// Walks through the states in order: closed, where append fails; open without a pending row, where
// setField fails and post does nothing.
TEST(MemoryTable, AddingRowsNeedsAnOpenTableAndAnAppendedRow) {
    auto table = MemoryTable::create("mdtTemp3");
    EXPECT_EQ(errorOf([&] { table->append(); }),
              "mdtTemp3: Cannot perform this operation on a closed dataset");
    table->open();
    EXPECT_EQ(errorOf([&] { table->setField("c_col1", "x"); }),
              "mdtTemp3: Dataset not in edit or insert mode");
    table->post();  // nothing to post
    EXPECT_EQ(table->rowCount(), 0);
}

TEST(MemoryTable, AppendedRowCountsOnlyOncePosted) {
    auto table = tableOf({"a"});
    table->append();
    table->setField("c_col1", "b");
    EXPECT_EQ(table->rowCount(), 1);
    table->post();
    EXPECT_EQ(table->rowCount(), 2);
}

TEST(MemoryTable, FreeingTheTableUnbindsIt) {
    auto table = tableOf({"a"});
    // A weak pointer does not keep the table alive, so dropping the sole owner must expire it.
    // Bands rely on this to notice that their table is gone.
    std::weak_ptr<MemoryTable> binding = table;
    table.reset();
    EXPECT_TRUE(binding.expired());
}

}  // namespace
}  // namespace bp::test
