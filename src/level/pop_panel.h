#pragma once
// Makes a panel pop in each time it is shown: its scale follows a designer curve from the curve's
// start to full size over a set time, in scaled game time (a time scale of 0 holds it).

#include "common/curve.h"
#include "engine/component.h"

namespace jr {

class PopPanel : public Component {
 public:
  /// The panel to scale (scene-set). Empty: nothing pops.
  Ref<Transform> _popPanel;
  /// Scale factor over normalised time 0..1 (scene-set).
  AnimationCurve _popCurve;
  /// Duration of the pop in seconds (default 1); 0 or less shows full size at once.
  float _popTime = 1.f;

  /// Each time it is enabled: starts the pop from the start of the curve.
  void onEnable() override;
  /// Each time it is disabled: stops every routine of this component (an unfinished pop stops).
  void onDisable() override;

  /// The pop routine: scale = curve(timer / _popTime) once per frame while timer < _popTime, the
  /// timer growing by the frame's scaled time; then scale (1, 1, 1).
  Routine PopOut();

  static void reflect(KindBuilder<PopPanel>& k);
};

}  // namespace jr
