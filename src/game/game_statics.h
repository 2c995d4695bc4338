#pragma once
// The game's process-wide statics (singletons, the freeze flag, the respawn position, static
// events, the channel layer's records) all start again from their process-start values. For
// programs and tests that start a fresh game in a process that already ran one.

namespace jr {

/// Runs the resetStatics of every kind registerGameKinds registers.
void resetGameStatics();

}  // namespace jr
