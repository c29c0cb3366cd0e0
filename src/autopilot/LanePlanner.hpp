#pragma once

#include <cstddef>
#include <optional>

#include "autopilot/PlayField.hpp"

// The autopilot's judgement in a run: from one look at the play field, which lane the character should
// head for and whether to fire now, with which shot type. It is a pure function of the field, so the same
// game always gets the same moves.
//
// The rules it plays by are the ones a player learns: every enemy must die before it reaches the
// character's end of the lanes (there it kills the character, or crosses the defence line behind it); a
// shot flies straight down the lanes from where it was fired and stops at the first thing it meets that
// can stop it (an enemy; a pickup too, where the layers say so, which then shields what walks behind it);
// a shot that meets nothing is a miss and costs the streak; a pickup that reaches the character gives its
// power.
//
// How it decides:
// - Shots already in flight are counted against what they will meet, so an enemy that enough shots are
//   flying at needs no more.
// - Each lane's remaining work, done with the strongest shot, is split at the pickups that stop shots into
//   jobs (a job can start once the pickup ahead of it is gone). Every order of the jobs (a lane's jobs in
//   their own order) is played out in time, with the walk between lanes and the fire rate, and gives each
//   enemy its slack: how long before it would reach the near end the last shot it needs lands. The order
//   whose smallest slacks are largest wins (slack beyond a few seconds counts the same), and then the
//   quickest; the character heads for the lane of its first job, or for the middle lane when there is
//   nothing to do.
// - It heads for a helpful pickup's lane instead when it can be there before the pickup arrives and every
//   enemy keeps a second of slack after that detour (the soonest such pickup).
// - It fires, wherever it stands and heads, each shot type whose shot would first meet an enemy that still
//   needs shots (a wide shot reaches the neighbouring lanes), choosing the one that kills its enemy in the
//   fewest shots, then the one whose enemy is most pressing, then the first. It never fires into an empty
//   lane, at a pickup, or at an enemy that the shots in flight will already kill.
class LanePlanner {
 public:
  struct Decision {
    int lane = 0;
    // The shot type to fire this frame (an index into PlayField::guns), or nothing.
    std::optional<std::size_t> gun;
    // The smallest slack of the plan, in seconds (kSlackCap when every enemy has plenty, or there is none):
    // how close the run is to being lost.
    float slack = kSlackCap;
  };

  // Slack beyond this is plenty: orders that only differ there are judged by their speed.
  static constexpr float kSlackCap = 4.0f;

  // The character walks between lanes at this speed (units per second of game time).
  static constexpr float kWalkSpeed = 5.0f;
  // An enemy this near the character's end of the lanes has won.
  static constexpr float kDangerZ = 1.5f;

  // frameSeconds: the length of a frame, which rounds the game's waits (the fire rate) up to whole frames.
  static Decision decide(const PlayField& field, float frameSeconds);
};
