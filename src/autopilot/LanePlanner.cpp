#include "autopilot/LanePlanner.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using Kind = PlayField::Kind;

constexpr float kNever = std::numeric_limits<float>::max();
constexpr float kSlackCap = LanePlanner::kSlackCap;
// Two slacks this close are equal.
constexpr float kSlackEpsilon = 0.01f;
// A shot meets a walker up to this far behind its own position (the two have some depth), and a walker
// this far behind the muzzle can still be shot.
constexpr float kShotReach = 0.5f;
// Shots are fired only at walkers they overlap by at least this much sideways.
constexpr float kAimMargin = 0.1f;
// The time a lane change takes to be taken by the game once the axis is held (its move delay, rounded).
constexpr float kLaneChangeLag = 0.05f;
// Orders of jobs played out in full before the rest are taken by nearest deadline.
constexpr int kOrderBudget = 720;
// A pickup meets the character when it is this near the character's end of the lanes.
constexpr float kCatchZ = 1.0f;
// A pickup is worth a detour only if every enemy still has this much slack after it.
constexpr float kDetourSlack = 1.5f;

// One enemy a job must kill, and when.
struct Task {
  // The job cannot fire before this (a pickup ahead of it in the lane that stops shots is still there).
  float release = 0.0f;
  float z = 0.0f;
  float speed = 0.0f;
  int shots = 0;
  float deadline = kNever;
};

struct Job {
  int lane = 0;
  std::vector<Task> tasks;
};

struct Rules {
  float muzzleZ = 0.0f;
  float shotSpeed = 0.0f;
  // Time between two shots, in whole frames.
  float interval = 0.0f;
  // The damage of the strongest gun, which a lane's work is done with.
  float damage = 0.0f;
};

float timeToReach(float z, float target, float speed) {
  if (z <= target) return 0.0f;
  return speed > 0.0f ? (z - target) / speed : kNever;
}

// What every enemy still needs once the shots in flight have landed: each shot, the furthest first, lands
// on the nearest walker ahead of it that stops shots and is still standing (an enemy that enough shots are
// already flying at dies before a later shot arrives, so the later one flies on).
std::vector<float> remainingHealth(const PlayField& field) {
  std::vector<float> remaining;
  for (const PlayField::Walker& walker : field.walkers) remaining.push_back(walker.health);
  std::vector<const PlayField::Shot*> shots;
  for (const PlayField::Shot& shot : field.shots) shots.push_back(&shot);
  std::sort(shots.begin(), shots.end(), [](const auto* a, const auto* b) { return a->z > b->z; });
  for (const PlayField::Shot* shot : shots) {
    std::size_t hit = field.walkers.size();
    for (std::size_t i = 0; i < field.walkers.size(); ++i) {
      const PlayField::Walker& walker = field.walkers[i];
      if (!walker.stopsShots || walker.z < shot->z - kShotReach ||
          !PlayField::meets(shot->x, shot->halfWidth, walker)) {
        continue;
      }
      if (walker.kind == Kind::Enemy && remaining[i] <= 0.0f) continue;
      if (hit == field.walkers.size() || walker.z < field.walkers[hit].z) hit = i;
    }
    if (hit < field.walkers.size() && field.walkers[hit].kind == Kind::Enemy) remaining[hit] -= shot->damage;
  }
  return remaining;
}

// The lane's work in order from the near end, split at the pickups that stop shots.
std::vector<Job> laneJobs(const PlayField& field, const std::vector<float>& remaining, int lane, const Rules& rules) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < field.walkers.size(); ++i) {
    const PlayField::Walker& walker = field.walkers[i];
    if (walker.lane == lane && walker.z > field.muzzleZ - kShotReach) order.push_back(i);
  }
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return field.walkers[a].z < field.walkers[b].z; });

  std::vector<Job> jobs(1, Job{lane, {}});
  float release = 0.0f;
  for (std::size_t i : order) {
    const PlayField::Walker& walker = field.walkers[i];
    if (walker.kind == Kind::Pickup) {
      if (!walker.stopsShots) continue;
      // Gone once it reaches the near end: the character or the defence line collects it.
      release = std::max(release, timeToReach(walker.z, 0.0f, walker.speed));
      if (!jobs.back().tasks.empty()) jobs.push_back(Job{lane, {}});
      continue;
    }
    if (remaining[i] <= 0.0f) continue;
    Task task;
    task.release = release;
    task.z = walker.z;
    task.speed = walker.speed;
    task.shots = static_cast<int>(std::ceil(remaining[i] / rules.damage));
    task.deadline = timeToReach(walker.z, LanePlanner::kDangerZ, walker.speed);
    jobs.back().tasks.push_back(task);
  }
  if (jobs.back().tasks.empty()) jobs.pop_back();
  return jobs;
}

float walkTime(float from, float to) {
  float distance = std::fabs(to - from);
  return distance < 0.01f ? 0.0f : distance / LanePlanner::kWalkSpeed + kLaneChangeLag;
}

// Where and when a plan starts.
struct Start {
  float t = 0.0f;
  float x = 0.0f;
};

// Each enemy's slack (capped, worst first) when the jobs are done in the given order, and when the last
// shot is fired.
struct Outcome {
  std::vector<float> slacks;
  float finish = 0.0f;

  float worst() const { return slacks.empty() ? kSlackCap : slacks.front(); }
};

Outcome playOut(const std::vector<float>& lanes, Start start, const std::vector<const Job*>& order,
                const Rules& rules) {
  Outcome outcome;
  float t = start.t;
  float x = start.x;
  for (const Job* job : order) {
    float laneX = lanes[static_cast<std::size_t>(job->lane)];
    t += walkTime(x, laneX);
    x = laneX;
    for (const Task& task : job->tasks) {
      float fire = std::max(t, task.release);
      float last = fire + static_cast<float>(task.shots - 1) * rules.interval;
      float zThen = task.z - task.speed * last;
      float landed = last + std::max(0.0f, zThen - rules.muzzleZ) / std::max(rules.shotSpeed + task.speed, 0.001f);
      float slack = task.deadline == kNever ? kSlackCap : task.deadline - landed;
      outcome.slacks.push_back(std::min(slack, kSlackCap));
      t = last + rules.interval;
    }
  }
  outcome.finish = t;
  std::sort(outcome.slacks.begin(), outcome.slacks.end());
  return outcome;
}

// Leximin: the order whose worst slack is best, then the next worst, …; then the quickest.
bool better(const Outcome& a, const Outcome& b) {
  for (std::size_t i = 0; i < a.slacks.size() && i < b.slacks.size(); ++i) {
    if (a.slacks[i] > b.slacks[i] + kSlackEpsilon) return true;
    if (b.slacks[i] > a.slacks[i] + kSlackEpsilon) return false;
  }
  return a.finish < b.finish - kSlackEpsilon;
}

// Every order of the jobs (each lane's jobs in their own order) played out from a start, up to a budget of
// complete orders; past it the rest of an order goes by nearest deadline.
class OrderSearch {
 public:
  OrderSearch(const std::vector<float>& lanes, const std::vector<std::vector<Job>>& jobs, const Rules& rules,
              Start start)
      : lanes_(lanes), jobs_(jobs), rules_(rules), start_(start), next_(jobs.size(), 0) {
    for (const auto& laneJobs : jobs) total_ += laneJobs.size();
  }

  // The best order's outcome and its first job; nothing when there are no jobs.
  struct Best {
    Outcome outcome;
    const Job* first = nullptr;
  };
  std::optional<Best> run() {
    if (total_ == 0) return std::nullopt;
    extend();
    return best_;
  }

 private:
  float firstDeadline(std::size_t lane) const { return jobs_[lane][next_[lane]].tasks.front().deadline; }

  void extend() {
    if (order_.size() == total_) {
      ++orders_;
      Outcome outcome = playOut(lanes_, start_, order_, rules_);
      if (!best_ || better(outcome, best_->outcome)) best_ = Best{std::move(outcome), order_.front()};
      return;
    }
    if (orders_ >= kOrderBudget) {
      std::size_t pick = jobs_.size();
      for (std::size_t lane = 0; lane < jobs_.size(); ++lane) {
        if (next_[lane] < jobs_[lane].size() && (pick == jobs_.size() || firstDeadline(lane) < firstDeadline(pick))) {
          pick = lane;
        }
      }
      take(pick);
      return;
    }
    for (std::size_t lane = 0; lane < jobs_.size(); ++lane) {
      if (next_[lane] < jobs_[lane].size()) take(lane);
    }
  }

  void take(std::size_t lane) {
    order_.push_back(&jobs_[lane][next_[lane]]);
    ++next_[lane];
    extend();
    --next_[lane];
    order_.pop_back();
  }

  const std::vector<float>& lanes_;
  const std::vector<std::vector<Job>>& jobs_;
  const Rules& rules_;
  Start start_;
  std::vector<std::size_t> next_;
  std::vector<const Job*> order_;
  std::size_t total_ = 0;
  int orders_ = 0;
  std::optional<Best> best_;
};

// The gun to fire from where the character stands: each gun's shot would land on the nearest walker it
// overlaps that stops shots; it is worth firing when that is an enemy still needing shots. Of those, the
// one that kills its enemy in the fewest shots, then the one whose enemy is nearest its deadline, then the
// first.
std::optional<std::size_t> gunToFire(const PlayField& field, const std::vector<float>& remaining) {
  std::optional<std::size_t> best;
  float bestShots = kNever;
  float bestDeadline = kNever;
  for (std::size_t g = 0; g < field.guns.size(); ++g) {
    const PlayField::Gun& gun = field.guns[g];
    if (gun.damage <= 0.0f || (gun.button.empty() && gun.control.empty())) continue;
    std::size_t hit = field.walkers.size();
    for (std::size_t i = 0; i < field.walkers.size(); ++i) {
      const PlayField::Walker& walker = field.walkers[i];
      if (!walker.stopsShots || walker.z < field.muzzleZ - kShotReach) continue;
      if (!PlayField::meets(field.playerX, gun.halfWidth - kAimMargin, walker)) continue;
      if (walker.kind == Kind::Enemy && remaining[i] <= 0.0f) continue;
      if (hit == field.walkers.size() || walker.z < field.walkers[hit].z) hit = i;
    }
    if (hit == field.walkers.size() || field.walkers[hit].kind != Kind::Enemy) continue;
    const PlayField::Walker& target = field.walkers[hit];
    float shots = std::ceil(remaining[hit] / gun.damage);
    float deadline = timeToReach(target.z, LanePlanner::kDangerZ, target.speed);
    if (shots < bestShots || (shots == bestShots && deadline < bestDeadline)) {
      best = g;
      bestShots = shots;
      bestDeadline = deadline;
    }
  }
  return best;
}

}  // namespace

LanePlanner::Decision LanePlanner::decide(const PlayField& field, float frameSeconds) {
  Decision decision;
  if (field.lanes.empty()) return decision;
  decision.lane = static_cast<int>(field.lanes.size() / 2);

  Rules rules;
  rules.muzzleZ = field.muzzleZ;
  rules.shotSpeed = field.shotSpeed;
  float frame = std::max(frameSeconds, 0.001f);
  // The game counts the fire rate in whole frames, and the trigger needs a frame to come up between shots.
  rules.interval = (std::ceil(field.shootRate / frame - 0.001f) + 1.0f) * frame;
  for (const PlayField::Gun& gun : field.guns) {
    if (!gun.button.empty() || !gun.control.empty()) rules.damage = std::max(rules.damage, gun.damage);
  }
  if (rules.damage <= 0.0f) return decision;

  const std::vector<float> remaining = remainingHealth(field);
  decision.gun = gunToFire(field, remaining);

  std::vector<std::vector<Job>> jobs;
  for (int lane = 0; lane < static_cast<int>(field.lanes.size()); ++lane) {
    std::vector<Job> laneWork = laneJobs(field, remaining, lane, rules);
    if (!laneWork.empty()) jobs.push_back(std::move(laneWork));
  }
  std::optional<OrderSearch::Best> plan = OrderSearch(field.lanes, jobs, rules, {0.0f, field.playerX}).run();
  if (plan) {
    decision.lane = plan->first->lane;
    decision.slack = plan->outcome.worst();
  }

  // A helpful pickup is caught by standing in its lane when it arrives, if the enemies can wait for that.
  // The soonest one that can be reached in time and leaves every enemy enough slack afterwards.
  float soonest = kNever;
  for (const PlayField::Walker& pickup : field.walkers) {
    if (pickup.kind != Kind::Pickup || !pickup.wanted || pickup.z <= kCatchZ) continue;
    float arrives = timeToReach(pickup.z, kCatchZ, pickup.speed);
    float laneX = field.lanes[static_cast<std::size_t>(pickup.lane)];
    if (arrives >= soonest || walkTime(field.playerX, laneX) > arrives) continue;
    if (plan) {
      std::optional<OrderSearch::Best> after = OrderSearch(field.lanes, jobs, rules, {arrives, laneX}).run();
      if (after->outcome.worst() < kDetourSlack) continue;
      decision.slack = after->outcome.worst();
    }
    soonest = arrives;
    decision.lane = pickup.lane;
  }
  return decision;
}
