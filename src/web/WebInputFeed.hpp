#pragma once

#include <emscripten/html5.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/input/InputEvent.hpp"
#include "render/CombinedGamepad.hpp"
#include "render/WindowInputFeed.hpp"

class TimelineRecorder;

namespace platform {

class AdPresenter;
class DisplaySettings;
class Engine;
class Log;

// The page's input (EngineOptions::inputFeed), from the browser's events through emscripten/html5.h:
// - Keys on the whole window by KeyboardEvent.code; repeats are dropped. The browser's own use of a key the
//   game reads (Tab, Space, the arrows) is prevented; F5, F12 and keys with Ctrl or Meta stay the browser's.
//   F11 and Alt+Enter switch the display's fullscreen and F3 its frame statistics (debug drawing), as on
//   the desktop, unseen by the game.
// - The mouse on the canvas as the desktop's mouse (points mapped into the reference frame, a press first
//   moves the pointer there); a release anywhere in the page counts.
// - Touch: the last finger down acts as the mouse's left button and its position as the pointer, until it
//   lifts (a finger that comes down while another is held releases the button there first: the game reads
//   one pointer). Every touch is told to `onTouch` (the page switches to phone mode), and the browser's
//   mouse events made up from touches are prevented.
// - Gamepads by the standard mapping, sampled once a frame (pollGamepads), all pads together as one.
// - back(): the browser's back gesture, delivered as Escape, the game's back key.
// - The window losing the focus or the tab being hidden is a focus loss for the game, as on the desktop:
//   everything held is let go and the behaviours are told at the input phase (and the recorder, if any).
// Device events go through the advertisement overlay first; what it does not take goes to Input's queue.
// At the fixed point of the frame the feed does what the desktop's does: focus changes and the overlay's
// outcome (WindowInputFeed).
class WebInputFeed final : public WindowInputFeed {
 public:
  static constexpr const char* kCanvas = "#canvas";

  WebInputFeed(Log& log, TimelineRecorder* recorder);
  ~WebInputFeed() override;
  WebInputFeed(const WebInputFeed&) = delete;
  WebInputFeed& operator=(const WebInputFeed&) = delete;

  void attach(Engine& engine, AdPresenter& presenter, DisplaySettings& display);
  // Registers the page's callbacks; they do nothing until attach().
  void listen(std::function<void()> onTouch);
  void pollGamepads();
  void back();

  bool focused() const { return windowFocused_ && visible_; }

 private:
  static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* self);
  static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* self);
  static EM_BOOL onTouchEvent(int type, const EmscriptenTouchEvent* event, void* self);
  static EM_BOOL onFocus(int type, const EmscriptenFocusEvent* event, void* self);
  static EM_BOOL onVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* self);

  bool windowKey(int type, const EmscriptenKeyboardEvent& event);
  void post(InputEvent event);
  void pointerAt(long clientX, long clientY);
  void focusMayHaveChanged(bool wasFocused);

  Log* log_;
  DisplaySettings* display_ = nullptr;
  std::function<void()> onTouch_;
  bool windowFocused_ = true;
  bool visible_ = true;
  std::optional<long> finger_;
  CombinedGamepad gamepad_;
  std::vector<InputEvent> padEvents_;
};

}  // namespace platform
