/*
 * Turns input into one capsule move per physics step. onFrame only requests jumps; onStep builds
 * MoveMent from the merged axes, SlopeWork then probes the ground, adjusts MoveMent and sets
 * FullSpeed, and only after that is the vertical speed added and the controller moved. As the
 * probe runs in the middle of a step, the ground animation and ButtonJump work with the result of
 * the latest finished probe. DontMove halts onStep without resetting anything, which MoveTo uses
 * to teleport undisturbed.
 */
#include "player/player_controller.h"

#include <cmath>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/audio_codec.h"
#include "engine/input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/world.h"
#include "host/qv_ad_manager.h"
#include "player/destro_self.h"
#include "player/save_script.h"

namespace jr {

namespace {
constexpr const char* kRun = "跑步";
constexpr const char* kIdle = "待机";
constexpr const char* kAir = "跳跃";
constexpr const char* kTrapTag = "Moving trap";
constexpr float kTurnRate = 10.f;  // facing interpolation factor per second of physics time
// Waited once before and once after the teleport, so a respawn freezes the player for about 0.2 s
// of game time.
constexpr double kRespawnWait = 0.1;
}  // namespace

Ref<PlayerController> PlayerController::instance;
bool PlayerController::DontMove = false;

void PlayerController::resetStatics() {
  instance = nullptr;
  DontMove = false;
}

float PlayerController::MaxAbs(float num1, float num2) { return std::fabs(num1) > std::fabs(num2) ? num1 : num2; }

float PlayerController::InputVertical() const {
  // The stronger source wins and the two are not added: keyboard -1 with stick 0.4 gives -1.
  return MaxAbs(world().system<Input>().axis("Vertical"), JotInput.y);
}

float PlayerController::InputHorizontal() const {
  return MaxAbs(world().system<Input>().axis("Horizontal"), JotInput.x);
}

void PlayerController::InputBtJoy(Vector2 poi) { JotInput = poi; }

void PlayerController::play(const char* state) {
  if (Animator* a = _ani.get()) a->play(state);
}

void PlayerController::onCreate() { instance = this; }

void PlayerController::onStart() {
  _cha = object().getComponent<CharacterController>();
  _cam = nullptr;
  // Climbs from the main camera to its pivot and on to the rig root. If a link is missing, _cam
  // stays empty and onStep steers by the world axes.
  if (Camera* main = Camera::main(world())) {
    if (Transform* pivot = main->transform().parent()) _cam = pivot->parent();
  }
  CenterHeight = _cha ? _cha->height() * 0.5f : 0.f;
  SaveScript::SavePoint = transform().position();
  DontMove = false;
}

void PlayerController::onFrame() {
  if (world().system<Input>().keyDown(Key::Space)) ButtonJump();
}

void PlayerController::onStep() {
  // 1. The freeze stops everything, the clearing at the end included.
  if (DontMove) return;
  const float dt = world().time().fixedDeltaTime();

  // 2-4. Camera-relative input, clamped so a diagonal never exceeds full speed.
  const Transform* rig = _cam.get();
  const Vector3 forward = rig ? rig->forward() : Vector3::forward();
  const float vertical = InputVertical();
  const Vector3 right = rig ? rig->right() : Vector3::right();
  const float horizontal = InputHorizontal();
  MoveDirector = forward * vertical + right * horizontal;
  MoveDirector = clampLength(MoveDirector, 1.f);

  // 5. Only the horizontal part becomes motion.
  MoveMent.x = MoveDirector.x * MoveSpeed;
  // MoveMent.y is still zero from the end of the previous step, so the animation test below reacts
  // to input alone.
  MoveMent.z = MoveDirector.z * MoveSpeed;

  // 6. Ground animation from the previous step's probe.
  if (!CharInJump && PlayerOnTheGrounded) play(MoveMent != Vector3::zero() ? kRun : kIdle);

  // 7. Speed to this step's displacement.
  MoveMent = MoveMent * dt;

  // 8. Ground probe, slope, trap riding and vertical speed.
  SlopeWork();

  // 9. Semi-implicit gravity: the updated speed moves the character in the same step.
  MoveMent.y = MoveMent.y + FullSpeed * dt;

  // 10. Facing.
  if (MoveDirector != Vector3::zero()) {
    // At a step of 0.02 s the factor is 0.2, so each step covers a fifth of the remaining turn.
    // Zero input is skipped because it gives no direction to face.
    transform().setRotation(lerpUnclamped(transform().rotation(), Quaternion::lookRotation(MoveDirector), dt * kTurnRate));
  }

  // 11. The move.
  _moveMent = MoveMent;
  if (CharacterController* cha = _cha.get()) cha->move(MoveMent);

  // 12.
  MoveDirector = Vector3::zero();
  // SlopeWork and the gravity line add to MoveMent, so a leftover value would carry over into the
  // next step.
  MoveMent = Vector3::zero();
}

void PlayerController::SlopeWork() {
  const float dt = world().time().fixedDeltaTime();
  const Vector3 up = transform().up();
  const float skin = _cha ? _cha->skinWidth() : 0.f;
  const Vector3 origin = transform().position() + up * CenterHeight;
  // The ray starts half a capsule height above the object's position and ends two skin widths
  // below it. With height 2 and skin 0.08 it starts 1 above and is 1.16 long.
  std::optional<RaycastHit> hit = raycast(world(), origin, -up, CenterHeight + 2.f * skin);
  PlayerOnTheGrounded = hit.has_value();
  // A miss stores an empty hit, so a trap touched earlier is not mistaken for the current ground.
  _hit = hit ? *hit : RaycastHit{};

  if (PlayerOnTheGrounded) {
    if (!CharInJump) FullSpeed = 0;
    // Bends only the walking displacement. The trap's movement and the vertical speed are added
    // later and keep their own directions.
    if (_hit.normal != Vector3::up()) MoveMent = projectOnPlane(MoveMent, _hit.normal);
    if (chaOnTheTrap()) OnTheTrap();
  } else {
    play(kAir);
    LeaveTheTrap();
    // With gravity 9.8 and a step of 0.02 s, each airborne step lowers the speed by 0.196.
    if (!CharInJump) FullSpeed = FullSpeed - Gravity * dt;
  }
  // Runs last so that the curve replaces any speed set above. The step that ends the jump still
  // gets a curve value, and gravity works on from there in the next step if the character is
  // airborne.
  if (CharInJump) FullSpeed = Jump();
}

bool PlayerController::chaOnTheTrap() const { return _hit.collider && _hit.collider->compareTag(kTrapTag); }

void PlayerController::OnTheTrap() {
  log().write("角色踩在了移动陷阱上");
  if (!TrapPoint) {
    log().write("第一次踩上移动陷阱，创建定位坐标");
    TrapPoint = world().instantiate(定位坐标, _hit.point, Quaternion::identity());
    if (!TrapPoint) return;  // the template is missing: logged by the engine, nothing to ride with
    TrapPoint->transform().setParent(&_hit.collider->transform(), true);
  } else {
    // The locator is a child of the trap, so its shift since the last step is the trap's own
    // movement. If it was left at x 3 and is now at 3.1, the player is carried 0.1. This is
    // already a displacement and needs no time factor.
    MoveMent = MoveMent + (TrapPoint->transform().position() - TrapLastPosition);
  }
  // Putting the locator back under the foot keeps the player's own walking out of the next
  // difference.
  TrapPoint->transform().setPosition(_hit.point);
  TrapLastPosition = TrapPoint->transform().position();
}

void PlayerController::LeaveTheTrap() {
  if (SceneObject* locator = TrapPoint.get()) {
    log().write("角色离开了移动陷阱，销毁定位坐标");
    world().destroy(*locator);
  }
  // An empty TrapPoint makes the next trap contact create a new locator instead of measuring from
  // an old position.
  TrapPoint = nullptr;
}

void PlayerController::ButtonJump() {
  log().write("跳跃");
  QVADManager::ShowADOnBack(world());
  if (!PlayerOnTheGrounded) {
    log().write("在空中，不能跳跃");
    return;
  }
  if (CharInJump) {
    log().write("在跳跃中，不能多段跳");
    return;
  }
  // The clock restarts before the first jump step, since Jump() advances it from whatever value it
  // holds.
  Timer = 0;
  CharInJump = true;

  SceneObject* sound = world().instantiate(定位坐标, transform().position(), Quaternion::identity());
  // The jump is already armed here, so a missing template costs only the sound.
  if (!sound) return;
  sound->setName("跳跃声音");
  sound->setActive(false);
  sound->addComponent<DestroSelf>();
  sound->addComponent<AudioSource>();
  sound->getComponent<AudioSource>()->clip = JumpVoice;
  sound->setActive(true);
}

float PlayerController::Jump() {
  const float dt = world().time().fixedDeltaTime();
  play(kAir);
  const float t = Timer;
  // Tests the clock before advancing it. At 0.4 per step it reads 0.4, 0.8 and 1.2; the fourth
  // step sees 1.2, ends the jump and still returns the curve at 1.6. The curve's value beyond 1
  // therefore matters.
  if (t > 1.f) CharInJump = false;
  Timer = t + dt / JumpTime;
  return JumpCurve.evaluate(Timer) * JumpHeigh;
}

Routine PlayerController::MoveTo(Vector3 target) {
  // The freeze keeps onStep from moving the character around the teleport. FullSpeed, CharInJump
  // and Timer are kept, so a fall or jump under way continues afterwards.
  DontMove = true;
  co_await waitSeconds(kRespawnWait);
  transform().setPosition(target);
  co_await waitSeconds(kRespawnWait);
  DontMove = false;
}

void PlayerController::reflect(KindBuilder<PlayerController>& k) {
  k.field("_cha", &PlayerController::_cha)
      .field("_ani", &PlayerController::_ani)
      .field("MeshRenderer", &PlayerController::MeshRenderer)
      .field("MoveMent", &PlayerController::MoveMent)
      .field("_moveMent", &PlayerController::_moveMent)
      .field("MoveSpeed", &PlayerController::MoveSpeed)
      .field("Gravity", &PlayerController::Gravity)
      .field("PlayerOnTheGrounded", &PlayerController::PlayerOnTheGrounded)
      .field("定位坐标", &PlayerController::定位坐标)
      .field("JumpVoice", &PlayerController::JumpVoice)
      .field("CharInJump", &PlayerController::CharInJump)
      .field("JumpCurve", &PlayerController::JumpCurve)
      .field("JumpHeigh", &PlayerController::JumpHeigh)
      .field("JumpTime", &PlayerController::JumpTime);
  k.method("ButtonJump", &PlayerController::ButtonJump).method("InputBtJoy", &PlayerController::InputBtJoy);
}

}  // namespace jr
