/*
 * Checks the pairs kept by LayerSweepBroadphase against an exhaustive comparison of every two
 * boxes. The fixture holds its own copy of each box in items_ beside the proxy registered for it,
 * and a change has to reach both: expected() works from the copies, found() reads the broadphase's
 * pair cache. The tests move, add and remove boxes, call calculateOverlappingPairs() and then
 * require the two sets to be equal.
 */
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/physics/LayerSweepBroadphase.hpp"

namespace {

using platform::LayerSweepBroadphase;

// Proxies on three layers: 0 touches 1, 1 touches itself, 2 touches nothing. Most objects are triggers
// with a user pointer (their pairs are kept); a few are solid and kinematic (a pair of two of those has no
// narrowphase and is never made).
class LayerSweepBroadphaseTest : public ::testing::Test {
 protected:
  struct Item {
    btBroadphaseProxy* proxy = nullptr;
    // Held by pointer so that its address survives growth and erasure in items_: the proxy refers
    // to the object by that address, and the pair sets identify it the same way.
    std::unique_ptr<btCollisionObject> object;
    btVector3 min, max;
    int layer = 0;
  };

  LayerSweepBroadphaseTest() : dispatcher_(&configuration_) {
    // Bit k of masks_[i] says that layer i touches layer k. The table has to stay symmetric, since
    // expected() looks a pair up from one side only.
    masks_[0] = 0b010;
    masks_[1] = 0b011;
    masks_[2] = 0;
    broadphase_ = std::make_unique<LayerSweepBroadphase>(masks_);
  }
  // The members are still alive while this body runs, so the proxies go before the broadphase, the
  // dispatcher and the collision objects they refer to.
  ~LayerSweepBroadphaseTest() override {
    for (Item& item : items_) broadphase_->destroyProxy(item.proxy, &dispatcher_);
  }

  btVector3 randomPoint(float range) {
    std::uniform_real_distribution<float> coordinate(0.0f, range);
    return {coordinate(random_), coordinate(random_), coordinate(random_)};
  }
  void randomBox(Item& item) {
    std::uniform_real_distribution<float> extent(0.2f, 3.0f);
    item.min = randomPoint(20.0f);
    item.max = item.min + btVector3(extent(random_), extent(random_), extent(random_));
  }
  void add() {
    Item item;
    item.layer = std::uniform_int_distribution<int>(0, 2)(random_);
    item.object = std::make_unique<btCollisionObject>();
    // Five equally likely values, so about one object in five is solid.
    bool solid = std::uniform_int_distribution<int>(0, 4)(random_) == 0;
    item.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                   (solid ? 0 : btCollisionObject::CF_NO_CONTACT_RESPONSE));
    item.object->setUserPointer(this);
    randomBox(item);
    item.proxy = broadphase_->createProxy(item.min, item.max, BOX_SHAPE_PROXYTYPE, item.object.get(), 1 << item.layer,
                                          static_cast<int>(masks_[item.layer]), &dispatcher_);
    items_.push_back(std::move(item));
  }

  std::set<std::pair<const void*, const void*>> expected() const {
    std::set<std::pair<const void*, const void*>> pairs;
    for (std::size_t i = 0; i < items_.size(); ++i) {
      for (std::size_t k = i + 1; k < items_.size(); ++k) {
        const Item& a = items_[i];
        const Item& b = items_[k];
        // The shift binds before the &. Layers 1 and 0 give 0b011 >> 0 & 1 = 1 and are compared
        // further; two boxes on layer 0 give 0b010 >> 0 & 1 = 0 and are skipped.
        if ((masks_[a.layer] >> b.layer & 1u) == 0) continue;
        if (a.object->hasContactResponse() && b.object->hasContactResponse()) continue;
        bool overlap = true;
        // Bounds are inclusive, so boxes that merely share a face count as overlapping.
        for (int axis = 0; axis < 3; ++axis)
          overlap = overlap && a.min[axis] <= b.max[axis] && b.min[axis] <= a.max[axis];
        // Ordering the two addresses gives a pair one key whichever object comes first, as found()
        // does too. std::minmax returns references to temporaries here, so its result has to be
        // used within this expression.
        if (overlap) pairs.insert(std::minmax<const void*>(a.object.get(), b.object.get()));
      }
    }
    return pairs;
  }
  std::set<std::pair<const void*, const void*>> found() {
    std::set<std::pair<const void*, const void*>> pairs;
    const btBroadphasePairArray& array = broadphase_->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < array.size(); ++i) {
      pairs.insert(std::minmax<const void*>(array[i].m_pProxy0->m_clientObject, array[i].m_pProxy1->m_clientObject));
    }
    return pairs;
  }

  // Declared before the dispatcher, which is constructed from it and must be destroyed first.
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_;
  LayerSweepBroadphase::LayerMasks masks_{};
  std::unique_ptr<LayerSweepBroadphase> broadphase_;
  std::vector<Item> items_;
  // The fixed seed repeats the same run each time with the same standard library, so a failing
  // pass can be reproduced.
  std::mt19937 random_{20240501};
};

TEST_F(LayerSweepBroadphaseTest, KeepsExactlyThePairsABruteForceFindsThroughMovesArrivalsAndRemovals) {
  for (int i = 0; i < 80; ++i) add();
  std::size_t pairsSeen = 0;
  for (int pass = 0; pass < 300; ++pass) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    // Most move a little (the lists stay nearly sorted), some jump, some leave, some arrive; every few
    // passes the whole crowd drifts along one axis, so the sweep axis changes too.
    const btVector3 drift = pass % 100 < 50 ? btVector3(0.05f, 0, 0) : btVector3(0, 0, 0.4f);
    for (Item& item : items_) {
      int roll = std::uniform_int_distribution<int>(0, 99)(random_);
      // Rolls 0 to 59 shift the box by up to 0.15 either way on each axis plus the drift, 60 to 62
      // place it afresh, and the rest leave it still. setAabb() is called in all three cases, so
      // unchanged boxes are exercised too.
      if (roll < 60) {
        btVector3 step = randomPoint(0.3f) - btVector3(0.15f, 0.15f, 0.15f) + drift;
        item.min += step;
        item.max += step;
      } else if (roll < 63) {
        randomBox(item);
      }
      broadphase_->setAabb(item.proxy, item.min, item.max, &dispatcher_);
    }
    for (int leave = std::uniform_int_distribution<int>(0, 3)(random_); leave > 0 && !items_.empty(); --leave) {
      std::size_t at = std::uniform_int_distribution<std::size_t>(0, items_.size() - 1)(random_);
      // The proxy goes first, because erasing the item frees the collision object it points to.
      broadphase_->destroyProxy(items_[at].proxy, &dispatcher_);
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    for (int arrive = std::uniform_int_distribution<int>(0, 3)(random_); arrive > 0; --arrive) add();
    broadphase_->calculateOverlappingPairs(&dispatcher_);
    auto want = expected();
    ASSERT_EQ(found(), want);
    pairsSeen += want.size();
    for (const Item& item : items_) {
      btVector3 min, max;
      broadphase_->getAabb(item.proxy, min, max);
      ASSERT_EQ(min, item.min);
      ASSERT_EQ(max, item.max);
    }
  }
  // Two empty sets would compare equal as well, so this makes sure the passes had real pairs to
  // get right.
  EXPECT_GT(pairsSeen, 1000u) << "the crowd is dense enough to make many pairs";
}

TEST_F(LayerSweepBroadphaseTest, HolesAtTheFrontOfAListAreClosedWithoutLosingOrder) {
  // A column of boxes along z, the way enemies fill a lane; those at the near end leave every pass and new
  // ones join at the far end.
  masks_[0] = 0b1;
  // Built again because the masks are handed over at construction. No proxy exists yet, so none is
  // left behind in the old one.
  broadphase_ = std::make_unique<LayerSweepBroadphase>(masks_);
  for (int i = 0; i < 200; ++i) {
    Item item;
    item.object = std::make_unique<btCollisionObject>();
    item.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    item.object->setUserPointer(this);
    item.min = btVector3(0, 0, static_cast<float>(i));
    // Box i spans z from i to i + 1.5: box 0 reaches into box 1 at 1 but not box 2 at 2. A column
    // of 200 therefore has 199 pairs.
    item.max = item.min + btVector3(1, 1, 1.5f);
    item.proxy =
        broadphase_->createProxy(item.min, item.max, BOX_SHAPE_PROXYTYPE, item.object.get(), 1, 1, &dispatcher_);
    items_.push_back(std::move(item));
  }
  float far = 200;
  for (int pass = 0; pass < 400; ++pass) {
    // Two leave and two join, so the count stays at 200 while 400 passes replace 800 boxes, the
    // whole column four times over.
    for (int leave = 0; leave < 2; ++leave) {
      auto nearest = std::min_element(items_.begin(), items_.end(),
                                      [](const Item& a, const Item& b) { return a.min.z() < b.min.z(); });
      broadphase_->destroyProxy(nearest->proxy, &dispatcher_);
      items_.erase(nearest);
      Item item;
      item.object = std::make_unique<btCollisionObject>();
      item.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
      item.object->setUserPointer(this);
      item.min = btVector3(0, 0, far);
      item.max = item.min + btVector3(1, 1, 1.5f);
      far += 1;
      item.proxy =
          broadphase_->createProxy(item.min, item.max, BOX_SHAPE_PROXYTYPE, item.object.get(), 1, 1, &dispatcher_);
      items_.push_back(std::move(item));
    }
    broadphase_->calculateOverlappingPairs(&dispatcher_);
    ASSERT_EQ(found(), expected()) << "pass " << pass;
  }
  EXPECT_EQ(found().size(), items_.size() - 1) << "each box overlaps the next one along the column";
}

}  // namespace
