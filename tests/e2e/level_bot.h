#pragma once
// A player for the shipped levels in tests: it follows a route of moves (walk somewhere, jump a
// gap, board a moving platform when it arrives, ride it to a stop) with the keyboard axes and the
// jump key, as a person with a keyboard would, and jumps a sweeping arm when it is about to meet
// it. It reads the level only to know where the player, the platforms and the arms are.

#include <optional>
#include <string>
#include <vector>

#include "common/math.h"
#include "engine/world.h"

namespace jr::e2e {

/// One move of a route. Routes run along +z: `at` and the targets are z coordinates.
struct Move {
  enum class Kind { Walk, Jump, Board, Ride };
  Kind kind = Kind::Walk;
  Vector2 to;             ///< (x, z) to go to (Walk, Jump, Board)
  float at = 0;           ///< Jump: press the key once the player's z has come this far
  std::string platform;   ///< Board, Ride: the moving object's path ("Ferry/Platform")
  std::string stop;       ///< Board, Ride: the stop marker's path ("Ferry/Stops/P0")
  std::string text() const;
};

/// Walk to (x, z) without stopping there.
Move walk(float z, float x = 0);
/// Walk toward (x, z), press jump once z reaches `at`, let go of the keys over (x, z) and land.
Move jump(float at, float z, float x = 0);
/// Wait until the platform arrives at the stop, then walk onto it, to (x, z).
Move board(const std::string& trap, const std::string& stop, float z, float x = 0);
/// Stand still on the platform until it arrives at the stop.
Move ride(const std::string& trap, const std::string& stop);

class LevelBot {
 public:
  LevelBot(World& world, std::vector<Move> route);

  /// Sets the input for the coming frame; false once the route is done (the keys are let go).
  bool drive();
  /// The move being made (route.size() when done).
  size_t move() const { return move_; }
  /// Starts again at move `index` (after a respawn).
  void resumeAt(size_t index);
  /// "move 4 (board Ferry/Platform at Ferry/Stops/P0, then to z 23.6)"
  std::string where() const;
  /// Seconds the current move has taken.
  double moveSeconds() const { return moveTime_; }
  /// Lets go of every key and axis.
  void release();

 private:
  struct Arm;
  bool grounded() const;
  Vector3 feet() const;
  void steer(Vector2 to);
  void pressJump();
  void next();
  /// Whether the player meets a sweeping arm within `horizon` seconds when it walks toward `to`
  /// (or stands, when `moving` is false), jumping now when `jumping`.
  bool meetsArm(Vector2 to, bool moving, bool jumping, float horizon);
  bool avoidArms(Vector2 to);
  std::vector<Arm> arms() const;

  World& world_;
  std::vector<Move> route_;
  size_t move_ = 0;
  double moveTime_ = 0;
  bool pressed_ = false;      // the jump of this move was pressed
  bool away_ = false;         // Board, Ride: the platform was seen away from the stop
  bool aboard_ = false;       // Board: walking onto the platform
  bool keyDown_ = false;      // the jump key is held for this frame
  std::vector<float> jumpHeights_;  // feet height after each physics step of a jump
};

}  // namespace jr::e2e
