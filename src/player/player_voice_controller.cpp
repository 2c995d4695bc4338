#include "player/player_voice_controller.h"

#include <algorithm>

#include "engine/audio.h"
#include "engine/audio_codec.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "player/destro_self.h"

namespace jr {

namespace {
/// Number of different non-empty clips in `clips`, counting up to `limit`.
int distinctClips(const std::vector<AudioClipRef>& clips, int limit) {
  std::vector<const AudioClip*> seen;
  for (const AudioClipRef& c : clips) {
    if (c && std::find(seen.begin(), seen.end(), c.get()) == seen.end()) {
      seen.push_back(c.get());
      if (static_cast<int>(seen.size()) >= limit) break;
    }
  }
  return static_cast<int>(seen.size());
}
}  // namespace

void PlayerVoiceController::PlayerVoicee() {
  SceneObject& sound = world().createObject("脚步声");
  sound.transform().setPosition(transform().position());
  sound.setActive(false);
  sound.addComponent<DestroSelf>();
  sound.addComponent<AudioSource>();
  sound.getComponent<AudioSource>()->clip = RandomCclip();
  sound.setActive(true);
}

AudioClipRef PlayerVoiceController::RandomCclip() {
  const int n = static_cast<int>(StepVoice.size());
  if (n == 0) return nullptr;
  Random& random = world().random();
  if (n < 3) return StepVoice[static_cast<size_t>(random.range(0, n))];

  // With fewer than three different clips the two most recent ones can cover every entry, so the
  // redrawing is bounded there; with three or more it always finds a clip.
  const bool bounded = distinctClips(StepVoice, 3) < 3;
  AudioClipRef clip;
  for (int draws = 0;; ++draws) {
    clip = StepVoice[static_cast<size_t>(random.range(0, n))];
    const bool recent = clip && (clip == UsedClip[0] || clip == UsedClip[1]);
    if (!recent || (bounded && draws + 1 >= kMaxDraws)) break;
  }
  UsedClip[0] = UsedClip[1];
  UsedClip[1] = clip;
  return clip;
}

void PlayerVoiceController::reflect(KindBuilder<PlayerVoiceController>& k) {
  k.field("StepVoice", &PlayerVoiceController::StepVoice);
  k.method("PlayerVoicee", &PlayerVoiceController::PlayerVoicee);
}

}  // namespace jr
