#include "game/game_statics.h"

#include "engine/registry.h"
#include "game/game_kinds.h"

namespace jr {

// Hands the game's kind registration function to the engine's resetKindStatics.
void resetGameStatics() { resetKindStatics(registerGameKinds); }

}  // namespace jr
