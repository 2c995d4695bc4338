"""The player character: a cheerful kid in an orange hoodie, about 1.9 m tall so it fills the
player's capsule (height 2, radius 0.5), with a 15-bone skeleton and the clips "idle", "run",
"jump" and "win".

    blender -b --factory-startup -t 2 --python tools/art/character.py -- OUT_DIR

Writes OUT_DIR/character.glb. The feet stand at the origin and the character faces glTF +Z.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib as A  # noqa: E402
import textures  # noqa: E402
from mathutils import Vector  # noqa: E402

# Palette (sRGB).
SKIN = A.srgb(textures.SKIN)
HOODIE = A.srgb("#f7802a")
HOODIE_LIGHT = A.srgb("#ffb25e")
TROUSERS = A.srgb("#2f4f9a")
SHOE = A.srgb("#e8413b")
SOLE = A.srgb("#fbf6ee")
HAIR = A.srgb("#6b3d22")
HAIR_LIGHT = A.srgb("#8a5430")
WHITE = A.srgb("#fbf6ee")

# Body landmarks (Blender axes: +Z up, front -Y).
HEAD_C = Vector((0.0, 0.0, 1.50))
HEAD_R = (0.33, 0.30, 0.31)
SHOULDER_X, SHOULDER_Z = 0.20, 1.12
ARM_DROP = math.radians(38.0)          # rest pose: arms 38 degrees out from hanging straight
UPPER_ARM, FOREARM = 0.23, 0.21
HIP_X, HIP_Z, KNEE_Z, ANKLE_Z = 0.115, 0.74, 0.42, 0.13


def arm_points(side):
    d = Vector((side * math.sin(ARM_DROP), 0.0, -math.cos(ARM_DROP)))
    shoulder = Vector((side * SHOULDER_X, 0.0, SHOULDER_Z))
    elbow = shoulder + d * UPPER_ARM
    wrist = elbow + d * FOREARM
    return shoulder, elbow, wrist, d


def bones():
    out = [
        ("Root", None, (0, 0, 0), (0, 0, 0.2), (0, -1, 0)),
        ("Hips", "Root", (0, 0, 0.76), (0, 0, 0.88), (0, -1, 0)),
        ("Spine", "Hips", (0, 0, 0.88), (0, 0, 1.0), (0, -1, 0)),
        ("Chest", "Spine", (0, 0, 1.0), (0, 0, 1.17), (0, -1, 0)),
        ("Head", "Chest", (0, 0, 1.19), (0, 0, 1.55), (0, -1, 0)),
    ]
    for side, tag in ((1, "L"), (-1, "R")):
        s, e, w, _ = arm_points(side)
        out.append(("UpperArm." + tag, "Chest", tuple(s), tuple(e), (0, 1, 0)))
        out.append(("LowerArm." + tag, "UpperArm." + tag, tuple(e), tuple(w), (0, 1, 0)))
    for side, tag in ((1, "L"), (-1, "R")):
        x = side * HIP_X
        out.append(("UpperLeg." + tag, "Hips", (x, 0, HIP_Z), (x + side * 0.01, 0, KNEE_Z), (0, 1, 0)))
        out.append(("LowerLeg." + tag, "UpperLeg." + tag, (x + side * 0.01, 0, KNEE_Z),
                    (x + side * 0.015, 0, ANKLE_Z), (0, 1, 0)))
        out.append(("Foot." + tag, "LowerLeg." + tag, (x + side * 0.015, 0, ANKLE_Z),
                    (x + side * 0.02, -0.17, 0.04), (0, 0, -1)))
    return out


# -----------------------------------------------------------------------------------------------
# Skin weights


def chain_weights(chain, blend):
    """Weights along a chain of (bone, start, end) segments: a point belongs to the segment it
    projects onto, blended with the neighbour over `blend` metres either side of each joint."""
    segs = [(b, Vector(a), Vector(c)) for b, a, c in chain]
    lengths = [(c - a).length for _, a, c in segs]
    starts = [sum(lengths[:i]) for i in range(len(segs))]

    def along(p):
        best = None
        for i, (_, a, c) in enumerate(segs):
            d = c - a
            t = max(0.0, min(1.0, (p - a).dot(d) / d.length_squared))
            dist = (a + d * t - p).length
            if best is None or dist < best[0] - 1e-9:
                best = (dist, starts[i] + t * lengths[i])
        return best[1]

    def fn(p):
        x = along(p)
        w = {}
        for i, (bone, _, _) in enumerate(segs):
            lo = 1.0 if i == 0 else A.smoothstep(starts[i] - blend, starts[i] + blend, x)
            hi = 0.0 if i == len(segs) - 1 else A.smoothstep(starts[i + 1] - blend, starts[i + 1] + blend, x)
            value = lo - hi
            if value > 1e-4:
                w[bone] = value
        total = sum(w.values())
        return {b: v / total for b, v in w.items()}
    return fn


TORSO = chain_weights([("Hips", (0, 0, 0.5), (0, 0, 0.88)), ("Spine", (0, 0, 0.88), (0, 0, 1.0)),
                       ("Chest", (0, 0, 1.0), (0, 0, 1.16)), ("Head", (0, 0, 1.16), (0, 0, 1.6))], 0.05)


def arm_weights(side, tag):
    s, e, w, d = arm_points(side)
    return chain_weights([("Chest", tuple(s - d * 0.12), tuple(s)), ("UpperArm." + tag, tuple(s), tuple(e)),
                          ("LowerArm." + tag, tuple(e), tuple(w + d * 0.2))], 0.045)


def leg_weights(side, tag):
    x = side * HIP_X
    return chain_weights([("Hips", (x, 0, HIP_Z + 0.2), (x, 0, HIP_Z)), ("UpperLeg." + tag, (x, 0, HIP_Z), (x, 0, KNEE_Z)),
                          ("LowerLeg." + tag, (x, 0, KNEE_Z), (x, 0, 0.0))], 0.05)


# -----------------------------------------------------------------------------------------------
# Geometry


def face_uv(p, n, c):
    """Front polygons of the head take the face image by a projection along -Y; the others hold
    on the image's left or right edge (skin), keeping to their side so none spans the face."""
    rx, _, rz = HEAD_R
    x, z = p[0] - HEAD_C.x, p[2] - HEAD_C.z
    v = 0.5 - 0.5 * z / (rz * 1.02)
    if c[1] < -0.06:
        return (0.5 + 0.5 * x / (rx * 1.02), v)
    return (0.02 if c[0] - HEAD_C.x < 0 else 0.98, min(0.98, max(0.02, v)))


def hairline(p):
    """True above the hairline: just over the brows in front, over the ears at the sides, low at
    the nape."""
    d = Vector(p) - HEAD_C
    front = max(-1.0, min(1.0, -d.y / HEAD_R[1]))    # 1 at the face, 0 at the sides, -1 behind
    if front > 0:
        limit = -0.03 + 0.15 * front ** 0.8
    else:
        limit = -0.03 + 0.17 * front
    return d.z > limit


def build(geo):
    head_w = {"Head": 1.0}
    # Head (material 1: the face image) and its features.
    v, f = A.ellipsoid(HEAD_R, rings=12, segments=20)
    geo.add(v, f, mat=1, color=(1, 1, 1), uv=face_uv, weights=head_w, matrix=A.T(*HEAD_C))
    for side in (1, -1):
        v, f = A.ellipsoid((0.045, 0.035, 0.07), rings=5, segments=8)
        geo.add(v, f, color=A.scale_rgb(SKIN, 0.96), weights=head_w,
                matrix=A.T(side * 0.325, 0.02, 1.47) @ A.R("Z", side * 15))
    v, f = A.ellipsoid((0.04, 0.03, 0.032), rings=4, segments=8)
    geo.add(v, f, color=A.mix(SKIN, (1.0, 0.62, 0.55), 0.3), weights=head_w, matrix=A.T(0, -0.305, 1.455))
    # Hair: a shell over the skull above the hairline, plus three spiky tufts.
    hv, hf = A.ellipsoid((HEAD_R[0] + 0.025, HEAD_R[1] + 0.028, HEAD_R[2] + 0.03), rings=12, segments=20)
    hv = [(x, y, z + HEAD_C.z) for x, y, z in hv]
    hv, hf = A.subset(hv, hf, hairline)

    def hair_color(p, _):
        return A.mix(HAIR, HAIR_LIGHT, max(0.0, min(1.0, (p.z - 1.55) / 0.3)))
    geo.add(hv, hf, color_fn=hair_color, weights=head_w, closed=False)
    for (x, y, z, tilt_x, tilt_y, h, r) in ((0.0, -0.06, 1.76, -35, 0, 0.2, 0.09), (-0.1, 0.02, 1.77, -15, -28, 0.16, 0.08),
                                            (0.1, 0.04, 1.77, -10, 30, 0.15, 0.08)):
        v, f = A.frustum(r, 0.0, h, segments=7)
        geo.add(v, f, color_fn=hair_color, weights=head_w,
                matrix=A.T(x, y, z) @ A.R("Y", tilt_y) @ A.R("X", tilt_x) @ A.S(1.0, 0.6, 1.0))
    # Neck.
    v, f = A.frustum(0.07, 0.065, 0.12, segments=10, cap0=False, cap1=False)
    geo.add(v, f, color=A.scale_rgb(SKIN, 0.9), weight_fn=TORSO, matrix=A.T(0, 0, 1.12), closed=False)
    # Torso: hoodie, a lighter front pocket, a white drawstring collar.
    prof = [(0.0, 0.70), (0.15, 0.71), (0.19, 0.76), (0.205, 0.86), (0.2, 0.96), (0.19, 1.06), (0.165, 1.13),
            (0.11, 1.185), (0.0, 1.2)]
    v, f = A.lathe(prof, segments=16, ry_scale=0.78)

    def hoodie_color(p, _):
        return A.mix(A.scale_rgb(HOODIE, 0.86), HOODIE, A.smoothstep(0.7, 0.95, p.z))
    geo.add(v, f, color_fn=hoodie_color, weight_fn=TORSO)
    v, f = A.rounded_box((0.2, 0.05, 0.11), 0.024, seg=1)
    geo.add(v, f, color=HOODIE_LIGHT, weight_fn=TORSO, matrix=A.T(0, -0.14, 0.845) @ A.R("X", -6))
    v, f = A.torus(0.115, 0.03, seg_major=14, seg_minor=5)
    geo.add(v, f, color=WHITE, weight_fn=TORSO, matrix=A.T(0, 0.0, 1.165) @ A.R("X", 90) @ A.S(1.0, 1.0, 0.8))
    # Trousers: hips and two legs.
    v, f = A.ellipsoid((0.2, 0.155, 0.12), rings=6, segments=14)
    geo.add(v, f, color=TROUSERS, weight_fn=TORSO, matrix=A.T(0, 0, 0.76))
    for side, tag in ((1, "L"), (-1, "R")):
        x = side * HIP_X
        zs = [0.84, 0.74, 0.62, 0.5, 0.44, 0.40, 0.34, 0.24, 0.16, 0.12]
        rs = [0.09, 0.092, 0.088, 0.083, 0.08, 0.079, 0.077, 0.074, 0.08, 0.082]
        pts = [(x + side * 0.015 * (HIP_Z - z) / HIP_Z, 0.0, z) for z in zs]
        v, f = A.tube(pts, rs, segments=10)
        geo.add(v, f, color=TROUSERS, weight_fn=leg_weights(side, tag))
        # Shoe with a white sole, toe forward.
        foot_w = {"Foot." + tag: 1.0}
        sx = x + side * 0.02
        v, f = A.rounded_box((0.19, 0.31, 0.13), 0.06, seg=1)
        geo.add(v, f, color=SHOE, weights=foot_w, matrix=A.T(sx, -0.055, 0.095))
        v, f = A.rounded_box((0.205, 0.33, 0.05), 0.022, seg=1)
        geo.add(v, f, color=SOLE, weights=foot_w, matrix=A.T(sx, -0.055, 0.025))
    # Arms: hoodie sleeves to the elbow, skin below, round hands.
    for side, tag in ((1, "L"), (-1, "R")):
        s, e, w, d = arm_points(side)
        wf = arm_weights(side, tag)
        sleeve = [s - d * 0.04, s + d * 0.06, s + d * 0.14, e - d * 0.02, e + d * 0.03]
        v, f = A.tube(sleeve, [0.075, 0.075, 0.07, 0.068, 0.066], segments=10)
        geo.add(v, f, color=HOODIE, weight_fn=wf)
        fore = [e + d * 0.0, e + d * 0.06, e + d * 0.14, w]
        v, f = A.tube(fore, [0.052, 0.05, 0.047, 0.045], segments=8)
        geo.add(v, f, color=SKIN, weight_fn=wf)
        v, f = A.ellipsoid((0.07, 0.06, 0.075), rings=6, segments=10)
        geo.add(v, f, color=SKIN, weights={"LowerArm." + tag: 1.0}, matrix=A.T(*(w + d * 0.05)))


# -----------------------------------------------------------------------------------------------
# Clips


X, Y, Z = (1, 0, 0), (0, 1, 0), (0, 0, 1)


class Pose:
    """Collects per-bone rotations about armature axes (Blender: +X to the character's left,
    -Y forward, +Z up) and hip offsets, then turns them into local pose values."""

    def __init__(self, arm):
        self.arm = arm
        self.turns = {}
        self.loc = {}

    def rot(self, bone, axis, deg):
        self.turns.setdefault(bone, []).append((axis, deg))
        return self

    def lift(self, bone, up):
        # Upward bones (Root, Hips): their local Y is world up.
        self.loc[bone] = (0.0, up, 0.0)
        return self

    def result(self):
        out = {}
        for bone in [b[0] for b in bones()]:
            q = A.world_axis_rotation(self.arm, bone, self.turns.get(bone, []))
            out[bone] = (tuple(q), self.loc.get(bone, (0.0, 0.0, 0.0)) if bone in ("Root", "Hips") else None)
        return out


def idle(arm, f, frames=60):
    t = 2 * math.pi * f / frames
    p = Pose(arm)
    breathe = math.sin(t)
    p.rot("Spine", X, 1.5 * breathe).rot("Chest", X, -1.0 * breathe)
    p.rot("Head", Y, 3.0 * math.sin(t + 0.8)).rot("Head", X, -2.0 + 1.5 * math.sin(2 * t))
    for side, tag in ((1, "L"), (-1, "R")):
        p.rot("UpperArm." + tag, Y, side * (6.0 + 3.0 * breathe)).rot("UpperArm." + tag, X, 4.0)
        p.rot("LowerArm." + tag, X, -14.0 - 3.0 * breathe)
    # A slow weight shift: the hips roll, the legs roll back so the feet stay planted.
    sway = 2.0 * math.sin(t)
    p.rot("Hips", Y, sway)
    for tag in ("L", "R"):
        p.rot("UpperLeg." + tag, Y, -sway)
    return p.result()


def run(arm, f, frames=21):
    ph = 2 * math.pi * f / frames
    p = Pose(arm)
    p.lift("Hips", -0.035 + 0.04 * math.cos(2 * ph))
    p.rot("Hips", Z, 10.0 * math.sin(ph)).rot("Hips", X, 4.0)
    p.rot("Spine", X, 10.0 + 2.0 * math.cos(2 * ph)).rot("Chest", Z, -16.0 * math.sin(ph))
    p.rot("Head", X, -12.0).rot("Head", Z, 6.0 * math.sin(ph))
    for side, tag, phase in ((1, "L", 0.0), (-1, "R", math.pi)):
        s = math.sin(ph + phase)
        c = math.cos(ph + phase)
        p.rot("UpperLeg." + tag, X, -40.0 * s - 8.0)
        p.rot("LowerLeg." + tag, X, 22.0 + 68.0 * max(0.0, c) ** 1.4 + 10.0 * max(0.0, -s))
        p.rot("Foot." + tag, X, -12.0 * s + 6.0)
        p.rot("UpperArm." + tag, X, 50.0 * s).rot("UpperArm." + tag, Y, side * 22.0)
        p.rot("LowerArm." + tag, X, -78.0 + 12.0 * s)
    return p.result()


def _ease(t):
    t = max(0.0, min(1.0, t))
    return 1 - (1 - t) ** 3


def jump(arm, f, frames=15):
    """Take-off into an airborne pose that holds (the clip is played once and stays on its last
    frame while the character is in the air): the right fist up, the left arm back, the left
    knee pulled up, the right leg trailing."""
    k = _ease(f / 10.0)
    p = Pose(arm)
    p.rot("Spine", X, -4.0 + 10.0 * k).rot("Chest", Z, 8.0 * k).rot("Head", X, 2.0 - 12.0 * k)
    # Left leg forward and tucked, right leg trailing; toes pointed at take-off.
    p.rot("UpperLeg.L", X, -5.0 - 75.0 * k).rot("LowerLeg.L", X, 8.0 + 92.0 * k).rot("Foot.L", X, 30.0 - 20.0 * k)
    p.rot("UpperLeg.R", X, 5.0 + 12.0 * k).rot("LowerLeg.R", X, 6.0 + 40.0 * k).rot("Foot.R", X, 30.0)
    # Right arm punches up, left arm swings back and out.
    p.rot("UpperArm.R", X, -60.0 * (1 - k) - 5.0 * k).rot("UpperArm.R", Y, 100.0 * k)
    p.rot("LowerArm.R", X, -20.0 * (1 - k)).rot("LowerArm.R", Y, 10.0 * k)
    p.rot("UpperArm.L", X, -60.0 * (1 - k) + 35.0 * k).rot("UpperArm.L", Y, -20.0 * k)
    p.rot("LowerArm.L", X, -20.0 - 20.0 * k)
    return p.result()


def win(arm, f, frames=40):
    """Cheering: two small hops per loop, both arms up and waving."""
    ph = 2 * math.pi * f / frames
    hop = max(0.0, math.sin(2 * ph))
    p = Pose(arm)
    p.lift("Hips", 0.07 * hop - 0.02)
    p.rot("Spine", X, -4.0).rot("Chest", Y, 6.0 * math.sin(ph)).rot("Head", X, -10.0).rot("Head", Y, -8.0 * math.sin(ph))
    for side, tag in ((1, "L"), (-1, "R")):
        p.rot("UpperArm." + tag, Y, side * -(95.0 + 14.0 * math.sin(2 * ph + side)))
        p.rot("UpperArm." + tag, X, -12.0)
        p.rot("LowerArm." + tag, Y, side * -(12.0 + 14.0 * math.sin(2 * ph + 1.0)))
        p.rot("UpperLeg." + tag, X, -10.0 * hop)
        p.rot("LowerLeg." + tag, X, 18.0 * hop + 4.0)
        p.rot("Foot." + tag, X, 8.0 * hop)
    return p.result()


CLIPS = [("idle", idle, 60), ("run", run, 21), ("jump", jump, 15), ("win", win, 40)]


def main():
    out = A.out_dir()
    A.reset_scene()
    mats = A.Materials()
    body = mats.make("Body", color=(1, 1, 1), roughness=0.75)
    face = mats.make("Face", color=(1, 1, 1), texture=("character_face", textures.face()), clamp=True, roughness=0.7)
    arm = A.armature("character", bones())
    geo = A.Geo()
    build(geo)
    mesh = geo.to_object("Character", [body, face], smooth_angle=75.0)
    A.bind(mesh, arm)
    for name, fn, frames in CLIPS:
        A.make_action(arm, name, frames, lambda f, fn=fn, frames=frames: fn(arm, f, frames))
    arm.animation_data_create()
    arm.animation_data.action = None
    print("character: %d triangles, %d bones" % (geo.triangles(), len(arm.data.bones)))
    A.export_glb(os.path.join(out, "character.glb"))
    mats.close()


main()
