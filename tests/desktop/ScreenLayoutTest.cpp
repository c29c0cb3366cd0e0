#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/core/JsonFile.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "render/FontSet.hpp"
#include "render/FrameRenderer.hpp"
#include "render/InterfaceLayout.hpp"
#include "render/ReferenceFrame.hpp"
#include "screens/OptionsPage.hpp"
#include "session/GameTypes.hpp"

// Every screen of the shipped game, each panel shown in turn, measured with the renderer's own layout at
// the window sizes players use: no label runs out of its box, and no two labels a player can see overlap. A
// label under an opaque element drawn between the two is not seen. The F3 statistics line is measured with
// each screen.
namespace {

namespace fs = std::filesystem;
using platform::GameObject;
using platform::LaidOutElement;
using platform::Rect;
using platform::Vec2;

struct WindowSize {
  int width;
  int height;
};
constexpr WindowSize kWindowSizes[] = {{1280, 720}, {1920, 1080}, {800, 600}, {720, 1280}};

// A statistics line longer than any the game writes.
constexpr const char* kStatistics = "9999 fps  999.99 ms  99999 shapes  frame 99999999";
// What may stick out past a box or into a neighbour: rounding of sizes to whole pixels.
constexpr float kSlack = 1.0f;
// An element at least this opaque hides the labels under it.
constexpr float kOpaque = 0.9f;

std::optional<Rect> overlapOf(const Rect& a, const Rect& b) {
  Vec2 low = glm::max(a.min, b.min) + Vec2(kSlack);
  Vec2 high = glm::min(a.max(), b.max()) - Vec2(kSlack);
  if (high.x <= low.x || high.y <= low.y) return std::nullopt;
  return Rect{low, high - low};
}

bool encloses(const Rect& outer, const Rect& inner, float slack) {
  return inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack &&
         inner.max().x <= outer.max().x + slack && inner.max().y <= outer.max().y + slack;
}

bool hides(const LaidOutElement& element, const Rect& area) {
  if (element.kind != LaidOutElement::Kind::Image || element.image->fillMethod != platform::FillMethod::None) {
    return false;
  }
  return platform::tinted(element.image->displayColor(), element.tint).a >= kOpaque &&
         encloses(element.box, area, 0.0f);
}

std::string nameOf(const LaidOutElement& element) {
  return element.object != nullptr ? "\"" + element.object->name() + "\"" : "the F3 statistics";
}

std::string describe(const Rect& rect) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.0f, %.0f)-(%.0f, %.0f)", rect.min.x, rect.min.y, rect.max().x, rect.max().y);
  return text;
}

// The templates a data file names, and those they name in turn.
void namedTemplates(const fs::path& file, const fs::path& templates, std::set<std::string>& names) {
  std::ifstream in(file);
  platform::Json document = platform::Json::parse(in);
  std::vector<const platform::Json*> pending{&document};
  while (!pending.empty()) {
    const platform::Json& value = *pending.back();
    pending.pop_back();
    if (value.is_object() && value.contains("template") && value["template"].is_string()) {
      std::string name = value["template"];
      if (names.insert(name).second) namedTemplates(templates / (name + ".json"), templates, names);
    }
    if (value.is_structured()) {
      for (const platform::Json& item : value) pending.push_back(&item);
    }
  }
}

class ScreenLayoutTest : public ::testing::Test {
 protected:
  ScreenLayoutTest() : fonts_(platform::FontSet::fromFiles(platform::FontSet::locate(), log_)) {
    registerGameTypes(types_);
  }
  void SetUp() override { ASSERT_FALSE(fonts_.empty()) << "DejaVu Sans (fonts-dejavu-core) is not installed"; }

  void play(const std::string& scene, platform::RuntimePlatform as) {
    platform::EngineOptions options;
    options.dataDir = LANEFIRE_DATA_DIR;
    options.platform = as;
    engine_.reset();
    engine_ = std::make_unique<platform::Engine>(log_, types_, options);
    engine_->start(scene);
    // The screens write their texts at scene start.
    for (int i = 0; i < 2; ++i) engine_->frame(1.0 / 60.0);
  }

  // The panels the scene can show: the outermost hidden objects of its interfaces.
  std::vector<GameObject*> hiddenPanels() {
    std::vector<GameObject*> panels;
    for (const auto& object : engine_->world().objects().objects()) {
      if (object->activeSelf() || platform::Canvas::root(*object) == nullptr) continue;
      bool outermost = true;
      for (const platform::Transform* up = object->transform().parent(); up != nullptr; up = up->parent()) {
        outermost = outermost && up->gameObject().activeSelf();
      }
      if (outermost) panels.push_back(object.get());
    }
    return panels;
  }

  // Shows the panel with everything in it; returns what it switched on.
  static std::vector<GameObject*> show(GameObject& panel) {
    std::vector<GameObject*> shown;
    std::vector<GameObject*> pending{&panel};
    while (!pending.empty()) {
      GameObject* at = pending.back();
      pending.pop_back();
      if (!at->activeSelf()) {
        at->setActive(true);
        shown.push_back(at);
      }
      for (const platform::Transform* child : at->transform().children()) pending.push_back(&child->gameObject());
    }
    return shown;
  }

  // The options screen shows one page at a time: showing a page hides the others, as ShowPage does.
  static std::vector<GameObject*> otherPages(GameObject& panel) {
    std::vector<GameObject*> hidden;
    const platform::Transform* parent = panel.transform().parent();
    if (panel.getComponent<OptionsPage>() == nullptr || parent == nullptr) return hidden;
    for (const platform::Transform* sibling : parent->children()) {
      GameObject& page = sibling->gameObject();
      if (&page == &panel || !page.activeSelf() || page.getComponent<OptionsPage>() == nullptr) continue;
      page.setActive(false);
      hidden.push_back(&page);
    }
    return hidden;
  }

  // Measures what is up now at every window size; each fault found is added to `faults`.
  void measure(const std::string& state, std::vector<std::string>& faults) {
    for (const WindowSize& size : kWindowSizes) {
      platform::ReferenceFrame frame({size.width, size.height});
      std::vector<LaidOutElement> elements = platform::InterfaceLayout::of(engine_->interface(), fonts_, frame);
      LaidOutElement statistics;
      statistics.kind = LaidOutElement::Kind::Label;
      statistics.text = platform::FrameRenderer::layOutStatistics(fonts_, kStatistics, frame);
      statistics.box = Rect{Vec2(0.0f), Vec2(static_cast<float>(size.width), static_cast<float>(size.height))};
      elements.push_back(statistics);

      std::string where = state + " at " + std::to_string(size.width) + "x" + std::to_string(size.height) + ": ";
      std::vector<std::size_t> labels;
      for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i].kind == LaidOutElement::Kind::Label && !elements[i].text.glyphs.empty()) labels.push_back(i);
      }
      for (std::size_t i : labels) {
        const LaidOutElement& label = elements[i];
        if (!encloses(label.box, label.text.bounds, kSlack)) {
          faults.push_back(where + nameOf(label) + " " + describe(label.text.bounds) + " leaves its box " +
                           describe(label.box));
        }
      }
      for (std::size_t a = 0; a < labels.size(); ++a) {
        for (std::size_t b = a + 1; b < labels.size(); ++b) {
          const LaidOutElement& lower = elements[labels[a]];
          const LaidOutElement& upper = elements[labels[b]];
          std::optional<Rect> overlap = overlapOf(lower.text.bounds, upper.text.bounds);
          if (!overlap) continue;
          bool hidden = std::any_of(elements.begin() + static_cast<std::ptrdiff_t>(labels[a]) + 1,
                                    elements.begin() + static_cast<std::ptrdiff_t>(labels[b]),
                                    [&](const LaidOutElement& between) { return hides(between, *overlap); });
          if (!hidden)
            faults.push_back(where + nameOf(upper) + " covers " + nameOf(lower) + " at " + describe(*overlap));
        }
      }
    }
  }

  platform::Log log_;
  platform::TypeRegistry types_;
  platform::FontSet fonts_;
  std::unique_ptr<platform::Engine> engine_;
};

TEST_F(ScreenLayoutTest, NoLabelLeavesItsBoxOrCoversAnotherOnAnyScreen) {
  const fs::path data = LANEFIRE_DATA_DIR;
  std::vector<std::string> faults;
  std::vector<std::string> scenes;
  {
    std::ifstream in(data / "scenes.json");
    scenes = platform::Json::parse(in)["scenes"].get<std::vector<std::string>>();
  }
  ASSERT_FALSE(scenes.empty());
  // Each platform writes its own prompts and shows its own controls.
  for (platform::RuntimePlatform as :
       {platform::RuntimePlatform::Linux, platform::RuntimePlatform::Android, platform::RuntimePlatform::PS4}) {
    for (const std::string& scene : scenes) {
      play(scene, as);
      std::string name = scene + " (" + std::string(platform::platformName(as)) + ")";
      measure(name, faults);
      for (GameObject* panel : hiddenPanels()) {
        std::vector<GameObject*> hidden = otherPages(*panel);
        std::vector<GameObject*> shown = show(*panel);
        measure(name + " with \"" + panel->name() + "\" shown", faults);
        for (auto at = shown.rbegin(); at != shown.rend(); ++at) (*at)->setActive(false);
        for (GameObject* page : hidden) page->setActive(true);
      }
      // The interfaces the scene clones: its tips and other overlays.
      std::set<std::string> templates;
      namedTemplates(data / "scenes" / (scene + ".json"), data / "templates", templates);
      for (const std::string& name : templates) {
        const GameObject* source = engine_->world().templates().find(name);
        if (source == nullptr || source->getComponent<platform::Canvas>() == nullptr) continue;
        GameObject& clone = engine_->world().objects().instantiate(*source);
        measure(scene + " with the template \"" + name + "\"", faults);
        clone.setActive(false);
      }
    }
  }
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

}  // namespace
