/*
 * Turns the browser's keyboard, mouse, touch, focus and gamepad input into the engine's input
 * events. listen() registers static callbacks that get the feed back through their user pointer;
 * gamepads send no such events here and are read by pollGamepads(), once per frame. Player input
 * goes through post(), which offers it to the advertisement presenter before the engine, so
 * attach() must come first or the input is dropped. The focus flags and the finger being followed
 * are shared between callbacks.
 */
#include "web/WebInputFeed.hpp"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/scene/Engine.hpp"
#include "platform/services/DisplaySettings.hpp"
#include "render/AdPresenter.hpp"
#include "render/ReferenceFrame.hpp"
#include "web/WebKeyCodes.hpp"

namespace platform {

namespace {

const char* const kWindow = EMSCRIPTEN_EVENT_TARGET_WINDOW;

// The canvas fills the page from its top left corner, so the page's client coordinates are the canvas's.
Vec2 canvasCssSize() {
  double width = 0.0;
  double height = 0.0;
  emscripten_get_element_css_size(WebInputFeed::kCanvas, &width, &height);
  // The floor of 1 keeps a collapsed canvas, or a failed size query, from giving the conversion a
  // zero size.
  return Vec2(static_cast<float>(std::max(1.0, width)), static_cast<float>(std::max(1.0, height)));
}

// The DOM counts the middle button as 1 and the right one as 2. A number past 4 gives nothing, and
// onMouse() ignores the event.
std::optional<MouseButton> mouseButtonFromDom(unsigned short button) {
  switch (button) {
    case 0:
      return MouseButton::Left;
    case 1:
      return MouseButton::Middle;
    case 2:
      return MouseButton::Right;
    case 3:
      return MouseButton::X1;
    case 4:
      return MouseButton::X2;
    default:
      return std::nullopt;
  }
}

float padAxis(double value) { return std::clamp(static_cast<float>(value), -1.0f, 1.0f); }

}  // namespace

WebInputFeed::WebInputFeed(Log& log, TimelineRecorder* recorder) : WindowInputFeed(recorder), log_(&log) {}

WebInputFeed::~WebInputFeed() {
  // Emscripten holds a raw pointer to this feed, so every callback must go before the feed does. A
  // null callback clears whatever is registered for that target and event, whichever feed
  // registered it: an old feed has to be destroyed before the next one listens, as
  // WebGame::buildEngine() does.
  emscripten_set_keydown_callback(kWindow, nullptr, true, nullptr);
  emscripten_set_keyup_callback(kWindow, nullptr, true, nullptr);
  emscripten_set_mousedown_callback(kCanvas, nullptr, true, nullptr);
  emscripten_set_mouseup_callback(kWindow, nullptr, true, nullptr);
  emscripten_set_mousemove_callback(kCanvas, nullptr, true, nullptr);
  emscripten_set_mouseleave_callback(kCanvas, nullptr, true, nullptr);
  emscripten_set_touchstart_callback(kCanvas, nullptr, true, nullptr);
  emscripten_set_touchmove_callback(kCanvas, nullptr, true, nullptr);
  emscripten_set_touchend_callback(kCanvas, nullptr, true, nullptr);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, true, nullptr);
  emscripten_set_blur_callback(kWindow, nullptr, true, nullptr);
  emscripten_set_focus_callback(kWindow, nullptr, true, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, true, nullptr);
}

// The display is kept for windowKey() alone, which still swallows its keys when there is none.
void WebInputFeed::attach(Engine& engine, AdPresenter& presenter, DisplaySettings& display) {
  WindowInputFeed::attach(engine, presenter);
  display_ = &display;
}

// onTouch runs at the start of onTouchEvent(), which goes on using the feed afterwards, so it must
// not destroy the feed. WebGame only sets a flag in it and rebuilds at the next frame.
void WebInputFeed::listen(std::function<void()> onTouch) {
  onTouch_ = std::move(onTouch);
  emscripten_set_keydown_callback(kWindow, this, true, &WebInputFeed::onKey);
  emscripten_set_keyup_callback(kWindow, this, true, &WebInputFeed::onKey);
  emscripten_set_mousedown_callback(kCanvas, this, true, &WebInputFeed::onMouse);
  // Listened for on the window, unlike the press: a button let go outside the canvas would
  // otherwise stay held in the game.
  emscripten_set_mouseup_callback(kWindow, this, true, &WebInputFeed::onMouse);
  emscripten_set_mousemove_callback(kCanvas, this, true, &WebInputFeed::onMouse);
  emscripten_set_mouseleave_callback(kCanvas, this, true, &WebInputFeed::onMouse);
  emscripten_set_touchstart_callback(kCanvas, this, true, &WebInputFeed::onTouchEvent);
  emscripten_set_touchmove_callback(kCanvas, this, true, &WebInputFeed::onTouchEvent);
  emscripten_set_touchend_callback(kCanvas, this, true, &WebInputFeed::onTouchEvent);
  emscripten_set_touchcancel_callback(kCanvas, this, true, &WebInputFeed::onTouchEvent);
  emscripten_set_blur_callback(kWindow, this, true, &WebInputFeed::onFocus);
  emscripten_set_focus_callback(kWindow, this, true, &WebInputFeed::onFocus);
  emscripten_set_visibilitychange_callback(this, true, &WebInputFeed::onVisibility);
  // The callback reports changes only, so a page that starts in a hidden tab is noticed here.
  EmscriptenVisibilityChangeEvent visibility{};
  if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS) visible_ = !visibility.hidden;
}

void WebInputFeed::post(InputEvent event) {
  if (engine() == nullptr) return;
  // An event the presenter handles is used up and does not reach the game.
  if (!presenter()->handle(event)) engine()->input().post(std::move(event));
}

void WebInputFeed::pointerAt(long clientX, long clientY) {
  post(InputEvent::pointerMove(
      ReferenceFrame::fromWindow(Vec2(static_cast<float>(clientX), static_cast<float>(clientY)), canvasCssSize())));
}

// True means the key belongs to the window and not the game. Releases and repeats return true as
// well, so the game sees no part of them, but only the first press acts: holding F11 toggles once.
bool WebInputFeed::windowKey(int type, const EmscriptenKeyboardEvent& event) {
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN && !event.repeat;
  const bool fullscreen =
      std::strcmp(event.code, "F11") == 0 ||
      (event.altKey && (std::strcmp(event.code, "Enter") == 0 || std::strcmp(event.code, "NumpadEnter") == 0));
  if (fullscreen) {
    // In the key's own event, which lets a page ask.
    if (down && display_ != nullptr) display_->setFullscreen(!display_->fullscreen());
    return true;
  }
  if (std::strcmp(event.code, "F3") == 0) {
    if (down && display_ != nullptr) {
      display_->setFrameStatistics(!display_->frameStatistics());
      log_->info(display_->frameStatistics() ? "Debug drawing on" : "Debug drawing off");
    }
    return true;
  }
  return false;
}

EM_BOOL WebInputFeed::onKey(int type, const EmscriptenKeyboardEvent* event, void* self) {
  auto* feed = static_cast<WebInputFeed*>(self);
  if (feed->windowKey(type, *event)) return EM_TRUE;
  // Reloading, the developer tools and the browser's shortcuts stay the browser's.
  const bool browsers =
      event->ctrlKey || event->metaKey || std::strcmp(event->code, "F5") == 0 || std::strcmp(event->code, "F12") == 0;
  // A key the game has no name for is left to the browser.
  std::optional<Key> key = web::keyFromCode(event->code);
  if (!key) return EM_FALSE;
  // Repeats are not posted but get the same answer as the press, so a held arrow key does not
  // start scrolling the page.
  if (!event->repeat) {
    feed->post(type == EMSCRIPTEN_EVENT_KEYDOWN ? InputEvent::keyDown(*key) : InputEvent::keyUp(*key));
  }
  // EM_TRUE stops the browser's own action. With Ctrl held, a known key is still posted to the
  // game, and the browser acts on it too.
  return browsers ? EM_FALSE : EM_TRUE;
}

EM_BOOL WebInputFeed::onMouse(int type, const EmscriptenMouseEvent* event, void* self) {
  auto* feed = static_cast<WebInputFeed*>(self);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      feed->pointerAt(event->clientX, event->clientY);
      return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSELEAVE:
      feed->post(InputEvent::pointerLeave());
      return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
    case EMSCRIPTEN_EVENT_MOUSEUP: {
      std::optional<MouseButton> button = mouseButtonFromDom(event->button);
      if (!button) return EM_FALSE;
      // The position goes first, so the press lands where the click was even if no move came
      // before it.
      feed->pointerAt(event->clientX, event->clientY);
      feed->post(type == EMSCRIPTEN_EVENT_MOUSEDOWN ? InputEvent::mouseDown(*button) : InputEvent::mouseUp(*button));
      // The canvas keeps the keyboard's focus when clicked; nothing else of the page needs the click.
      return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;
    }
    default:
      return EM_FALSE;
  }
}

// Plays one finger as the left mouse button. finger_ holds the identifier of the finger being
// followed and is empty when none is.
EM_BOOL WebInputFeed::onTouchEvent(int type, const EmscriptenTouchEvent* event, void* self) {
  auto* feed = static_cast<WebInputFeed*>(self);
  if (type == EMSCRIPTEN_EVENT_TOUCHSTART && feed->onTouch_) feed->onTouch_();
  for (int index = 0; index < event->numTouches; ++index) {
    const EmscriptenTouchPoint& touch = event->touches[index];
    // The list also carries fingers that are down but did not cause this event.
    if (!touch.isChanged) continue;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      // A new finger takes over from one still down, which lets go where it was: the on-screen buttons
      // are tapped, so two thumbs taking turns each get their press.
      if (feed->finger_) feed->post(InputEvent::mouseUp(MouseButton::Left));
      // From here the earlier finger no longer matches. If finger 0 is down and finger 1 lands,
      // the button goes up and down again, and finger 0 lifting later posts nothing.
      feed->finger_ = touch.identifier;
      feed->pointerAt(touch.clientX, touch.clientY);
      feed->post(InputEvent::mouseDown(MouseButton::Left));
    } else if (feed->finger_ && *feed->finger_ == touch.identifier) {
      feed->pointerAt(touch.clientX, touch.clientY);
      // What remains is an end or a cancel, so a touch the browser takes away releases the button
      // too.
      if (type != EMSCRIPTEN_EVENT_TOUCHMOVE) {
        feed->post(InputEvent::mouseUp(MouseButton::Left));
        // A finger that lifted leaves nothing under it, as a mouse that stays would.
        feed->post(InputEvent::pointerLeave());
        feed->finger_.reset();
      }
    }
  }
  // No made-up mouse events, no scrolling or zooming of the page.
  return EM_TRUE;
}

// Callers read focused() before they change a flag and pass it in. A flag that changes without
// changing the answer logs and sends nothing.
void WebInputFeed::focusMayHaveChanged(bool wasFocused) {
  const bool now = focused();
  if (now == wasFocused) return;
  log_->info(now ? "Window has the focus" : "Window lost the focus");
  focusChanged(now);
  if (!now && engine() != nullptr) {
    // Keys held when the focus went will never be seen going up.
    engine()->input().post(InputEvent::releaseAll());
    // The button is already released, so the next touch must not release it again, and a late lift
    // of the old finger is ignored.
    finger_.reset();
  }
}

EM_BOOL WebInputFeed::onFocus(int type, const EmscriptenFocusEvent* /*event*/, void* self) {
  auto* feed = static_cast<WebInputFeed*>(self);
  const bool was = feed->focused();
  feed->windowFocused_ = type == EMSCRIPTEN_EVENT_FOCUS;
  feed->focusMayHaveChanged(was);
  return EM_FALSE;
}

EM_BOOL WebInputFeed::onVisibility(int /*type*/, const EmscriptenVisibilityChangeEvent* event, void* self) {
  auto* feed = static_cast<WebInputFeed*>(self);
  const bool was = feed->focused();
  feed->visible_ = !event->hidden;
  feed->focusMayHaveChanged(was);
  return EM_FALSE;
}

// Acts as a tap of Escape, offered to an open advertisement first like other input.
void WebInputFeed::back() {
  post(InputEvent::keyDown(Key::Escape));
  post(InputEvent::keyUp(Key::Escape));
}

void WebInputFeed::pollGamepads() {
  // The sample must come before the count and status calls, which read the snapshot it takes.
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  // The buffer is reused between polls; left uncleared, it would post the last poll's events
  // again.
  padEvents_.clear();
  const int count = emscripten_get_num_gamepads();
  for (int pad = 0; pad < count; ++pad) {
    EmscriptenGamepadEvent state{};
    const bool connected = emscripten_get_gamepad_status(pad, &state) == EMSCRIPTEN_RESULT_SUCCESS && state.connected;
    if (!connected) {
      // Only a pad that was known gets a disconnect; a slot that was empty before is passed over
      // on each poll.
      if (gamepad_.connected(pad)) {
        log_->info("Gamepad disconnected");
        gamepad_.disconnect(pad, padEvents_);
      }
      continue;
    }
    if (!gamepad_.connected(pad)) {
      log_->info(std::string("Gamepad connected: ") + (state.id[0] != '\0' ? state.id : "unnamed"));
      gamepad_.connect(pad);
    }
    // The standard layout numbers its buttons 0 to 16; extra ones on a pad are ignored.
    for (int button = 0; button < state.numButtons && button < 17; ++button) {
      if (std::optional<GamepadButton> mapped = web::gamepadButtonFromStandard(button)) {
        gamepad_.setButton(pad, *mapped, state.digitalButton[button] != 0, padEvents_);
      }
    }
    // The order follows the standard layout's axes 0 to 3, as the axis number indexes this array.
    constexpr GamepadAxis kSticks[] = {GamepadAxis::LeftX, GamepadAxis::LeftY, GamepadAxis::RightX,
                                       GamepadAxis::RightY};
    for (int axis = 0; axis < state.numAxes && axis < 4; ++axis) {
      gamepad_.setAxis(pad, kSticks[axis], padAxis(state.axis[axis]), padEvents_);
    }
    // The triggers are analog buttons 6 and 7, so at least 8 buttons are needed to read both.
    if (state.numButtons > 7) {
      gamepad_.setAxis(pad, GamepadAxis::LeftTrigger, padAxis(state.analogButton[6]), padEvents_);
      gamepad_.setAxis(pad, GamepadAxis::RightTrigger, padAxis(state.analogButton[7]), padEvents_);
    }
  }
  for (InputEvent& event : padEvents_) post(std::move(event));
}

}  // namespace platform
