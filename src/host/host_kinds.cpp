// Registers the component kinds of the host bridge and the advertisement triggers.

#include "host/host_kinds.h"

#include "engine/registry.h"
#include "host/ad_scan_triggers.h"
#include "host/ad_triggers.h"
#include "host/qv_ad_manager.h"
#include "host/qv_reward_manager.h"
#include "host/show_ad_manager.h"

namespace jr {

// Each kind is registered under a string equal to its class name.
void register_host_kinds(Registry& registry) {
  registry.add<QVADManager>("QVADManager");
  registry.add<QVRewardManager>("QVRewardManager");
  registry.add<ClickAD>("ClickAD");
  registry.add<OV_ClickAD>("OV_ClickAD");
  registry.add<ShowADOnFinish>("ShowADOnFinish");
  registry.add<ShowADManager>("ShowADManager");
  registry.add<ShowADOnPlay>("ShowADOnPlay");
  registry.add<ShowADOnAnyWhere>("ShowADOnAnyWhere");
}

// Passes the registration function itself, so the reset works from the list above and a kind added
// there needs no second entry here.
void resetHostStatics() { resetKindStatics(register_host_kinds); }

}  // namespace jr
