// Files of personal data as the operator asks for them: a manifest that is there is refused on
// request before any work, and --mode gives the outputs and a new manifest exactly its
// permissions, whatever the umask.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/export/ExportTestSupport.h"

namespace bp {
namespace {

using test::readFile;
using test::runExport;

unsigned permissionsOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return 0;
    return status.st_mode & 07777;
}

// The umask of this process and the programs it starts, for one test.
class HeldUmask {
public:
    explicit HeldUmask(mode_t mask) : saved_(::umask(mask)) {}
    ~HeldUmask() { ::umask(saved_); }
    HeldUmask(const HeldUmask&) = delete;
    HeldUmask& operator=(const HeldUmask&) = delete;

private:
    mode_t saved_;
};

class OutputPermissionsTest : public test::ExportJobsTest {};

TEST_F(OutputPermissionsTest, AManifestThatIsThereIsRefusedOnlyWhenAsked) {
    const std::string manifest = dir_.write("manifest.jsonl", "{\"summary\":true}\n");
    const test::ProcessResult refused =
        runExport({"-o", out(), "--manifest", manifest, "--manifest-exists", "refuse", statement()});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err,
              "billprint-export: The manifest " + manifest + " exists already (--manifest-exists refuse)\n");
    EXPECT_FALSE(test::fileExists(out()));
    EXPECT_EQ(readFile(manifest), "{\"summary\":true}\n");

    const std::string fresh = dir_.pathOf("fresh.jsonl");
    const test::ProcessResult made =
        runExport({"-o", out(), "--manifest", fresh, "--manifest-exists", "refuse", statement()});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(test::linesOf(readFile(fresh)).size(), 2u) << readFile(fresh);
}

TEST_F(OutputPermissionsTest, ModeIsExactForTheFilesAndANewManifestWhateverTheUmask) {
    const HeldUmask mask(077);  // would take the group's read away from a mode given at open
    const std::string manifest = dir_.pathOf("manifest.jsonl");
    const test::ProcessResult pdf =
        runExport({"-o", out(), "--mode", "0640", "--manifest", manifest, statement()});
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err;
    EXPECT_EQ(permissionsOf(out() + "/statement.pdf"), 0640u);
    EXPECT_EQ(permissionsOf(manifest), 0640u);

    const test::ProcessResult png = runExport({"-o", out(), "--mode", "660", "--format", "png", statement()});
    ASSERT_EQ(png.exitCode, 0) << png.err;
    EXPECT_EQ(permissionsOf(out() + "/statement-1.png"), 0660u);
}

}  // namespace
}  // namespace bp
