#include "export/LibraryMessages.h"

#include <utility>

namespace bp::exporter {
namespace {

// A worker runs one job at a time on one thread; Qt calls the message handler on it.
std::string gNote;

}  // namespace

void noteLibraryMessage(const std::string& utf8Message) {
    if (gNote.empty()) gNote = utf8Message;
}

std::string takeLibraryNote() { return std::exchange(gNote, std::string()); }

}  // namespace bp::exporter
