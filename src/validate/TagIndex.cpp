/*
 * Groups the loaded objects by tag once, then answers a lookup by filtering one group by where its
 * objects live. The constructor also notes the trees that outlast their scene and, for a scene
 * opened over others, the files that open it; find() weighs both against the file of the asking
 * object. The index holds pointers into the loaded data, which must outlive it.
 */
#include "validate/TagIndex.hpp"

#include <algorithm>

#include "effects/ZibGlobalMusic.hpp"
#include "platform/core/GameObject.hpp"
#include "screens/OptionsOpener.hpp"

namespace {

void addTree(const platform::GameObject& root, std::vector<const platform::GameObject*>& into) {
  into.push_back(&root);
  for (const platform::Transform* child : root.transform().children()) addTree(child->gameObject(), into);
}

}  // namespace

TagIndex::TagIndex(const LoadedData& data) : data_(&data) {
  for (const platform::GameObject* object : data.objects()) {
    byTag_[object->tag()].push_back(object);
    const LoadedData::File* file = data.fileOf(*object);
    if (file != nullptr && !file->isTemplate() && object->getComponent<Quorrel::ZibGlobalMusic>() != nullptr) {
      // The whole tree is kept, since a tagged child travels with its root. An object added twice
      // does no harm: kept_ is searched only for membership.
      addTree(*object, kept_);
    }
    if (const auto* opener = object->getComponent<OptionsOpener>(); opener != nullptr && file != nullptr) {
      hosts_[opener->optionsScene].push_back(file);
    }
  }
}

std::vector<const platform::GameObject*> TagIndex::find(std::string_view tag, const platform::GameObject& from,
                                                        bool withClones) const {
  std::vector<const platform::GameObject*> found;
  auto tagged = byTag_.find(tag);
  if (tagged == byTag_.end()) return found;
  const LoadedData::File* origin = data_->fileOf(from);
  const bool fromTemplate = origin == nullptr || origin->isTemplate();
  for (const platform::GameObject* object : tagged->second) {
    const LoadedData::File* file = data_->fileOf(*object);
    if (file == nullptr) continue;
    const bool kept = std::find(kept_.begin(), kept_.end(), object) != kept_.end();
    bool hosted = false;
    if (origin != nullptr && !origin->isTemplate()) {
      auto hosts = hosts_.find(origin->scene);
      hosted = hosts != hosts_.end() && std::find(hosts->second.begin(), hosts->second.end(), file) != hosts->second.end();
    }
    // Asked from scene A, an object of scene B counts only when it is kept or B opens A; a
    // template's object depends on withClones alone.
    const bool reachable = file->isTemplate() ? withClones : (fromTemplate || file == origin || kept || hosted);
    if (reachable) found.push_back(object);
  }
  return found;
}

bool TagIndex::anyTagged(std::string_view tag) const { return byTag_.find(tag) != byTag_.end(); }
