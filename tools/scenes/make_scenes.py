#!/usr/bin/env python3
"""Writes the game's shipped scenes, templates and build list into assets/.

    tools/scenes/make_scenes.py JUMPRUN_SCENE [ASSETS]

Units are metres and seconds; y is up and every level runs along +z from its start at the origin.
One coordinate convention holds everywhere: an object's "position" is relative to its parent, as
scene files store it. A piece is built around its own origin and its parts are placed relative to
that origin; `local_to()` is the one place that turns a world position into a child's position.

What each kind of piece looks like is chosen in one place, LOOKS: the layout code names a look
("grass", "belt", "goods", ...) and never a colour, shape or model of its own. A look is a coloured
shape or a model of assets/models, fitted by `look()` to the box the layout gives it (resizable
blocks and the belt have their faces moved out to it, other models are scaled). Colliders are
sized by the layout, never by the look; a piece whose model does not sit at its own origin (the
checkpoint marker, the finish gate, the windmill, the crane) carries it on a child object placed
by the piece function. The UI's pictures are chosen the same way, in SPRITES (assets/ui).

Beside the route stand scenery islands (SCENERY) that collide with nothing and lie beyond a jump's
reach. The player wears the character model with its animator and landing puff, checkpoints burst
when reached, the finish sets off fireworks (particle emitters), and the camera keeps out of
geometry. assets/scenes/README.md lists every look and the checks that guard the scenes.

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
#
# A look is a coloured shape (Box, Sphere, Capsule, Plane) or a model of assets/models (see its
# README for what each file holds). `look(name, size)` draws a look filling a box of `size` metres
# around the object's origin:
#   - a shape is simply drawn at that size;
#   - a resizable model ("jr_resize": the grass and stone blocks, the belt) has its faces moved out
#     to the box, so rounded edges, the grass cap and the belt's rails keep their size; `extent` is
#     the model's own size at its 1 m unit (the belt's rails and rollers reach past its 1 x 1 m
#     rubber), so the whole model, rails included, fills the box;
#   - any other model is scaled by size / `extent` (the model's own size); with no size it keeps
#     its own.
# A model's pivot must be where the piece's object is (centre pivots: blocks, crates, goods, the
# trap deck; bottom pivots: the belt, the landmarks); pieces whose model sits elsewhere put it on a
# child object (checkpoints, the finish gate, the windmill, the crane).


def shape(kind, color):
    return {"shape": kind, "color": color}


def model(name, extent=(1, 1, 1), resize=None, node="", clip="", tint=None, scroll=False):
    return {"model": name, "extent": extent, "resize": resize, "node": node, "clip": clip, "tint": tint,
            "scroll": scroll}


# A checkpoint's flag once reached: the blue flag tinted to green (the tint multiplies the flag's
# own blue, so its channels are scaled past 1 to turn it).
REACHED_TINT = (1.7, 1.3, 0.45)

LOOKS = {
    # ground: grass-topped blocks on the route, paving on the goal ground and the crane's dock
    "grass": model("block_grass", resize="box"),
    "sand": model("block_stone", resize="box"),
    "stone": model("block_stone", resize="box"),
    "edge_warning": shape("Plane", (0.93, 0.74, 0.22)),
    # a dark, dull red: it reads as danger without drowning the route in colour
    "lava": shape("Plane", (0.47, 0.15, 0.08)),
    "end_door": model("gate_door", extent=(6, 3, 0.52)),
    # hidden volumes (drawn only in the authoring view; the game hides them)
    "danger": shape("Box", (0.8, 0.1, 0.1)),
    "checkpoint_volume": shape("Box", (0.3, 0.7, 0.95)),
    "stop_marker": shape("Box", (1, 1, 1)),
    # mechanisms
    "platform": model("trap_platform", extent=(3, 0.52, 3)),
    "belt": model("belt", extent=(1.2, 0.135, 1.1), resize="xz", scroll=True),
    "sweeper_arm": model("blade", extent=(5, 0.3, 0.3)),
    "sweeper_hub": shape("Box", (0.3, 0.3, 0.35)),
    "post": model("block_stone", resize="box"),
    "goods": model("goods"),
    "crate": model("crate"),
    "crane": model("crane"),
    "carrier": model("carrier", extent=(1.2, 0.4, 1.2)),
    "cable": shape("Box", (0.15, 0.15, 0.15)),
    "lamp_off": shape("Sphere", (0.35, 0.35, 0.35)),
    "lamp_on": shape("Sphere", (0.2, 1, 0.3)),
    # markers and landmarks
    "checkpoint_base": model("checkpoint", extent=(3.8, 3.43, 0.5), node="Marker"),
    "checkpoint_flag": model("checkpoint", extent=(3.8, 3.43, 0.5), node="FlagRig", clip="wave"),
    "checkpoint_flag_reached": model("checkpoint", extent=(3.8, 3.43, 0.5), node="FlagRig", clip="wave",
                                     tint=REACHED_TINT),
    "checkpoint_post": shape("Capsule", (0.92, 0.94, 0.97)),
    "finish_gate": model("gate", clip="wave"),
    "sign": model("sign"),
    "info_light": shape("Sphere", (1, 0.85, 0.2)),
    "windmill": model("windmill", clip="spin"),
    "tower": model("tower"),
    "tree": model("tree"),
    "pine": model("pine"),
    "bush": model("bush"),
    "rock": model("rock"),
    "sun": shape("Sphere", (1, 0.95, 0.6)),
    # characters
    "player": model("character"),
    # the viewer's test pieces
    "ball": shape("Sphere", (1, 0.3, 0.3)),
}


def look(name, size=None, enabled=True, scroll=0.0):
    """The renderer of a piece drawn with look `name` filling a box of `size` metres (see above);
    `scroll`: the speed of a scrolling model's texture (a belt's rubber) in m/s along its +Z."""
    lk = LOOKS[name]
    if "shape" in lk:
        fields = {"shape": lk["shape"], "size": list(size), "color": list(lk["color"])}
    else:
        fields = {"model": lk["model"]}
        if lk["node"]:
            fields["node"] = lk["node"]
        if lk["clip"]:
            fields["clip"] = lk["clip"]
        if size is not None:
            if lk["resize"]:
                grown = [s - (e - 1) for s, e in zip(size, lk["extent"])]
                if lk["resize"] == "xz":
                    grown[1] = 1
            else:
                grown = [s / e for s, e in zip(size, lk["extent"])]
            grown = [round(v, 4) for v in grown]
            if grown != [1, 1, 1]:
                fields["size"] = grown
        if lk["tint"]:
            fields["color"] = list(lk["tint"])
        if lk["scroll"] and scroll:
            fields["scrollSpeed"] = scroll
    r = {"kind": "Renderer", "fields": fields}
    if not enabled:
        r["enabled"] = False
    return r


# ---------------------------------------------------------------------------------------------
# Small builders


def comp(component_kind, **fields):
    c = {"kind": component_kind}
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


def decor(name, at, size, look_name, rotation=None, active=True, extra=None, children=None, scroll=0.0, scale=None):
    """A drawn look without a collider."""
    return obj(name, at=at, rotation=rotation, active=active, children=children, scale=scale,
               components=[look(look_name, size, scroll=scroll)] + (extra or []))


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
HINT = (0.14, 0.15, 0.2, 0.8)   # the panel picture darkened: hints and info panels over the 3D view


# The pictures of assets/ui (its README gives their sizes and slice borders): the one place that
# says which picture each kind of widget wears. Tinted pictures (buttons, the round button) take
# the widget's colour; the others are drawn in their own colours (tint white).
SPRITES = {
    "button": {"sprite": "button", "pressedSprite": "button_pressed", "border": [28, 32, 28, 34]},
    "round": {"sprite": "button_round"},
    "panel": {"sprite": "panel", "border": [32, 32, 32, 32]},
    "slider_track": {"sprite": "slider_track", "border": [16, 0, 16, 0]},
    "slider_fill": {"sprite": "slider_fill", "border": [16, 0, 16, 0]},
    "slider_handle": {"sprite": "slider_handle"},
    "toggle_off": {"sprite": "toggle_off"},
    "toggle_on": {"sprite": "toggle_on"},
    "loading_frame": {"sprite": "loading_frame", "border": [16, 0, 16, 0]},
    "loading_fill": {"sprite": "loading_fill", "border": [16, 0, 16, 0]},
    "joystick_base": {"sprite": "joystick_base"},
    "joystick_knob": {"sprite": "joystick_knob"},
    "icon_jump": {"sprite": "icon_jump"},
    "icon_pause": {"sprite": "icon_pause"},
}


def image(picture, color=WHITE, **fields):
    """An Image wearing the picture `picture` of SPRITES, tinted `color`."""
    return comp("Image", color=list(color), **SPRITES[picture], **fields)


def outline(color=(0, 0, 0, 0.45), distance=2):
    """A dark outline that keeps white text readable over the 3D view and on coloured buttons."""
    return comp("Outline", effectColor=list(color), effectDistance=[distance, -distance])


TITLE_OUTLINE = outline((0.05, 0.15, 0.35, 0.9), 3)


def text(name, words, size=(300, 80), pos=(0, 0), font=40, color=None, anchor=(0.5, 0.5), full=False, active=True,
         bold=False, outlined=False, lift=0):
    """A text; `full` fills its parent (raised by `lift` units, as a button's face sits over its
    lip), `outlined` draws it with a dark outline."""
    fields = {"text": words, "fontSize": font, "color": color or WHITE, "alignment": "MiddleCenter",
              "raycastTarget": False}
    if bold:
        fields["fontStyle"] = "Bold"
    place = rect((0, lift), (0, 0), (0, 0), (1, 1)) if full else rect(pos, size, anchor)
    if outlined is True:
        outlined = outline()
    return obj(name, rect=place, active=active, components=[comp("Text", **fields)] + ([outlined] if outlined else []))


def button(name, label, pos, on_click, size=(300, 90), color=ORANGE, anchor=(0.5, 0.5), font=38,
           active=True, label_name="Text"):
    """A push button: the button picture in `color`, the pressed picture while held, a white label
    on its face."""
    return obj(name, rect=rect(pos, size, anchor), active=active,
               components=[image("button", color), comp("Button", onClick=on_click)],
               children=[text(label_name, label, font=font, full=True, lift=4, outlined=True)])


def icon_button(name, icon, pos, on_click, size, color, anchor, icon_size):
    """A round button with an icon on it (the jump and pause buttons)."""
    return obj(name, rect=rect(pos, size, anchor), components=[image("round", color), comp("Button", onClick=on_click)],
               children=[obj("Icon", rect=rect((0, 5), (icon_size, icon_size)),
                             components=[image(icon, raycastTarget=False)])])


def panel(name, size, children, color=None, pos=(0, 0), active=True, components=None, full=False):
    """A dialog panel (the panel picture, nine-sliced), or with `full` a plain rectangle of
    `color` over its whole parent (a backdrop, a dim)."""
    if full:
        comps = [comp("Image", color=list(color))]
    else:
        comps = [image("panel", color or WHITE)]
    return obj(name, rect=FULL if full else rect(pos, size), active=active, components=comps + (components or []),
               children=children)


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

    def wall(self, name, z, top=0.0, width=6.0, height=3.0):
        """The end of a level: a closed door across the floor."""
        self.add(solid(name, (0, top + height / 2, z), (width, height, 0.6), "end_door"))

    def checkpoint(self, name, z, top=0.0, width=6.0, x=0.0, spot=1.6, event=(), once=False):
        """A checkpoint: an invisible trigger across the path with its respawn spot `spot` metres
        ahead, and a marker beside and across the path that the camera sees past: a flag pole at
        the left post, a stripe on the floor and a lamp on the right post. Reaching it turns the
        flag and the lamp green and sends up a burst of sparks. With `once` the trigger switches
        itself off after its first entry (so its event runs once)."""
        trigger = name + "/Trigger"
        marker = name + "/Marker"
        reached = [set_active(marker + "/Reached", True), set_active(marker + "/Unreached", False)] + list(event)
        if once:
            reached.append(set_active(trigger, False))
        # The volume stays clear of the posts and the floor (a trigger touching a solid reports it
        # every physics step).
        volume = (width - 1.2, 3, 1)
        post_x = width / 2 - 0.25
        # The marker model is made for a 4 m path: its pole 1.75 m left of its origin, its stripe
        # reaching 1.8 m to the right. Stretched along x, its pole is the left post and its stripe
        # reaches the right one.
        stretch = post_x / 1.75
        mark = (3.8 * stretch, 3.43, 0.5)
        lamp_y = 2.2 + 0.12

        def signal(flag, lamp, size):
            return [decor("Flag", (0, 0, 0), mark, flag), decor("Lamp", (post_x, lamp_y, 0), (size,) * 3, lamp)]

        self.add(obj(name, at=(x, top, z), children=[
            obj("Trigger", at=(0, 1.52, 0), components=[
                look("checkpoint_volume", volume, enabled=False), box_collider(volume, trigger=True),
                comp("SaveScript", _savePoint=trigger + "/SpawnPoint", SaveEvent=reached),
                comp("ParticleEmitter", kind="Burst", emitWhen="TriggerEntered", color=[0.35, 0.95, 0.45, 1],
                     offset=[0, -1.2, 0], spread=0.6)],
                children=[obj("SpawnPoint", at=(0, -1.52 + 0.05, spot))]),
            obj("Marker", children=[
                decor("Base", (0, 0, 0), mark, "checkpoint_base"),
                obj("PostL", at=(-post_x, 1.1, 0), components=[box_collider((0.22, 2.2, 0.22))]),
                solid("PostR", (post_x, 1.1, 0), (0.22, 2.2, 0.22), "checkpoint_post"),
                obj("Unreached", children=signal("checkpoint_flag", "lamp_off", 0.3)),
                obj("Reached", active=False, children=signal("checkpoint_flag_reached", "lamp_on", 0.34)),
            ]),
        ]))

    def finish(self, name, z, chain, top=0.0, width=6.0):
        """The finish: a gate with a chequered banner and a waving flag over the path; running
        through it enters its invisible trigger. The pillars that keep the player off the gate's
        sides stand just inside its posts. Its fireworks (inactive) are switched on by the chain
        and go off over the gate until the level is left."""
        up = 1.52  # the trigger's centre above the floor
        self.add(obj(name, at=(0, top + up, z), components=[
            box_collider((width - 1.4, 3, 1), trigger=True),
            comp("TerminalScript", _levelComplate=chain)], children=[
            obj("PillarL", at=(-(width / 2 - 0.35), 0.48, 0), components=[box_collider((0.6, 4, 0.6))]),
            obj("PillarR", at=(width / 2 - 0.35, 0.48, 0), components=[box_collider((0.6, 4, 0.6))]),
            decor("Gate", (0, -up, 0), None, "finish_gate"),
            obj("Fireworks", at=(0, 7.0 - up, 0), active=False, children=[
                obj("Burst%d" % i, components=[comp(
                    "ParticleEmitter", kind="Fireworks", emitWhen="Enabled", color=list(c), repeat=r, spread=1.2,
                    offset=list(o))])
                for i, (c, r, o) in enumerate([((1, 0.35, 0.3, 1), 0.9, (-2.6, 0.4, 1)),
                                               ((1, 0.85, 0.25, 1), 1.1, (0, 1.4, 1.5)),
                                               ((0.35, 0.65, 1, 1), 1.3, (2.6, 0.7, 1))])]),
        ]))

    def belt(self, name, z0, z1, speed, top=0.0, width=4.0, x=0.0):
        """A conveyor belt on a floor: the push volume (its lower face just above the floor) and,
        on the floor inside it, the belt whose rubber runs at the belt's speed the way it pushes
        (its chevrons point that way)."""
        length = z1 - z0
        height = 1.6
        lift = 0.01                       # the volume's lower face above the floor's top
        floor_y = -height / 2 - lift      # the floor's top, relative to the belt
        self.cover(x - width / 2, x + width / 2, z0, z1)
        self.add(obj(name, at=(x, top + lift + height / 2, (z0 + z1) / 2), components=[
            box_collider((width, height, length), trigger=True), comp("Belt", MoveSpeed=speed)], children=[
            # The belt model runs along its own +Z: turned round for a belt that pushes backwards.
            decor("Strip", (0, floor_y, 0), (width, 0.135, length), "belt", rotation=[0, 180, 0] if speed < 0 else None,
                  scroll=abs(speed))]))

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
        self.add(solid(name + "Post", (pivot_x, (top + LAVA_Y) / 2, z), (0.5, top - LAVA_Y, 0.5), "post"))
        self.add(obj(name, at=(pivot_x, top + height, z), components=[
            comp("Rolling", RollingObject=name, RollingSpeed=speed)], children=[
            decor("Hub", (0, 0, 0), (0.8, 0.7, 0.8), "sweeper_hub"),
            obj("Arm", at=(reach / 2, 0, 0), components=[
                look("danger", arm, enabled=False), box_collider(arm, trigger=True), comp("DeadScript")],
                children=[decor("Look", (0, 0, 0), arm, "sweeper_arm")]),
        ]))

    def sign(self, name, x, z, info, top=0.0, shown=True):
        """A sign board beside the path at (x, z), standing on a stone pillar that rises from the
        lava to above the ground's `top`, with a light over it that carries the info panel `info`
        (GameCanvas/Infos/...): the panel shows while the light is in view. The light is on from
        the start when `shown`, else a checkpoint switches it on (show_sign), so only the signs of
        the stretch the player is on carry a panel and panels of signs further down the route
        never pile up at the horizon."""
        # The pillar stands 1.2 m above the ground, so that the light (and the panel it carries)
        # shows well above the on-screen controls while the player passes the sign.
        plinth, board = 1.2, 1.25
        post = top + plinth - LAVA_Y
        self.add(obj(name, at=(x, top, z), children=[
            decor("Post", (0, plinth - post / 2, 0), (1.0, post, 1.0), "post"),
            # The board faces the player coming along +z.
            decor("Board", (0, plinth, 0), None, "sign", rotation=[0, 180, 0], scale=(board,) * 3),
            obj("Info", at=(0, plinth + 1.66 * board + 0.4, 0), active=shown, components=[
                look("info_light", (0.3, 0.3, 0.3)), comp("UIMoveWithObject", InfoPanel="GameCanvas/Infos/" + info)]),
        ]))

    def windmill(self, name, at, scale=1.7):
        """A windmill standing in the lava beside the route, its sails (facing the route's start)
        turning: a pillar as high as its body (the part that collides) and the model on the lava,
        `scale` times its own size."""
        x, top, z = at
        tower_h = top - LAVA_Y
        self.add(obj(name, at=(x, (top + LAVA_Y) / 2, z), components=[box_collider((1.2, tower_h, 1.2))], children=[
            decor("Mill", (0, -tower_h / 2, 0), None, "windmill", rotation=[0, 180, 0], scale=(scale,) * 3)]))

    def scenery(self, pieces):
        """Scenery off the route: islands of grass rising from the lava, each (x, z, width, depth,
        top) with things standing on it, (look, dx, dz, turn, scale). Nothing here collides: every
        island lies farther from the route than a jump reaches."""
        for i, (x, z, w, d, top, things) in enumerate(pieces):
            h = top - LAVA_Y
            self.add(obj("Scenery%d" % i, at=(x, top, z), children=[
                decor("Island", (0, -h / 2, 0), (w, h, d), "grass")] + [
                decor("%s%d" % (lk.capitalize(), j), (dx, 0, dz), None, lk,
                      rotation=[0, turn, 0] if turn else None, scale=(sc,) * 3 if sc != 1 else None)
                for j, (lk, dx, dz, turn, sc) in enumerate(things)]))


# Scenery islands of each level, (x, z, width, depth, top, things) as Layout.scenery takes them:
# off both sides of the route, at least 8 m from its edge, clear of the windmill and the crane.
TREES = [("tree", -1.2, 0.8, 0, 1.3), ("bush", 1.6, -1.8, 30, 1), ("rock", 1.4, 2.0, 120, 1.2)]
PINES = [("pine", -1.0, 0.5, 0, 1.4), ("pine", 1.6, 2.0, 40, 1.1), ("bush", 0.4, -2.2, 0, 1)]
GROVE = [("tree", 0.8, 1.0, 200, 1.2), ("pine", -1.6, -1.0, 10, 1.3), ("rock", 1.8, -2.0, 60, 1)]
TOWER = [("tower", 0, 0.5, 180, 1.3), ("bush", -1.8, -2.0, 0, 1), ("rock", 2.0, -1.8, 200, 0.8)]

SCENERY = {
    "level1": [(13, 4, 7, 8, -1.0, TREES), (-13, 9, 8, 7, -0.6, PINES), (14, 28, 7, 8, -0.4, TOWER),
               (-13, 48, 7, 7, 0.0, GROVE), (13, 58, 8, 8, 0.6, PINES), (-14, 78, 8, 9, 2.4, TREES),
               (14, 94, 8, 8, 3.6, GROVE)],
    "level2": [(-13, 5, 7, 8, -1.0, TREES), (13, 14, 8, 7, -0.6, PINES), (-14, 30, 8, 8, -1.2, TOWER),
               (14, 44, 7, 7, -0.4, GROVE), (-13, 60, 8, 8, -0.2, PINES), (13, 76, 8, 9, -0.6, TREES)],
    "level3": [(13, 5, 7, 8, -1.0, GROVE), (-13, 10, 8, 7, -0.6, TREES), (14, 30, 8, 8, -0.4, PINES),
               (-13, 50, 7, 7, 0.0, GROVE), (13, 62, 8, 8, 2.0, TOWER), (-14, 82, 8, 9, 2.2, PINES)],
    "tutorial": [(13, 4, 7, 8, -1.0, TREES), (-13, 14, 8, 7, -0.6, PINES), (14, 36, 7, 8, -0.8, TOWER),
                 (-13, 50, 8, 8, -0.4, GROVE)],
}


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
        {"DelayTime": 0.1, "_eventList": controls + [set_active("Finish/Fireworks", True), cheer()] + list(extra)},
        {"DelayTime": 1.2, "_eventList": []},
    ]


def cheer():
    """The event that makes the player's idle a cheer (the finish's success)."""
    return call("Player", "Animator", "SetVariant", "success")


def animator():
    """The character's animator: the states the player asks for and the clips they play, a
    cheering idle in the "success" variant."""
    return comp("Animator", states=["跑步", "待机", "跳跃"], entryState="待机", clips=[
        {"state": "待机", "clip": "idle"}, {"state": "跑步", "clip": "run"},
        {"state": "跳跃", "clip": "jump", "loop": False}, {"state": "待机", "clip": "win", "variant": "success"}])


def player(spawn):
    """The player: the character model (feet on the object's origin, as the capsule's bottom is)
    with its animator, and a puff of dust where it lands from a jump or a fall."""
    return obj("Player", tag="Player", at=spawn, components=[
        comp("CharacterController", center=[0, 1, 0], height=2, radius=0.5, skinWidth=0.08, slopeLimit=45,
             stepOffset=0.3),
        animator(),
        look("player"),
        comp("ParticleEmitter", kind="Puff", emitWhen="Landed", color=[0.85, 0.8, 0.7, 1]),
        comp("PlayerController", _ani="Player", MeshRenderer="Player", MoveSpeed=5, Gravity=12,
             **{"定位坐标": "Locator"}, JumpVoice="jump", JumpCurve=[[0, 1, -2, -2], [1, -1, -2, -2]],
             JumpHeigh=8, JumpTime=0.8),
        comp("PlayerVoiceController", StepVoice=["step1", "step2", "step3"]),
        comp("StepTimer", _ani="Player", StepInterval=0.35,
             OnStep=[call("Player", "PlayerVoiceController", "PlayerVoicee")]),
    ])


def rig():
    """The camera rig: it follows the player's feet, the pivot pitches (the player can drag it
    round), and the camera keeps out of floors and walls when a drag puts them between it and the
    player. Its focus is over the player's head, so a player falling into a pit (the floor's edge
    between them) does not pull the camera down after it."""
    return obj("CameraRig", components=[comp("CameraController")], children=[
        obj("Pivot", rotation=[18, 0, 0], children=[
            obj("Main Camera", tag="MainCamera", at=(0, 2.5, -9),
                components=[comp("Camera", fieldOfView=60), comp("CameraClearance", focusHeight=2.5)])])])


# ---------------------------------------------------------------------------------------------
# Settings: the sound-effect and sensitivity sliders of the menu, and the channel music widget
# (on/off and volume of the one music track, played by the channel music player).


def slider(name, path, pos, size, value, maximum=10):
    """A whole-number slider drawn as a track with a coloured fill up to the value and a handle at
    it (`path` is the slider's own path, for its fill and handle references)."""
    return obj(name, rect=rect(pos, size), components=[
        image("slider_track"),
        comp("Slider", minValue=0, maxValue=maximum, wholeNumbers=True, value=value, fillRect=path + "/Fill",
             handleRect=path + "/Handle")], children=[
        obj("Fill", rect=rect((0, 0), (0, 0), (0, 0), (0, 1)), components=[image("slider_fill", raycastTarget=False)]),
        obj("Handle", rect=rect((0, 0), (size[1] + 18, size[1] + 18)), components=[
            image("slider_handle", raycastTarget=False)]),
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
        # The switch shows its state: the "on" picture lies over the "off" one while on.
        obj("MusicToggle", rect=rect((-165, y), (100, 50)), components=[
            image("toggle_off"), comp("Toggle", isOn=True, graphic="%MUSIC%/MusicToggle/Check")],
            children=[obj("Check", rect=FULL, components=[image("toggle_on", raycastTarget=False)])]),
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
            image("joystick_base", (1, 1, 1, 0.85)),
            comp("JoystickAreaDemo", Joystick="GameCanvas/Joystick/Knob", m_radius=100,
                 m_onDrag=[call("GameUI", "GameUIManager", "InputJay")],
                 m_onEndDrag=[call("GameUI", "GameUIManager", "InputJay")])],
            children=[obj("Knob", rect=rect((0, 0), (110, 110)), components=[
                image("joystick_knob", (1, 1, 1, 0.95), raycastTarget=False)])]),
        icon_button("JumpButton", "icon_jump", (-180, 180), [call("GameUI", "GameUIManager", "PlayerJump")],
                    (170, 170), ORANGE[:3] + (0.85,), (1, 0), 100),
        icon_button("PauseBtn", "icon_pause", (-80, -80), [set_active("PausePanel", True),
                                                           call("LevelManager", "LevelManager", "Pause")],
                    (96, 96), (0.2, 0.22, 0.3, 0.75), (1, 1), 56),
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
    return obj(name, rect=rect((0, 0), (360, 72), pivot=pivot), active=False, components=[
        image("panel", HINT, raycastTarget=False), comp("KeepInsideParent")],
        children=[text("Text", words, font=26, full=True, outlined=True)])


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
    L.scenery(SCENERY["level1"])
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
    L.scenery(SCENERY["level2"])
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
    L.scenery(SCENERY["level3"])
    return level_scene("第 3 关", L, [("CraneInfo", "踩着吊车放下的货箱过去"), ("BeltInfo", "传送带往回推，快跑！")], done)


def crane(L, gap_z):
    """A crane beside the route whose carrier lifts the goods from the dock at the start of the
    level and lays them into the gap at `gap_z`, their top level with the floors: the stepping
    stone. The goods hang from the carrier's hook by a cable and stay there; a lamp on the mast
    lights when they are in place.

    The crane model (mast at its origin, jib along the model's +X, 4.5 m long, its underside 5.09 m
    up) is turned to reach over the route and scaled so that its jib spans the carrier's whole
    run, from the dock to past the gap's middle; its foot is under the lava, the carrier's
    trolley runs just under the jib."""
    dock_x, tower_x, hook_y = -7.5, -10.0, 6.5
    crate = (2.0, 1.2, 2.4)
    jib, jib_under, trolley_top = 4.5, 5.09, 0.225
    size = (0.8 - tower_x) / jib          # the jib's tip 0.8 m past the middle of the gap
    foot = hook_y + trolley_top - jib_under * size
    ring = 0.81 * crate[1]                # the goods' ring above their centre
    hook_tip = hook_y - 1.665
    cable = hook_tip - (-crate[1] / 2 + ring)
    L.cover(dock_x - 1.2, 1.2, gap_z - 1.2, gap_z + 1.2)
    L.add(solid("Dock", (dock_x, (-crate[1] + LAVA_Y) / 2, gap_z), (2.4, -crate[1] - LAVA_Y, 2.4), "stone"))
    L.add(solid("Crate", (dock_x, -crate[1] / 2, gap_z), crate, "goods", tag="Goods"))
    L.add(obj("CraneTower", at=(tower_x, (8.2 + LAVA_Y) / 2, gap_z), components=[
        box_collider((1.0, 8.2 - LAVA_Y, 1.0))], children=[
        decor("Crane", (0, foot - (8.2 + LAVA_Y) / 2, 0), None, "crane", rotation=[0, 180, 0], scale=(size,) * 3),
        obj("Lamp", at=(0, (8.2 - LAVA_Y) / 2 - 1.2, -0.25 * size - 0.3), children=[
            decor("Off", (0, 0, 0), (0.5, 0.5, 0.5), "lamp_off"),
            decor("On", (0, 0, 0), (0.55, 0.55, 0.55), "lamp_on", active=False)])]))
    L.add(obj("CraneHook", at=(dock_x, hook_y, gap_z), components=[
        look("carrier", (1.2, 0.4, 1.2)),
        comp("motion", moveSpeed=2.0, PickUpPoint="CraneHook/Scan", Picker="CraneHook",
             GoodPosition="CraneTarget", FinishEvent=[set_active("CraneTower/Lamp/On", True),
                                                     set_active("CraneTower/Lamp/Off", False)])], children=[
        obj("Scan", at=(0, -0.3, 0), rotation=[180, 0, 0]),
        decor("Cable", (0, hook_tip - hook_y - cable / 2, 0), (0.06, cable, 0.06), "cable"),
    ]))
    L.add(obj("CraneTarget", at=(0, hook_y, gap_z)))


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
    words = [("HintMove", "拖动左下角的摇杆，向前走"), ("HintJump", "点右下角的跳跃键，跳过前面的坑"),
             ("HintBelt", "踩上传送带，它会推着你往前走"), ("HintFerry", "等平台停稳再走上去，它晃动时就要开走了"),
             ("HintFinish", "跑过前面的终点拱门就过关！")]
    hints = obj("Tutorial", rect=FULL, components=[comp("TutorialManager", _normalDelay=0)], children=[
        obj(n, rect=rect((0, 250), (760, 90)), active=False, components=[
            image("panel", HINT, raycastTarget=False)], children=[text("Text", w, font=34, full=True, outlined=True)])
        for n, w in words])
    done = success_screen("教程完成！", "现在去挑战第 1 关吧", [
        ("HomeBtn", "主页", -220, "Home", SLATE), ("ReloadBtn", "重玩", 0, "ReLoad", GREEN),
        ("NextBtn", "第 1 关", 220, "NextLevel", ORANGE)])
    L.scenery(SCENERY["tutorial"])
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
            image("button", ORANGE),
            comp("Button", onClick=[call(select, "LevelPanelManager", "EnterLevel", n)])], children=[
            text("Num", str(n), font=80, full=True, lift=4, outlined=True), lock_icon()]))
        entries.append({"levelName": "第%d关" % n, "levelBtn": "%s/%s" % (select, name),
                        "levelText": "%s/%s/Num" % (select, name), "levelLockIcon": "%s/%s/Lock" % (select, name)})
    objs = [
        obj("Main Camera", tag="MainCamera", at=(0, 3, -10), components=[comp("Camera", fieldOfView=60)]),
        # The character on show, turning slowly in its idle on a grass island with scenery.
        obj("Showcase", at=(3.2, 0, -1.5), rotation=[0, 180, 0], components=[look("player"), animator(),
                                    comp("Rolling", RollingObject="Showcase", RollingSpeed=40)]),
        solid("Ground", (0, -0.5, 0), (12, 1, 12), "grass"),
        decor("Lava", (0, -1.5, 10), (120, 1, 120), "lava"),
        decor("Windmill", (-8, -1.5, 12), None, "windmill", rotation=[0, 160, 0], scale=(1.3,) * 3),
        decor("Tower", (7.5, -1.5, 14), None, "tower", scale=(1.4,) * 3),
        decor("Pine", (-4.4, 0, 3.5), None, "pine"),
        decor("Tree", (5.2, 0, 3.5), None, "tree", rotation=[0, 40, 0]),
        decor("Bush", (-3, 0, -2.5), None, "bush"),
        decor("Rock", (-5.6, 0, 0.5), None, "rock", rotation=[0, 200, 0]),
        decor("Crate", (-2.3, 0.4, 1.2), (0.8, 0.8, 0.8), "crate", rotation=[0, 20, 0]),
        menu_controller(settings),
        obj("LevelManager", components=[comp("LevelManager")]),
        obj("Front", components=[comp("EnterTutorialLevel", SelectLevelPanel=select)]),
        obj("QV_ADManager", components=[comp("ShowADManager"), comp("QVADManager")]),
        canvas("HomeCanvas", [
            text("Title", "跳跃小子", size=(600, 120), pos=(0, 260), font=80, outlined=TITLE_OUTLINE),
            button("StartBtn", "开始游戏", (0, -60), [call("Front", "EnterTutorialLevel", "StartGame")]),
            button("TutorialBtn", "新手教程", (0, -180), [call("Front", "EnterTutorialLevel", "StartTutorial")],
                   color=GREEN),
            button("SettingsBtn", "设置", (-80, -60), [set_active(settings, True)], size=(120, 80), anchor=(1, 1),
                   color=(0.2, 0.2, 0.25, 0.8), font=30),
            obj("EmailLabel", rect=rect((0, 0), (420, 40), (0, 1)), components=[
                comp("Text", text="", fontSize=20, raycastTarget=False), outline()]),
            obj("MoreGameBtn", rect=rect((110, 60), (200, 70), (0, 0)), components=[
                image("button", (0.5, 0.3, 0.8, 1)), comp("Button")],
                children=[text("Text", "更多精彩", font=30, full=True, lift=4, outlined=True)]),
            obj("PolicyBtn", rect=rect((330, 60), (200, 70), (0, 0)), components=[
                image("button", SLATE), comp("Button")],
                children=[text("Text", "隐私政策", font=30, full=True, lift=4, outlined=True)]),
            obj("VideoIcon", rect=rect((-200, -60), (90, 90), (1, 1)), children=[
                obj("Icon", rect=rect((0, 0), (90, 90)), components=[image("round", (0.9, 0.2, 0.2, 1))],
                    children=[text("Text", "▶", font=44, full=True, lift=5)])]),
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
                    text("Title", "跳跃小子", size=(700, 140), pos=(0, 150), font=90, outlined=TITLE_OUTLINE),
                    button("StartButton", "开始游戏", (0, -150), [], size=(300, 100), label_name="Label"),
                ]),
                panel("LoadingPanel", None, full=True, active=False, color=(0.1, 0.1, 0.14, 1), children=[
                    text("Label", "加载中…", pos=(0, -120), font=40),
                    # The frame, and inside it (4 units in) the fill up to the progress.
                    obj("LoadingSlider", rect=rect((0, -200), (800, 40)), components=[
                        image("loading_frame"), comp("Slider", minValue=0, maxValue=1,
                                                     fillRect=qv + "/LoadingPanel/LoadingSlider/Area/Fill")],
                        children=[obj("Area", rect=rect((0, 0), (-8, -8), (0, 0), (1, 1)), children=[
                            obj("Fill", rect=rect((0, 0), (0, 0), (0, 0), (0, 1)),
                                components=[image("loading_fill", raycastTarget=False)])])]),
                ]),
                panel("PausePanel", (700, 400), [
                    text("Info", "", size=(600, 150), pos=(0, 60), font=45, color=DARK),
                    obj("CloseButton", rect=rect((0, 80), (225, 75), (0.5, 0)), components=[
                        image("button", ORANGE),
                        comp("Button", onClick=[set_active(qv + "/PausePanel", False)])],
                        children=[text("Label", "关闭", font=45, full=True, lift=4, outlined=True)]),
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
        decor("Tower", (-5, 0, 6), None, "tower"),
        decor("Ball", (4, 1, 4), (2, 2, 2), "ball"),
        decor("Windmill", (0, 0, 9), None, "windmill", rotation=[0, 180, 0]),
        decor("Tree", (6, 0, 10), None, "tree"),
        decor("Pine", (-8, 0, 11), None, "pine"),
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
