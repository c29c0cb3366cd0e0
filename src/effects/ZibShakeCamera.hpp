#pragma once

#include "platform/core/Behaviour.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Routine.hpp"
#include "platform/core/TypeInfo.hpp"

namespace Varnok {

// Shakes the scene's main camera around a rest position for a limited time and then puts it back. The rest
// position is taken once, at scene start, from `cameraObject` (by default the first object tagged
// "MainCamera"). A shake runs for `shakeTime` seconds of scaled game time; every frame of it the camera is
// placed at a fresh random offset from the rest position, never added to the last one, and the offset
// bounds shrink by `decay` per frame (not per second). With `playOnAwake` one shake starts `delay` seconds
// after scene start; scene data starts more through the message "StartShake", each from full strength and
// full time.
//
// Contract: once the shake time is used up the behaviour stays shaking until a frame finds the camera away
// from the rest position; that frame puts it back and ends the shake. Without an object tagged "MainCamera"
// at scene start, or without a main camera during a frame, the step is skipped with one warning.
class ZibShakeCamera final : public platform::Behaviour {
 public:
  static const platform::TypeInfo& typeInfo();

  // Squared distance from which the camera counts as away from the rest position (the square of 1e-5).
  static constexpr float kAwaySquaredDistance = 9.99999944e-11f;

  platform::Ref<platform::Transform> cameraObject;
  platform::Vec3 cameraOrigin{0.0f};
  platform::Vec3 strength{0.0f};
  platform::Vec3 strengthDefault{0.0f};
  float decay = 0.8f;
  float shakeTime = 1.0f;
  float shakeTimeDefault = 0.0f;
  bool playOnAwake = true;
  float delay = 0.0f;
  bool isShaking = false;

  void start() override;
  void update() override;

  void StartShake();
  platform::Routine WaitASec(float time);

 private:
  platform::Routine ShakeOnSceneStart();

  // Set while a frame found no main camera, so a scene without one gets one warning, not one per frame.
  bool warnedNoCamera_ = false;
};

}  // namespace Varnok
