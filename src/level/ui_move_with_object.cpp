/*
 * The visibility callbacks set _objectInScreen and PanelController() applies it to the panel,
 * while onFrame() projects the object into the parent rectangle. That rectangle's size is read
 * once at start, so later resizes don't affect the placement.
 */
#include "level/ui_move_with_object.h"

#include "engine/codec.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/scene_object.h"
#include "engine/world.h"

namespace jr {

void UIMoveWithObject::onStart() {
  if (InfoPanel) {
    if (Transform* parent = InfoPanel->object().transform().parent(); parent && parent->object().rect()) {
      const Vector2 size = parent->object().rect()->sizeDelta;
      _width = size.x;
      _height = size.y;
    }
  }
  // Applies the initial state, so the panel is hidden until the object is reported visible.
  PanelController();
}

void UIMoveWithObject::PanelController() {
  if (InfoPanel) InfoPanel->object().setActive(_objectInScreen);
}

void UIMoveWithObject::onVisible() {
  log().write(object().name() + "在屏幕中出现，显示信息面板");
  _objectInScreen = true;
  PanelController();
}

void UIMoveWithObject::onInvisible() {
  log().write(object().name() + "从屏幕中消失，隐藏信息面板");
  _objectInScreen = false;
  PanelController();
}

void UIMoveWithObject::onFrame() {
  if (!_objectInScreen) return;
  if (Camera* camera = Camera::main(world()); camera && InfoPanel) {
    const Vector3 v = camera->worldToViewportPoint(transform().position());
    // Viewport coordinates put the centre at 0.5, so this is an offset from the centre: v.x = 0.75
    // with _width 800 gives 200. It matches the object's place when the panel is anchored at its
    // parent's centre.
    InfoPanel->anchoredPosition = {(v.x - 0.5f) * _width, (v.y - 0.5f) * _height};
  }
  log().write("同步UI位置中");
}

void UIMoveWithObject::reflect(KindBuilder<UIMoveWithObject>& k) {
  k.field("InfoPanel", &UIMoveWithObject::InfoPanel)
      .field("_objectInScreen", &UIMoveWithObject::_objectInScreen)
      .field("_width", &UIMoveWithObject::_width)
      .field("_height", &UIMoveWithObject::_height);
  k.method("PanelController", &UIMoveWithObject::PanelController);
}

}  // namespace jr
