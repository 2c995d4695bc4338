/*
 * Keeps an object's current state name and turns it into a sampled model pose. play, setVariant
 * and onCreate only record what is wanted; onLateFrame compares that with the clip now playing,
 * starts a change and perhaps a fade, and then fills pose_. The state and the clip have separate
 * start times, so two states that share a clip pass from one to the other without restarting it.
 */
#include "engine/animator.h"

#include <algorithm>

#include "engine/animation.h"
#include "engine/codec.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/world.h"

namespace jr {

void AnimatorClip::reflect(RecordBuilder<AnimatorClip>& r) {
  r.field("state", &AnimatorClip::state)
      .field("clip", &AnimatorClip::clip)
      .field("variant", &AnimatorClip::variant)
      .field("loop", &AnimatorClip::loop);
}

void Animator::onCreate() {
  // A state set by play before this hook runs is kept; the entry state only fills an empty one.
  if (current_.empty() && !entryState.empty()) {
    current_ = entryState;
    enteredAt_ = world().time().time();
  }
}

void Animator::play(std::string_view state) {
  if (state == current_) return;
  if (!states.empty() && std::find(states.begin(), states.end(), state) == states.end()) {
    log().write("Animator on \"" + object().name() + "\" has no state \"" + std::string(state) + "\"");
    return;
  }
  current_ = std::string(state);
  enteredAt_ = world().time().time();
  ++changes_;
}

float Animator::stateTime() const {
  if (current_.empty()) return 0;
  return static_cast<float>(world().time().time() - enteredAt_);
}

void Animator::setVariant(std::string_view variant) { variant_ = std::string(variant); }

const AnimatorClip* Animator::entryFor(std::string_view state) const {
  const AnimatorClip* plain = nullptr;
  for (const AnimatorClip& c : clips) {
    if (c.state != state) continue;
    // A variant match wins at once, wherever it stands in the list. The first plain entry is only
    // remembered, because a matching variant may still follow.
    if (!variant_.empty() && c.variant == variant_) return &c;
    if (c.variant.empty() && !plain) plain = &c;
  }
  return plain;
}

void Animator::onLateFrame() {
  if (clips.empty()) return;
  if (!renderer_) renderer_ = object().getComponent<Renderer>();
  const Renderer* r = renderer_.get();
  // clip_ was looked up in the previous model, so a change of model drops it along with the pose,
  // whose size follows the model's nodes.
  if ((r ? r->shownModel() : nullptr) != model_.get()) {
    model_ = r ? r->sharedModel() : nullptr;
    rest_ = model_ ? model_->restPose() : std::vector<NodePose>{};
    pose_ = rest_;
    clip_ = nullptr;
    clipName_.clear();
    blending_ = false;
  }
  if (!model_) return;
  const double now = world().time().time();
  const AnimatorClip* entry = entryFor(current_);
  const std::string_view wanted = entry ? std::string_view(entry->clip) : std::string_view();
  if (wanted != clipName_) {
    const ModelClip* next = wanted.empty() ? nullptr : model_->findClip(wanted);
    if (!next && !wanted.empty() && std::find(missing_.begin(), missing_.end(), wanted) == missing_.end()) {
      missing_.emplace_back(wanted);
      log().write("Animator on \"" + object().name() + "\": model \"" + model_->name + "\" has no clip \"" +
                  std::string(wanted) + "\"");
    }
    // An unknown clip name skips this block, so the clip already playing goes on. An empty name
    // enters it and clears clip_.
    if (next || wanted.empty()) {
      // The pose of this moment fades into the new clip; the first clip starts without a fade.
      blending_ = clip_ != nullptr && next != nullptr && crossFade > 0;
      from_ = pose_;
      fadeStart_ = now;
      clip_ = next;
      clipName_ = std::string(wanted);
      clipStart_ = now;
      clipLoops_ = entry ? entry->loop : true;
    }
  }
  if (!clip_) return;
  clipTime_ = jr::clipTime(*clip_, static_cast<float>(now - clipStart_), clipLoops_);
  // Starting from the rest pose returns nodes this clip does not animate to rest, instead of
  // leaving them where the last clip put them.
  pose_ = rest_;
  sampleClip(*clip_, clipTime_, pose_);
  if (!blending_) return;
  // With crossFade 0.15, a sampling 0.06 seconds after the change gives k = 0.4, which is 40
  // percent of the way to the new clip.
  const float k = static_cast<float>((now - fadeStart_) / crossFade);
  if (k >= 1) {
    blending_ = false;
    return;
  }
  // from_ is copied because it must stay the fixed start of the fade; blending into it directly
  // would add up from frame to frame.
  blended_ = from_;
  blendPoses(blended_, pose_, k);
  pose_.swap(blended_);
}

void Animator::reflect(KindBuilder<Animator>& k) {
  k.field("states", &Animator::states)
      .field("entryState", &Animator::entryState)
      .field("clips", &Animator::clips)
      .field("crossFade", &Animator::crossFade);
  k.method("play", &Animator::play);
  k.method("SetVariant", &Animator::setVariant);
}

}  // namespace jr
