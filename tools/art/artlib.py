"""Shared building blocks of the model scripts (run inside Blender 3.4, headless).

Geometry is generated here in plain Python (no operators, no random state outside the seeded
generators the callers pass), collected in a `Geo` and turned into one Blender mesh per model
part. Blender's axes: +Z up, the models' front faces -Y; the glTF exporter turns that into glTF's
+Y up with the front facing +Z. Every length is in metres.

Conventions the exported files rely on (see assets/models/README.md):
- colours are written per vertex (POINT domain); the exporter of this Blender version scrambles
  per-corner colours;
- every model is exported from a scene that holds only that model, so no stray animation or
  object is added;
- every action carries its own frame range and starts at frame 0, so its glTF times start at 0.
"""
import math
import os
import sys
import tempfile

import bpy
from mathutils import Matrix, Quaternion, Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngio  # noqa: E402

FPS = 30


# -----------------------------------------------------------------------------------------------
# Command line and scene


def out_dir():
    """The output folder: the first argument after "--" (created when missing)."""
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if not argv:
        raise SystemExit("usage: blender -b --factory-startup -t 2 --python SCRIPT -- OUT_DIR")
    path = os.path.abspath(argv[0])
    os.makedirs(path, exist_ok=True)
    return path


def reset_scene():
    """An empty scene: no objects, no materials, no images, no actions."""
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = FPS
    scene.render.fps_base = 1.0
    scene.frame_start = 0
    scene.frame_end = 0
    scene.frame_set(0)
    return scene


def export_glb(path, copyright_text="jumprun"):
    """Writes the whole current scene as a binary glTF file."""
    bpy.context.scene.frame_set(0)
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", export_copyright=copyright_text,
        export_image_format="AUTO", export_texcoords=True, export_normals=True, export_tangents=False,
        export_materials="EXPORT", export_colors=True, export_attributes=False,
        use_selection=False, use_visible=False, use_renderable=False, use_active_collection=False,
        export_extras=True, export_yup=True, export_apply=False, export_animations=True,
        export_frame_range=False, export_frame_step=1, export_force_sampling=True, export_nla_strips=True,
        export_def_bones=False, export_optimize_animation_size=False, export_anim_single_armature=True,
        export_reset_pose_bones=True, export_current_frame=False, export_skins=True,
        export_all_influences=False, export_morph=False, export_lights=False, export_cameras=False)


# -----------------------------------------------------------------------------------------------
# Colours


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def lin(rgb, a=1.0):
    """An sRGB colour (0..1 per channel, or a "#rrggbb" text) as linear RGBA."""
    if isinstance(rgb, str):
        rgb = tuple(int(rgb[i:i + 2], 16) / 255.0 for i in (1, 3, 5))
    return (srgb_to_linear(rgb[0]), srgb_to_linear(rgb[1]), srgb_to_linear(rgb[2]), a)


def srgb(rgb):
    if isinstance(rgb, str):
        return tuple(int(rgb[i:i + 2], 16) / 255.0 for i in (1, 3, 5))
    return tuple(rgb)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def scale_rgb(c, k):
    return tuple(min(1.0, x * k) for x in c)


# -----------------------------------------------------------------------------------------------
# Materials and images


def image_from_png(name, png_bytes, folder):
    """A packed Blender image holding exactly `png_bytes` (the exporter copies packed PNG data
    unchanged, so the texture bytes in the file are the generator's own)."""
    path = os.path.join(folder, name + ".png")
    with open(path, "wb") as f:
        f.write(png_bytes)
    img = bpy.data.images.load(path)
    img.name = name
    img.pack()
    return img


class Materials:
    """Creates the materials of one model; images go through a private temporary folder."""

    def __init__(self):
        self._tmp = tempfile.TemporaryDirectory(prefix="jr-art-")
        self._images = {}

    def image(self, name, png_bytes):
        if name not in self._images:
            self._images[name] = image_from_png(name, png_bytes, self._tmp.name)
        return self._images[name]

    def make(self, name, color=(1, 1, 1), alpha=1.0, texture=None, clamp=False, roughness=0.85,
             metallic=0.0, emission=None, extras=None):
        """color: sRGB base colour factor; texture: (image name, PNG bytes) or None; clamp: the
        texture is clamped at its edges instead of repeated; extras: custom properties written
        into the glTF material's extras."""
        mat = bpy.data.materials.new(name)
        mat.use_nodes = True
        nt = mat.node_tree
        for n in list(nt.nodes):
            nt.nodes.remove(n)
        out = nt.nodes.new("ShaderNodeOutputMaterial")
        bsdf = nt.nodes.new("ShaderNodeBsdfPrincipled")
        nt.links.new(bsdf.outputs["BSDF"], out.inputs["Surface"])
        bsdf.inputs["Base Color"].default_value = lin(color, alpha)
        bsdf.inputs["Roughness"].default_value = roughness
        bsdf.inputs["Metallic"].default_value = metallic
        bsdf.inputs["Specular"].default_value = 0.5   # glTF defaults: no specular or IOR extension
        bsdf.inputs["IOR"].default_value = 1.5
        if texture is not None:
            tex = nt.nodes.new("ShaderNodeTexImage")
            tex.image = self.image(*texture)
            tex.interpolation = "Linear"
            tex.extension = "EXTEND" if clamp else "REPEAT"
            if tuple(color) == (1, 1, 1) and alpha == 1.0:
                nt.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
            else:
                # texture x constant colour: the exporter writes the constant as the base colour
                # factor only when it reaches the socket through a Mix node set to multiply.
                mul = nt.nodes.new("ShaderNodeMix")
                mul.data_type = "RGBA"
                mul.blend_type = "MULTIPLY"
                mul.inputs[0].default_value = 1.0
                nt.links.new(tex.outputs["Color"], mul.inputs[6])
                mul.inputs[7].default_value = lin(color, alpha)
                nt.links.new(mul.outputs[2], bsdf.inputs["Base Color"])
        if emission is not None:
            bsdf.inputs["Emission"].default_value = lin(emission)
            bsdf.inputs["Emission Strength"].default_value = 1.0
        if alpha < 1.0:
            mat.blend_method = "BLEND"
            bsdf.inputs["Alpha"].default_value = alpha
        for k, v in (extras or {}).items():
            mat[k] = v
        return mat

    def close(self):
        self._tmp.cleanup()


# -----------------------------------------------------------------------------------------------
# Geometry


def _v(p):
    return Vector((float(p[0]), float(p[1]), float(p[2])))


class Geo:
    """Vertices, polygons, per-corner UVs, per-vertex colours and bone weights of one mesh, built
    part by part. Each part keeps its own vertices, so a colour can change from part to part."""

    def __init__(self):
        self.verts = []
        self.colors = []
        self.weights = []
        self.faces = []
        self.face_mat = []
        self.face_uv = []

    def add(self, verts, faces, mat=0, color=(1, 1, 1), uv=None, weights=None, matrix=None,
            color_fn=None, weight_fn=None, closed=True):
        """Adds one part.
        verts: points; faces: index tuples (counter-clockwise seen from outside);
        color: sRGB colour of every vertex, or color_fn(world point, part-local point) -> sRGB;
        uv: uv(world point, face normal, face centre) -> (u, v) per corner in glTF's sense (v
            grows downwards, v = 0 is the image's top row), or None for (0, 0);
        weights: {bone: weight} for every vertex, or weight_fn(world point) -> {bone: weight};
        matrix: a transform applied to the part's points first;
        closed: the part is a closed, roughly convex solid: if most of its faces turn inwards
            (a mirroring matrix, a generator's winding), all of them are turned around."""
        m = matrix if matrix is not None else Matrix.Identity(4)
        base = len(self.verts)
        local = [_v(p) for p in verts]
        world = [m @ p for p in local]
        if closed and faces:
            mid = sum(world, Vector((0, 0, 0))) / len(world)
            score = 0.0
            for f in faces:
                pts = [world[i] for i in f]
                n = Vector((0, 0, 0))
                for i in range(len(pts)):
                    n += pts[i].cross(pts[(i + 1) % len(pts)])
                score += n.dot(sum(pts, Vector((0, 0, 0))) / len(pts) - mid)
            if score < 0:
                faces = [tuple(reversed(f)) for f in faces]
        for pw, pl in zip(world, local):
            self.verts.append(pw)
            c = color_fn(pw, pl) if color_fn else color
            self.colors.append(lin(c))
            self.weights.append(weight_fn(pw) if weight_fn else dict(weights or {}))
        for f in faces:
            idx = tuple(base + i for i in f)
            if len(set(idx)) < 3:
                continue
            pts = [self.verts[i] for i in idx]
            n = (pts[1] - pts[0]).cross(pts[2] - pts[0])
            if len(pts) > 3:
                n = Vector((0, 0, 0))
                for i in range(len(pts)):
                    n += pts[i].cross(pts[(i + 1) % len(pts)])
            n = n.normalized() if n.length > 1e-12 else Vector((0, 0, 1))
            centre = sum(pts, Vector((0, 0, 0))) / len(pts)
            self.faces.append(idx)
            self.face_mat.append(mat)
            self.face_uv.append([tuple(uv(p, n, centre)) if uv else (0.0, 0.0) for p in pts])
        return range(base, len(self.verts))

    def triangles(self):
        return sum(len(f) - 2 for f in self.faces)

    def to_object(self, name, materials, smooth_angle=60.0, parent=None):
        """A Blender mesh object of everything added, with its UV map "UVMap", colour attribute
        "Col" (per vertex) and one vertex group per bone named in the weights."""
        me = bpy.data.meshes.new(name)
        me.from_pydata([tuple(v) for v in self.verts], [], [list(f) for f in self.faces])
        me.validate(clean_customdata=False)
        for mat in materials:
            me.materials.append(mat)
        me.polygons.foreach_set("material_index", self.face_mat)
        me.polygons.foreach_set("use_smooth", [True] * len(self.faces))
        me.use_auto_smooth = True
        me.auto_smooth_angle = math.radians(smooth_angle)
        uvl = me.uv_layers.new(name="UVMap")
        loop = 0
        flat = []
        for poly, uvs in zip(me.polygons, self.face_uv):
            assert poly.loop_total == len(uvs)
            for u, v in uvs:
                flat.extend((u, 1.0 - v))  # Blender's v grows upwards; the exporter flips it back
            loop += poly.loop_total
        uvl.data.foreach_set("uv", flat)
        col = me.color_attributes.new("Col", "FLOAT_COLOR", "POINT")
        col.data.foreach_set("color", [c for rgba in self.colors for c in rgba])
        me.color_attributes.active_color = col
        me.color_attributes.render_color_index = 0
        me.color_attributes.active_color_index = 0
        obj = bpy.data.objects.new(name, me)
        bpy.context.scene.collection.objects.link(obj)
        groups = {}
        for i, w in enumerate(self.weights):
            for bone, value in w.items():
                if value <= 0:
                    continue
                if bone not in groups:
                    groups[bone] = obj.vertex_groups.new(name=bone)
                groups[bone].add([i], value, "REPLACE")
        if parent is not None:
            obj.parent = parent
        return obj


# Primitive generators: each returns (verts, faces) centred on the origin, Blender axes.


def rounded_box(size, radius, seg=2):
    """A box of `size` (x, y, z) whose edges and corners are rounded with `radius`."""
    hx, hy, hz = (s / 2.0 for s in size)
    r = min(radius, hx, hy, hz)

    def steps(h):
        if r <= 1e-6:
            return [-h, h]
        inner = h - r
        # Band points spaced so that, once pushed onto the rounding, they are evenly spaced in
        # angle (a point d into the band ends at atan((r - d) / r) from the face).
        vals = [-h + r * (1 - math.tan(math.radians(45.0 * (seg - k) / seg))) for k in range(seg)]
        out = vals + ([-inner, inner] if inner > 1e-6 else [0.0]) + [-v for v in reversed(vals)]
        return out

    xs, ys, zs = steps(hx), steps(hy), steps(hz)
    return _box_surface(xs, ys, zs, (hx, hy, hz), r)


def _box_surface(xs, ys, zs, half, r):
    hx, hy, hz = half
    verts = []
    index = {}
    faces = []

    def vid(p):
        key = tuple(round(c, 6) for c in p)
        if key not in index:
            cx = max(-(hx - r), min(hx - r, p[0]))
            cy = max(-(hy - r), min(hy - r, p[1]))
            cz = max(-(hz - r), min(hz - r, p[2]))
            d = Vector((p[0] - cx, p[1] - cy, p[2] - cz))
            if r > 1e-6 and d.length > 1e-9:
                q = Vector((cx, cy, cz)) + d.normalized() * r
            else:
                q = Vector(p)
            index[key] = len(verts)
            verts.append(tuple(q))
        return index[key]

    def grid(a_vals, b_vals, make, flip):
        for i in range(len(a_vals) - 1):
            for j in range(len(b_vals) - 1):
                quad = [make(a_vals[i], b_vals[j]), make(a_vals[i + 1], b_vals[j]),
                        make(a_vals[i + 1], b_vals[j + 1]), make(a_vals[i], b_vals[j + 1])]
                ids = [vid(p) for p in quad]
                faces.append(tuple(reversed(ids)) if flip else tuple(ids))

    grid(xs, ys, lambda a, b: (a, b, hz), False)      # top (+Z)
    grid(xs, ys, lambda a, b: (a, b, -hz), True)      # bottom
    grid(xs, zs, lambda a, b: (a, -hy, b), False)     # front (-Y)
    grid(xs, zs, lambda a, b: (a, hy, b), True)       # back
    grid(ys, zs, lambda a, b: (hx, a, b), False)      # +X
    grid(ys, zs, lambda a, b: (-hx, a, b), True)      # -X
    return verts, faces


def box(size):
    return rounded_box(size, 0.0)


def ellipsoid(radii, rings=8, segments=12, z_cut=None):
    """A UV sphere scaled to `radii`; rings from the south pole to the north pole."""
    rx, ry, rz = radii
    verts = [(0.0, 0.0, -rz)]
    for i in range(1, rings):
        phi = -math.pi / 2 + math.pi * i / rings
        for j in range(segments):
            th = 2 * math.pi * j / segments
            verts.append((rx * math.cos(phi) * math.sin(th), -ry * math.cos(phi) * math.cos(th), rz * math.sin(phi)))
    verts.append((0.0, 0.0, rz))
    faces = []
    for j in range(segments):
        faces.append((0, 1 + (j + 1) % segments, 1 + j))
    for i in range(rings - 2):
        a = 1 + i * segments
        b = a + segments
        for j in range(segments):
            j1 = (j + 1) % segments
            faces.append((a + j, a + j1, b + j1, b + j))
    top = len(verts) - 1
    a = 1 + (rings - 2) * segments
    for j in range(segments):
        faces.append((a + j, a + (j + 1) % segments, top))
    return verts, faces


def frustum(r0, r1, height, segments=12, cap0=True, cap1=True, rx_scale=1.0, ry_scale=1.0, rings=1):
    """A closed cylinder or cone along +Z from z = 0 (radius r0) to z = height (radius r1)."""
    verts = []
    for k in range(rings + 1):
        t = k / rings
        r = r0 + (r1 - r0) * t
        for j in range(segments):
            th = 2 * math.pi * j / segments
            verts.append((r * rx_scale * math.sin(th), -r * ry_scale * math.cos(th), height * t))
    faces = []
    for k in range(rings):
        a, b = k * segments, (k + 1) * segments
        for j in range(segments):
            j1 = (j + 1) % segments
            faces.append((a + j, a + j1, b + j1, b + j))
    if cap0 and r0 > 0:
        faces.append(tuple(reversed(range(segments))))
    if cap1 and r1 > 0:
        top = rings * segments
        faces.append(tuple(range(top, top + segments)))
    return verts, faces


def capsule(radius, length, rings=6, segments=10, rx_scale=1.0, ry_scale=1.0, r_top=None):
    """A capsule along +Z from z = 0 (bottom of the lower cap) to z = length + 2 * radius. With
    r_top it tapers: the upper cap has radius r_top."""
    r_top = radius if r_top is None else r_top
    half = rings // 2
    rows = []
    for i in range(half + 1):
        phi = -math.pi / 2 + (math.pi / 2) * i / half
        rows.append((radius * math.cos(phi), radius + radius * math.sin(phi)))
    for i in range(half + 1):
        phi = (math.pi / 2) * i / half
        rows.append((r_top * math.cos(phi), radius + length + r_top * math.sin(phi)))
    return lathe(rows, segments, rx_scale, ry_scale)


def lathe(profile, segments=12, rx_scale=1.0, ry_scale=1.0):
    """A surface of revolution around Z from (radius, z) pairs listed bottom to top; a radius of
    0 closes the end with a pole, otherwise the end is capped flat."""
    verts = []
    rows = []
    for r, z in profile:
        if r <= 1e-6:
            rows.append([len(verts)])
            verts.append((0.0, 0.0, z))
        else:
            row = []
            for j in range(segments):
                th = 2 * math.pi * j / segments
                row.append(len(verts))
                verts.append((r * rx_scale * math.sin(th), -r * ry_scale * math.cos(th), z))
            rows.append(row)
    faces = []
    for a, b in zip(rows, rows[1:]):
        if len(a) == 1 and len(b) == 1:
            continue
        if len(a) == 1:
            for j in range(segments):
                faces.append((a[0], b[(j + 1) % segments], b[j]))
        elif len(b) == 1:
            for j in range(segments):
                faces.append((a[j], a[(j + 1) % segments], b[0]))
        else:
            for j in range(segments):
                j1 = (j + 1) % segments
                faces.append((a[j], a[j1], b[j1], b[j]))
    if len(rows[0]) > 1:
        faces.append(tuple(reversed(rows[0])))
    if len(rows[-1]) > 1:
        faces.append(tuple(rows[-1]))
    return verts, faces


def torus(major, minor, seg_major=16, seg_minor=6, arc=2 * math.pi):
    """A torus in the XZ plane (its hole along Y); with arc < 2 pi, an open arc starting at +X."""
    closed = arc >= 2 * math.pi - 1e-6
    n_major = seg_major if closed else seg_major + 1
    verts = []
    for i in range(n_major):
        a = arc * i / seg_major
        cx, cz = major * math.cos(a), major * math.sin(a)
        for j in range(seg_minor):
            b = 2 * math.pi * j / seg_minor
            rr = major + minor * math.cos(b)
            verts.append((rr * math.cos(a), minor * math.sin(b), rr * math.sin(a)))
    faces = []
    for i in range(seg_major):
        i1 = (i + 1) % n_major
        for j in range(seg_minor):
            j1 = (j + 1) % seg_minor
            faces.append((i * seg_minor + j, i * seg_minor + j1, i1 * seg_minor + j1, i1 * seg_minor + j))
    return verts, faces


def plane_grid(size_x, size_z, nx, nz):
    """A vertical grid in the XZ plane facing -Y, from x = 0 to size_x and z = -size_z/2 to
    size_z/2 (a flag's cloth hangs from its pole at x = 0)."""
    verts = []
    for i in range(nx + 1):
        for k in range(nz + 1):
            verts.append((size_x * i / nx, 0.0, -size_z / 2 + size_z * k / nz))
    faces = []
    for i in range(nx):
        for k in range(nz):
            a = i * (nz + 1) + k
            b = (i + 1) * (nz + 1) + k
            faces.append((a, b, b + 1, a + 1))
    return verts, faces


def double_sided(verts, faces, thickness=0.0):
    """The faces plus reversed copies (with their own vertices), for thin cloth."""
    n = len(verts)
    back = [tuple(reversed([i + n for i in f])) for f in faces]
    off = [(x, y + thickness, z) for x, y, z in verts]
    return verts + off, faces + back


# Transforms


def T(x=0.0, y=0.0, z=0.0):
    return Matrix.Translation((x, y, z))


def R(axis, deg):
    return Matrix.Rotation(math.radians(deg), 4, axis)


def S(x, y=None, z=None):
    y = x if y is None else y
    z = x if z is None else z
    return Matrix.Diagonal((x, y, z, 1.0))


# UV helpers


def box_uv(tile, origin=(0.0, 0.0, 0.0)):
    """Box mapping in metres, in glTF's axes (x, y up, z = -Blender y): faces looking along y
    take (x, z), along z (x, -y), along x (z, -y), each divided by the tile size, so a side's
    v grows downwards like the image's rows."""
    ox, oy, oz = origin

    def f(p, n, c):
        ax = max(range(3), key=lambda i: abs(n[i]))
        gx, gy, gz = p[0] - ox, p[2] - oz, -(p[1] - oy)
        if ax == 2:
            return (gx / tile, gz / tile)
        if ax == 1:
            return (gx / tile, -gy / tile)
        return (gz / tile, -gy / tile)
    return f


def const_uv(u, v):
    return lambda p, n, c: (u, v)


# -----------------------------------------------------------------------------------------------
# Armatures and actions


def armature(name, bones):
    """An armature object from [(bone, parent or None, head, tail, roll axis), ...] in Blender
    axes; the roll axis is the direction the bone's local Z should point at."""
    arm = bpy.data.armatures.new(name)
    obj = bpy.data.objects.new(name, arm)
    bpy.context.scene.collection.objects.link(obj)
    bpy.context.view_layer.objects.active = obj
    obj.select_set(True)
    bpy.ops.object.mode_set(mode="EDIT")
    made = {}
    for bname, parent, head, tail, roll_axis in bones:
        eb = arm.edit_bones.new(bname)
        eb.head = _v(head)
        eb.tail = _v(tail)
        eb.align_roll(_v(roll_axis))
        if parent:
            eb.parent = made[parent]
            eb.use_connect = False
        made[bname] = eb
    bpy.ops.object.mode_set(mode="OBJECT")
    for pb in obj.pose.bones:
        pb.rotation_mode = "QUATERNION"
    return obj


def bind(mesh_obj, arm_obj):
    mesh_obj.parent = arm_obj
    mod = mesh_obj.modifiers.new("Armature", "ARMATURE")
    mod.object = arm_obj


def rest_rotation(arm_obj, bone):
    """The bone's rest orientation in armature space (a quaternion)."""
    return arm_obj.data.bones[bone].matrix_local.to_quaternion()


def world_axis_rotation(arm_obj, bone, turns):
    """The pose-bone rotation for rotations about armature-space axes given as
    [(axis, degrees), ...] applied in order, expressed in the bone's local frame."""
    q = Quaternion()
    for axis, deg in turns:
        q = Quaternion(_v(axis).normalized(), math.radians(deg)) @ q
    rest = rest_rotation(arm_obj, bone)
    return rest.inverted() @ q @ rest


def make_action(arm_obj, name, frames, pose_at, obj_prop=None):
    """An action over frames 0..frames: pose_at(frame) -> {bone: (quaternion, location or None)}
    gives each keyed bone's local rotation and optional location at every frame. The action gets
    its own frame range and a fake user, so the exporter writes it as its own glTF animation."""
    act = bpy.data.actions.new(name)
    act.id_root = "OBJECT"
    act.use_fake_user = True
    curves = {}
    for f in range(frames + 1):
        pose = pose_at(f)
        for bone, (quat, loc) in sorted(pose.items()):
            base = 'pose.bones["%s"]' % bone
            for path, values in (("rotation_quaternion", quat), ("location", loc)):
                if values is None:
                    continue
                for i, value in enumerate(values):
                    key = (base + "." + path, i)
                    if key not in curves:
                        curves[key] = act.fcurves.new(key[0], index=i, action_group=bone)
                    curves[key].keyframe_points.insert(f, value, options={"FAST"})
    for fc in act.fcurves:
        for kp in fc.keyframe_points:
            kp.interpolation = "LINEAR"
        fc.update()
    act.use_frame_range = True
    act.frame_start = 0
    act.frame_end = frames
    act.use_cyclic = False
    return act


def object_action(obj, name, frames, value_at, path="rotation_euler"):
    """An object action over frames 0..frames: value_at(frame) -> a value of `path` (three
    numbers), keyed every frame, linear; active on `obj`."""
    act = bpy.data.actions.new(name)
    act.id_root = "OBJECT"
    act.use_fake_user = True
    curves = [act.fcurves.new(path, index=i) for i in range(3)]
    for f in range(frames + 1):
        for i, value in enumerate(value_at(f)):
            curves[i].keyframe_points.insert(f, value, options={"FAST"})
    for fc in curves:
        for kp in fc.keyframe_points:
            kp.interpolation = "LINEAR"
        fc.update()
    act.use_frame_range = True
    act.frame_start = 0
    act.frame_end = frames
    obj.animation_data_create()
    obj.animation_data.action = act
    return act


def empty(name, parent=None, location=(0, 0, 0)):
    obj = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(obj)
    obj.location = location
    if parent is not None:
        obj.parent = parent
    return obj


def smoothstep(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def subset(verts, faces, keep):
    """The faces for which keep(centre point) is true, with only the vertices they use."""
    out_v, remap, out_f = [], {}, []
    for f in faces:
        centre = [sum(verts[i][k] for i in f) / len(f) for k in range(3)]
        if not keep(centre):
            continue
        nf = []
        for i in f:
            if i not in remap:
                remap[i] = len(out_v)
                out_v.append(verts[i])
            nf.append(remap[i])
        out_f.append(tuple(nf))
    return out_v, out_f


def tube(points, radii, segments=10, ry_scale=1.0, cap0=True, cap1=True):
    """A tube through `points` (rows of a swept circle, each perpendicular to the path) with a
    radius per point; ends closed with flat caps."""
    verts, faces = [], []
    n = len(points)
    pts = [_v(p) for p in points]
    for i, p in enumerate(pts):
        d = (pts[min(i + 1, n - 1)] - pts[max(i - 1, 0)]).normalized()
        ref = Vector((0, -1, 0)) if abs(d.y) < 0.9 else Vector((0, 0, 1))
        side = d.cross(ref).normalized()
        fwd = side.cross(d).normalized()
        for j in range(segments):
            th = 2 * math.pi * j / segments
            q = p + (side * math.sin(th) + fwd * math.cos(th) * ry_scale) * radii[i]
            verts.append(tuple(q))
    for i in range(n - 1):
        a, b = i * segments, (i + 1) * segments
        for j in range(segments):
            j1 = (j + 1) % segments
            faces.append((a + j, b + j, b + j1, a + j1))
    if cap0:
        faces.append(tuple(range(segments)))
    if cap1:
        faces.append(tuple(reversed(range((n - 1) * segments, n * segments))))
    return verts, faces


def single_root(name):
    """Puts every top-level object of the scene under one empty named `name` at the origin, so
    each file has one root node that stands for the whole model."""
    tops = sorted((o for o in bpy.context.scene.objects if o.parent is None), key=lambda o: o.name)
    root = empty(name)
    for o in tops:
        o.parent = root
    return root
