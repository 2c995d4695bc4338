// Models: the shipped glTF files as the engine reads them (mirrored into the engine's axes, with
// their skins, clips and extras), the resize rule of the blocks, broken files refused with the
// file, the glTF location and the fault, and model names kept inside the models folder.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <set>

#include "engine/animation.h"
#include "engine/json.h"
#include "engine/model.h"
#include "engine/models.h"
#include "engine/render.h"
#include "engine/scene_checks.h"
#include "support/test_world.h"

namespace jr {
// Declared in jr, outside the unnamed namespace below. Inside it, this would name a separate
// function with internal linkage, and the calls in ModelWorld and the scene check would not reach
// the engine's own.
void register_engine_kinds(Registry& registry);

namespace {

const std::filesystem::path kModels = test::assetDir() / "models";

// Records a failed load with EXPECT, since ASSERT's bare return does not compile in a function
// that returns a value. The caller then goes on with an empty Model.
Model shipped(const std::string& name) {
  Result<Model> m = loadModel(kModels / (name + ".glb"), "models/" + name + ".glb");
  EXPECT_TRUE(m.ok()) << (m.ok() ? "" : m.error());
  return m.ok() ? std::move(*m) : Model{};
}

TEST(ShippedModels, EveryFileLoadsWithOneRootNamedAfterIt) {
  // Counted so that an empty folder cannot pass: without the final comparison, a loop that finds
  // no .glb would check nothing and succeed.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(kModels)) {
    if (e.path().extension() != ".glb") continue;
    ++files;
    const Model m = shipped(e.path().stem().string());
    // Fatal, because the next line indexes roots[0].
    ASSERT_EQ(m.roots.size(), 1u) << m.name;
    EXPECT_EQ(m.nodes[static_cast<size_t>(m.roots[0])].name, m.name);
    EXPECT_GT(m.triangleCount(), 50u) << m.name;
    for (const ModelMesh& mesh : m.meshes) {
      for (const ModelPrimitive& p : mesh.primitives) EXPECT_FALSE(p.bounds.empty()) << m.name;
    }
  }
  // Adding or removing a .glb in the models folder changes this count, so the number has to be
  // changed along with the assets.
  EXPECT_EQ(files, 19 + 1);
}

TEST(ShippedModels, TheCharacterHasItsSkeletonClipsAndSize) {
  const Model m = shipped("character");
  ASSERT_EQ(m.skins.size(), 1u);
  const ModelSkin& skin = m.skins[0];
  // Order matters as much as the names: in glTF, a vertex names its joints by their position in
  // this list, and inverseBind runs parallel to it.
  const char* joints[] = {"Root",       "Hips",       "Spine",      "Chest",      "Head",
                          "UpperArm.L", "LowerArm.L", "UpperArm.R", "LowerArm.R", "UpperLeg.L",
                          "LowerLeg.L", "Foot.L",     "UpperLeg.R", "LowerLeg.R", "Foot.R"};
  ASSERT_EQ(skin.joints.size(), 15u);
  for (size_t i = 0; i < 15; ++i) EXPECT_EQ(m.nodes[static_cast<size_t>(skin.joints[i])].name, joints[i]);
  struct Clip {
    const char* name;
    float length;
  };
  for (const Clip c : {Clip{"idle", 2.0f}, Clip{"run", 0.7f}, Clip{"jump", 0.5f}, Clip{"win", 1.333f}}) {
    // The result is a pointer that is tested before use, so a missing clip stops the test here
    // with its name instead of being dereferenced below.
    const ModelClip* clip = m.findClip(c.name);
    ASSERT_TRUE(clip) << c.name;
    EXPECT_NEAR(clip->duration, c.length, 0.002f) << c.name;
    // Every joint moves in every clip; properties that stay at rest are left out.
    std::set<int> turned;
    // A channel with one key only holds a value, so a joint counts as turning from two rotation
    // keys up. The set holds each node once. Each channel must also aim at a joint of the skin,
    // not at some other node.
    for (const ModelChannel& ch : clip->channels) {
      EXPECT_NE(std::find(skin.joints.begin(), skin.joints.end(), ch.node), skin.joints.end()) << c.name;
      if (ch.path == ChannelPath::Rotation && ch.times.size() > 1) turned.insert(ch.node);
      // For evenly spaced keys, spacing holds the step between them: times 0, 0.5 and 1 give 0.5,
      // as the ModelClips test below shows.
      if (ch.times.size() > 2) {
        EXPECT_GT(ch.spacing, 0.f) << c.name << ": the exporter samples at a fixed rate";
      }
    }
    EXPECT_GE(turned.size(), 10u) << c.name;
  }
  // At rest the skinned mesh stands on the origin, 1.92 m tall, arms within +-0.57 m.
  const ModelBox b = m.restBounds();
  EXPECT_NEAR(b.min.y, 0.f, 0.02f);
  EXPECT_NEAR(b.max.y, 1.92f, 0.02f);
  EXPECT_NEAR(b.max.x, 0.57f, 0.02f);
  EXPECT_NEAR(b.min.x, -0.57f, 0.02f);
}

TEST(ShippedModels, MirroringPutsTheFilesLeftOnTheEnginesLeft) {
  // The character's left arm (glTF +x) is on the engine's -x, the side a viewer behind it sees
  // on the left; the crane's jib (glTF +x) reaches to engine -x; the checkpoint's pole (glTF
  // x = +1.75) stands at engine x = -1.75.
  const Model c = shipped("character");
  // globalMatrices fills one matrix per node, indexed like m.nodes, which is why the index from
  // findNode picks the arm's matrix out of g.
  std::vector<Mat4> g;
  c.globalMatrices(c.restPose(), g);
  EXPECT_NEAR(g[static_cast<size_t>(c.findNode("UpperArm.L"))].translationPart().x, -0.20f, 0.01f);
  EXPECT_NEAR(g[static_cast<size_t>(c.findNode("UpperArm.R"))].translationPart().x, 0.20f, 0.01f);
  // The crane is a good witness because it is lopsided. Left unmirrored, its box would run from
  // -2.1 to 4.5 along x and both checks would fail.
  const Model crane = shipped("crane");
  EXPECT_NEAR(crane.restBounds().min.x, -4.5f, 0.05f);
  EXPECT_NEAR(crane.restBounds().max.x, 2.1f, 0.05f);
  const Model cp = shipped("checkpoint");
  EXPECT_LT(cp.restBounds().min.x, -1.75f);
  EXPECT_GT(cp.restBounds().max.x, 1.7f);
  // Skinned at rest, the inverse bind matrices undo the joints: the flag's joint matrices are
  // the identity.
  const Model gate = shipped("gate");
  std::vector<Mat4> gg;
  gate.globalMatrices(gate.restPose(), gg);
  for (size_t j = 0; j < gate.skins[0].joints.size(); ++j) {
    // The product reads from right to left: the inverse bind matrix takes a vertex into the
    // joint's space, then the joint's global matrix brings it back. At rest the two cancel.
    const Mat4 k = gg[static_cast<size_t>(gate.skins[0].joints[j])] * gate.skins[0].inverseBind[j];
    // In a 4x4 matrix stored as 16 floats, the diagonal sits at 0, 5, 10 and 15, the multiples of
    // 5, whether rows or columns come first.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(k.m[static_cast<size_t>(i)], (i % 5 == 0) ? 1.f : 0.f, 1e-4f) << j;
  }
}

TEST(ShippedModels, TrianglesFaceOutwardsAfterMirroring) {
  // Counter-clockwise seen from outside in left-handed axes, as the renderer's shapes are: each
  // triangle's cross product points against its vertex normals.
  for (const char* name : {"block_grass", "crate", "character", "tower"}) {
    // The indices are walked in threes, one triangle at a time. Summing the three corner normals
    // gives one direction to compare with, so a smooth-shaded corner that leans away does not
    // decide the result alone.
    const Model m = shipped(name);
    size_t agree = 0, total = 0;
    for (const ModelMesh& mesh : m.meshes) {
      for (const ModelPrimitive& p : mesh.primitives) {
        for (size_t t = 0; t + 2 < p.indices.size(); t += 3) {
          const ModelVertex& a = p.vertices[p.indices[t]];
          const ModelVertex& b = p.vertices[p.indices[t + 1]];
          const ModelVertex& c = p.vertices[p.indices[t + 2]];
          const Vector3 n = cross(b.position - a.position, c.position - a.position);
          // A triangle with almost no area has a cross product close to zero, whose direction
          // means nothing, so it is left out of both counts.
          if (n.sqrLength() < 1e-12f) continue;
          ++total;
          if (dot(n, a.normal + b.normal + c.normal) < 0) ++agree;
        }
      }
    }
    // Nearly all triangles must agree, not every one. With 200 counted, the bound is 198 and at
    // least 199 must agree. A model with no usable triangle fails too, since 0 is not greater than
    // 0.
    EXPECT_GT(agree, total * 99 / 100) << name;
  }
}

TEST(ShippedModels, TheGamesExtrasAreRead) {
  const Model grass = shipped("block_grass");
  EXPECT_EQ(grass.nodes[static_cast<size_t>(grass.findNode("GrassBlock"))].resize, ResizeMode::Box);
  ASSERT_EQ(grass.materials.size(), 2u);
  EXPECT_TRUE(grass.materials[0].boxUv);
  EXPECT_FLOAT_EQ(grass.materials[0].tileMetres, 2.f);
  // Checked fatally because the index is cast to an unsigned type on the next line, where a
  // negative one would become a huge subscript.
  ASSERT_GE(grass.materials[0].texture, 0);
  const ModelTexture& t = grass.textures[static_cast<size_t>(grass.materials[0].texture)];
  EXPECT_EQ(t.mimeType, "image/png");
  ASSERT_GT(t.data.size(), 8u);
  // Compares the first four bytes of the PNG signature, so the image bytes must have been cut from
  // the right place in the file, not merely labelled as PNG. The size check above keeps the
  // comparison inside the data.
  EXPECT_EQ(std::memcmp(t.data.data(), "\x89PNG", 4), 0);
  const Model belt = shipped("belt");
  EXPECT_EQ(belt.resizeUnder(-1), ResizeMode::Xz);
  bool scrolls = false;
  for (const ModelMaterial& mat : belt.materials) scrolls = scrolls || mat.scrolls;
  EXPECT_TRUE(scrolls);
  const Model face = shipped("character");
  bool clamped = false;
  for (const ModelTexture& tex : face.textures) clamped = clamped || tex.clamp;
  EXPECT_TRUE(clamped) << "the face texture is clamped";
}

// At size 1 the resize offset is (1 - 1) / 2 = 0, so the positions stay put and the box rule has
// to arrive at the UVs already stored in the file.
TEST(Resize, AtUnitSizeTheBoxRuleGivesTheFilesOwnUvs) {
  const Model m = shipped("block_grass");
  for (const ModelPrimitive& p : m.meshes[0].primitives) {
    const ModelMaterial& mat = m.materials[static_cast<size_t>(p.material)];
    const ModelPrimitive r = resizedPrimitive(p, &mat, Vector3::one(), ResizeMode::Box);
    ASSERT_EQ(r.indices.size(), p.indices.size());
    // Compared corner by corner through both index lists, so the resized primitive is free to
    // number or split its vertices differently as long as each triangle corner keeps its UV.
    for (size_t i = 0; i < p.indices.size(); ++i) {
      const Vector2 want = p.vertices[p.indices[i]].uv, got = r.vertices[r.indices[i]].uv;
      EXPECT_NEAR(got.x, want.x, 1e-4f) << i;
      EXPECT_NEAR(got.y, want.y, 1e-4f) << i;
    }
  }
}

TEST(Resize, FacesMoveOutAndTheGrassCapKeepsItsThickness) {
  const Model m = shipped("block_grass");
  const Vector3 size{6, 1, 15};
  ModelBox all;
  for (const ModelPrimitive& p : m.meshes[0].primitives) {
    const ModelPrimitive r = resizedPrimitive(p, &m.materials[static_cast<size_t>(p.material)], size, ResizeMode::Box);
    all.add(r.bounds);
    // Every vertex moved by exactly sign(p) * (size - 1) / 2: heights are unchanged at height 1,
    // so the cap keeps its 0.16 m.
    for (size_t i = 0; i < p.indices.size(); ++i) {
      // Taking absolute values lets one check serve both sides: a vertex at -0.5 that moves to -3
      // has gained 2.5, just as one going from 0.5 to 3 has.
      const Vector3 a = p.vertices[p.indices[i]].position, b = r.vertices[r.indices[i]].position;
      EXPECT_NEAR(std::fabs(b.x) - std::fabs(a.x), 2.5f, 1e-4f);
      EXPECT_NEAR(b.y, a.y, 1e-5f);
      EXPECT_NEAR(std::fabs(b.z) - std::fabs(a.z), 7.f, 1e-4f);
    }
  }
  EXPECT_NEAR(all.size().x, 6.f, 1e-4f);
  EXPECT_NEAR(all.size().y, 1.f, 1e-4f);
  EXPECT_NEAR(all.size().z, 15.f, 1e-4f);
  // resizedBounds works from the box alone, without the vertices, and must arrive at the same size
  // as the box gathered from the resized primitives above.
  const ModelBox rb = resizedBounds(m.restBounds(), size, ResizeMode::Box);
  EXPECT_NEAR(rb.size().x, 6.f, 1e-4f);
  EXPECT_NEAR(rb.size().z, 15.f, 1e-4f);
  // "xz" leaves heights alone.
  EXPECT_EQ(resizeOffset({0.3f, 0.1f, -0.4f}, {3, 5, 2}, ResizeMode::Xz), (Vector3{1.f, 0.f, -0.5f}));
}

// ---------------------------------------------------------------------------------------------
// Broken files

// A binary glTF of one triangle (positions, ushort indices) whose JSON the cases then break.
struct Glb {
  // Kept as an editable tree and turned into bytes only by bytes(), so a case may change it, and
  // bin, in any order before parse().
  Json json;
  std::vector<std::uint8_t> bin;

  Glb() {
    const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const std::uint16_t idx[3] = {0, 1, 2};
    // 36 bytes of positions, 6 of indices and 2 zero bytes of padding make 44, the byteLength the
    // JSON states for the buffer.
    bin.resize(36 + 8, 0);
    std::memcpy(bin.data(), pos, 36);
    std::memcpy(bin.data() + 36, idx, 6);
    json = Json::parse(R"({
      "asset": {"version": "2.0"},
      "scene": 0, "scenes": [{"nodes": [0]}],
      "nodes": [{"name": "tri", "mesh": 0}],
      "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
      "buffers": [{"byteLength": 44}],
      "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
      "accessors": [
        {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
        {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}]
    })");
  }

  // Builds the container afresh on each call: a 12-byte header, then the JSON and binary chunks,
  // each behind 8 bytes of length and type. The JSON is padded with spaces to a multiple of 4, and
  // the written lengths include that padding. bin is not padded here, so whatever a test appends
  // to it must itself come in multiples of 4 bytes.
  std::vector<std::uint8_t> bytes() const {
    std::string j = json.dump();
    while (j.size() % 4) j += ' ';
    std::vector<std::uint8_t> out;
    // Writes the low byte first, as the format demands, whatever the machine's own order: 44 goes
    // out as 44, 0, 0, 0.
    auto u32 = [&](std::uint32_t v) {
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const std::uint32_t total = 12 + 8 + static_cast<std::uint32_t>(j.size()) + 8 + static_cast<std::uint32_t>(bin.size());
    out.insert(out.end(), {'g', 'l', 'T', 'F'});
    u32(2);
    u32(total);
    u32(static_cast<std::uint32_t>(j.size()));
    out.insert(out.end(), {'J', 'S', 'O', 'N'});
    out.insert(out.end(), j.begin(), j.end());
    u32(static_cast<std::uint32_t>(bin.size()));
    out.insert(out.end(), {'B', 'I', 'N', 0});
    out.insert(out.end(), bin.begin(), bin.end());
    return out;
  }

  // The bytes are a local that is gone once this returns, so the Model handed back has to own
  // everything it keeps from them.
  Result<Model> parse() const {
    const auto b = bytes();
    return parseModel(b.data(), b.size(), "models/broken.glb", "broken");
  }
};

// Shows that the unedited file loads, so that a refusal in the tests below can be put down to the
// one thing they change.
TEST(BrokenModels, TheBaseFileLoads) {
  const Result<Model> m = Glb().parse();
  ASSERT_TRUE(m.ok()) << m.error();
  ASSERT_EQ(m->meshes.size(), 1u);
  // Mirrored, the corners are (0, 0, 0), (-1, 0, 0) and (0, 1, 0). Their cross product is (0, 0,
  // -1), opposite to the normal expected here, which is the same relation
  // TrianglesFaceOutwardsAfterMirroring checks on shipped files.
  const ModelPrimitive& p = m->meshes[0].primitives[0];
  EXPECT_EQ(p.vertices[1].position, (Vector3{-1, 0, 0}));  // x mirrored
  EXPECT_EQ(p.indices, (std::vector<std::uint32_t>{0, 1, 2}));  // the corners keep their order
  EXPECT_EQ(p.vertices[0].normal, (Vector3{0, 0, 1}));  // made from the triangle, still facing +z
}

TEST(BrokenModels, AreRefusedWithTheFileThePlaceAndTheFault) {
  struct Case {
    const char* what;
    std::function<void(Glb&)> breakIt;
    const char* expected;  // the whole message after "models/broken.glb: "
  };
  // Each edit breaks one rule and leaves the rest valid, so that the expected message is the one
  // reached. Four positions need 48 bytes where the view has 36, and a view of 400 bytes overruns
  // a buffer of 44.
  const Case cases[] = {
      {"positions past their view", [](Glb& g) { g.json["accessors"][0]["count"] = 4; },
       "meshes[0].primitives[0].attributes.POSITION (accessor 0): reads past the end of its buffer view"},
      {"a view past the buffer", [](Glb& g) { g.json["bufferViews"][0]["byteLength"] = 400; },
       "meshes[0].primitives[0].attributes.POSITION (accessor 0): uses a buffer view that reaches past the end of its buffer"},
      {"an index past the vertices",
       [](Glb& g) {
         // Byte 40 is the third index: the indices start at 36 and take 2 bytes each. Vertices 0
         // to 2 exist, so 7 is out of range.
         const std::uint16_t bad = 7;
         std::memcpy(g.bin.data() + 40, &bad, 2);
       },
       "meshes[0].primitives[0].indices: names vertex 7 of 3"},
      {"lines", [](Glb& g) { g.json["meshes"][0]["primitives"][0]["mode"] = 1; }, "meshes[0].primitives[0]: is not made of triangles"},
      {"a missing accessor", [](Glb& g) { g.json["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = 9; },
       "meshes[0].primitives[0].attributes.NORMAL: accessor 9 does not exist"},
      {"integer positions", [](Glb& g) { g.json["accessors"][0]["componentType"] = 5123; },
       "meshes[0].primitives[0].attributes.POSITION (accessor 0): has a component type this model data cannot use"},
      {"a node cycle",
       [](Glb& g) {
         // Node 0 leads to 1, 1 to 2, and 2 back to 1. Node 1 therefore has two parents, 0 and 2,
         // and is the node named in the message.
         g.json["nodes"] = Json::parse(R"([{"name": "a", "children": [1]}, {"name": "b", "children": [2]}, {"name": "c", "children": [1]}])");
         g.json["scenes"][0]["nodes"] = Json::array({0});
       },
       "nodes[1]: has more than one parent or is its own child"},
      {"a loop without a root",
       [](Glb& g) {
         // Here each node has exactly one parent, so the rule on parents finds nothing and the
         // cycle has to be noticed in another way. Both scene entries go, since "scene" is an
         // index into "scenes" and the listed root would no longer be one.
         g.json["nodes"] = Json::parse(R"([{"name": "a", "children": [1]}, {"name": "b", "children": [0]}])");
         g.json.erase("scenes");
         g.json.erase("scene");
       },
       "nodes: the node tree has a cycle"},
      {"an unknown resize", [](Glb& g) { g.json["nodes"][0]["extras"] = Json::parse(R"({"jr_resize": "stretch"})"); },
       "nodes[0].extras.jr_resize: must be \"box\" or \"xz\""},
      {"keys going backwards",
       [](Glb& g) {
         // Times 0, 1, 0.5 as floats at the end of the buffer, with three translations after them.
         const float t[3] = {0, 1, 0.5f};
         // Taken before the resize, so it is the old end of the buffer, 44, where the key times
         // begin.
         const size_t at = g.bin.size();
         g.bin.resize(at + 12 + 36, 0);
         // Only the 12 bytes of times are copied. The three translations behind them stay at the
         // zeros that resize put there.
         std::memcpy(g.bin.data() + at, t, 12);
         // The buffer has grown from 44 to 92 bytes. With the old length, the new view would reach
         // past its end and that fault would be reported instead of the key times.
         g.json["buffers"][0]["byteLength"] = g.bin.size();
         g.json["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", at}, {"byteLength", 48}});
         // The base file has accessors 0 and 1, so these two become 2 and 3, the numbers the
         // sampler below uses as input and output. They share view 2, and the second skips the 12
         // bytes of times.
         g.json["accessors"].push_back({{"bufferView", 2}, {"componentType", 5126}, {"count", 3}, {"type", "SCALAR"}});
         g.json["accessors"].push_back({{"bufferView", 2}, {"byteOffset", 12}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}});
         g.json["animations"] = Json::parse(
             R"([{"name": "bad", "channels": [{"sampler": 0, "target": {"node": 0, "path": "translation"}}],
                  "samplers": [{"input": 2, "output": 3}]}])");
       },
       "animations[0].samplers[0].input: has key times that go backwards or below 0"},
      {"cubic keys",
       [](Glb& g) {
         // One key, read from the first position float, which is 0. A cubic key takes three output
         // values, two tangents and the value, and accessor 0 has exactly three, so only the
         // interpolation itself is left to refuse.
         g.json["accessors"].push_back({{"bufferView", 0}, {"componentType", 5126}, {"count", 1}, {"type", "SCALAR"}});
         g.json["animations"] = Json::parse(
             R"([{"channels": [{"sampler": 0, "target": {"node": 0, "path": "translation"}}],
                  "samplers": [{"input": 2, "output": 0, "interpolation": "CUBICSPLINE"}]}])");
       },
       "animations[0].samplers[0]: has CUBICSPLINE keys; models use LINEAR or STEP"},
  };
  for (const Case& c : cases) {
    // A new Glb for each case, so that no edit carries over into the next.
    Glb g;
    c.breakIt(g);
    const Result<Model> m = g.parse();
    ASSERT_FALSE(m.ok()) << c.what;
    // The whole message is compared, so rewording an error or its location in the loader means
    // changing the table too.
    EXPECT_EQ(m.error(), std::string("models/broken.glb: ") + c.expected) << c.what;
  }
}

TEST(ModelClips, StillPropertiesKeepOneKeyAndRestingOnesAreLeftOut) {
  // The triangle's node animated over three keys half a second apart: it slides along x, keeps
  // its rest rotation throughout and holds a scale of 2 (as the exporter writes every property).
  Glb g;
  // Appends the floats to bin, adds a buffer view over just those bytes and returns the view's
  // index. The offset has to be read before the bytes go in.
  auto floats = [&](std::initializer_list<float> v) {
    const auto offset = static_cast<std::uint32_t>(g.bin.size());
    for (float f : v) {
      std::uint8_t b[4];
      std::memcpy(b, &f, 4);
      g.bin.insert(g.bin.end(), b, b + 4);
    }
    g.json["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", v.size() * 4}});
    return static_cast<int>(g.json["bufferViews"].size()) - 1;
  };
  // Returns the new accessor's index, which is what samplers refer to. The count is in elements,
  // not floats: nine floats make three VEC3.
  auto accessor = [&](int view, int count, const char* type) {
    g.json["accessors"].push_back({{"bufferView", view}, {"componentType", 5126}, {"count", count}, {"type", type}});
    return static_cast<int>(g.json["accessors"].size()) - 1;
  };
  const int times = accessor(floats({0, 0.5f, 1}), 3, "SCALAR");
  const int slide = accessor(floats({0, 0, 0, 1, 0, 0, 2, 0, 0}), 3, "VEC3");
  // Three times the identity quaternion, with w last as glTF stores it. The node gives no rotation
  // of its own, so identity is its rest value and the channel has nothing to add.
  const int rest = accessor(floats({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}), 3, "VEC4");
  // One value is off by a millionth, so the loader has to compare keys with a tolerance: an exact
  // comparison would take this scale for a moving one and keep three keys.
  const int grown = accessor(floats({2, 2, 2, 2, 2, 2, 2.000001f, 2, 2}), 3, "VEC3");
  // Set once all four lists are in: 44 + 12 + 36 + 48 + 36 = 176 bytes. An earlier value would
  // leave later views reaching past the buffer.
  g.json["buffers"][0]["byteLength"] = g.bin.size();
  Json samplers = Json::array(), channels = Json::array();
  int n = 0;
  for (auto [output, path] : {std::pair{slide, "translation"}, {rest, "rotation"}, {grown, "scale"}}) {
    samplers.push_back({{"input", times}, {"output", output}});
    channels.push_back({{"sampler", n++}, {"target", {{"node", 0}, {"path", path}}}});
  }
  g.json["animations"] = Json::array({{{"name", "slide"}, {"samplers", samplers}, {"channels", channels}}});
  const Result<Model> m = g.parse();
  ASSERT_TRUE(m.ok()) << m.error();
  const ModelClip& clip = m->clips.at(0);
  EXPECT_NEAR(clip.duration, 1.f, 1e-6f);
  ASSERT_EQ(clip.channels.size(), 2u) << "the resting rotation is left out";
  const ModelChannel& t = clip.channels[0];
  EXPECT_EQ(t.path, ChannelPath::Translation);
  EXPECT_EQ(t.times.size(), 3u);
  EXPECT_NEAR(t.spacing, 0.5f, 1e-6f);
  // The file lists scale third, but with the rotation dropped it moves up to index 1.
  const ModelChannel& sc = clip.channels[1];
  EXPECT_EQ(sc.path, ChannelPath::Scale);
  EXPECT_EQ(sc.times.size(), 1u) << "a still property keeps one key";
  // Sampling starts from the rest pose because the clip has no channel for a property at rest. The
  // rotation checked below is the value already in the pose.
  std::vector<NodePose> pose = m->restPose();
  // 0.75 lies halfway between the keys at 0.5 and 1, where x is 1 and 2, which gives 1.5 before
  // mirroring.
  sampleClip(clip, 0.75f, pose);
  EXPECT_NEAR(pose[0].translation.x, -1.5f, 1e-5f);  // x mirrored into the engine's axes
  EXPECT_EQ(pose[0].scale, (Vector3{2, 2, 2}));
  EXPECT_EQ(pose[0].rotation, Quaternion::identity());
}

TEST(BrokenModels, NothingOutsideTheFileIsRead) {
  // A buffer that names a file next to the model (or anywhere) is refused without opening it.
  test::TempDir dir;
  // The file exists and has exactly the 64 bytes the buffer asks for, so a missing or short file
  // cannot be the cause of the refusal.
  dir.write("secret.bin", std::string(64, 'x'));
  Glb g;
  g.json["buffers"].push_back({{"byteLength", 64}, {"uri", (dir.path() / "secret.bin").string()}});
  const Result<Model> m = g.parse();
  ASSERT_FALSE(m.ok());
  EXPECT_EQ(m.error().rfind("models/broken.glb: glTF: ", 0), 0u) << m.error();
}

TEST(BrokenModels, NotAGlbAtAll) {
  const std::string text = "{\"not\": \"binary\"}";
  const Result<Model> m = parseModel(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), "models/x.glb", "x");
  ASSERT_FALSE(m.ok());
  EXPECT_EQ(m.error().rfind("models/x.glb: glTF: ", 0), 0u) << m.error();
  // Every cut of a good file is refused, never read past its end.
  const auto good = Glb().bytes();
  // Tries lengths 0, 7, 14 and so on, so the cuts fall in the header, the JSON and the binary
  // chunk. The length stays below the full size, at which the file would load.
  for (size_t n = 0; n < good.size(); n += 7) {
    const Result<Model> cut = parseModel(good.data(), n, "models/cut.glb", "cut");
    EXPECT_FALSE(cut.ok()) << n;
  }
}

// ---------------------------------------------------------------------------------------------
// Models by name, and renderers showing them

struct ModelWorld {
  test::TempDir dir;
  std::unique_ptr<test::TestWorld> tw;
  // An empty root keeps the asset folder of the default configuration, so tests that need shipped
  // models pass nothing. The world sits behind a pointer because this configuration must be
  // finished before it is built.
  explicit ModelWorld(std::filesystem::path root = {}) {
    WorldConfig c = test::TestWorld::defaultConfig();
    if (!root.empty()) c.assetRoot = std::move(root);
    tw = std::make_unique<test::TestWorld>(c);
    register_engine_kinds(tw->registry);
    installPresentationSystems(**tw);
  }
  // Two steps: the first star opens the unique_ptr, the second gets the World out of the
  // TestWorld.
  World& world() { return **tw; }
  Models& models() { return world().system<Models>(); }
};

TEST(ModelNames, StayInsideTheModelsFolderAndAreReportedOnce) {
  test::TempDir root;
  const Glb good;
  const auto bytes = good.bytes();
  std::filesystem::create_directories(root.path() / "models");
  // Holds a good model, so "../outside" would load if the name were simply joined to the folder.
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // anything reads it.
  std::ofstream(root.path() / "outside.glb", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::ofstream(root.path() / "models" / "tri.glb", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The link's target is a good model too, which leaves the link itself as the only reason to
  // refuse it.
  std::filesystem::create_symlink(root.path() / "outside.glb", root.path() / "models" / "linked.glb");
  ModelWorld mw(root.path());
  EXPECT_TRUE(mw.models().find("tri"));
  struct Case {
    const char* name;
    const char* line;
  };
  const Case cases[] = {
      {"../outside", "Model refused: model name \"../outside\" refused: it contains a path separator"},
      {"", "Model refused: model name \"\" refused: it is empty"},
      {"linked", "Model refused: models/linked.glb: file: not a regular file"},
      {"absent", "Model refused: models/absent.glb: file: not found"},
  };
  for (const Case& c : cases) {
    // Asked twice on purpose: both calls must fail, yet the log may hold the line only once.
    EXPECT_FALSE(mw.models().find(c.name)) << c.name;
    EXPECT_FALSE(mw.models().find(c.name)) << c.name;
    EXPECT_EQ(mw.world().log().count(c.line), 1u) << c.line;
  }
  // The link is absent from the list as well, and the refused names add nothing to the loaded
  // count below.
  EXPECT_EQ(mw.models().available(), (std::vector<std::string>{"tri"}));
  EXPECT_EQ(mw.models().loadedCount(), 1u);
}

TEST(ModelRenderers, BoundsFollowTheModelTheResizeAndTheTransform) {
  ModelWorld mw;
  SceneObject& floor = mw.world().createObject("Start");
  floor.transform().setPosition({0, -0.5f, 4.5f});
  auto* r = floor.addComponent<Renderer>();
  r->model = "block_grass";
  r->size = {6, 1, 15};
  // Half of each size: 3, 0.5 and 7.5. The centre follows the object's position, so its z is 4.5.
  Bounds b = r->bounds();
  EXPECT_EQ(r->resizeMode(), ResizeMode::Box);
  EXPECT_NEAR(b.extents.x, 3.f, 1e-4f);
  EXPECT_NEAR(b.extents.y, 0.5f, 1e-4f);
  EXPECT_NEAR(b.extents.z, 7.5f, 1e-4f);
  EXPECT_NEAR(b.center.z, 4.5f, 1e-4f);

  // A landmark on the ground: its box sits on the object's origin and scales with size.
  SceneObject& tower = mw.world().createObject("Tower");
  tower.transform().setPosition({5, 0, 10});
  auto* t = tower.addComponent<Renderer>();
  t->model = "tower";
  t->size = {1, 2, 1};
  b = t->bounds();
  EXPECT_NEAR(b.min().y, 0.f, 1e-3f);
  EXPECT_NEAR(b.max().y, 2 * 3.54f, 0.02f);
  // Scale acts along the model's own axes before the turn. The half width of 0.8 along x doubles
  // to 1.6 and then swings round to z, while the unscaled 0.8 of z ends up along x.
  tower.transform().setEulerAngles({0, 90, 0});
  tower.transform().setLocalScale({2, 1, 1});
  b = t->bounds();
  EXPECT_NEAR(b.extents.z, 1.6f, 0.01f);  // the doubled x now lies along z
  EXPECT_NEAR(b.extents.x, 0.8f, 0.01f);
  // Standing on the ground below the object's centre.
  t->offset = {0, -1.5f, 0};
  EXPECT_NEAR(t->bounds().min().y, -1.5f, 1e-3f);

  // One node of a model; an unknown node is logged once and the shape shows.
  SceneObject& sails = mw.world().createObject("Sails");
  auto* s = sails.addComponent<Renderer>();
  s->model = "windmill";
  s->node = "Sails";
  EXPECT_EQ(s->shownNode(), s->shownModel()->findNode("Sails"));
  EXPECT_LT(s->bounds().extents.x * 2, 4.6f);
  // Changed after the renderer has already shown "Sails", so the lookup must follow the field and
  // not keep the earlier node.
  s->node = "Wings";
  EXPECT_EQ(s->shownModel(), nullptr);
  EXPECT_EQ(s->bounds().extents, (Vector3{0.5f, 0.5f, 0.5f}));
  // This further call is there for the log check: the failed lookup happens again but must not add
  // a second line.
  s->bounds();
  EXPECT_EQ(mw.world().log().count("Renderer on \"Sails\": model \"windmill\" has no node \"Wings\""), 1u);
}

TEST(ModelRenderers, ARefusedModelShowsTheShape) {
  ModelWorld mw;
  SceneObject& o = mw.world().createObject("Box");
  auto* r = o.addComponent<Renderer>();
  r->model = "no_such_model";
  r->size = {2, 2, 2};
  EXPECT_EQ(r->shownModel(), nullptr);
  // The shape takes over the renderer's size, and extents are half of it, so 2 gives 1.
  EXPECT_EQ(r->bounds().extents, (Vector3{1, 1, 1}));
  EXPECT_TRUE(mw.world().log().contains("Model refused: models/no_such_model.glb: file: not found"));
}

}  // namespace
}  // namespace jr

namespace jr {
namespace {

TEST(ModelSceneChecks, NameTheModelsNodesAndClipsAScenesRenderersLack) {
  test::TempDir dir;
  // Sound and faulty entries are mixed: the floor and the "idle" clip must pass without a word.
  // The mill has two faults on one renderer, which shows that the first does not hide the second.
  const auto file = dir.write("scenes/dressed.json", R"({"objects": [
    {"name": "Floor", "components": [{"kind": "Renderer", "fields": {"model": "block_grass", "size": [6, 1, 15]}}]},
    {"name": "Rock", "components": [{"kind": "Renderer", "fields": {"model": "rocks"}}]},
    {"name": "Mill", "children": [{"name": "Sails", "components": [
      {"kind": "Renderer", "fields": {"model": "windmill", "node": "Wings", "clip": "turn"}}]}]},
    {"name": "Player", "components": [
      {"kind": "Renderer", "fields": {"model": "character"}},
      {"kind": "Animator", "fields": {"clips": [{"state": "待机", "clip": "idle"}, {"state": "跑步", "clip": "sprint"}]}}]}
  ]})");
  test::TestWorld tw;
  // The scene names its components by kind, so Renderer and Animator have to be registered before
  // the validator runs.
  register_engine_kinds(tw.registry);
  SceneValidator validator;
  std::vector<std::string> found;
  // Flattens each problem to one string, so a single comparison covers the object's path through
  // its parents, the field, the wording, the order and the absence of extra reports.
  for (const SceneProblem& p : validator.validate(*tw, {file})) found.push_back(p.object + " (" + p.field + "): " + p.message);
  EXPECT_EQ(found, (std::vector<std::string>{
                       "Rock (Renderer.model): models/rocks.glb: file: not found",
                       "Mill/Sails (Renderer.node): model \"windmill\" has no node \"Wings\"",
                       "Mill/Sails (Renderer.clip): model \"windmill\" has no clip \"turn\"",
                       "Player (Animator.clips): model \"character\" has no clip \"sprint\"",
                   }));
}

}  // namespace
}  // namespace jr
