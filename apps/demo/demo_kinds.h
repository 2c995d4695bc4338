#pragma once
// Small component kinds that exercise the engine loop in the demo scene list shipped before the
// game's own content: a spinner turned every physics step and a clock that logs the seconds and
// moves on to the next scene of the build list.

#include "engine/registry.h"

namespace jr::demo {

void registerDemoKinds(Registry& registry);

}  // namespace jr::demo
