#pragma once
// The finish of a level: a trigger volume that fires once when the player enters it and runs a
// designer-made chain of delayed events, one link after another, each after its own delay in
// scaled game time. After the last link it hands over to the level manager's LevelComplate().

#include <vector>

#include "common/event.h"
#include "common/multicast.h"
#include "engine/component.h"

namespace jr {

/// One link of a finish chain (a plain record edited in the scene).
struct DelayEvent {
  /// Seconds of scaled game time to wait before this link's event (default 0.1).
  float DelayTime = 0.1f;
  /// The actions of this link. Designer.
  Event0 _eventList;

  static void reflect(RecordBuilder<DelayEvent>& r);
};

class TerminalScript : public Component {
 public:
  /// Raised when the player reaches any finish; nothing in the game subscribes to it.
  static Multicast<> LevelComplate;
  /// Clears LevelComplate (tests).
  static void resetStatics();

  /// The chain, in order. Designer.
  std::vector<DelayEvent> _levelComplate;
  /// Index of the next link to run (default 0); a designer may start the chain further down.
  int eventType = 0;

  /// Entry of a collider whose object carries a live PlayerController (others are ignored), in
  /// order: logs "游戏胜利", raises LevelComplate, disables the collider on this object (so no
  /// later entry reaches it), then:
  ///  - eventType inside the chain: starts the link at eventType;
  ///  - eventType equal to the chain's length (an empty chain, or a designer start at the end):
  ///    nothing is left to wait for, so the level completes at once (LevelManager::LevelComplate);
  ///  - eventType beyond the chain or negative (a configuration error): nothing more happens.
  void onTriggerEnter(Collider& other) override;

  static void reflect(KindBuilder<TerminalScript>& k);

 private:
  /// Runs one link: waits its DelayTime (scaled), invokes its events, advances eventType and
  /// starts the next link, or after the last one calls LevelManager::instance->LevelComplate().
  Routine levelComplated(int link);
  void completeLevel();
};

}  // namespace jr
