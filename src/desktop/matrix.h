#pragma once
// The renderer's matrices are the shared ones (common/matrix.h).

#include "common/matrix.h"

namespace jr::desktop {
using jr::Mat4;
}  // namespace jr::desktop
