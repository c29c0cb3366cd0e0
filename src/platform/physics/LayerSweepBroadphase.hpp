#pragma once

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/physics/BlockPool.hpp"

namespace platform {

// Bullet's broadphase for the physics world: it finds the pairs of collision objects whose boxes overlap,
// for the narrowphase to test their real shapes. Proxies are kept per object layer, each layer as a list
// sorted along one axis (sort and sweep), and only layers that the collision matrix lets touch are swept
// against each other. So ten thousand enemies on one layer that never touch each other cost one pass over
// their list per step, however much their boxes overlap, where a single tree of every object would visit
// each enemy's neighbours every time it moves.
//
// Contract, per calculateOverlappingPairs():
//   - the pair cache holds exactly the pairs whose boxes overlap now, on layers that touch, that pass the
//     cache's group/mask test and whose narrowphase can matter: a contact response (both objects respond
//     and one is dynamic) or a trigger report (one object has no contact response and both carry a user
//     pointer, which the physics world sets on its colliders only). Every other pair is never made.
//   - pairs that stopped overlapping are removed (their manifolds released); pairs that go on keep theirs.
// A proxy's layer is the lowest bit of its collision filter group (none: it pairs with nothing). The sweep
// axis is the one along which the objects are spread widest, checked every few passes. Lists stay nearly
// sorted from one pass to the next, so re-sorting them is an insertion sort over a list in order.
class LayerSweepBroadphase final : public btBroadphaseInterface {
 public:
  static constexpr int kLayers = 32;
  using LayerMasks = std::array<std::uint32_t, kLayers>;

  // `masks[i]` has bit j set when layer i touches layer j (symmetric).
  explicit LayerSweepBroadphase(const LayerMasks& masks);
  LayerSweepBroadphase(const LayerSweepBroadphase&) = delete;
  LayerSweepBroadphase& operator=(const LayerSweepBroadphase&) = delete;
  ~LayerSweepBroadphase() override;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
  // Ray and box queries visit every proxy; the physics world itself uses neither on its hot path.
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
               const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
  // Only proxies on the layers set in `layerMask`.
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback,
                std::uint32_t layerMask);
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  btOverlappingPairCache* getOverlappingPairCache() override { return pairs_; }
  const btOverlappingPairCache* getOverlappingPairCache() const override { return pairs_; }
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void printStats() override {}

 private:
  struct Proxy;
  struct Entry {
    btScalar min[3];
    btScalar max[3];
    std::uint32_t handle;  // kNoHandle: a hole left by a destroyed proxy, closed at the next pass
    std::uint8_t role;
  };
  // A layer's entries, sorted along the sweep axis from `begin` on. Entries before `begin` are space left
  // when holes near the front were closed by moving the front part up (cheaper than moving everything
  // behind them down); they count as holes for every loop that looks at them.
  struct Layer {
    std::vector<Entry> entries;
    std::size_t begin = 0;
    std::size_t holes = 0;
  };
  // Where a proxy's entry is now, packed (layer << kIndexBits | index) so that the table of ten thousand
  // stays small enough to live in the cache; entries move as lists are sorted, handles stay.
  static constexpr int kIndexBits = 26;
  static constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;

 public:
  static constexpr std::uint32_t kNoHandle = ~std::uint32_t{0};

  // A proxy's handle: a small number that names it for moveBox().
  static std::uint32_t handleOf(const btBroadphaseProxy* proxy);
  // setAabb() without Bullet's proxy: for the physics world's hot loop over thousands of moved colliders,
  // which keeps the handle next to its own data and so never touches the proxy's memory.
  void moveBox(std::uint32_t handle, const btVector3& aabbMin, const btVector3& aabbMax) {
    storeBox(entryOf(handle), aabbMin, aabbMax);
  }
  void moveBox(std::uint32_t handle, btScalar lowX, btScalar lowY, btScalar lowZ, btScalar highX, btScalar highY,
               btScalar highZ) {
    const bool numbers =
        (lowX == lowX) & (lowY == lowY) & (lowZ == lowZ) & (highX == highX) & (highY == highY) & (highZ == highZ);
    Entry& entry = entryOf(handle);
    if (!numbers) [[unlikely]] {
      storeEmptyBox(entry);
      return;
    }
    entry.min[0] = lowX;
    entry.min[1] = lowY;
    entry.min[2] = lowZ;
    entry.max[0] = highX;
    entry.max[1] = highY;
    entry.max[2] = highZ;
  }
  // Where moveBox() will write, for a prefetch.
  const void* boxAddress(std::uint32_t handle) const { return &entryOf(handle); }

 private:
  // The extra list for proxies without a layer; it is never swept.
  static constexpr int kNoLayer = kLayers;

  // Inline: the physics world's pass over thousands of moved colliders calls it for each.
  static void storeBox(Entry& entry, const btVector3& aabbMin, const btVector3& aabbMax) {
    const btScalar* low = aabbMin.m_floats;
    const btScalar* high = aabbMax.m_floats;
    // One test for all six numbers (NaN is the one value unequal to itself), so the common case is one branch.
    const bool numbers = (low[0] == low[0]) & (low[1] == low[1]) & (low[2] == low[2]) & (high[0] == high[0]) &
                         (high[1] == high[1]) & (high[2] == high[2]);
    if (!numbers) [[unlikely]] {
      storeEmptyBox(entry);
      return;
    }
    for (int axis = 0; axis < 3; ++axis) {
      entry.min[axis] = low[axis];
      entry.max[axis] = high[axis];
    }
  }
  static void storeEmptyBox(Entry& entry);
  Entry& entryOf(std::uint32_t handle) {
    const std::uint32_t at = where_[handle];
    return layers_[at >> kIndexBits].entries[at & kIndexMask];
  }
  const Entry& entryOf(std::uint32_t handle) const {
    const std::uint32_t at = where_[handle];
    return layers_[at >> kIndexBits].entries[at & kIndexMask];
  }
  static bool needsNarrowphase(std::uint8_t a, std::uint8_t b);
  void sortLayer(Layer& layer);
  void chooseAxis();
  void closeHoles(Layer& layer, std::size_t& firstMoved);
  void sweepSelf(const Layer& layer);
  void sweepPair(const Layer& a, const Layer& b);
  void candidate(const Entry& a, const Entry& b);
  bool overlapsOffAxis(const Entry& a, const Entry& b) const;
  void reindex(Layer& layer, std::size_t from, std::size_t to);

  LayerMasks masks_;
  std::array<Layer, kLayers + 1> layers_;
  BlockPool proxyPool_;
  std::vector<std::uint32_t> where_;  // by handle
  std::vector<Proxy*> proxies_;       // by handle
  std::vector<std::uint32_t> freeHandles_;
  btHashedOverlappingPairCache* pairs_;
  int axis_ = 0;
  bool axisChosen_ = false;
  int passesSinceAxisCheck_ = 0;
  int stamp_ = 0;
  int nextUid_ = 1;
  std::uint32_t offAxis_[2] = {1, 2};
};

}  // namespace platform
