/*
 * Checks how the settings are read from a JSON document, how environment variables override its
 * entries, and how bad input is reported. The tests pass a map-backed lookup in place of the
 * process environment, so each case states its variables beside the expected result. One test
 * instead reads the real data file with std::getenv and compares it with what PublicConstString
 * serves. Broken input must surface as a platform::LoadError carrying the file, the path of the
 * entry and a reason.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/core/LoadContext.hpp"
#include "platform/services/SystemServices.hpp"
#include "screens/AppSettings.hpp"
#include "screens/PublicConstString.hpp"

namespace {

using nlohmann::json;

// An environment made of a map, so no test depends on (or changes) the process's own.
AppSettings::Environment environmentOf(std::map<std::string, std::string> variables) {
  // The closure owns the map, so the pointers it returns stay valid while that closure lives and
  // its map is unchanged. An unset name gives nullptr, as std::getenv does, while a variable set
  // to an empty string gives a pointer to an empty string.
  return [variables = std::move(variables)](const char* name) -> const char* {
    auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  };
}

// A valid baseline. Tests that need a broken or shorter document alter a copy, so the cases stay
// independent of their order.
const json kDocument = {{"gameId", "1234567"},
                        {"gameLink", "https://store.example/app"},
                        {"entertainMentLink", "https://video.example/channel"}};

TEST(PublicConstStringTest, FixedConstantsAndTheShippedSettings) {
  EXPECT_FALSE(PublicConstString::testMode);
  EXPECT_EQ(PublicConstString::menuScene, "MenuScreen");
  EXPECT_EQ(PublicConstString::gameScene, "GameScreen");
  EXPECT_EQ(PublicConstString::rateUsScene, "RateUsScreen");
  EXPECT_EQ(PublicConstString::interstialFullScreenAd, "video");
  EXPECT_EQ(PublicConstString::rewardedVideoAd, "rewardedVideo");
  EXPECT_EQ(PublicConstString::bannerAd, "game_play_banner");

  // The settings come from the data folder's file (or the build's environment), and are usable: an
  // identifier the service takes and addresses the system will open.
  AppSettings shipped =
      AppSettings::read(LANEFIRE_DATA_DIR "/app.json", [](const char* name) { return std::getenv(name); });
  // Comparing with a second read, not with literals, keeps this valid whatever values the file or
  // the build's environment supplies.
  EXPECT_EQ(PublicConstString::gameId(), shipped.gameId);
  EXPECT_EQ(PublicConstString::gameLink(), shipped.gameLink);
  EXPECT_EQ(PublicConstString::entertainMentLink(), shipped.entertainMentLink);
  EXPECT_TRUE(AppSettings::isGameId(PublicConstString::gameId()));
  EXPECT_TRUE(platform::SystemServices::isOpenableAddress(PublicConstString::gameLink()));
  EXPECT_TRUE(platform::SystemServices::isOpenableAddress(PublicConstString::entertainMentLink()));
}

TEST(AppSettingsTest, EnvironmentVariablesReplaceTheFilesValuesOneByOne) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> variables;
    AppSettings expected;
  };
  // The expected settings are given by position: game id, store link, video link. Replacing the id
  // alone must leave both links as the document has them, and the other way round.
  for (const Case& test : {
           Case{"none", {}, {"1234567", "https://store.example/app", "https://video.example/channel"}},
           Case{"game id",
                {{"LANEFIRE_GAME_ID", "7654321"}},
                {"7654321", "https://store.example/app", "https://video.example/channel"}},
           Case{"links",
                {{"LANEFIRE_GAME_LINK", "market://details?id=x"}, {"LANEFIRE_ENTERTAINMENT_LINK", "https://v.example"}},
                {"1234567", "market://details?id=x", "https://v.example"}},
           Case{"empty variables are not set",
                {{"LANEFIRE_GAME_ID", ""}, {"LANEFIRE_GAME_LINK", ""}},
                {"1234567", "https://store.example/app", "https://video.example/channel"}},
       }) {
    SCOPED_TRACE(test.name);
    AppSettings read = AppSettings::fromJson(kDocument, "app.json", environmentOf(test.variables));
    EXPECT_EQ(read.gameId, test.expected.gameId);
    EXPECT_EQ(read.gameLink, test.expected.gameLink);
    EXPECT_EQ(read.entertainMentLink, test.expected.entertainMentLink);
  }
}

// The check for missing entries has to come after the environment is consulted, or this document
// would be refused. The id is text, so its leading zeros survive.
TEST(AppSettingsTest, AnEntryTheFileLacksMayComeFromTheEnvironment) {
  json document = kDocument;
  document.erase("gameId");
  EXPECT_EQ(AppSettings::fromJson(document, "app.json", environmentOf({{"LANEFIRE_GAME_ID", "0000001"}})).gameId,
            "0000001");
}

TEST(AppSettingsTest, BrokenSettingsNameTheEntryAndTheProblem) {
  struct Case {
    const char* name;
    json document;
    std::map<std::string, std::string> variables;
    const char* path;
    const char* reason;
  };
  auto without = [](const char* key) {
    json document = kDocument;
    document.erase(key);
    return document;
  };
  // Assigning to a key the document lacks adds an entry. With "gameID" the correct "gameId" is
  // still present, so the error concerns the extra entry and not a missing one.
  auto with = [](const char* key, json value) {
    json document = kDocument;
    document[key] = std::move(value);
    return document;
  };
  // Each case breaks one rule at a time. The number 1234567 has the right digits but the wrong
  // JSON type; "123456" is one digit short; "12345a7" has the right length but a letter in it. A
  // bad value from a variable is reported under the document's path, with the variable named in
  // the reason.
  for (const Case& test : {
           Case{"not an object", json::array(), {}, "", "expected an object"},
           Case{"missing", without("gameLink"), {}, "/gameLink", "missing (or set LANEFIRE_GAME_LINK)"},
           Case{"not a string", with("gameId", 1234567), {}, "/gameId", "expected a string"},
           Case{"unknown entry", with("gameID", "1"), {}, "/gameID", "unknown entry"},
           Case{"six digits",
                with("gameId", "123456"),
                {},
                "/gameId",
                "expected seven decimal digits, found \"123456\""},
           Case{"letters", with("gameId", "12345a7"), {}, "/gameId", "expected seven decimal digits"},
           Case{"from the environment", kDocument, {{"LANEFIRE_GAME_ID", "abc"}}, "/gameId", "(from LANEFIRE_GAME_ID)"},
           // The system services' own rule: these would fail only when the player pressed the button.
           Case{"script address",
                with("gameLink", "javascript:alert(1)"),
                {},
                "/gameLink",
                "not an address the game opens"},
           Case{"local file",
                with("entertainMentLink", "file:///etc/passwd"),
                {},
                "/entertainMentLink",
                "not an address the game opens"},
           Case{"no host", with("gameLink", "https:///etc/passwd"), {}, "/gameLink", "not an address the game opens"},
           Case{"empty address", with("gameLink", ""), {}, "/gameLink", "not an address the game opens"},
           Case{"address from the environment",
                kDocument,
                {{"LANEFIRE_ENTERTAINMENT_LINK", "file:///etc/passwd"}},
                "/entertainMentLink",
                "(from LANEFIRE_ENTERTAINMENT_LINK)"},
       }) {
    SCOPED_TRACE(test.name);
    try {
      AppSettings::fromJson(test.document, "app.json", environmentOf(test.variables));
      // Reached only when nothing was thrown. It records the failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const platform::LoadError& error) {
      EXPECT_EQ(error.file(), "app.json");
      EXPECT_EQ(error.path(), test.path);
      // The reason is matched as a fragment, so a case can pin just the part it is about, while
      // file and path must match exactly.
      EXPECT_NE(error.reason().find(test.reason), std::string::npos) << error.reason();
    }
  }
}

TEST(AppSettingsTest, AMissingFileIsALoadError) {
  // An unreadable file raises the same type as bad content, so one handler covers both.
  EXPECT_THROW(AppSettings::read("/nonexistent/lanefire/app.json", environmentOf({})), platform::LoadError);
}

}  // namespace
