/*
 * Checks which addresses SystemServices accepts, how it reports the ones it refuses, what quit
 * does on players and editors, and how platform names are parsed. The services register themselves
 * with the world's objects and pass accepted addresses to an optional opener, here one that
 * records them so that nothing is started. Expectations about the log read capture_, which the
 * loops clear for every case so that counts stay per case. The platform name tests call free
 * functions and need no world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/SystemServices.hpp"
#include "support/WorldFixture.hpp"

namespace {

using platform::RuntimePlatform;
using platform::SystemServices;

// Records what reaches the system instead of starting anything.
class RecordingOpener final : public platform::AddressOpener {
 public:
  bool open(const std::string& address) override {
    // The address is recorded even when succeed is false, so a test can tell an opener that failed
    // from one that was never asked.
    opened.push_back(address);
    return succeed;
  }
  std::vector<std::string> opened;
  bool succeed = true;
};

class SystemServicesTest : public testsupport::WorldFixture {};

TEST_F(SystemServicesTest, OnlyWebAndStoreAddressesReachTheOpenerUnchangedAndAsOneArgument) {
  struct Case {
    const char* address;
    bool opened;
  };
  const std::vector<Case> cases = {
      {"http://example.com", true},
      {"https://example.com/a;rm -rf ~", true},
      {"HTTPS://example.com/Path?q=1", true},
      {"market://details?id=com.example.game", true},
      {"itms-apps://itunes.apple.com/app/id123456789", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/file", false},
      {"", false},
      {"example.com/page", false},
      {"mailto:someone@example.com", false},
      {"https:", false},
      {"https:example.com", false},
      {"https:///etc/passwd", false},
      {" https://example.com", false},
      {"https://example.com/\nsecond line", false},
      {"https://example.com/\x1b[31m", false},
      {"-https://example.com", false},
  };
  for (const Case& c : cases) {
    // PrintToString escapes the newline and the escape character, so the trace of those cases
    // stays readable on one line.
    SCOPED_TRACE(testing::PrintToString(std::string(c.address)));
    // The opener and the services are new for each case, so their lists hold this address or
    // nothing.
    RecordingOpener opener;
    SystemServices services(world().objects(), RuntimePlatform::Linux, &opener);
    capture_.clear();
    EXPECT_EQ(services.openAddress(c.address), c.opened);
    if (c.opened) {
      EXPECT_EQ(opener.opened, std::vector<std::string>{c.address});
      EXPECT_EQ(capture_.lines().size(), 0u);
    } else {
      EXPECT_TRUE(opener.opened.empty());
      ASSERT_EQ(capture_.count(platform::LogLevel::Warning), 1u);
      EXPECT_NE(capture_.lines()[0].text.find("only http, https, market and itms-apps"), std::string::npos);
      EXPECT_EQ(services.refusedAddresses(), std::vector<std::string>{c.address});
    }
  }
}

TEST_F(SystemServicesTest, ARefusalNamesTheAddressWithControlCharactersMadeVisible) {
  SystemServices services(world().objects(), RuntimePlatform::Linux);
  services.openAddress("file:///etc/passwd");
  services.openAddress("https://x.example/\n[error] forged line");
  ASSERT_EQ(capture_.lines().size(), 2u);
  EXPECT_EQ(capture_.lines()[0].text,
            "Refused to open the address \"file:///etc/passwd\": only http, https, market and itms-apps addresses "
            "are opened");
  // The newline turns into the four characters \x0a, so the text after it cannot pass for a log
  // entry of its own.
  EXPECT_NE(capture_.lines()[1].text.find("https://x.example/\\x0a[error] forged line"), std::string::npos);
  EXPECT_EQ(capture_.lines()[1].text.find('\n'), std::string::npos);
}

TEST_F(SystemServicesTest, WithoutAnOpenerAcceptedAddressesAreRecordedForTheStateDump) {
  SystemServices services(world().objects(), RuntimePlatform::Android);
  // With no opener the call still returns true for an accepted address; the state dump is then
  // where it can be seen, in the order of the calls.
  EXPECT_TRUE(services.openAddress("https://example.com/channel"));
  EXPECT_FALSE(services.openAddress("file:///etc/passwd"));
  EXPECT_TRUE(services.openAddress("market://details?id=x"));
  const platform::Json state = services.state();
  EXPECT_EQ(state["platform"], "android");
  EXPECT_EQ(state["openedAddresses"], platform::Json::array({"https://example.com/channel", "market://details?id=x"}));
  EXPECT_EQ(state["refusedAddresses"], platform::Json::array({"file:///etc/passwd"}));
  EXPECT_EQ(state["quit"], false);
}

TEST_F(SystemServicesTest, AnOpenerThatCannotStartIsReportedToTheCaller) {
  RecordingOpener opener;
  opener.succeed = false;
  SystemServices services(world().objects(), RuntimePlatform::Linux, &opener);
  // False here means that the start failed, not that the address was refused: the opener did
  // receive it.
  EXPECT_FALSE(services.openAddress("https://example.com"));
  EXPECT_EQ(opener.opened.size(), 1u);
}

TEST_F(SystemServicesTest, QuitStopsPlayersWhileTheEditorsOnlyLog) {
  for (RuntimePlatform platform : platform::kAllPlatforms) {
    const std::string name(platform::platformName(platform));
    SCOPED_TRACE(name);
    // Dropping the world keeps the services registered for one platform, and their quit flag, out
    // of the next round.
    world_.reset();
    capture_.clear();
    SystemServices services(world().objects(), platform);
    EXPECT_FALSE(services.quitRequested());
    services.quit();
    // The expectation comes from the name and not from isEditor, so it does not lean on that
    // function. For "windows-editor" it is true: quitRequested must stay false and the log line
    // must appear.
    const bool editor = name.ends_with("-editor");
    EXPECT_EQ(world().objects().service<SystemServices>()->quitRequested(), !editor);
    EXPECT_EQ(services.quitRequested(), !editor);
    EXPECT_EQ(capture_.contains(platform::LogLevel::Info, "the editor keeps playing"), editor);
  }
}

TEST_F(SystemServicesTest, BehavioursFindTheServicesThroughTheirRegistry) {
  SystemServices services(world().objects(), RuntimePlatform::IOS);
  // The pointers are compared, so the registry has to hand out this very object and not another
  // instance.
  EXPECT_EQ(world().objects().service<SystemServices>(), &services);
  EXPECT_EQ(world().objects().service<SystemServices>()->platform(), RuntimePlatform::IOS);
}

class RuntimePlatformTest : public ::testing::Test {};

TEST_F(RuntimePlatformTest, CommandLineNamesParseExactlyAndRoundTrip) {
  struct Case {
    const char* name;
    std::optional<RuntimePlatform> platform;
    bool editor;
  };
  // Names match exactly: a capital letter, a trailing space or an underscore for the hyphen gives
  // nullopt. The editor column is read just for names that parse.
  const std::vector<Case> cases = {
      {"android", RuntimePlatform::Android, false},
      {"ios", RuntimePlatform::IOS, false},
      {"windows", RuntimePlatform::Windows, false},
      {"osx", RuntimePlatform::OSX, false},
      {"linux", RuntimePlatform::Linux, false},
      {"ps4", RuntimePlatform::PS4, false},
      {"xboxone", RuntimePlatform::XboxOne, false},
      {"windows-editor", RuntimePlatform::WindowsEditor, true},
      {"osx-editor", RuntimePlatform::OSXEditor, true},
      {"linux-editor", RuntimePlatform::LinuxEditor, true},
      {"Linux", std::nullopt, false},
      {"linux ", std::nullopt, false},
      {"", std::nullopt, false},
      {"editor", std::nullopt, false},
      {"windows_editor", std::nullopt, false},
      {"-editor", std::nullopt, false},
      {"xbox", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = platform::platformFromName(c.name);
    EXPECT_EQ(parsed, c.platform);
    if (parsed) {
      EXPECT_EQ(platform::platformName(*parsed), c.name);
      EXPECT_EQ(platform::isEditor(*parsed), c.editor);
    }
  }
  // The table above has ten valid names, so adding a platform fails here until the table gets a
  // row for it.
  EXPECT_EQ(platform::kAllPlatforms.size(), 10u);
}

TEST_F(RuntimePlatformTest, TheErrorForAnUnknownNameListsTheValidOnes) {
  EXPECT_EQ(platform::unknownPlatformMessage("amiga"),
            "unknown platform \"amiga\" (valid: android, ios, windows, osx, linux, ps4, xboxone, windows-editor, "
            "osx-editor, linux-editor)");
}

TEST_F(RuntimePlatformTest, ThisBuildRunsAsALinuxPlayer) {
#if defined(__linux__) && !defined(__ANDROID__)
  // Android compilers define __linux__ as well, which is why the condition also excludes
  // __ANDROID__.
  EXPECT_EQ(platform::detectedPlatform(), RuntimePlatform::Linux);
#else
  GTEST_SKIP() << "not a Linux desktop build";
#endif
}

}  // namespace
