#include "screens/OptionsScreen.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/scene/World.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Interface.hpp"
#include "screens/OptionsPage.hpp"
#include "screens/PublicConstString.hpp"
#include "screens/ZibToggleSound.hpp"
#include "screens/ZibToggleState.hpp"

const platform::TypeInfo& OptionsScreen::typeInfo() {
  static const platform::TypeInfo info = platform::describe<OptionsScreen>("OptionsScreen")
                                             .state("overlay", &OptionsScreen::overlay)
                                             .state("returnFocus", &OptionsScreen::returnFocus)
                                             .message("Close", &OptionsScreen::Close)
                                             .message("ShowPage", &OptionsScreen::ShowPage);
  return info;
}

void OptionsScreen::Close() {
  if (!overlay) {
    platform::World::of(*this).loadScene(PublicConstString::menuScene);
    return;
  }
  // Escape and the BACK button in one frame close it once.
  if (closing_) return;
  closing_ = true;
  destroy(gameObject());
  // The screen is gone only at the end of the frame: until then it would still hold the input.
  gameObject().setActive(false);
  // The switches of the screen below (the pause menu's TIPS, SOUND, MUSIC) still show the values of before.
  for (auto* toggle : registry().findObjectsOfType<Quorrel::Types::ZibToggleState>()) toggle->ShowStored();
  for (auto* toggle : registry().findObjectsOfType<Quorrel::Types::ZibToggleSound>()) toggle->ShowStored();
  auto* events = registry().service<platform::Interface>();
  if (events != nullptr && returnFocus) events->setSelected(returnFocus.get());
}

namespace {

platform::GameObject* buttonTo(platform::GameObject& object, std::int32_t index) {
  for (const platform::Button* button : object.getComponents<platform::Button>()) {
    if (button->message == "ShowPage" && button->argument.kind == platform::MessageArg::Kind::Int &&
        button->argument.intValue == index) {
      return &object;
    }
  }
  for (std::size_t i = 0; i < object.transform().childCount(); ++i) {
    if (auto* found = buttonTo(object.transform().child(i)->gameObject(), index)) return found;
  }
  return nullptr;
}

}  // namespace

void OptionsScreen::ShowPage(std::int32_t index) {
  std::vector<OptionsPage*> pages;
  for (std::size_t i = 0; i < gameObject().transform().childCount(); ++i) {
    if (auto* page = gameObject().transform().child(i)->gameObject().getComponent<OptionsPage>()) pages.push_back(page);
  }
  if (index < 0 || static_cast<std::size_t>(index) >= pages.size()) {
    log().error("OptionsScreen: no page " + std::to_string(index) + " (it has " + std::to_string(pages.size()) + ")");
    return;
  }
  auto* events = registry().service<platform::Interface>();
  OptionsPage& shown = *pages[static_cast<std::size_t>(index)];
  for (OptionsPage* page : pages) {
    if (page == &shown || !page->gameObject().activeSelf()) continue;
    // A click or a press by name does not move the focus: coming back, it goes to the button that led
    // away, as Submit would have found it.
    platform::GameObject* leader = buttonTo(page->gameObject(), index);
    page->lastSelected = leader != nullptr ? leader : events != nullptr ? events->selected() : nullptr;
    page->gameObject().setActive(false);
  }
  shown.gameObject().setActive(true);
  if (auto* canvas = gameObject().getComponent<platform::Canvas>()) canvas->cancelButton = shown.backButton;
  platform::GameObject* focus = shown.lastSelected ? shown.lastSelected.get() : shown.firstButton.get();
  if (events != nullptr && focus != nullptr) events->setSelected(focus);
}
