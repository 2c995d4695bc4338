#pragma once
// The animator model: which named state an object's animation is in, and the pose of the model
// that plays it. The game asks for states by name ("跑步", "待机", "跳跃") and tests read them
// back; the desktop front-end draws the pose.
//
// play(state) switches to the state at once, at the moment it is called; asking for the state
// that is already current changes nothing (it does not restart it, and is not counted as a
// change). The state's clock (stateTime) runs in scaled game time, so it holds while the time
// scale is 0. play() works whether or not the component is enabled.
//
// Clips. When the renderer on the same object shows a model, each state plays the model clip
// that `clips` gives it. An entry with a variant applies only while the animator's variant is
// that name (setVariant, or the "SetVariant" method from a designer event), in place of the
// state's plain entry: a level's finish can switch the player to its "success" variant so that
// the idle state the level then asks for plays a cheering clip. A clip's time runs in scaled game
// time from the moment it started: it stops at time scale 0, and requesting the current state
// does not restart it. A change of clip blends from the pose of that moment into the new clip
// over `crossFade` seconds. The pose is sampled in the animator's late-frame hook, after every
// state request of the frame, headless as well as in the window; a disabled animator holds its
// pose. A clip the model does not have is logged once ("Animator on "<object>": model "<model>"
// has no clip "<clip>"") and the model keeps its pose.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/model.h"

namespace jr {

class Renderer;

/// Which model clip an animator state plays.
struct AnimatorClip {
  std::string state;    ///< the animator state ("待机")
  std::string clip;     ///< the model's clip ("idle")
  std::string variant;  ///< "" (default): the state's plain entry; else used only in that variant
  bool loop = true;     ///< loop (default), or play once and hold the last frame
  static void reflect(RecordBuilder<AnimatorClip>& r);
};

class Animator : public Component {
 public:
  /// The states this animator knows, designer-set; empty (default) accepts any name.
  std::vector<std::string> states;
  /// The state entered when the component is first created; "" (default) for none.
  std::string entryState;
  /// The model clip of each state (default none: no pose is computed).
  std::vector<AnimatorClip> clips;
  /// Seconds over which a change of clip blends (default 0.15; 0 switches at once).
  float crossFade = 0.15f;

  /// Switches to `state` unless it is already the current one. A name that is not among a
  /// non-empty `states` list is logged ("Animator on \"<object>\" has no state \"<state>\"") and
  /// ignored.
  void play(std::string_view state);
  /// The current state; "" before any state was entered.
  const std::string& currentState() const { return current_; }
  /// Whether `state` is the current one.
  bool isInState(std::string_view state) const { return current_ == state; }
  /// How many times play() switched to a different state (the entry state is not counted).
  std::uint64_t stateChanges() const { return changes_; }
  /// Scaled seconds since the current state was entered (0 without a state).
  float stateTime() const;

  /// Chooses the clip variant ("" for the plain entries); the clip follows at the next sampling.
  void setVariant(std::string_view variant);
  const std::string& variant() const { return variant_; }
  /// The model clip playing since the last sampling ("" for none) and its time inside the clip.
  const std::string& currentClip() const { return clipName_; }
  float clipTime() const { return clipTime_; }
  /// Whether a cross-fade was still going on at the last sampling.
  bool blending() const { return blending_; }
  /// The model the pose belongs to (the one shown by the object's renderer at the last sampling),
  /// or nullptr.
  const Model* poseModel() const { return model_.get(); }
  /// The local transform of every node of poseModel() at the last sampling (empty without one).
  const std::vector<NodePose>& pose() const { return pose_; }

  void onCreate() override;
  void onLateFrame() override;
  static void reflect(KindBuilder<Animator>& k);

 private:
  const AnimatorClip* entryFor(std::string_view state) const;
  std::string current_;
  std::uint64_t changes_ = 0;
  double enteredAt_ = 0;
  std::string variant_;
  // Sampling.
  Ref<Renderer> renderer_;  // the renderer on the object, found at the first sampling
  std::shared_ptr<const Model> model_;
  std::vector<NodePose> rest_, pose_, from_, blended_;
  const ModelClip* clip_ = nullptr;
  std::string clipName_;
  bool clipLoops_ = true;
  double clipStart_ = 0, fadeStart_ = 0;
  float clipTime_ = 0;
  bool blending_ = false;
  std::vector<std::string> missing_;  // clips already reported missing
};

}  // namespace jr
