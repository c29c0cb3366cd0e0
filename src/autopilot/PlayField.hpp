#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ObjectRegistry;
}  // namespace platform

namespace Quorrel {
class ZibGameController;
}  // namespace Quorrel

// One look at the play field of a run, as the player sees it on the screen: the lanes, where the character
// stands and which lane it is heading for, every enemy and pickup walking down a lane, every shot in flight,
// and what each shoot control fires. The autopilot takes one every frame and plans on it.
//
// Contract:
// - look() only reads the world; the field holds no pointers into it, so a plan made on it cannot change the
//   game, and tests can write a field by hand.
// - Lanes are indexed as the controller indexes them; a walker belongs to the lane nearest to it. Widths are
//   half the sideways extent of an object's collider: a shot meets a walker when their extents overlap.
// - Distances are along the lanes: z = 0 is the character's end, enemies walk toward it (speed > 0 means
//   coming closer), shots fly away from it.
// - A walker still playing its spawn clip stands, but counts at the speed it will walk at: the autopilot
//   plans as if it were already coming, which is never too late.
// - What a player learns by playing is read from the data: how much health each kind of enemy has, which
//   pickups help (none of their touch functions kills the character), and whether shots fly through pickups
//   (the physics layers of the shots and the pickups).
struct PlayField {
  enum class Kind { Enemy, Pickup };

  struct Walker {
    Kind kind = Kind::Enemy;
    int lane = 0;
    float x = 0.0f;
    float halfWidth = 0.5f;
    float z = 0.0f;
    float speed = 0.0f;
    float health = 0.0f;
    bool boss = false;
    // A shot that meets it stops there (enemies always; pickups when the layers let shots touch them).
    bool stopsShots = true;
    // A pickup worth catching with the character.
    bool wanted = false;
  };

  struct Shot {
    float x = 0.0f;
    float halfWidth = 0.1f;
    float z = 0.0f;
    float speed = 0.0f;
    float damage = 0.0f;
  };

  // One way to fire shot type i: the input button (the keyboard, mouse and gamepad controls), or, on a
  // phone where the on-screen shoot buttons stand in for those, the object of the on-screen control.
  struct Gun {
    std::string button;
    std::string control;
    float damage = 0.0f;
    float halfWidth = 0.1f;
  };

  std::vector<float> lanes;
  // The lane the character walks to: the last lane change the game took.
  int heading = 0;
  float playerX = 0.0f;
  // Where shots start along the lanes.
  float muzzleZ = 0.0f;
  float shotSpeed = 0.0f;
  float shootRate = 0.0f;
  // The input axis that changes lanes.
  std::string moveAxis;
  std::vector<Gun> guns;
  std::vector<Walker> walkers;
  std::vector<Shot> shots;

  // The field of the run in play, or nothing when there is no character to play with (no controller, no
  // live player, no lanes).
  static std::optional<PlayField> look(const platform::ObjectRegistry& objects,
                                       const Quorrel::ZibGameController& controller);

  // The lane nearest to x (lanes must not be empty).
  int nearestLane(float x) const;
  // Whether a shot of this half width fired at x meets the walker.
  static bool meets(float x, float halfWidth, const Walker& walker);
};
