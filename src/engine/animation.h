#pragma once
// Sampling a model's clips into poses, blending poses, and the matrices that skin a mesh with a
// pose. The animator computes the character's pose with these every frame, headless as well as
// in the window; the front-end only uploads the resulting joint matrices.

#include <vector>

#include "common/matrix.h"
#include "engine/model.h"

namespace jr {

/// The time inside a clip `t` seconds after it started: wrapped into [0, duration) when it loops,
/// held at the duration (its last frame) when it does not; 0 for a clip without length.
float clipTime(const ModelClip& clip, float t, bool loop);
/// Writes the clip's values at `time` (seconds inside the clip) into `pose` (one entry per model
/// node); nodes the clip does not animate keep what `pose` held. Linear keys interpolate
/// (rotations by normalised lerp along the shorter way), step keys hold; times before the first
/// key read the first value, after the last key the last.
void sampleClip(const ModelClip& clip, float time, std::vector<NodePose>& pose);
/// Moves `pose` towards `target` by `t` (0: unchanged, 1: the target), node by node.
void blendPoses(std::vector<NodePose>& pose, const std::vector<NodePose>& target, float t);
/// The skin's joint matrices for a pose given as model-space node matrices (Model::
/// globalMatrices): joint i is globals[joints[i]] * inverseBind[i], which takes a vertex of the
/// skinned mesh to model space.
void skinMatrices(const Model& model, int skin, const std::vector<Mat4>& globals, std::vector<Mat4>& out);

}  // namespace jr
