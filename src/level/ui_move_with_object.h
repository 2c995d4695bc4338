#pragma once
// Keeps an information panel over a 3D object on screen while the object is visible to a camera,
// and hides the panel while it is not. Sits on the 3D object, which needs a renderer (visibility
// is reported per renderer).

#include "engine/component.h"
#include "engine/layout_rect.h"

namespace jr {

class UIMoveWithObject : public Component {
 public:
  /// The information panel to move; its parent rectangle is the coordinate space. Scene-set.
  Ref<LayoutRect> InfoPanel;
  /// Whether the object is currently visible to a camera (default false).
  bool _objectInScreen = false;
  /// Width of InfoPanel's parent rectangle as the layout stores it (its size delta), taken at start.
  float _width = 0.f;
  /// Height of InfoPanel's parent rectangle as the layout stores it, taken at start.
  float _height = 0.f;

  /// First-frame setup: _width, _height = the size delta of InfoPanel's parent rectangle; then
  /// PanelController().
  void onStart() override;
  /// Sets InfoPanel's object active exactly when _objectInScreen is true.
  void PanelController();
  /// Logs "<name>在屏幕中出现，显示信息面板", marks the object on screen, shows the panel.
  void onVisible() override;
  /// Logs "<name>从屏幕中消失，隐藏信息面板", marks the object off screen, hides the panel.
  void onInvisible() override;
  /// Each frame while on screen: anchored position = ((v.x − 0.5) × _width, (v.y − 0.5) ×
  /// _height) with v the main camera's viewport position of this object, then logs "同步UI位置中".
  void onFrame() override;

  static void reflect(KindBuilder<UIMoveWithObject>& k);
};

}  // namespace jr
