#pragma once
// Switches the scene's sky material to the entry chosen in the drop-down list on the same object.
// No code calls ChangeSkybox; the scene wires it (e.g. to the drop-down's value-changed event).

#include <vector>

#include "engine/component.h"
#include "engine/render.h"
#include "engine/ui/dropdown.h"

namespace jr {

class SkyboxChanger : public Component {
 public:
  /// The sky materials, in drop-down order (designer-set).
  std::vector<SkyMaterial> Skyboxes;
  /// The drop-down list on the same object; found at creation.
  Ref<Dropdown> _dropdown;

  /// Takes the drop-down on the same object.
  void onCreate() override;
  /// Sets the scene's sky to Skyboxes[selected index]; an index outside the list leaves the sky
  /// as it is.
  void ChangeSkybox();

  static void reflect(KindBuilder<SkyboxChanger>& k);
};

}  // namespace jr
