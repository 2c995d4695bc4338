#pragma once
// Triangle meshes of the shapes the renderer draws, in the shape's local space, with outward
// normals and counter-clockwise winding seen from outside:
//   box      edge lengths 1 (corners at +-0.5)
//   sphere   diameter 1
//   capsule  along +Y: `radius`, `height` end to end (caps included; at least 2 * radius)
//   plane    1 x 1 in the XZ plane at y = 0, facing +Y

#include "desktop/gl.h"

namespace jr::desktop {

MeshData makeBox();
/// `rings` latitude bands (>= 2) and `segments` longitude slices (>= 3).
MeshData makeSphere(int rings = 16, int segments = 24);
MeshData makeCapsule(float radius, float height, int rings = 8, int segments = 24);
MeshData makePlane();

/// Reorders every triangle whose winding disagrees with its vertices' normals, so that all are
/// counter-clockwise seen from the side their normals point to.
void fixWinding(MeshData& mesh);

}  // namespace jr::desktop
