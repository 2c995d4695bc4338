#!/usr/bin/env python3
"""Writes the game's shipped scenes, templates and build list into assets/.

    tools/scenes/make_scenes.py JUMPRUN_SCENE [ASSETS]

The levels are laid out here in code (positions along +z, floors with their tops at y = 0) so a
designer can change a level in one place and keep the UI of every level alike. After writing the
files the script runs the authoring tool JUMPRUN_SCENE (the built `jumprun-scene`) to attach the
components whose attach-time set-up builds or names their objects (the tip and pause panel
manager's panels, the channel music player, the service buttons), exactly as a designer would.
Only the standard library is used.
"""
import json
import os
import subprocess
import sys

# ---------------------------------------------------------------------------------------------
# Small builders


def comp(kind, **fields):
    c = {"kind": kind}
    if fields:
        c["fields"] = fields
    return c


def obj(name, position=None, components=None, children=None, active=True, tag=None, rotation=None, scale=None,
        rect=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = position
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = scale
    if rect is not None:
        o["rect"] = rect
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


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

WHITE = [1, 1, 1, 1]
DARK = [0.12, 0.12, 0.16, 1]


def text(name, words, size=(300, 80), pos=(0, 0), font=40, color=None, anchor=(0.5, 0.5), full=False, active=True):
    return obj(name, rect=FULL if full else rect(pos, size, anchor), active=active, components=[
        comp("Text", text=words, fontSize=font, color=color or WHITE, alignment="MiddleCenter", raycastTarget=False)])


def button(name, label, pos, on_click, size=(300, 90), color=(0.96, 0.5, 0.16, 1), anchor=(0.5, 0.5), font=38,
           active=True, label_name="Text"):
    return obj(name, rect=rect(pos, size, anchor), active=active,
               components=[comp("Image", color=list(color)), comp("Button", onClick=on_click)],
               children=[text(label_name, label, font=font, full=True)])


def panel(name, size, children, color=(0.98, 0.97, 0.94, 1), pos=(0, 0), active=True, components=None, full=False):
    comps = [comp("Image", color=list(color))] + (components or [])
    return obj(name, rect=FULL if full else rect(pos, size), active=active, components=comps, children=children)


def canvas(name, children, sort=0, components=None):
    return obj(name, rect={}, components=[
        comp("Canvas", sortOrder=sort),
        comp("CanvasScaler", uiScaleMode="ScaleWithScreenSize", referenceResolution=[1280, 720], matchWidthOrHeight=0.5),
    ] + (components or []), children=children)


def box(name, position, size, color, solid=True, tag=None, extra=None, children=None, rotation=None, shape="Box"):
    comps = [comp("Renderer", shape=shape, size=list(size), color=list(color))]
    if solid:
        comps.append(comp("BoxCollider", size=list(size)))
    return obj(name, position=list(position), components=comps + (extra or []), children=children, tag=tag,
               rotation=rotation)


def trigger(name, position, size, color, kind_components, children=None):
    return obj(name, position=list(position), children=children, components=[
        comp("Renderer", shape="Box", size=list(size), color=list(color)),
        comp("BoxCollider", isTrigger=True, size=list(size)),
    ] + kind_components)


GRASS = (0.4, 0.66, 0.36)
STONE = (0.62, 0.6, 0.58)
SAND = (0.9, 0.78, 0.5)
TRAP = (0.85, 0.45, 0.2)
BELT = (0.25, 0.25, 0.3)
DANGER = (0.8, 0.1, 0.1)
CHECK = (0.3, 0.7, 0.95)

SKY = {"name": "Day", "top": [0.22, 0.48, 0.88], "horizon": [0.8, 0.88, 0.96], "bottom": [0.4, 0.45, 0.5]}

# ---------------------------------------------------------------------------------------------
# Level pieces


def floor(name, z0, z1, width=6, x=0, y_top=0, color=GRASS):
    return box(name, (x, y_top - 0.5, (z0 + z1) / 2), (width, 1, z1 - z0), color)


def death_zone(name, z0, z1, width=40):
    # Well below the floors (their bottoms are at y = -1), so it touches none of them.
    return trigger(name, (0, -9, (z0 + z1) / 2), (width, 2, z1 - z0 + 6), DANGER, [comp("DeadScript")])


def checkpoint(name, z, y_top=0, x=0, save_event=None):
    fields = {"_savePoint": name + "/SpawnPoint"}
    if save_event:
        fields["SaveEvent"] = save_event
    return trigger(name, (x, y_top + 1.6, z), (4, 3, 0.6), CHECK, [comp("SaveScript", **fields)],
                   children=[obj("SpawnPoint", position=[x, y_top + 0.05, z + 0.8])])


def mover(name, stops, size=(3, 0.5, 3), color=TRAP):
    """A platform riding from stop to stop: [(position, speed, stay), ...]; starts on the first."""
    markers = [obj("P%d" % i, position=list(p), components=[
        comp("Renderer", shape="Box", size=list(size), color=[1, 1, 1]), comp("BoxCollider", size=list(size))])
        for i, (p, _, _) in enumerate(stops)]
    return obj(name, components=[comp("MoveTrap", MoveObject=name + "/Platform", PointListRoot=name + "/Stops",
                                      PlatformList=[{"PlatformPosition": "%s/Stops/P%d" % (name, i), "MoveSpeed": s,
                                                     "StayTime": st} for i, (_, s, st) in enumerate(stops)])],
               children=[box("Platform", stops[0][0], size, color, tag="Moving trap"),
                         obj("Stops", children=markers)])


def belt(name, z0, z1, speed, y_top=0, width=4):
    # The push volume sits on the floor (its lower face 0.05 above the floor's top), its strip
    # drawn flat on the floor.
    return obj(name, position=[0, y_top + 0.85, (z0 + z1) / 2], components=[
        comp("BoxCollider", isTrigger=True, size=[width, 1.6, z1 - z0]),
        comp("Belt", MoveSpeed=speed)], children=[
        obj("Strip", position=[0, y_top + 0.01, (z0 + z1) / 2], components=[
            comp("Renderer", shape="Plane", size=[width, 1, z1 - z0], color=list(BELT))])])


def rotator(name, position, speed, size=(6, 0.4, 0.4), color=(0.9, 0.85, 0.3)):
    return obj(name, position=list(position), components=[
        comp("Renderer", shape="Box", size=list(size), color=list(color)),
        comp("Rolling", RollingObject=name, RollingSpeed=speed)])


def landmark(name, position, info_name, size=(1.5, 3, 1.5), color=(0.55, 0.45, 0.7)):
    return box(name, position, size, color, extra=[comp("UIMoveWithObject", InfoPanel="GameCanvas/Infos/" + info_name)])


def info_panel(name, words):
    return obj(name, rect=rect((0, 0), (260, 70)), active=False, components=[comp("Image", color=[0, 0, 0, 0.45])],
               children=[text("Text", words, font=28, full=True)])


def finish(name, z, chain=None, y_top=0):
    chain = chain if chain is not None else finish_chain()
    return obj(name, position=[0, y_top + 1.6, z], components=[
        comp("Renderer", shape="Box", size=[6, 3, 1], color=[1, 0.9, 0.2]),
        comp("BoxCollider", isTrigger=True, size=[6, 3, 1]),
        comp("TerminalScript", _levelComplate=chain)])


def gate_and_effect(z, y_top=0):
    """A gate behind the finish that slides up, and a fireworks effect shown after it."""
    return [
        obj("GateOpen", position=[0, y_top + 5.5, z]),
        box("Gate", (0, y_top + 1.5, z), (6, 3, 0.5), (0.5, 0.35, 0.2),
            extra=[comp("movement", moveSpeed=4)]),
        obj("Fireworks", active=False, position=[0, y_top + 4, z - 1], children=[
            obj("Spark%d" % i, position=[x, y_top + 4 + abs(x) * 0.3, z - 1], components=[
                comp("Renderer", shape="Sphere", size=[0.6, 0.6, 0.6], color=c),
                comp("Rolling", RollingObject="Fireworks/Spark%d" % i, RollingSpeed=180)])
            for i, (x, c) in enumerate([(-2, [1, 0.3, 0.3]), (0, [1, 1, 0.3]), (2, [0.3, 0.6, 1])])]),
    ]


def finish_chain():
    return [
        {"DelayTime": 0.3, "_eventList": [call("Gate", "movement", "MoveToTarget", "GateOpen")]},
        {"DelayTime": 0.8, "_eventList": [set_active("Fireworks", True)]},
        {"DelayTime": 0.6, "_eventList": []},
    ]


def player(spawn):
    x, y, z = spawn
    return obj("Player", tag="Player", position=[x, y, z], components=[
        comp("CharacterController", center=[0, 1, 0], height=2, radius=0.5, skinWidth=0.08, slopeLimit=45,
             stepOffset=0.3),
        comp("Animator", states=["跑步", "待机", "跳跃"], entryState="待机"),
        comp("Renderer", shape="Capsule", size=[1, 2, 1], color=[0.95, 0.96, 1]),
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
            obj("Main Camera", tag="MainCamera", position=[0, 2.5, -9],
                components=[comp("Camera", fieldOfView=60)])])])


def sliders_block(prefix, y0):
    """The three setting sliders of the menu (music, sound effects, camera sensitivity)."""
    rows = []
    for i, (name, label) in enumerate([("BGMSlider", "音乐"), ("EffectSlider", "音效"), ("SensitivitySlider", "灵敏度")]):
        y = y0 - i * 70
        rows.append(text(name + "Label", label, size=(160, 60), pos=(-300, y), font=32, color=DARK))
        rows.append(obj(name, rect=rect((0, y), (360, 30)), components=[
            comp("Image", color=[0.7, 0.7, 0.7, 1]),
            comp("Slider", minValue=0, maxValue=10, wholeNumbers=True, value=3)]))
        rows.append(text(name + "Value", "3", size=(80, 60), pos=(250, y), font=32, color=DARK))
    return rows


def menu_controller(prefix):
    def entry(kind, name, consumer):
        return {"Slider_Name": kind, "Slider_Type": kind, "m_Text": prefix + "/" + name + "Value",
                "m_Slider": prefix + "/" + name, "initValue": 3, "OnValueChange": [consumer]}
    return obj("Menu", components=[
        comp("AudioSource", clip="jump", volume=0.3),
        comp("MenuController", SliderList=[
            entry("BGM", "BGMSlider", call("Menu", "MenuController", "setBGMVolume")),
            entry("音效", "EffectSlider", call("Menu", "MenuController", "ChangeSoundEffect")),
            entry("灵敏度", "SensitivitySlider", call("LevelManager", "LevelManager", "FlashValue")),
        ])])


def level_canvas(number, infos):
    pause = "GameCanvas/PausePanel"
    return canvas("GameCanvas", [
        obj("DragArea", rect=FULL, components=[comp("Image", color=[1, 1, 1, 0]), comp("ClickEvent", MoveSpeed=200)]),
        obj("Infos", rect=FULL, children=[info_panel(n, w) for n, w in infos]),
        obj("Joystick", rect=rect((190, 190), (260, 260), (0, 0)), components=[
            comp("Image", color=[1, 1, 1, 0.22]),
            comp("JoystickAreaDemo", Joystick="GameCanvas/Joystick/Knob", m_radius=100,
                 m_onDrag=[call("GameUI", "GameUIManager", "InputJay")],
                 m_onEndDrag=[call("GameUI", "GameUIManager", "InputJay")])],
            children=[obj("Knob", rect=rect((0, 0), (110, 110)), components=[
                comp("Image", color=[1, 1, 1, 0.6], raycastTarget=False)])]),
        button("JumpButton", "跳", (-180, 180), [call("GameUI", "GameUIManager", "PlayerJump")], size=(170, 170),
               color=(1, 1, 1, 0.3), anchor=(1, 0), font=60),
        button("PauseBtn", "暂停", (-80, -80), [set_active(pause, True), call("LevelManager", "LevelManager", "Pause")],
               size=(120, 80), color=(0.2, 0.2, 0.25, 0.7), anchor=(1, 1), font=30),
        obj("LevelLabel", rect=rect((150, -50), (260, 60), (0, 1)), components=[
            comp("Text", text="第 %d 关" % number, fontSize=38, color=WHITE, alignment="MiddleCenter",
                 fontStyle="Bold", raycastTarget=False),
            comp("Outline", effectColor=[0, 0, 0, 0.55], effectDistance=[2, -2])]),
        panel("PausePanel", None, full=True, active=False, color=(0, 0, 0, 0.55), components=[comp("PauseManager")],
              children=[panel("Box", (760, 460), [
                  text("Title", "暂停", pos=(0, 180), font=46, color=DARK),
              ] + sliders_block(pause + "/Box", 90) + [
                  button("ContinueBtn", "继续", (0, -170), [set_active(pause, False)], size=(260, 80)),
              ])]),
        panel("RelivePanel", None, full=True, color=(0, 0, 0, 0.55), children=[panel("Box", (600, 480), [
            text("Title", "掉下去了！", pos=(0, 180), font=48, color=DARK),
            button("ReliveBtn", "免费复活", (0, 80), [call("LevelManager", "LevelManager", "ReliveWithoutAD")],
                   size=(380, 90), label_name="Label"),
            button("VideoBtn", "看视频复活", (0, -20), [call("LevelManager", "LevelManager", "ReliveWithAD")],
                   size=(380, 90), color=(0.25, 0.65, 0.4, 1)),
            button("HomeBtn", "返回主页", (0, -120), [call("LevelManager", "LevelManager", "Home")], size=(380, 90),
                   color=(0.4, 0.45, 0.6, 1)),
        ])]),
        obj("Success", rect=FULL, active=False, components=[
            comp("PopPanel", _popPanel="GameCanvas/Success/Buttons", _popTime=0.4,
                 _popCurve=[[0, 0, 0, 4], [0.7, 1.1, 0, 0], [1, 1, 0, 0]])], children=[
            panel("Panel", (640, 300), [text("Star", "★ ★ ★", pos=(0, 70), font=60, color=(0.95, 0.7, 0.1, 1))],
                  pos=(0, 60)),
            text("Words", "过关啦！", size=(500, 90), pos=(0, 0), font=56, color=DARK),
            obj("Buttons", rect=FULL, children=[
                button("HomeBtn", "主页", (-220, -160), [call("LevelManager", "LevelManager", "Home")], size=(200, 80),
                       color=(0.4, 0.45, 0.6, 1)),
                button("ReloadBtn", "重玩", (0, -160), [call("LevelManager", "LevelManager", "ReLoad")], size=(200, 80),
                       color=(0.25, 0.65, 0.4, 1)),
                button("NextBtn", "下一关", (220, -160), [call("LevelManager", "LevelManager", "NextLevel")],
                       size=(200, 80)),
            ]),
        ]),
    ])


def level_scene(number, spawn, geometry, infos, music="music_level"):
    objs = geometry + [
        player(spawn),
        rig(),
        obj("GameUI", components=[comp("GameUIManager")]),
        menu_controller("GameCanvas/PausePanel/Box"),
        obj("LevelManager", components=[comp("LevelManager",
            SuccessObj="GameCanvas/Success", SuccessPanel="GameCanvas/Success/Panel",
            SuccessText="GameCanvas/Success/Words", RelivePanel="GameCanvas/RelivePanel",
            ReliveText="GameCanvas/RelivePanel/Box/ReliveBtn/Label", ReliveBtn="GameCanvas/RelivePanel/Box/ReliveBtn",
            ReliveChance=3, AniTime=0.3, SuccessAniCurve=[[0, 0, 0, 2], [0.7, 1.15, 0, 0], [1, 1, 0, 0]])]),
        level_canvas(number, infos),
        obj("Sun", position=[30, 40, -20], components=[comp("Renderer", shape="Sphere", size=[6, 6, 6],
                                                               color=[1, 0.95, 0.6])]),
    ]
    return {"settings": {"sky": SKY}, "objects": objs}


# ---------------------------------------------------------------------------------------------
# The levels. The route runs along +z; the script of the whole-game playthrough
# (tests/e2e/playthrough.script) walks it.


def level1():
    geo = [
        floor("Start", -3, 12),
        death_zone("Pit1", 12, 15),
        floor("Middle", 15, 34),
        checkpoint("Checkpoint1", 17),
        belt("Belt1", 22, 30, 2),
        rotator("Windmill", (-5, 3, 24), 60),
        landmark("Tower", (-4.5, 1.5, 8), "TowerInfo"),
        death_zone("Pit2", 34, 36.5),
        floor("Goal", 36.5, 52, color=SAND),
        mover("Lift", [((5, 0.25, 42), 1.5, 2), ((5, 3.25, 42), 1.5, 2)]),
        finish("Finish", 46),
    ] + gate_and_effect(49)
    return level_scene(1, (0, 0.05, 0), geo, [("TowerInfo", "跳过前面的坑")])


def level2():
    geo = [
        floor("Start", -3, 10),
        death_zone("Pit1", 10, 12.5),
        floor("Island", 12.5, 20, width=4),
        checkpoint("Checkpoint1", 15),
        death_zone("Gap", 20, 30),
        # The ferry's stops touch the island and the far shore, so it is boarded and left walking.
        mover("Ferry", [((0, -0.25, 21.5), 2.5, 3.5), ((0, -0.25, 28.5), 2.5, 2.5)], size=(3, 0.5, 3)),
        floor("Far", 30, 44),
        checkpoint("Checkpoint2", 32),
        belt("Belt1", 34, 42, 3),
        rotator("Blade", (0, 3.2, 38), 90, size=(5, 0.3, 0.3)),
        landmark("Beacon", (4, 1.5, 33), "FerryInfo"),
        death_zone("Pit2", 44, 46.5),
        floor("Goal", 46.5, 60, color=SAND),
        finish("Finish", 55),
    ] + gate_and_effect(58)
    return level_scene(2, (0, 0.05, 0), geo, [("FerryInfo", "乘上渡船过河")])


def level3():
    goods_z = 8
    geo = [
        floor("Start", -3, 9),
        death_zone("Pit1", 9, 12.5),
        floor("Step", 12.5, 18, width=4),
        checkpoint("Checkpoint1", 14),
        death_zone("Gap", 18, 30),
        mover("Ferry", [((0, -0.25, 19.6), 3, 2.0), ((0, -0.25, 28.4), 3, 2.0)]),
        floor("High", 30, 40),
        checkpoint("Checkpoint2", 32),
        belt("Belt1", 33, 39, -1.5),
        rotator("Blade1", (0, 3.0, 36), 120, size=(5, 0.3, 0.3)),
        mover("Elevator", [((6, 0.25, 35), 2.5, 1.5), ((6, 3.5, 35), 2.5, 1.5)]),
        death_zone("Pit2", 40, 43.5),
        floor("Goal", 43.5, 58, color=SAND),
        landmark("Crane", (-5, 2, 45), "CraneInfo", size=(1, 4, 1)),
        finish("Finish", 54),
    ] + gate_and_effect(57) + [
        # The carrier: a crane hook scanning downwards; a crate tagged "Goods" waits below it, and
        # once picked up the hook carries it across to the goal.
        obj("Carrier", position=[-6, 6, goods_z], components=[
            comp("Renderer", shape="Box", size=[1.2, 0.4, 1.2], color=[0.3, 0.3, 0.35]),
            comp("motion", moveSpeed=3, PickUpPoint="Carrier/Scan", Picker="Carrier",
                 GoodPosition="CarrierTarget", FinishEvent=[set_active("CraneInfoLamp", True)])],
            children=[obj("Scan", position=[-6, 5.7, goods_z], rotation=[180, 0, 0])]),
        obj("CarrierTarget", position=[-6, 6, 50]),
        box("Crate", (-6, 3.5, goods_z), (1, 1, 1), (0.7, 0.5, 0.3), tag="Goods", solid=True),
        obj("CraneInfoLamp", active=False, position=[-6, 1, 50], components=[
            comp("Renderer", shape="Sphere", size=[0.8, 0.8, 0.8], color=[0.2, 1, 0.3])]),
    ]
    return level_scene(3, (0, 0.05, 0), geo, [("CraneInfo", "吊车会把货物运到终点")])


def tutorial():
    nt = [call("TutorialCanvas/Tutorial", "TutorialManager", "NextTutorial")]
    geo = [
        floor("Start", -3, 10),
        checkpoint("Hint1", 5, save_event=nt),
        death_zone("Pit1", 10, 12.5),
        floor("Middle", 12.5, 24),
        checkpoint("Hint2", 15, save_event=nt),
        belt("Belt1", 17, 22, 2),
        floor("Goal", 24, 34, color=SAND, y_top=0.25),
        finish("Finish", 30, y_top=0.25),
    ] + gate_and_effect(32, y_top=0.25)
    scene = level_scene(4, (0, 0.05, 0), geo, [])
    hints = [("Hint_Move", "按住 W 或拖动左下角摇杆前进"), ("Hint_Jump", "点击跳跃按钮跳过坑"),
             ("Hint_Belt", "传送带会推着你走"), ("Hint_Finish", "走进终点就过关")]
    scene["objects"].append(canvas("TutorialCanvas", [
        obj("Tutorial", rect=FULL, components=[comp("TutorialManager", _normalDelay=1)], children=[
            obj(n, rect=rect((0, 220), (700, 90)), active=False, components=[comp("Image", color=[0, 0, 0, 0.5])],
                children=[text("Text", w, font=36, full=True)]) for n, w in hints])], sort=1))
    # The tutorial's own labels.
    for o in scene["objects"]:
        if o["name"] == "GameCanvas":
            for c in o["children"]:
                if c["name"] == "LevelLabel":
                    c["components"][0]["fields"]["text"] = "新手教程"
    return scene


# ---------------------------------------------------------------------------------------------
# Home


def home():
    qv = "QV_Canvas"
    settings = "HomeCanvas/SettingsPanel"
    select = "HomeCanvas/Select"
    level_buttons = []
    entries = []
    for n, x in ((1, -250), (2, 0), (3, 250)):
        name = "L%d" % n
        level_buttons.append(obj(name, rect=rect((x, 0), (200, 200)), components=[
            comp("Image", color=[0.96, 0.5, 0.16, 1]),
            comp("Button", onClick=[call(select, "LevelPanelManager", "EnterLevel", n)])], children=[
            text("Num", str(n), font=80, full=True),
            obj("Lock", rect=rect((0, 0), (90, 90)), components=[comp("Image", color=[0.3, 0.3, 0.3, 1],
                                                                      raycastTarget=False)])]))
        entries.append({"levelName": "第%d关" % n, "levelBtn": "%s/%s" % (select, name),
                        "levelText": "%s/%s/Num" % (select, name), "levelLockIcon": "%s/%s/Lock" % (select, name)})
    objs = [
        obj("Main Camera", tag="MainCamera", position=[0, 3, -10], components=[comp("Camera", fieldOfView=60)]),
        obj("Showcase", position=[0, 1, 0], components=[
            comp("Renderer", shape="Capsule", size=[1, 2, 1], color=[0.95, 0.96, 1]),
            comp("Rolling", RollingObject="Showcase", RollingSpeed=40)]),
        box("Ground", (0, -0.5, 0), (12, 1, 12), GRASS),
        obj("BGM", components=[comp("AudioSource", clip="music_level", loop=True, playOnStart=True, volume=0.3),
                               comp("BGMManager")]),
        menu_controller(settings),
        obj("LevelManager", components=[comp("LevelManager")]),
        obj("Front", components=[comp("EnterTutorialLevel", SelectLevelPanel=select)]),
        obj("QV_ADManager", components=[comp("ShowADManager"), comp("QVADManager")]),
        canvas("HomeCanvas", [
            text("Title", "跳跃小子", size=(600, 120), pos=(0, 220), font=80),
            button("StartBtn", "开始游戏", (0, -60), [call("Front", "EnterTutorialLevel", "StartGame")]),
            button("TutorialBtn", "新手教程", (0, -180), [call("Front", "EnterTutorialLevel", "StartTutorial")],
                   color=(0.25, 0.65, 0.4, 1)),
            button("SettingsBtn", "设置", (-80, -60), [set_active(settings, True)], size=(120, 80), anchor=(1, 1),
                   color=(0.2, 0.2, 0.25, 0.8), font=30),
            obj("EmailLabel", rect=rect((0, 0), (420, 40), (0, 1)), components=[
                comp("Text", text="", fontSize=20, raycastTarget=False)]),
            obj("MoreGameBtn", rect=rect((110, 60), (200, 70), (0, 0)), components=[
                comp("Image", color=[0.5, 0.3, 0.8, 1]), comp("Button")],
                children=[text("Text", "更多精彩", font=30, full=True)]),
            obj("PolicyBtn", rect=rect((330, 60), (200, 70), (0, 0)), components=[
                comp("Image", color=[0.4, 0.45, 0.6, 1]), comp("Button")],
                children=[text("Text", "隐私政策", font=30, full=True)]),
            obj("VideoIcon", rect=rect((-200, -60), (90, 90), (1, 1)), children=[
                obj("Icon", rect=rect((0, 0), (90, 90)), components=[comp("Image", color=[0.9, 0.2, 0.2, 1])],
                    children=[text("Text", "▶", font=50, full=True)])]),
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
            panel("SettingsPanel", (800, 520), [
                text("Title", "设置", pos=(0, 210), font=46, color=DARK),
            ] + sliders_block(settings, 130) + [
                text("ChannelMusicLabel", "渠道音乐", size=(200, 60), pos=(-300, -80), font=30, color=DARK),
                obj("ChannelMusicToggle", rect=rect((-160, -80), (60, 60)), components=[
                    comp("Image", color=[0.25, 0.65, 0.4, 1]), comp("Toggle", isOn=True)]),
                obj("ChannelVolumeSlider", rect=rect((60, -80), (260, 30)), components=[
                    comp("Image", color=[0.7, 0.7, 0.7, 1]), comp("Slider", minValue=0, maxValue=10,
                                                                  wholeNumbers=True, value=6)]),
                text("ChannelVolumeText", "音量：6", size=(160, 60), pos=(280, -80), font=30, color=DARK),
                obj("MusicSetting", rect=rect((0, 0), (10, 10)), components=[comp("QV_MusicSetting",
                    _BGMController=settings + "/ChannelMusicToggle", _volumeValue=settings + "/ChannelVolumeText",
                    _volumeSlider=settings + "/ChannelVolumeSlider")]),
                button("ClearDataBtn", "清除数据", (-150, -190), [call("LevelManager", "LevelManager", "CleanPackageData")],
                       size=(220, 70), color=(0.8, 0.3, 0.3, 1)),
                button("CloseSettingsBtn", "关闭", (150, -190), [set_active(settings, False)], size=(220, 70)),
            ], active=False),
        ]),
        obj(qv, rect={}, components=[
            comp("Canvas", sortOrder=32000),
            comp("CanvasScaler", uiScaleMode="ScaleWithScreenSize", referenceResolution=[1280, 720]),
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
                        comp("Image", color=[0.96, 0.5, 0.16, 1]),
                        comp("Button", onClick=[set_active(qv + "/PausePanel", False)])],
                        children=[text("Label", "关闭", font=45, full=True)]),
                ], active=False, components=[comp("PauseManager")]),
            ]),
        obj("QV_PausePanelManager", rect=rect((640, 360), (1280, 720), (0, 0)), components=[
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
        obj("Main Camera", tag="MainCamera", position=[0, 4, -12], components=[
            comp("Camera", fieldOfView=60), comp("LookCamera", mouseSensitivityX=3, mouseSensitivityY=3)]),
        box("Ground", (0, -0.5, 0), (30, 1, 30), GRASS),
        box("Tower", (-5, 2, 6), (2, 4, 2), (0.55, 0.45, 0.7)),
        obj("Ball", position=[4, 1, 4], components=[comp("Renderer", shape="Sphere", size=[2, 2, 2],
                                                          color=[0.9, 0.3, 0.35])]),
        rotator("Windmill", (0, 3, 8), 45),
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


# Fields set after the attach-time set-ups ran: (scene, object path, kind, fields).
PATCH = [
    ("scenes/home.json", "QV_BGM Manager", "QV_BgmManager", {"_backGroundMusic": "music_home"}),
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
