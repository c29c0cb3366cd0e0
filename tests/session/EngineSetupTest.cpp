#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "session/EngineSetup.hpp"
#include "support/RunProgram.hpp"
#include "support/TestFolder.hpp"

namespace {

namespace fs = std::filesystem;

// Points XDG_DATA_HOME somewhere for one scope.
class DataHome {
 public:
  explicit DataHome(const std::string& value) {
    if (const char* old = std::getenv("XDG_DATA_HOME")) old_ = old;
    setenv("XDG_DATA_HOME", value.c_str(), 1);
  }
  ~DataHome() {
    if (old_) {
      setenv("XDG_DATA_HOME", old_->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
  }

 private:
  std::optional<std::string> old_;
};

EngineSetup setupFor(std::optional<std::string> settings) {
  CommandLine commandLine;
  commandLine.dataDir = LANEFIRE_DATA_DIR;
  commandLine.settingsPath = std::move(settings);
  return EngineSetup::fromCommandLine(commandLine, 1);
}

// The player's data folder gets the settings folder only when the game is going to use the file in it.
TEST(EngineSetupTest, DefaultSettingsFolderIsMadeOnlyWhenItIsUsed) {
  testsupport::TestFolder folder("engine-setup");
  const DataHome home(folder.path().string());
  const fs::path defaultFolder = folder.path() / "lanefire";

  EngineSetup named = setupFor(folder.file("elsewhere.sqlite3"));
  EXPECT_EQ(named.error, "");
  EXPECT_EQ(named.options.settingsPath, folder.file("elsewhere.sqlite3"));
  EXPECT_FALSE(fs::exists(defaultFolder));

  EngineSetup defaulted = setupFor(std::nullopt);
  EXPECT_EQ(defaulted.error, "");
  EXPECT_EQ(defaulted.options.settingsPath, (defaultFolder / "settings.sqlite3").string());
  EXPECT_TRUE(fs::is_directory(defaultFolder));
}

// A settings path that is there but is not a regular file is refused before anything opens it: a FIFO would
// block the start and a device would be "moved aside" as a damaged database.
TEST(EngineSetupTest, SettingsPathThatIsNotARegularFileIsRefused) {
  testsupport::TestFolder folder("engine-setup");
  const DataHome home(folder.path().string());
  const std::string fifo = folder.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(folder.path() / "lanefire" / "settings.sqlite3");
  fs::create_symlink(folder.file("a-file"), folder.file("link"));
  folder.write("a-file", "");
  struct Case {
    const char* name;
    std::optional<std::string> settings;
    std::string error;
  };
  const std::string defaultPath = folder.file("lanefire/settings.sqlite3");
  const Case cases[] = {
      {"a FIFO", fifo, "--settings: " + fifo + ": it is a FIFO"},
      {"a folder", folder.path().string(), "--settings: " + folder.path().string() + ": it is a folder"},
      {"a device", std::string("/dev/null"), "--settings: /dev/null: it is a character device"},
      {"the default path, a folder", std::nullopt, "the settings file " + defaultPath + ": it is a folder"},
      {"a link to a regular file", folder.file("link"), ""},
      {"absent", folder.file("new.sqlite3"), ""},
      {"in memory", std::string(":memory:"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(setupFor(c.settings).error, c.error);
  }

  // The whole program: exit status 2 at once, the FIFO never opened.
  const testsupport::ProgramResult result =
      testsupport::runProgram({"--headless", "--frames", "5", "--settings", fifo});
  EXPECT_EQ(result.status, 2) << result.output;
  EXPECT_EQ(result.output, "lanefire: --settings: " + fifo + ": it is a FIFO\n");
  EXPECT_TRUE(fs::is_fifo(fifo));
}

}  // namespace
