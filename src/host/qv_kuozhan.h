#pragma once
// Small helpers the channel layer's attach-time set-ups share.

#include "engine/transform.h"

namespace jr {

struct QV_KuoZhan {
  /// Puts a transform back to the origin: world position (0, 0, 0), then Euler angles (0, 0, 0),
  /// then local scale (1, 1, 1). Returns the same transform. Called by attach-time set-ups.
  static Transform& Zero(Transform& t_transform);
};

}  // namespace jr
