#!/usr/bin/env python3
"""Prints what a binary glTF file holds: nodes, meshes (triangles, attributes, bounds),
materials, skins and animations. Standard library only.

    tools/art/model_contents.py FILE.glb [...]
"""
import json
import struct
import sys

COMPONENT = {5120: ("b", 1), 5121: ("B", 1), 5122: ("h", 2), 5123: ("H", 2), 5125: ("I", 4), 5126: ("f", 4)}
WIDTH = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}


def load(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, version, length = struct.unpack_from("<III", data, 0)
    if magic != 0x46546C67 or version != 2 or length != len(data):
        raise ValueError("%s: not a glTF 2.0 binary file" % path)
    off, doc, binary = 12, None, b""
    while off < len(data):
        size, kind = struct.unpack_from("<II", data, off)
        chunk = data[off + 8: off + 8 + size]
        if kind == 0x4E4F534A:
            doc = json.loads(chunk.decode("utf-8"))
        elif kind == 0x004E4942:
            binary = chunk
        off += 8 + size
    return doc, binary


def accessor(doc, binary, index):
    acc = doc["accessors"][index]
    view = doc["bufferViews"][acc["bufferView"]]
    fmt, size = COMPONENT[acc["componentType"]]
    n = WIDTH[acc["type"]]
    stride = view.get("byteStride", size * n)
    base = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
    out = []
    for i in range(acc["count"]):
        out.append(struct.unpack_from("<" + fmt * n, binary, base + i * stride))
    return out


def summary(path):
    doc, binary = load(path)
    lines = ["%s" % path]
    for i, node in enumerate(doc.get("nodes", [])):
        parts = [k + "=" + str(node[k]) for k in ("mesh", "skin", "children", "translation", "rotation", "scale")
                 if k in node]
        lines.append("  node %d %s %s" % (i, node.get("name"), " ".join(parts)))
    for i, mesh in enumerate(doc.get("meshes", [])):
        tris = 0
        lo, hi = [1e9] * 3, [-1e9] * 3
        for prim in mesh["primitives"]:
            tris += doc["accessors"][prim["indices"]]["count"] // 3
            acc = doc["accessors"][prim["attributes"]["POSITION"]]
            lo = [min(a, b) for a, b in zip(lo, acc["min"])]
            hi = [max(a, b) for a, b in zip(hi, acc["max"])]
        attrs = sorted(mesh["primitives"][0]["attributes"])
        lines.append("  mesh %d %s: %d triangles, %d primitives, attributes %s, bounds %s..%s" % (
            i, mesh.get("name"), tris, len(mesh["primitives"]), ",".join(attrs),
            [round(v, 3) for v in lo], [round(v, 3) for v in hi]))
    for i, mat in enumerate(doc.get("materials", [])):
        pbr = mat.get("pbrMetallicRoughness", {})
        tex = pbr.get("baseColorTexture")
        tex_name = None
        if tex is not None:
            img = doc["textures"][tex["index"]].get("source")
            tex_name = doc["images"][img].get("name")
        lines.append("  material %d %s: baseColorFactor %s texture %s extras %s" % (
            i, mat.get("name"), [round(c, 3) for c in pbr.get("baseColorFactor", [1, 1, 1, 1])], tex_name,
            mat.get("extras")))
    for i, skin in enumerate(doc.get("skins", [])):
        names = [doc["nodes"][j].get("name") for j in skin["joints"]]
        lines.append("  skin %d: %d joints %s" % (i, len(names), names))
    for anim in doc.get("animations", []):
        end = 0.0
        for s in anim["samplers"]:
            end = max(end, doc["accessors"][s["input"]]["max"][0])
        targets = sorted({doc["nodes"][c["target"]["node"]].get("name") for c in anim["channels"]})
        lines.append("  animation %s: %.3f s, %d channels on %s" % (anim.get("name"), end, len(anim["channels"]),
                                                                   ",".join(targets[:6]) + ("..." if len(targets) > 6 else "")))
    for img in doc.get("images", []):
        view = doc["bufferViews"][img["bufferView"]]
        lines.append("  image %s: %s, %d bytes" % (img.get("name"), img.get("mimeType"), view["byteLength"]))
    return "\n".join(lines)


if __name__ == "__main__":
    for p in sys.argv[1:]:
        print(summary(p))
