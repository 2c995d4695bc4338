/*
 * Caches the layout rectangle once, then copies its anchored position every frame.
 */
#include "level/jiantou_anima.h"

#include "engine/scene_object.h"

namespace jr {

void JianTouAnima::onStart() { _rect = object().rect(); }

void JianTouAnima::onFrame() {
  if (_rect) _poi = _rect->anchoredPosition;
}

}  // namespace jr
