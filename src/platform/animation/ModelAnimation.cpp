/*
 * Turns a blended pose into placement of a child transform, as offsets from the placement that
 * child had when it was first posed. Enabling and disabling add and remove the component at the
 * AnimationSystem, if the registry has one. Each applyPose() looks the child up again, so a
 * swapped model is noticed at the next pose.
 */
#include "platform/animation/ModelAnimation.hpp"

#include "platform/animation/AnimationSystem.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/TypeInfo.hpp"

namespace platform {

void ModelAnimation::onEnable() {
  if (auto* system = gameObject().registry().service<AnimationSystem>()) system->add(*this);
}

void ModelAnimation::onDisable() {
  if (auto* system = gameObject().registry().service<AnimationSystem>()) system->remove(*this);
}

GameObject* ModelAnimation::model() const {
  Transform* model = model_.get();
  return model != nullptr ? &model->gameObject() : nullptr;
}

Transform* ModelAnimation::findModel(const GameObject& owner) {
  const Transform& transform = owner.transform();
  if (Transform* named = transform.find("Model")) return named;
  return transform.child(0);
}

std::int64_t ModelAnimation::currentFrame() const { return gameObject().registry().clock().frame(); }

void ModelAnimation::applyPose(const ModelPose& pose) {
  Transform* model = model_.get();
  Transform* wanted = findModel(gameObject());
  // The rest placement is read before anything is written to the new child, and clearing applied_
  // forces a write even when the pose equals the last one.
  if (model != wanted) {
    model_ = wanted;
    model = wanted;
    applied_ = false;
    if (model != nullptr) {
      restPosition_ = model->localPosition();
      restEuler_ = model->localEulerAngles();
      restScale_ = model->localScale();
    }
  }
  if (model == nullptr) {
    if (!warnedNoModel_ && !(pose == ModelPose{})) {
      warnedNoModel_ = true;
      gameObject().registry().log().warning(type().name + " on \"" + gameObject().name() +
                                            "\" has no model child to animate: its clips move nothing");
    }
    tint_ = pose.color;
    return;
  }
  // An idle pose is not written again, so a model at rest is left to whatever else may move it.
  if (applied_ && pose == lastPose_) return;
  applied_ = true;
  lastPose_ = pose;
  // Offsets go on the stored rest values, not the current ones, so they never pile up: rest x 2
  // with offset 0.5 gives 2.5 on every write.
  model->setLocalPosition(restPosition_ + pose.position);
  model->setLocalEulerAngles(restEuler_ + pose.rotation);
  model->setLocalScale(restScale_ * pose.scale);
  tint_ = pose.color;
}

}  // namespace platform
