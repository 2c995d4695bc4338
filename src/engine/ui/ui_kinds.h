#pragma once
// The UI folder's component kinds.

namespace jr {

class Registry;

/// Registers Canvas, CanvasScaler, Image, Text, Outline, Button, Toggle, Slider and Dropdown (called by the programs through registerGameKinds).
void register_engine_ui_kinds(Registry& registry);

}  // namespace jr
