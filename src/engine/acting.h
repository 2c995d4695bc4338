#pragma once
// Whose code runs: the component whose hook, routine, delayed call, designer-event listener or
// message the engine is running at this moment, and the ones around it.
//
// Every place where the engine hands control to a component (the frame loop's hooks, the start,
// enable, disable and destroy hooks, trigger and visibility reports, the UI's pointer hooks,
// resumed routines, delayed calls, designer-event listeners, sent and host messages) puts an
// ActingAs on the stack for the time of that call, so code deep inside (a static request to the
// host, say) can ask World::acting() who it is working for without being told. The frames nest:
// a press on a button runs the button's pointer hook (a press frame), whose click event runs a
// designer listener on another component (a frame inside it). Code running outside any hook
// (a script command, the program between frames) sees no frame.
//
// A frame costs two pointer stores on entry and one on exit; nothing is allocated.

namespace jr {

class Component;

struct ActingFrame {
  const Component* component = nullptr;  ///< whose code runs
  bool press = false;                    ///< a UI pointer hook: the component's object is the control touched
  const ActingFrame* outer = nullptr;    ///< the frame this one runs inside, or none

  /// The control whose pointer hook this frame runs inside (the outermost press frame), or none.
  const Component* control() const {
    const Component* found = nullptr;
    for (const ActingFrame* f = this; f; f = f->outer) {
      if (f->press) found = f->component;
    }
    return found;
  }
};

/// Marks `component` as the one whose code runs until this guard goes away. `top` is the
/// world's innermost frame (World::actingTop()).
class ActingAs {
 public:
  ActingAs(const ActingFrame*& top, const Component& component, bool press = false)
      : top_(top), frame_{&component, press, top} {
    top_ = &frame_;
  }
  ~ActingAs() { top_ = frame_.outer; }
  ActingAs(const ActingAs&) = delete;
  ActingAs& operator=(const ActingAs&) = delete;

 private:
  const ActingFrame*& top_;
  ActingFrame frame_;
};

}  // namespace jr
