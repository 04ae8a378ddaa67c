#pragma once
// What a library said while a worker ran a job (Qt's critical messages), kept for that job's
// one line instead of lines of its own.
#include <string>

namespace bp::exporter {

// Keeps the first message since the last take; later ones add nothing.
void noteLibraryMessage(const std::string& utf8Message);

// The note kept, emptied.
std::string takeLibraryNote();

}  // namespace bp::exporter
