/*
 * Exercises writing an output file against real paths of many kinds: regular files, links, pipes,
 * devices, a folder and paths that cannot be resolved. Each case's prepare function builds its
 * path within a fresh Stage; the test body then asks whether the path is writable, writes to it,
 * and compares the file type, inode and bytes found afterwards with what the case expects. The
 * Stage holds the folder and the open descriptors, so it has to outlive the write and the checks.
 * A separate test covers the exact error text.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "session/TextFile.hpp"
#include "support/TestFolder.hpp"

namespace {

namespace fs = std::filesystem;

const std::string kBytes = "{\"frame\": 3}\n";

// What one case writes to, and what it must leave there.
struct Stage {
  testsupport::TestFolder folder{"output"};
  // The read end of a pipe or FIFO that receives the bytes, or -1.
  int reader = -1;
  // The descriptor that a /dev/fd path refers to, or -1. It must stay open until the checks are
  // done, because such a path names an open descriptor of this process.
  int writerToClose = -1;
  ~Stage() {
    if (reader >= 0) ::close(reader);
    if (writerToClose >= 0) ::close(writerToClose);
  }
  std::string drain() const {
    std::string got;
    char buffer[256];
    // Ends at end of file (0) or at an error (-1). Both kinds of reader are non-blocking, so an
    // emptied pipe whose write end the stage still holds gives -1 here instead of hanging the
    // test.
    for (ssize_t count; (count = ::read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, count);
    return got;
  }
};

struct OutputCase {
  const char* what;
  // Makes what is at the output path and returns the path.
  std::function<std::string(Stage&)> prepare;
  // What asking first says (the window asks at its start).
  bool writable;
  // Whether the write itself succeeds. It can differ from `writable`: a FIFO without a reader and
  // /dev/full pass the question and fail the write.
  bool written;
  // On failure, part of the reason.
  const char* reason;
  // Where the bytes must be: a file of the folder, or "" for the stage's reader.
  const char* landsIn;
  // Whether the file at landsIn is a new one (the old one replaced by a rename).
  bool replaced;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.what; }

class OutputFileTest : public ::testing::TestWithParam<OutputCase> {};

std::string regularWithOldText(Stage& stage) {
  // 41 bytes against the 13 of kBytes: a write over the old text without truncation would leave 28
  // old bytes at the end, and the comparison of contents would fail.
  stage.folder.write("dump.json", "old text that is longer than the new one\n");
  return stage.folder.file("dump.json");
}

std::string fifoWithReader(Stage& stage) {
  const std::string path = stage.folder.file("fifo");
  // An empty path reports a failed preparation; the test body asserts against it before doing
  // anything else.
  if (::mkfifo(path.c_str(), 0600) != 0) return "";
  // Opened before the write, so the FIFO has its reader; the bytes fit the pipe, so the write need not wait.
  stage.reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  return path;
}

TEST_P(OutputFileTest, ReplacesRegularFilesAndWritesEverythingElseInPlace) {
  const OutputCase& c = GetParam();
  Stage stage;
  const std::string path = c.prepare(stage);
  ASSERT_FALSE(path.empty());
  struct stat before {};
  // lstat describes a link itself, while the stat below follows it to the file that receives the
  // bytes. The test needs both: the link must survive, and the file behind it may be replaced.
  const bool existed = ::lstat(path.c_str(), &before) == 0;
  const std::string landsIn = *c.landsIn != '\0' ? stage.folder.file(c.landsIn) : "";
  struct stat target {};
  const bool targetExisted = !landsIn.empty() && ::stat(landsIn.c_str(), &target) == 0;

  std::string reason;
  EXPECT_EQ(outputFileWritable(path, reason), c.writable) << reason;
  if (stage.reader >= 0) {
    // The zero timeout makes poll answer at once. It reports a hang-up even though only POLLIN is
    // requested, so a writer that had opened the FIFO and closed it again would make the result 1.
    pollfd hangUp{stage.reader, POLLIN, 0};
    ASSERT_EQ(::poll(&hangUp, 1, 0), 0) << "asking whether it can be written must not open it: its reader "
                                           "would take the close for the end";
  }
  // Drops any text from the question above, so that the reason checked below comes from the write.
  reason.clear();
  ASSERT_EQ(writeOutputFile(path, kBytes, reason), c.written) << reason;
  if (!c.written) {
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
  }

  // What was at the path is still there as it was, unless it was a regular file that got replaced.
  struct stat after {};
  if (existed) {
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    EXPECT_EQ((after.st_mode & S_IFMT), (before.st_mode & S_IFMT));
    // A rename over a link or FIFO would put a regular file with another inode in its place. This
    // also runs after failed writes, so the folder and the looping link must be left alone too.
    if (!S_ISREG(before.st_mode)) {
      EXPECT_EQ(after.st_ino, before.st_ino);
    }
  }
  // /dev/null has neither a reader nor a landing file, so for it only the result and the node are
  // checked.
  if (c.written && landsIn.empty() && stage.reader >= 0) {
    EXPECT_EQ(stage.drain(), kBytes);
  }
  if (c.written && !landsIn.empty()) {
    EXPECT_EQ(testsupport::readText(landsIn), kBytes);
    ASSERT_EQ(::stat(landsIn.c_str(), &after), 0);
    // A different inode means the file was replaced, the same one that it was written in place.
    // Where no file existed before, as with the dangling link, there is nothing to compare.
    if (targetExisted) {
      EXPECT_EQ(after.st_ino != target.st_ino, c.replaced);
    }
  }
  // The search is recursive because a temporary file could also be left beside a link's target,
  // and it covers failed writes as well.
  for (const auto& entry : fs::recursive_directory_iterator(stage.folder.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".partial-"), std::string::npos) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputFileTest,
    ::testing::Values(OutputCase{"regularFile", regularWithOldText, true, true, "", "dump.json", true},
                      OutputCase{"absent", [](Stage& stage) { return stage.folder.file("new.json"); }, true, true, "",
                                 "new.json", true},
                      OutputCase{"symlinkIntoAnotherFolder",
                                 [](Stage& stage) {
                                   stage.folder.write("real/dump.json", "old");
                                   fs::create_directories(stage.folder.path() / "links");
                                   // The target is relative to links/, not to the working
                                   // directory, so the bytes reach real/dump.json only if the link
                                   // is resolved from its own folder.
                                   fs::create_symlink("../real/dump.json", stage.folder.path() / "links/dump.json");
                                   return stage.folder.file("links/dump.json");
                                 },
                                 true, true, "", "real/dump.json", true},
                      OutputCase{"danglingSymlink",
                                 [](Stage& stage) {
                                   // made.json does not exist yet: the write has to create it next
                                   // to the link and keep the link.
                                   fs::create_symlink("made.json", stage.folder.path() / "link.json");
                                   return stage.folder.file("link.json");
                                 },
                                 true, true, "", "made.json", true},
                      OutputCase{"devNull", [](Stage&) { return std::string("/dev/null"); }, true, true, "", "", false},
                      OutputCase{"fifoWithAReader", fifoWithReader, true, true, "", "", false},
                      OutputCase{"pipeThroughADescriptorLink",
                                 [](Stage& stage) {
                                   int ends[2];
                                   if (::pipe(ends) != 0) return std::string();
                                   stage.reader = ends[0];
                                   // Keeping the write end open also means the reader sees no
                                   // hang-up when it is polled before the write.
                                   stage.writerToClose = ends[1];
                                   ::fcntl(stage.reader, F_SETFL, O_NONBLOCK);
                                   return "/dev/fd/" + std::to_string(ends[1]);
                                 },
                                 true, true, "", "", false},
                      OutputCase{"regularFileThroughADescriptorLink",
                                 [](Stage& stage) {
                                   // As `> file` opens it for a program's standard output: the open file is written,
                                   // not replaced, so the descriptor still shows the bytes.
                                   stage.folder.write("redirected.json", "");
                                   stage.writerToClose = ::open(stage.folder.file("redirected.json").c_str(), O_WRONLY);
                                   return "/dev/fd/" + std::to_string(stage.writerToClose);
                                 },
                                 true, true, "", "redirected.json", false},
                      OutputCase{"fifoThatNothingReads",
                                 [](Stage& stage) {
                                   // No read end is opened here. A plain blocking open for writing
                                   // would wait for a reader for ever, so the write has to fail
                                   // instead.
                                   const std::string path = stage.folder.file("fifo");
                                   return ::mkfifo(path.c_str(), 0600) == 0 ? path : std::string();
                                 },
                                 true, false, "a FIFO that nothing reads", "", false},
                      OutputCase{"fullDevice", [](Stage&) { return std::string("/dev/full"); }, true, false,
                                 "No space left", "", false},
                      OutputCase{"folder",
                                 [](Stage& stage) {
                                   fs::create_directories(stage.folder.path() / "dump.json");
                                   return stage.folder.file("dump.json");
                                 },
                                 false, false, "Is a directory", "", false},
                      OutputCase{"symlinkLoop",
                                 [](Stage& stage) {
                                   // Each link points at the other, so following them never ends,
                                   // yet lstat still succeeds on the link itself and the test can
                                   // check that it stays.
                                   fs::create_symlink("b", stage.folder.path() / "a");
                                   fs::create_symlink("a", stage.folder.path() / "b");
                                   return stage.folder.file("a");
                                 },
                                 false, false, "Too many levels of symbolic links", "", false},
                      OutputCase{"missingFolder",
                                 [](Stage& stage) { return stage.folder.file("no/such/folder/dump.json"); }, false,
                                 false, "No such file or directory", "", false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(OutputFile, AFailedWriteNamesThePath) {
  testsupport::TestFolder folder("output");
  std::string error;
  EXPECT_FALSE(writeTextFile(folder.file("no/dump.json"), kBytes, error));
  EXPECT_EQ(error, "cannot write " + folder.file("no/dump.json") + ": No such file or directory");
  // /dev/full can be opened and refuses the data, so this failure shows only once bytes are
  // written, unlike the missing folder above, which fails at the open.
  EXPECT_FALSE(writeTextFile("/dev/full", kBytes, error));
  EXPECT_EQ(error, "cannot write /dev/full: No space left on device");
}

}  // namespace
