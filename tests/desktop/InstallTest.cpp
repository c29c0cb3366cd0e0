/*
 * One test installs the build into a temporary prefix and checks the result in stages: the files
 * are there, the manual and desktop entry hold the right text, the metainfo validates, and the
 * installed game runs. The stages share the prefix, and the last one changes the installed data,
 * so the order matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "DesktopSupport.hpp"

// `cmake --install` puts the game where a Linux desktop expects it, and the installed game finds its data
// beside itself without --data.
namespace {

namespace fs = std::filesystem;

TEST(DesktopInstall, PutsTheGameItsDataEntryIconAndManualUnderThePrefix) {
  desktoptest::TempFolder prefix("install");
  desktoptest::Child install({LANEFIRE_CMAKE, "--install", LANEFIRE_BUILD_DIR, "--prefix", prefix.path().string()},
                             desktoptest::childEnvironment(prefix.file("state")));
  // Everything below reads the installed files, so a failed install ends the test here; wait()
  // also gives -1 when cmake could not be started.
  ASSERT_EQ(install.wait(), 0) << install.output();
  for (const char* file : {"bin/lanefire", "share/lanefire/data/scenes.json", "share/lanefire/data/input.json",
                           "share/applications/lanefire.desktop", "share/icons/hicolor/scalable/apps/lanefire.svg",
                           "share/man/man6/lanefire.6", "share/metainfo/lanefire.metainfo.xml"}) {
    EXPECT_TRUE(fs::exists(prefix.path() / file)) << file;
  }
  // The manual names this installation's files, not another prefix's.
  std::ifstream page(prefix.path() / "share/man/man6/lanefire.6");
  // The extra parentheses keep this from being parsed as a function declaration.
  std::string manual((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
  EXPECT_NE(manual.find((prefix.path() / "share/lanefire/data").string()), std::string::npos);
  EXPECT_NE(manual.find((prefix.path() / "bin/lanefire").string()), std::string::npos);
  EXPECT_EQ(manual.find('@'), std::string::npos) << "a path left unfilled";
  // The validator is looked up on PATH; if it cannot be started, wait() gives -1 and the
  // expectation below fails.
  desktoptest::Child validate({"appstreamcli", "validate", "--no-net", "--pedantic",
                               (prefix.path() / "share/metainfo/lanefire.metainfo.xml").string()},
                              desktoptest::childEnvironment(prefix.file("state")));
  EXPECT_EQ(validate.wait(), 0) << "appstreamcli (package appstream) refuses the metainfo:\n" << validate.output();
  std::ifstream entry(prefix.path() / "share/applications/lanefire.desktop");
  std::string text((std::istreambuf_iterator<char>(entry)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Exec=lanefire"), std::string::npos);
  EXPECT_NE(text.find("Icon=lanefire"), std::string::npos);

  // The installed game reads the installed data: a scene only the installed copy lists loads.
  fs::path data = prefix.path() / "share/lanefire/data";
  desktoptest::writeFile(data / "scenes" / "InstalledOnly.json", R"({"objects": []})");
  std::ifstream listFile(data / "scenes.json");
  nlohmann::json list = nlohmann::json::parse(listFile);
  list["scenes"].push_back("InstalledOnly");
  // The list is already parsed into memory, so its file can be overwritten; the new name is added
  // to the scenes installed with the game.
  desktoptest::writeFile(data / "scenes.json", list.dump());
  // No --data is passed, and the settings file lies under the prefix, so the run leaves the user's
  // own settings alone.
  desktoptest::Child game({(prefix.path() / "bin/lanefire").string(), "--headless", "--frames", "5", "--scene",
                           "InstalledOnly", "--settings", prefix.file("settings.sqlite3")},
                          desktoptest::childEnvironment(prefix.file("state")));
  EXPECT_EQ(game.wait(), 0) << game.output();
  // wait() has joined the reader thread, so this is the complete standard output and error: a
  // clean run prints nothing.
  EXPECT_EQ(game.output(), "");
}

}  // namespace
