#pragma once
// PlayerController: the player character. Once per physics step it turns the movement input
// (keyboard axes merged with the on-screen joystick) into a displacement relative to the camera
// rig, probes the ground under the character, keeps it on the ground or lets it fall, bends the
// displacement along slopes, carries it on moving traps, turns it toward its direction of travel,
// picks the animator state ("跑步" run, "待机" idle, "跳跃" in the air) and moves the capsule
// character controller. It also runs the jump (a designer curve over a normalized jump clock) and
// the respawn move.
//
// Statics: `instance` (the player of the loaded level) and `DontMove` (the global freeze: while it
// is set the per-step motion does nothing, and every piece of motion state keeps its value).

#include <string>

#include "common/curve.h"
#include "common/math.h"
#include "engine/audio_clip.h"
#include "engine/component.h"
#include "engine/physics/raycast_hit.h"
#include "engine/prefab.h"

namespace jr {

class CharacterController;
class Animator;
class Renderer;

/// A ray: origin and direction (world space).
struct PlayerRay {
  Vector3 origin;     ///< start point
  Vector3 direction;  ///< direction (not necessarily unit length)
};

class PlayerController : public Component {
 public:
  /// The player of the loaded level; set at creation, reads empty once its object is destroyed.
  static Ref<PlayerController> instance;
  /// Global freeze: while true the per-step motion returns at once. Set by the level manager on
  /// death and completion and by the respawn move; cleared by the first-frame setup.
  static bool DontMove;
  /// Clears both statics (tests).
  static void resetStatics();

  // Fields in declared order (see the field list of the player's design).

  /// The capsule controller that performs the moves; replaced by the one on this object at the
  /// first-frame setup.
  Ref<CharacterController> _cha;
  /// Plays "跑步", "待机" and "跳跃". Designer.
  Ref<Animator> _ani;
  /// The character's visible mesh; the camera rig shows and hides it. Designer.
  Ref<Renderer> MeshRenderer;
  /// This step's camera-relative input direction; zero between steps. Not shown to designers.
  Vector3 MoveDirector;
  /// This step's displacement while it is assembled; zero between steps.
  Vector3 MoveMent;
  /// Copy of the last displacement handed to the controller (inspection only).
  Vector3 _moveMent;
  /// Ground speed at full input, units per second; default 5.
  float MoveSpeed = 5;
  /// Downward acceleration, units per second squared; default 9.8.
  float Gravity = 9.8f;
  /// Result of the most recent ground probe (true: it hit something).
  bool PlayerOnTheGrounded = false;
  /// The camera rig root whose axes steer the motion (the main camera's grandparent); first-frame setup.
  Ref<Transform> _cam;
  /// Half the capsule's height; first-frame setup.
  float CenterHeight = 0;
  /// Latest joystick vector (x horizontal, y vertical), each in -1..1. Written by InputBtJoy and
  /// GameUIManager::InputJay.
  Vector2 JotInput;
  /// Vertical speed in units per second, up positive.
  float FullSpeed = 0;
  /// Declared; nothing reads or writes it.
  PlayerRay _ray;
  /// Hit of the most recent ground probe (empty collider on a miss).
  RaycastHit _hit;
  /// The locator while riding a moving trap; none otherwise.
  Ref<SceneObject> TrapPoint;
  /// World position of the locator after the last riding step.
  Vector3 TrapLastPosition;
  /// Template copied for the trap locator and for the jump-sound object. Designer.
  Prefab 定位坐标;
  /// The jump sound. Designer.
  AudioClipRef JumpVoice;
  /// A jump is in progress (set by an accepted ButtonJump, cleared by the jump's last step).
  bool CharInJump = false;
  /// Vertical speed profile over the normalized jump clock (value × JumpHeigh = units per second). Designer.
  AnimationCurve JumpCurve;
  /// Scale of the jump curve's value; default 5.
  float JumpHeigh = 5;
  /// Seconds for the jump clock to run from 0 to 1; default 5.
  float JumpTime = 5;
  /// The normalized jump clock: 0 at the request, + fixed step / JumpTime per jump step.
  float Timer = 0;

  /// The larger-magnitude value: num1 when |num1| > |num2| strictly, else num2 (ties give num2).
  static float MaxAbs(float num1, float num2);
  /// MaxAbs of the axis "Vertical" and JotInput.y.
  float InputVertical() const;
  /// MaxAbs of the axis "Horizontal" and JotInput.x.
  float InputHorizontal() const;
  /// Stores the joystick vector `poi` in JotInput.
  void InputBtJoy(Vector2 poi);

  /// The jump request (space key, on-screen button). Every request asks the host for the jump
  /// advertisement, also one that is refused: in the air or during a jump (no double jump, each
  /// refusal logged). An accepted one arms the jump and plays JumpVoice on a throw-away object;
  /// the motion starts with the next physics step.
  void ButtonJump();

  /// The ground probe and vertical-speed update of one step (step 8 of the per-step motion);
  /// called only by the per-step motion.
  void SlopeWork();
  /// Whether the collider of `_hit` is tagged "Moving trap". Called by the ground probe on a hit.
  bool chaOnTheTrap() const;

  /// The respawn move, a routine the caller starts on this component: freeze, wait 0.1 s of game
  /// time, teleport to `target`, wait 0.1 s, unfreeze. Caller: SaveScript::Load().
  Routine MoveTo(Vector3 target);

  /// instance = this.
  void onCreate() override;
  /// First-frame setup: _cha, _cam, CenterHeight, SaveScript::SavePoint = own position, DontMove = false.
  void onStart() override;
  /// The per-step motion (twelve steps; does nothing while DontMove is set).
  void onStep() override;
  /// The space key check: a press in this frame calls ButtonJump().
  void onFrame() override;

  static void reflect(KindBuilder<PlayerController>& k);

 private:
  /// The jump speed of one step while CharInJump: plays the jump state, ends the jump once the
  /// clock has passed 1, advances the clock and returns JumpCurve(Timer) × JumpHeigh.
  float Jump();
  /// One riding step on a "Moving trap": logs, makes the locator on the first step, otherwise
  /// adds the locator's movement since the last step to MoveMent; then puts it under the foot.
  void OnTheTrap();
  /// Discards the locator (with a log line when there was one). Called on every probe miss.
  void LeaveTheTrap();
  void play(const char* state);
};

}  // namespace jr
