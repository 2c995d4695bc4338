#pragma once
// An empty component kind kept for scenes that carry it: no fields, no behaviour.

#include "engine/component.h"

namespace jr {

class UIInput : public Component {};

}  // namespace jr
