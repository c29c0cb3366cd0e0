// The autopilot's judgement on hand-made play fields: where it heads and when it fires, and with what.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "autopilot/LanePlanner.hpp"
#include "autopilot/PlayField.hpp"

namespace {

using Kind = PlayField::Kind;

constexpr float kFrame = 1.0f / 60.0f;

const std::vector<float> kLanes{-4.0f, -2.0f, 0.0f, 2.0f, 4.0f};

// Five lanes at x = -4 … 4, the character standing on `lane`, narrow shots of 5 (Fire1) and 10 (Fire2)
// damage flying at 15 units per second from z = 0.8, one every 0.2 s.
PlayField field(int lane, std::vector<PlayField::Walker> walkers, std::vector<PlayField::Shot> shots = {}) {
  PlayField f;
  f.lanes = kLanes;
  f.heading = lane;
  f.playerX = f.lanes[static_cast<std::size_t>(lane)];
  f.muzzleZ = 0.8f;
  f.shotSpeed = 15.0f;
  f.shootRate = 0.2f;
  f.moveAxis = "Horizontal";
  f.guns = {{"Fire1", "", 5.0f, 0.15f}, {"Fire2", "", 10.0f, 0.15f}};
  f.walkers = std::move(walkers);
  f.shots = std::move(shots);
  return f;
}

float laneX(int lane) { return kLanes[static_cast<std::size_t>(lane)]; }

PlayField::Walker enemy(int lane, float z, float health = 3.0f, float speed = 2.0f) {
  PlayField::Walker walker;
  walker.lane = lane;
  walker.x = laneX(lane);
  walker.z = z;
  walker.speed = speed;
  walker.health = health;
  return walker;
}

// A pickup that shots stop at unless `shotsPass`, and that helps the character when `helps`.
PlayField::Walker pickup(int lane, float z, bool shotsPass = false, bool helps = false) {
  PlayField::Walker walker = enemy(lane, z, 0.0f);
  walker.kind = Kind::Pickup;
  walker.stopsShots = !shotsPass;
  walker.wanted = helps;
  return walker;
}

PlayField::Shot shot(int lane, float z, float damage = 5.0f) { return {laneX(lane), 0.15f, z, 15.0f, damage}; }

// Fire1 narrow, 5 damage; Fire2 3.4 wide (it reaches the neighbouring lanes), 3 damage.
PlayField withSpread(PlayField f) {
  f.guns[1].damage = 3.0f;
  f.guns[1].halfWidth = 1.7f;
  return f;
}

struct PlanCase {
  const char* what;
  PlayField field;
  int lane;
  std::optional<std::size_t> gun;
};

void PrintTo(const PlanCase& c, std::ostream* out) { *out << c.what; }

class LanePlannerTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(LanePlannerTest, HeadsForTheRightLaneAndFiresOnlyWhenAShotWillCount) {
  const PlanCase& c = GetParam();
  LanePlanner::Decision decision = LanePlanner::decide(c.field, kFrame);
  EXPECT_EQ(decision.lane, c.lane);
  EXPECT_EQ(decision.gun, c.gun);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanePlannerTest,
    ::testing::Values(
        PlanCase{"emptyFieldWaitsInTheMiddle", field(0, {}), 2, std::nullopt},
        PlanCase{"goesToTheEnemysLaneWithoutFiringOnTheWay", field(2, {enemy(0, 20.0f)}), 0, std::nullopt},
        PlanCase{"firesTheFirstGunWhenBothKillInOneShot", field(3, {enemy(3, 20.0f)}), 3, 0u},
        PlanCase{"firesTheGunThatNeedsFewerShots", field(3, {enemy(3, 20.0f, 8.0f)}), 3, 1u},
        PlanCase{"firesAtTheNearestEnemyOfItsLaneByItsHealth",
                 field(1, {enemy(1, 25.0f, 3.0f), enemy(1, 12.0f, 8.0f)}), 1, 1u},
        PlanCase{"anEnemyShotsAreAlreadyFlyingAtNeedsNoMore", field(2, {enemy(2, 20.0f)}, {shot(2, 5.0f)}), 2,
                 std::nullopt},
        PlanCase{"shotsInFlightCountTowardAToughEnemy", field(2, {enemy(2, 20.0f, 8.0f)}, {shot(2, 5.0f)}), 2, 0u},
        PlanCase{"aPickupAheadShieldsTheEnemyBehindIt", field(2, {pickup(2, 10.0f), enemy(2, 13.0f)}), 2,
                 std::nullopt},
        PlanCase{"aShotFlyingIntoAPickupDoesNotCountAgainstTheEnemyBehind",
                 field(2, {pickup(2, 10.0f), enemy(2, 13.0f)}, {shot(2, 5.0f)}), 2, std::nullopt},
        PlanCase{"anEnemyBehindTheMuzzleIsPastSaving", field(2, {enemy(2, 0.0f)}), 2, std::nullopt},
        PlanCase{"theNearerDeadlineFirst", field(2, {enemy(1, 25.0f), enemy(3, 8.0f)}), 3, std::nullopt},
        // Lane 0 holds an enemy that has 3.3 s left, lane 4 one with 3.0 s: going to lane 4 first leaves no
        // time to come back, but a shot fired here first still leaves time to walk over.
        PlanCase{"shootsWhereItStandsWhenTheWalkWouldCostTheOtherEnemy",
                 field(0, {enemy(0, 8.1f), enemy(4, 7.5f)}), 0, 0u},
        PlanCase{"firesPassingThroughALaneWhileHeadingForAnother",
                 [] {
                   PlayField f = field(2, {enemy(2, 28.0f), enemy(0, 6.0f)});
                   f.heading = 0;
                   return f;
                 }(),
                 0, 0u},
        PlanCase{"shotsFlyThroughPickupsThatDoNotStopThem", field(2, {pickup(2, 10.0f, true), enemy(2, 13.0f)}), 2, 0u},
        PlanCase{"aWideShotReachesTheNeighbouringLane", withSpread(field(2, {enemy(3, 20.0f)})), 3, 1u},
        PlanCase{"theNarrowShotWhenItKillsSooner", withSpread(field(3, {enemy(3, 20.0f, 5.0f)})), 3, 0u},
        // Both shots kill in one: the wide one meets the nearer enemy of the next lane, which is more pressing.
        PlanCase{"onATieTheShotAtTheMorePressingEnemy",
                 withSpread(field(2, {enemy(2, 25.0f, 5.0f), enemy(1, 12.0f, 3.0f)})), 2, 1u},
        PlanCase{"goesForAHelpfulPickupWhenTheEnemiesCanWait",
                 field(2, {pickup(0, 8.0f, true, true), enemy(4, 28.0f)}), 0, std::nullopt},
        PlanCase{"letsAPickupGoWhenAnEnemyCannotWait", field(2, {pickup(0, 8.0f, true, true), enemy(4, 9.0f)}), 4,
                 std::nullopt},
        PlanCase{"letsAPickupGoThatItCannotReachInTime", field(4, {pickup(0, 2.0f, true, true)}), 2, std::nullopt},
        PlanCase{"letsAPickupGoThatDoesNotHelp", field(4, {pickup(0, 8.0f, true, false)}), 2, std::nullopt},
        PlanCase{"aGunWithoutAControlCannotFire",
                 [] {
                   PlayField f = field(3, {enemy(3, 20.0f, 8.0f)});
                   f.guns[1].button.clear();
                   return f;
                 }(),
                 3, 0u},
        PlanCase{"noGunNoPlan",
                 [] {
                   PlayField f = field(3, {enemy(0, 20.0f)});
                   f.guns.clear();
                   return f;
                 }(),
                 2, std::nullopt}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(LanePlannerTest, FarMoreJobsThanOrdersItPlaysOutStillGiveALane) {
  // Four in every lane: far more orders than the search plays out in full.
  std::vector<PlayField::Walker> walkers;
  for (int lane = 0; lane < 5; ++lane) {
    for (int i = 0; i < 4; ++i) {
      walkers.push_back(pickup(lane, 6.0f + 5.0f * static_cast<float>(i)));
      walkers.push_back(enemy(lane, 8.0f + 5.0f * static_cast<float>(i) + static_cast<float>(lane) * 0.3f));
    }
  }
  LanePlanner::Decision decision = LanePlanner::decide(field(2, walkers), kFrame);
  EXPECT_GE(decision.lane, 0);
  EXPECT_LE(decision.lane, 4);
}

}  // namespace
