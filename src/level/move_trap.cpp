/*
 * Runs an endless chain of coroutines: each run approaches one stop, waits there, advances
 * MovtType and starts the next run through the index overload, which checks the range. The runs
 * share MoveObject, step and WaitTime, so step always belongs to the travel started last.
 */
#include "level/move_trap.h"

#include <algorithm>
#include <string>

#include "engine/codec.h"
#include "engine/physics/collider.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/world.h"

namespace jr {

Vector3 MoveTrapPlatform::position() const { return PlatformPosition ? PlatformPosition->position() : Vector3::zero(); }

void MoveTrapPlatform::Init() const {
  if (!PlatformPosition) return;
  SceneObject& marker = PlatformPosition->object();
  if (auto* r = marker.getComponent<Renderer>()) r->setEnabled(false);
  // Only the collider goes; the marker's transform must survive because position() reads it during
  // the travel.
  if (auto* c = marker.getComponent<Collider>()) marker.world().destroy(*c);
}

void MoveTrapPlatform::reflect(RecordBuilder<MoveTrapPlatform>& r) {
  r.field("PlatformPosition", &MoveTrapPlatform::PlatformPosition)
      .field("MoveSpeed", &MoveTrapPlatform::MoveSpeed)
      .field("StayTime", &MoveTrapPlatform::StayTime);
}

void MoveTrap::Reset() {
  Transform& t = transform();
  MoveObject = t.childCount() > 0 ? t.child(0) : nullptr;
}

void MoveTrap::onStart() {
  for (const MoveTrapPlatform& stop : PlatformList) stop.Init();
  WaitTime = nextStep();
  MoveTo(0);
}

void MoveTrap::MoveTo(int index) {
  if (PlatformList.empty()) return;
  const int n = static_cast<int>(PlatformList.size());
  if (index < 0 || index >= n) {
    // Only a designer event can ask for a stop that is not there; the trap keeps what it does.
    log().write("MoveTrap on \"" + object().name() + "\": no stop " + std::to_string(index) + " (it has " +
                std::to_string(n) + ")");
    return;
  }
  startRoutine(MoveTo(PlatformList[static_cast<size_t>(index)]));
}

// Target is a copy held by the coroutine, so edits to the list during a wait don't affect it. The
// marker behind it is still read live, so a moving stop is followed.
Routine MoveTrap::MoveTo(MoveTrapPlatform Target) {
  const float dt = world().time().fixedDeltaTime();
  step = Target.MoveSpeed * dt;
  while (MoveObject && distance(MoveObject->position(), Target.position()) > step) {
    co_await WaitTime;
    // The object may be destroyed while the routine is suspended; the stay and the chain still go
    // on.
    if (!MoveObject) break;
    MoveObject->setPosition(moveTowards(MoveObject->position(), Target.position(), step));
  }
  float timer = 0;
  while (timer < Target.StayTime) {
    co_await WaitTime;
    timer += dt;
  }
  // The list may have been emptied during the waits, and the modulo below needs a nonzero count.
  if (PlatformList.empty()) co_return;
  const int n = static_cast<int>(PlatformList.size());
  // The second modulo keeps the index in 0..n-1 even for a negative MovtType. With n = 3, 2 wraps
  // to 0, and -5 gives -4 % 3 = -1, then 2.
  MovtType = ((MovtType + 1) % n + n) % n;
  MoveTo(MovtType);
}

void MoveTrap::InputList() {
  if (!PointListRoot) return;
  // Appends without clearing, so a second run adds the same stops again.
  for (Transform* child : PointListRoot->children()) PlatformList.emplace_back(*child);
}

void MoveTrap::ResetList() {
  PlatformList.clear();
  InputList();
}

void MoveTrap::CheckList() {
  std::erase_if(PlatformList, [](const MoveTrapPlatform& p) { return !p.PlatformPosition; });
}

void MoveTrap::reflect(KindBuilder<MoveTrap>& k) {
  k.field("MoveObject", &MoveTrap::MoveObject)
      .field("PointListRoot", &MoveTrap::PointListRoot)
      .field("PlatformList", &MoveTrap::PlatformList)
      .field("MovtType", &MoveTrap::MovtType)
      .field("step", &MoveTrap::step)
      .field("oldtime", &MoveTrap::oldtime);
  k.method("MoveTo", static_cast<void (MoveTrap::*)(int)>(&MoveTrap::MoveTo));
  k.command("InputList", &MoveTrap::InputList).command("ResetList", &MoveTrap::ResetList).command("CheckList", &MoveTrap::CheckList);
}

}  // namespace jr
