#pragma once
// The animator model: which named state an object's animation is in. The desktop front-end may
// show the state; the game asks for states by name ("跑步", "待机", "跳跃") and tests read them back.
//
// play(state) switches to the state at once, at the moment it is called; asking for the state
// that is already current changes nothing (it does not restart it, and is not counted as a
// change). The state's clock (stateTime) runs in scaled game time, so it holds while the time
// scale is 0. play() works whether or not the component is enabled.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace jr {

class Animator : public Component {
 public:
  /// The states this animator knows, designer-set; empty (default) accepts any name.
  std::vector<std::string> states;
  /// The state entered when the component is first created; "" (default) for none.
  std::string entryState;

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

  void onCreate() override;
  static void reflect(KindBuilder<Animator>& k);

 private:
  std::string current_;
  std::uint64_t changes_ = 0;
  double enteredAt_ = 0;
};

}  // namespace jr
