// The one JSON reader of the game's files: what it refuses, where it says the problem is, and that no file
// it is handed can block it, exhaust memory or nest deep enough to overflow a walk of the document.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/core/JsonFile.hpp"
#include "platform/core/LoadContext.hpp"
#include "support/TestFolder.hpp"

namespace {

using platform::Json;
using platform::JsonFile;
using platform::LoadError;

std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Each level puts six characters before the next brace, so brace n stands at column 6(n - 1) + 1;
// the 257th is at 1537, the column the too-deep case expects.
std::string nestedObjects(std::size_t depth) {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += "{\"a\": ";
  return text + "1" + std::string(depth, '}');
}

// Text that parses comes back as an error with an empty file name, which fails the caller's check
// on the file, so no case passes by being accepted.
LoadError parseError(const std::string& text) {
  try {
    JsonFile::parse(text, "data/x.json");
  } catch (const LoadError& error) {
    return error;
  }
  return {"", "", "no error"};
}

TEST(JsonFileText, ProblemsNameTheirPathOrLineAndColumn) {
  struct Case {
    const char* name;
    std::string text;
    const char* path;
    std::string reason;
  };
  // Columns count from 1 and, for a number, point at its first character: on the gameId line the 1
  // of 1e309 is the 13th. Syntax and depth errors have an empty path; a number or duplicate key
  // has the path of its entry, empty when the number is the whole document. The 150,000 levels are
  // refused at the same bracket as one level too many.
  const Case cases[] = {
      {"syntax", R"({"a": [1,,]})", "",
       "invalid JSON at line 1, column 10: syntax error while parsing value - unexpected ','; expected '[', '{', or "
       "a literal"},
      {"empty", "", "", "invalid JSON at line 1, column 1: syntax error while parsing value - unexpected end of input"},
      {"number past a double", "{\n  \"gameId\": 1e309\n}", "/gameId",
       "number out of range at line 2, column 13: 1e309"},
      {"negative, in an array", R"({"a": {"b": [0, -1e400]}})", "/a/b/1",
       "number out of range at line 1, column 17: -1e400"},
      {"the whole document", "1e309", "", "number out of range at line 1, column 1: 1e309"},
      {"a whole number of 400 digits", "[1" + std::string(400, '0') + "]", "/0", "number out of range at line 1"},
      {"duplicate key", R"({"health": 3, "speed": 1, "health": 4})", "/health",
       "the key \"health\" appears twice in this object"},
      {"duplicate key, nested", R"({"objects": [{"c": [{}, {"k": 1, "k": 1}]}]})", "/objects/0/c/1/k",
       "the key \"k\" appears twice in this object"},
      {"one level too deep", nested(JsonFile::kMaxDepth + 1), "",
       "nested deeper than 256 levels at line 1, column 257"},
      {"objects too", nestedObjects(JsonFile::kMaxDepth + 1), "",
       "nested deeper than 256 levels at line 1, column 1537"},
      {"150,000 levels", nested(150000), "", "nested deeper than 256 levels at line 1, column 257"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LoadError error = parseError(c.text);
    EXPECT_EQ(error.file(), "data/x.json");
    EXPECT_EQ(error.path(), c.path);
    // rfind from position 0 can match only at the start, so this is a prefix test; it lets the
    // case with the huge whole number leave out the column and the digits.
    EXPECT_EQ(error.reason().rfind(c.reason, 0), 0u) << error.reason();
  }
}

TEST(JsonFileText, AcceptsWhatOnlyLooksDeepOrRepeated) {
  struct Case {
    const char* name;
    std::string text;
  };
  // Depth and repeats go by structure: brackets inside a string open nothing, and a key may return
  // in a sibling or inner object. Numbers are refused for being too large, not too small: -1e-400
  // is below what a double can hold and still passes.
  const Case cases[] = {
      {"at the cap", nested(JsonFile::kMaxDepth)},
      {"objects at the cap", nestedObjects(JsonFile::kMaxDepth)},
      {"brackets in strings", "[\"" + std::string(1000, '[') + "\"]"},
      {"an escaped quote does not end the string", R"(["\"[[[[[[", "\\"])"},
      {"one key in sibling objects", R"([{"a": 1}, {"a": 2}, {"b": {"a": 3}}])"},
      {"the largest double", "[1.7976931348623157e308, -1e-400]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NO_THROW(JsonFile::parse(c.text, "x.json"));
  }
  // The builder keeps what nlohmann's own would.
  const std::string text = R"({"b": [1, -2, 3.5, "s", null, true, {"c": {}}], "a": 18446744073709551615})";
  EXPECT_EQ(JsonFile::parse(text, "x.json"), Json::parse(text));
}

// A read that blocked would hang the whole suite; the alarm ends this test's process instead.
class HangGuard {
 public:
  // SIGALRM ends the process by default once the 20 seconds pass. A process has one such timer, so
  // a second guard alive at the same time would reset the first.
  HangGuard() { alarm(20); }
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;
  // Without this the timer would run on and could end a later test. A copy's destructor would
  // cancel it too early, so the guard can't be copied.
  ~HangGuard() { alarm(0); }
};

TEST(JsonFileRead, OnlyARegularFileIsRead) {
  namespace fs = std::filesystem;
  testsupport::TestFolder folder("jsonfile");
  folder.write("plain.json", R"({"a": 1})");
  fs::create_directory(folder.path() / "folder.json");
  // The FIFO gets no writer, so a plain blocking open for reading would wait for one without end.
  ASSERT_EQ(mkfifo(folder.file("fifo.json").c_str(), 0600), 0);
  fs::create_symlink(folder.path() / "plain.json", folder.path() / "link.json");
  fs::create_symlink(folder.path() / "fifo.json", folder.path() / "fifoLink.json");
  fs::create_symlink("/dev/zero", folder.path() / "zero.json");
  // The two links point at each other, so the path never resolves and opening it fails, with the
  // same reason as a missing file.
  fs::create_symlink(folder.path() / "loopB.json", folder.path() / "loopA.json");
  fs::create_symlink(folder.path() / "loopA.json", folder.path() / "loopB.json");
  // 100 spaces and two brackets make 102 bytes: a cap of 102 must pass and 101 must fail, so a
  // file may be exactly as large as the cap.
  folder.write("big.json", "[" + std::string(100, ' ') + "]");

  struct Case {
    const char* name;
    std::string path;
    std::size_t maxBytes;
    const char* reason;  // null: read
  };
  const Case cases[] = {
      {"a file", folder.file("plain.json"), JsonFile::kDataFileBytes, nullptr},
      {"a link to a file", folder.file("link.json"), JsonFile::kDataFileBytes, nullptr},
      {"a file of exactly the cap", folder.file("big.json"), 102, nullptr},
      {"missing", folder.file("none.json"), JsonFile::kDataFileBytes, "cannot open the file"},
      {"a folder", folder.file("folder.json"), JsonFile::kDataFileBytes, "not a regular file (a folder)"},
      {"a FIFO", folder.file("fifo.json"), JsonFile::kDataFileBytes, "not a regular file (a FIFO)"},
      {"a link to a FIFO", folder.file("fifoLink.json"), JsonFile::kDataFileBytes, "not a regular file (a FIFO)"},
      {"/dev/zero", "/dev/zero", JsonFile::kTimelineBytes, "not a regular file (a device)"},
      {"a link to /dev/zero", folder.file("zero.json"), JsonFile::kDataFileBytes, "not a regular file (a device)"},
      {"a link loop", folder.file("loopA.json"), JsonFile::kDataFileBytes, "cannot open the file"},
      {"over the cap", folder.file("big.json"), 101, "the file is larger than 101 bytes"},
  };
  HangGuard guard;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      const Json document = JsonFile::read(c.path, c.maxBytes);
      EXPECT_EQ(c.reason, nullptr) << "read";
    } catch (const LoadError& error) {
      // Leaves the test before the comparison below is handed a null reason.
      ASSERT_NE(c.reason, nullptr) << error.what();
      EXPECT_EQ(error.file(), c.path);
      EXPECT_EQ(error.path(), "");
      EXPECT_EQ(error.reason(), c.reason);
    }
  }
}

TEST(JsonFileRead, AFolderWalkListsWhatItCannotReadSoTheReaderNamesIt) {
  namespace fs = std::filesystem;
  testsupport::TestFolder folder("jsonwalk");
  folder.write("b.json", "{}");
  folder.write("notes.txt", "");
  fs::create_directory(folder.path() / "a.json");
  ASSERT_EQ(mkfifo(folder.file("c.json").c_str(), 0600), 0);
  const std::vector<fs::path> expected{folder.path() / "a.json", folder.path() / "b.json", folder.path() / "c.json"};
  // The folder and the FIFO are listed for their .json names although read() refuses such entries,
  // and notes.txt is left out. Order counts: the entries were made b, a, c and must come back by
  // name.
  EXPECT_EQ(JsonFile::allIn(folder.path().string()), expected);
}

}  // namespace
