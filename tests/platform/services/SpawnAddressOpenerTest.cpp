/*
 * Runs SpawnAddressOpener against a real child process, a shell script that writes down what it
 * was started with, and compares that record with the address handed in. The fixture creates the
 * script in its own directory before a test and removes both afterwards. A test that starts the
 * script calls open, then waitForAll, and reads the record last, since the child writes it in its
 * own time. The final test puts SystemServices in front of the opener to show where a refusal
 * stops.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/services/SpawnAddressOpener.hpp"
#include "platform/services/SystemServices.hpp"
#include "support/WorldFixture.hpp"

namespace {

namespace fs = std::filesystem;
using platform::SpawnAddressOpener;

// A stand-in for xdg-open written by the test: it writes the number of its arguments, each argument
// followed by a NUL byte, and whether file descriptor 57 was open in it.
class SpawnAddressOpenerTest : public testsupport::WorldFixture {
 protected:
  SpawnAddressOpenerTest() {
    // The process id keeps test programs running side by side apart; tests within one process
    // share the name, so leftovers are cleared first.
    dir_ = fs::path(::testing::TempDir()) / ("lanefire-opener-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    program_ = (dir_ / "fake-opener").string();
    // The stream is a temporary that closes at the end of this statement, which has to happen
    // before the script is run: Linux refuses to execute a file still open for writing.
    std::ofstream(program_) << "#!/bin/sh\n"
                            << "out='" << (dir_ / "argv").string() << "'\n"
                            << "{ printf '%s\\0' \"$#\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done;\n"
                            << "  if [ -e /proc/self/fd/57 ]; then printf 'fd57-open\\0'; fi; } > \"$out\"\n";
    fs::permissions(program_, fs::perms::owner_all);
  }
  ~SpawnAddressOpenerTest() override { fs::remove_all(dir_); }

  // What the fake opener wrote, split at the NUL bytes.
  std::vector<std::string> recorded() const {
    std::ifstream in(dir_ / "argv", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> parts;
    std::string part;
    for (char c : text.str()) {
      if (c == '\0') {
        parts.push_back(part);
        part.clear();
      } else {
        part += c;
      }
    }
    return parts;
  }

  fs::path dir_;
  std::string program_;
};

TEST_F(SpawnAddressOpenerTest, TheAddressArrivesAsOneArgumentThatNoShellInterprets) {
  const std::string marker = (dir_ / "pwned").string();
  const std::vector<std::string> addresses = {
      "https://example.com/a;rm -rf ~",
      "https://example.com/$(touch " + marker + ")`touch " + marker + "`",
      "https://example.com/?q='a b'&x=\"y\"|cat > " + marker,
      "https://example.com/*",
  };
  SpawnAddressOpener opener(log_, program_);
  for (const std::string& address : addresses) {
    SCOPED_TRACE(address);
    // Without this, a child that wrote nothing could pass on the record of the previous address.
    fs::remove(dir_ / "argv");
    ASSERT_TRUE(opener.open(address));
    EXPECT_EQ(opener.waitForAll(), 0);
    // Split at its spaces, the first address would arrive as three arguments and the count would
    // read "3".
    EXPECT_EQ(recorded(), (std::vector<std::string>{"1", address}));
  }
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(SpawnAddressOpenerTest, TheOpenerInheritsNoFilesOfTheGame) {
  // A descriptor opened without close-on-exec, as a log file or database may be.
  const int file = ::open((dir_ / "game-file").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(file, 0);
  ASSERT_EQ(::fcntl(57, F_GETFD), -1) << "descriptor 57 is taken in this process";
  // dup2 leaves close-on-exec off on the copy, so 57 would stay open in the child unless the
  // opener prevents it; the number must match the one the script looks for.
  ASSERT_EQ(::dup2(file, 57), 57);
  SpawnAddressOpener opener(log_, program_);
  ASSERT_TRUE(opener.open("https://example.com"));
  opener.waitForAll();
  ::close(57);
  ::close(file);
  EXPECT_EQ(recorded(), (std::vector<std::string>{"1", "https://example.com"}));
}

TEST_F(SpawnAddressOpenerTest, AMissingProgramIsAWarningAndNoCrash) {
  SpawnAddressOpener opener(log_, (dir_ / "no-such-opener").string());
  EXPECT_FALSE(opener.open("https://example.com"));
  EXPECT_EQ(opener.running(), 0u);
  ASSERT_EQ(capture_.count(platform::LogLevel::Warning), 1u);
  EXPECT_NE(capture_.lines()[0].text.find("could not be started"), std::string::npos);
}

TEST_F(SpawnAddressOpenerTest, ThroughTheSystemServicesARefusedAddressNeverStartsTheProgram) {
  SpawnAddressOpener opener(log_, program_);
  platform::SystemServices services(world().objects(), platform::RuntimePlatform::Linux, &opener);
  EXPECT_FALSE(services.openAddress("file:///etc/passwd"));
  EXPECT_EQ(opener.running(), 0u);
  EXPECT_FALSE(fs::exists(dir_ / "argv"));
  EXPECT_TRUE(services.openAddress("https://example.com/a;rm -rf ~"));
  opener.waitForAll();
  EXPECT_EQ(recorded(), (std::vector<std::string>{"1", "https://example.com/a;rm -rf ~"}));
}

}  // namespace
