/*
 * Each test writes small files into the fixture's folder, opens them, and compares the outcome
 * with what was written. The first two tests look at the mapping itself: its bytes, its error text
 * and its moves. The last one goes through FontSet::fromFiles and reads the refusal from a
 * captured log.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/Log.hpp"
#include "render/FontSet.hpp"
#include "render/MappedFile.hpp"

// Font files are mapped, not read: what a mapping holds for files of every kind, and what the font set makes
// of files too short to be fonts.
namespace {

namespace fs = std::filesystem;
using platform::FontSet;
using platform::MappedFile;

// The process id in the folder's name keeps test processes that run side by side out of each
// other's files.
class FontFileTest : public ::testing::Test {
 protected:
  FontFileTest() : folder_(fs::path(::testing::TempDir()) / ("lanefire-fontfile-" + std::to_string(::getpid()))) {
    fs::create_directories(folder_);
  }
  ~FontFileTest() override {
    // With an error_code a failed removal is ignored; an exception leaving the destructor would
    // end the whole test run.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  std::string write(const std::string& name, const std::string& bytes) const {
    std::string path = (folder_ / name).string();
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the caller opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  fs::path folder_;
};

TEST_F(FontFileTest, AMappingHoldsTheFilesBytesAndSaysWhyWhenThereIsNone) {
  struct Case {
    const char* what;
    std::string path;
    std::string bytes;  // expected
    bool failed;
  };
  // The length is given because the text holds a zero byte: 12 + 1 + 8 = 21. Without it the string
  // would stop after "tables".
  const std::string text("glyph tables\0and more", 21);
  for (const Case& c :
       {Case{"a file", write("some.ttf", text), text, false}, Case{"an empty file", write("empty.ttf", ""), "", false},
        Case{"no file", path("missing.ttf"), "", true}, Case{"a folder", folder_.string(), "", true}}) {
    std::string error;
    MappedFile file = MappedFile::open(c.path, error);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()), file.size()), c.bytes) << c.what;
    EXPECT_EQ(file.empty(), c.bytes.empty()) << c.what;
    // An empty file and a missing one both give an empty mapping; only the error text tells them
    // apart.
    EXPECT_EQ(!error.empty(), c.failed) << c.what << ": " << error;
  }
}

TEST_F(FontFileTest, TheBytesStayWhereTheyAreWhenTheMappingMoves) {
  std::string error;
  MappedFile first = MappedFile::open(write("moved.ttf", "0123456789"), error);
  const unsigned char* bytes = first.data();
  MappedFile second = std::move(first);
  EXPECT_EQ(second.data(), bytes);
  EXPECT_TRUE(first.empty());  // NOLINT(bugprone-use-after-move): a moved-from mapping is empty
  MappedFile third;
  third = std::move(second);
  EXPECT_EQ(third.data(), bytes);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(third.data()), third.size()), "0123456789");
}

TEST_F(FontFileTest, AFileTooShortToBeAFontIsRefusedWithAWarning) {
  // Shorter than a font's offset table: never looked into (an empty font once read past its end).
  struct Case {
    const char* what;
    std::string path;
    const char* warning;
  };
  // The eleven bytes are 6 of explicit length plus 5 letters, one short of the 12-byte offset
  // table.
  for (const Case& c : {Case{"empty", write("empty.ttf", ""), "is not a TrueType font"},
                        Case{"three bytes", write("short.ttf", "\x00\x01\x00"), "is not a TrueType font"},
                        Case{"eleven bytes", write("eleven.ttf", std::string("\x00\x01\x00\x00\x00\x01", 6) + "abcde"),
                             "is not a TrueType font"},
                        Case{"missing", path("missing.ttf"), "cannot be read"}}) {
    // A fresh capture for each case, so an earlier case's warning cannot satisfy this one.
    platform::LogCapture capture;
    platform::Log log;
    log.addSink(capture);
    FontSet fonts = FontSet::fromFiles({c.path, std::nullopt, std::nullopt, std::nullopt}, log);
    EXPECT_TRUE(fonts.empty()) << c.what;
    EXPECT_TRUE(capture.contains(platform::LogLevel::Warning, c.warning)) << c.what;
  }
}

}  // namespace
