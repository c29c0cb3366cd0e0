#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/input/InputBindings.hpp"

class OptionsBinding;

// The options screen's controls page: the OptionsBinding rows under it show the player's bindings, a slot
// button asks for a key (a gamepad button for the pad slot) with the `prompt` text ("press a key for FIRE,
// Escape to cancel"), and the key pressed is bound at once: Input plays with it (Input::rebind) and the
// settings store keeps it for the next start. A key another action had is swapped, with a toast that says
// so. ResetBindings goes back to data/input.json's bindings and forgets the stored ones.
//
// While it waits the input is withheld from the interface (Input::beginCapture), so Escape only cancels and
// Return can be bound. While a key is awaited the pad's B or Start cancels and other pad buttons are not
// taken; while a pad button is awaited keys are not taken (but Escape cancels). Either way it goes on
// waiting for what it asked.
class OptionsControls final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  // An object with a Text, shown while a key is awaited.
  platform::Ref<platform::GameObject> prompt;

  void awake() override;
  void update() override;
  // Either way the capture ends: a capture left waiting would withhold the game's input for good.
  void onDisable() override;
  void onDestroy() override;

  void capture(OptionsBinding& row, std::size_t slot);
  void ResetBindings();

 private:
  void bind(int code);
  void stopCapture();
  void apply();
  void showRows();
  OptionsBinding* rowOf(const std::string& action);

  std::optional<platform::InputBindings> bindings_;
  platform::Ref<OptionsBinding> capturing_;
  // Apart from the row: a destroyed row reads as absent, and the capture must still end.
  bool waiting_ = false;
  std::size_t slot_ = 0;
};
