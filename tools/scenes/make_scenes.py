#!/usr/bin/env python3
"""Writes the game's shipped scenes, templates and build list into assets/.

    tools/scenes/make_scenes.py JUMPRUN_SCENE [ASSETS]

Units are metres and seconds; y is up and every level runs along +z from its start at the origin.
One coordinate convention holds everywhere: an object's "position" is relative to its parent, as
scene files store it. A piece is built around its own origin and its parts are placed relative to
that origin; `local_to()` is the one place that turns a world position into a child's position.

What each kind of piece looks like is chosen in one place, LOOKS: the layout code names a look
("grass", "belt_slat", ...) and never a colour or shape of its own, so a model can later replace a
look without touching any layout. Colliders are sized by the layout, never by the look.

After writing the files the script runs the authoring tool JUMPRUN_SCENE (the built
`jumprun-scene`) to attach the components whose attach-time set-up builds or names their objects
(the tip and pause panel manager's panels, the channel music player, the service buttons), exactly
as a designer would. Only the standard library is used. `jumprun-scene validate` checks the result.
"""
import json
import math
import os
import subprocess
import sys

# ---------------------------------------------------------------------------------------------
# Looks: how each kind of piece is drawn. The one place to change a piece's appearance.

LOOKS = {
    # ground
    "grass": ("Box", (0.4, 0.66, 0.36)),
    "sand": ("Box", (0.9, 0.78, 0.5)),
    "stone": ("Box", (0.62, 0.6, 0.58)),
    "edge_warning": ("Plane", (0.98, 0.8, 0.1)),
    "lava": ("Plane", (0.82, 0.24, 0.06)),
    "wall": ("Box", (0.55, 0.5, 0.48)),
    # hidden volumes (drawn only in the authoring view; the game hides them)
    "danger": ("Box", (0.8, 0.1, 0.1)),
    "checkpoint_volume": ("Box", (0.3, 0.7, 0.95)),
    "stop_marker": ("Box", (1, 1, 1)),
    # mechanisms
    "platform": ("Box", (0.85, 0.45, 0.2)),
    "belt": ("Plane", (0.22, 0.22, 0.27)),
    "belt_slat": ("Box", (0.75, 0.75, 0.8)),
    "sweeper_arm": ("Box", (0.9, 0.15, 0.15)),
    "sweeper_hub": ("Box", (0.3, 0.3, 0.35)),
    "crate": ("Box", (0.7, 0.5, 0.3)),
    "crane": ("Box", (0.95, 0.7, 0.15)),
    "crane_hook": ("Box", (0.3, 0.3, 0.35)),
    "cable": ("Box", (0.15, 0.15, 0.15)),
    "lamp_off": ("Sphere", (0.35, 0.35, 0.35)),
    "lamp_on": ("Sphere", (0.2, 1, 0.3)),
    # markers and landmarks
    "checkpoint_post": ("Box", (0.92, 0.94, 0.97)),
    "checkpoint_flag": ("Box", (0.3, 0.7, 0.95)),
    "checkpoint_flag_reached": ("Box", (0.25, 0.85, 0.35)),
    "finish_pillar": ("Box", (0.95, 0.95, 0.95)),
    "finish_check_dark": ("Box", (0.12, 0.12, 0.14)),
    "finish_check_light": ("Box", (0.97, 0.97, 0.97)),
    "finish_line": ("Plane", (0.97, 0.97, 0.97)),
    "sign_post": ("Box", (0.45, 0.33, 0.22)),
    "sign_board": ("Box", (0.55, 0.45, 0.7)),
    "info_light": ("Sphere", (1, 0.85, 0.2)),
    "windmill_tower": ("Box", (0.85, 0.82, 0.75)),
    "windmill_blade": ("Box", (0.95, 0.95, 0.9)),
    "spark_red": ("Sphere", (1, 0.3, 0.3)),
    "spark_yellow": ("Sphere", (1, 1, 0.3)),
    "spark_blue": ("Sphere", (0.3, 0.6, 1)),
    "sun": ("Sphere", (1, 0.95, 0.6)),
    # characters
    "player": ("Capsule", (0.95, 0.96, 1)),
}


def look(name, size, enabled=True):
    """The renderer of a piece drawn with look `name` at `size` (its local units)."""
    shape, color = LOOKS[name]
    r = {"kind": "Renderer", "fields": {"shape": shape, "size": list(size), "color": list(color)}}
    if not enabled:
        r["enabled"] = False
    return r


# ---------------------------------------------------------------------------------------------
# Small builders


def comp(kind, **fields):
    c = {"kind": kind}
    if fields:
        c["fields"] = fields
    return c


def obj(name, at=None, components=None, children=None, active=True, tag=None, rotation=None, scale=None,
        rect=None):
    """A scene object; `at` is its position relative to its parent."""
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if at is not None and any(v != 0 for v in at):
        o["position"] = [round(v, 4) for v in at]
    if rotation is not None:
        o["rotation"] = list(rotation)
    if scale is not None:
        o["scale"] = list(scale)
    if rect is not None:
        o["rect"] = rect
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def local_to(parent_world, world):
    """The position relative to an unrotated, unscaled parent at `parent_world` of the world point
    `world`: the only conversion from world space in this script."""
    return tuple(w - p for w, p in zip(world, parent_world))


def box_collider(size, trigger=False, center=None):
    f = {"size": list(size)}
    if trigger:
        f["isTrigger"] = True
    if center is not None:
        f["center"] = list(center)
    return comp("BoxCollider", **f)


def solid(name, at, size, look_name, tag=None, children=None, extra=None):
    """A solid box drawn with a look."""
    return obj(name, at=at, tag=tag, children=children,
               components=[look(look_name, size), box_collider(size)] + (extra or []))


def decor(name, at, size, look_name, rotation=None, active=True, extra=None, children=None):
    """A drawn shape without a collider."""
    return obj(name, at=at, rotation=rotation, active=active, children=children,
               components=[look(look_name, size)] + (extra or []))


def call(target, kind, method, arg=None):
    e = {"target": target, "kind": kind, "method": method}
    if arg is not None:
        e["arg"] = arg
    return e


def set_active(target, on):
    return {"target": target, "method": "SetActive", "arg": on}


def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5)):
    return {"anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


FULL = rect((0, 0), (0, 0), (0, 0), (1, 1))
# The reference resolution of every canvas; the world-anchored info panels are laid out in a parent
# rectangle of this size (their placement reads the parent's stored size).
REFERENCE = (1280, 720)

WHITE = [1, 1, 1, 1]
DARK = [0.12, 0.12, 0.16, 1]
ORANGE = (0.96, 0.5, 0.16, 1)
GREEN = (0.25, 0.65, 0.4, 1)
SLATE = (0.4, 0.45, 0.6, 1)


def text(name, words, size=(300, 80), pos=(0, 0), font=40, color=None, anchor=(0.5, 0.5), full=False, active=True,
         bold=False):
    fields = {"text": words, "fontSize": font, "color": color or WHITE, "alignment": "MiddleCenter",
              "raycastTarget": False}
    if bold:
        fields["fontStyle"] = "Bold"
    return obj(name, rect=FULL if full else rect(pos, size, anchor), active=active, components=[comp("Text", **fields)])


def button(name, label, pos, on_click, size=(300, 90), color=ORANGE, anchor=(0.5, 0.5), font=38,
           active=True, label_name="Text"):
    return obj(name, rect=rect(pos, size, anchor), active=active,
               components=[comp("Image", color=list(color)), comp("Button", onClick=on_click)],
               children=[text(label_name, label, font=font, full=True)])


def panel(name, size, children, color=(0.98, 0.97, 0.94, 1), pos=(0, 0), active=True, components=None, full=False):
    comps = [comp("Image", color=list(color))] + (components or [])
    return obj(name, rect=FULL if full else rect(pos, size), active=active, components=comps, children=children)


def canvas(name, children, sort=0, components=None, active=True):
    return obj(name, rect={}, active=active, components=[
        comp("Canvas", sortOrder=sort),
        comp("CanvasScaler", uiScaleMode="ScaleWithScreenSize", referenceResolution=list(REFERENCE),
             matchWidthOrHeight=0.5),
    ] + (components or []), children=children)


SKY = {"name": "Day", "top": [0.22, 0.48, 0.88], "horizon": [0.8, 0.88, 0.96], "bottom": [0.4, 0.45, 0.5]}

# ---------------------------------------------------------------------------------------------
# Level pieces. Each piece is one root object at the place named by its arguments (world
# coordinates of the level); everything below it is placed relative to it.

LAVA_Y = -4.5      # the visible lava sea under every level; floors reach down to it
NET_TOP = -6.0     # top of the death zone under the whole level, below the lava
PIT_TOP = -1.6     # top of the death zone in a gap between floors
PIT_DEPTH = 2.0


class Layout:
    """Collects a level's pieces and the extent they cover (for the net and the lava under it)."""

    def __init__(self):
        self.pieces = []
        self.x = [-3.0, 3.0]
        self.z = [0.0, 0.0]

    def add(self, *pieces):
        self.pieces.extend(pieces)

    def cover(self, x0, x1, z0, z1):
        self.x = [min(self.x[0], x0), max(self.x[1], x1)]
        self.z = [min(self.z[0], z0), max(self.z[1], z1)]

    def floor(self, name, z0, z1, top=0.0, width=6.0, x=0.0, look_name="grass", warn=""):
        """Ground from z0 to z1 with its walkable top at `top`, reaching down to the lava. `warn`:
        "near" and/or "far", the ends that face a gap, marked with a warning strip."""
        height = top - LAVA_Y
        size = (width, height, z1 - z0)
        strips = []
        for end, sign in (("near", -1), ("far", 1)):
            if end in warn:
                strips.append(decor("Warning" + end.capitalize(),
                                    (0, height / 2 + 0.005, sign * ((z1 - z0) / 2 - 0.3)), (width, 1, 0.6),
                                    "edge_warning"))
        self.cover(x - width / 2, x + width / 2, z0, z1)
        self.add(solid(name, (x, top - height / 2, (z0 + z1) / 2), size, look_name, children=strips))

    def pit(self, name, z0, z1, top=0.0, width=6.0, x=0.0):
        """The death zone filling a gap between two floors, just below their tops."""
        y = top + PIT_TOP - PIT_DEPTH / 2
        size = (width + 2, PIT_DEPTH, z1 - z0 - 0.04)
        self.add(obj(name, at=(x, y, (z0 + z1) / 2), components=[
            look("danger", size), box_collider(size, trigger=True), comp("DeadScript")]))

    def wall(self, name, z, top=0.0, width=6.0, height=1.2):
        """A low wall across the floor (the end of a level)."""
        self.add(solid(name, (0, top + height / 2, z), (width, height, 0.6), "wall"))

    def checkpoint(self, name, z, top=0.0, width=6.0, x=0.0, spot=1.6, event=(), once=False):
        """A checkpoint: an invisible trigger across the path with its respawn spot `spot` metres
        ahead, and a marker of two posts with flags at the sides that the camera sees past; the
        flags turn green when the checkpoint is reached. With `once` the trigger switches itself
        off after its first entry (so its event runs once)."""
        trigger = name + "/Trigger"
        reached = [set_active(name + "/Marker/Reached", True)] + list(event)
        if once:
            reached.append(set_active(trigger, False))
        # The volume stays clear of the posts and the floor (a trigger touching a solid reports it
        # every physics step).
        volume = (width - 1.2, 3, 1)
        posts, flags, green = [], [], []
        for side, sx in (("L", -1), ("R", 1)):
            px = sx * (width / 2 - 0.25)
            posts.append(solid("Post" + side, (px, 1.1, 0), (0.22, 2.2, 0.22), "checkpoint_post"))
            flags.append(decor("Flag" + side, (px - sx * 0.45, 1.95, 0), (0.7, 0.45, 0.06), "checkpoint_flag"))
            green.append(decor("Flag" + side, (px - sx * 0.45, 1.95, 0), (0.72, 0.47, 0.08), "checkpoint_flag_reached"))
        self.add(obj(name, at=(x, top, z), children=[
            obj("Trigger", at=(0, 1.52, 0), components=[
                look("checkpoint_volume", volume, enabled=False), box_collider(volume, trigger=True),
                comp("SaveScript", _savePoint=trigger + "/SpawnPoint", SaveEvent=reached)],
                children=[obj("SpawnPoint", at=(0, -1.52 + 0.05, spot))]),
            obj("Marker", children=posts + flags + [obj("Reached", active=False, children=green)]),
        ]))

    def finish(self, name, z, chain, top=0.0, width=6.0):
        """The finish: an arch with a checkered beam over the path; running through it enters its
        invisible trigger. Its fireworks (inactive) are switched on by the chain."""
        self.add(obj(name, at=(0, top + 1.52, z), components=[
            box_collider((width - 1.4, 3, 1), trigger=True),
            comp("TerminalScript", _levelComplate=chain)], children=[
            solid("PillarL", (-(width / 2 - 0.35), 0.48, 0), (0.6, 4, 0.6), "finish_pillar"),
            solid("PillarR", (width / 2 - 0.35, 0.48, 0), (0.6, 4, 0.6), "finish_pillar"),
            # A light beam with dark squares set into its face: a checkered band.
            decor("Beam", (0, 2.73, 0), (width, 0.5, 0.6), "finish_check_light", children=[
                decor("C%d" % i, (-width / 2 + 1.5 + i * 2.0, 0, 0), (1.0, 0.52, 0.62), "finish_check_dark")
                for i in range(int(width / 2.0))]),
            decor("Line", (0, -1.52 + 0.006, 0), (width - 1.4, 1, 0.5), "finish_line"),
            obj("Fireworks", at=(0, 4.2, 0), active=False, children=[
                decor("Spark%d" % i, (sx, abs(sx) * 0.35, 0), (0.6, 0.6, 0.6), lk,
                      extra=[comp("Rolling", RollingObject="%s/Fireworks/Spark%d" % (name, i), RollingSpeed=180)])
                for i, (sx, lk) in enumerate([(-2, "spark_red"), (0, "spark_yellow"), (2, "spark_blue")])]),
        ]))

    def belt(self, name, z0, z1, speed, top=0.0, width=4.0, x=0.0, spacing=1.6):
        """A conveyor belt on a floor: the push volume (its lower face just above the floor) and,
        inside it, the dark strip and slats that travel along it at the belt's speed and return
        under the floor (each slat is moved by its own trap over four shared stops)."""
        length = z1 - z0
        height = 1.6
        lift = 0.01                       # the volume's lower face above the floor's top
        floor_y = -height / 2 - lift      # the floor's top, relative to the belt
        run = 1 if speed > 0 else -1
        start, end = -run * (length / 2 - 0.15), run * (length / 2 - 0.15)
        slat_y = floor_y + 0.035
        under = floor_y - 0.4
        stops = [("A", start, slat_y), ("B", end, slat_y), ("C", end, under), ("D", start, under)]
        track = [obj(n, at=(0, y, sz), components=[look("stop_marker", (0.2, 0.2, 0.2)),
                                                  box_collider((0.2, 0.2, 0.2))]) for n, sz, y in stops]
        legs = [("B", abs(speed)), ("C", 3.0), ("D", 25.0), ("A", 3.0)]
        slats = []
        count = max(2, int(round((length - 0.3) / spacing)))
        for i in range(count):
            sz = start + run * (i + 0.5) * (length - 0.3) / count
            path = "%s/Slat%d" % (name, i)
            slats.append(decor("Slat%d" % i, (0, slat_y, sz), (width - 0.3, 0.03, 0.22), "belt_slat", extra=[
                comp("MoveTrap", MoveObject=path, PlatformList=[
                    {"PlatformPosition": "%s/Track/%s" % (name, s), "MoveSpeed": v, "StayTime": 0} for s, v in legs])]))
        self.cover(x - width / 2, x + width / 2, z0, z1)
        self.add(obj(name, at=(x, top + lift + height / 2, (z0 + z1) / 2), components=[
            box_collider((width, height, length), trigger=True), comp("Belt", MoveSpeed=speed)], children=[
            decor("Strip", (0, floor_y + 0.015, 0), (width, 1, length), "belt"),
            obj("Track", children=track)] + slats))

    def mover(self, name, stops, speed, stay, size=(3, 0.5, 3), cue=True):
        """A platform riding from stop to stop (world positions of its centre) and back, tagged so
        the player rides it; it starts on the first stop. With `cue` it bobs twice before it leaves
        a stop, so the player sees it is about to move away."""
        origin = stops[0]
        markers, plan = [], []
        dip = 0.12
        for i, p in enumerate(stops):
            at = local_to(origin, p)
            markers.append(obj("P%d" % i, at=at, components=[look("stop_marker", size), box_collider(size)]))
            if cue:
                markers.append(obj("P%dDip" % i, at=(at[0], at[1] - dip, at[2]),
                                   components=[look("stop_marker", size), box_collider(size)]))
                here, low = "%s/Stops/P%d" % (name, i), "%s/Stops/P%dDip" % (name, i)
                plan.append((here, speed, max(0.0, stay - 0.8)))
                plan += [(low, 1.2, 0.1), (here, 1.2, 0.1), (low, 1.2, 0.1), (here, 1.2, 0.0)]
            else:
                plan.append(("%s/Stops/P%d" % (name, i), speed, stay))
        for p in stops:
            self.cover(p[0] - size[0] / 2, p[0] + size[0] / 2, p[2] - size[2] / 2, p[2] + size[2] / 2)
        self.add(obj(name, at=origin, components=[comp("MoveTrap", MoveObject=name + "/Platform",
                                                       PointListRoot=name + "/Stops", PlatformList=[
            {"PlatformPosition": m, "MoveSpeed": v, "StayTime": s} for m, v, s in plan])], children=[
            solid("Platform", (0, 0, 0), size, "platform", tag="Moving trap"),
            obj("Stops", children=markers)]))

    def sweeper(self, name, z, top=0.0, pivot_x=-3.5, reach=5.5, speed=80, height=0.4):
        """A low arm sweeping round a hub beside the path: touching it is death, so the player
        jumps it. The hub stands on a post from the lava."""
        arm = (reach, 0.45, 0.3)
        self.add(solid(name + "Post", (pivot_x, (top + LAVA_Y) / 2, z), (0.5, top - LAVA_Y, 0.5), "sweeper_hub"))
        self.add(obj(name, at=(pivot_x, top + height, z), components=[
            comp("Rolling", RollingObject=name, RollingSpeed=speed)], children=[
            decor("Hub", (0, 0, 0), (0.8, 0.7, 0.8), "sweeper_hub"),
            obj("Arm", at=(reach / 2, 0, 0), components=[
                look("danger", arm, enabled=False), box_collider(arm, trigger=True), comp("DeadScript")],
                children=[decor("Look", (0, 0, 0), arm, "sweeper_arm")]),
        ]))

    def sign(self, name, x, z, info, top=0.0, height=2.8, shown=True):
        """A sign board beside the path at (x, z), its post rising from the lava to `height` above
        the ground's `top`, with a light over it that carries the info panel `info`
        (GameCanvas/Infos/...): the panel shows while the light is in view. The light is on from
        the start when `shown`, else a checkpoint switches it on (show_sign), so only the signs of
        the stretch the player is on carry a panel and panels of signs further down the route
        never pile up at the horizon."""
        post = top + height - LAVA_Y
        self.add(obj(name, at=(x, top, z), children=[
            decor("Post", (0, height - post / 2, 0), (0.16, post, 0.16), "sign_post"),
            decor("Plate", (0, height + 0.4, 0), (1.4, 0.8, 0.12), "sign_board"),
            obj("Info", at=(0, height + 1.05, 0), active=shown, components=[
                look("info_light", (0.4, 0.4, 0.4)), comp("UIMoveWithObject", InfoPanel="GameCanvas/Infos/" + info)]),
        ]))

    def windmill(self, name, at, speed=45):
        """A windmill standing in the lava beside the route, its blades turning."""
        x, top, z = at
        tower_h = top - LAVA_Y
        self.add(solid(name, (x, (top + LAVA_Y) / 2, z), (1.2, tower_h, 1.2), "windmill_tower", children=[
            obj("Axle", at=(0, tower_h / 2 - 0.3, -0.7), rotation=[90, 0, 0], children=[
                obj("Blades", components=[
                    comp("Rolling", RollingObject=name + "/Axle/Blades", RollingSpeed=speed)], children=[
                    decor("A", (0, 0, 0), (5, 0.1, 0.4), "windmill_blade"),
                    decor("B", (0, 0, 0), (0.4, 0.1, 5), "windmill_blade")])])]))


def show_sign(name, on=True):
    """The event that switches a sign's info light (and so its panel) on or off."""
    return set_active(name + "/Info", on)


def finish_chain(extra=()):
    """What happens once the player runs through the finish: the on-screen controls go (and the
    joystick lets go), the fireworks start; a moment later the level manager shows the success
    screen."""
    controls = [set_active("GameCanvas/Joystick", False), set_active("GameCanvas/JumpButton", False),
                set_active("GameCanvas/PauseBtn", False), call("GameUI", "GameUIManager", "InputJay", [0, 0])]
    return [
        {"DelayTime": 0.1, "_eventList": controls + [set_active("Finish/Fireworks", True)] + list(extra)},
        {"DelayTime": 1.2, "_eventList": []},
    ]


def player(spawn):
    return obj("Player", tag="Player", at=spawn, components=[
        comp("CharacterController", center=[0, 1, 0], height=2, radius=0.5, skinWidth=0.08, slopeLimit=45,
             stepOffset=0.3),
        comp("Animator", states=["跑步", "待机", "跳跃"], entryState="待机"),
        look("player", (1, 2, 1)),
        comp("PlayerController", _ani="Player", MeshRenderer="Player", MoveSpeed=5, Gravity=12,
             **{"定位坐标": "Locator"}, JumpVoice="jump", JumpCurve=[[0, 1, -2, -2], [1, -1, -2, -2]],
             JumpHeigh=8, JumpTime=0.8),
        comp("PlayerVoiceController", StepVoice=["step1", "step2", "step3"]),
        comp("StepTimer", _ani="Player", StepInterval=0.35,
             OnStep=[call("Player", "PlayerVoiceController", "PlayerVoicee")]),
    ])


def rig():
    return obj("CameraRig", components=[comp("CameraController")], children=[
        obj("Pivot", rotation=[18, 0, 0], children=[
            obj("Main Camera", tag="MainCamera", at=(0, 2.5, -9),
                components=[comp("Camera", fieldOfView=60)])])])


# ---------------------------------------------------------------------------------------------
# Settings: the sound-effect and sensitivity sliders of the menu, and the channel music widget
# (on/off and volume of the one music track, played by the channel music player).


def slider(name, path, pos, size, value, maximum=10):
    """A whole-number slider drawn as a track with a coloured fill up to the value and a handle at
    it (`path` is the slider's own path, for its fill and handle references)."""
    return obj(name, rect=rect(pos, size), components=[
        comp("Image", color=[0.78, 0.78, 0.78, 1]),
        comp("Slider", minValue=0, maxValue=maximum, wholeNumbers=True, value=value, fillRect=path + "/Fill",
             handleRect=path + "/Handle")], children=[
        obj("Fill", rect=rect((0, 0), (0, 0), (0, 0), (0, 1)), components=[
            comp("Image", color=list(ORANGE), raycastTarget=False)]),
        obj("Handle", rect=rect((0, 0), (26, size[1] + 16)), components=[
            comp("Image", color=[1, 1, 1, 1], raycastTarget=False), comp("Outline", effectColor=[0, 0, 0, 0.35])]),
    ])


def sliders_block(prefix, y0):
    rows = []
    for i, (name, label) in enumerate([("EffectSlider", "音效"), ("SensitivitySlider", "灵敏度")]):
        y = y0 - i * 70
        rows.append(text(name + "Label", label, size=(160, 60), pos=(-300, y), font=32, color=DARK))
        rows.append(slider(name, prefix + "/" + name, (0, y), (360, 30), 3))
        rows.append(text(name + "Value", "3", size=(80, 60), pos=(250, y), font=32, color=DARK))
    return rows


def music_block(y):
    """The music row: a label, the on/off toggle (its check mark shows while on), the volume
    slider and its text. The widget that drives it sits outside the panel (music_setting)."""
    return [
        text("MusicLabel", "音乐", size=(160, 60), pos=(-300, y), font=32, color=DARK),
        obj("MusicToggle", rect=rect((-170, y), (56, 56)), components=[
            comp("Image", color=[0.75, 0.75, 0.75, 1]), comp("Toggle", isOn=True, graphic="%MUSIC%/MusicToggle/Check")],
            children=[obj("Check", rect=rect((0, 0), (36, 36)), components=[
                comp("Image", color=list(GREEN), raycastTarget=False)])]),
        slider("MusicVolume", "%MUSIC%/MusicVolume", (30, y), (280, 30), 6),
        text("MusicVolumeText", "音量：6", size=(160, 60), pos=(260, y), font=30, color=DARK),
    ]


def with_prefix(objects, prefix):
    """Fills the panel path into the music row's toggle reference."""
    text_ = json.dumps(objects, ensure_ascii=False).replace("%MUSIC%", prefix)
    return json.loads(text_)


def music_setting(prefix):
    """The channel music widget, on an object that is active from the scene's start (outside the
    settings panel it drives), so the stored volume is applied when the scene starts and not
    only once the panel is first opened."""
    return obj("MusicSetting", components=[comp(
        "QV_MusicSetting", _BGMController=prefix + "/MusicToggle", _volumeValue=prefix + "/MusicVolumeText",
        _volumeSlider=prefix + "/MusicVolume")])


def menu_controller(prefix):
    def entry(kind, name, consumer):
        return {"Slider_Name": kind, "Slider_Type": kind, "m_Text": prefix + "/" + name + "Value",
                "m_Slider": prefix + "/" + name, "initValue": 3, "OnValueChange": [consumer]}
    # The menu's own source carries the sound-effect volume; nothing plays it at the scene start.
    return obj("Menu", components=[
        comp("AudioSource", clip="jump", volume=0.3, playOnStart=False),
        comp("MenuController", SliderList=[
            entry("音效", "EffectSlider", call("Menu", "MenuController", "ChangeSoundEffect")),
            entry("灵敏度", "SensitivitySlider", call("LevelManager", "LevelManager", "FlashValue")),
        ])])


# ---------------------------------------------------------------------------------------------
# The level's screen: GameCanvas with the controls, labels, info panels, the tutorial's hints and
# last the revive panel; the pause panel and the success screen each on a canvas of its own, drawn
# over GameCanvas (sort order MODAL) and inactive until shown, so while hidden they cost the UI's
# layout nothing. Every modal panel starts with a full-screen dim image that takes the pointer from
# what lies below, so no hint covers a modal panel and no control under it reacts.

MODAL = 10


def modal(name, box, components=None, active=False):
    return canvas(name, [obj("Dim", rect=FULL, components=[comp("Image", color=[0, 0, 0, 0.5])]), box],
                  sort=MODAL, components=components, active=active)


def success_screen(words, sub, buttons):
    card = "Success/Card"
    return modal("Success", panel("Card", (720, 440), [
        text("Star", "★ ★ ★", size=(400, 80), pos=(0, 150), font=60, color=(0.95, 0.7, 0.1, 1)),
        text("Words", words, size=(600, 90), pos=(0, 60), font=56, color=DARK),
        text("Sub", sub, size=(640, 50), pos=(0, -10), font=28, color=[0.35, 0.35, 0.4, 1]),
        obj("Buttons", rect=rect((0, -130), (680, 90)), children=[
            button(n, label, (x, 0), [call("LevelManager", "LevelManager", m)], size=(190, 80), color=c, font=34)
            for n, label, x, m, c in buttons]),
    ], pos=(0, 10)), components=[comp("PopPanel", _popPanel=card + "/Buttons", _popTime=0.4,
                                      _popCurve=[[0, 0, 0, 4], [0.7, 1.1, 0, 0], [1, 1, 0, 0]])])


def level_canvases(label, infos, success, hints=None):
    box = "PausePanel/Box"
    game = canvas("GameCanvas", [
        obj("DragArea", rect=FULL, components=[comp("Image", color=[1, 1, 1, 0]), comp("ClickEvent", MoveSpeed=200)]),
        obj("Infos", rect=rect((0, 0), REFERENCE), children=[info_panel(*info) for info in infos]),
        obj("Joystick", rect=rect((190, 190), (260, 260), (0, 0)), components=[
            comp("Image", color=[1, 1, 1, 0.22]),
            comp("JoystickAreaDemo", Joystick="GameCanvas/Joystick/Knob", m_radius=100,
                 m_onDrag=[call("GameUI", "GameUIManager", "InputJay")],
                 m_onEndDrag=[call("GameUI", "GameUIManager", "InputJay")])],
            children=[obj("Knob", rect=rect((0, 0), (110, 110)), components=[
                comp("Image", color=[1, 1, 1, 0.6], raycastTarget=False)])]),
        button("JumpButton", "跳", (-180, 180), [call("GameUI", "GameUIManager", "PlayerJump")], size=(170, 170),
               color=(1, 1, 1, 0.3), anchor=(1, 0), font=60),
        button("PauseBtn", "暂停", (-80, -80), [set_active("PausePanel", True),
                                              call("LevelManager", "LevelManager", "Pause")],
               size=(120, 80), color=(0.2, 0.2, 0.25, 0.7), anchor=(1, 1), font=30),
        obj("LevelLabel", rect=rect((150, -50), (260, 60), (0, 1)), components=[
            comp("Text", text=label, fontSize=38, color=WHITE, alignment="MiddleCenter", fontStyle="Bold",
                 raycastTarget=False),
            comp("Outline", effectColor=[0, 0, 0, 0.55], effectDistance=[2, -2])]),
    ] + ([hints] if hints else []) + [music_setting(box), revive_panel()])
    pause = modal("PausePanel", panel("Box", (760, 520), [
        text("Title", "暂停", pos=(0, 210), font=46, color=DARK),
    ] + sliders_block(box, 120) + with_prefix(music_block(-20), box) + [
        button("ContinueBtn", "继续", (-250, -180), [set_active("PausePanel", False)], size=(220, 80)),
        button("RestartBtn", "重新开始", (0, -180), [call("LevelManager", "LevelManager", "ReLoad")], size=(220, 80),
               color=GREEN),
        button("HomeBtn", "返回主页", (250, -180), [call("LevelManager", "LevelManager", "Home")], size=(220, 80),
               color=SLATE),
    ]), components=[comp("PauseManager")])
    return [game, pause, success]


def revive_panel():
    """The revive panel, last in GameCanvas (over the controls and hints; its dim image takes the
    pointer). The level manager hides it when it is created."""
    return panel("RelivePanel", None, full=True, color=(0, 0, 0, 0.55), children=[panel("Box", (600, 480), [
        text("Title", "掉下去了！", pos=(0, 180), font=48, color=DARK),
        button("ReliveBtn", "免费复活", (0, 80), [call("LevelManager", "LevelManager", "ReliveWithoutAD")],
               size=(380, 90), label_name="Label"),
        button("VideoBtn", "看视频复活", (0, -20), [call("LevelManager", "LevelManager", "ReliveWithAD")],
               size=(380, 90), color=GREEN),
        button("HomeBtn", "返回主页", (0, -120), [call("LevelManager", "LevelManager", "Home")], size=(380, 90),
               color=SLATE),
    ])])


def info_panel(name, words, side=1):
    """A world-anchored info panel; it hangs beside its sign on the side away from the path (`side`
    1: the sign stands right of the path, -1: left), so it covers the sign's surroundings, not the
    route; near the screen's edge it slides back inside so that its text is never cut."""
    pivot = (0.0, 0.5) if side > 0 else (1.0, 0.5)
    return obj(name, rect=rect((0, 0), (340, 60), pivot=pivot), active=False, components=[
        comp("Image", color=[0, 0, 0, 0.5], raycastTarget=False), comp("KeepInsideParent")],
        children=[text("Text", words, font=26, full=True)])


def level_scene(label, layout, infos, success, hints=None, spawn=(0, 0.05, 0)):
    x0, x1 = layout.x
    z0, z1 = layout.z
    margin = 16
    extent = (x1 - x0 + 2 * margin, z1 - z0 + 2 * margin)
    middle = ((x0 + x1) / 2, (z0 + z1) / 2)
    objs = layout.pieces + [
        # The last net: a death zone under the whole level, below the lava that shows the danger.
        obj("Net", at=(middle[0], NET_TOP - 1, middle[1]), components=[
            look("danger", (extent[0], 2, extent[1])), box_collider((extent[0], 2, extent[1]), trigger=True),
            comp("DeadScript")]),
        decor("Lava", (middle[0], LAVA_Y, middle[1]), (extent[0], 1, extent[1]), "lava"),
        player(spawn),
        rig(),
        obj("GameUI", components=[comp("GameUIManager")]),
        menu_controller("PausePanel/Box"),
        obj("LevelManager", components=[comp("LevelManager",
            SuccessObj="Success", SuccessPanel="Success/Card", SuccessText="Success/Card/Words",
            RelivePanel="GameCanvas/RelivePanel", ReliveText="GameCanvas/RelivePanel/Box/ReliveBtn/Label",
            ReliveBtn="GameCanvas/RelivePanel/Box/ReliveBtn",
            ReliveChance=3, AniTime=0.3, SuccessAniCurve=[[0, 0, 0, 2], [0.7, 1.15, 0, 0], [1, 1, 0, 0]])]),
        decor("Sun", (30, 40, -20), (6, 6, 6), "sun"),
    ] + level_canvases(label, infos, success, hints)
    return {"settings": {"sky": SKY}, "objects": objs}


NEXT = [("HomeBtn", "主页", -220, "Home", SLATE), ("ReloadBtn", "重玩", 0, "ReLoad", GREEN),
        ("NextBtn", "下一关", 220, "NextLevel", ORANGE)]


def level_success():
    return success_screen("过关啦！", "继续挑战下一关吧", NEXT)


# ---------------------------------------------------------------------------------------------
# The levels. The route runs along +z; tests/e2e/levels.cpp drives it, and the script of the
# whole-game playthrough (tests/e2e/playthrough.script) walks it.


def level1():
    """Pits, a belt, stepping stones and a lift up to the goal; a windmill beside the route."""
    L = Layout()
    L.floor("Start", -4, 12, warn="far")
    L.sign("JumpSign", -3.4, 7, "JumpInfo")
    L.pit("Pit1", 12, 14)
    L.floor("Middle", 14, 34, warn="near far")
    L.checkpoint("Checkpoint1", 16, event=[show_sign("JumpSign", False), show_sign("BeltSign")])
    L.belt("Belt1", 20, 28, 2)
    L.sign("BeltSign", 3.4, 19, "BeltInfo", shown=False)
    L.windmill("Windmill", (-8, 3, 26))
    L.pit("Pit2", 34, 36)
    L.floor("Landing", 36, 48, warn="near far")
    L.checkpoint("Checkpoint2", 38)
    # Stepping stones, each half a metre higher than the last, then the upper ground.
    tops = [0.5, 1.0, 1.5]
    z = 48
    for i, top in enumerate(tops):
        L.pit("StepPit%d" % (i + 1), z, z + 1.2, top=top - 0.5)
        L.floor("Stone%d" % (i + 1), z + 1.2, z + 5.7, top=top, width=3.5, warn="near far")
        z += 5.7
    L.pit("StepPit4", z, z + 1.2, top=1.5)
    L.floor("Upper", z + 1.2, 77, top=2.0, warn="near far")
    L.checkpoint("Checkpoint3", 68.3, top=2.0, event=[show_sign("BeltSign", False), show_sign("LiftSign")])
    L.sign("LiftSign", 3.4, 74.5, "LiftInfo", top=2.0, shown=False)
    # The lift in the gap carries the player from the upper ground to the goal, 3 m higher.
    L.pit("LiftPit", 77, 80.2, top=2.0)
    L.mover("Lift", [(0, 1.75, 78.6), (0, 4.75, 78.6)], speed=1.5, stay=3)
    L.floor("Goal", 80.2, 101, top=5.0, look_name="sand", warn="near")
    L.finish("Finish", 90, finish_chain(), top=5.0)
    L.wall("EndWall", 100.4, top=5.0)
    return level_scene("第 1 关", L, [("JumpInfo", "跳过前面的坑！", -1), ("BeltInfo", "传送带会推着你走"),
                                      ("LiftInfo", "站上升降台，等它升上去")], level_success())


def level2():
    """A pit, an island, a ferry over a wide gap, a belt, a sweeping arm to jump, the goal."""
    L = Layout()
    L.floor("Start", -4, 12, warn="far")
    L.pit("Pit1", 12, 14.5)
    L.floor("Island", 14.5, 22, width=4, warn="near far")
    L.checkpoint("Checkpoint1", 16, width=4)
    L.sign("FerrySign", 2.4, 20.5, "FerryInfo")
    # The ferry's stops touch the island and the far shore, so it is boarded and left walking.
    L.pit("Gap", 22, 34, width=8)
    L.mover("Ferry", [(0, -0.25, 23.6), (0, -0.25, 32.4)], speed=2.5, stay=3.5)
    L.floor("Far", 34, 60, warn="near far")
    L.checkpoint("Checkpoint2", 36, event=[show_sign("FerrySign", False), show_sign("SweeperSign")])
    L.belt("Belt1", 40, 47, 3)
    L.sweeper("Sweeper", 53.5, reach=6.6, speed=80)
    L.sign("SweeperSign", 3.4, 44.5, "SweeperInfo", shown=False)
    L.pit("Pit2", 60, 62.5)
    L.floor("Goal", 62.5, 84, look_name="sand", warn="near")
    L.finish("Finish", 73, finish_chain())
    L.wall("EndWall", 83.4)
    return level_scene("第 2 关", L, [("FerryInfo", "等渡船停稳再上船"), ("SweeperInfo", "红色横杆扫过来时跳起来")],
                       level_success())


def level3():
    """Tighter gaps; a crane lays a crate into a wide gap as a stepping stone; a backwards belt, a
    lift up to the high ground, a sweeping arm, the goal. The last level: its success screen says
    the game is complete and offers home."""
    L = Layout()
    L.floor("Start", -4, 12, warn="far")
    L.pit("Pit1", 12, 14.8)
    L.floor("Near", 14.8, 26, warn="near far")
    L.checkpoint("Checkpoint1", 16.8)
    L.pit("CraneGap", 26, 32)
    crane(L, gap_z=29)
    L.sign("CraneSign", 3.4, 22.5, "CraneInfo")
    L.floor("Far", 32, 50, warn="near far")
    L.checkpoint("Checkpoint2", 34, event=[show_sign("CraneSign", False), show_sign("BeltSign")])
    L.belt("Belt1", 38, 47, -1.5)
    L.sign("BeltSign", 3.4, 37, "BeltInfo", shown=False)
    L.pit("LiftPit", 50, 53.2)
    L.mover("Lift", [(0, -0.25, 51.6), (0, 3.25, 51.6)], speed=1.75, stay=3)
    L.floor("High", 53.2, 72, top=3.5, warn="near far")
    L.checkpoint("Checkpoint3", 55.2, top=3.5)
    L.sweeper("Sweeper", 64.5, top=3.5, reach=6.6, speed=90)
    L.pit("Pit3", 72, 74.8, top=3.5)
    L.floor("Goal", 74.8, 96, top=3.5, look_name="sand", warn="near")
    L.finish("Finish", 85, finish_chain(), top=3.5)
    L.wall("EndWall", 95.4, top=3.5)
    done = success_screen("全部通关！", "你已经完成了所有关卡", [
        ("HomeBtn", "主页", -120, "Home", SLATE), ("ReloadBtn", "重玩", 120, "ReLoad", GREEN)])
    return level_scene("第 3 关", L, [("CraneInfo", "踩着吊车放下的货箱过去"), ("BeltInfo", "传送带往回推，快跑！")], done)


def crane(L, gap_z):
    """A crane beside the route whose hook lifts a crate from the dock at the start of the level
    and lays it into the gap at `gap_z`, its top level with the floors: the stepping stone. The
    crate hangs from the hook by a cable and stays there; a lamp on the tower lights when it is in
    place."""
    dock_x, tower_x, hook_y = -7.5, -10.0, 6.5
    crate = (2.0, 1.2, 2.4)
    L.cover(dock_x - 1.2, 1.2, gap_z - 1.2, gap_z + 1.2)
    L.add(solid("Dock", (dock_x, (-crate[1] + LAVA_Y) / 2, gap_z), (2.4, -crate[1] - LAVA_Y, 2.4), "stone"))
    L.add(solid("Crate", (dock_x, -crate[1] / 2, gap_z), crate, "crate", tag="Goods"))
    L.add(solid("CraneTower", (tower_x, (8.2 + LAVA_Y) / 2, gap_z), (1.0, 8.2 - LAVA_Y, 1.0), "crane", children=[
        obj("Lamp", at=(0.65, (8.2 - LAVA_Y) / 2 - 1.2, 0), children=[
            decor("Off", (0, 0, 0), (0.5, 0.5, 0.5), "lamp_off"),
            decor("On", (0, 0, 0), (0.55, 0.55, 0.55), "lamp_on", active=False)])]))
    L.add(decor("CraneBoom", ((tower_x + 2.0) / 2, 7.9, gap_z), (2.0 - tower_x, 0.5, 0.6), "crane"))
    L.add(obj("CraneHook", at=(dock_x, hook_y, gap_z), components=[
        look("crane_hook", (1.0, 0.5, 1.0)),
        comp("motion", moveSpeed=2.0, PickUpPoint="CraneHook/Scan", Picker="CraneHook",
             GoodPosition="CraneTarget", FinishEvent=[set_active("CraneTower/Lamp/On", True),
                                                     set_active("CraneTower/Lamp/Off", False)])], children=[
        obj("Scan", at=(0, -0.3, 0), rotation=[180, 0, 0]),
        decor("Cable", (0, -hook_y / 2 - 0.1, 0), (0.07, hook_y - 0.2, 0.07), "cable"),
        decor("Trolley", (0, 1.05, 0), (0.8, 0.3, 0.8), "crane_hook"),
    ]))
    L.add(obj("CraneTarget", at=(0, hook_y, gap_z)))
    L.add(decor("CraneCab", (tower_x, 8.8, gap_z), (1.6, 1.0, 1.4), "crane"))


def tutorial():
    """A short course that teaches moving, jumping, belts, riding a platform and the finish. The
    first hint shows a second after the start; each hint checkpoint, a few metres before what it
    teaches, shows the next hint at once (and only the first time it is entered)."""
    nt = [call("GameCanvas/Tutorial", "TutorialManager", "NextTutorial")]
    L = Layout()
    L.floor("Start", -4, 14, warn="far")
    L.checkpoint("Hint1", 8, event=nt, once=True)
    L.pit("Pit1", 14, 15.6)
    L.floor("Middle", 15.6, 34, warn="near far")
    L.checkpoint("Hint2", 17, event=nt, once=True)
    L.belt("Belt1", 21, 28, 2)
    L.checkpoint("Hint3", 30, event=nt, once=True)
    L.pit("Gap", 34, 42, width=8)
    L.mover("Ferry", [(0, -0.25, 35.6), (0, -0.25, 40.4)], speed=2.5, stay=3.5)
    L.floor("Goal", 42, 60, look_name="sand", warn="near")
    L.checkpoint("Hint4", 44, event=nt, once=True)
    L.finish("Finish", 51, finish_chain(extra=nt))  # the request after the last hint hides it
    L.wall("EndWall", 59.4)
    words = [("HintMove", "拖动左下角的摇杆，向前走"), ("HintJump", "点右下角的「跳」，跳过前面的坑"),
             ("HintBelt", "踩上传送带，它会推着你往前走"), ("HintFerry", "等平台停稳再走上去，它晃动时就要开走了"),
             ("HintFinish", "跑过前面的终点拱门就过关！")]
    hints = obj("Tutorial", rect=FULL, components=[comp("TutorialManager", _normalDelay=0)], children=[
        obj(n, rect=rect((0, 250), (720, 76)), active=False, components=[
            comp("Image", color=[0, 0, 0, 0.5], raycastTarget=False)], children=[text("Text", w, font=34, full=True)])
        for n, w in words])
    done = success_screen("教程完成！", "现在去挑战第 1 关吧", [
        ("HomeBtn", "主页", -220, "Home", SLATE), ("ReloadBtn", "重玩", 0, "ReLoad", GREEN),
        ("NextBtn", "第 1 关", 220, "NextLevel", ORANGE)])
    return level_scene("新手教程", L, [], done, hints=hints)


# ---------------------------------------------------------------------------------------------
# Home


def lock_icon():
    """A padlock: a body with a shackle above it (the shackle's parts are children, so showing and
    hiding the icon shows and hides the whole lock)."""
    grey = [0.25, 0.25, 0.28, 1]
    return obj("Lock", rect=rect((0, -10), (80, 64)), components=[comp("Image", color=grey, raycastTarget=False)],
               children=[obj(n, rect=rect(p, s), components=[comp("Image", color=grey, raycastTarget=False)])
                         for n, p, s in (("ShackleL", (-26, 50), (12, 40)), ("ShackleR", (26, 50), (12, 40)),
                                         ("ShackleTop", (0, 66), (64, 12)))] + [
                   text("Words", "未解锁", size=(160, 40), pos=(0, -62), font=24, color=WHITE)])


def home():
    qv = "QV_Canvas"
    settings = "HomeCanvas/SettingsPanel"
    select = "HomeCanvas/Select"
    level_buttons = []
    entries = []
    for n, x in ((1, -250), (2, 0), (3, 250)):
        name = "L%d" % n
        level_buttons.append(obj(name, rect=rect((x, 0), (200, 200)), components=[
            comp("Image", color=list(ORANGE)),
            comp("Button", onClick=[call(select, "LevelPanelManager", "EnterLevel", n)])], children=[
            text("Num", str(n), font=80, full=True), lock_icon()]))
        entries.append({"levelName": "第%d关" % n, "levelBtn": "%s/%s" % (select, name),
                        "levelText": "%s/%s/Num" % (select, name), "levelLockIcon": "%s/%s/Lock" % (select, name)})
    objs = [
        obj("Main Camera", tag="MainCamera", at=(0, 3, -10), components=[comp("Camera", fieldOfView=60)]),
        obj("Showcase", at=(0, 1, 0), components=[look("player", (1, 2, 1)),
                                                  comp("Rolling", RollingObject="Showcase", RollingSpeed=40)]),
        solid("Ground", (0, -0.5, 0), (12, 1, 12), "grass"),
        menu_controller(settings),
        obj("LevelManager", components=[comp("LevelManager")]),
        obj("Front", components=[comp("EnterTutorialLevel", SelectLevelPanel=select)]),
        obj("QV_ADManager", components=[comp("ShowADManager"), comp("QVADManager")]),
        canvas("HomeCanvas", [
            text("Title", "跳跃小子", size=(600, 120), pos=(0, 280), font=80),
            button("StartBtn", "开始游戏", (0, -60), [call("Front", "EnterTutorialLevel", "StartGame")]),
            button("TutorialBtn", "新手教程", (0, -180), [call("Front", "EnterTutorialLevel", "StartTutorial")],
                   color=GREEN),
            button("SettingsBtn", "设置", (-80, -60), [set_active(settings, True)], size=(120, 80), anchor=(1, 1),
                   color=(0.2, 0.2, 0.25, 0.8), font=30),
            obj("EmailLabel", rect=rect((0, 0), (420, 40), (0, 1)), components=[
                comp("Text", text="", fontSize=20, raycastTarget=False)]),
            obj("MoreGameBtn", rect=rect((110, 60), (200, 70), (0, 0)), components=[
                comp("Image", color=[0.5, 0.3, 0.8, 1]), comp("Button")],
                children=[text("Text", "更多精彩", font=30, full=True)]),
            obj("PolicyBtn", rect=rect((330, 60), (200, 70), (0, 0)), components=[
                comp("Image", color=list(SLATE)), comp("Button")],
                children=[text("Text", "隐私政策", font=30, full=True)]),
            obj("VideoIcon", rect=rect((-200, -60), (90, 90), (1, 1)), children=[
                obj("Icon", rect=rect((0, 0), (90, 90)), components=[comp("Image", color=[0.9, 0.2, 0.2, 1])],
                    children=[text("Text", "▶", font=50, full=True)])]),
            music_setting(settings),
            obj("TipTimer", rect=FULL, components=[comp("TipTimer", Confirm_btn="HomeCanvas/TipTimer/TipPanel/Confirm")],
                children=[panel("TipPanel", (640, 320), [
                    text("Text", "休息一下，眼睛也要放松哦", size=(560, 120), pos=(0, 60), font=36, color=DARK),
                    button("Confirm", "确认", (0, -90), [], size=(220, 80)),
                ])]),
            panel("Select", (900, 420), [
                text("Title", "选择关卡", pos=(0, 160), font=46, color=DARK),
            ] + level_buttons + [
                button("CloseSelectBtn", "关闭", (0, -160), [set_active(select, False)], size=(200, 70)),
            ], active=False, components=[comp("LevelPanelManager", _levelClass=entries)]),
            panel("SettingsPanel", (800, 460), [
                text("Title", "设置", pos=(0, 180), font=46, color=DARK),
            ] + sliders_block(settings, 90) + with_prefix(music_block(-50), settings) + [
                button("ClearDataBtn", "清除数据", (-150, -160), [call("LevelManager", "LevelManager", "CleanPackageData")],
                       size=(220, 70), color=(0.8, 0.3, 0.3, 1)),
                button("CloseSettingsBtn", "关闭", (150, -160), [set_active(settings, False)], size=(220, 70)),
            ], active=False),
        ]),
        obj(qv, rect={}, components=[
            comp("Canvas", sortOrder=32767),
            comp("CanvasScaler", uiScaleMode="ScaleWithScreenSize", referenceResolution=list(REFERENCE)),
            comp("QV_CanvasController", HomePanel=qv + "/HomePanel", LoadingPanel=qv + "/LoadingPanel",
                 PausePanel=qv + "/PausePanel", StartButton=qv + "/HomePanel/StartButton",
                 LoadingSlider=qv + "/LoadingPanel/LoadingSlider", _infoText=qv + "/PausePanel/Info")],
            children=[
                panel("HomePanel", None, full=True, color=(0.16, 0.4, 0.7, 1), children=[
                    text("Title", "跳跃小子", size=(700, 140), pos=(0, 150), font=90),
                    button("StartButton", "开始游戏", (0, -150), [], size=(300, 100), label_name="Label"),
                ]),
                panel("LoadingPanel", None, full=True, active=False, color=(0.1, 0.1, 0.14, 1), children=[
                    text("Label", "加载中…", pos=(0, -120), font=40),
                    obj("LoadingSlider", rect=rect((0, -200), (800, 40)), components=[
                        comp("Image", color=[0.7, 0.7, 0.7, 1]), comp("Slider", minValue=0, maxValue=1)]),
                ]),
                panel("PausePanel", (700, 400), [
                    text("Info", "", size=(600, 150), pos=(0, 60), font=45, color=DARK),
                    obj("CloseButton", rect=rect((0, 80), (225, 75), (0.5, 0)), components=[
                        comp("Image", color=list(ORANGE)),
                        comp("Button", onClick=[set_active(qv + "/PausePanel", False)])],
                        children=[text("Label", "关闭", font=45, full=True)]),
                ], active=False, components=[comp("PauseManager")]),
            ]),
        obj("QV_PausePanelManager", rect=rect((640, 360), REFERENCE, (0, 0)), components=[
            comp("Canvas"), comp("CanvasScaler")]),
        obj("QV_BgmManager"),
    ]
    return {"settings": {"sky": SKY}, "objects": objs}


def viewer():
    sky = [
        {"name": "Day", "top": [0.22, 0.48, 0.88], "horizon": [0.8, 0.88, 0.96], "bottom": [0.4, 0.45, 0.5]},
        {"name": "Dusk", "top": [0.25, 0.2, 0.45], "horizon": [0.95, 0.55, 0.35], "bottom": [0.3, 0.2, 0.2]},
        {"name": "Night", "top": [0.02, 0.03, 0.1], "horizon": [0.1, 0.12, 0.25], "bottom": [0.05, 0.05, 0.08]},
    ]
    return {"settings": {"sky": sky[0]}, "objects": [
        obj("Main Camera", tag="MainCamera", at=(0, 4, -12), components=[
            comp("Camera", fieldOfView=60), comp("LookCamera", mouseSensitivityX=3, mouseSensitivityY=3)]),
        solid("Ground", (0, -0.5, 0), (30, 1, 30), "grass"),
        solid("Tower", (-5, 2, 6), (2, 4, 2), "sign_board"),
        decor("Ball", (4, 1, 4), (2, 2, 2), "spark_red"),
        decor("Windmill", (0, 3, 8), (6, 0.4, 0.4), "windmill_blade", extra=[
            comp("Rolling", RollingObject="Windmill", RollingSpeed=45)]),
        canvas("ViewerCanvas", [
            text("Hint", "按住右键转动视角", size=(500, 60), pos=(0, -40), anchor=(0.5, 1), font=30),
            obj("SkyDropdown", rect=rect((-160, -50), (240, 60), (1, 1)), components=[
                comp("Image", color=[1, 1, 1, 0.9]),
                comp("Dropdown", options=[s["name"] for s in sky], value=0,
                     onValueChanged=[call("ViewerCanvas/SkyDropdown", "SkyboxChanger", "ChangeSkybox")]),
                comp("SkyboxChanger", Skyboxes=sky)]),
        ]),
    ]}


# ---------------------------------------------------------------------------------------------

BUILD = [("Home", "scenes/home.json", home), ("Level1", "scenes/level1.json", level1),
         ("Level2", "scenes/level2.json", level2), ("Level3", "scenes/level3.json", level3),
         ("Tutorial", "scenes/tutorial.json", tutorial), ("Viewer", "scenes/viewer.json", viewer)]

# Components added through the authoring tool after writing: (scene, object path, kind).
ATTACH = [
    ("scenes/home.json", "QV_PausePanelManager", "QV_PausePanelManager"),
    ("scenes/home.json", "QV_BgmManager", "QV_BgmManager"),
    ("scenes/home.json", "HomeCanvas/EmailLabel", "EmailManager"),
    ("scenes/home.json", "HomeCanvas/MoreGameBtn", "MoreGameManager"),
    ("scenes/home.json", "HomeCanvas/PolicyBtn", "PolicyManager"),
    ("scenes/home.json", "HomeCanvas/VideoIcon", "PlayVideoIcon"),
]


# Fields set after the attach-time set-ups ran: (scene, object path, kind, fields). The channel
# music player owns the game's one music track (see assets/scenes/README.md).
PATCH = [
    ("scenes/home.json", "QV_BGM Manager", "QV_BgmManager", {"_backGroundMusic": "music_level"}),
    ("scenes/home.json", "QV_BGM Manager", "AudioSource", {"volume": 0.6}),
    ("scenes/home.json", "QV_PausePanelManager", "QV_PausePanelManager", {"定时提示": True, "TipDelay": 300}),
]


def patch(assets, scene, path, kind, fields):
    file = os.path.join(assets, scene)
    with open(file, encoding="utf-8") as f:
        data = json.load(f)
    level = data["objects"]
    target = None
    for part in path.split("/"):
        target = next(o for o in level if o["name"] == part)
        level = target.get("children", [])
    c = next(c for c in target["components"] if c["kind"] == kind)
    c.setdefault("fields", {}).update(fields)
    write(file, data)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    tool = sys.argv[1]
    assets = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "..", "assets")
    assets = os.path.abspath(assets)
    write(os.path.join(assets, "build.json"), {"scenes": [{"name": n, "file": f} for n, f, _ in BUILD]})
    write(os.path.join(assets, "templates", "Locator.json"), {"name": "定位坐标"})
    for _, f, make in BUILD:
        write(os.path.join(assets, f), make())
    for scene, path, kind in ATTACH:
        subprocess.run([tool, "--assets", assets, "attach", scene, path, kind], check=True)
    for scene, path, kind, fields in PATCH:
        patch(assets, scene, path, kind, fields)
    return 0


if __name__ == "__main__":
    sys.exit(main())
