// billprint-export under the faults a user's machine meets: a filesystem that fills up mid-batch,
// an output folder it cannot write. Run as the real program; every failure carries the system's
// own message, the summary counts it, and nothing half-written is left in place.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "SmallFilesystem.h"
#include "tests/common/ScratchDir.h"
#include "tests/common/TestSupport.h"
#include "tests/export/ExportTestSupport.h"
#include "tests/export/TestSigners.h"

namespace bp {
namespace {

using test::filesIn;

constexpr long kFilesystemKiB = 2048;
// Room for about one statement's output: the first job fits, the later ones meet a full disk.
constexpr long kSpareBytes = 160L * 1024;
constexpr int kJobs = 4;

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool isScratchFolder(const std::string& name) { return name.rfind(".billprint-export-", 0) == 0; }

class ExportFaultsTest : public test::ExportJobsTest {};

enum class Signing { None, Signed };

struct FullDiskCase {
    const char* name;
    std::vector<std::string> options;
    Signing signing = Signing::None;
};
void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }

class ExportFullDiskTest : public test::ExportJobsTest, public testing::WithParamInterface<FullDiskCase> {};

TEST_P(ExportFullDiskTest, EachFailureSaysNoSpaceAndIsCounted) {
    const test::SmallFilesystem small(dir_.pathOf("small"), kFilesystemKiB);
    if (!small.mountError().empty()) GTEST_SKIP() << small.mountError();
    const std::string output = dir_.pathOf("small/out");
    ASSERT_EQ(mkdir(output.c_str(), 0755), 0);
    std::vector<std::string> arguments = GetParam().options;
    arguments.insert(arguments.end(), {"-j", "1", "-o", output});
    if (GetParam().signing == Signing::Signed) {
        const test::Signer company = test::makeSigner({"Full Disk Fund Company"});
        test::writePkcs12(dir_.pathOf("company.p12"), company, {}, "secret");
        arguments.insert(arguments.end(), {"--sign", dir_.pathOf("company.p12"), "--sign-pass-file",
                                           dir_.write("sign-pass", "secret\n")});
    }
    for (int i = 0; i < kJobs; ++i)
        arguments.push_back(job("job" + std::to_string(i) + ".txt", test::sampleJob("statement.txt")));
    ASSERT_TRUE(small.fillLeaving(kSpareBytes));

    const test::ProcessResult result = test::runExport(arguments);

    EXPECT_EQ(result.exitCode, 1) << result.err;
    const std::vector<std::string> lines = test::linesOf(result.err);
    ASSERT_GE(lines.size(), 2u) << result.err;
    const int failed = static_cast<int>(lines.size()) - 1;
    for (int i = 0; i < failed; ++i)
        EXPECT_TRUE(endsWith(lines[static_cast<std::size_t>(i)], ": No space left on device\n")) << lines[i];
    EXPECT_EQ(
        lines.back().rfind(
            "exported " + std::to_string(kJobs - failed) + ", failed " + std::to_string(failed) + ", ", 0),
        0u)
        << lines.back();
    for (const std::string& name : filesIn(output)) EXPECT_FALSE(isScratchFolder(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportFullDiskTest,
                         testing::Values(FullDiskCase{"Pdf", {}}, FullDiskCase{"Png", {"--format", "png"}},
                                         FullDiskCase{"Signed", {}, Signing::Signed}),
                         [](const auto& test) { return std::string(test.param.name); });

// A manifest that cannot take a job's line fails that job before its files replace the earlier
// ones, and never keeps part of a line.
TEST_F(ExportFaultsTest, AFullManifestFailsTheJobAndKeepsItsEarlierOutput) {
    const test::SmallFilesystem small(dir_.pathOf("small"), kFilesystemKiB);
    if (!small.mountError().empty()) GTEST_SKIP() << small.mountError();
    const std::vector<std::string> jobs = {statement(), confirmation()};
    std::vector<std::string> first = {"-j", "1", "-o", out(), "--print-date", "20090305"};
    first.insert(first.end(), jobs.begin(), jobs.end());
    ASSERT_EQ(test::runExport(first).exitCode, 0);
    const std::string earlier = test::readFile(out() + "/statement.pdf");
    ASSERT_TRUE(small.fillLeaving(0));

    const std::string manifest = dir_.pathOf("small/manifest.jsonl");
    std::vector<std::string> second = {"-j",           "1",        "-o",         out(),
                                       "--print-date", "20090306", "--manifest", manifest};
    second.insert(second.end(), jobs.begin(), jobs.end());
    const test::ProcessResult result = test::runExport(second);

    EXPECT_EQ(result.exitCode, 1) << result.err;
    const std::vector<std::string> lines = test::linesOf(result.err);
    // Each job's line, the manifest's own (its run summary cannot be written either), the summary.
    ASSERT_EQ(lines.size(), 4u) << result.err;
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(endsWith(lines[i], ": No space left on device\n")) << lines[i];
    EXPECT_EQ(lines[2].rfind("billprint-export: Cannot write the manifest ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3].rfind("exported 0, failed 2, ", 0), 0u) << lines[3];
    EXPECT_EQ(test::readFile(out() + "/statement.pdf"), earlier);
    const std::string written = test::readFile(manifest);
    EXPECT_TRUE(written.empty() || written.back() == '\n') << written;
}

// A worker that dies after its group is flushed and before any of it is renamed: none of the
// group is in place, the earlier output stays, and no job of it is reported exported (each is
// handed out once more, and dies again).
TEST_F(ExportFaultsTest, ACrashBeforeTheGroupsRenamesLeavesNoneOfItInPlace) {
    const std::vector<std::string> jobs = {statement(), confirmation(),
                                           job("third.txt", test::sampleJob("statement.txt"))};
    std::vector<std::string> first = {"-j", "1", "-o", out(), "--print-date", "20090305", jobs[0]};
    ASSERT_EQ(test::runExport(first).exitCode, 0);
    const std::string earlier = test::readFile(out() + "/statement.pdf");

    const std::string manifest = dir_.pathOf("manifest.jsonl");
    std::vector<std::string> second = {"-j",           "1",        "-o",         out(),
                                       "--print-date", "20090306", "--manifest", manifest};
    second.insert(second.end(), jobs.begin(), jobs.end());
    const test::ProcessResult result =
        test::runProcess(test::binaryPath("billprint-export-group-crash"), second, test::withoutDisplay());

    EXPECT_EQ(result.exitCode, 1) << result.err;
    const std::vector<std::string> lines = test::linesOf(result.err);
    ASSERT_EQ(lines.size(), jobs.size() + 1) << result.err;
    for (std::size_t i = 0; i < jobs.size(); ++i)
        EXPECT_TRUE(endsWith(lines[i], ": the worker process was killed by signal 9 (Killed)\n")) << lines[i];
    EXPECT_EQ(lines.back().rfind("exported 0, failed 3, ", 0), 0u) << lines.back();
    EXPECT_EQ(filesIn(out()), std::vector<std::string>{"statement.pdf"});
    EXPECT_EQ(test::readFile(out() + "/statement.pdf"), earlier);
    EXPECT_EQ(test::readFile(manifest).find("\"ok\":true"), std::string::npos) << test::readFile(manifest);
}

class ExportStartTest : public test::ExportJobsTest {};

// A folder it cannot write stops the batch before any job: exit 2, one line, the system's words.
TEST_F(ExportStartTest, AReadOnlyOutputFolderStopsTheBatchBeforeAnyJob) {
    const test::SmallFilesystem small(dir_.pathOf("small"), kFilesystemKiB);
    if (!small.mountError().empty()) GTEST_SKIP() << small.mountError();
    const std::string jobFile = statement();
    ASSERT_TRUE(small.makeReadOnly());

    const test::ProcessResult result = test::runExport({"-o", dir_.pathOf("small"), jobFile});

    EXPECT_EQ(result.exitCode, 2);
    const std::vector<std::string> lines = test::linesOf(result.err);
    ASSERT_EQ(lines.size(), 1u) << result.err;
    EXPECT_EQ(lines[0].rfind("billprint-export: ", 0), 0u) << lines[0];
    EXPECT_TRUE(endsWith(lines[0], ": Read-only file system\n")) << lines[0];
}

}  // namespace
}  // namespace bp
