#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "DesktopSupport.hpp"

// Small scenes of the desktop tests' own, with things placed where a screenshot can find them. All of
// them go into one data folder with a scene list; the first scene is "Menu".
namespace desktoptest {

using Json = nlohmann::json;

// Reference-frame colours of the menu, as 0-255 values for the screenshot checks.
struct Colours {
  static constexpr Picture::Rgb kMenuClear{26, 26, 77};  // the camera's clear colour #1a1a4d
  static constexpr Picture::Rgb kPlay{25, 204, 51};      // #19cc33
  static constexpr Picture::Rgb kQuit{204, 25, 25};      // #cc1919
  static constexpr Picture::Rgb kProgress{38, 89, 230};  // #2659e6
  static constexpr Picture::Rgb kPause{230, 230, 25};    // #e6e619
};

inline Json rect(Json anchor, Json pivot, Json offset, Json size) {
  return Json{{"type", "UiRect"}, {"anchorMin", anchor}, {"anchorMax", anchor},
              {"pivot", pivot},   {"offset", offset},    {"size", size}};
}

// A button whose press sends `message` to its own object, where nobody receives it: the press then shows
// in the log as the dispatch error naming the message and the object.
inline Json button(const std::string& name, const std::string& colour, Json offset, const std::string& message,
                   const std::string& caption) {
  return Json{{"name", name},
              {"components", Json::array({rect({0.5, 0.5}, {0.5, 0.5}, offset, {320, 100}),
                                          {{"type", "Image"}, {"color", colour}},
                                          {{"type", "Button"}, {"message", message}}})},
              {"children", Json::array({Json{{"name", name + "Label"},
                                             {"components", Json::array({{{"type", "Text"},
                                                                          {"text", caption},
                                                                          {"fontSize", 40},
                                                                          {"color", "#000000"},
                                                                          {"alignment", "MiddleCenter"}}})}}})}};
}

inline Json camera(Json position, Json rotation, const std::string& clear) {
  return Json{{"name", "Main Camera"},
              {"tag", "MainCamera"},
              {"transform", {{"position", position}, {"rotation", rotation}}},
              {"components", Json::array({{{"type", "Camera"}, {"clearColor", clear}, {"fieldOfView", 60}}})}};
}

// Menu: a title at the top, Play (green) at the centre, Quit (red) 140 below it, a half-filled progress bar
// near the bottom, a rich-text line, over the camera's dark blue.
inline Json menuScene() {
  Json canvas{
      {"name", "MenuCanvas"},
      {"components", Json::array({{{"type", "Canvas"}}})},
      {"children",
       Json::array(
           {Json{{"name", "Title"},
                 {"components", Json::array({rect({0.5, 1}, {0.5, 1}, {0, -40}, {900, 140}),
                                             {{"type", "Text"},
                                              {"text", "LANEFIRE"},
                                              {"fontSize", 96},
                                              {"color", "#ffffff"},
                                              {"alignment", "MiddleCenter"}}})}},
            button("Play", "#19cc33", {0, 0}, "Launch", "PLAY"), button("Quit", "#cc1919", {0, -140}, "Leave", "QUIT"),
            Json{{"name", "Progress"},
                 {"components",
                  Json::array(
                      {rect({0, 0}, {0, 0}, {340, 100}, {600, 30}),
                       {{"type", "Image"}, {"color", "#2659e6"}, {"fillMethod", "Horizontal"}, {"fillAmount", 0.5}}})}},
            Json{{"name", "Note"},
                 {"components", Json::array({rect({0, 0}, {0, 0}, {40, 20}, {600, 60}),
                                             {{"type", "RichText"},
                                              {"text", "<b>Bold</b> and <color=#ff8000><i>orange</i></color>"},
                                              {"fontSize", 28}}})}}})}};
  return Json{{"objects", Json::array({camera({0, 1, -10}, {0, 0, 0}, "#1a1a4d"), canvas})}};
}

inline Json shape(const std::string& name, const std::string& kind, Json position, Json size, const std::string& colour,
                  bool active = true) {
  return Json{
      {"name", name},
      {"active", active},
      {"transform", {{"position", position}}},
      {"components", Json::array({{{"type", "MeshRenderer"}, {"shape", kind}, {"size", size}, {"color", colour}}})}};
}

// Game: a camera 10 units above the origin looking straight down (world x to the right, world z up the
// screen), a grey ground, three lanes along z (red at x = -3, blue at 0, yellow at 3), an inactive white
// box that would hide the blue lane, a magenta cylinder at (-6, 0.5, 3), a white sphere tinted blue by a
// looping colour clip at (-6, 1, -3), four green capsules at x = 6 from z = 0 down to z = -4.5, a
// world-space label "+100" at (6, 0.2, 3), a yellow pause button in the top right corner, and a white strip
// at the bottom centre that a looping clip moves 300 to the right and tints green.
inline Json gameScene() {
  Json objects = Json::array({camera({0, 10, 0}, {90, 0, 0}, "#333333"),
                              shape("Ground", "plane", {0, 0, 0}, {30, 1, 60}, "#808080"),
                              shape("LaneRed", "box", {-3, 0.05, 0}, {1.5, 0.1, 20}, "#ff0000"),
                              shape("LaneBlue", "box", {0, 0.05, 0}, {1.5, 0.1, 20}, "#0000ff"),
                              shape("LaneYellow", "box", {3, 0.05, 0}, {1.5, 0.1, 20}, "#ffff00"),
                              shape("Hidden", "box", {0, 1, 0}, {4, 1, 4}, "#ffffff", false),
                              shape("Drum", "cylinder", {-6, 0.5, 3}, {1.5, 1, 1.5}, "#ff00ff")});
  objects.push_back(Json{{"name", "Tinted"},
                         {"transform", {{"position", {-6, 0, -3}}}},
                         {"components", Json::array({{{"type", "AnimationPlayer"},
                                                      {"defaultClip", {{"clip", "test_blue"}}},
                                                      {"playAutomatically", true}}})},
                         {"children", Json::array({shape("Model", "sphere", {0, 1, 0}, {2, 2, 2}, "#ffffff")})}});
  for (int i = 0; i < 4; ++i) {
    objects.push_back(shape("Enemy" + std::to_string(i), "capsule", {6, 0.8, -1.5 * i}, {0.8, 1.6, 0.8}, "#40c040"));
  }
  objects.push_back(Json{{"name", "Bonus"},
                         {"transform", {{"position", {6, 0.2, 3}}}},
                         {"components", Json::array({{{"type", "Text"},
                                                      {"text", "+100"},
                                                      {"fontSize", 20},
                                                      {"color", "#ffffff"},
                                                      {"alignment", "MiddleCenter"}}})}});
  objects.push_back(Json{
      {"name", "Hud"},
      {"components", Json::array({{{"type", "Canvas"}}})},
      {"children", Json::array({Json{{"name", "Pause"},
                                     {"components", Json::array({rect({1, 1}, {1, 1}, {-20, -20}, {120, 120}),
                                                                 {{"type", "Image"}, {"color", "#e6e619"}},
                                                                 {{"type", "Button"}, {"message", "Pause"}}})}},
                                Json{{"name", "Slide"},
                                     {"components", Json::array({{{"type", "AnimationPlayer"},
                                                                  {"defaultClip", {{"clip", "test_slide"}}},
                                                                  {"playAutomatically", true}}})},
                                     {"children", Json::array({Json{
                                                      {"name", "Strip"},
                                                      {"components", Json::array({rect({0.5, 0}, {0.5, 0}, {0, 40}, {200, 40}),
                                                                                  {{"type", "Image"}, {"color", "#ffffff"}}})}}})}}})}});
  return Json{{"objects", objects}};
}

// Sound: two looping audio players (a loop of the shot sound, a loop of the hit sound) playing at once.
inline Json soundScene() {
  Json objects = Json::array({camera({0, 1, -10}, {0, 0, 0}, "#000000")});
  for (const char* sound : {"shot", "hit"}) {
    objects.push_back(
        Json{{"name", std::string("Loop ") + sound},
             {"components",
              Json::array(
                  {{{"type", "AudioPlayer"}, {"clip", {{"sound", sound}}}, {"loop", true}, {"playOnAwake", true}}})}});
  }
  return Json{{"objects", objects}};
}

// Script: the game's own menu script with its three labels, and one button, "Soon", that calls its
// commingSoonMessage (a toast, and an interstitial advertisement when one is ready).
inline Json scriptScene() {
  auto label = [](const std::string& name, const char* type, Json offset) {
    return Json{{"name", name},
                {"components", Json::array({rect({0, 1}, {0, 1}, offset, {300, 50}),
                                            {{"type", type}, {"text", ""}, {"fontSize", 30}}})}};
  };
  Json canvas{
      {"name", "MenuCanvas"},
      {"components", Json::array({{{"type", "Canvas"}}})},
      {"children", Json::array({label("Diamonds", "RichText", {20, -20}), label("Coins", "RichText", {20, -80}),
                                label("Score", "Text", {20, -140}),
                                Json{{"name", "Soon"},
                                     {"components", Json::array({rect({0.5, 0.5}, {0.5, 0.5}, {0, 0}, {320, 100}),
                                                                 {{"type", "Image"}, {"color", "#19cc33"}},
                                                                 {{"type", "Button"},
                                                                  {"message", "commingSoonMessage"},
                                                                  {"target", {{"ref", "Menu"}}}}})}}})}};
  Json menu{{"name", "Menu"},
            {"components", Json::array({{{"type", "MainMenuScript"},
                                         {"diamondNumber", {{"ref", "Diamonds"}}},
                                         {"coinNumber", {{"ref", "Coins"}}},
                                         {"userScore", {{"ref", "Score"}}}}})}};
  return Json{{"objects", Json::array({camera({0, 1, -10}, {0, 0, 0}, "#1a1a4d"), canvas, menu})}};
}

inline void writeScenes(const fs::path& data) {
  prepareData(data);
  writeFile(data / "scenes.json", R"({"first": "Menu", "scenes": ["Menu", "Game", "Sound", "Script", "RateUs"]})");
  writeFile(data / "scenes" / "Script.json", scriptScene().dump(2));
  writeFile(data / "scenes" / "RateUs.json", R"({"objects": []})");
  // Advertising set up one frame after the game asks, so an interstitial is ready at once.
  writeFile(data / "ads.json", R"({"setupFrames": 1, "placements": {"video": {"fill": true, "skippable": true},
      "rewardedVideo": {"fill": true, "skippable": false}, "game_play_banner": {"fill": true}}})");
  writeFile(data / "scenes" / "Menu.json", menuScene().dump(2));
  writeFile(data / "scenes" / "Game.json", gameScene().dump(2));
  writeFile(data / "scenes" / "Sound.json", soundScene().dump(2));
  writeFile(
      data / "clips" / "test_blue.json",
      R"({"wrap": "loop", "tracks": {"color": [{"time": 0, "value": "#0000ff"}, {"time": 1, "value": "#0000ff"}]}})");
  writeFile(data / "clips" / "test_slide.json", R"({"wrap": "loop", "tracks": {
      "position": [{"time": 0, "value": [300, 0, 0]}, {"time": 1, "value": [300, 0, 0]}],
      "color": [{"time": 0, "value": "#00ff00"}, {"time": 1, "value": "#00ff00"}]}})");
}

}  // namespace desktoptest
