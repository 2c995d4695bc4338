#include "engine/animator.h"

#include <algorithm>

#include "engine/codec.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace jr {

void Animator::onCreate() {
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

void Animator::reflect(KindBuilder<Animator>& k) {
  k.field("states", &Animator::states).field("entryState", &Animator::entryState);
  k.method("play", &Animator::play);
}

}  // namespace jr
