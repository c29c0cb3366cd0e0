// The player's bindings over the shipped input map: slots taken from the data, swaps on a conflict, the
// map Input plays with, and the store that keeps them for the next start.
#include <gtest/gtest.h>

#include "platform/input/InputBindings.hpp"
#include "platform/services/SettingsStore.hpp"
#include "support/LogFixture.hpp"

namespace {

using platform::GamepadButton;
using platform::InputBindings;
using platform::InputMap;
using platform::Key;

int key(Key value) { return static_cast<int>(value); }
int pad(GamepadButton value) { return static_cast<int>(value); }

class InputBindingsTest : public testsupport::LogFixture {
 protected:
  InputBindingsTest() : defaults_(InputMap::load(LANEFIRE_DATA_DIR "/input.json")), settings_(":memory:", log_) {}

  // The keys the map binds to a named button, in order.
  static std::vector<int> buttonKeys(const InputMap& map, const std::string& name) {
    std::vector<int> keys;
    for (const InputMap::ButtonBinding& binding : map.buttons()[*map.buttonIndex(name)].bindings) {
      if (binding.device == InputMap::Device::Key) keys.push_back(binding.code);
    }
    return keys;
  }
  // The key pairs of an axis as [negative, positive].
  static std::vector<std::pair<int, int>> axisKeys(const InputMap& map, const std::string& name) {
    std::vector<std::pair<int, int>> pairs;
    for (const InputMap::AxisBinding& binding : map.axes()[*map.axisIndex(name)].bindings) {
      if (binding.device == InputMap::Device::Key) pairs.emplace_back(binding.negative, binding.positive);
    }
    return pairs;
  }

  InputMap defaults_;
  platform::SettingsStore settings_;
};

TEST_F(InputBindingsTest, SlotsStartAsTheDataBindsThem) {
  InputBindings bindings(defaults_);
  struct Case {
    const char* action;
    int key0, key1, pad;
  };
  const Case cases[] = {
      {"Horizontal-", key(Key::Left), key(Key::A), pad(GamepadButton::DPadLeft)},
      {"Horizontal+", key(Key::Right), key(Key::D), pad(GamepadButton::DPadRight)},
      {"Vertical+", key(Key::Up), key(Key::W), pad(GamepadButton::DPadUp)},
      {"Fire1", key(Key::Space), key(Key::Z), pad(GamepadButton::X)},
      {"Fire3", key(Key::LeftShift), InputBindings::kNone, pad(GamepadButton::RightShoulder)},
      {"Jump", key(Key::Space), InputBindings::kNone, InputBindings::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    EXPECT_EQ(bindings.code(c.action, 0), c.key0);
    EXPECT_EQ(bindings.code(c.action, 1), c.key1);
    EXPECT_EQ(bindings.code(c.action, InputBindings::kPadSlot), c.pad);
  }
  EXPECT_FALSE(bindings.hasAction("Horizontal"));
  EXPECT_EQ(bindings.code("Nothing", 0), InputBindings::kNone);
}

// A key another action has moves there from the slot; the map plays what the slots say, the data's
// extra bindings (LeftCtrl on Fire1, mouse and sticks) stay, and a key in a slot leaves the extras.
TEST_F(InputBindingsTest, BindingSwapsWithTheActionThatHadTheKey) {
  InputBindings bindings(defaults_);
  EXPECT_FALSE(bindings.bind("Horizontal-", 0, key(Key::J)));
  auto swap = bindings.bind("Fire2", 0, key(Key::Z));
  ASSERT_TRUE(swap);
  EXPECT_EQ(swap->action, "Fire1");
  EXPECT_EQ(swap->slot, 1u);
  EXPECT_EQ(swap->code, key(Key::X));
  EXPECT_EQ(bindings.code("Fire1", 1), key(Key::X));

  // The same action's other slot swaps without a report.
  EXPECT_FALSE(bindings.bind("Horizontal-", 1, key(Key::J)));
  EXPECT_EQ(bindings.code("Horizontal-", 0), key(Key::A));

  // Space is the data's for Fire1 and Jump: the first takes the old key, the second lets go.
  swap = bindings.bind("Fire3", 0, key(Key::Space));
  ASSERT_TRUE(swap);
  EXPECT_EQ(swap->action, "Fire1");
  EXPECT_EQ(bindings.code("Fire1", 0), key(Key::LeftShift));
  EXPECT_EQ(bindings.code("Jump", 0), InputBindings::kNone);

  // Gamepad buttons swap among the pad slots only.
  swap = bindings.bind("Fire1", InputBindings::kPadSlot, pad(GamepadButton::Y));
  ASSERT_TRUE(swap);
  EXPECT_EQ(swap->action, "Fire2");
  EXPECT_EQ(bindings.code("Fire2", InputBindings::kPadSlot), pad(GamepadButton::X));

  const InputMap map = bindings.map();
  EXPECT_EQ(buttonKeys(map, "Fire1"), (std::vector<int>{key(Key::LeftShift), key(Key::X), key(Key::LeftCtrl)}));
  EXPECT_EQ(buttonKeys(map, "Jump"), std::vector<int>{});
  EXPECT_EQ(map.buttons()[*map.buttonIndex("Fire1")].bindings.size(), 5u) << "mouse and pad stay";
  EXPECT_EQ(axisKeys(map, "Horizontal"),
            (std::vector<std::pair<int, int>>{{key(Key::A), key(Key::Right)}, {key(Key::J), key(Key::D)}}));
  EXPECT_EQ(map.axes()[*map.axisIndex("Horizontal")].bindings.size(), 4u) << "stick and d-pad stay";

  // LeftCtrl into a slot of Fire2 takes it from Fire1's extra bindings.
  bindings.bind("Fire2", 1, key(Key::LeftCtrl));
  EXPECT_EQ(buttonKeys(bindings.map(), "Fire1"), (std::vector<int>{key(Key::LeftShift), key(Key::X)}));

  // An emptied side of an axis pair stays a pair with that side empty.
  bindings.bind("Jump", 0, key(Key::Right));
  EXPECT_EQ(axisKeys(bindings.map(), "Horizontal").front(), std::make_pair(key(Key::A), InputBindings::kNone));

  bindings.reset();
  EXPECT_EQ(buttonKeys(bindings.map(), "Fire1"), buttonKeys(defaults_, "Fire1"));
  EXPECT_EQ(axisKeys(bindings.map(), "Horizontal"), axisKeys(defaults_, "Horizontal"));
}

TEST_F(InputBindingsTest, TheStoreKeepsWhatDiffersFromTheData) {
  InputBindings bindings(defaults_);
  bindings.bind("Horizontal-", 0, key(Key::J));
  bindings.bind("Fire2", InputBindings::kPadSlot, pad(GamepadButton::A));
  bindings.store(settings_);
  EXPECT_EQ(settings_.getInt("bind.Horizontal-.0", 0), key(Key::J));
  EXPECT_EQ(settings_.getInt("bind.Fire2.pad", 0), pad(GamepadButton::A));
  EXPECT_EQ(settings_.getInt("bind.Submit.pad", 0), pad(GamepadButton::Y)) << "the swap is stored too";
  EXPECT_FALSE(settings_.hasKey("bind.Horizontal-.1"));

  InputBindings again(defaults_);
  EXPECT_TRUE(again.load(settings_, log_));
  EXPECT_EQ(again.code("Horizontal-", 0), key(Key::J));
  EXPECT_EQ(axisKeys(InputBindings::stored(defaults_, settings_, log_), "Horizontal").front().first, key(Key::J));

  bindings.reset();
  bindings.store(settings_);
  EXPECT_FALSE(settings_.hasKey("bind.Horizontal-.0"));
  EXPECT_FALSE(settings_.hasKey("bind.Fire2.pad"));
  EXPECT_FALSE(settings_.hasKey("bind.Submit.pad"));
  EXPECT_FALSE(InputBindings(defaults_).load(settings_, log_));
  EXPECT_EQ(warnings(), testsupport::Lines{});
}

TEST_F(InputBindingsTest, AStoredValueThatIsNoCodeLeavesTheDataBinding) {
  settings_.setInt("bind.Fire1.0", 5000);
  settings_.setInt("bind.Fire1.pad", -7);
  settings_.setFloat("bind.Fire1.1", 3.0f);
  InputBindings bindings(defaults_);
  EXPECT_FALSE(bindings.load(settings_, log_));
  EXPECT_EQ(bindings.code("Fire1", 0), key(Key::Space));
  EXPECT_EQ(bindings.code("Fire1", 1), key(Key::Z));
  EXPECT_EQ(bindings.code("Fire1", InputBindings::kPadSlot), pad(GamepadButton::X));
  EXPECT_EQ(warnings(),
            (testsupport::Lines{
                "Settings: \"bind.Fire1.0\" holds 5000, which is no key; the data's binding stays",
                "Settings: \"bind.Fire1.pad\" holds -7, which is no gamepad button; the data's binding stays"}));
}

}  // namespace
