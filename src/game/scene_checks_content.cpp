/*
 * Judges whether a scene can be played through as it stands at its start. JumpArc samples the
 * player's flight path, Course reduces the colliders to still solids, trigger volumes and walkable
 * tops, and Route links those tops by walking, riding or jumping to find the hard jumps on the way
 * to the finish. checkLevel builds one Course and shares it between the spot, edge and route
 * checks; checkCarriers builds its own when it needs the scan ray. The remaining checks read
 * components directly, and all of them append their findings to the caller's problem list.
 */
#include "game/scene_checks_content.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/audio.h"
#include "engine/json.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/render.h"
#include "engine/scene_checks.h"
#include "engine/ui/canvas.h"
#include "engine/world.h"
#include "flow/level_manager.h"
#include "flow/tutorial_manager.h"
#include "game/scene_geometry.h"
#include "engine/scene_walk.h"
#include "level/belt.h"
#include "level/dead_script.h"
#include "level/motion.h"
#include "level/move_trap.h"
#include "level/movement.h"
#include "level/rolling.h"
#include "level/terminal_script.h"
#include "level/ui_move_with_object.h"
#include "panels/qv_canvas_controller.h"
#include "panels/qv_pause_panel_manager.h"
#include "player/player_controller.h"
#include "player/save_script.h"
#include "settings/bgm_manager.h"
#include "settings/pause_manager.h"
#include "settings/qv_bgm_manager.h"

namespace jr {

// ---------------------------------------------------------------------------------------------
// The jump

JumpArc::JumpArc(const Player& player) : player_(player) {
  // The player's per-step motion after an accepted jump: the clock advances by step / JumpTime
  // and the curve gives the vertical speed until the clock has passed 1; then gravity takes over.
  const float dt = player.step > 0 ? player.step : 0.02f;
  // x and y are the feet's offset from the take-off point, so y = 0 is the height of the ground
  // the player left.
  float x = 0, y = 0, speed = 0, timer = 0;
  bool jumping = true;
  // After the curve has ended, sampling stops 30 m below the take-off height. The limit of 2000
  // steps ends the loop when that depth is not reached, for example with zero gravity; at a step
  // of 0.02 s it covers 40 s.
  for (int k = 0; k < 2000 && (jumping || y > -30.f); ++k) {
    x += player.moveSpeed * dt;
    if (jumping) {
      // The clock is tested before it is advanced, so the step that first finds it past 1 still
      // takes its speed from the curve. Gravity starts with the step after that.
      const float t = timer;
      if (t > 1.f) jumping = false;
      timer = t + dt / (player.jumpTime > 0 ? player.jumpTime : 1.f);
      speed = player.curve.evaluate(timer) * player.jumpHeigh;
    } else {
      // The fall begins from the curve's last speed, not from zero, so a curve that ends while
      // still rising or already falling carries over into the arc.
      speed -= player.gravity * dt;
    }
    y += speed * dt;
    apex_ = std::max(apex_, y);
    path_.push_back({x, y});
  }
}

// Copies the settings the arc depends on. Without a CharacterController the radius and step offset
// keep the defaults of Player. The step matters because the path is summed step by step, so it
// should be the one the simulation runs with.
JumpArc JumpArc::of(const PlayerController& player, float step) {
  Player a;
  a.moveSpeed = player.MoveSpeed;
  a.gravity = player.Gravity;
  a.curve = player.JumpCurve;
  a.jumpHeigh = player.JumpHeigh;
  a.jumpTime = player.JumpTime;
  if (const auto* capsule = player.object().getComponent<CharacterController>()) {
    a.radius = capsule->radius();
    a.stepOffset = capsule->stepOffset;
  }
  a.step = step;
  return JumpArc(a);
}

// Gives the first and last horizontal distance at which the feet are at or above `height`, or {-1,
// -1} when they never are. With path points (1, 0.5), (2, 1.2), (3, 1.0), (4, 0.2), above(1) is
// {2, 3}.
std::pair<float, float> JumpArc::above(float height) const {
  // The take-off point itself counts: with a height at or below the ground the arc starts above.
  constexpr float kNever = -1e9f;
  // For a height at or below the ground there is no lower limit, hence the huge negative start. It
  // also differs from -1, so the loop below treats the arc as already begun and stops at the first
  // point under that height.
  float first = height <= 0 ? kNever : -1.f, last = height <= 0 ? 0.f : -1.f;
  for (const Vector2& p : path_) {
    if (p.y >= height) {
      if (first == -1.f) first = p.x;
      last = p.x;
    } else if (first != -1.f) {
      break;  // the feet come down through that height here
    }
  }
  return {first, last};
}

std::optional<std::pair<float, float>> JumpArc::landings(float gap, float rise) const {
  // The far edge must lie no further than where the feet come down to its height (the centre is
  // then over the far ground), and the capsule's front, a radius ahead of its centre, must be at
  // most the step offset below that height when it reaches the edge.
  if (rise > apex_) return std::nullopt;
  // The first range tells where the feet can still come down onto the far top, the second where
  // the capsule can clear its edge with the help of the step offset.
  const auto [downFirst, downLast] = above(rise);
  const auto [clearFirst, clearLast] = above(rise - player_.stepOffset);
  if (downFirst == -1.f || clearFirst == -1.f) return std::nullopt;
  // Example with radius 0.5: if the feet are above the rise from 2.0 to 3.0 m and above the rise
  // less the step offset from 1.4 to 3.4 m, a gap of 1.0 m gives nearest = max(1.0, 1.9) = 1.9 and
  // furthest = min(3.0, 3.9) = 3.0. The player must then take off 0.9 to 2.0 m before the edge.
  const float nearest = std::max(gap, clearFirst + player_.radius);
  const float furthest = std::min(downLast, clearLast + player_.radius);
  if (furthest < nearest) return std::nullopt;
  return std::pair{nearest, furthest};
}

// Length in metres of the stretch of ground from which the take-off succeeds: a range of 1.9 to
// 3.0 gives 1.1. An impossible jump gives 0, as does a range shrunk to a single point.
float JumpArc::window(float gap, float rise) const {
  const auto range = landings(gap, rise);
  return range ? range->second - range->first : 0.f;
}

// Passing a gap of 0 leaves only the arc and the capsule to limit the range, so its far end is the
// widest gap that can be crossed at this rise.
float JumpArc::reach(float rise) const {
  const auto range = landings(0.f, rise);
  return range ? range->second : 0.f;
}

namespace {

// ---------------------------------------------------------------------------------------------
// Text

std::string num(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", static_cast<double>(v));
  std::string s = b;
  // A small negative such as -0.04 prints as "-0.0"; the sign is dropped to keep it out of the
  // messages.
  return s == "-0.0" ? "0.0" : s;
}

std::string at(Vector3 p) { return "(" + num(p.x) + ", " + num(p.y) + ", " + num(p.z) + ")"; }

// Two decimals, because with one 0.06 s and 0.14 s would both read as 0.1 s.
std::string seconds(float s) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f s", static_cast<double>(s));
  return b;
}

// ---------------------------------------------------------------------------------------------
// The course: the scene's colliders as they stand when it starts

enum class Role { Death, Checkpoint, Finish, Belt, Trigger };

const char* roleName(Role r) {
  switch (r) {
    case Role::Death: return "the death zone";
    case Role::Checkpoint: return "the checkpoint";
    case Role::Finish: return "the finish";
    case Role::Belt: return "the belt";
    case Role::Trigger: return "the trigger";
  }
  return "the trigger";
}

// A collider that stands still and blocks. Its box is where Course places it, which for carried
// goods differs from where the object stands at the start.
struct Solid {
  SceneObject* object;
  WorldBox box;
};

struct Volume {
  SceneObject* object;
  Role role;
  WorldBox box;
  bool sweeps = false;  // turned by a rotator: `box` is all the room it sweeps
};

/// A walkable top: the level top face of a solid box, or of a moving platform at one stop.
struct Surface {
  // Identifies the object but not the surface: an object with several colliders, or a platform
  // with several stops, has one entry for each.
  SceneObject* object;
  float top;
  float x0, x1, z0, z1;
  int trap = -1;       // index of the moving platform's trap, or -1 for still ground
  // Set for platform parts tagged "Moving trap"; Route lets the player ride between two such tops
  // of the same trap.
  bool rideable = false;
  std::string name() const { return pathOf(*object); }
};

// Horizontal distance between two tops, ignoring their heights; 0 when they overlap seen from
// above. Tops at x 0..2 and 5..7 have dx = 3, and with dz = 4 the gap is the diagonal, 5.
float gapBetween(const Surface& a, const Surface& b) {
  const float dx = std::max({0.f, b.x0 - a.x1, a.x0 - b.x1});
  const float dz = std::max({0.f, b.z0 - a.z1, a.z0 - b.z1});
  return std::sqrt(dx * dx + dz * dz);
}

// The object itself counts, not only its ancestors.
bool isUnder(const SceneObject& o, const std::set<const SceneObject*>& roots) {
  for (const Transform* t = &o.transform(); t; t = t->parent()) {
    if (roots.count(&t->object())) return true;
  }
  return false;
}

// A snapshot of the scene's colliders, filled once by the constructor and queried through const
// methods afterwards. It keeps pointers to scene objects without owning them, so the scene must
// outlive it and must not be changed while it is in use.
class Course {
 public:
  Course(World& world, const std::vector<SceneObject*>& roots) : roots_(roots), world_(world) {
    // The order matters: the filter below needs the markers found here, findGoods casts its rays
    // against all_, and build needs the shifts that findGoods records.
    collectMechanisms();
    forEach<Collider>(roots, [&](SceneObject& o, Collider& c) {
      if (!activeAtStart(o) || !c.enabled() || markers_.count(&o)) return;
      // The character's own capsule is also a Collider, but the player is neither ground nor an
      // obstacle to itself.
      if (dynamic_cast<CharacterController*>(&c)) return;
      all_.push_back({&o, &c});
    });
    findGoods();
    build();
  }

  World& world() { return world_; }
  const std::vector<SceneObject*>& roots() const { return roots_; }
  // Pointers and indices into these lists are held by callers, which works because the lists no
  // longer change after construction.
  const std::vector<Solid>& solids() const { return solids_; }
  const std::vector<Volume>& volumes() const { return volumes_; }
  const std::vector<Surface>& surfaces() const { return surfaces_; }

  /// The nearest still solid that a ray from `origin` along `direction` enters within `length`.
  std::optional<std::pair<float, const Solid*>> castSolid(Vector3 origin, Vector3 direction, float length) const {
    std::optional<std::pair<float, const Solid*>> best;
    for (const Solid& s : solids_) {
      // The strict comparison keeps the earlier solid when two are equally near.
      if (auto d = s.box.ray(origin, direction, length); d && (!best || *d < best->first)) best = {{*d, &s}};
    }
    return best;
  }
  /// The nearest death zone (not a sweeping one) such a ray enters.
  std::optional<std::pair<float, const Volume*>> castDeath(Vector3 origin, Vector3 direction, float length) const {
    std::optional<std::pair<float, const Volume*>> best;
    for (const Volume& v : volumes_) {
      // A swept box is all the room the zone passes through, not where it is at a given moment, so
      // it cannot be counted on to catch a falling player.
      if (v.role != Role::Death || v.sweeps) continue;
      if (auto d = v.box.ray(origin, direction, length); d && (!best || *d < best->first)) best = {{*d, &v}};
    }
    return best;
  }
  /// The still surface whose top a ray straight down from `p` meets first (within `length`).
  const Surface* surfaceBelow(Vector3 p, float length) const {
    auto hit = castSolid(p, Vector3::down(), length);
    if (!hit) return nullptr;
    for (const Surface& s : surfaces_) {
      // An object can have several tops, so the height of the hit must also match, within 5 cm.
      // The result is null when the solid that was hit has no surface, for example because its box
      // is tilted, too narrow or covered.
      if (s.trap < 0 && s.object == hit->second->object && std::fabs(s.top - (p.y - hit->first)) < 0.05f) return &s;
    }
    return nullptr;
  }

  /// What the engine's scan from `origin` along `direction` meets first (triggers and the player
  /// left out, colliders containing the origin skipped), within the carrier's 50 m.
  SceneObject* firstHit(Vector3 origin, Vector3 direction) const {
    std::optional<std::pair<float, SceneObject*>> best;
    for (const Raw& r : all_) {
      if (r.collider->isTrigger) continue;
      // Uses the collider's box as it stands, not placed(): findGoods calls this to learn which
      // goods are picked up, before their shifts are known. Normalizing the direction makes the 50
      // a distance in metres. Moving and turning colliders block the ray too, since all_ still
      // holds them.
      if (auto d = WorldBox::of(*r.collider).ray(origin, direction.normalized(), 50.f); d && (!best || *d < best->first))
        best = {{*d, r.object}};
    }
    return best ? best->second : nullptr;
  }

 private:
  struct Raw {
    SceneObject* object;
    Collider* collider;
  };

  // Records everything that will not stay where it is at the start, so that build can leave it out
  // of the still ground or widen it.
  void collectMechanisms() {
    forEach<MoveTrap>(roots_, [&](SceneObject&, MoveTrap& trap) {
      for (const MoveTrapPlatform& stop : trap.PlatformList) {
        if (Transform* m = stop.PlatformPosition.get()) markers_.insert(&m->object());
      }
      // A trap without a moved object still contributes its markers but is kept out of traps_,
      // which lets addStops use MoveObject without testing it.
      if (Transform* moved = trap.MoveObject.get()) {
        traps_.push_back(&trap);
        moving_.insert(&moved->object());
      }
    });
    forEach<Rolling>(roots_, [&](SceneObject&, Rolling& r) {
      if (Transform* t = r.RollingObject.get()) turning_[&t->object()] = t;
    });
    forEach<movement>(roots_, [&](SceneObject& o, movement&) { moving_.insert(&o); });
  }

  // Goods that a carrier's scan finds where they stand are carried to where its target puts them:
  // the carrier's object hangs under the moved transform, so they travel with it.
  void findGoods() {
    forEach<motion>(roots_, [&](SceneObject& o, motion& m) {
      if (!m.PickUpPoint || !m.Picker || !m.GoodPosition) return;
      SceneObject* goods = firstHit(m.PickUpPoint->position(), m.PickUpPoint->up());
      if (!goods || goods->tag() != "Goods") return;
      const bool carried = o.transform().isChildOf(*m.Picker);
      // The shift that takes the picker's position to the goods' target. With the picker at x = 0
      // and the target at x = 10, goods whose box is centred at x = 1 end up at x = 11. If two
      // carriers find the same goods, the later one's shift replaces the earlier.
      if (carried) carried_[goods] = m.GoodPosition->position() - m.Picker->position();
    });
  }

  // The collider's box after delivery. Walking up the parents moves colliders nested under the
  // goods as well, and stopping at the first match applies a single shift.
  WorldBox placed(const Raw& r) const {
    WorldBox b = WorldBox::of(*r.collider);
    for (const Transform* t = &r.object->transform(); t; t = t->parent()) {
      if (auto it = carried_.find(&t->object()); it != carried_.end()) {
        b.center += it->second;
        break;
      }
    }
    return b;
  }

  // The nearest turning transform at or above the object, which serves as the pivot of the sweep;
  // null when nothing turns it.
  const Transform* turnedBy(const SceneObject& o) const {
    for (const Transform* t = &o.transform(); t; t = t->parent()) {
      if (auto it = turning_.find(&t->object()); it != turning_.end()) return it->second;
    }
    return nullptr;
  }

  // The order decides for an object that carries several of these components: a death zone that is
  // also a checkpoint counts as a death zone.
  static Role roleOf(const SceneObject& o) {
    if (o.getComponent<DeadScript>()) return Role::Death;
    if (o.getComponent<SaveScript>()) return Role::Checkpoint;
    if (o.getComponent<TerminalScript>()) return Role::Finish;
    if (o.getComponent<Belt>()) return Role::Belt;
    return Role::Trigger;
  }

  // All the room a box turned about its rotator's vertical axis sweeps: a cylinder, kept as the
  // box around it.
  static WorldBox swept(const WorldBox& box, const Transform& pivot) {
    Vector3 c[8];
    box.corners(c);
    const Vector3 centre = pivot.position();
    float radius = 0, low = c[0].y, high = c[0].y;
    for (const Vector3& p : c) {
      // The farthest corner, measured horizontally, sets the radius: a corner 3 m and 4 m from the
      // axis gives 5. Turning about a vertical axis leaves heights alone, so low and high come
      // straight from the corners.
      radius = std::max(radius, std::hypot(p.x - centre.x, p.z - centre.z));
      low = std::min(low, p.y);
      high = std::max(high, p.y);
    }
    WorldBox out;
    out.center = {centre.x, (low + high) / 2, centre.z};
    out.half = {radius, (high - low) / 2, radius};
    return out;
  }

  void build() {
    for (const Raw& r : all_) {
      const WorldBox box = placed(r);
      const Transform* pivot = turnedBy(*r.object);
      if (r.collider->isTrigger) {
        // Only turning triggers are widened; one that travels with a platform keeps the box it has
        // at the start.
        Volume v{r.object, roleOf(*r.object), pivot ? swept(box, *pivot) : box, pivot != nullptr};
        volumes_.push_back(v);
        continue;
      }
      if (pivot || isUnder(*r.object, moving_)) continue;  // turns or travels: no still ground
      solids_.push_back({r.object, box});
    }
    // Surfaces come after all solids, because addSurface drops a top covered by any solid and
    // would miss those not yet listed.
    for (const Solid& s : solids_) addSurface(s.object, s.box, -1, false);
    for (size_t i = 0; i < traps_.size(); ++i) addStops(*traps_[i], static_cast<int>(i));
  }

  void addSurface(SceneObject* object, const WorldBox& box, int trap, bool rideable) {
    // Only level boxes give a walkable top; a tilted one stays a solid that rays and capsules can
    // meet but that no route leads over.
    if (!box.level()) return;
    const Vector3 lo = box.min(), hi = box.max();
    // Tops narrower than 0.3 m in either direction are not offered as places to land.
    if (hi.x - lo.x < 0.3f || hi.z - lo.z < 0.3f) return;
    // A top covered by another solid is no ground (a pillar under a crate).
    const Vector3 above{(lo.x + hi.x) / 2, hi.y + 0.2f, (lo.z + hi.z) / 2};
    for (const Solid& s : solids_) {
      if (s.object != object && s.box.contains(above)) return;
    }
    surfaces_.push_back({object, hi.y, lo.x, hi.x, lo.z, hi.z, trap, rideable});
  }

  // Adds the platform's tops once for each distinct stop, as if it stood at all of them together;
  // the shared trap index tells Route that they belong to one platform.
  void addStops(MoveTrap& trap, int index) {
    Transform* moved = trap.MoveObject.get();
    std::vector<Vector3> stops;
    for (const MoveTrapPlatform& stop : trap.PlatformList) {
      if (!stop.PlatformPosition) continue;
      const Vector3 p = stop.PlatformPosition->position();
      bool seen = false;
      // Stops within 0.3 m of one already kept are merged, so a path that returns to its first
      // stop does not produce the same tops twice.
      for (const Vector3& q : stops) seen = seen || distance(p, q) < 0.3f;
      if (!seen) stops.push_back(p);
    }
    forEach<Collider>({&moved->object()}, [&](SceneObject& o, Collider& c) {
      if (c.isTrigger || !activeAtStart(o) || markers_.count(&o)) return;
      const bool rideable = o.tag() == "Moving trap";
      for (const Vector3& p : stops) {
        WorldBox b = WorldBox::of(c);
        // Each part keeps its offset from the moved object: with the platform at z = 0 and a stop
        // at z = 8, a part centred at z = 1 is placed at z = 9.
        b.center += p - moved->position();
        addSurface(&o, b, index, rideable);
      }
    });
  }

  std::vector<SceneObject*> roots_;
  World& world_;
  std::vector<Raw> all_;
  std::set<const SceneObject*> markers_;
  // Trap platforms and objects with a movement component; colliders at or below them make no still
  // ground.
  std::set<const SceneObject*> moving_;
  std::vector<MoveTrap*> traps_;
  std::map<const SceneObject*, const Transform*> turning_;
  std::map<const SceneObject*, Vector3> carried_;
  std::vector<Solid> solids_;
  std::vector<Volume> volumes_;
  std::vector<Surface> surfaces_;
};

// Holds references to the scene name and the problem list, so it must stay within the check that
// creates it.
struct Out {
  const std::string& scene;
  std::vector<SceneProblem>& problems;
  void add(const SceneObject& o, std::string field, std::string message) {
    problems.push_back({scene, pathOf(o), std::move(field), std::move(message)});
  }
};

// ---------------------------------------------------------------------------------------------
// Spawn and respawn spots

constexpr float kGroundBelow = 0.6f;  // how far below a spot its ground may lie

// The object and controller are set together, so a caller that has tested the object may use the
// controller. The sizes are the values used when the player has no CharacterController.
struct PlayerShape {
  SceneObject* object = nullptr;
  PlayerController* controller = nullptr;
  float height = 2, radius = 0.5f, stepOffset = 0.3f;
};

PlayerShape findPlayer(const std::vector<SceneObject*>& roots) {
  PlayerShape p;
  forEach<PlayerController>(roots, [&](SceneObject& o, PlayerController& c) {
    // The first player met is kept and later ones are ignored.
    if (p.object) return;
    p.object = &o;
    p.controller = &c;
    if (auto* cc = o.getComponent<CharacterController>()) {
      p.height = cc->height();
      p.radius = cc->radius();
      p.stepOffset = cc->stepOffset;
    }
  });
  return p;
}

void checkSpot(const Course& course, const PlayerShape& player, Vector3 spot, const std::string& what,
               const SceneObject& owner, const std::string& field, Out& out) {
  // The ray starts 0.5 m above the spot, so ground is still met when the spot lies exactly on it
  // or slightly sunk into it. Its length of 1.1 m then ends 0.6 m below the spot.
  if (!course.castSolid(spot + Vector3::up() * 0.5f, Vector3::down(), 0.5f + kGroundBelow)) {
    out.add(owner, field, what + " at " + at(spot) + " has no solid ground within " + num(kGroundBelow) + " m below it");
  }
  const Capsule capsule{spot, player.height, player.radius};
  for (const Solid& s : course.solids()) {
    if (capsule.overlaps(s.box, 0.05f)) {
      out.add(owner, field, what + " at " + at(spot) + " is inside the solid " + pathOf(*s.object));
      // One solid is enough to condemn the spot, whereas the loop below names each volume the
      // capsule touches, whatever its role.
      break;
    }
  }
  for (const Volume& v : course.volumes()) {
    if (!capsule.overlaps(v.box)) continue;
    out.add(owner, field, what + " at " + at(spot) + " lies in " + roleName(v.role) + " " + pathOf(*v.object) +
                              (v.sweeps ? " (in the room it sweeps)" : ""));
  }
}

// Uses player.object without a test; checkLevel returns earlier when there is no player.
void checkSpots(Course& course, const PlayerShape& player, Out& out) {
  checkSpot(course, player, player.object->transform().position(), "the start spawn", *player.object,
            "PlayerController", out);
  forEach<SaveScript>(course.roots(), [&](SceneObject& o, SaveScript& save) {
    if (!save._savePoint) return;
    const Vector3 spot = save._savePoint->position();
    checkSpot(course, player, spot, "the respawn spot", o, "SaveScript._savePoint", out);
    // Walking from the checkpoint to its spot stays on ground.
    const Collider* trigger = o.getComponent<Collider>();
    if (!trigger) return;
    // The walk runs level at the spot's height, since the trigger's centre may float well above
    // the ground.
    Vector3 from = WorldBox::of(*trigger).center;
    from.y = spot.y;
    const float length = distance(from, spot);
    // Points lie at most 0.25 m apart: a length of 1.1 m gives ceil(4.4) = 5 parts of 0.22 m. At
    // least one part is kept so that a spot at the trigger's centre does not divide by zero.
    const int samples = std::max(1, static_cast<int>(std::ceil(length / 0.25f)));
    for (int i = 0; i <= samples; ++i) {
      const Vector3 q = from + (spot - from) * (static_cast<float>(i) / static_cast<float>(samples));
      const Vector3 top = q + Vector3::up() * 0.5f;
      const auto ground = course.castSolid(top, Vector3::down(), 0.5f + kGroundBelow);
      const auto death = course.castDeath(top, Vector3::down(), 0.5f + kGroundBelow);
      // A death zone counts only when the ray meets it before the ground; one lying beneath the
      // floor does not matter. The first bad point ends the walk, giving one problem per
      // checkpoint.
      if (!ground || (death && death->first < ground->first)) {
        out.add(o, "SaveScript._savePoint",
                "walking from the checkpoint to its respawn spot " + at(spot) + " crosses a gap at " + at(q));
        break;
      }
    }
  });
}

// ---------------------------------------------------------------------------------------------
// Edges: nowhere to fall forever

void checkEdges(const Course& course, const PlayerShape& player, Out& out) {
  // Keeps the list to one problem per object, even when it has several tops or stops.
  std::set<const SceneObject*> reported;
  // Slightly more than the radius, so a capsule centred on a tested point is wholly off the top.
  const float out_ = player.radius + 0.1f;
  for (const Surface& s : course.surfaces()) {
    if (reported.count(s.object)) continue;
    std::vector<Vector3> points;
    auto side = [&](Vector3 a, Vector3 b) {
      // Splits a side into parts of at most 1 m: 4.5 m gives 5 parts of 0.9 m, and both corners
      // are included.
      const int n = std::max(1, static_cast<int>(std::ceil(distance(a, b) / 1.f)));
      for (int i = 0; i <= n; ++i) points.push_back(a + (b - a) * (static_cast<float>(i) / static_cast<float>(n)));
    };
    const float y = s.top + 0.1f;
    side({s.x0 - out_, y, s.z0 - out_}, {s.x1 + out_, y, s.z0 - out_});
    side({s.x0 - out_, y, s.z1 + out_}, {s.x1 + out_, y, s.z1 + out_});
    side({s.x0 - out_, y, s.z0 - out_}, {s.x0 - out_, y, s.z1 + out_});
    side({s.x1 + out_, y, s.z0 - out_}, {s.x1 + out_, y, s.z1 + out_});
    for (const Vector3& p : points) {
      // A point passes when a fall from it ends on still ground or in a death zone within 1000 m.
      // Sweeping death zones do not count here, as castDeath leaves them out.
      if (course.castSolid(p, Vector3::down(), 1000.f) || course.castDeath(p, Vector3::down(), 1000.f)) continue;
      out.add(*s.object, "BoxCollider",
              "the edge of its top at " + at({p.x, s.top, p.z}) + " drops into nothing: no death zone below it");
      reported.insert(s.object);
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The route from the start (and from each respawn spot) to the finish

struct Jump {
  // Indices into course.surfaces().
  size_t from, to;
  // rise is positive when the target is higher. Walking and riding links carry a window of 1e9,
  // which passes the comfort test without a separate flag.
  float gap, rise, window;  // window in metres of run-up
};

// A directed graph with one node per surface. Both directions of a pair are stored separately
// because the rise changes sign and a drop is easier than the climb back. The course and the arc
// are kept by reference and must outlive the route.
class Route {
 public:
  Route(const Course& course, const PlayerShape& player, const JumpArc& arc) : course_(course), arc_(arc) {
    const auto& s = course.surfaces();
    edges_.resize(s.size());
    for (size_t a = 0; a < s.size(); ++a) {
      for (size_t b = 0; b < s.size(); ++b) {
        if (a == b) continue;
        // Two tops of one trap may be the same platform at different stops, which it does not
        // occupy together, so no jump between them is weighed. Riding links them when both are
        // rideable.
        if (s[a].trap >= 0 && s[a].trap == s[b].trap) {
          if (s[a].rideable && s[b].rideable) edges_[a].push_back({a, b, 0, 0, 1e9f});
          continue;
        }
        const float gap = gapBetween(s[a], s[b]);
        const float rise = s[b].top - s[a].top;
        // Pairs far out of range get no link. Rises up to 1 m above the apex are kept although
        // their window is 0, so that describe can name such a jump as impossible.
        if (gap > 12.f || rise > arc.apex() + 1.f) continue;
        // A drop of any depth meets the rise condition, so stepping off onto a top at most 0.4 m
        // away counts as walking.
        if (gap <= kWalkGap && rise <= player.stepOffset) {
          edges_[a].push_back({a, b, gap, rise, 1e9f});
          continue;
        }
        edges_[a].push_back({a, b, gap, rise, arc.window(gap, rise)});
      }
    }
  }

  /// Surfaces reachable from `start` by moves that are comfortable or in `allowed`.
  std::vector<bool> reachable(size_t start, const std::set<std::pair<size_t, size_t>>& allowed) const {
    // A surface is marked when it is queued, not when it is visited, so it enters the list once
    // even if several links lead to it. The start counts as reachable.
    std::vector<bool> seen(edges_.size(), false);
    std::vector<size_t> todo{start};
    seen[start] = true;
    while (!todo.empty()) {
      const size_t a = todo.back();
      todo.pop_back();
      for (const Jump& j : edges_[a]) {
        if (seen[j.to] || !(comfortable(j) || allowed.count({j.from, j.to}))) continue;
        seen[j.to] = true;
        todo.push_back(j.to);
      }
    }
    return seen;
  }

  struct HardJumps {
    std::vector<Jump> jumps;  ///< in the order the route meets them
    bool stuck = false;       ///< true when even those do not lead to a goal
  };
  /// The jumps the route from `start` to any of `goals` cannot do without: each time the goals
  /// are out of comfortable reach, the least hard jump leading on from what is reachable. Each one
  /// found is added to `allowed`, so later routes do not report it again.
  HardJumps hardJumps(size_t start, const std::vector<size_t>& goals, std::set<std::pair<size_t, size_t>>& allowed) const {
    HardJumps hard;
    // Each round either ends the search or makes at least one more surface reachable. The limit
    // caps the reported jumps at 64, and running into it leaves stuck false.
    for (int guard = 0; guard < 64; ++guard) {
      const std::vector<bool> seen = reachable(start, allowed);
      for (size_t g : goals)
        if (seen[g]) return hard;
      const Jump* best = nullptr;
      float bestShortfall = 0;
      for (size_t a = 0; a < edges_.size(); ++a) {
        if (!seen[a]) continue;
        for (const Jump& j : edges_[a]) {
          // Links across more than 8 m still count when they are comfortable, but they are not
          // proposed as the missing jump.
          if (seen[j.to] || j.gap > 8.f) continue;
          const float wanted = kTakeOffWindow * arc_.moveSpeed();
          // Metres lacking from a comfortable window, plus, for an impossible jump, the distance
          // by which it falls short. With 1.0 m wanted, a window of 0.7 scores 0.3, while a 6 m
          // gap with a reach of 5 m scores 2.0; the tight but possible jump is therefore chosen
          // first.
          const float shortfall = wanted - j.window + (j.window <= 0 ? j.gap - arc_.reach(j.rise) : 0.f);
          if (!best || shortfall < bestShortfall) {
            best = &j;
            bestShortfall = shortfall;
          }
        }
      }
      if (!best) {
        hard.stuck = true;
        return hard;
      }
      hard.jumps.push_back(*best);
      // Treating the jump as passable lets the next round search beyond it, so one call can report
      // several hard jumps in a row.
      allowed.insert({best->from, best->to});
    }
    return hard;
  }

  std::string describe(const Jump& j) const {
    const auto& s = course_.surfaces();
    // A height difference under 0.05 m is left out of the text, since num would print it as 0.0.
    std::string rise = std::fabs(j.rise) < 0.05f ? "" : (j.rise > 0 ? ", rising " : ", dropping ") + num(std::fabs(j.rise)) + " m";
    std::string text = "the jump from " + s[j.from].name() + " to " + s[j.to].name() + " spans " + num(j.gap) + " m" + rise;
    // Tested before the window: above the apex reach returns 0, and the next message would give a
    // misleading "at most 0.0 m".
    if (j.rise > arc_.apex()) return text + ": the jump peaks at " + num(arc_.apex()) + " m: impossible";
    if (j.window <= 0)
      return text + ": the player reaches at most " + num(arc_.reach(j.rise)) + " m there: impossible";
    // Dividing the window by the run speed turns metres into time: 0.6 m at 6 m/s is 0.10 s.
    return text + ": its take-off window is " + seconds(j.window / arc_.moveSpeed()) + ", too tight (at least " +
           seconds(kTakeOffWindow) + " wanted)";
  }

 private:
  static constexpr float kWalkGap = 0.4f;  // a gap the capsule walks over
  // The wanted time is multiplied by the run speed because windows are stored as metres of run-up.
  bool comfortable(const Jump& j) const { return j.window >= kTakeOffWindow * arc_.moveSpeed(); }

  const Course& course_;
  const JumpArc& arc_;
  std::vector<std::vector<Jump>> edges_;
};

std::optional<size_t> surfaceIndexBelow(const Course& course, Vector3 p, float length) {
  // The start is raised by 0.5 m and the ray lengthened by as much, so `length` still counts from
  // p while ground level with p is met.
  const Surface* s = course.surfaceBelow(p + Vector3::up() * 0.5f, length + 0.5f);
  if (!s) return std::nullopt;
  // The pointer refers to an element of course.surfaces(), so its distance from the first element
  // is the index Route uses.
  return static_cast<size_t>(s - course.surfaces().data());
}

void checkRoute(Course& course, const PlayerShape& player, Out& out) {
  std::vector<size_t> goals;
  const SceneObject* finish = nullptr;
  forEach<TerminalScript>(course.roots(), [&](SceneObject& o, TerminalScript&) {
    if (const Collider* c = o.getComponent<Collider>()) {
      finish = &o;
      const WorldBox b = WorldBox::of(*c);
      // Reaches 3 m below the bottom of the finish's box: the half height covers the way from its
      // centre down. A finish with nothing there adds no goal, and only when none has ground is
      // that a problem.
      if (auto g = surfaceIndexBelow(course, b.center, b.half.y + 3.f)) goals.push_back(*g);
    }
  });
  if (!finish) return;  // a scene without a finish has no route to check
  if (goals.empty()) {
    out.add(*finish, "TerminalScript", "there is no ground under the finish to reach it on");
    return;
  }
  // Must be declared before the route, which keeps a reference to it.
  const JumpArc arc = JumpArc::of(*player.controller, course.world().time().fixedDeltaTime());
  const Route route(course, player, arc);
  std::set<std::pair<size_t, size_t>> allowed;
  auto follow = [&](Vector3 from, const SceneObject& owner, const std::string& field, const std::string& what) {
    const auto start = surfaceIndexBelow(course, from, kGroundBelow);
    if (!start) return;  // no ground there: reported with the spot
    const Route::HardJumps hard = route.hardJumps(*start, goals, allowed);
    for (const Jump& j : hard.jumps) {
      // Filed under the surface the jump leads to, with both ends named in the text.
      out.add(*course.surfaces()[j.to].object, "BoxCollider", route.describe(j) + " (on the way from " + what + ")");
    }
    if (hard.stuck) out.add(owner, field, "the finish cannot be reached from " + what + ": no jump within reach leads on");
  };
  // The start goes first, so a hard jump shared by several routes is reported as lying on the way
  // from the start.
  follow(player.object->transform().position(), *player.object, "PlayerController", "the start");
  forEach<SaveScript>(course.roots(), [&](SceneObject& o, SaveScript& save) {
    if (save._savePoint) follow(save._savePoint->position(), o, "SaveScript._savePoint", "the respawn spot of " + pathOf(o));
  });
}

void checkLevel(World& world, const std::string& scene, const std::vector<SceneObject*>& roots,
                std::vector<SceneProblem>& problems) {
  const PlayerShape player = findPlayer(roots);
  // The checks below dereference the player's object and controller, so a scene without a player,
  // such as a menu, ends here.
  if (!player.object) return;
  Course course(world, roots);
  Out out{scene, problems};
  checkSpots(course, player, out);
  checkEdges(course, player, out);
  checkRoute(course, player, out);
}

// ---------------------------------------------------------------------------------------------
// Carriers

void checkCarriers(World& world, const std::string& scene, const std::vector<SceneObject*>& roots,
                   std::vector<SceneProblem>& problems) {
  Out out{scene, problems};
  // Built at the first carrier that has a scan point and reused for the rest, so scenes without
  // carriers skip the work.
  std::optional<Course> course;
  forEach<motion>(roots, [&](SceneObject& o, motion& m) {
    if (!m.PickUpPoint) {
      out.add(o, "motion.PickUpPoint", "the carrier has no scan point");
      return;
    }
    if (!course) course.emplace(world, roots);
    const Vector3 from = m.PickUpPoint->position(), along = m.PickUpPoint->up();
    SceneObject* hit = course->firstHit(from, along);
    // The goods must be the first thing met; goods standing behind another collider are reported,
    // with the blocker and its tag in the message.
    if (hit && hit->tag() == "Goods") return;
    out.add(o, "motion.PickUpPoint",
            "the scan ray from " + at(from) + " along " + at(along) +
                (hit ? " first meets " + pathOf(*hit) +
                           (hit->tag().empty() || hit->tag() == "Untagged" ? std::string(" (untagged)")
                                                                            : " (tagged \"" + hit->tag() + "\")") +
                           ", not goods"
                     : std::string(" meets nothing")) +
            ": nothing tagged \"Goods\" is picked up within 50 m");
  });
}

// ---------------------------------------------------------------------------------------------
// World-anchored panels and belt decorations

void checkInfoPanels(World&, const std::string& scene, const std::vector<SceneObject*>& roots,
                     std::vector<SceneProblem>& problems) {
  Out out{scene, problems};
  forEach<UIMoveWithObject>(roots, [&](SceneObject& o, UIMoveWithObject& u) {
    if (!o.getComponent<Renderer>())
      out.add(o, "UIMoveWithObject", "the landmark has no renderer: it is never seen, so its panel never shows");
    if (!u.InfoPanel) {
      out.add(o, "UIMoveWithObject.InfoPanel", "the landmark has no info panel");
      return;
    }
    const Transform* parent = u.InfoPanel->object().transform().parent();
    const LayoutRect* r = parent ? parent->object().rect() : nullptr;
    // Both sides of the stored size must be positive. A parent without a rectangle, or no parent
    // at all, is reported with the size "none".
    if (!r || r->sizeDelta.x <= 0 || r->sizeDelta.y <= 0) {
      const std::string size = r ? num(r->sizeDelta.x) + " x " + num(r->sizeDelta.y) : "none";
      out.add(o, "UIMoveWithObject.InfoPanel",
              "the panel's parent rectangle " + (parent ? pathOf(parent->object()) : std::string("(none)")) +
                  " has no stored size (" + size + "): the panel would stay at the screen's centre");
    }
  });
}

void checkBeltDecorations(World&, const std::string& scene, const std::vector<SceneObject*>& roots,
                          std::vector<SceneProblem>& problems) {
  Out out{scene, problems};
  // Collected before the belts are looked at, because a trap anywhere in the scene may use an
  // object under a belt as its marker.
  std::set<const SceneObject*> markers;
  forEach<MoveTrap>(roots, [&](SceneObject&, MoveTrap& trap) {
    for (const MoveTrapPlatform& stop : trap.PlatformList)
      if (Transform* m = stop.PlatformPosition.get()) markers.insert(&m->object());
  });
  forEach<Belt>(roots, [&](SceneObject& o, Belt&) {
    const Collider* trigger = o.getComponent<Collider>();
    if (!trigger) return;
    const WorldBox volume = WorldBox::of(*trigger);
    forEach<Renderer>({&o}, [&](SceneObject& d, Renderer& r) {
      if (markers.count(&d)) return;  // a stop marker: hidden when the scene starts
      Vector3 c[8];
      WorldBox::of(r).corners(c);
      float worst = 0;
      // The corner farthest outside the push volume decides, so each decoration gives at most one
      // problem; 2 cm of overhang are tolerated.
      for (const Vector3& p : c) worst = std::max(worst, volume.outside(p));
      if (worst > 0.02f)
        out.add(d, "Renderer", "the decoration of the belt " + pathOf(o) + " reaches " + num(worst) +
                                   " m outside the belt's push volume");
    });
  });
}

// ---------------------------------------------------------------------------------------------
// Music and sounds at the scene start

void checkMusic(World&, const std::string& scene, const std::vector<SceneObject*>& roots,
                std::vector<SceneProblem>& problems) {
  Out out{scene, problems};
  struct Track {
    const SceneObject* object;
    std::string holder;
    std::string clip;
  };
  std::vector<Track> tracks;
  // Sources that belong to a music holder, which the last loop then leaves alone.
  std::set<const AudioSource*> music;
  auto track = [&](SceneObject& o, const std::string& field, const AudioSource* source, const AudioClipRef& clip) {
    // Recorded before the early return, so a holder's source is known as music even when it is
    // silent or inactive at the start.
    if (source) music.insert(source);
    if (!clip || !activeAtStart(o)) return;
    if (!tracks.empty()) {
      // Later tracks are compared with the first one only: three tracks give two problems, both
      // naming the first.
      const Track& first = tracks.front();
      out.add(o, field, "a second music track at the scene start: " + pathOf(*first.object) + " (" + first.holder +
                            ") already plays \"" + first.clip + "\", and the two would play at once");
    }
    // The holder is the field's part before the dot: "BGMManager._aud" gives "BGMManager".
    tracks.push_back({&o, field.substr(0, field.find('.')), clip->name()});
  };
  // Both kinds of holder are visited in one walk, so the "first" track is the first in hierarchy
  // order and not the first of one kind. Roots and children are pushed in reverse because the
  // stack hands back the last one pushed.
  std::vector<SceneObject*> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (auto* b = o->getComponent<BGMManager>()) {
      const AudioSource* source = b->_aud ? b->_aud.get() : o->getComponent<AudioSource>();
      // The holder never starts its source: it plays when the source plays on start.
      track(*o, "BGMManager._aud", source, source && source->playOnStart && source->enabled() ? source->clip : nullptr);
    }
    if (auto* q = o->getComponent<QV_BgmManager>()) {
      const AudioSource* source = o->getComponent<AudioSource>();
      // The channel player starts its source at its first frame when the music is switched on.
      track(*o, "QV_BgmManager._backGroundMusic", source, q->_backGroundMusic ? q->_backGroundMusic
                                                                               : source ? source->clip : nullptr);
    }
    for (int i = o->transform().childCount(); i-- > 0;) stack.push_back(&o->transform().child(i)->object());
  }
  // Runs after the walk, when the set of music sources is complete.
  forEach<AudioSource>(roots, [&](SceneObject& o, AudioSource& s) {
    if (music.count(&s) || !s.playOnStart || !s.clip || !s.enabled() || !activeAtStart(o)) return;
    out.add(o, "AudioSource.playOnStart", "plays \"" + s.clip->name() +
                                              "\" when the scene starts, but it is no music source: a sound plays "
                                              "when something plays it");
  });
}

// ---------------------------------------------------------------------------------------------
// Canvases

constexpr int kFrontSortOrder = 32767;

// Only canvases on root objects are examined. The front ones must sit exactly at kFrontSortOrder
// and the others below it: a plain canvas at 32766 passes, one at 32767 is reported.
void checkCanvasOrders(World&, const std::string& scene, const std::vector<SceneObject*>& roots,
                       std::vector<SceneProblem>& problems) {
  Out out{scene, problems};
  for (SceneObject* root : roots) {
    const Canvas* canvas = root->getComponent<Canvas>();
    if (!canvas) continue;
    const char* front = root->getComponent<QV_CanvasController>()     ? "the front canvas"
                        : root->getComponent<QV_PausePanelManager>() ? "the tip and pause panel canvas"
                                                                      : nullptr;
    if (front && canvas->sortOrder != kFrontSortOrder) {
      out.add(*root, "Canvas.sortOrder", std::string(front) + " draws at " + std::to_string(canvas->sortOrder) +
                                             "; it must draw at " + std::to_string(kFrontSortOrder) +
                                             ", over every other canvas");
    } else if (!front && canvas->sortOrder >= kFrontSortOrder) {
      out.add(*root, "Canvas.sortOrder", "draws at " + std::to_string(canvas->sortOrder) +
                                             ", level with the channel's front canvases; other canvases stay below " +
                                             std::to_string(kFrontSortOrder));
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Tutorial hints

/// Where an element draws among everything on screen: its canvas's sort order, then (for equal
/// orders) the canvas that starts later, then its place in the hierarchy.
const SceneObject& rootOf(const SceneObject& o) {
  // An object without a parent is its own root.
  const Transform* t = &o.transform();
  while (t->parent()) t = t->parent();
  return t->object();
}

// Tuples compare from left to right, and a greater one draws later, thus on top: (0, 3, 5) < (0,
// 4, 1) < (10, 0, 0).
std::tuple<int, int, int> drawOrder(const SceneObject& o, const std::vector<SceneObject*>& roots) {
  const SceneObject& root = rootOf(o);
  const Canvas* canvas = root.getComponent<Canvas>();
  const int rootIndex = static_cast<int>(std::find(roots.begin(), roots.end(), &root) - roots.begin());
  int index = 0, found = -1;
  // Counts objects depth first, parent before children, so a later sibling or a descendant gets a
  // higher place. A root without a canvas is treated as sort order 0.
  std::vector<const SceneObject*> stack{&root};
  while (!stack.empty() && found < 0) {
    const SceneObject* n = stack.back();
    stack.pop_back();
    if (n == &o) found = index;
    ++index;
    for (int i = n->transform().childCount(); i-- > 0;) stack.push_back(&n->transform().child(i)->object());
  }
  return {canvas ? canvas->sortOrder : 0, rootIndex, found};
}

// Searches the whole saved scene for bindings of NextTutorial to this target, at any depth, so it
// need not know which components can hold one. An object that matches is still searched for
// further matches inside it.
int countRequests(const Json& j, const std::string& target) {
  int n = 0;
  if (j.is_object()) {
    if (j.contains("method") && j["method"] == "NextTutorial" && j.contains("target") && j["target"] == target) ++n;
    for (const auto& [key, value] : j.items()) n += countRequests(value, target);
  } else if (j.is_array()) {
    for (const auto& value : j) n += countRequests(value, target);
  }
  return n;
}

std::string ordinal(int n) {
  // The last two digits are tested first because 11, 12 and 13 take "th": 11 gives "11th", but 21
  // gives "21st".
  const int t = n % 100, u = n % 10;
  const char* s = (t >= 11 && t <= 13) ? "th" : u == 1 ? "st" : u == 2 ? "nd" : u == 3 ? "rd" : "th";
  return std::to_string(n) + s;
}

void checkTutorials(World& world, const std::string& scene, const std::vector<SceneObject*>& roots,
                    std::vector<SceneProblem>& problems) {
  Out out{scene, problems};
  std::vector<const SceneObject*> modals;
  forEach<LevelManager>(roots, [&](SceneObject&, LevelManager& m) {
    if (m.RelivePanel) modals.push_back(m.RelivePanel.get());
    if (m.SuccessObj) modals.push_back(m.SuccessObj.get());
  });
  // The pause manager's own object stands for the pause panel in the draw order comparison.
  forEach<PauseManager>(roots, [&](SceneObject& o, PauseManager&) { modals.push_back(&o); });
  std::optional<Json> saved;
  forEach<TutorialManager>(roots, [&](SceneObject& o, TutorialManager&) {
    const int panels = o.transform().childCount();
    // Saved at the first tutorial manager and reused, since the result covers the whole scene.
    if (!saved) saved = world.saveObjects(roots);
    const int requests = countRequests(*saved, pathOf(o));
    // The manager shows its first panel by itself, so n panels need n - 1 requests. With 4 panels
    // and 1 request, the hints after the 2nd never show.
    if (panels > 1 && requests < panels - 1) {
      out.add(o, "TutorialManager", std::to_string(panels) + " hint panels but " + std::to_string(requests) +
                                        " request(s) for the next hint in the scene: the hints after the " +
                                        ordinal(requests + 1) + " never show");
    }
    std::string covered;
    for (const SceneObject* modal : modals) {
      // A modal whose root has no canvas is left out, as its sort order would be unknown.
      if (!rootOf(*modal).getComponent<Canvas>()) continue;
      for (const Transform* t : o.transform().children()) {
        // One hint drawn later than the modal is enough; the break then keeps that modal from
        // being listed twice.
        if (drawOrder(t->object(), roots) < drawOrder(*modal, roots)) continue;
        covered += (covered.empty() ? "" : ", ") + pathOf(*modal);
        break;
      }
    }
    if (!covered.empty())
      out.add(o, "TutorialManager", "its hint panels draw over the modal panels " + covered +
                                        ": a hint must draw under every panel that waits for the player");
  });
}

}  // namespace

// These checks take the World themselves, so they match the validator's signature and need no
// wrapper.
void addContentSceneChecks(SceneValidator& validator) {
  validator.add(checkLevel);
  validator.add(checkCarriers);
  validator.add(checkInfoPanels);
  validator.add(checkBeltDecorations);
  validator.add(checkMusic);
  validator.add(checkCanvasOrders);
  validator.add(checkTutorials);
}

}  // namespace jr
