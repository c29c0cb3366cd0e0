#pragma once

#include <nlohmann/json.hpp>

namespace screenstest {

// A small game scene: the controller (with its HUD labels, a four-level table, a start delay long enough
// that no level plays by itself, a level-up sound, and its audio player, which is also every screen's
// audio player), the level-won panel with its layout, reward panel and button, new-best marker and NEXT LEVEL button,
// and the game-over panel. Both panels start inactive and carry a PanelProbe and a ShowProbe, so their deactivation and
// activation show in the journal; so does the activation of the element Setup shows last ("Banner").
inline nlohmann::json gameScene() {
  using nlohmann::json;
  auto label = [](const char* id) { return json{{"id", id}, {"name", id}, {"components", {{{"type", "RichText"}}}}}; };
  json levels = json::array();
  for (const char* name : {"LEVEL 1", "LEVEL 2", "LEVEL 3", "LEVEL 4"}) levels.push_back({{"levelName", name}});
  return json::array({
      {{"id", "controller"},
       {"name", "GameController"},
       {"tag", "GameController"},
       {"components",
        {{{"type", "AudioPlayer"}},
         {{"type", "ZibGameController"},
          {"scoreUI", {{"ref", "scoreLabel"}}},
          {"currentUserLevelUI", {{"ref", "levelLabel"}}},
          {"diamondNumberUI", {{"ref", "diamondLabel"}}},
          {"coinNumberUI", {{"ref", "coinLabel"}}},
          {"levels", levels},
          {"startDelay", 100000},
          {"soundLevelUp", {{"sound", "levelup"}}},
          {"gameWonScreen", {{"ref", "won"}}},
          {"gameOverScreen", {{"ref", "over"}}}}}}},
      label("scoreLabel"),
      label("levelLabel"),
      label("diamondLabel"),
      label("coinLabel"),
      {{"id", "won"},
       {"name", "WonPanel"},
       {"active", false},
       {"components",
        {{{"type", "GameWonScript"},
          {"pointsText", {{"ref", "wonPoints"}}},
          {"gameWonClip", {{"sound", "won"}}},
          {"rewardCoinClip", {{"sound", "coin"}}},
          {"normalBtnClick", {{"sound", "click"}}},
          {"rewardCoinBtnClick", {{"sound", "coin"}}},
          {"audS", {{"ref", "controller"}}},
          {"parent", {{"ref", "layout"}}},
          {"coinReward", {{"ref", "coinReward"}}},
          {"coinRewardBtn", {{"ref", "coinRewardBtn"}}},
          {"highScore", {{"ref", "best"}}}},
         {{"type", "PanelProbe"}},
         {{"type", "ShowProbe"}}}},
       {"children",
        {label("wonPoints"),
         {{"id", "layout"},
          {"name", "Layout"},
          {"children",
           {{{"name", "Header"}},
            {{"name", "Body"},
             {"children",
              {{{"name", "Banner"}, {"active", false}, {"components", {{{"type", "ShowProbe"}}}}},
               {{"name", "Footer"}, {"active", false}}}}}}}},
         {{"id", "coinReward"}, {"name", "CoinReward"}, {"active", false}},
         {{"id", "coinRewardBtn"}, {"name", "CoinRewardBtn"}},
         {{"id", "best"},
          {"name", "Best"},
          {"active", false},
          {"components", {{{"type", "Text"}, {"text", "NEW BEST"}}}}},
         {{"name", "NextLevelButton"},
          {"components", {{{"type", "Button"}, {"message", "playNextLevel"}, {"target", {{"ref", "won"}}}}}}}}}},
      {{"id", "over"},
       {"name", "OverPanel"},
       {"active", false},
       {"components",
        {{{"type", "GameOverScript"}, {"pointsText", {{"ref", "overPoints"}}}},
         {{"type", "PanelProbe"}},
         {{"type", "ShowProbe"}}}},
       {"children", {label("overPoints")}}},
  });
}

}  // namespace screenstest
