/*
 * Pins down how a quoted, separated record line is cut into numbered fields, together with the
 * helpers for record types and blanks. The table rows are written once with placeholders; lineOf
 * and expectedFields fill in the quote character, so the same rows run for the double quote and
 * the apostrophe. Cases that depend on GBK bytes, letter case or the callback build their lines
 * directly.
 */
#include "text/RecordFields.h"

#include <gtest/gtest.h>

#include "tests/common/TestSupport.h"
#include "text/LineStore.h"

namespace bp {
namespace {

using test::gbk;

// Carries no kind: the WalkCase list that holds it decides between Dispatched and Last.
struct Field {
    int number;
    std::string value;
};

struct WalkCase {
    const char* line;  // Q stands for the quote character, _ for a blank
    std::vector<Field> dispatched;
    std::vector<Field> last;  // none or one
};

// Writes a table line with the real quote character and blanks.
std::string lineOf(std::string_view pattern, char quote) {
    std::string line(pattern);
    for (char& c : line) {
        if (c == 'Q') c = quote;
        if (c == '_') c = ' ';
    }
    return line;
}

std::vector<RecordField> expectedFields(const WalkCase& c, char quote) {
    std::vector<RecordField> fields;
    for (const Field& f : c.dispatched)
        fields.push_back({f.number, lineOf(f.value, quote), FieldKind::Dispatched});
    for (const Field& f : c.last) fields.push_back({f.number, lineOf(f.value, quote), FieldKind::Last});
    return fields;
}

// Fields are cut by position, not by matching quotes: the first loses its last byte, later ones
// their first and last, so abc,def,ghi gives ab, e, h. Quotes left inside are then removed from
// dispatched fields but stay in the last one: QaQbQ gives ab when dispatched, while a last QbQcQ
// gives bQc. Blanks at the end of the line do not count. After a separator, a rest of no or one
// byte yields no last field, yet a line of one byte yields an empty one.
const WalkCase kWalkCases[] = {
    {"Q1Q,QabcQ,QdefQ", {{1, "1"}, {2, "abc"}}, {{3, "def"}}},
    {"Q1Q,QabcQ,QdefQ__", {{1, "1"}, {2, "abc"}}, {{3, "def"}}},
    {"QabcQ", {}, {{1, "Qabc"}}},
    {"Q1Q,QQ,QcQ", {{1, "1"}, {2, ""}}, {{3, "c"}}},
    {"QQ,QbQ", {{1, ""}}, {{2, "b"}}},
    {"QaQ,QQ", {{1, "a"}}, {{2, ""}}},
    {"QaQ,QbQ,", {{1, "a"}, {2, "b"}}, {}},
    {"QaQ,QbQ,Q", {{1, "a"}, {2, "b"}}, {}},
    {"QaQ,QbQ,__", {{1, "a"}, {2, "b"}}, {}},
    {"abc,def,ghi", {{1, "ab"}, {2, "e"}}, {{3, "h"}}},
    {"Qa,bQ,QcQ", {{1, ""}, {2, ""}}, {{3, "c"}}},
    {"Q_1_Q,Q__x__Q,QyQ", {{1, "_1"}, {2, "x"}}, {{3, "y"}}},
    {"QaQ,_QbQ", {{1, "a"}}, {{2, "Qb"}}},
    {"QaQ,__QbQ,QcQ", {{1, "a"}, {2, "b"}}, {{3, "c"}}},
    {",QaQ,QbQ", {{1, ""}, {2, "a"}}, {{3, "b"}}},
    {"QaQbQ,QcQ", {{1, "ab"}}, {{2, "c"}}},
    {"QaQ,QbQcQ", {{1, "a"}}, {{2, "bQc"}}},
    {"1", {}, {{1, ""}}},
    {"", {}, {}},
};

TEST(SplitRecordFields, EdgeCaseTableWithDoubleQuote) {
    for (const auto& c : kWalkCases)
        EXPECT_EQ(SplitRecordFields(lineOf(c.line, '"'), ',', '"'), expectedFields(c, '"')) << c.line;
}

TEST(SplitRecordFields, EdgeCaseTableWithApostrophe) {
    for (const auto& c : kWalkCases)
        EXPECT_EQ(SplitRecordFields(lineOf(c.line, '\''), ',', '\''), expectedFields(c, '\'')) << c.line;
}

TEST(SplitRecordFields, ChineseFieldsAndOtherSeparator) {
    const std::string line = gbk("\"1\"|\"张三\"|\"上海市浦东新区\"");
    const std::vector<RecordField> expected = {
        {1, "1", FieldKind::Dispatched},
        {2, gbk("张三"), FieldKind::Dispatched},
        {3, gbk("上海市浦东新区"), FieldKind::Last},
    };
    EXPECT_EQ(SplitRecordFields(line, '|', '"'), expected);
}

TEST(SplitRecordFields, SeparatorSearchMatchesASecondByte) {
    // "亅" is 0x81 0x7C: its second byte is "|", so the search splits the character.
    const std::string line = "\"a\x81|b\"|\"c\"";
    const std::vector<RecordField> fields = SplitRecordFields(line, '|', '"');
    ASSERT_EQ(fields.size(), 3u);
    // The first piece is the quote, "a" and 0x81; cutting its last byte removes the stranded half
    // character.
    EXPECT_EQ(fields[0], (RecordField{1, "a", FieldKind::Dispatched}));
    // The second piece, "b" and a quote, has only the two bytes that the cut takes away.
    EXPECT_EQ(fields[1], (RecordField{2, "", FieldKind::Dispatched}));
}

TEST(SplitRecordFields, QuoteRemovalStepsOverChineseCharacters) {
    // With the quote character "@" (0x40), the second byte of 0x81 0x40 is no quote.
    const std::string chinese = "\x81\x40";
    const std::string line = "@x" + chinese + "@y@,@z@";
    const std::vector<RecordField> fields = SplitRecordFields(line, ',', '@');
    ASSERT_EQ(fields.size(), 2u);
    // The "@" directly after the character is removed, so the step covers exactly two bytes.
    EXPECT_EQ(fields[0].value, "x" + chinese + "y");
}

TEST(SplitRecordFields, LetterQuoteIsRemovedInBothCases) {
    const std::vector<RecordField> fields = SplitRecordFields("qaQbq,qcq", ',', 'q');
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].value, "ab");
    EXPECT_EQ(fields[1].value, "c");
}

TEST(SplitRecordFields, FullWidthSpaceIsNotTrimmed) {
    const std::string space = gbk("　");
    const std::vector<RecordField> fields = SplitRecordFields("\"" + space + "a\",\"b\"", ',', '"');
    EXPECT_EQ(fields[0].value, space + "a");
}

TEST(ForEachRecordField, YieldsFieldsInOrderBeforeTheWalkGoesOn) {
    std::vector<int> seen;
    try {
        ForEachRecordField("\"1\",\"2\",\"3\",\"4\"", ',', '"', [&seen](const RecordField& f) {
            seen.push_back(f.number);
            // The exception leaves ForEachRecordField through the callback, so fields 3 and 4 are
            // not delivered.
            if (f.number == 2) throw std::runtime_error("stop");
        });
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(GetRecordType, SecondByte) {
    struct Case {
        std::string line;
        std::string type;
    };
    // The byte is taken as it stands: "12" still gives 1, a leading blank shifts the quote into
    // second place, and lines shorter than two bytes give an empty type.
    const Case cases[] = {
        {"\"1\",\"x\"", "1"}, {"\"12\",\"x\"", "1"}, {" \"1\"", "\""}, {"\"", ""}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(GetRecordType(c.line), c.type) << c.line;
}

TEST(FindCustomerRecord, FirstCustomerRecordInRange) {
    const LineStore store = LineStore::fromBytes(
        "1\r\n1\r\n20090101\r\n20091231\r\n\"2\",\"h\"\r\n\"1\",\"c\"\r\n\"3\",\"t\"\r\n\"1\",\"d\"");
    EXPECT_EQ(FindCustomerRecord(store, 4, store.count() - 1, 0), 5);
    EXPECT_EQ(FindCustomerRecord(store, 6, store.count() - 1, 0), 7);
    EXPECT_EQ(FindCustomerRecord(store, 4, 4, 0), 0);  // none: unchanged
    EXPECT_EQ(FindCustomerRecord(store, 4, 3, 9), 9);  // empty range
}

TEST(Blanks, TrimRemovesControlCharactersAndSpacesOnly) {
    EXPECT_EQ(trimBlanks(std::string_view("\x01\t a b\x1F ", 8)), "a b");
    EXPECT_EQ(trimBlanks(std::string_view("\0x\0", 3)), "x");
    EXPECT_TRUE(isBlank(' '));
    // Where char is signed, 0x80 is negative; a signed comparison with the blank would trim halves
    // of GBK characters.
    EXPECT_FALSE(isBlank('\x80'));
}

}  // namespace
}  // namespace bp
