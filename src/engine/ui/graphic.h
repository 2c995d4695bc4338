#pragma once
// Graphics: the UI elements that are drawn and that the pointer can hit (images and texts).
//
// A graphic whose raycastTarget is set, that is enabled and on an active object, receives the
// pointer where its screen rectangle is (see Ui): the event then goes to the nearest object from
// the graphic's up to the canvas that handles it (a button below its label, a drag area below a
// transparent image). A fully transparent colour still receives the pointer.

#include "common/math.h"
#include "engine/component.h"

namespace jr {

class Graphic : public Component {
 public:
  ~Graphic() override;

  Color color = Color::white();  ///< tint (default opaque white)
  bool raycastTarget = true;     ///< whether the pointer can hit it (default true)

  /// Gives the object a layout rectangle if it has none (a UI element always has one).
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

 protected:
  /// Registers the fields every graphic has; called from the kinds' reflect.
  template <class T>
  static void reflectGraphic(KindBuilder<T>& k) {
    k.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
  }

 private:
  void changed();
};

}  // namespace jr
