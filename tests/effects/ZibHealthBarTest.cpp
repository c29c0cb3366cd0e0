/*
 * Creates a fresh boss from its template for each case in one running engine, damages it by
 * message and compares the bar with the expected fraction. One frame runs before the full health
 * is read, and another after the damage so that the bar can follow.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "actors/ZibEnemy.hpp"
#include "effects/ZibHealthBar.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Message.hpp"
#include "platform/core/ObjectRegistry.hpp"
#include "platform/core/Transform.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/scene/Engine.hpp"
#include "session/GameTypes.hpp"

// The shipped bosses' health bars, in the game scene: the fill follows the boss's health as shots take it,
// its +x end staying put, and the bar changes nothing of the fight.
namespace {

// The fraction is the health left over the full health: 45 off the ogre's 90 shows 0.5, and 30 off
// the titan's 150 shows 0.8.
struct Case {
  const char* boss;
  float damage;
  float shown;
};

TEST(ZibHealthBar, TheShippedBossesBarsFollowTheirHealth) {
  platform::Log log;
  platform::TypeRegistry types;
  registerGameTypes(types);
  platform::EngineOptions options;
  options.dataDir = LANEFIRE_DATA_DIR;
  platform::Engine engine(log, types, options);
  engine.start("GameScreen");
  for (const Case& c :
       {Case{"BossOgre", 0.0f, 1.0f}, Case{"BossOgre", 45.0f, 0.5f}, Case{"BossOgre", 80.0f, 1.0f / 9.0f},
        Case{"BossTitan", 30.0f, 0.8f}, Case{"BossTitan", 149.0f, 1.0f / 150.0f}}) {
    SCOPED_TRACE(std::string(c.boss) + " after " + std::to_string(c.damage));
    platform::GameObject& boss = engine.world().objects().instantiate(*engine.world().templates().find(c.boss));
    engine.frame(1.0 / 60.0);
    auto* enemy = boss.getComponent<Quorrel::ZibEnemy>();
    platform::Transform* bar = boss.transform().find("HealthBar");
    ASSERT_NE(bar, nullptr);
    auto* shown = bar->gameObject().getComponent<Quorrel::ZibHealthBar>();
    ASSERT_NE(shown, nullptr);
    const float fullHealth = enemy->health;
    // The message adds its value to the health, hence the minus sign; the zero case sends nothing
    // and checks an untouched bar.
    if (c.damage > 0.0f) platform::send(boss, "ChangeHealth", -c.damage);
    engine.frame(1.0 / 60.0);

    EXPECT_FLOAT_EQ(enemy->health, fullHealth - c.damage) << "the bar took part in the fight";
    EXPECT_NEAR(shown->shownHealth, c.shown, 1e-6f);
    const platform::Transform& fill = *shown->fill;
    EXPECT_NEAR(fill.localScale().x, c.shown, 1e-6f);
    // The fill scales about its centre, so it must shift as it shrinks: at 0.5 the centre sits at
    // width / 4 and the half length is width / 4, which leaves the end at width / 2.
    EXPECT_NEAR(fill.localPosition().x + c.shown * shown->width * 0.5f, shown->width * 0.5f, 1e-5f)
        << "the fill's +x end moved";
    engine.world().objects().destroy(boss);
  }
}

}  // namespace
