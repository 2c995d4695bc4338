/*
 * Ties the global time scale to whether this component is enabled.
 */
#include "settings/pause_manager.h"

#include "engine/world.h"

namespace jr {

void PauseManager::onEnable() { world().time().setTimeScale(0.f); }

void PauseManager::onDisable() { world().time().setTimeScale(1.f); }

}  // namespace jr
