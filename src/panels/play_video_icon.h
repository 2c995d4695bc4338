#pragma once
// The video icon "QV_PlayVideoIconManager": while enabled, the process-wide event
// ShowPlayerVideoIcon shows (true) or hides (false) its icon, the object's first child.

#include "common/multicast.h"
#include "engine/component.h"

namespace jr {

class PlayVideoIcon : public Component {
 public:
  /// The show/hide event (one bool, `type`: true shows the icon).
  using PlayerVideoIconEvent = Multicast<bool>;

  /// The icon: the object's first child (set by the attach-time set-up).
  Ref<SceneObject> _chi;
  /// Shows or hides the icons of every enabled PlayVideoIcon.
  static PlayerVideoIconEvent ShowPlayerVideoIcon;

  /// Raises ShowPlayerVideoIcon with `type` when anything is subscribed; otherwise nothing.
  static void ShowVideoIcon(bool type);

  /// Attach-time set-up: names the object "QV_PlayVideoIconManager" and takes its first child as
  /// the icon.
  void Reset() override;
  /// Subscribes the icon's show/hide switch to ShowPlayerVideoIcon.
  void onEnable() override;
  /// Hides the icon (first enabling only).
  void onStart() override;
  /// Removes the subscription.
  void onDisable() override;

  /// Clears the event (tests).
  static void resetStatics();
  static void reflect(KindBuilder<PlayVideoIcon>& k);
};

}  // namespace jr
