// The options screen's display rows against the display they are on: a row whose setting the display does
// not offer is hidden, as every row is on a phone; the others show and change the display's values.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Message.hpp"
#include "platform/services/DisplaySettings.hpp"
#include "platform/ui/Text.hpp"
#include "screens/ScreenFixture.hpp"

namespace screenstest {
namespace {

using nlohmann::json;
using Setting = platform::DisplaySettings::Setting;

// A display as a page has it: fullscreen and statistics, no window size, no vsync.
class PageLikeDisplay final : public platform::DisplaySettings {
 public:
  bool offers(Setting setting) const override { return setting != Setting::WindowSize && setting != Setting::Vsync; }
  bool fullscreen() const override { return fullscreen_; }
  void setFullscreen(bool on) override { fullscreen_ = on; }
  int windowWidth() const override { return 1; }
  int windowHeight() const override { return 1; }
  void setWindowSize(int, int) override { ++changedUnoffered_; }
  bool vsync() const override { return true; }
  void setVsync(bool) override { ++changedUnoffered_; }
  bool frameStatistics() const override { return statistics_; }
  void setFrameStatistics(bool on) override { statistics_ = on; }

  bool fullscreen_ = false;
  bool statistics_ = false;
  int changedUnoffered_ = 0;
};

class OptionsSwitchTest : public ScreenFixture {
 protected:
  static json row(const std::string& name, const std::string& setting, const std::string& label) {
    return {
        {"name", name},
        {"components",
         {{{"type", "OptionsSwitch"}, {"setting", setting}, {"label", label}, {"text", {{"ref", name + "Label"}}}}}},
        {"children", {{{"name", name + "Label"}, {"components", {{{"type", "Text"}, {"text", ""}}}}}}}};
  }

  void startWith(platform::DisplaySettings* display) {
    writeScene("MenuScreen",
               json::array({row("Fullscreen", "fullscreen", "FULLSCREEN"), row("Vsync", "vsync", "VSYNC"),
                            row("Size", "windowSize", "WINDOW"), row("Statistics", "statistics", "FRAME STATS"),
                            row("Adverts", "advertisements", "ADVERTS")}));
    platform::EngineOptions options;
    options.seed = 11;
    options.audioOutput = &audio_;
    buildEngine(options);
    if (display != nullptr) objects().provide<platform::DisplaySettings>(display);
    engine().start("MenuScreen");
    frames(1);
  }
  bool shown(const std::string& name) { return object(name).activeInHierarchy(); }
  std::string label(const std::string& name) { return component<platform::Text>(name + "Label").text; }
};

TEST_F(OptionsSwitchTest, RowsOfSettingsTheDisplayDoesNotOfferAreHidden) {
  PageLikeDisplay page;
  startWith(&page);
  EXPECT_FALSE(shown("Vsync"));
  EXPECT_FALSE(shown("Size"));
  for (const char* name : {"Fullscreen", "Statistics", "Adverts"}) EXPECT_TRUE(shown(name)) << name;
  EXPECT_EQ(label("Fullscreen"), "FULLSCREEN: OFF");
  EXPECT_EQ(label("Statistics"), "FRAME STATS: OFF");

  platform::send(object("Fullscreen"), "Toggle");
  platform::send(object("Statistics"), "Toggle");
  EXPECT_TRUE(page.fullscreen_);
  EXPECT_TRUE(page.statistics_);
  EXPECT_EQ(label("Fullscreen"), "FULLSCREEN: ON");
  EXPECT_EQ(label("Statistics"), "FRAME STATS: ON");
  EXPECT_EQ(page.changedUnoffered_, 0);
  EXPECT_FALSE(store().hasKey(platform::DisplaySettings::kStatisticsKey)) << "the page's display keeps it, not the row";
}

// Without a display service the rows stand on the store alone, and the store holds every setting.
TEST_F(OptionsSwitchTest, WithoutADisplayEveryRowIsShown) {
  startWith(nullptr);
  for (const char* name : {"Fullscreen", "Vsync", "Size", "Statistics", "Adverts"}) EXPECT_TRUE(shown(name)) << name;
  EXPECT_EQ(label("Size"), "WINDOW 1280x720");
}

}  // namespace
}  // namespace screenstest
