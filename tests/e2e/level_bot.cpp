/*
 * Turns a list of moves into per-frame axis and jump-key input that takes the player through a
 * level. On each frame drive() works out the current move from the player's position and, for
 * moving platforms, the platform's distance to its stop marker, then steers through it. Finished
 * moves pass straight on to the next within the same call. While walking, or approaching a jump,
 * the bot predicts where rotating hazards will be and jumps or waits if the player would meet one.
 * The per-move flags and timer are shared by all kinds of move, so they are cleared whenever the
 * move changes.
 */
#include "e2e/level_bot.h"

#include <cmath>
#include <cstdio>

#include "engine/input.h"
#include "engine/physics/collider.h"
#include "game/scene_checks_content.h"
#include "game/scene_geometry.h"
#include "level/dead_script.h"
#include "level/rolling.h"
#include "player/player_controller.h"

namespace jr::e2e {

namespace {
constexpr float kArrived = 0.3f;    // metres from a target that count as there
constexpr float kAtStop = 0.15f;    // metres from a stop marker that count as the platform there
constexpr float kStep = 1.f / 60.f;

std::string num(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", static_cast<double>(v));
  return b;
}
}  // namespace

std::string Move::text() const {
  switch (kind) {
    case Kind::Walk: return "walk to z " + num(to.y);
    case Kind::Jump: return "jump at z " + num(at) + " to z " + num(to.y);
    case Kind::Board: return "board " + platform + " at " + stop + ", then to z " + num(to.y);
    case Kind::Ride: return "ride " + platform + " to " + stop;
  }
  return "";
}

// The arguments come z first, but targets are stored as (x, z), so a target's y member holds a
// world z.
Move walk(float z, float x) { return {Move::Kind::Walk, {x, z}, 0, "", ""}; }
Move jump(float at, float z, float x) { return {Move::Kind::Jump, {x, z}, at, "", ""}; }
Move board(const std::string& trap, const std::string& stop, float z, float x) {
  return {Move::Kind::Board, {x, z}, 0, trap + "/Platform", trap + "/Stops/" + stop};
}
Move ride(const std::string& trap, const std::string& stop) {
  return {Move::Kind::Ride, {}, 0, trap + "/Platform", trap + "/Stops/" + stop};
}

// A rotating hazard as it is now: its collider's box, the point it turns about and its turning
// speed, enough to predict its later poses.
struct LevelBot::Arm {
  WorldBox box;
  Vector3 pivot;
  float degreesPerSecond;
};

LevelBot::LevelBot(World& world, std::vector<Move> route) : world_(world), route_(std::move(route)) {}

Vector3 LevelBot::feet() const {
  PlayerController* p = PlayerController::instance.get();
  return p ? p->transform().position() : Vector3::zero();
}

bool LevelBot::grounded() const {
  PlayerController* p = PlayerController::instance.get();
  return p && p->PlayerOnTheGrounded;
}

void LevelBot::release() {
  Input& input = world_.system<Input>();
  input.setAxis("Horizontal", 0);
  input.setAxis("Vertical", 0);
  input.setKey(Key::Space, false);
}

void LevelBot::steer(Vector2 to) {
  const Vector3 p = feet();
  Vector2 d{to.x - p.x, to.y - p.z};
  const float length = d.length();
  Input& input = world_.system<Input>();
  if (length < 0.05f) {
    input.setAxis("Horizontal", 0);
    input.setAxis("Vertical", 0);
    return;
  }
  // Normalised, so the distance doesn't change the speed: an offset of (3, 4) gives axes (0.6,
  // 0.8).
  d = d / length;
  input.setAxis("Horizontal", d.x);
  input.setAxis("Vertical", d.y);
}

void LevelBot::pressJump() {
  world_.system<Input>().setKey(Key::Space, true);
  keyDown_ = true;
}

void LevelBot::next() {
  ++move_;
  moveTime_ = 0;
  pressed_ = away_ = aboard_ = false;
}

// The flags must go too: a stale pressed_ would make a restarted jump look already taken.
void LevelBot::resumeAt(size_t index) {
  move_ = index;
  moveTime_ = 0;
  pressed_ = away_ = aboard_ = false;
}

std::string LevelBot::where() const {
  if (move_ >= route_.size()) return "the end of the route";
  return "move " + std::to_string(move_ + 1) + " (" + route_[move_].text() + ")";
}

std::vector<LevelBot::Arm> LevelBot::arms() const {
  std::vector<Arm> out;
  for (DeadScript* zone : world_.findAll<DeadScript>()) {
    const Collider* c = zone->object().getComponent<Collider>();
    if (!c || !zone->object().activeInHierarchy()) continue;
    // Climbs from the zone to the nearest ancestor, itself included, whose Rolling turns that same
    // object; zones without one are left out.
    for (const Transform* t = &zone->transform(); t; t = t->parent()) {
      const Rolling* r = t->object().getComponent<Rolling>();
      if (r && r->RollingObject.get() == t) {
        out.push_back({WorldBox::of(*c), t->position(), r->RollingSpeed});
        break;
      }
    }
  }
  return out;
}

bool LevelBot::meetsArm(Vector2 to, bool moving, bool jumping, float horizon) {
  const PlayerController* p = PlayerController::instance.get();
  if (!p) return false;
  const Vector3 start = feet();
  Vector2 d{to.x - start.x, to.y - start.z};
  d = moving && d.length() > 0.05f ? d / d.length() : Vector2{0, 0};
  const float step = world_.time().fixedDeltaTime();
  // The jump curve is worked out once and kept, so it assumes the player's jump settings and the
  // physics step don't change.
  if (jumpHeights_.empty()) {
    const JumpArc arc = JumpArc::of(*p, step);
    for (const Vector2& h : arc.path()) jumpHeights_.push_back(h.y);
  }
  for (const Arm& arm : arms()) {
    for (float t = kStep; t <= horizon; t += kStep) {
      const Quaternion turn = Quaternion::angleAxis(arm.degreesPerSecond * t, Vector3::up());
      WorldBox at = arm.box;
      // The box's centre swings round the pivot while its rotation turns by the same angle: at 90
      // degrees per second, 0.5 s ahead means 45 degrees.
      at.center = arm.pivot + turn * (arm.box.center - arm.pivot);
      at.rotation = turn * arm.box.rotation;
      Vector3 q = start + Vector3{d.x, 0, d.y} * (p->MoveSpeed * t);
      if (jumping) {
        // Times beyond the end of the curve use its last height.
        const size_t k = std::min(jumpHeights_.size() - 1, static_cast<size_t>(t / step));
        q.y += std::max(0.f, jumpHeights_[k]);
      }
      if (Capsule{q, 2.f, 0.5f}.overlaps(at)) return true;
    }
  }
  return false;
}

bool LevelBot::avoidArms(Vector2 to) {
  // Returns true when it set the input itself this frame.
  const PlayerController* p = PlayerController::instance.get();
  if (!p || !grounded() || p->CharInJump) return false;
  if (!meetsArm(to, true, false, 0.6f)) return false;
  // Choices in order: walk on if clear for 0.6 s, jump if that is clear for 1.2 s, stand still if
  // that is clear, and otherwise jump anyway.
  if (!meetsArm(to, true, true, 1.2f)) {
    steer(to);
    pressJump();
    return true;
  }
  if (!meetsArm(to, false, false, 0.6f)) {
    steer({feet().x, feet().z});  // wait for it to pass
    return true;
  }
  steer(to);
  pressJump();
  return true;
}

bool LevelBot::drive() {
  Input& input = world_.system<Input>();
  // The key goes up on the call after the press, so a later jump is a new press.
  if (keyDown_) {
    input.setKey(Key::Space, false);
    keyDown_ = false;
  }
  // Counts a fixed 1/60 s per call, so drive() has to run once per frame at that rate.
  moveTime_ += kStep;
  while (move_ < route_.size()) {
    const Move& m = route_[move_];
    const Vector3 p = feet();
    const Vector2 here{p.x, p.z};
    // A walk or jump to where the player already is past (after a respawn further on) is done.
    const bool behind = m.kind == Move::Kind::Walk || (m.kind == Move::Kind::Jump && !pressed_);
    // A jump already pressed is excluded, since passing its target in mid-air is not yet a
    // landing.
    if (behind && p.z > m.to.y + kArrived) {
      next();
      continue;
    }
    switch (m.kind) {
      case Move::Kind::Walk:
        if ((m.to - here).length() < kArrived) {
          next();
          continue;
        }
        if (!avoidArms(m.to)) steer(m.to);
        return true;
      case Move::Kind::Jump: {
        const bool over = p.z >= m.to.y - 0.1f;
        // The 0.2 s wait, counted from the press, keeps a player who hasn't yet left the ground
        // from counting as landed.
        if (pressed_ && grounded() && moveTime_ > 0.2 && (over || (m.to - here).length() < kArrived)) {
          next();
          continue;
        }
        if (over) {
          steer(here);  // let go: land here
          return true;
        }
        if (!pressed_ && p.z >= m.at && grounded()) {
          steer(m.to);
          pressJump();
          pressed_ = true;
          moveTime_ = 0;
          return true;
        }
        // A hop over an arm during the run-up leaves pressed_ false, so the move's own jump is
        // still to come.
        if (pressed_ || !avoidArms(m.to)) steer(m.to);
        return true;
      }
      case Move::Kind::Board:
      case Move::Kind::Ride: {
        SceneObject* platform = world_.find(m.platform);
        SceneObject* stop = world_.find(m.stop);
        if (!platform || !stop) return false;
        const float gap = distance(platform->transform().position(), stop->transform().position());
        if (m.kind == Move::Kind::Board && aboard_) {
          if ((m.to - here).length() < kArrived) {
            next();
            continue;
          }
          steer(m.to);
          return true;
        }
        // An arrival counts only after the platform has been seen away: one already 0.1 from the
        // stop is ignored until it has gone beyond 0.5 and come back within 0.15.
        if (gap > 0.5f) away_ = true;
        if (away_ && gap <= kAtStop) {
          if (m.kind == Move::Kind::Ride) {
            next();
            continue;
          }
          // Going round the loop again starts the walk onto the platform in this same frame; from
          // here on the gap no longer matters.
          aboard_ = true;
          continue;
        }
        steer(here);  // wait where it stands
        return true;
      }
    }
  }
  release();
  return false;
}

}  // namespace jr::e2e
