#pragma once
// The job's command line: BillPrintOrvel JOBFILE ARG2 ARG3.
//
// The host's arguments never carry double quotes (they only group blanks), and an empty
// argument cannot be passed: the next one takes its place. Argument 2 carries the field
// separator at its 16th byte, argument 3 the quote character at its 15th byte; a blank there,
// a short or a missing argument gives the default.
//
//   {"job.txt", "000000000000000;", "00000000000000'"} -> separator ';', quote '\''
//   {" job.txt"}                                         -> load "job.txt", delete " job.txt"
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bp {

inline constexpr char kDefaultFieldSeparator = ',';
inline constexpr char kDefaultQuoteChar = '"';
// Written in place of a double quote, which cannot reach the program inside an argument.
inline constexpr char kQuoteCharAlias = '@';
// 1-based byte positions inside arguments 2 and 3.
inline constexpr std::size_t kFieldSeparatorPosition = 16;
inline constexpr std::size_t kQuoteCharPosition = 15;

struct JobArguments {
    std::string jobPathVerbatim;  // argument 1 as given: the name DeleteJobFile deletes
    std::string jobPath;          // argument 1 without blanks at both ends: the file loaded
    char fieldSeparator = kDefaultFieldSeparator;
    char quoteChar = kDefaultQuoteChar;

    bool operator==(const JobArguments&) const = default;
};

// The field separator and the quote character from their one-byte setting: a blank or
// nothing gives the default, and "@" stands for the double quote.
char fieldSeparatorFrom(std::string_view setting);
char quoteCharFrom(std::string_view setting);

// argv[1..argc-1] with double quotes dropped and the entries left empty skipped.
std::vector<std::string> programArguments(int argc, const char* const* argv);

// From the program arguments (without the program name); missing ones read as empty.
JobArguments parseJobArguments(const std::vector<std::string>& arguments);

}  // namespace bp
