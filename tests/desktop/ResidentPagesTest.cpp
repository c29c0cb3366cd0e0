#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "desktop/ResidentPages.hpp"

namespace {

using platform::ResidentPages;

constexpr std::size_t kPages = 64;

// A file of kPages pages, page i filled with the byte i + 1, removed with the fixture.
class ResidentPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    char pattern[] = "/tmp/resident-pages-XXXXXX";
    fd_ = mkstemp(pattern);
    ASSERT_GE(fd_, 0);
    path_ = pattern;
    std::string bytes(kPages * page_, '\0');
    for (std::size_t i = 0; i < kPages; ++i) std::memset(bytes.data() + i * page_, static_cast<int>(i + 1), page_);
    ASSERT_EQ(write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void TearDown() override {
    if (fd_ >= 0) close(fd_);
    unlink(path_.c_str());
  }
  unsigned char* map(int protection, int flags) {
    void* at = mmap(nullptr, kPages * page_, protection, flags, fd_, 0);
    return at == MAP_FAILED ? nullptr : static_cast<unsigned char*>(at);
  }
  // Every page still reads as its own byte, except those the test wrote `written` into.
  void expectContents(const unsigned char* at, std::size_t writtenPage, unsigned char written) {
    for (std::size_t i = 0; i < kPages; ++i) {
      const unsigned char expected = i == writtenPage ? written : static_cast<unsigned char>(i + 1);
      ASSERT_EQ(at[i * page_], expected) << "page " << i;
      ASSERT_EQ(at[i * page_ + page_ - 1], expected) << "page " << i;
    }
  }

  std::size_t page_ = 4096;
  int fd_ = -1;
  std::string path_;
};

// Read-only pages of a file go and come back with their contents; a private mapping whose pages were
// written keeps what was written, also once it is read-only (as relocated data is after loading); a
// writable mapping is not touched.
TEST_F(ResidentPagesTest, DropsOnlyCleanReadOnlyFilePagesAndKeepsEveryWrittenByte) {
  unsigned char* readOnly = map(PROT_READ, MAP_PRIVATE);
  unsigned char* relocated = map(PROT_READ | PROT_WRITE, MAP_PRIVATE);
  unsigned char* writable = map(PROT_READ | PROT_WRITE, MAP_PRIVATE);
  ASSERT_TRUE(readOnly && relocated && writable);
  expectContents(readOnly, kPages, 0);  // every page read, so resident
  relocated[5 * page_] = 0xA5;
  relocated[5 * page_ + page_ - 1] = 0xA5;
  ASSERT_EQ(mprotect(relocated, kPages * page_, PROT_READ), 0);
  writable[7 * page_] = 0x5A;
  writable[7 * page_ + page_ - 1] = 0x5A;

  EXPECT_GE(ResidentPages::releaseCleanFilePages(), kPages * page_) << "the read-only file's pages were resident";

  expectContents(readOnly, kPages, 0);
  expectContents(relocated, 5, 0xA5);
  expectContents(writable, 7, 0x5A);
  munmap(readOnly, kPages * page_);
  munmap(relocated, kPages * page_);
  munmap(writable, kPages * page_);
}

}  // namespace
