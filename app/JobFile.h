#pragma once
// The job file, read as the host wrote it: the path and the contents are bytes, never
// re-encoded. The file is read whole while writers are kept off (ReadLease.h); the text ends
// at its first NUL.
//
// Every failure throws bp::Error "Cannot open file <path>": no such file, not a regular file
// (a directory, a FIFO, a device), no read access, held open for writing, a read error.
#include <string>
#include <string_view>

#include "text/LineStore.h"

namespace bp {

inline constexpr std::string_view kCannotOpenFile = "Cannot open file ";

// The file's bytes up to its first NUL.
std::string readJobFileText(const std::string& path);

LineStore loadJobFile(const std::string& path);

}  // namespace bp
