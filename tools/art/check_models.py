#!/usr/bin/env python3
"""Checks that the models in a folder carry what assets/models/README.md promises: sizes that fit
the game's units, pivots and facing, the character's skeleton and clips, clips that loop, vertex
colours on every primitive, textures packed inside the files, and the resizable pieces' layout.
Standard library only; exits 1 listing every fault.

    tools/art/check_models.py [MODELS_DIR]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from model_contents import accessor, load  # noqa: E402

JOINTS = ["Root", "Hips", "Spine", "Chest", "Head", "UpperArm.L", "LowerArm.L", "UpperArm.R", "LowerArm.R",
          "UpperLeg.L", "LowerLeg.L", "Foot.L", "UpperLeg.R", "LowerLeg.R", "Foot.R"]

# name: (size x, y, z in glTF axes, tolerance, centre y) of all meshes at rest; None: not checked.
SIZES = {
    "block_grass": ((1.0, 1.0, 1.0), 0.001, 0.0),
    "block_stone": ((1.0, 1.0, 1.0), 0.001, 0.0),
    "crate": ((1.0, 1.0, 1.0), 0.001, 0.0),
    "goods": ((1.0, None, 1.0), 0.01, None),
    "trap_platform": ((3.0, 0.52, 3.0), 0.001, 0.0),
    "gate_door": ((6.0, 3.0, 0.52), 0.02, 0.0),
    "blade": ((5.0, None, None), 0.001, None),
}
# Files whose pivot is on the ground: the lowest point is at y = 0.
GROUNDED = ["character", "checkpoint", "tree", "pine", "bush", "rock", "sign", "tower", "windmill", "crane",
            "belt"]
# Animations that must loop: (file, animation).
LOOPS = [("character", "idle"), ("character", "run"), ("character", "win"), ("gate", "wave"), ("checkpoint", "wave"),
         ("windmill", "spin")]
CLIP_LENGTHS = {"idle": 2.0, "run": 0.7, "jump": 0.5}


class Model:
    def __init__(self, path):
        self.name = os.path.splitext(os.path.basename(path))[0]
        self.doc, self.bin = load(path)

    def read(self, index):
        return accessor(self.doc, self.bin, index)

    def world_positions(self):
        """Every vertex of every mesh node, moved by its node's translation and scale (the
        models use no rotation on mesh nodes except the checkpoint's flag rig, which is skinned
        and so left where the mesh has it)."""
        out = []
        parents = {}
        for i, n in enumerate(self.doc["nodes"]):
            for c in n.get("children", []):
                parents[c] = i
        for i, n in enumerate(self.doc["nodes"]):
            if "mesh" not in n:
                continue
            offset = [0.0, 0.0, 0.0]
            j = i
            while j is not None:
                node = self.doc["nodes"][j]
                if "skin" not in n:
                    t = node.get("translation", [0, 0, 0])
                    offset = [a + b for a, b in zip(offset, t)]
                j = parents.get(j)
            for prim in self.doc["meshes"][n["mesh"]]["primitives"]:
                for p in self.read(prim["attributes"]["POSITION"]):
                    out.append([a + b for a, b in zip(p, offset)])
        return out

    def animation(self, name):
        for a in self.doc.get("animations", []):
            if a["name"] == name:
                return a
        return None


def check(folder):
    faults = []
    files = sorted(f for f in os.listdir(folder) if f.endswith(".glb"))
    if not files:
        return ["%s: no .glb files" % folder]
    models = {}
    for f in files:
        try:
            models[os.path.splitext(f)[0]] = Model(os.path.join(folder, f))
        except Exception as e:  # a damaged file is a fault to report, not a crash
            faults.append("%s: cannot be read: %s" % (f, e))
    for name, m in models.items():
        doc = m.doc
        roots = doc["scenes"][doc.get("scene", 0)]["nodes"]
        if len(roots) != 1 or doc["nodes"][roots[0]].get("name") != name:
            faults.append("%s: expected one root node named %r, found %s" % (
                name, name, [doc["nodes"][r].get("name") for r in roots]))
        for img in doc.get("images", []):
            if "uri" in img or "bufferView" not in img:
                faults.append("%s: image %s is not packed into the file" % (name, img.get("name")))
        for mesh in doc.get("meshes", []):
            for prim in mesh["primitives"]:
                attrs = prim["attributes"]
                if "COLOR_0" not in attrs:
                    faults.append("%s: mesh %s has a primitive without vertex colours" % (name, mesh["name"]))
                elif doc["accessors"][attrs["COLOR_0"]]["count"] != doc["accessors"][attrs["POSITION"]]["count"]:
                    faults.append("%s: mesh %s: COLOR_0 and POSITION counts differ" % (name, mesh["name"]))
        for a in doc.get("animations", []):
            starts = [doc["accessors"][s["input"]]["min"][0] for s in a["samplers"]]
            if any(abs(s) > 1e-6 for s in starts):
                faults.append("%s: animation %s does not start at time 0" % (name, a["name"]))
        pts = m.world_positions()
        lo = [min(p[k] for p in pts) for k in range(3)]
        hi = [max(p[k] for p in pts) for k in range(3)]
        if name in GROUNDED and abs(lo[1]) > 0.005:
            faults.append("%s: the lowest point is at y = %.3f, not on the ground (0)" % (name, lo[1]))
        if name in SIZES:
            size, tol, centre_y = SIZES[name]
            for k, want in enumerate(size):
                if want is not None and abs((hi[k] - lo[k]) - want) > tol:
                    faults.append("%s: size along %s is %.3f, expected %.3f" % (name, "xyz"[k], hi[k] - lo[k], want))
            if centre_y is not None and abs((hi[1] + lo[1]) / 2 - centre_y) > tol:
                faults.append("%s: not centred on its pivot (centre y %.3f)" % (name, (hi[1] + lo[1]) / 2))
        for n in doc["nodes"]:
            rule = (n.get("extras") or {}).get("jr_resize")
            if rule is None:
                continue
            axes = {"box": (0, 1, 2), "xz": (0, 2)}.get(rule)
            if axes is None:
                faults.append("%s: node %s has an unknown resize rule %r" % (name, n["name"], rule))
                continue
            bad = [(p, k) for prim in doc["meshes"][n["mesh"]]["primitives"]
                   for p in m.read(prim["attributes"]["POSITION"]) for k in axes if not 0.02 <= abs(p[k]) <= 0.65]
            if bad:
                p, k = bad[0]
                faults.append("%s: %d vertices cannot be resized, e.g. %s is too near the centre plane (or too far"
                              " out) along %s" % (name, len(bad), [round(c, 3) for c in p], "xyz"[k]))
        faults += check_box_uv(m)
    faults += check_character(models.get("character"))
    for name, anim in LOOPS:
        m = models.get(name)
        a = m.animation(anim) if m else None
        if a is None:
            faults.append("%s: animation %s is missing" % (name, anim))
            continue
        for ch in a["channels"]:
            s = a["samplers"][ch["sampler"]]
            out = m.read(s["output"])
            first, last = out[0], out[-1]
            same = all(abs(x - y) < 2e-4 for x, y in zip(first, last))
            if ch["target"]["path"] == "rotation":
                same = same or all(abs(x + y) < 2e-4 for x, y in zip(first, last))
            if not same:
                node = m.doc["nodes"][ch["target"]["node"]]["name"]
                faults.append("%s: %s does not loop: %s %s ends at %s, starts at %s" % (
                    name, anim, node, ch["target"]["path"], [round(v, 4) for v in last], [round(v, 4) for v in first]))
                break
    return faults


def box_uv(p, normal, tile):
    """The documented box rule: UVs from a position and its triangle's normal (glTF axes)."""
    ax = max(range(3), key=lambda i: abs(normal[i]))
    if ax == 1:
        return (p[0] / tile, p[2] / tile)
    if ax == 2:
        return (p[0] / tile, -p[1] / tile)
    return (p[2] / tile, -p[1] / tile)


def check_box_uv(m):
    """At unit size, every corner of a "jr_uv": "box" material has the UV the rule gives."""
    faults = []
    for mesh in m.doc.get("meshes", []):
        for prim in mesh["primitives"]:
            mat = m.doc["materials"][prim["material"]]
            extras = mat.get("extras") or {}
            if extras.get("jr_uv") != "box":
                continue
            tile = extras.get("jr_tile_m")
            if not isinstance(tile, (int, float)) or tile <= 0:
                faults.append("%s: material %s has no usable jr_tile_m" % (m.name, mat["name"]))
                continue
            pos = m.read(prim["attributes"]["POSITION"])
            uvs = m.read(prim["attributes"]["TEXCOORD_0"])
            idx = [i[0] for i in m.read(prim["indices"])]
            off = 0
            for t in range(0, len(idx), 3):
                a, b, c = (pos[i] for i in idx[t:t + 3])
                e1 = [b[k] - a[k] for k in range(3)]
                e2 = [c[k] - a[k] for k in range(3)]
                n = (e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0])
                for i in idx[t:t + 3]:
                    want = box_uv(pos[i], n, tile)
                    if abs(want[0] - uvs[i][0]) > 1e-4 or abs(want[1] - uvs[i][1]) > 1e-4:
                        off += 1
            if off:
                faults.append("%s: %d corners of material %s do not follow the box UV rule" % (m.name, off, mat["name"]))
    return faults


def check_character(m):
    if m is None:
        return ["character.glb is missing"]
    faults = []
    doc = m.doc
    skins = doc.get("skins", [])
    if len(skins) != 1:
        return ["character: expected one skin, found %d" % len(skins)]
    names = [doc["nodes"][j]["name"] for j in skins[0]["joints"]]
    if names != JOINTS:
        faults.append("character: joints are %s" % names)
    if len(m.read(skins[0]["inverseBindMatrices"])) != len(names):
        faults.append("character: one inverse bind matrix per joint expected")
    tris = sum(doc["accessors"][p["indices"]]["count"] // 3 for mesh in doc["meshes"] for p in mesh["primitives"])
    if not 2000 <= tris <= 3000:
        faults.append("character: %d triangles, expected 2000 to 3000" % tris)
    pts = m.world_positions()
    height = max(p[1] for p in pts)
    if not 1.7 <= height <= 2.0:
        faults.append("character: %.3f m tall, expected to fill the 2 m capsule" % height)
    if max(max(abs(p[0]), abs(p[2])) for p in pts) > 0.6:
        faults.append("character: reaches further than 0.6 m from its axis at rest")
    for clip, length in CLIP_LENGTHS.items():
        a = m.animation(clip)
        if a is None:
            faults.append("character: clip %s is missing" % clip)
            continue
        end = max(doc["accessors"][s["input"]]["max"][0] for s in a["samplers"])
        if abs(end - length) > 1e-3:
            faults.append("character: clip %s lasts %.3f s, expected %.3f s" % (clip, end, length))
        targets = {doc["nodes"][c["target"]["node"]]["name"] for c in a["channels"]}
        if not set(JOINTS) <= targets:
            faults.append("character: clip %s leaves joints unanimated: %s" % (clip, sorted(set(JOINTS) - targets)))
    # Facing: the face's features (the middle of the face image) lie on the +Z side.
    face_mat = [i for i, mat in enumerate(doc["materials"]) if mat["name"] == "Face"]
    front = []
    for mesh in doc["meshes"]:
        for prim in mesh["primitives"]:
            if prim.get("material") in face_mat:
                uvs = m.read(prim["attributes"]["TEXCOORD_0"])
                pos = m.read(prim["attributes"]["POSITION"])
                front += [p for p, uv in zip(pos, uvs) if 0.3 < uv[0] < 0.7 and 0.35 < uv[1] < 0.8]
    if not front or min(p[2] for p in front) < 0.1:
        faults.append("character: the face does not look towards +Z")
    # Skinning: at most four weights per vertex that add up to one.
    for mesh in doc["meshes"]:
        for prim in mesh["primitives"]:
            for w in m.read(prim["attributes"]["WEIGHTS_0"]):
                if abs(sum(w) - 1.0) > 2e-3:
                    faults.append("character: a vertex's weights add up to %.4f" % sum(w))
                    break
    return faults


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                                                "assets", "models")
    folder = os.path.normpath(folder)
    faults = check(folder)
    for f in faults:
        print("FAIL: " + f)
    if faults:
        return 1
    print("models: %s checked, all as documented" % folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
