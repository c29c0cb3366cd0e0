/*
 * Keeps each pad's own state beside the combined state last reported. A setter or a disconnect
 * changes the pads and then runs combine(), which appends an event to the caller's list for each
 * difference. connect() needs no such run, because a new pad starts at rest.
 */
#include "render/CombinedGamepad.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

CombinedGamepad::Pad* CombinedGamepad::find(PadId pad) {
  auto found = std::find_if(pads_.begin(), pads_.end(), [pad](const Pad& p) { return p.id == pad; });
  return found != pads_.end() ? &*found : nullptr;
}

bool CombinedGamepad::connected(PadId pad) const {
  return std::any_of(pads_.begin(), pads_.end(), [pad](const Pad& p) { return p.id == pad; });
}

void CombinedGamepad::connect(PadId pad) {
  if (!connected(pad)) pads_.push_back(Pad{pad, {}, {}});
}

void CombinedGamepad::disconnect(PadId pad, std::vector<InputEvent>& out) {
  auto before = pads_.size();
  std::erase_if(pads_, [pad](const Pad& p) { return p.id == pad; });
  if (pads_.size() != before) combine(out);
}

void CombinedGamepad::setButton(PadId pad, GamepadButton button, bool held, std::vector<InputEvent>& out) {
  Pad* from = find(pad);
  if (from == nullptr) return;
  from->buttons[static_cast<std::size_t>(button)] = held;
  combine(out);
}

void CombinedGamepad::setAxis(PadId pad, GamepadAxis axis, float value, std::vector<InputEvent>& out) {
  Pad* from = find(pad);
  if (from == nullptr) return;
  // NaN and infinity count as rest; a NaN kept here would never compare equal in combine().
  from->axes[static_cast<std::size_t>(axis)] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
  combine(out);
}

// Recomputes from every pad and stores the new value with each event, so a repeated call adds
// nothing.
void CombinedGamepad::combine(std::vector<InputEvent>& out) {
  for (std::size_t b = 0; b < kGamepadButtonCount; ++b) {
    bool held = std::any_of(pads_.begin(), pads_.end(), [b](const Pad& pad) { return pad.buttons[b]; });
    if (held == buttons_[b]) continue;
    buttons_[b] = held;
    auto button = static_cast<GamepadButton>(b);
    out.push_back(held ? InputEvent::gamepadDown(button) : InputEvent::gamepadUp(button));
  }
  for (std::size_t a = 0; a < kGamepadAxisCount; ++a) {
    float value = 0.0f;
    for (const Pad& pad : pads_) {
      // Compares by size but keeps the sign: -0.8 beats 0.5. The strict comparison leaves a tie
      // with the pad earlier in pads_.
      if (std::fabs(pad.axes[a]) > std::fabs(value)) value = pad.axes[a];
    }
    if (value == axes_[a]) continue;
    axes_[a] = value;
    out.push_back(InputEvent::gamepadAxis(static_cast<GamepadAxis>(a), value));
  }
}

}  // namespace platform
