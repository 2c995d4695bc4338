"""The level pieces: platform blocks, crates and goods, the goal gate and its door, checkpoint
flags, the conveyor belt, the moving trap platform, the spinning blade, the carrier hook and the
landmarks (tree, pine, rock, bush, windmill, sign, tower, crane).

    blender -b --factory-startup -t 2 --python tools/art/pieces.py -- OUT_DIR [NAME ...]

Writes OUT_DIR/NAME.glb for every piece (or only the named ones). Each piece is built in a
scene of its own and exported alone. Blender axes here: +Z up, the front faces -Y (glTF +Z).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import artlib as A  # noqa: E402
import bpy  # noqa: E402
import numpy as np  # noqa: E402
import textures  # noqa: E402

WHITE = A.srgb("#ffffff")
WOOD = A.srgb("#c98a4b")
WOOD_DARK = A.srgb("#8a5a2e")
METAL = A.srgb("#7d8794")
METAL_DARK = A.srgb("#4a515c")
YELLOW = A.srgb("#ffc629")
RED = A.srgb("#e8413b")
CREAM = A.srgb("#fbf3e4")
LEAF = A.srgb("#4fb545")
LEAF_LIGHT = A.srgb("#8bd85a")
TRUNK = A.srgb("#8a5a35")
STONE = A.srgb("#a9b0b8")
CHECK_BLUE = (0.3, 0.7, 0.95)      # the checkpoints' colour in the scenes


def shade_z(color, z0, z1, low=0.7, high=1.0):
    """A vertex colour darkening from z1 (high) down to z0 (low), for baked ambient shading."""
    def fn(p, _):
        t = max(0.0, min(1.0, (p.z - z0) / max(z1 - z0, 1e-6)))
        return A.scale_rgb(color, low + (high - low) * t)
    return fn


def palette(mats):
    """The untextured material of vertex-coloured parts."""
    return mats.make("Palette", color=WHITE, roughness=0.8)


def mark(obj, **props):
    for k, v in props.items():
        obj[k] = v
    return obj


# -----------------------------------------------------------------------------------------------
# Resizable pieces: built as a 1 m unit; every vertex lies away from the centre planes, so the
# engine can resize them by moving each vertex outwards (see assets/models/README.md).


def block(mats, name, top_tex, side_tex, top_tint=WHITE, side_tint=WHITE):
    top = mats.make(name + "Top", texture=top_tex, roughness=0.9, extras={"jr_uv": "box", "jr_tile_m": 2.0})
    side = mats.make(name + "Side", texture=side_tex, roughness=0.95, extras={"jr_uv": "box", "jr_tile_m": 2.0})
    geo = A.Geo()
    uv = A.box_uv(2.0)
    # The cap: the top 0.16 m, full size, rounded top edges; its sides darken towards the body.
    v, f = A.rounded_box((1.0, 1.0, 0.16), 0.04, seg=1)
    geo.add(v, f, mat=0, color_fn=shade_z(top_tint, 0.34, 0.5, 0.72, 1.0), uv=uv, matrix=A.T(0, 0, 0.42))
    # The body under it, inset 2 cm, darker towards the bottom.
    v, f = A.rounded_box((0.96, 0.96, 0.87), 0.025, seg=1)
    geo.add(v, f, mat=1, color_fn=shade_z(side_tint, -0.5, 0.36, 0.55, 1.0), uv=uv, matrix=A.T(0, 0, -0.065))
    obj = geo.to_object(name, [top, side], smooth_angle=50)
    mark(obj, jr_resize="box")
    return geo


def piece_block_grass(mats):
    return block(mats, "GrassBlock", ("grass", textures.grass()), ("soil", textures.soil()))


def piece_block_stone(mats):
    return block(mats, "StoneBlock", ("paving", textures.paving()), ("paving", textures.paving()),
                 side_tint=A.srgb("#e3d3b8"))


def piece_belt(mats):
    """A conveyor belt lying on the floor: 1 m square at unit size, resized in x and z to the
    belt volume's width and length. The rubber is 3 cm thick; the rails rise 12 cm at the
    sides, the rollers show at both ends."""
    rubber = mats.make("BeltSurface", texture=("belt", textures.belt()), roughness=0.7,
                       extras={"jr_uv": "box", "jr_tile_m": 1.0, "jr_scroll": "v"})
    pal = palette(mats)
    geo = A.Geo()
    v, f = A.box((1.0, 1.0, 0.03))
    geo.add(v, f, mat=0, color=WHITE, uv=A.box_uv(1.0), matrix=A.T(0, 0, 0.015))
    for side in (1, -1):
        v, f = A.rounded_box((0.1, 1.08, 0.12), 0.02, seg=1)
        geo.add(v, f, mat=1, color_fn=shade_z(METAL, 0.0, 0.12, 0.6, 1.0), matrix=A.T(side * 0.55, 0, 0.06))
        v, f = A.box((0.1, 1.08, 0.015))
        geo.add(v, f, mat=1, color=YELLOW, matrix=A.T(side * 0.55, 0, 0.1275))
        v, f = A.frustum(0.05, 0.05, 1.0, segments=10)
        geo.add(v, f, mat=1, color=METAL_DARK, matrix=A.T(-0.5, side * 0.5, 0.05) @ A.R("Y", 90))
    obj = geo.to_object("Belt", [rubber, pal], smooth_angle=50)
    mark(obj, jr_resize="xz")
    return geo


# -----------------------------------------------------------------------------------------------
# Props


def piece_crate(mats):
    """A wooden crate, 1 m cube, centred."""
    wood = mats.make("CrateWood", texture=("wood", textures.wood()), roughness=0.85)
    geo = A.Geo()
    uv = A.box_uv(1.0, origin=(-0.5, -0.5, -0.5))
    v, f = A.box((0.92, 0.92, 0.92))
    geo.add(v, f, color=A.srgb("#e8c9a0"), uv=uv)
    beam = 0.14
    frame = A.scale_rgb(WOOD, 0.8)
    for axis in range(3):
        for a in (-1, 1):
            for b in (-1, 1):
                size = [beam, beam, beam]
                size[axis] = 1.0
                pos = [0.0, 0.0, 0.0]
                others = [i for i in range(3) if i != axis]
                pos[others[0]] = a * (0.5 - beam / 2)
                pos[others[1]] = b * (0.5 - beam / 2)
                v, f = A.rounded_box(size, 0.015, seg=1)
                geo.add(v, f, color=frame, uv=uv, matrix=A.T(*pos))
    # Diagonal braces on the four sides.
    diag = math.sqrt(2) * (1 - 2 * beam) * 0.98
    for k, (axis_rot, pos) in enumerate((("Y", (0, -0.47, 0)), ("Y", (0, 0.47, 0)), ("X", (0.47, 0, 0)), ("X", (-0.47, 0, 0)))):
        size = (diag, 0.04, 0.11) if axis_rot == "Y" else (0.04, diag, 0.11)
        v, f = A.box(size)
        geo.add(v, f, color=frame, uv=uv, matrix=A.T(*pos) @ A.R(axis_rot, 45 if k % 2 == 0 else -45))
    geo.to_object("Crate", [wood], smooth_angle=40)
    return geo


def piece_goods(mats):
    """The carrier's cargo: a taped parcel with a lifting ring on top, 1 m cube, centred."""
    pal = palette(mats)
    geo = A.Geo()
    card = A.srgb("#d9a066")
    v, f = A.rounded_box((0.96, 0.96, 0.96), 0.05, seg=2)
    geo.add(v, f, color_fn=shade_z(card, -0.5, 0.5, 0.78, 1.0))
    for axis in ("X", "Y"):
        size = (1.0, 0.2, 0.985) if axis == "X" else (0.2, 1.0, 0.985)
        v, f = A.rounded_box(size, 0.04, seg=1)
        geo.add(v, f, color=A.srgb("#3f8fd9"))
    v, f = A.torus(0.16, 0.035, seg_major=14, seg_minor=6)
    geo.add(v, f, color=METAL_DARK, matrix=A.T(0, 0, 0.62))
    v, f = A.box((0.26, 0.26, 0.06))
    geo.add(v, f, color=METAL, matrix=A.T(0, 0, 0.5))
    # A "this side up" arrow on the front.
    v, f = A.box((0.08, 0.02, 0.22))
    geo.add(v, f, color=A.srgb("#fbf3e4"), matrix=A.T(0.25, -0.49, -0.05))
    v, f = A.frustum(0.1, 0.0, 0.14, segments=3)
    geo.add(v, f, color=A.srgb("#fbf3e4"), matrix=A.T(0.25, -0.49, 0.06) @ A.S(1.0, 0.15, 1.0))
    geo.to_object("Goods", [pal], smooth_angle=40)
    return geo


def piece_trap_platform(mats):
    """The moving trap platform: 3 x 0.5 x 3 m (its collider's size), centred; an orange tread
    deck over a hazard-striped body."""
    deck = mats.make("TrapDeck", texture=("plate", textures.plate()), roughness=0.5, metallic=0.2)
    stripes = mats.make("TrapStripes", texture=("hazard", textures.hazard()), roughness=0.6)
    pal = palette(mats)
    geo = A.Geo()
    v, f = A.rounded_box((3.0, 3.0, 0.14), 0.04, seg=1)
    geo.add(v, f, mat=0, color_fn=shade_z(WHITE, 0.11, 0.25, 0.75, 1.0), uv=A.box_uv(1.0), matrix=A.T(0, 0, 0.18))
    v, f = A.rounded_box((2.9, 2.9, 0.36), 0.03, seg=1)
    geo.add(v, f, mat=1, color_fn=shade_z(WHITE, -0.25, 0.11, 0.6, 1.0), uv=A.box_uv(0.5), matrix=A.T(0, 0, -0.07))
    for x in (-1, 1):
        for y in (-1, 1):
            v, f = A.rounded_box((0.3, 0.3, 0.52), 0.04, seg=1)
            geo.add(v, f, mat=2, color_fn=shade_z(METAL_DARK, -0.26, 0.26, 0.7, 1.1), matrix=A.T(x * 1.35, y * 1.35, 0.0))
    geo.to_object("TrapPlatform", [deck, stripes, pal], smooth_angle=40)
    return geo


def piece_blade(mats):
    """The spinning blade: a 5 m bar through a hub, red and white, pivot at the hub's centre; it
    turns about the vertical axis (the scenes' rotators)."""
    pal = palette(mats)
    geo = A.Geo()
    for k in range(10):
        x0 = -2.5 + k * 0.5
        col = RED if k % 2 == 0 else CREAM
        v, f = A.rounded_box((0.5, 0.3, 0.3), 0.06 if k in (0, 9) else 0.0, seg=1)
        geo.add(v, f, color=col, matrix=A.T(x0 + 0.25, 0, 0))
    v, f = A.frustum(0.32, 0.32, 0.5, segments=16)
    geo.add(v, f, color=METAL_DARK, matrix=A.T(0, 0, -0.25))
    v, f = A.frustum(0.2, 0.12, 0.12, segments=16)
    geo.add(v, f, color=YELLOW, matrix=A.T(0, 0, 0.25))
    geo.to_object("Blade", [pal], smooth_angle=40)
    return geo


def piece_carrier(mats):
    """The carrier's trolley and hook: the trolley (1.2 x 0.4 x 1.2 m, the scene's box) is centred
    on the pivot; cables drop to a hook whose tip is 1.65 m below it."""
    pal = palette(mats)
    geo = A.Geo()
    v, f = A.rounded_box((1.2, 1.2, 0.4), 0.06, seg=1)
    geo.add(v, f, color_fn=shade_z(YELLOW, -0.2, 0.2, 0.7, 1.0))
    for x in (-1, 1):
        v, f = A.box((1.24, 0.16, 0.06))
        geo.add(v, f, color=A.srgb("#2d2f36"), matrix=A.T(0, x * 0.3, 0.0) @ A.R("Z", 0))
        for y in (-1, 1):
            v, f = A.frustum(0.11, 0.11, 0.08, segments=10)
            geo.add(v, f, color=METAL_DARK, matrix=A.T(x * 0.62, y * 0.35, 0.12) @ A.R("Y", 90) @ A.T(0, 0, -0.04))
    for x in (-0.12, 0.12):
        v, f = A.frustum(0.02, 0.02, 1.0, segments=6)
        geo.add(v, f, color=A.srgb("#30333a"), matrix=A.T(x, 0, -1.2))
    v, f = A.rounded_box((0.42, 0.26, 0.26), 0.05, seg=1)
    geo.add(v, f, color=RED, matrix=A.T(0, 0, -1.3))
    v, f = A.torus(0.13, 0.035, seg_major=12, seg_minor=6, arc=math.radians(270))
    geo.add(v, f, color=METAL, matrix=A.T(0, 0, -1.5) @ A.R("Y", 135), closed=False)
    v, f = A.frustum(0.03, 0.03, 0.12, segments=6)
    geo.add(v, f, color=METAL, matrix=A.T(0, 0, -1.49))
    geo.to_object("Carrier", [pal], smooth_angle=45)
    return geo


# -----------------------------------------------------------------------------------------------
# Flags (skinned cloth on a chain of bones, waving)


def flag(mats, name, mat, length, height, pole_top, wave_name="wave", frames=30, segments=8):
    """A flag hanging from a pole at x = 0, from pole_top down by `height`, out along +X by
    `length`; a chain of four bones waves it (a looping action)."""
    n_bones = 4
    step = length / n_bones
    bones = []
    for i in range(n_bones):
        bones.append(("%s%d" % (name, i), "%s%d" % (name, i - 1) if i else None,
                      (i * step, 0, pole_top - height / 2), ((i + 1) * step, 0, pole_top - height / 2), (0, 0, 1)))
    rig = A.armature(name + "Rig", bones)
    geo = A.Geo()
    v, f = A.plane_grid(length, height, segments, 4)
    v, f = A.double_sided(v, f, thickness=0.006)

    def weights(p):
        x = p.x / step
        w = {}
        for i in range(n_bones):
            c = i + 0.5
            value = max(0.0, 1.0 - abs(x - c))
            if i == 0 and x < c:
                value = 1.0
            if i == n_bones - 1 and x > c:
                value = 1.0
            if value > 0:
                w["%s%d" % (name, i)] = value
        total = sum(w.values())
        return {b: v / total for b, v in w.items()}

    def uv(p, n, c):
        return (p.x / length, (pole_top - p.z) / height)
    geo.add(v, f, mat=0, color=WHITE, uv=uv, weight_fn=weights, matrix=A.T(0, -0.003, pole_top - height / 2), closed=False)
    cloth = geo.to_object(name, [mat], smooth_angle=80)
    A.bind(cloth, rig)

    def pose(fr):
        ph = 2 * math.pi * fr / frames
        out = {}
        for i in range(n_bones):
            b = "%s%d" % (name, i)
            turns = [((0, 0, 1), (7 + 5 * i) * math.sin(ph - 1.1 * i)), ((1, 0, 0), 4 * math.sin(ph * 2 - 0.8 * i))]
            out[b] = (tuple(A.world_axis_rotation(rig, b, turns)), None)
        return out
    A.make_action(rig, wave_name, frames, pose)
    rig.animation_data_create()
    rig.animation_data.action = None
    return geo


def piece_gate(mats):
    """The goal arch over the finish line: two striped posts beside a 6 m wide floor (their inner
    faces 3.04 m from the centre, so the whole floor width stays clear), running down the
    floor's sides to 1 m below its top, a chequered banner and a waving chequered flag on top;
    pivot on the floor's top at the centre of the finish line."""
    pal = palette(mats)
    check = mats.make("Checker", texture=("checker", textures.checker()), roughness=0.8)
    geo = A.Geo()
    for side in (1, -1):
        x = side * 3.3
        v, f = A.rounded_box((0.66, 0.66, 0.24), 0.05, seg=1)
        geo.add(v, f, mat=0, color_fn=shade_z(STONE, -1.0, -0.76, 0.7, 1.0), matrix=A.T(x, 0, -0.88))
        for k in range(10):
            col = RED if k % 2 == 0 else CREAM
            v, f = A.frustum(0.26, 0.26, 0.5, segments=12, cap0=(k == 0), cap1=(k == 9))
            geo.add(v, f, mat=0, color=col, matrix=A.T(x, 0, -0.7 + 0.5 * k))
        v, f = A.ellipsoid((0.34, 0.34, 0.34), rings=6, segments=12)
        geo.add(v, f, mat=0, color=YELLOW, matrix=A.T(x, 0, 4.62))
    # Banner between the posts: chequered on its faces, red edging.
    v, f = A.box((6.44, 0.2, 0.8))

    def banner_uv(p, n, c):
        return ((p.x + 3.22) / 1.6, (4.3 - p.z) / 0.8)
    geo.add(v, f, mat=1, color=WHITE, uv=banner_uv, matrix=A.T(0, 0, 3.9))
    for z in (3.45, 4.35):
        v, f = A.rounded_box((6.5, 0.26, 0.12), 0.04, seg=1)
        geo.add(v, f, mat=0, color=RED, matrix=A.T(0, 0, z))
    # Finish line on the ground (2 cm high), and the flag pole over the banner's middle.
    v, f = A.box((6.0, 0.5, 0.02))

    def line_uv(p, n, c):
        return ((p.x + 3.0) / 2.0, (p.y + 0.25) / 0.5)
    geo.add(v, f, mat=1, color=WHITE, uv=line_uv, matrix=A.T(0, 0, 0.01))
    v, f = A.frustum(0.05, 0.04, 1.7, segments=8)
    geo.add(v, f, mat=0, color=METAL, matrix=A.T(0, 0, 4.41))
    v, f = A.ellipsoid((0.08, 0.08, 0.08), rings=4, segments=8)
    geo.add(v, f, mat=0, color=YELLOW, matrix=A.T(0, 0, 6.14))
    geo.to_object("Arch", [pal, check], smooth_angle=45)
    return geo, flag(mats, "Flag", check, 1.1, 0.65, 6.05)


def piece_gate_door(mats):
    """The gate behind the finish that slides up: a wooden door of 6 x 3 x 0.5 m (the scene's
    box), centred."""
    wood = mats.make("DoorWood", texture=("wood", textures.wood(planks=4, tint="#b8763e")), roughness=0.85)
    pal = palette(mats)
    geo = A.Geo()
    for k in range(8):
        x = -3 + 0.375 + k * 0.75
        v, f = A.rounded_box((0.7, 0.36, 3.0), 0.05, seg=1)

        def plank_uv(p, n, c, x=x):
            return ((p.z + 1.5) / 3.0 * 2, (p.x - x + 0.35) / 0.7 * 0.25 + 0.25 * (k % 4))
        geo.add(v, f, mat=0, color=A.scale_rgb(WHITE, 0.92 + 0.08 * (k % 3) / 2), uv=plank_uv, matrix=A.T(x, 0, 0))
    for z in (-1.0, 1.0):
        v, f = A.rounded_box((6.0, 0.44, 0.32), 0.05, seg=1)
        geo.add(v, f, mat=1, color=METAL_DARK, matrix=A.T(0, 0, z))
        for x in np.linspace(-2.6, 2.6, 6):
            for y in (-0.22, 0.22):
                v, f = A.ellipsoid((0.06, 0.04, 0.06), rings=4, segments=6)
                geo.add(v, f, mat=1, color=METAL, matrix=A.T(float(x), y, z))
    geo.to_object("Door", [wood, pal], smooth_angle=45)
    return geo


def piece_checkpoint(mats):
    """A checkpoint marker: a flag pole at glTF x = +1.75 (on the left of a player running along
    +Z; its base ends inside a 4 m wide floor) and a glowing stripe across the path on the
    ground; pivot on the ground at the path's centre. The flag's colour is its
    material's base colour factor (blue), to be changed when the checkpoint is reached."""
    pal = palette(mats)
    cloth = mats.make("CheckpointFlag", color=CHECK_BLUE, texture=("flag_star", textures.cloth_star()), roughness=0.8)
    stripe = mats.make("CheckpointStripe", color=CHECK_BLUE, emission=(0.12, 0.3, 0.42), roughness=0.6)
    geo = A.Geo()
    px = 1.75
    v, f = A.frustum(0.24, 0.2, 0.16, segments=12)
    geo.add(v, f, mat=0, color_fn=shade_z(STONE, 0, 0.18, 0.7, 1.0), matrix=A.T(px, 0, 0))
    v, f = A.frustum(0.06, 0.045, 3.1, segments=8)
    geo.add(v, f, mat=0, color=CREAM, matrix=A.T(px, 0, 0.16))
    v, f = A.ellipsoid((0.1, 0.1, 0.1), rings=4, segments=8)
    geo.add(v, f, mat=0, color=YELLOW, matrix=A.T(px, 0, 3.33))
    v, f = A.rounded_box((3.4, 0.3, 0.02), 0.008, seg=1)
    geo.add(v, f, mat=1, color=WHITE, matrix=A.T(-0.1, 0, 0.01))
    geo.to_object("Marker", [pal, stripe], smooth_angle=45)
    # The flag flies from the pole's top towards the path.
    cloth_geo = flag(mats, "Flag", cloth, 1.3, 0.8, 3.25)
    rig = bpy.data.objects["FlagRig"]
    rig.location = (px, 0, 0)
    rig.rotation_euler = (0, 0, math.pi)
    return geo, cloth_geo


# -----------------------------------------------------------------------------------------------
# Landmarks


def jitter(verts, rng, amount):
    return [tuple(c + (rng.rand() - 0.5) * 2 * amount for c in p) for p in verts]


def piece_tree(mats):
    """A round-crowned tree, 3.6 m tall; pivot at the trunk's foot."""
    pal = palette(mats)
    rng = np.random.RandomState(31)
    geo = A.Geo()
    v, f = A.frustum(0.2, 0.13, 1.7, segments=8, rings=2)
    geo.add(v, f, color_fn=shade_z(TRUNK, 0, 1.7, 0.75, 1.0))
    for (x, y, z, r) in ((0, 0, 2.35, 1.0), (0.55, -0.2, 2.0, 0.7), (-0.5, 0.15, 2.05, 0.72), (0.05, 0.1, 3.0, 0.65)):
        v, f = A.ellipsoid((r, r, r * 0.92), rings=6, segments=10)
        v = jitter(v, rng, 0.05 * r)
        geo.add(v, f, color_fn=shade_z(LEAF, 1.3, 3.6, 0.62, 1.12), matrix=A.T(x, y, z))
    geo.to_object("Tree", [pal], smooth_angle=35)
    return geo


def piece_pine(mats):
    """A pine tree of three stacked cones, 4 m tall; pivot at the trunk's foot."""
    pal = palette(mats)
    geo = A.Geo()
    v, f = A.frustum(0.16, 0.12, 1.0, segments=8)
    geo.add(v, f, color=TRUNK)
    dark = A.srgb("#2f8f4a")
    for k, (z, r, h) in enumerate(((0.7, 1.1, 1.5), (1.6, 0.85, 1.3), (2.45, 0.6, 1.55))):
        v, f = A.frustum(r, 0.0, h, segments=9)
        geo.add(v, f, color_fn=shade_z(dark, z, z + h, 0.65, 1.15), matrix=A.T(0, 0, z) @ A.R("Z", 20 * k))
    geo.to_object("Pine", [pal], smooth_angle=30)
    return geo


def piece_bush(mats):
    """A low bush of three lumps, about 1.4 m wide; pivot on the ground at its centre."""
    pal = palette(mats)
    rng = np.random.RandomState(33)
    geo = A.Geo()
    for (x, y, r) in ((0, 0, 0.55), (0.45, 0.1, 0.4), (-0.42, -0.05, 0.42)):
        v, f = A.ellipsoid((r, r, r * 0.85), rings=5, segments=9)
        v = [(a, b, max(c, -r * 0.6)) for a, b, c in jitter(v, rng, 0.04)]
        geo.add(v, f, color_fn=shade_z(A.srgb("#5cc24c"), 0.0, 0.9, 0.6, 1.1), matrix=A.T(x, y, r * 0.6))
    for (x, y, z) in ((0.1, -0.5, 0.55), (-0.3, -0.42, 0.4), (0.4, -0.35, 0.5)):
        v, f = A.ellipsoid((0.06, 0.06, 0.06), rings=4, segments=6)
        geo.add(v, f, color=A.srgb("#ff6f91"), matrix=A.T(x, y, z))
    geo.to_object("Bush", [pal], smooth_angle=35)
    return geo


def piece_rock(mats):
    """A boulder about 1.6 x 1.1 x 1.2 m with a smaller stone beside it; pivot on the ground."""
    pal = palette(mats)
    rng = np.random.RandomState(32)
    geo = A.Geo()
    for (x, y, rx, ry, rz) in ((0, 0, 0.8, 0.6, 0.62), (0.85, -0.35, 0.32, 0.28, 0.26)):
        v, f = A.ellipsoid((rx, ry, rz), rings=5, segments=8)
        v = jitter(v, rng, 0.09 * rx)
        v = [(a, b, max(c, -rz * 0.45)) for a, b, c in v]
        geo.add(v, f, color_fn=shade_z(STONE, -0.1, rz * 1.6, 0.62, 1.1), matrix=A.T(x, y, rz * 0.45))
    geo.to_object("Rock", [pal], smooth_angle=25)
    return geo


def piece_sign(mats):
    """A wooden signboard on two posts, 1.5 m wide, its face towards the front; pivot on the
    ground at its centre."""
    wood = mats.make("SignWood", texture=("wood", textures.wood(planks=4, tint="#d19a5e")), roughness=0.85)
    geo = A.Geo()
    for x in (-0.6, 0.6):
        v, f = A.rounded_box((0.12, 0.12, 1.6), 0.03, seg=1)
        geo.add(v, f, color=A.scale_rgb(WHITE, 0.75), uv=A.box_uv(1.0), matrix=A.T(x, 0.04, 0.8))
    v, f = A.rounded_box((1.5, 0.08, 0.7), 0.03, seg=1)

    def board_uv(p, n, c):
        return ((p.x + 0.75) / 1.5, (1.6 - p.z) / 0.7)
    geo.add(v, f, color=WHITE, uv=board_uv, matrix=A.T(0, -0.04, 1.25))
    v, f = A.rounded_box((1.6, 0.1, 0.08), 0.03, seg=1)
    geo.add(v, f, color=A.scale_rgb(WHITE, 0.7), uv=A.box_uv(1.0), matrix=A.T(0, -0.04, 1.62))
    geo.to_object("Sign", [wood], smooth_angle=45)
    return geo


def piece_tower(mats):
    """A small lighthouse: 1.5 m wide at its foot, 3.4 m tall with its lamp; pivot on the
    ground. Serves the levels' tall landmarks (the scenes' 1.5 x 3 x 1.5 boxes)."""
    pal = palette(mats)
    lamp = mats.make("Lamp", color=A.srgb("#fff2a8"), emission=(1.0, 0.86, 0.4), roughness=0.4)
    geo = A.Geo()
    v, f = A.frustum(0.8, 0.74, 0.25, segments=12)
    geo.add(v, f, mat=0, color_fn=shade_z(STONE, 0, 0.25, 0.7, 1.0))
    for k in range(4):
        r0 = 0.7 - 0.1 * k
        col = CREAM if k % 2 == 0 else RED
        v, f = A.frustum(r0, r0 - 0.1, 0.6, segments=12, cap0=False, cap1=(k == 3))
        geo.add(v, f, mat=0, color=col, matrix=A.T(0, 0, 0.25 + 0.6 * k), closed=False)
    v, f = A.frustum(0.5, 0.5, 0.08, segments=12)
    geo.add(v, f, mat=0, color=METAL_DARK, matrix=A.T(0, 0, 2.65))
    v, f = A.frustum(0.26, 0.26, 0.36, segments=8)
    geo.add(v, f, mat=1, color=WHITE, matrix=A.T(0, 0, 2.73))
    v, f = A.frustum(0.38, 0.0, 0.36, segments=12)
    geo.add(v, f, mat=0, color=RED, matrix=A.T(0, 0, 3.09))
    v, f = A.ellipsoid((0.07, 0.07, 0.07), rings=4, segments=6)
    geo.add(v, f, mat=0, color=YELLOW, matrix=A.T(0, 0, 3.47))
    v, f = A.rounded_box((0.34, 0.1, 0.5), 0.04, seg=1)
    geo.add(v, f, mat=0, color=WOOD_DARK, matrix=A.T(0, -0.7, 0.5))
    geo.to_object("Tower", [pal, lamp], smooth_angle=40)
    return geo


def piece_windmill(mats):
    """A windmill 5.6 m tall whose sails turn (node "Sails", animation "spin", one turn in 4 s
    about the front axis); pivot on the ground at the tower's centre, the sails in front."""
    pal = palette(mats)
    geo = A.Geo()
    prof = [(0.0, 0.0), (1.1, 0.0), (1.05, 0.3), (0.85, 3.4), (0.0, 3.4)]
    v, f = A.lathe(prof, segments=8)
    geo.add(v, f, color_fn=shade_z(CREAM, 0, 3.4, 0.72, 1.0))
    for z, r in ((1.2, 0.99), (2.4, 0.92)):
        v, f = A.frustum(r + 0.03, r + 0.02, 0.14, segments=8)
        geo.add(v, f, color=WOOD_DARK, matrix=A.T(0, 0, z))
    v, f = A.frustum(1.1, 0.0, 1.4, segments=8)
    geo.add(v, f, color=RED, matrix=A.T(0, 0, 3.35))
    v, f = A.rounded_box((0.6, 0.12, 1.0), 0.05, seg=1)
    geo.add(v, f, color=WOOD_DARK, matrix=A.T(0, -1.04, 0.5))
    for z in (1.8, 2.8):
        v, f = A.rounded_box((0.36, 0.1, 0.42), 0.04, seg=1)
        geo.add(v, f, color=A.srgb("#6fa8dc"), matrix=A.T(0, -0.96 + (z - 1.8) * 0.06, z))
    geo.to_object("Windmill", [pal], smooth_angle=40)
    hub_z, hub_y = 3.6, -1.05
    sails = A.Geo()
    v, f = A.frustum(0.2, 0.14, 0.3, segments=10)
    sails.add(v, f, color=WOOD_DARK, matrix=A.R("X", 90) @ A.T(0, 0, -0.1))
    for k in range(4):
        rot = A.R("Y", 90 * k + 45)
        v, f = A.box((0.1, 0.08, 2.6))
        sails.add(v, f, color=WOOD_DARK, matrix=rot @ A.T(0, -0.12, 1.35))
        v, f = A.box((0.62, 0.04, 1.9))
        sails.add(v, f, color=CREAM, matrix=rot @ A.T(0.36, -0.1, 1.6))
        for z in (0.9, 1.55, 2.2):
            v, f = A.box((0.66, 0.06, 0.05))
            sails.add(v, f, color=WOOD_DARK, matrix=rot @ A.T(0.36, -0.13, z))
    obj = sails.to_object("Sails", [pal], smooth_angle=40)
    obj.location = (0, hub_y, hub_z)
    A.object_action(obj, "spin", 120, lambda fr: (0.0, -2 * math.pi * fr / 120, 0.0))
    return geo, sails


def piece_crane(mats):
    """A tower crane: a 1 m lattice mast 5.2 m tall, a cabin and a jib reaching 4.5 m along glTF
    +X with a counterweight behind; pivot on the ground at the mast's centre."""
    pal = palette(mats)
    geo = A.Geo()
    v, f = A.rounded_box((1.6, 1.6, 0.3), 0.05, seg=1)
    geo.add(v, f, color_fn=shade_z(STONE, 0, 0.3, 0.7, 1.0), matrix=A.T(0, 0, 0.15))
    h = 5.2
    for x in (-0.42, 0.42):
        for y in (-0.42, 0.42):
            v, f = A.box((0.12, 0.12, h))
            geo.add(v, f, color=YELLOW, matrix=A.T(x, y, 0.3 + h / 2))
    for k in range(5):
        z = 0.3 + 0.5 + k * 1.0
        for face in range(4):
            rot = A.R("Z", 90 * face)
            v, f = A.box((1.12, 0.06, 0.06))
            geo.add(v, f, color=A.scale_rgb(YELLOW, 0.85), matrix=rot @ A.T(0, -0.42, z) @ A.R("Y", 40))
    v, f = A.rounded_box((1.1, 1.1, 0.8), 0.06, seg=1)
    geo.add(v, f, color=A.srgb("#e8413b"), matrix=A.T(0, 0, 0.3 + h + 0.4))
    v, f = A.rounded_box((0.9, 0.05, 0.4), 0.03, seg=1)
    geo.add(v, f, color=A.srgb("#6fa8dc"), matrix=A.T(0, -0.56, 0.3 + h + 0.5))
    jz = 0.3 + h + 0.95
    v, f = A.box((6.5, 0.5, 0.3))
    geo.add(v, f, color=YELLOW, matrix=A.T(1.25, 0, jz))
    v, f = A.rounded_box((1.0, 0.8, 0.6), 0.05, seg=1)
    geo.add(v, f, color=METAL_DARK, matrix=A.T(-1.6, 0, jz - 0.35))
    v, f = A.frustum(0.35, 0.0, 1.2, segments=4)
    geo.add(v, f, color=YELLOW, matrix=A.T(0, 0, jz + 0.15) @ A.R("Z", 45))
    for x in (3.0, 4.2):
        v, f = A.frustum(0.02, 0.02, 1.0, segments=6)
        geo.add(v, f, color=A.srgb("#30333a"), matrix=A.T(x, 0, jz - 1.15))
    v, f = A.rounded_box((0.3, 0.3, 0.22), 0.04, seg=1)
    geo.add(v, f, color=RED, matrix=A.T(4.2, 0, jz - 1.25))
    geo.to_object("Crane", [pal], smooth_angle=40)
    return geo


PIECES = [
    ("block_grass", piece_block_grass), ("block_stone", piece_block_stone), ("belt", piece_belt),
    ("crate", piece_crate), ("goods", piece_goods), ("trap_platform", piece_trap_platform), ("blade", piece_blade),
    ("carrier", piece_carrier), ("gate", piece_gate), ("gate_door", piece_gate_door), ("checkpoint", piece_checkpoint),
    ("tree", piece_tree), ("pine", piece_pine), ("bush", piece_bush), ("rock", piece_rock), ("sign", piece_sign),
    ("tower", piece_tower), ("windmill", piece_windmill), ("crane", piece_crane),
]


def main():
    out = A.out_dir()
    argv = sys.argv[sys.argv.index("--") + 2:]
    unknown = [n for n in argv if n not in dict(PIECES)]
    if unknown:
        raise SystemExit("unknown pieces: %s" % " ".join(unknown))
    for name, build in PIECES:
        if argv and name not in argv:
            continue
        A.reset_scene()
        mats = A.Materials()
        result = build(mats)
        geos = result if isinstance(result, tuple) else (result,)
        tris = sum(g.triangles() for g in geos if g is not None)
        A.single_root(name)
        print("piece %s: %d triangles" % (name, tris))
        A.export_glb(os.path.join(out, name + ".glb"))
        mats.close()


main()
