#pragma once
// Whether any process we may inspect holds a file open for writing, found through /proc.
// Only the fallback where the kernel grants us no read lease (ReadLease.h): processes of
// other users stay invisible to an unprivileged caller.
#include <sys/types.h>

namespace bp {

bool visibleWriterExists(dev_t device, ino_t inode);

}  // namespace bp
