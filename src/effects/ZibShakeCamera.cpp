#include "effects/ZibShakeCamera.hpp"

#include <string>

#include "platform/camera/Camera.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/Random.hpp"

namespace Varnok {

const platform::TypeInfo& ZibShakeCamera::typeInfo() {
  static const platform::TypeInfo info = platform::describe<ZibShakeCamera>("ZibShakeCamera")
                                             .field("cameraObject", &ZibShakeCamera::cameraObject)
                                             .state("cameraOrigin", &ZibShakeCamera::cameraOrigin)
                                             .field("strength", &ZibShakeCamera::strength)
                                             .state("strengthDefault", &ZibShakeCamera::strengthDefault)
                                             .field("decay", &ZibShakeCamera::decay)
                                             .field("shakeTime", &ZibShakeCamera::shakeTime)
                                             .state("shakeTimeDefault", &ZibShakeCamera::shakeTimeDefault)
                                             .field("playOnAwake", &ZibShakeCamera::playOnAwake)
                                             .field("delay", &ZibShakeCamera::delay)
                                             .state("isShaking", &ZibShakeCamera::isShaking)
                                             .message("StartShake", &ZibShakeCamera::StartShake)
                                             .message("WaitASec", &ZibShakeCamera::WaitASec);
  return info;
}

void ZibShakeCamera::start() { startRoutine(ShakeOnSceneStart(), "Start"); }

platform::Routine ZibShakeCamera::ShakeOnSceneStart() {
  if (!cameraObject) {
    if (platform::GameObject* tagged = findWithTag(platform::Camera::kMainCameraTag)) {
      cameraObject = &tagged->transform();
    }
  }
  if (cameraObject) {
    cameraOrigin = cameraObject->position();
  } else {
    // The rest position keeps its value; the shakes then centre on it.
    log().warning("ZibShakeCamera on \"" + gameObject().name() +
                  "\": no object tagged \"MainCamera\" to take the rest position from");
  }
  // Every shake starts from the designer's values; strength and shakeTime are only working copies.
  strengthDefault = strength;
  shakeTimeDefault = shakeTime;
  if (!playOnAwake) co_return;
  co_await WaitASec(delay);
  StartShake();
}

platform::Routine ZibShakeCamera::WaitASec(float time) { co_await platform::wait(time); }

void ZibShakeCamera::StartShake() {
  isShaking = true;
  strength = strengthDefault;
  shakeTime = shakeTimeDefault;
}

void ZibShakeCamera::update() {
  if (!isShaking) return;
  // The shake always moves the main camera, whatever object gave the rest position.
  platform::Camera* camera = platform::Camera::main(registry());
  if (camera == nullptr) {
    if (!warnedNoCamera_) {
      warnedNoCamera_ = true;
      log().warning("ZibShakeCamera on \"" + gameObject().name() + "\": no main camera to shake");
    }
    return;
  }
  warnedNoCamera_ = false;
  platform::Transform& view = camera->transform();
  if (shakeTime > 0.0f) {
    shakeTime -= deltaTime();
    platform::Random& draw = random();
    const float dx = draw.range(-strength.x, strength.x);
    const float dy = draw.range(-strength.y, strength.y);
    const float dz = draw.range(-strength.z, strength.z);
    // From the rest position each frame: offsets never add up.
    view.setPosition(cameraOrigin + platform::Vec3(dx, dy, dz));
    // Per frame, not per second: the amplitude falls as decay^frames, even while time stands still.
    strength *= decay;
    return;
  }
  const platform::Vec3 away = view.position() - cameraOrigin;
  if (glm::dot(away, away) >= kAwaySquaredDistance) {
    shakeTime = 0.0f;
    view.setPosition(cameraOrigin);
    isShaking = false;
  }
  // At the rest position already: stay shaking and look again next frame.
}

}  // namespace Varnok
