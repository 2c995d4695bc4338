"""Renders a shipped level dressed with the models, as a check of how the pieces fit the game's
units and of the resize rule (assets/models/README.md). The image is for looking at, not
shipped; the engine does the real dressing.

    blender -b --factory-startup -t 2 --python tools/art/preview_level.py -- SCENE.json MODELS_DIR OUT.png

PREVIEW_EYE and PREVIEW_TARGET ("x,y,z" in the scene's coordinates) move the camera, which
stands behind the spawn point by default.

Engine coordinates (left-handed, +Y up, +Z forward) become glTF's by mirroring x, then Blender's
(x, -z, y). Needs an OpenGL context (xvfb-run without a display).
"""
import json
import math
import os
import sys

import bpy
import numpy
from mathutils import Vector

if not hasattr(numpy, "bool"):
    numpy.bool = bool      # this Blender's glTF importer still uses the alias numpy 1.24 removed

SAND = [0.9, 0.78, 0.5]


def to_blender(p):
    x, y, z = p
    return Vector((-x, -z, y))


def place(models, name, position, size=None, rule=None, yaw=0.0):
    """Imports models/NAME.glb at an engine position; with a size, resizes its meshes by the
    documented rule: each vertex moves outwards by half the size's growth along each axis."""
    before = set(bpy.data.objects)
    bpy.ops.import_scene.gltf(filepath=os.path.join(models, name + ".glb"))
    new = [o for o in bpy.data.objects if o not in before]
    roots = [o for o in new if o.parent is None]
    if size is not None:
        sx, sy, sz = size
        grow = {"box": (sx - 1, sz - 1, sy - 1), "xz": (sx - 1, sz - 1, 0.0)}[rule]
        for o in new:
            if o.type != "MESH":
                continue
            for v in o.data.vertices:
                for k in range(3):
                    c = v.co[k]
                    v.co[k] = c + math.copysign(grow[k] / 2, c)
            if o.data.uv_layers:
                recompute_uv(o)
    for r in roots:
        r.location = to_blender(position)
        r.rotation_mode = "XYZ"      # the importer leaves its objects in quaternion mode
        r.rotation_euler = (0, 0, math.radians(yaw))
    return new


def recompute_uv(obj):
    """The box rule: a face's UVs are its vertices' positions in metres (glTF axes) over the
    material's tile size."""
    me = obj.data
    uv = me.uv_layers.active.data
    for poly in me.polygons:
        mat = me.materials[poly.material_index]
        tile = float(mat.get("jr_tile_m", 1.0)) if mat else 1.0
        n = poly.normal
        ax = max(range(3), key=lambda i: abs(n[i]))
        for li in poly.loop_indices:
            p = me.vertices[me.loops[li].vertex_index].co
            gx, gy, gz = p.x, p.z, -p.y
            if ax == 2:
                u, v = gx / tile, gz / tile
            elif ax == 1:
                u, v = gx / tile, -gy / tile
            else:
                u, v = gz / tile, -gy / tile
            uv[li].uv = (u, 1 - v)


def comps(o):
    return {c["kind"]: c.get("fields", {}) for c in o.get("components", [])}


def dress(objs, models):
    for o in objs:
        c = comps(o)
        pos = o.get("position", [0, 0, 0])
        name = o["name"]
        r = c.get("Renderer")
        if "PlayerController" in c or name == "Showcase":
            # The player runs; the home screen's showcase stands idle on the ground, facing the
            # camera (the engine turns it).
            at = pos if "PlayerController" in c else [pos[0], 0, pos[2]]
            arm = [x for x in place(models, "character", at, yaw=0 if "PlayerController" in c else 180)
                   if x.type == "ARMATURE"][0]
            clip = "run" if "PlayerController" in c else "idle"
            arm.animation_data.action = [a for a in bpy.data.actions if a.name.startswith(clip)][0]
            bpy.context.scene.frame_set(5)
        elif "SaveScript" in c:
            place(models, "checkpoint", [pos[0], pos[1] - 1.6, pos[2]])
        elif "TerminalScript" in c:
            place(models, "gate", [pos[0], pos[1] - 1.6, pos[2]])
        elif "Belt" in c:
            strip = o["children"][0]
            size = comps(strip)["Renderer"]["size"]
            place(models, "belt", strip["position"], (size[0], 1, size[2]), "xz")
        elif "MoveTrap" in c:
            plat = [ch for ch in o["children"] if ch["name"] == "Platform"][0]
            place(models, "trap_platform", plat["position"])
        elif "Rolling" in c and name == "Windmill":
            place(models, "windmill", [pos[0] - 2.5, 0, pos[2]], yaw=90)
        elif "Rolling" in c and name.startswith("Blade"):
            place(models, "blade", pos)
        elif name == "Gate":
            place(models, "gate_door", pos)
        elif "motion" in c:
            place(models, "carrier", pos)
        elif "UIMoveWithObject" in c:
            model = "crane" if name == "Crane" else "tower"
            place(models, model, [pos[0], pos[1] - r["size"][1] / 2, pos[2]])
        elif r and "BoxCollider" in c and r.get("shape", "Box") == "Box" and "DeadScript" not in c:
            color = r.get("color", [1, 1, 1])
            model = "block_stone" if all(abs(a - b) < 0.01 for a, b in zip(color[:3], SAND)) else "block_grass"
            if name == "Crate":
                model = "goods"
                place(models, model, pos)
            else:
                place(models, model, pos, r["size"], "box")
        if "children" in o and "MoveTrap" not in c and "Belt" not in c:
            dress(o["children"], models)


def main():
    scene_path, models, out = sys.argv[sys.argv.index("--") + 1:][:3]
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.engine = "BLENDER_EEVEE"
    scene.render.resolution_x, scene.render.resolution_y = 1280, 720
    scene.eevee.taa_render_samples = 16
    scene.eevee.use_gtao = True
    scene.eevee.shadow_cascade_size = "2048"
    scene.view_settings.view_transform = "Standard"
    world = bpy.data.worlds.new("Sky")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.5, 0.7, 0.95, 1)
    scene.world = world
    sun = bpy.data.objects.new("Sun", bpy.data.lights.new("Sun", "SUN"))
    sun.data.energy = 3.5
    sun.rotation_euler = (math.radians(45), 0, math.radians(-30))
    scene.collection.objects.link(sun)
    with open(scene_path, encoding="utf-8") as f:
        data = json.load(f)
    dress(data["objects"], models)
    for name, pos, yaw in (("tree", (-5, 0, 4), 0), ("pine", (5, 0, 9), 30), ("bush", (3.8, 0, 2), 0),
                           ("rock", (-4.2, 0, 14), 40), ("tree", (6, 0, 20), 60), ("sign", (2.3, 0, 6), 180)):
        place(models, name, pos, yaw=yaw)
    cam = bpy.data.objects.new("Camera", bpy.data.cameras.new("Camera"))
    cam.data.angle_y = math.radians(60)
    cam.data.sensor_fit = "VERTICAL"
    scene.collection.objects.link(cam)
    scene.camera = cam
    eye = [float(v) for v in os.environ.get("PREVIEW_EYE", "0,5,-8.6").split(",")]
    target = [float(v) for v in os.environ.get("PREVIEW_TARGET", "0,1,4").split(",")]
    cam.location = to_blender(eye)
    look = to_blender(target) - cam.location
    cam.rotation_euler = look.to_track_quat("-Z", "Y").to_euler()
    scene.render.filepath = out
    bpy.ops.render.render(write_still=True)


main()
