/*
 * Finds pairs of collision boxes that may touch by sweeping sorted lists, one list per layer,
 * along an axis the layers share. Creating a proxy appends an entry to its layer's list, and
 * destroying one only leaves a hole there. A collision pass then closes the holes, restores the
 * order and sweeps the layer pairs the masks allow, after which pairs not found again are dropped.
 * Sorting moves entries about, so a proxy keeps a fixed handle: where_ maps it to the entry's
 * present layer and index, proxies_ maps it back to the proxy, and code that moves entries must
 * bring where_ up to date.
 */
#include "platform/physics/LayerSweepBroadphase.hpp"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace platform {

namespace {

enum Role : std::uint8_t {
  kResponds = 1,  // takes part in contact response (not a trigger)
  kDynamic = 2,   // moved by the simulation
  kReports = 4,   // carries a user pointer: a collider whose trigger contacts are reported
};

// Passes between two looks at the sort axis once one is chosen; measuring the spread walks all the
// lists, so it is not done in every pass.
constexpr int kAxisCheckInterval = 32;

// Removes the pairs that were not found again in this pass.
struct StalePairs final : btOverlapCallback {
  // Returning true from processOverlap makes the pair cache remove the pair, so an older stamp
  // means removal.
  explicit StalePairs(int stamp) : stamp(stamp) {}
  bool processOverlap(btBroadphasePair& pair) override { return pair.m_internalTmpValue != stamp; }
  int stamp;
};

// Matches pairs with the proxy on either side, because the cache may store the two in either
// order.
struct ContainsProxy final : btOverlapCallback {
  explicit ContainsProxy(btBroadphaseProxy* proxy) : proxy(proxy) {}
  bool processOverlap(btBroadphasePair& pair) override { return pair.m_pProxy0 == proxy || pair.m_pProxy1 == proxy; }
  btBroadphaseProxy* proxy;
};

}  // namespace

struct LayerSweepBroadphase::Proxy : btBroadphaseProxy {
  using btBroadphaseProxy::btBroadphaseProxy;
  std::uint32_t handle = kNoHandle;
};

// The downcast holds because createProxy makes the proxies of this broadphase, and it makes them
// as Proxy.
std::uint32_t LayerSweepBroadphase::handleOf(const btBroadphaseProxy* proxy) {
  return static_cast<const Proxy*>(proxy)->handle;
}

LayerSweepBroadphase::LayerSweepBroadphase(const LayerMasks& masks)
    : masks_(masks), proxyPool_(sizeof(Proxy), alignof(Proxy)), pairs_(new btHashedOverlappingPairCache()) {}

LayerSweepBroadphase::~LayerSweepBroadphase() {
  // Slots of freed handles are null, which destroy() skips. The proxies must go before proxyPool_
  // frees its chunks.
  for (Proxy* proxy : proxies_) proxyPool_.destroy(proxy);
  delete pairs_;
}

// A box with a NaN in it (an object moved to a NaN position) becomes empty: it sorts last and overlaps
// nothing, so the sort's ordering stays strict and no pair is made from it.
void LayerSweepBroadphase::storeEmptyBox(Entry& entry) {
  for (int k = 0; k < 3; ++k) {
    entry.min[k] = std::numeric_limits<btScalar>::infinity();
    entry.max[k] = -std::numeric_limits<btScalar>::infinity();
  }
}

btBroadphaseProxy* LayerSweepBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                     int /*shapeType*/, void* userPtr, int collisionFilterGroup,
                                                     int collisionFilterMask, btDispatcher* /*dispatcher*/) {
  auto* proxy = proxyPool_.make<Proxy>(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
  proxy->m_uniqueId = nextUid_++;
  auto group = static_cast<std::uint32_t>(collisionFilterGroup);
  // The lowest set bit of the group picks the layer: group 8 gives layer 3, and group 12 gives
  // layer 2 because its higher bit is ignored. Group 0 has no bit to count and goes to kNoLayer.
  const auto layerIndex = static_cast<std::uint32_t>(group == 0 ? kNoLayer : std::countr_zero(group));
  Entry entry{};
  storeBox(entry, aabbMin, aabbMax);
  // The role is worked out from the object's flags as they are now, so the object must have its
  // flags and user pointer set before its proxy is made.
  if (const auto* object = static_cast<const btCollisionObject*>(userPtr)) {
    if (object->hasContactResponse()) entry.role |= kResponds;
    if (!object->isStaticOrKinematicObject()) entry.role |= kDynamic;
    if (object->getUserPointer() != nullptr) entry.role |= kReports;
  }
  // where_ and proxies_ grow together so that one handle indexes both. A freed handle is reused
  // before a new one is added.
  if (freeHandles_.empty()) {
    entry.handle = static_cast<std::uint32_t>(where_.size());
    where_.push_back(0);
    proxies_.push_back(nullptr);
  } else {
    entry.handle = freeHandles_.back();
    freeHandles_.pop_back();
  }
  proxy->handle = entry.handle;
  Layer& layer = layers_[layerIndex];
  // Must come before the push_back: the list's size is then the index the new entry will get. The
  // entry goes at the end whatever its position, and the next pass sorts it into place.
  where_[entry.handle] = layerIndex << kIndexBits | static_cast<std::uint32_t>(layer.entries.size());
  proxies_[entry.handle] = proxy;
  layer.entries.push_back(entry);
  return proxy;
}

void LayerSweepBroadphase::destroyProxy(btBroadphaseProxy* base, btDispatcher* dispatcher) {
  auto* proxy = static_cast<Proxy*>(base);
  ContainsProxy containing(proxy);
  // The pairs go first, while the proxy they point to is still alive.
  pairs_->processAllOverlappingPairs(&containing, dispatcher);
  // The entry stays as a hole, so the other entries keep their indices and where_ stays right. The
  // hole no longer names the handle, which can therefore be reused before the hole is closed. The
  // count in holes must match, as closeHoles relies on it.
  entryOf(proxy->handle).handle = kNoHandle;
  ++layers_[where_[proxy->handle] >> kIndexBits].holes;
  proxies_[proxy->handle] = nullptr;
  freeHandles_.push_back(proxy->handle);
  proxyPool_.destroy(proxy);
}

void LayerSweepBroadphase::setAabb(btBroadphaseProxy* base, const btVector3& aabbMin, const btVector3& aabbMax,
                                   btDispatcher* /*dispatcher*/) {
  moveBox(static_cast<Proxy*>(base)->handle, aabbMin, aabbMax);
}

void LayerSweepBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
  const Entry& entry = entryOf(static_cast<const Proxy*>(proxy)->handle);
  aabbMin.setValue(entry.min[0], entry.min[1], entry.min[2]);
  aabbMax.setValue(entry.max[0], entry.max[1], entry.max[2]);
}

// Walks the lists without using their order, so it also works between passes, when boxes have
// moved or been added since the last sort.
void LayerSweepBroadphase::rayTest(const btVector3& rayFrom, const btVector3& /*rayTo*/,
                                   btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                                   const btVector3& aabbMax) {
  for (Layer& layer : layers_) {
    for (const Entry& entry : layer.entries) {
      if (entry.handle == kNoHandle) continue;
      // A swept box is tested as a plain ray by growing the stored box by the swept one: an entry
      // from 4 to 6 and a swept box from -1 to 1 give 3 to 7.
      btVector3 bounds[2] = {btVector3(entry.min[0], entry.min[1], entry.min[2]) - aabbMax,
                             btVector3(entry.max[0], entry.max[1], entry.max[2]) - aabbMin};
      btScalar lambda = 1;
      if (btRayAabb2(rayFrom, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, bounds, lambda, 0,
                     rayCallback.m_lambda_max)) {
        rayCallback.process(proxies_[entry.handle]);
      }
    }
  }
}

void LayerSweepBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                    btBroadphaseAabbCallback& callback) {
  aabbTest(aabbMin, aabbMax, callback, ~0u);
}

void LayerSweepBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                    btBroadphaseAabbCallback& callback, std::uint32_t layerMask) {
  for (int l = 0; l < kLayers; ++l) {
    if ((layerMask >> l & 1u) == 0) continue;
    for (const Entry& entry : layers_[static_cast<std::size_t>(l)].entries) {
      if (entry.handle == kNoHandle) continue;
      bool overlap = true;
      for (int axis = 0; axis < 3 && overlap; ++axis) {
        overlap = entry.min[axis] <= aabbMax[axis] && aabbMin[axis] <= entry.max[axis];
      }
      // The callback must not create proxies: the entry would be appended to a list being walked
      // here and could move its storage.
      if (overlap) callback.process(proxies_[entry.handle]);
    }
  }
}

// Gives a zero box when there are no entries. A box emptied by storeEmptyBox does not widen the
// result, since its infinities lose against both setMin and setMax.
void LayerSweepBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  aabbMin.setValue(0, 0, 0);
  aabbMax.setValue(0, 0, 0);
  bool any = false;
  for (const Layer& layer : layers_) {
    for (const Entry& entry : layer.entries) {
      if (entry.handle == kNoHandle) continue;
      btVector3 min(entry.min[0], entry.min[1], entry.min[2]);
      btVector3 max(entry.max[0], entry.max[1], entry.max[2]);
      if (!any) {
        aabbMin = min;
        aabbMax = max;
        any = true;
      } else {
        aabbMin.setMin(min);
        aabbMax.setMax(max);
      }
    }
  }
}

// Two solid objects need a test only if the simulation moves at least one of them. If either is a
// trigger, both must be reporting colliders. Two static solid colliders (roles 5 and 5) are
// skipped, while a trigger and a static solid collider (4 and 5) share kReports and are tested.
bool LayerSweepBroadphase::needsNarrowphase(std::uint8_t a, std::uint8_t b) {
  bool bothRespond = (a & b & kResponds) != 0;
  if (bothRespond) return ((a | b) & kDynamic) != 0;
  return (a & b & kReports) != 0;
}

void LayerSweepBroadphase::reindex(Layer& layer, std::size_t from, std::size_t to) {
  // The layer number is the layer's offset in layers_, so the argument must be an element of that
  // array and not a copy. It sits above the low kIndexBits bits, which hold the index.
  const auto layerBits = static_cast<std::uint32_t>(&layer - layers_.data()) << kIndexBits;
  for (std::size_t i = from; i < to; ++i) {
    const std::uint32_t handle = layer.entries[i].handle;
    if (handle != kNoHandle) where_[handle] = layerBits | static_cast<std::uint32_t>(i);
  }
}

void LayerSweepBroadphase::chooseAxis() {
  // Spread of the box centres along each axis; boxes that are empty or unbounded (a ground plane) say
  // nothing about where the objects are.
  double sum[3] = {0, 0, 0};
  double squares[3] = {0, 0, 0};
  double count = 0;
  for (const Layer& layer : layers_) {
    for (const Entry& entry : layer.entries) {
      if (entry.handle == kNoHandle) continue;
      double centre[3];
      bool usable = true;
      for (int axis = 0; axis < 3; ++axis) {
        double extent = static_cast<double>(entry.max[axis]) - entry.min[axis];
        centre[axis] = 0.5 * (static_cast<double>(entry.min[axis]) + entry.max[axis]);
        // An empty box has an extent of minus infinity, which passes the size test, but its centre
        // is NaN and fails the finite one. The negated comparison also rejects a NaN extent.
        if (!std::isfinite(centre[axis]) || !(extent < 1e6)) usable = false;
      }
      if (!usable) continue;
      for (int axis = 0; axis < 3; ++axis) {
        sum[axis] += centre[axis];
        squares[axis] += centre[axis] * centre[axis];
      }
      count += 1;
    }
  }
  // One box has no spread. Without a chosen axis, the next pass tries again.
  if (count < 2) return;
  double variance[3];
  // Mean of the squares minus the square of the mean: centres 0, 10 and 20 give 500 / 3 - 100,
  // about 66.7. The widest spread leaves the fewest boxes overlapping along the sweep.
  for (int axis = 0; axis < 3; ++axis)
    variance[axis] = squares[axis] / count - (sum[axis] / count) * (sum[axis] / count);
  int best = static_cast<int>(std::max_element(variance, variance + 3) - variance);
  // Some hysteresis: a re-sort along a new axis costs a full sort of every list.
  if (!axisChosen_ || variance[best] > 1.5 * variance[axis_]) {
    axis_ = best;
    axisChosen_ = true;
    offAxis_[0] = static_cast<std::uint32_t>((axis_ + 1) % 3);
    offAxis_[1] = static_cast<std::uint32_t>((axis_ + 2) % 3);
    for (Layer& layer : layers_) {
      // Drops the holes and the unused front space together; left in, the sort would scatter them
      // among the live entries.
      std::erase_if(layer.entries, [](const Entry& entry) { return entry.handle == kNoHandle; });
      layer.begin = 0;
      layer.holes = 0;
      std::sort(layer.entries.begin(), layer.entries.end(),
                [axis = axis_](const Entry& a, const Entry& b) { return a.min[axis] < b.min[axis]; });
      reindex(layer, 0, layer.entries.size());
    }
  }
}

// Needs at least one hole at or after layer.begin, or the searches below would run off the list.
// Live entries keep their relative order, and firstMoved is lowered to the first index the caller
// must reindex.
void LayerSweepBroadphase::closeHoles(Layer& layer, std::size_t& firstMoved) {
  std::vector<Entry>& entries = layer.entries;
  std::size_t first = layer.begin;
  while (entries[first].handle != kNoHandle) ++first;
  std::size_t last = entries.size() - 1;
  while (entries[last].handle != kNoHandle) --last;
  // Objects leave a lane at its near end and join at its far end, so holes gather at one end of a list;
  // close them from the shorter side.
  if (last + 1 - layer.begin < entries.size() - first) {
    // With 10 entries and one hole at index 2, the front side has 3 slots to visit against 8, so
    // entries 1 and 0 move to 2 and 1 and begin becomes 1.
    std::size_t write = last + 1;
    for (std::size_t read = last + 1; read-- > layer.begin;) {
      if (entries[read].handle != kNoHandle) entries[--write] = entries[read];
    }
    // The slots left behind still hold copies of live entries. They are marked as holes because
    // the queries walk the list from index 0 and would otherwise report those objects twice.
    for (std::size_t i = layer.begin; i < write; ++i) entries[i].handle = kNoHandle;
    // Done here because only this stretch changed, while firstMoved would make the caller reindex
    // to the end of the list.
    reindex(layer, write, last + 1);
    layer.begin = write;
  } else {
    std::size_t write = first;
    for (std::size_t read = first; read < entries.size(); ++read) {
      if (entries[read].handle != kNoHandle) entries[write++] = entries[read];
    }
    entries.resize(write);
    firstMoved = std::min(firstMoved, first);
  }
  layer.holes = 0;
  // Space at the front is given back once it outweighs the entries themselves.
  if (layer.begin > 0 && layer.begin >= entries.size() - layer.begin) {
    // The erase shifts no more entries than there are unused slots in front. Every index changes,
    // hence firstMoved = 0.
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(layer.begin));
    layer.begin = 0;
    firstMoved = 0;
  }
}

void LayerSweepBroadphase::sortLayer(Layer& layer) {
  std::vector<Entry>& entries = layer.entries;
  // The lowest index whose entry changed place. Starting at the size means that nothing moved and
  // makes the final reindex an empty range.
  std::size_t firstMoved = entries.size();
  if (layer.holes > 0) closeHoles(layer, firstMoved);
  const int axis = axis_;
  const std::size_t begin = layer.begin;
  const std::size_t count = entries.size();
  // Lists arrive nearly in order, so an insertion sort is one pass; a list that arrives shuffled (many
  // objects placed at once) is sorted outright once the shifting exceeds a few passes' worth.
  std::size_t budget = 8 * (count - begin) + 64;
  std::size_t shifts = 0;
  for (std::size_t i = begin + 1; i < count; ++i) {
    // Equal starts stay where they are, so ties cost no shifts.
    if (!(entries[i].min[axis] < entries[i - 1].min[axis])) continue;
    Entry moving = entries[i];
    std::size_t j = i;
    do {
      entries[j] = entries[j - 1];
      --j;
    } while (j > begin && moving.min[axis] < entries[j - 1].min[axis]);
    entries[j] = moving;
    firstMoved = std::min(firstMoved, j);
    shifts += i - j;
    if (shifts > budget) {
      std::sort(entries.begin() + static_cast<std::ptrdiff_t>(begin), entries.end(),
                [axis](const Entry& a, const Entry& b) { return a.min[axis] < b.min[axis]; });
      firstMoved = begin;
      break;
    }
  }
  reindex(layer, std::max(firstMoved, begin), count);
}

// Completes the overlap test on the two axes the sweep does not cover. Boxes that just touch count
// as overlapping.
bool LayerSweepBroadphase::overlapsOffAxis(const Entry& a, const Entry& b) const {
  const std::uint32_t u = offAxis_[0];
  const std::uint32_t v = offAxis_[1];
  return a.min[u] <= b.max[u] && b.min[u] <= a.max[u] && a.min[v] <= b.max[v] && b.min[v] <= a.max[v];
}

void LayerSweepBroadphase::candidate(const Entry& a, const Entry& b) {
  if (!needsNarrowphase(a.role, b.role)) return;
  // The cache returns the existing pair if the two already had one, so a lasting pair keeps its
  // state and only gets the new stamp. It returns null when its own filter refuses the pair.
  if (btBroadphasePair* pair = pairs_->addOverlappingPair(proxies_[a.handle], proxies_[b.handle])) {
    pair->m_internalTmpValue = stamp_;
  }
}

void LayerSweepBroadphase::sweepSelf(const Layer& layer) {
  const int axis = axis_;
  const std::vector<Entry>& e = layer.entries;
  // Handles are not checked here or in sweepPair, so sortLayer must have closed the holes first.
  // As the list is sorted, the first entry starting beyond this one's end stops the inner loop.
  for (std::size_t i = layer.begin; i < e.size(); ++i) {
    for (std::size_t k = i + 1; k < e.size() && e[k].min[axis] <= e[i].max[axis]; ++k) {
      if (overlapsOffAxis(e[i], e[k])) candidate(e[i], e[k]);
    }
  }
}

void LayerSweepBroadphase::sweepPair(const Layer& first, const Layer& second) {
  // Two passes over two sorted lists: a pair whose box in `first` starts no later than the one in `second`
  // is found in the first pass, the others in the second, so each overlapping pair is found exactly once.
  const int axis = axis_;
  const std::vector<Entry>& a = first.entries;
  const std::vector<Entry>& b = second.entries;
  // j never moves back, because the starts in `first` only rise. The skip below is strict and the
  // one in the second pass is not, so boxes with equal starts are found in the first pass only.
  std::size_t j = second.begin;
  for (std::size_t at = first.begin; at < a.size(); ++at) {
    const Entry& ea = a[at];
    while (j < b.size() && b[j].min[axis] < ea.min[axis]) ++j;
    for (std::size_t k = j; k < b.size() && b[k].min[axis] <= ea.max[axis]; ++k) {
      if (overlapsOffAxis(ea, b[k])) candidate(ea, b[k]);
    }
  }
  std::size_t i = first.begin;
  for (std::size_t at = second.begin; at < b.size(); ++at) {
    const Entry& eb = b[at];
    while (i < a.size() && a[i].min[axis] <= eb.min[axis]) ++i;
    for (std::size_t k = i; k < a.size() && a[k].min[axis] <= eb.max[axis]; ++k) {
      if (overlapsOffAxis(eb, a[k])) candidate(a[k], eb);
    }
  }
}

void LayerSweepBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  if (++stamp_ == 0) stamp_ = 1;  // 0 is what a fresh pair starts with
  // Tries in every pass until an axis is chosen, then in every 32nd. It comes before the sorting
  // because a change of axis changes the order the lists need.
  if (!axisChosen_ || ++passesSinceAxisCheck_ >= kAxisCheckInterval) {
    passesSinceAxisCheck_ = 0;
    chooseAxis();
  }
  // All the layers are sorted before any sweep, since a sweep reads two lists at once.
  for (Layer& layer : layers_) {
    if (layer.entries.size() > layer.begin) sortLayer(layer);
  }
  for (int first = 0; first < kLayers; ++first) {
    const Layer& a = layers_[static_cast<std::size_t>(first)];
    if (a.entries.size() == a.begin) continue;
    for (int second = first; second < kLayers; ++second) {
      // Only the bit for the higher layer in the lower layer's mask is read, so the masks must be
      // symmetric: a bit set only in the higher layer's mask has no effect.
      if ((masks_[static_cast<std::size_t>(first)] >> second & 1u) == 0) continue;
      const Layer& b = layers_[static_cast<std::size_t>(second)];
      if (b.entries.size() == b.begin) continue;
      if (first == second) {
        sweepSelf(a);
      } else {
        sweepPair(a, b);
      }
    }
  }
  // Must follow all the sweeps: in pass 42, a pair still stamped 41 was not found by any of them
  // and goes.
  StalePairs stale(stamp_);
  pairs_->processAllOverlappingPairs(&stale, dispatcher);
}

}  // namespace platform
