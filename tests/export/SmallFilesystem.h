#pragma once
// A tmpfs of a few megabytes mounted on a folder of a test's own, to fill up on purpose; it is
// unmounted with the object. Mounting needs root: where it is not allowed, mountError() says why
// and the test skips.
#include <string>

namespace bp::test {

class SmallFilesystem {
public:
    SmallFilesystem(const std::string& mountPoint, long kibibytes);
    ~SmallFilesystem();
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    const std::string& mountError() const { return mountError_; }
    // Fills it with one file until at most `spareBytes` are left; false when it could not.
    bool fillLeaving(long spareBytes) const;
    // Mounts it again read-only.
    bool makeReadOnly() const;

private:
    std::string mountPoint_;
    std::string mountError_;
    bool mounted_ = false;
};

}  // namespace bp::test
