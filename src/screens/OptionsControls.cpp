/*
 * Runs the rebinding of controls as a small state machine driven by update. awake loads the
 * bindings and fills the rows; a row's Rebind reaches capture, which starts the wait; update polls
 * Input until a fitting press goes to bind or the wait is cancelled. bind and ResetBindings both
 * go through apply, which stores, activates and shows the changed map. waiting_, capturing_ and
 * slot_ describe the capture in progress, and bindings_ stays empty if awake lacked a service.
 */
#include "screens/OptionsControls.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/input/Input.hpp"
#include "platform/services/SettingsStore.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toasts.hpp"
#include "screens/OptionsBinding.hpp"

namespace {

using Bindings = platform::InputBindings;
using Captured = platform::Input::Captured;

// Walks depth first, an object's own rows before its children's, so rowOf returns the first in
// tree order when two rows share an action.
void collectRows(platform::GameObject& object, std::vector<OptionsBinding*>& rows) {
  for (OptionsBinding* row : object.getComponents<OptionsBinding>()) rows.push_back(row);
  for (std::size_t i = 0; i < object.transform().childCount(); ++i) {
    collectRows(object.transform().child(i)->gameObject(), rows);
  }
}

}  // namespace

const platform::TypeInfo& OptionsControls::typeInfo() {
  static const platform::TypeInfo info = platform::describe<OptionsControls>("OptionsControls")
                                             .field("prompt", &OptionsControls::prompt)
                                             .message("ResetBindings", &OptionsControls::ResetBindings);
  return info;
}

void OptionsControls::awake() {
  auto* input = registry().service<platform::Input>();
  auto* settings = registry().service<platform::SettingsStore>();
  if (input == nullptr || settings == nullptr) return;
  bindings_.emplace(input->defaults());
  bindings_->load(*settings, log());
  showRows();
  if (prompt) prompt->setActive(false);
}

void OptionsControls::capture(OptionsBinding& row, std::size_t slot) {
  auto* input = registry().service<platform::Input>();
  if (!bindings_ || input == nullptr) return;
  if (!bindings_->hasAction(row.action)) {
    log().error("OptionsBinding \"" + row.gameObject().name() + "\": the input map has no action \"" + row.action +
                "\"");
    return;
  }
  // A second call while waiting replaces the row and slot, so the next press belongs to the button
  // pressed last.
  capturing_ = &row;
  slot_ = slot;
  waiting_ = true;
  input->beginCapture();
  if (!prompt) return;
  prompt->setActive(true);
  if (auto* text = prompt->getComponent<platform::Text>()) {
    text->text = std::string(slot == Bindings::kPadSlot ? "press a gamepad button for " : "press a key for ") +
                 row.label + ", Escape to cancel";
  }
}

void OptionsControls::update() {
  auto* input = registry().service<platform::Input>();
  if (!waiting_ || input == nullptr) return;
  // The row went while its key was awaited.
  if (!capturing_) return stopCapture();
  std::optional<Captured> captured = input->captured();
  if (!captured) return;
  const bool padSlot = slot_ == Bindings::kPadSlot;
  switch (captured->kind) {
    case Captured::Kind::Cancelled:
      return stopCapture();
    case Captured::Kind::Key:
      if (!padSlot) return bind(captured->code);
      break;
    case Captured::Kind::GamepadButton:
      if (padSlot) return bind(captured->code);
      if (captured->code == static_cast<int>(platform::GamepadButton::B) ||
          captured->code == static_cast<int>(platform::GamepadButton::Start)) {
        return stopCapture();
      }
      break;
  }
  // The press was of the wrong kind, such as a key while the pad slot waits: capture starts afresh
  // and waiting_ stays true, so a later update can read the next press.
  input->beginCapture();
}

void OptionsControls::onDisable() { stopCapture(); }

void OptionsControls::onDestroy() {
  auto* input = registry().service<platform::Input>();
  // Ends the input capture only; unlike stopCapture it leaves the prompt alone.
  if (waiting_ && input != nullptr) input->endCapture();
  waiting_ = false;
}

void OptionsControls::stopCapture() {
  auto* input = registry().service<platform::Input>();
  if (waiting_ && input != nullptr) input->endCapture();
  waiting_ = false;
  capturing_ = nullptr;
  if (prompt) prompt->setActive(false);
}

void OptionsControls::bind(int code) {
  OptionsBinding& row = *capturing_;
  // Binding comes before stopCapture, which clears capturing_; slot_ keeps its value.
  std::optional<Bindings::Swap> swap = bindings_->bind(row.action, slot_, code);
  const std::string bound = Bindings::slotText(slot_, code);
  stopCapture();
  apply();
  if (!swap) return;
  OptionsBinding* other = rowOf(swap->action);
  auto* toasts = registry().service<platform::Toasts>();
  if (toasts == nullptr) return;
  // With FIRE on F and JUMP on J, pressing J for FIRE gives "J was bound to JUMP: JUMP now has F";
  // had FIRE's slot been empty, JUMP would have "nothing".
  const std::string otherLabel = other != nullptr ? other->label : swap->action;
  const std::string moved = swap->code == Bindings::kNone ? "nothing" : Bindings::slotText(swap->slot, swap->code);
  toasts->show(bound + " was bound to " + otherLabel + ": " + otherLabel + " now has " + moved);
}

void OptionsControls::ResetBindings() {
  if (!bindings_) return;
  stopCapture();
  bindings_->reset();
  apply();
}

// Needs bindings_ filled, which awake does only after finding both services used here; bind and
// ResetBindings get this far only then.
void OptionsControls::apply() {
  bindings_->store(*registry().service<platform::SettingsStore>());
  registry().service<platform::Input>()->rebind(bindings_->map());
  showRows();
}

void OptionsControls::showRows() {
  std::vector<OptionsBinding*> rows;
  collectRows(gameObject(), rows);
  for (OptionsBinding* row : rows) {
    for (std::size_t slot = 0; slot < Bindings::kSlots; ++slot) {
      row->show(slot, Bindings::slotText(slot, bindings_->code(row->action, slot)));
    }
  }
}

OptionsBinding* OptionsControls::rowOf(const std::string& action) {
  std::vector<OptionsBinding*> rows;
  collectRows(gameObject(), rows);
  for (OptionsBinding* row : rows) {
    if (row->action == action) return row;
  }
  return nullptr;
}
