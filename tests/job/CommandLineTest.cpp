/*
 * Checks how a raw argv becomes a job's path, separator and quote. Each case's arguments get a
 * program name in front and go through programArguments, whose cleaned list the first suite
 * compares directly. The second suite hands that same list to parseJobArguments, so its argument
 * numbers and byte positions are those left after quotes are dropped and empty entries skipped.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "job/CommandLine.h"

namespace bp {
namespace {

// Builds an argv as main receives it: the program name first and a null pointer after the last
// entry, which the count leaves out. The name is inserted before any pointer is taken, because the
// insertion may move the strings the pointers refer to.
std::vector<std::string> argumentsOf(std::vector<std::string> argv) {
    argv.insert(argv.begin(), "BillPrintOrvel");
    std::vector<const char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (const std::string& argument : argv) pointers.push_back(argument.c_str());
    pointers.push_back(nullptr);
    return programArguments(static_cast<int>(argv.size()), pointers.data());
}

// `expected` lacks the program name as well: with no arguments the result is an empty list.
struct ArgumentsCase {
    const char* name;
    std::vector<std::string> argv;  // after the program name
    std::vector<std::string> expected;
};
void PrintTo(const ArgumentsCase& c, std::ostream* os) { *os << c.name; }

class ProgramArgumentsTest : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(ProgramArgumentsTest, DropsQuotesAndSkipsEmptyEntries) {
    EXPECT_EQ(argumentsOf(GetParam().argv), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramArgumentsTest,
    testing::Values(ArgumentsCase{"none", {}, {}},
                    ArgumentsCase{"plain", {"job.txt", "a", "b"}, {"job.txt", "a", "b"}},
                    ArgumentsCase{"emptyEntryTakenByNext", {"job.txt", "", "b"}, {"job.txt", "b"}},
                    ArgumentsCase{"quotePairIsNoArgument", {"\"\"", "job.txt"}, {"job.txt"}},
                    ArgumentsCase{"quotesDroppedInside", {"\"my job\".txt"}, {"my job.txt"}},
                    ArgumentsCase{"blanksKept", {" job.txt "}, {" job.txt "}},
                    ArgumentsCase{"laterArgumentsKept", {"a", "b", "c", "d"}, {"a", "b", "c", "d"}}),
    [](const auto& test) { return std::string(test.param.name); });

// `expected` lists the path as given, the path used for loading, the separator and the quote. For
// a path of two blanks the first stays two blanks and the second is empty.
struct JobCase {
    const char* name;
    std::vector<std::string> argv;  // after the program name
    JobArguments expected;
};
// Makes GoogleTest show the case's name in place of the raw bytes of the struct.
void PrintTo(const JobCase& c, std::ostream* os) { *os << c.name; }

class JobArgumentsTest : public testing::TestWithParam<JobCase> {};

TEST_P(JobArgumentsTest, ReadsPathSeparatorAndQuote) {
    EXPECT_EQ(parseJobArguments(argumentsOf(GetParam().argv)), GetParam().expected);
}

// Padding that puts the next character at a known byte, counted from 1: after 15 zeros it is the
// 16th, where argument 2 holds the separator; after 14 it is the 15th, where argument 3 holds the
// quote.
const std::string k15Zeros(15, '0');
const std::string k14Zeros(14, '0');

// An argument that is missing or too short, or has a blank or control character at its position,
// leaves the default comma or double quote. The position counts bytes, not characters: 14 zeros
// and the pair A3 BB put BB at the 16th, and that byte alone becomes the separator. An empty entry
// takes up no argument number, so in "j", "", zeros and ";" the separator is still found in
// argument 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, JobArgumentsTest,
    testing::Values(
        JobCase{"noArguments", {}, {"", "", ',', '"'}},
        JobCase{"sampleCommandLine",
                {"job.txt", k15Zeros + ",", k14Zeros + "@"},
                {"job.txt", "job.txt", ',', '"'}},
        JobCase{"pathBlanksStrippedForLoadingOnly",
                {" \tjob.txt\x01 "},
                {" \tjob.txt\x01 ", "job.txt", ',', '"'}},
        JobCase{"pathOfBlanksOnly", {"  "}, {"  ", "", ',', '"'}},
        JobCase{"separatorAt16", {"j", k15Zeros + ";"}, {"j", "j", ';', '"'}},
        JobCase{"separatorOnly16thCounts", {"j", k15Zeros + ",|"}, {"j", "j", ',', '"'}},
        JobCase{"separatorBarAt16", {"j", k15Zeros + "|,"}, {"j", "j", '|', '"'}},
        JobCase{"argument2Of15Bytes", {"j", k15Zeros}, {"j", "j", ',', '"'}},
        JobCase{"blankAt16", {"j", k15Zeros + " ;"}, {"j", "j", ',', '"'}},
        JobCase{"controlAt16", {"j", k15Zeros + "\x1f"}, {"j", "j", ',', '"'}},
        JobCase{"highByteAt16", {"j", k14Zeros + "\xa3\xbb"}, {"j", "j", '\xbb', '"'}},
        JobCase{"positionCountedAfterQuotesDropped", {"j", "\"" + k15Zeros + "\";"}, {"j", "j", ';', '"'}},
        JobCase{"emptyArgumentShiftsTheRest", {"j", "", k15Zeros + ";"}, {"j", "j", ';', '"'}},
        JobCase{"apostropheAt15", {"j", "x", k14Zeros + "'"}, {"j", "j", ',', '\''}},
        JobCase{"atSignMeansDoubleQuote", {"j", "x", k14Zeros + "@"}, {"j", "j", ',', '"'}},
        JobCase{"blankAt15", {"j", "x", k14Zeros + " '"}, {"j", "j", ',', '"'}},
        JobCase{"argument3Of14Bytes", {"j", "x", k14Zeros}, {"j", "j", ',', '"'}},
        JobCase{"onlyThe15thCounts", {"j", "x", k14Zeros + "'@"}, {"j", "j", ',', '\''}},
        JobCase{"argumentsAfterTheThirdIgnored",
                {"j", k15Zeros + ";", k14Zeros + "'", k15Zeros + "|"},
                {"j", "j", ';', '\''}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bp
