// Where the game looks for its data without --data, and what it says when no folder is there.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "session/EngineSetup.hpp"

namespace {

TEST(EngineSetupDataFolder, TakesTheFirstFolderThatExistsOrNamesEveryOneTriedAndData) {
  struct Case {
    std::vector<std::string> tried;
    std::optional<std::string> found;
    std::string error;
  };
  const std::string source = LANEFIRE_DATA_DIR;
  // The first row passes over a missing folder to reach the second path, and the second row stops
  // at its first path. When none will do, the error lists the paths in the order tried.
  for (const Case& c :
       {Case{{"/nonexistent/share/lanefire/data", source}, source, ""}, Case{{source, "/nonexistent/data"}, source, ""},
        Case{{"/nonexistent/share/lanefire/data", "/nonexistent/src/data"},
             std::nullopt,
             "no data folder found (tried /nonexistent/share/lanefire/data, /nonexistent/src/data); name the game's "
             "data folder with --data DIR"},
        // A file of that name is no data folder.
        Case{{source + "/scenes.json"},
             std::nullopt,
             "no data folder found (tried " + source + "/scenes.json); name the game's data folder with --data DIR"}}) {
    SCOPED_TRACE(c.tried.front());
    std::string error;
    EXPECT_EQ(EngineSetup::firstDataDir(c.tried, error), c.found);
    EXPECT_EQ(error, c.error);
  }
}

TEST(EngineSetupDataFolder, TriesTheInstalledFolderBesideTheProgramThenTheSourceTree) {
  const std::vector<std::string> tried = EngineSetup::defaultDataDirs();
  // Stops here if the count is wrong, since the lines below index both entries.
  ASSERT_EQ(tried.size(), 2u);
  // Only a part of the first path is checked, while the second is a macro fixed at build time and
  // can be compared whole.
  EXPECT_NE(tried[0].find("share/lanefire/data"), std::string::npos) << tried[0];
  EXPECT_EQ(tried[1], LANEFIRE_DATA_DIR);
}

}  // namespace
