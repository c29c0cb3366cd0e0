/*
 * Turns each frame's input into presses and focus moves on the controls of the active canvases.
 * Canvases add themselves to an unordered list, from which canvases() derives the drawing order
 * that hit testing, Tab and modal handling share. Pointer clicks and presses by name both end in
 * controlOf, which climbs from an element to the control that answers for it. Layout is not
 * cached: rects are computed from the reference frame down whenever they are needed.
 */
#include "platform/ui/Interface.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Selectable.hpp"
#include "platform/ui/UiRect.hpp"

namespace platform {

namespace {

// Asks only whether components are enabled, so a control that is not interactable still counts and
// covers what lies below it.
bool takesPointer(const GameObject& object) {
  for (const auto& component : object.components()) {
    if (!component->enabled) continue;
    if (dynamic_cast<const Selectable*>(component.get()) != nullptr) return true;
    if (const auto* image = dynamic_cast<const Image*>(component.get()); image != nullptr && image->raycastTarget) {
      return true;
    }
  }
  return false;
}

// Visits the active objects of a canvas tree in tree order (parents before children, earlier siblings
// first: later visits lie on top) with each one's rect.
template <class Visit>
void visitTree(const GameObject& object, const Rect& parentRect, bool isRoot, Visit& visit) {
  // An inactive object ends the visit for its whole subtree.
  if (!object.activeInHierarchy()) return;
  Rect rect = parentRect;
  // The root canvas keeps the reference frame as its rect; placement starts with its children.
  if (!isRoot) rect = UiRect::place(object, parentRect);
  visit(object, rect);
  for (const Transform* child : object.transform().children()) visitTree(child->gameObject(), rect, false, visit);
}

template <class Visit>
void visitCanvas(const Canvas& canvas, Visit&& visit) {
  visitTree(canvas.gameObject(), Interface::referenceFrame(), true, visit);
}

}  // namespace

// toasts_ is built from clock_, so clock_ must stay declared before it in the class.
Interface::Interface(ObjectRegistry& objects)
    : objects_(&objects), log_(&objects.log()), clock_(&objects.clock()), toasts_(*clock_) {
  objects_->provide<Interface>(this);
  objects_->provide<InterfaceHitTest>(this);
  objects_->provide<Toasts>(&toasts_);
  // Canvases that woke before the system existed.
  for (Canvas* canvas : objects_->findObjectsOfType<Canvas>()) addCanvas(*canvas);
}

Interface::~Interface() {
  // Each service is withdrawn only while it is still this object's, so one that has since been
  // provided by another system stays in place.
  if (objects_->service<Interface>() == this) objects_->provide<Interface>(nullptr);
  if (objects_->service<InterfaceHitTest>() == this) objects_->provide<InterfaceHitTest>(nullptr);
  if (objects_->service<Toasts>() == &toasts_) objects_->provide<Toasts>(nullptr);
}

void Interface::addCanvas(Canvas& canvas) {
  // A canvas can arrive both from the constructor's search and from its own onEnable; it is kept
  // once, or it would be drawn and searched twice.
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void Interface::removeCanvas(Canvas& canvas) { std::erase(canvases_, &canvas); }

std::vector<Canvas*> Interface::canvases() const {
  std::vector<Canvas*> roots;
  for (Canvas* canvas : canvases_) {
    // The root test drops nested canvases, which are visited as part of the outer one's tree.
    if (canvas->enabled && canvas->gameObject().activeInHierarchy() && Canvas::root(canvas->gameObject()) == canvas) {
      roots.push_back(canvas);
    }
  }
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
    return a->gameObject().serial() < b->gameObject().serial();
  });
  return roots;
}

std::optional<Rect> Interface::rectOf(const GameObject& object) {
  Canvas* root = Canvas::root(object);
  if (root == nullptr) return std::nullopt;
  std::vector<const GameObject*> chain;
  // Collects the object and its ancestors below the root; the loop further down places them in
  // reverse, since each rect depends on its parent's. For the root itself the chain is empty and
  // the reference frame is returned.
  for (const GameObject* at = &object; at != &root->gameObject(); at = &at->transform().parent()->gameObject()) {
    chain.push_back(at);
  }
  Rect rect = referenceFrame();
  for (auto at = chain.rbegin(); at != chain.rend(); ++at) rect = UiRect::place(**at, rect);
  return rect;
}

Selectable* Interface::controlOf(const GameObject& element) {
  // As a click on a button's icon reaches the button, the first enabled control up the tree takes it.
  Canvas* root = Canvas::root(element);
  // Outside any canvas there is no stopping point and the search runs to the top of the hierarchy.
  const GameObject* stop = root != nullptr ? &root->gameObject() : nullptr;
  for (const Transform* at = &element.transform(); at != nullptr; at = at->parent()) {
    for (Selectable* control : at->gameObject().getComponents<Selectable>()) {
      // Tests enabled rather than canPress(), so a control that is not interactable ends the
      // search and the press does not pass to one above it.
      if (control->enabled) return control;
    }
    if (&at->gameObject() == stop) break;
  }
  return nullptr;
}

Interface::Hit Interface::hitAt(Vec2 point) const {
  std::vector<Canvas*> ordered = canvases();
  // Reverse drawing order, so the canvas on top is asked first.
  for (auto canvas = ordered.rbegin(); canvas != ordered.rend(); ++canvas) {
    const GameObject* top = nullptr;
    visitCanvas(**canvas, [&](const GameObject& object, const Rect& rect) {
      // Overwritten by each later match, which leaves the element visited last, the one lying on
      // top.
      if (rect.contains(point) && takesPointer(object)) top = &object;
    });
    // An element without a control is still a hit, so a plain image shields the canvases below.
    if (top != nullptr) return Hit{top, controlOf(*top)};
  }
  return Hit{};
}

bool Interface::isPointerOverInterface(Vec2 point) const { return hitAt(point).element != nullptr; }

Selectable* Interface::selectableAt(Vec2 point) const { return hitAt(point).control; }

bool Interface::pressButton(std::string_view objectName) {
  for (const auto& object : objects_->objects()) {
    if (!object->activeInHierarchy() || object->name() != objectName) continue;
    // An object with no control on or above it is passed over in favour of the next of that name,
    // but the first control found decides the result even if it refuses.
    if (Selectable* control = controlOf(*object)) return control->press();
  }
  return false;
}

void Interface::queuePress(std::string objectName, std::string origin) {
  queuedPresses_.push_back({std::move(objectName), std::move(origin)});
}

void Interface::sampleInput() {
  Input* input = objects_->service<Input>();
  // Reported once per interface system, not in each frame.
  if (input != nullptr && input->sampledFrame() != clock_->frame() && !orderReported_) {
    orderReported_ = true;
    log_->error(
        "The interface system ran before the input system in this frame: add Input to the world first, "
        "or clicks and Submit arrive a frame late");
  }
  if (input != nullptr) {
    // Each press is hit-tested anew, so the second of two clicks in a frame meets the interface as
    // the first one left it.
    for (Vec2 point : input->pointerPresses()) {
      if (Selectable* control = hitAt(point).control) control->press();
    }
  }
  std::vector<QueuedPress> presses;
  // Swapped out before the loop because a press may queue further ones: those go into the emptied
  // queue and wait for the next input phase, leaving this iteration undisturbed.
  presses.swap(queuedPresses_);
  for (const QueuedPress& press : presses) {
    if (pressButton(press.objectName)) continue;
    const std::string missed = "\"" + press.objectName + "\": no active, interactable control of that name";
    if (press.origin.empty()) {
      log_->info("Press of " + missed);
    } else {
      log_->warning(press.origin + ": press of " + missed);
    }
  }
  if (input != nullptr) {
    navigate(*input);
    takeModalInput(*input);
  }
}

void Interface::takeModalInput(Input& input) {
  // Looked up after the presses above, so a modal canvas that one of them has made active takes
  // this frame's input already.
  std::vector<Canvas*> ordered = canvases();
  // Only the topmost canvas counts: a modal one beneath a canvas that is not modal takes nothing.
  if (ordered.empty() || !ordered.back()->modal) return;
  const Canvas& top = *ordered.back();
  const bool cancel = input.backKeyDown() || (input.hasButton(kCancelButton) && input.getButtonDown(kCancelButton));
  if (cancel && top.cancelButton && top.cancelButton->activeInHierarchy()) {
    if (Selectable* control = controlOf(*top.cancelButton)) control->press();
  }
  // Reached whether or not Cancel was pressed or a cancel button is set.
  input.withholdFromGame();
}

// Uses unscaled time, so toasts run out even while game time is slowed or stopped.
void Interface::afterRoutines() { toasts_.advance(clock_->unscaledDeltaTime()); }

// The control that can be pressed on the selected object itself, without climbing to ancestors.
// The selection survives a null result, so focus returns once the control can be pressed again.
Selectable* Interface::focused() const {
  GameObject* object = selected_.get();
  if (object == nullptr) return nullptr;
  for (Selectable* control : object->getComponents<Selectable>()) {
    if (control->canPress()) return control;
  }
  return nullptr;
}

void Interface::navigate(const Input& input) {
  Vec2 axes(input.getAxisRaw(kHorizontalAxis), input.getAxisRaw(kVerticalAxis));
  Vec2 direction(0.0f);
  if (std::max(std::fabs(axes.x), std::fabs(axes.y)) >= kNavigationThreshold) {
    // Keeps the stronger axis alone, horizontal on a tie: (0.6, -0.9) becomes (0, -1).
    direction = std::fabs(axes.x) >= std::fabs(axes.y) ? Vec2(std::copysign(1.0f, axes.x), 0.0f)
                                                       : Vec2(0.0f, std::copysign(1.0f, axes.y));
  }
  if (direction == Vec2(0.0f)) {
    // Forgetting the direction on release lets the next push move at once, even the same way.
    heldDirection_ = direction;
  } else if (direction != heldDirection_) {
    heldDirection_ = direction;
    repeatIn_ = kRepeatDelay;
    moveFocus(direction);
  } else {
    // The input phase runs before this frame's time is known, so the repeat counts the previous frame's.
    repeatIn_ -= clock_->unscaledDeltaTime();
    if (repeatIn_ <= 0.0f) {
      // Adding the interval carries the overshoot over: at -0.02 the next wait is 0.08 s. A long
      // frame still moves the focus only once.
      repeatIn_ += kRepeatInterval;
      moveFocus(direction);
    }
  }
  if (input.getKeyDown(Key::Tab)) cycleFocus(input.getKey(Key::LeftShift) || input.getKey(Key::RightShift) ? -1 : 1);
  // Comes after the focus moves, so Submit acts on the control reached in this same frame.
  if (input.getButtonDown(kSubmitButton)) {
    if (Selectable* control = focused()) control->press();
  }
}

void Interface::cycleFocus(int step) {
  Selectable* current = focused();
  Canvas* root = current != nullptr ? Canvas::root(current->gameObject()) : nullptr;
  if (current == nullptr) {
    // From nothing, Tab starts on the topmost canvas that has a control to focus.
    std::vector<Canvas*> ordered = canvases();
    for (auto canvas = ordered.rbegin(); canvas != ordered.rend() && root == nullptr; ++canvas) {
      visitCanvas(**canvas, [&](const GameObject& object, const Rect&) {
        for (Selectable* control : object.getComponents<Selectable>()) {
          if (control->canPress()) root = *canvas;
        }
      });
    }
  }
  if (root == nullptr || !root->enabled) return;
  std::vector<GameObject*> order;
  visitCanvas(*root, [&](const GameObject& object, const Rect&) {
    for (Selectable* control : object.getComponents<Selectable>()) {
      if (control->canPress()) {
        order.push_back(const_cast<GameObject*>(&object));
        // An object with several controls is one stop for Tab.
        break;
      }
    }
  });
  if (order.empty()) return;
  auto at = std::find(order.begin(), order.end(), current != nullptr ? &current->gameObject() : nullptr);
  auto count = static_cast<std::ptrdiff_t>(order.size());
  // Adding count keeps the remainder from going negative: of three controls, stepping back from
  // index 0 gives (0 - 1 + 3) % 3 = 2. With nothing focused the search ends at end(), and the step
  // picks the first or the last.
  std::ptrdiff_t index = at == order.end() ? (step > 0 ? 0 : count - 1) : ((at - order.begin()) + step + count) % count;
  selected_ = order[static_cast<std::size_t>(index)];
}

void Interface::moveFocus(Vec2 direction) {
  Selectable* current = focused();
  if (current == nullptr) return;
  Canvas* root = Canvas::root(current->gameObject());
  if (root == nullptr || !root->enabled) return;
  std::optional<Rect> from = rectOf(current->gameObject());
  // The rect is present because a root canvas was found just above.
  Vec2 origin = from->center();

  // Candidates lie within 45 degrees of the direction (the four directions' cones cover the plane, so every
  // control stays reachable from every other). Of those the best is near and well aligned: the score is the
  // distance along the direction over the squared distance. On a tie the earlier control in tree order wins.
  GameObject* best = nullptr;
  float bestScore = 0.0f;
  visitCanvas(*root, [&](const GameObject& object, const Rect& rect) {
    if (&object == &current->gameObject()) return;
    bool candidate = false;
    for (Selectable* control : object.getComponents<Selectable>()) candidate = candidate || control->canPress();
    if (!candidate) return;
    Vec2 delta = rect.center() - origin;
    float along = glm::dot(delta, direction);
    float across = std::fabs(direction.x * delta.y - direction.y * delta.x);
    // Also drops a control with the same centre, whose zero distance would make the score divide
    // by zero.
    if (along <= 0.0f || across > along) return;
    // Moving right, a control at (100, 50) scores 100 / 12500 = 0.008 and beats one straight ahead
    // at (200, 0) with 200 / 40000 = 0.005.
    float score = along / glm::dot(delta, delta);
    if (score > bestScore) {
      bestScore = score;
      best = const_cast<GameObject*>(&object);
    }
  });
  // With no candidate that way the focus stays where it is; unlike Tab, it does not wrap round.
  if (best != nullptr) selected_ = best;
}

}  // namespace platform
