#pragma once
// PlayerVoiceController: footstep sounds. Each PlayerVoicee() makes a throw-away "脚步声" object at
// this object's position with a clip drawn at random from StepVoice; with three or more clips a
// clip never repeats within three consecutive footsteps.

#include <array>
#include <vector>

#include "engine/audio_clip.h"
#include "engine/component.h"

namespace jr {

class PlayerVoiceController : public Component {
 public:
  /// Upper bound of draws of one RandomCclip() when the list cannot satisfy the no-repeat rule
  /// (three or more entries but fewer than three different clips).
  static constexpr int kMaxDraws = 16;

  /// The footstep clips to draw from. Designer.
  std::vector<AudioClipRef> StepVoice;
  /// The last two clips handed out: [0] the older, [1] the newer; two empty slots at first, which
  /// no clip matches.
  std::array<AudioClipRef, 2> UsedClip;

  /// Makes one footstep object: a new "脚步声" at this object's world position, not parented;
  /// deactivated; a DestroSelf and then an audio source added; clip = RandomCclip(); activated.
  /// Fired by a binding of the game's assets (an animation or control event).
  void PlayerVoicee();

  static void reflect(KindBuilder<PlayerVoiceController>& k);

 private:
  /// The draw: a uniform index into StepVoice. Fewer than three entries: returned at once, the
  /// history untouched. Otherwise a clip equal to either history slot is drawn again, and the one
  /// accepted shifts into the history. An empty list gives no clip; when fewer than three
  /// different clips make up three or more entries, the draw stops after kMaxDraws and takes the
  /// last clip drawn.
  AudioClipRef RandomCclip();
};

}  // namespace jr
