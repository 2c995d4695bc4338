// Registers the UI component kinds; the programs call it through registerGameKinds.

#include "engine/ui/ui_kinds.h"

#include "engine/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/keep_inside_parent.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace jr {

// Binds each UI component type to the string under which the registry knows it. A new kind needs
// its header included above and one line here; changing a string changes the registered name, not
// the C++ type.
void register_engine_ui_kinds(Registry& registry) {
  registry.add<Canvas>("Canvas");
  registry.add<CanvasScaler>("CanvasScaler");
  registry.add<Image>("Image");
  registry.add<Text>("Text");
  registry.add<Outline>("Outline");
  registry.add<Button>("Button");
  registry.add<Toggle>("Toggle");
  registry.add<Slider>("Slider");
  registry.add<Dropdown>("Dropdown");
  registry.add<KeepInsideParent>("KeepInsideParent");
}

}  // namespace jr
