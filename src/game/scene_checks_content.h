#pragma once
// The content checks of `jumprun-scene validate`: what makes a scene playable for a person, beyond
// the configuration each component expects (scene_checks.cpp). Each problem reads
// "scene: object (Kind.field): message". For a level (a scene with a player):
//
// - the start spawn and every checkpoint's respawn spot stand over solid ground close below, are
//   not inside a solid, and the player's capsule there touches no trigger (death zone, finish,
//   checkpoint, belt, ...); a rotating death zone counts with all the room it sweeps;
// - walking straight from a checkpoint to its respawn spot never crosses a gap;
// - every point just beyond the edge of a walkable top (floors, and moving platforms at each
//   stop) has a death zone or more ground below it: nowhere can the player fall forever;
// - the finish can be reached from the start and from every respawn spot, walking, riding moving
//   platforms and jumping; a jump the route needs that no take-off reaches is "impossible", one
//   whose take-off window is shorter than kTakeOffWindow is "too tight" (frame-perfect);
//
// and in every scene:
//
// - every carrier's scan ray, from its rest position, first meets an object tagged "Goods";
// - every world-anchored panel's parent rectangle has a size, and its landmark a renderer;
// - every decoration below a belt lies within the belt's push volume;
// - only music plays on its own at the scene start, and at most one music track;
// - the channel's front canvases draw at sort order 32767 and every other canvas below it;
// - a tutorial has a request for the next hint for every hint panel after the first, and no hint
//   panel draws over a modal panel (revive, success, pause).
//
// The geometry is the scene as its file places it (carried goods where their carrier puts them
// down); the player's reach is computed from its PlayerController and CharacterController.

#include <optional>
#include <utility>
#include <vector>

#include "common/curve.h"
#include "common/math.h"

namespace jr {

class PlayerController;
class SceneValidator;

/// Shortest take-off window, in seconds of running, that a jump the route needs must leave.
inline constexpr float kTakeOffWindow = 0.2f;

/// The player's jump from level ground while running at full speed, stepped exactly as the
/// player's per-step motion steps it (the jump curve over its clock, then gravity).
class JumpArc {
 public:
  struct Player {
    float moveSpeed = 5;   ///< PlayerController.MoveSpeed, m/s
    float gravity = 9.8f;  ///< PlayerController.Gravity, m/s²
    AnimationCurve curve;  ///< PlayerController.JumpCurve
    float jumpHeigh = 5;   ///< PlayerController.JumpHeigh
    float jumpTime = 5;    ///< PlayerController.JumpTime, s
    float radius = 0.5f;   ///< the capsule's radius, m
    float stepOffset = 0.3f;  ///< the capsule's step offset, m
    float step = 0.02f;    ///< the fixed physics step, s
  };
  explicit JumpArc(const Player& player);

  /// Highest point of the feet above the take-off ground.
  float apex() const { return apex_; }
  /// The range of take-off points, in metres before the near edge, from which a jump over a gap
  /// `gap` metres wide lands on ground `rise` metres higher (lower when negative): the feet come
  /// down onto it with the player's centre over it, and the capsule clears its edge on the way.
  /// 0 when no take-off point does.
  float window(float gap, float rise) const;
  /// The widest gap any take-off clears at that rise (0 when the rise is above the apex).
  float reach(float rise) const;
  float moveSpeed() const { return player_.moveSpeed; }
  /// (horizontal distance, feet height) after each physics step from the take-off.
  const std::vector<Vector2>& path() const { return path_; }
  /// The arc of the player in a scene, with the world's physics step.
  static JumpArc of(const PlayerController& player, float step);

 private:
  // The first and last horizontal distance at which the feet are at or above `height` before
  // they come down through it (first is -1 when they never get there; -1e9 when the take-off
  // point already is).
  std::pair<float, float> above(float height) const;
  // The nearest and furthest distance from the take-off to the far edge at which a jump over
  // that gap lands at that rise; empty when none does.
  std::optional<std::pair<float, float>> landings(float gap, float rise) const;
  Player player_;
  std::vector<Vector2> path_;  // (horizontal distance, height) after each step
  float apex_ = 0;
};

/// Adds the content checks above to the validator.
void addContentSceneChecks(SceneValidator& validator);

}  // namespace jr
