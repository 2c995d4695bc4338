#pragma once
// The host folder's component kinds and process-wide statics.

namespace jr {

class Registry;

/// Registers QVADManager, QVRewardManager, ShowADManager, ClickAD, OV_ClickAD, ShowADOnPlay,
/// ShowADOnAnyWhere and ShowADOnFinish (called by the programs through registerGameKinds).
void register_host_kinds(Registry& registry);

/// Clears every process-wide static of this folder's kinds (managers, pending reward, loaded
/// lists); tests call it before and after each case.
void resetHostStatics();

}  // namespace jr
