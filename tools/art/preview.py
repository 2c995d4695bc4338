"""Renders preview images of exported models, for looking at them (the images are not shipped).

    blender -b --factory-startup -t 2 --python tools/art/preview.py -- OUT_DIR FILE.glb [FILE.glb ...]

Each file is imported back through Blender's glTF importer (so the preview shows what a glTF
reader gets: vertex colours times textures) and rendered with Eevee, lit by a sun and a sky
colour, on a light ground. A file with animations gets one image per animation and sampled time
(NAME-CLIP-TIME.png); other files one image (NAME.png). Needs an OpenGL context: run it under
xvfb-run when there is no display.
"""
import math
import os
import sys

import bpy
import numpy
from mathutils import Vector

# This Blender's glTF importer still uses numpy's old alias np.bool, which numpy 1.24 removed.
if not hasattr(numpy, "bool"):
    numpy.bool = bool

SIZE = int(os.environ.get("PREVIEW_SIZE", "360"))


def setup_world(scene):
    scene.render.engine = "BLENDER_EEVEE"
    scene.render.resolution_x = SIZE
    scene.render.resolution_y = SIZE
    scene.render.film_transparent = False
    scene.eevee.taa_render_samples = 16
    scene.eevee.use_soft_shadows = True
    scene.eevee.use_gtao = True
    scene.view_settings.view_transform = "Standard"
    world = bpy.data.worlds.new("Sky")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.55, 0.72, 0.95, 1)
    world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.9
    scene.world = world
    sun = bpy.data.objects.new("Sun", bpy.data.lights.new("Sun", "SUN"))
    sun.data.energy = 3.5
    sun.data.angle = math.radians(3)
    sun.rotation_euler = (math.radians(50), 0, math.radians(35))
    scene.collection.objects.link(sun)


def ground(scene, z=0.0, size=60.0):
    bpy.ops.mesh.primitive_plane_add(size=size, location=(0, 0, z))
    plane = bpy.context.active_object
    mat = bpy.data.materials.new("Ground")
    mat.use_nodes = True
    mat.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = (0.75, 0.78, 0.8, 1)
    plane.data.materials.append(mat)
    return plane


def bounds(objs):
    lo = Vector((1e9, 1e9, 1e9))
    hi = Vector((-1e9, -1e9, -1e9))
    for o in objs:
        if o.type != "MESH":
            continue
        for c in o.bound_box:
            w = o.matrix_world @ Vector(c)
            lo = Vector(map(min, lo, w))
            hi = Vector(map(max, hi, w))
    return lo, hi


def camera(scene, lo, hi, yaw=-35.0, pitch=18.0):
    centre = (lo + hi) / 2
    radius = max((hi - lo).length / 2, 0.5)
    cam = bpy.data.objects.new("Camera", bpy.data.cameras.new("Camera"))
    cam.data.lens = 50
    scene.collection.objects.link(cam)
    scene.camera = cam
    dist = radius / math.tan(math.radians(18)) * 1.05
    y, p = math.radians(yaw), math.radians(pitch)
    # Blender's front is -Y: a yaw of 0 looks at the model's face.
    cam.location = centre + Vector((math.sin(y) * math.cos(p), -math.cos(y) * math.cos(p), math.sin(p))) * dist
    direction = centre - cam.location
    cam.rotation_euler = direction.to_track_quat("-Z", "Y").to_euler()
    return cam


def render(scene, path):
    scene.render.filepath = path
    bpy.ops.render.render(write_still=True)


def main():
    argv = sys.argv[sys.argv.index("--") + 1:]
    out, files = argv[0], argv[1:]
    os.makedirs(out, exist_ok=True)
    for path in files:
        bpy.ops.wm.read_factory_settings(use_empty=True)
        scene = bpy.context.scene
        scene.render.fps = 30
        setup_world(scene)
        bpy.ops.import_scene.gltf(filepath=path)
        objs = [o for o in scene.objects if o.type in ("MESH", "ARMATURE", "EMPTY")]
        lo, hi = bounds(objs)
        ground(scene, lo.z - 0.001)
        yaw = float(os.environ.get("PREVIEW_YAW", "-35"))
        camera(scene, lo, hi, yaw=yaw)
        name = os.path.splitext(os.path.basename(path))[0]
        animated = [o for o in scene.objects if o.animation_data is not None]
        actions = sorted({a.name for a in bpy.data.actions})
        if not actions:
            render(scene, os.path.join(out, name + ".png"))
            continue
        for act_name in actions:
            act = bpy.data.actions[act_name]
            for o in animated:
                if o.animation_data.nla_tracks:
                    for t in o.animation_data.nla_tracks:
                        t.mute = True
                o.animation_data.action = act
            start, end = act.frame_range
            steps = int(os.environ.get("PREVIEW_STEPS", "4"))
            for k in range(steps):
                frame = int(round(start + (end - start) * k / steps))
                scene.frame_set(frame)
                render(scene, os.path.join(out, "%s-%s-%02d.png" % (name, act_name, frame)))


main()
