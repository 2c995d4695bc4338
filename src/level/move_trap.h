#pragma once
// Moving trap platforms: MoveTrap carries one object through a designer-placed list of stops,
// forever. At each stop it travels at that stop's speed, one move per physics step, waits there
// for the stop's stay time (counted in physics steps), then heads for the next stop, wrapping
// after the last. The player rides a platform whose collider is tagged "Moving trap".
//
// Every move happens in the routine stage of a physics step, after that step's onStep hooks and
// physics update: the player's motion of the same step has already run, and its riding step picks
// the platform's movement up in the following physics step.

#include <vector>

#include "common/math.h"
#include "engine/component.h"
#include "engine/transform.h"

namespace jr {

/// One stop of a MoveTrap (a plain record edited in the scene).
struct MoveTrapPlatform {
  /// The stop's marker object; the stop is its world position. Designer; none by default.
  Ref<Transform> PlatformPosition;
  /// Travel speed toward this stop in units per second; default 3. Designers are advised to stay
  /// at or below 3.9 for vertical travel ("垂直运动建议最大速度3.9").
  float MoveSpeed = 3;
  /// Seconds to wait once the stop is reached (counted in physics steps); default 1.5.
  float StayTime = 1.5f;

  /// A stop without a marker, speed 3, stay 1.5.
  MoveTrapPlatform() = default;
  /// A stop for `marker`, speed 3, stay 1.5.
  explicit MoveTrapPlatform(Transform& marker) : PlatformPosition(&marker) {}

  /// World position of the marker; (0, 0, 0) without one.
  Vector3 position() const;
  /// Hides the marker: disables its renderer and destroys its collider (at the end of the frame).
  void Init() const;

  static void reflect(RecordBuilder<MoveTrapPlatform>& r);
};

class MoveTrap : public Component {
 public:
  /// The object that travels; the first child when attached (Reset). Designer.
  Ref<Transform> MoveObject;
  /// Parent of the stop markers, read by the authoring commands. Designer.
  Ref<Transform> PointListRoot;
  /// The stops in travel order. Designer.
  std::vector<MoveTrapPlatform> PlatformList;
  /// Index of the stop targeted after the current stay: advanced (modulo the stop count) after
  /// every stay. Default 0; the first travel always heads for stop 0 whatever it holds.
  int MovtType = 0;
  /// Distance moved per physics step toward the current stop (MoveSpeed × fixed step); set at the
  /// start of each travel.
  float step = 0;
  /// Editable; nothing reads or writes it.
  float oldtime = 0;

  /// Attach-time set-up: MoveObject = the first child's transform.
  void Reset() override;
  /// First-frame setup: Init() on every stop in order, then the wait object, then MoveTo(0).
  /// A trap without stops does nothing at all.
  void onStart() override;

  /// Starts the travel routine toward PlatformList[index] on this component. Does nothing when
  /// the list is empty; an index outside the list (only a designer event can pass one) is logged
  /// and ignored.
  void MoveTo(int index);
  /// The travel routine for one stop: approach one `step` per physics step while farther than
  /// `step` (never past the stop, not snapped onto it), stay for Target.StayTime counted in
  /// physics steps, then advance MovtType and start the routine for that stop.
  Routine MoveTo(MoveTrapPlatform Target);

  /// Authoring command: appends a stop (speed 3, stay 1.5) for each child of PointListRoot, in
  /// child order.
  void InputList();
  /// Authoring command: clears PlatformList, then InputList().
  void ResetList();
  /// Authoring command: removes every stop whose marker is missing, keeping the others' order.
  void CheckList();

  static void reflect(KindBuilder<MoveTrap>& k);

 private:
  /// The one wait-for-next-physics-step object every wait reuses; made at first-frame setup.
  detail::WaitAwaiter WaitTime = nextStep();
};

}  // namespace jr
