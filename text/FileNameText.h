#pragma once
// File names in error lines, of both programs. A job file's name is bytes: a GBK spool on a UTF-8 system,
// a Latin-1 name from an old share. On stderr it is shown as UTF-8 where its bytes decode as
// the locale's text; every other byte is written \xCD, and so are a backslash, the control
// characters and a colon before a blank: the line stays one line in one encoding, its first
// ": " ends the name, and `printf '%b'` gives the name's bytes back (scripts/not-exported.sh).
//
//   displayFileName("jobs/\xcd\xf5.txt") == "jobs/\\xCD\\xF5.txt"     (UTF-8 locale)
//   displayFileName("jobs/王.txt")       == "jobs/王.txt"             (UTF-8 locale)
#include <string>
#include <string_view>

namespace bp {

// The locale is the process's LC_CTYPE (set from the environment at start).
std::string displayFileName(std::string_view bytes);

}  // namespace bp
