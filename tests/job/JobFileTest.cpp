/*
 * Exercises how job files are opened, read, held and deleted, against real files in a scratch
 * folder, real second processes and the kernel's file leases. Refusals go through loadError, which
 * turns a thrown Error into its text, so success and failure can be compared as strings. The
 * table-driven suites each pair a case struct with a PrintTo overload and a test body that runs
 * once per row. Order matters in the later tests: the load has to be over before a writer is let
 * in or the path is changed, because they check what is still protected after the read.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "WriterProcess.h"
#include "job/JobFile.h"
#include "job/OpenWriters.h"
#include "job/ReadLease.h"
#include "tests/common/ScratchDir.h"
#include "text/Error.h"

namespace bp {
namespace {

using test::ScratchDir;
using test::WriterProcess;

// Gives the Error's message, or the marker "(loaded)" when nothing was thrown, so a file that
// loads by mistake shows up as a readable mismatch. Other exception types pass through and fail
// the test.
std::string loadError(const std::string& path) {
    try {
        loadJobFile(path);
    } catch (const Error& error) {
        return error.message();
    }
    return "(loaded)";
}

// Owns one descriptor for the length of a scope. It takes the result of open() as it is, so a
// failed open (-1) is held too and the caller checks get() itself.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

struct UnopenableCase {
    const char* name;
    std::function<std::string(const ScratchDir&)> makePath;
};
// GoogleTest finds this by argument-dependent lookup when it prints the parameter. Without it the
// struct would be shown as raw bytes.
void PrintTo(const UnopenableCase& c, std::ostream* os) { *os << c.name; }

class UnopenableJobFileTest : public testing::TestWithParam<UnopenableCase> {};

TEST_P(UnopenableJobFileTest, FailsWithTheStrippedPath) {
    const ScratchDir dir;
    const std::string path = GetParam().makePath(dir);
    // The path has to come back in the message exactly as passed. For the empty path the expected
    // text therefore ends in the blank after "file".
    EXPECT_EQ(loadError(path), "Cannot open file " + path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnopenableJobFileTest,
    testing::Values(
        UnopenableCase{"missing", [](const ScratchDir& d) { return d.pathOf("no-such-job.txt"); }},
        UnopenableCase{"missingFolder", [](const ScratchDir& d) { return d.pathOf("no/job.txt"); }},
        UnopenableCase{"emptyPath", [](const ScratchDir&) { return std::string(); }},
        UnopenableCase{"folder", [](const ScratchDir& d) { return d.path(); }},
        UnopenableCase{"fifoWithoutWriter",  // must neither hang nor read
                       [](const ScratchDir& d) {
                           std::string path = d.pathOf("fifo");
                           // A plain blocking open of a FIFO for reading sleeps until somebody
                           // opens the write end, and here nobody does.
                           mkfifo(path.c_str(), 0600);
                           return path;
                       }},
        UnopenableCase{"device", [](const ScratchDir&) { return std::string("/dev/zero"); }}),
    [](const auto& test) { return std::string(test.param.name); });

// The flags are those of the competing writer, not of the loader. fromAnotherProcess decides
// whether a forked child or this very process holds the file.
struct WriterCase {
    const char* name;
    int openFlags;
    bool fromAnotherProcess;
};
void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

class JobFileBeingWrittenTest : public testing::TestWithParam<WriterCase> {};

TEST_P(JobFileBeingWrittenTest, IsRefusedUntilTheWriterCloses) {
    const ScratchDir dir;
    const std::string path = dir.write("job.txt", "1\r\n0\r\n");
    {
        // Both holders live in the inner block so that its end closes the writer. At most one is
        // filled. WriterProcess also waits for its child to exit, so the descriptor is really gone
        // before the load after the block.
        std::unique_ptr<WriterProcess> otherProcess;
        std::unique_ptr<FileDescriptor> ownDescriptor;
        if (GetParam().fromAnotherProcess) {
            otherProcess = std::make_unique<WriterProcess>(path, GetParam().openFlags);
            // Without this check a writer that never got the file open would make the expected
            // refusal below fail for a misleading reason.
            ASSERT_TRUE(otherProcess->opened());
        } else {
            ownDescriptor = std::make_unique<FileDescriptor>(open(path.c_str(), GetParam().openFlags));
            ASSERT_GE(ownDescriptor->get(), 0);
        }
        EXPECT_EQ(loadError(path), "Cannot open file " + path);
    }
    // The same bytes load once the writer is gone, which shows that the refusal came from the
    // writer and not from the content. The final CRLF ends line two and starts no third one.
    EXPECT_EQ(loadJobFile(path).count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, JobFileBeingWrittenTest,
                         testing::Values(WriterCase{"otherProcessWriteOnly", O_WRONLY, true},
                                         WriterCase{"otherProcessReadWrite", O_RDWR, true},
                                         WriterCase{"otherProcessAppend", O_WRONLY | O_APPEND, true},
                                         WriterCase{"ownDescriptorWriteOnly", O_WRONLY, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// The other process holds the file open read-only during the load. Only writers may cause a
// refusal; readers must not.
TEST(JobFileTest, ConcurrentReaderDoesNotBlockLoading) {
    const ScratchDir dir;
    const std::string path = dir.write("job.txt", "1\r\n");
    const WriterProcess reader(path, O_RDONLY);
    ASSERT_TRUE(reader.opened());
    EXPECT_EQ(loadJobFile(path).line(0), "1");
}

// The check used where the kernel grants no read lease.
TEST(OpenWritersTest, SeesWritersOfTheFileOnly) {
    const ScratchDir dir;
    const std::string path = dir.write("job.txt", "1");
    const std::string other = dir.write("other.txt", "2");
    // The writer check is given a device and inode number rather than a path, so the test takes
    // both from stat().
    struct stat file {};
    ASSERT_EQ(stat(path.c_str(), &file), 0);

    EXPECT_FALSE(visibleWriterExists(file.st_dev, file.st_ino));
    {
        const FileDescriptor reader(open(path.c_str(), O_RDONLY));
        // This writer has a different file of the same folder open, so only the inode number tells
        // it apart. Together with the reader it covers the two near misses: right file but
        // reading, and writing but wrong file.
        const FileDescriptor otherWriter(open(other.c_str(), O_WRONLY));
        EXPECT_FALSE(visibleWriterExists(file.st_dev, file.st_ino));
    }
    {
        const WriterProcess writer(path, O_RDWR);
        ASSERT_TRUE(writer.opened());
        EXPECT_TRUE(visibleWriterExists(file.st_dev, file.st_ino));
    }
    // The child was reaped when the block ended, so its descriptor must no longer be counted.
    EXPECT_FALSE(visibleWriterExists(file.st_dev, file.st_ino));
}

// The bytes are std::string rather than char pointers so that a case can carry a NUL and whatever
// follows it.
struct ContentCase {
    const char* name;
    std::string bytes;
    std::string expectedText;
};
void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }

class JobFileContentTest : public testing::TestWithParam<ContentCase> {};

TEST_P(JobFileContentTest, KeepsBytesUpToTheFirstNul) {
    const ScratchDir dir;
    const std::string path = dir.write("job.txt", GetParam().bytes);
    EXPECT_EQ(readJobFileText(path), GetParam().expectedText);
}

// Builds the 255 byte values 1 to 255 in order. The counter is an int because an eight-bit one
// could never reach 256 and the loop would not end.
std::string everyByteButNul() {
    std::string bytes;
    for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

// A NUL past the first read piece must still end the text.
std::string nulAfterOneMegabyte() { return std::string((1 << 20) + 7, 'x') + '\0' + "rest"; }

// Literals holding a NUL need their length spelled out, or the string would stop at it: "1\r\n0\0"
// is 5 bytes and "ignored\r\n" 9, together 14. Some literals are split because an escape would
// otherwise swallow the next character: "\0" followed by 1 would read as the octal escape \01, and
// "\xbf" followed by 1 as a longer hex number.
INSTANTIATE_TEST_SUITE_P(Cases, JobFileContentTest,
                         testing::Values(ContentCase{"empty", "", ""},
                                         ContentCase{"gbkAndByteOrderMarkUntouched",
                                                     "\xef\xbb\xbf"
                                                     "1\r\n\xd6\xd0\xce\xc4\r\n",
                                                     "\xef\xbb\xbf"
                                                     "1\r\n\xd6\xd0\xce\xc4\r\n"},
                                         ContentCase{"everyByteButNul", everyByteButNul(), everyByteButNul()},
                                         ContentCase{"nulEndsTheText",
                                                     std::string("1\r\n0\0"
                                                                 "ignored\r\n",
                                                                 14),
                                                     "1\r\n0"},
                                         ContentCase{"nulFirst",
                                                     std::string("\0"
                                                                 "1\r\n",
                                                                 4),
                                                     ""},
                                         ContentCase{"nulAfterOneMegabyte", nulAfterOneMegabyte(),
                                                     std::string((1 << 20) + 7, 'x')}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(JobFileTest, EmptyFileHasNoLines) {
    const ScratchDir dir;
    const LineStore lines = loadJobFile(dir.write("job.txt", ""));
    EXPECT_EQ(lines.count(), 0);
    EXPECT_EQ(lines.line(0), "");
}

TEST(JobFileTest, PathIsBytesNotText) {
    const ScratchDir dir;
    // The name is four GBK bytes and an ASCII ending. It must reach the file system byte for byte,
    // since any conversion would look for another file.
    const std::string gbkName = "\xd6\xd0\xce\xc4.txt";  // not valid UTF-8
    const LineStore lines = loadJobFile(dir.write(gbkName, "1\r\n0\r\n"));
    EXPECT_EQ(lines.count(), 2);
}

TEST(JobFileTest, HundredMegabyteFileLoadsWhole) {
    constexpr int kLines = 100'000;
    // Each line is 998 characters plus CRLF, so 1000 bytes. With 100,000 of them and the 6000 byte
    // tail the file comes to 100,006,000 bytes.
    const std::string line = std::string(998, 'x') + "\r\n";
    const ScratchDir dir;
    std::string bytes;
    bytes.reserve(line.size() * kLines + 6000);
    for (int i = 0; i < kLines; ++i) bytes += line;
    bytes += std::string(6000, 'y');  // a last line longer than a line may be
    const std::string path = dir.write("big.txt", bytes);
    // Assigning a fresh string lets go of the buffer of about 100 MB before the load, where
    // clear() would usually keep the capacity.
    bytes = std::string();

    const LineStore lines = loadJobFile(path);
    // The extra line is the tail, which counts although no CRLF ends it.
    ASSERT_EQ(lines.count(), kLines + 1);
    EXPECT_EQ(lines.line(kLines - 1), std::string(998, 'x'));
    // The overlong tail is cut to kMaxLineBytes, not dropped or wrapped onto a further line. The
    // 6000 bytes written must stay at or above that limit for this check to hold.
    EXPECT_EQ(lines.line(kLines), std::string(LineStore::kMaxLineBytes, 'y'));
}

// The driver's hold on its job file: one job at a time; the export, which never deletes, reads
// it all the same.
TEST(HeldJobFileTest, OneJobAtATime) {
    const ScratchDir dir;
    const std::string path = dir.write("job.txt", "1\r\n0\r\n");
    {
        HeldJobFile first(path);
        EXPECT_EQ(first.load().count(), 2);
        // The second hold must fail in the constructor, before any load. If it is granted,
        // ADD_FAILURE records that and the test goes on to its remaining checks.
        try {
            const HeldJobFile second(path);
            ADD_FAILURE() << "held twice";
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), "Cannot open file " + path);
        }
        // The plain load takes no hold of its own that would clash with the first one, so it
        // succeeds while that one is alive.
        EXPECT_EQ(loadJobFile(path).count(), 2);
    }
    // The hold ended with the block above, so the same path can be held again at once.
    EXPECT_EQ(HeldJobFile(path).load().count(), 2);
}

// Writers are kept off while the file is read, not while the job prints: a host opening the
// file for writing later must not wait for the lease to be broken.
TEST(HeldJobFileTest, WritersWaitOnlyWhileTheFileIsRead) {
    const ScratchDir dir;
    const std::string path = dir.write("job.txt", "1\r\n0\r\n");
    // Stays alive to the end of the test, so the writer below meets a job file that is still held
    // but already read.
    HeldJobFile held(path);
    ASSERT_EQ(held.load().count(), 2);
    struct sigaction ignore {};
    struct sigaction previous {};
    // The default action of SIGIO ends the process. Ignoring it for the moment of the open turns a
    // lease left behind into a failed expectation instead of a dead test program.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGIO, &ignore, &previous);  // a lease still held would signal its break
    // With O_NONBLOCK an open that meets a lease fails at once with EWOULDBLOCK instead of waiting
    // for the holder to give it up.
    const FileDescriptor writer(open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    // Saved before the next sigaction call, which could overwrite errno and spoil the message
    // below.
    const int error = errno;
    sigaction(SIGIO, &previous, nullptr);
    EXPECT_GE(writer.get(), 0) << std::strerror(error);
}

// A writer that opens the file while the lease is held breaks it: the kernel's SIGIO must not
// end the program, and the read is reported spoilt.
TEST(ReadLeaseTest, ABreakIsReportedNotFatal) {
    const ScratchDir dir;
    const std::string path = dir.write("job.txt", "1\r\n0\r\n");
    const FileDescriptor reader(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // A true result alone does not prove that a lease was granted, so the kernel is asked as well.
    // Without one there is nothing to break and the test is skipped.
    if (!keepWritersOff(reader.get()) || fcntl(reader.get(), F_GETLEASE) != F_RDLCK)
        GTEST_SKIP() << "no lease on this filesystem";
    const pid_t writer = fork();
    if (writer == 0) {
        // Non-blocking: the open fails at once, but the break has begun.
        (void)open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        // Leaves without running destructors or GoogleTest's own exit work, which belong to the
        // parent and not to this forked copy.
        _exit(0);
    }
    int status = 0;
    // Waiting for the child first makes sure its open has already begun the break when the lease
    // is released. Otherwise the result would depend on timing.
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_FALSE(releaseReadLease(reader.get()));

    // A new descriptor, taken after the writer has gone, shows that the earlier break leaves no
    // mark: an undisturbed lease is released with true.
    const FileDescriptor again(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(keepWritersOff(again.get()));
    EXPECT_TRUE(releaseReadLease(again.get()));
}

// One thing that can happen to the path between reading and deleting. kept says whether any file
// is at the path afterwards, which may be a new one and not the one that was read.
struct DeletionCase {
    const char* name;
    std::function<void(const std::string& path)> meanwhile;  // after the read
    JobFileDeletion::Outcome outcome;
    bool kept;
};
void PrintTo(const DeletionCase& c, std::ostream* os) { *os << c.name; }

class JobFileDeletionTest : public testing::TestWithParam<DeletionCase> {};

TEST_P(JobFileDeletionTest, DeletesOnlyTheFileThatWasRead) {
    const ScratchDir dir;
    const std::string path = dir.write("job.txt", "1\r\n0\r\n");
    HeldJobFile held(path);
    // The load has to come before meanwhile(), since the deletion is judged against the file as it
    // was read.
    ASSERT_EQ(held.load().count(), 2);
    GetParam().meanwhile(path);

    EXPECT_EQ(held.deleteIfUnchanged(path).outcome, GetParam().outcome);
    EXPECT_EQ(test::fileExists(path), GetParam().kept);
}

// Truncating keeps an existing file's inode, so this changes content without replacing the file.
// After an unlink, O_CREAT makes it a new file instead. The ASSERT leaves only this helper, not
// the calling test, though the test is still marked as failed.
void rewriteInPlace(const std::string& path, const std::string& text) {
    const FileDescriptor file(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    ASSERT_EQ(write(file.get(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// The in-place rewrite turns 6 bytes into 8 under the same inode, while the replacement puts an
// empty new file at the path. Both must be reported as Changed and survive. When the path is
// already gone the outcome is NotThere, which is kept apart from Deleted.
INSTANTIATE_TEST_SUITE_P(
    Cases, JobFileDeletionTest,
    testing::Values(DeletionCase{"Unchanged", [](const std::string&) {}, JobFileDeletion::Deleted, false},
                    DeletionCase{"RewrittenInPlace",
                                 [](const std::string& path) { rewriteInPlace(path, "0\r\n0\r\n\r\n"); },
                                 JobFileDeletion::Changed, true},
                    DeletionCase{"ReplacedByANewFile",
                                 [](const std::string& path) {
                                     ASSERT_EQ(unlink(path.c_str()), 0);
                                     rewriteInPlace(path, "");
                                 },
                                 JobFileDeletion::Changed, true},
                    DeletionCase{"AlreadyGone", [](const std::string& path) { unlink(path.c_str()); },
                                 JobFileDeletion::NotThere, false}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace bp
