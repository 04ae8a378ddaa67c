// Linked into the test build of billprint-export that crashes each worker between its group's
// flush and its renames, as a power cut or a kill at the worst moment would.
#include <signal.h>

#include "export/OutputGroup.h"

namespace {

void crash() { ::raise(SIGKILL); }

[[maybe_unused]] const bool installed = [] {
    bp::exporter::setAfterGroupFlush(crash);
    return true;
}();

}  // namespace
