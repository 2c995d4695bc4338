// Reading binary glTF files into Models (model.h): tinygltf parses the container and the JSON;
// everything read from the buffers is checked here before use.

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "common/files.h"
#include "engine/model.h"

namespace jr {

namespace {

namespace tg = tinygltf;

// Key values closer than this (metres, scale factors, quaternion components) count as the same:
// the exporter's samples of a still property differ in their last bits.
constexpr float kSameValue = 1e-5f;

// Largest model file read (the game's are well under a megabyte).
constexpr std::uintmax_t kMaxFileBytes = 256u * 1024u * 1024u;

// A game model embeds everything: tinygltf is never allowed to open another file.
bool noFileExists(const std::string&, void*) { return false; }
// tinygltf asks for a path to be expanded before it uses it; handing it back unchanged keeps the
// name as the file wrote it, and that name is what noFileRead quotes in its message.
std::string keepPath(const std::string& path, void*) { return path; }
bool noFileRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
  // The text is appended, not assigned, so what tinygltf already wrote to err stays in front of
  // it. parseModel later shows just the first line of the whole.
  if (err) *err += "refers to the external file \"" + path + "\" (a model embeds all its data)";
  return false;
}
bool noFileWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }
// Images stay encoded: the front-end decodes what it draws, headless code never needs pixels.
bool keepImageEncoded(tg::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  // Returning true tells tinygltf that the image was accepted, although no pixels were filled in.
  // Returning false would make the load fail. Converter::textures later copies the encoded bytes
  // straight from the image's buffer view.
  return true;
}

// Builds the place names used in error messages: at("meshes", 3) gives "meshes[3]", the index
// being the one in the file, so that a message can be matched with the file's JSON.
std::string at(const char* section, size_t index) { return std::string(section) + "[" + std::to_string(index) + "]"; }

// The first line of tinygltf's message, without its trailing newline.
std::string firstLine(std::string s) {
  const size_t nl = s.find('\n');
  // Cutting at the newline can leave a carriage return or spaces at the end, which the next loop
  // strips. A message that begins with a newline ends up empty here and gets the general text
  // below.
  if (nl != std::string::npos) s.resize(nl);
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s.empty() ? "not a binary glTF file" : s;
}

// The file's axes are right-handed and the engine's left-handed; negating x converts between them.
// Positions, normals and translations must all go through this, or parts of a model would end up
// on opposite sides.
Vector3 mirrored(Vector3 v) { return {-v.x, v.y, v.z}; }
// Mirroring x keeps a turn about the x axis and reverses turns about y and z, hence the two
// negated components. A quarter turn about y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
Quaternion mirrored(Quaternion q) { return {q.x, -q.y, -q.z, q.w}; }

// D M D with D = diag(-1, 1, 1, 1): the matrix of the mirrored space.
Mat4 mirrored(const Mat4& m) {
  Mat4 r = m;
  // Starting at 1 leaves the element at (0, 0) alone: it would be negated once for its row and
  // once for its column, which cancels. The step i = 3 negates the x translation in (0, 3).
  for (int i = 1; i < 4; ++i) {
    r.at(0, i) = -m.at(0, i);
    r.at(i, 0) = -m.at(i, 0);
  }
  return r;
}

// Turns one parsed glTF model into a Model, checking each index and array as it goes. Textures,
// materials, meshes, skins and clips keep their file indices because one entry is pushed per file
// entry; nodes alone are renumbered, through newIndex_. The methods share the file model and the
// Model being filled, and the first failure ends the conversion.
class Converter {
 public:
  // Both arguments are kept by reference, so the tinygltf model and the name string must outlive
  // the converter. parseModel builds it as a temporary and runs it within one statement, while
  // both are still alive.
  Converter(const tg::Model& g, const std::string& file) : g_(g), file_(file) {}

  // The order of the steps matters. Materials check their texture index against m.textures,
  // primitives check against m.materials, and nodes against m.meshes. Skins and clips translate
  // node numbers through newIndex_, which nodes fills, and clips also compares with the finished
  // nodes' rest transforms.
  Result<Model> run(const std::string& name) {
    Model m;
    m.name = name;
    if (auto r = textures(m); !r) return fail(r.error());
    if (auto r = materials(m); !r) return fail(r.error());
    if (auto r = meshes(m); !r) return fail(r.error());
    if (auto r = nodes(m); !r) return fail(r.error());
    if (auto r = skins(m); !r) return fail(r.error());
    if (auto r = clips(m); !r) return fail(r.error());
    return m;
  }

 private:
  // Messages read as file, place, fault, for example "tree.glb: materials[2]: uses texture 7,
  // which does not exist". The callers supply the place and a fault that reads on from it.
  Failure bad(const std::string& where, const std::string& fault) const { return fail(file_ + ": " + where + ": " + fault); }

  // Element `count` x `components` floats from an accessor; integer components are accepted
  // (as normalised values) only where `normalisedInts` allows them.
  Result<> floats(int index, int type, bool normalisedInts, const std::string& where, std::vector<float>& out,
                  size_t* count = nullptr) const {
    // Indices come from the file as signed ints, with -1 meaning absent. The sign is tested before
    // the cast to size_t, because a negative number would turn into a huge one.
    if (index < 0 || static_cast<size_t>(index) >= g_.accessors.size()) {
      return bad(where, "accessor " + std::to_string(index) + " does not exist");
    }
    const tg::Accessor& a = g_.accessors[static_cast<size_t>(index)];
    const std::string here = where + " (accessor " + std::to_string(index) + ")";
    if (a.type != type) return bad(here, "has the wrong element type");
    const int ct = a.componentType;
    const bool isFloat = ct == TINYGLTF_COMPONENT_TYPE_FLOAT;
    const bool isInt = ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE || ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
                       ct == TINYGLTF_COMPONENT_TYPE_BYTE || ct == TINYGLTF_COMPONENT_TYPE_SHORT;
    // Positions, normals, matrices and key times are requested with normalisedInts false and so
    // must be floats. Texture coordinates, colours, weights and rotation keys may also be 8 or 16
    // bit integers.
    if (!isFloat && !(normalisedInts && isInt)) return bad(here, "has a component type this model data cannot use");
    const int comps = tg::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    const size_t n = a.count;
    std::vector<std::uint8_t> raw;
    if (auto r = bytes(a, here, raw); !r) return r;
    out.resize(n * static_cast<size_t>(comps));
    const size_t compSize = static_cast<size_t>(tg::GetComponentSizeInBytes(static_cast<std::uint32_t>(ct)));
    // `raw` is tightly packed, so component i starts at i * compSize whatever stride the file
    // used. The values are copied out with memcpy because a byte array gives no promise of
    // alignment for wider types.
    for (size_t i = 0; i < out.size(); ++i) {
      const std::uint8_t* p = raw.data() + i * compSize;
      float v = 0;
      switch (ct) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, p, 4); break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = *p / 255.f; break;
        // Signed types have one more negative value than positive ones: -128 / 127 is about
        // -1.008, which is clamped to -1 so that the range stays -1 to 1. The 16 bit case below
        // does the same for -32768.
        case TINYGLTF_COMPONENT_TYPE_BYTE: v = std::max(static_cast<std::int8_t>(*p) / 127.f, -1.f); break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          std::uint16_t s;
          std::memcpy(&s, p, 2);
          v = s / 65535.f;
          break;
        }
        // The component type was checked above, so what reaches this branch is the signed 16 bit
        // type.
        default: {
          std::int16_t s;
          std::memcpy(&s, p, 2);
          v = std::max(s / 32767.f, -1.f);
          break;
        }
      }
      // Refusing NaN and infinity here covers all float data at once: bounds, normals, weights and
      // key times are computed from these values without testing them again.
      if (!std::isfinite(v)) return bad(here, "holds a number that is not finite");
      out[i] = v;
    }
    if (count) *count = n;
    return {};
  }

  // Whole numbers from an unsigned integer accessor (indices, joints).
  Result<> integers(int index, int type, const std::string& where, std::vector<std::uint32_t>& out) const {
    if (index < 0 || static_cast<size_t>(index) >= g_.accessors.size()) {
      return bad(where, "accessor " + std::to_string(index) + " does not exist");
    }
    const tg::Accessor& a = g_.accessors[static_cast<size_t>(index)];
    const std::string here = where + " (accessor " + std::to_string(index) + ")";
    if (a.type != type) return bad(here, "has the wrong element type");
    const int ct = a.componentType;
    // Signed and float types are refused, so a value can be widened to 32 bits without a sign
    // question. Callers still have to compare the numbers with their own limits, as primitive does
    // for vertices and joints.
    if (ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
      return bad(here, "is not of unsigned integers");
    }
    std::vector<std::uint8_t> raw;
    if (auto r = bytes(a, here, raw); !r) return r;
    const size_t compSize = static_cast<size_t>(tg::GetComponentSizeInBytes(static_cast<std::uint32_t>(ct)));
    // The element count comes from the packed bytes and not from the accessor, so it counts
    // components: a VEC4 accessor of 10 elements gives 40 numbers.
    out.resize(raw.size() / compSize);
    for (size_t i = 0; i < out.size(); ++i) {
      const std::uint8_t* p = raw.data() + i * compSize;
      if (compSize == 1) {
        out[i] = *p;
      } else if (compSize == 2) {
        std::uint16_t s;
        std::memcpy(&s, p, 2);
        out[i] = s;
      } else {
        std::memcpy(&out[i], p, 4);
      }
    }
    return {};
  }

  // The accessor's elements, tightly packed, after checking that they lie inside their buffer.
  Result<> bytes(const tg::Accessor& a, const std::string& here, std::vector<std::uint8_t>& out) const {
    // A sparse accessor replaces some elements through a second set of indices and values. Reading
    // just the base data would give wrong numbers without any sign of it, so it is an error.
    if (a.sparse.isSparse) return bad(here, "is sparse, which model data does not use");
    const int compSizeI = tg::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    const int comps = tg::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    // tinygltf's size functions return a negative number for codes they do not know. This must be
    // tested before the casts to unsigned below, where -1 would become an enormous size.
    if (compSizeI <= 0 || comps <= 0) return bad(here, "has an unknown component or element type");
    const std::uint64_t elem = static_cast<std::uint64_t>(compSizeI) * static_cast<std::uint64_t>(comps);
    const std::uint64_t count = a.count;
    out.assign(static_cast<size_t>(count * elem), 0);
    if (count == 0 || a.bufferView < 0) return {};  // no buffer view: all zeros, as glTF says
    if (static_cast<size_t>(a.bufferView) >= g_.bufferViews.size()) {
      return bad(here, "uses buffer view " + std::to_string(a.bufferView) + ", which does not exist");
    }
    const tg::BufferView& v = g_.bufferViews[static_cast<size_t>(a.bufferView)];
    if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= g_.buffers.size()) {
      return bad(here, "uses a buffer view whose buffer does not exist");
    }
    const std::vector<unsigned char>& data = g_.buffers[static_cast<size_t>(v.buffer)].data;
    // Two nested checks are made: the view must end inside its buffer, then the accessor's last
    // element must end inside the view. The sums are done in 64 bits so that they do not depend on
    // the width of size_t.
    const std::uint64_t viewEnd = static_cast<std::uint64_t>(v.byteOffset) + v.byteLength;
    if (viewEnd > data.size()) return bad(here, "uses a buffer view that reaches past the end of its buffer");
    // A byteStride of 0 means that the elements lie back to back. A larger stride is that of
    // interleaved data, such as a position followed by a normal in one record.
    const std::uint64_t stride = v.byteStride ? v.byteStride : elem;
    if (stride < elem) return bad(here, "has a byte stride shorter than one element");
    const std::uint64_t start = static_cast<std::uint64_t>(v.byteOffset) + a.byteOffset;
    // The last element needs its own bytes but not a full stride after it. Three 12 byte elements
    // with a stride of 32 need 2 * 32 + 12 = 76 bytes from the start, not 96; demanding 96 would
    // refuse valid interleaved data. The early return for a count of 0 keeps count - 1 from
    // wrapping round.
    if (start + stride * (count - 1) + elem > viewEnd) return bad(here, "reads past the end of its buffer view");
    if (stride == elem) {
      std::memcpy(out.data(), data.data() + start, static_cast<size_t>(count * elem));
      return {};
    }
    // Interleaved data is gathered one element at a time, so callers see the same packed layout as
    // in the branch above.
    for (std::uint64_t i = 0; i < count; ++i) {
      std::memcpy(out.data() + i * elem, data.data() + start + i * stride, static_cast<size_t>(elem));
    }
    return {};
  }

  Result<> textures(Model& m) const {
    for (size_t i = 0; i < g_.textures.size(); ++i) {
      const tg::Texture& t = g_.textures[i];
      const std::string where = at("textures", i);
      ModelTexture out;
      out.name = t.name;
      if (t.source < 0 || static_cast<size_t>(t.source) >= g_.images.size()) return bad(where, "has no image");
      const tg::Image& image = g_.images[static_cast<size_t>(t.source)];
      const std::string imageWhere = at("images", static_cast<size_t>(t.source));
      // The texture's own name wins; the image's name is the fallback. Both may be empty, and then
      // the texture has no name.
      if (out.name.empty()) out.name = image.name;
      // An image without a buffer view is one given by a URI, which is refused because a model
      // keeps its images in the binary chunk.
      if (image.bufferView < 0) return bad(imageWhere, "is not stored in the file's binary data");
      tg::Accessor whole;  // the image's bytes, read with the buffer checks of an accessor
      // Described as single unsigned bytes, one element is 1 byte, so the count equals the view's
      // byte length and the copy is the encoded image exactly as stored.
      whole.bufferView = image.bufferView;
      whole.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
      whole.type = TINYGLTF_TYPE_SCALAR;
      if (static_cast<size_t>(image.bufferView) < g_.bufferViews.size()) {
        whole.count = g_.bufferViews[static_cast<size_t>(image.bufferView)].byteLength;
      }
      if (auto r = bytes(whole, imageWhere, out.data); !r) return r;
      out.mimeType = image.mimeType;
      if (t.sampler >= 0) {
        if (static_cast<size_t>(t.sampler) >= g_.samplers.size()) return bad(where, "uses a sampler that does not exist");
        const tg::Sampler& s = g_.samplers[static_cast<size_t>(t.sampler)];
        // The file sets wrapping for each axis, the model has one flag for both: clamping on
        // either axis clamps the whole texture. Without a sampler the flag keeps its default.
        out.clamp = s.wrapS == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE || s.wrapT == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
      }
      m.textures.push_back(std::move(out));
    }
    return {};
  }

  Result<> materials(Model& m) const {
    for (size_t i = 0; i < g_.materials.size(); ++i) {
      const tg::Material& mat = g_.materials[i];
      const std::string where = at("materials", i);
      ModelMaterial out;
      out.name = mat.name;
      const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
      if (f.size() == 4) out.baseColor = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]), static_cast<float>(f[3])};
      const int tex = mat.pbrMetallicRoughness.baseColorTexture.index;
      if (tex >= 0) {
        // One ModelTexture was pushed for each file texture, in order, so the file's number can be
        // checked against m.textures and stored as it is.
        if (static_cast<size_t>(tex) >= m.textures.size()) return bad(where, "uses texture " + std::to_string(tex) + ", which does not exist");
        out.texture = tex;
      }
      if (mat.emissiveFactor.size() == 3) {
        out.emissive = {static_cast<float>(mat.emissiveFactor[0]), static_cast<float>(mat.emissiveFactor[1]),
                        static_cast<float>(mat.emissiveFactor[2])};
      }
      out.metallic = static_cast<float>(mat.pbrMetallicRoughness.metallicFactor);
      out.roughness = static_cast<float>(mat.pbrMetallicRoughness.roughnessFactor);
      // The extras are the game's own settings on a material. A missing one leaves the default in
      // place, but one with an unexpected value is an error, so a misspelt setting does not pass
      // unnoticed.
      const tg::Value& x = mat.extras;
      if (x.IsObject()) {
        if (x.Has("jr_uv")) {
          const tg::Value& v = x.Get("jr_uv");
          if (!v.IsString() || v.Get<std::string>() != "box") return bad(where + ".extras.jr_uv", "must be \"box\"");
          out.boxUv = true;
        }
        if (x.Has("jr_tile_m")) {
          const tg::Value& v = x.Get("jr_tile_m");
          // Written as !(x > 0) and not x <= 0 because a NaN fails every comparison: this form
          // refuses it together with zero and negative sizes. Infinity needs the separate test.
          if (!v.IsNumber() || !(v.GetNumberAsDouble() > 0) || !std::isfinite(v.GetNumberAsDouble())) {
            return bad(where + ".extras.jr_tile_m", "must be a number of metres above 0");
          }
          out.tileMetres = static_cast<float>(v.GetNumberAsDouble());
        }
        if (x.Has("jr_scroll")) {
          const tg::Value& v = x.Get("jr_scroll");
          if (!v.IsString() || v.Get<std::string>() != "v") return bad(where + ".extras.jr_scroll", "must be \"v\"");
          out.scrolls = true;
        }
      }
      m.materials.push_back(std::move(out));
    }
    return {};
  }

  Result<> meshes(Model& m) const {
    for (size_t i = 0; i < g_.meshes.size(); ++i) {
      const tg::Mesh& mesh = g_.meshes[i];
      ModelMesh out;
      out.name = mesh.name;
      for (size_t k = 0; k < mesh.primitives.size(); ++k) {
        ModelPrimitive p;
        if (auto r = primitive(m, mesh.primitives[k], at("meshes", i) + "." + at("primitives", k), p); !r) return r;
        out.primitives.push_back(std::move(p));
      }
      m.meshes.push_back(std::move(out));
    }
    return {};
  }

  Result<> primitive(const Model& m, const tg::Primitive& src, const std::string& where, ModelPrimitive& p) const {
    // A mode of -1 means the file did not give one, and glTF's default is triangles. Strips, fans,
    // lines and points are refused, since the index code below takes three indices per triangle.
    if (src.mode != -1 && src.mode != TINYGLTF_MODE_TRIANGLES) return bad(where, "is not made of triangles");
    if (src.material >= 0) {
      if (static_cast<size_t>(src.material) >= m.materials.size()) {
        return bad(where, "uses material " + std::to_string(src.material) + ", which does not exist");
      }
      p.material = src.material;
    }
    // Gives the accessor number of a named attribute, or -1 when the primitive lacks it. The
    // optional attributes below are skipped on a negative result.
    auto attribute = [&](const char* name) {
      auto it = src.attributes.find(name);
      return it == src.attributes.end() ? -1 : it->second;
    };
    const std::string attr = where + ".attributes.";
    const int pos = attribute("POSITION");
    if (pos < 0) return bad(where, "has no POSITION");
    std::vector<float> positions;
    size_t n = 0;
    // POSITION is read first because its element count n sets the number of vertices. The other
    // attributes are measured against n before their values are indexed by vertex.
    if (auto r = floats(pos, TINYGLTF_TYPE_VEC3, false, attr + "POSITION", positions, &n); !r) return r;
    p.vertices.resize(n);
    for (size_t v = 0; v < n; ++v) {
      p.vertices[v].position = mirrored(Vector3{positions[v * 3], positions[v * 3 + 1], positions[v * 3 + 2]});
      p.bounds.add(p.vertices[v].position);
    }
    // perVertex is the number of components per element: for 100 vertices, normals must supply 300
    // floats and texture coordinates 200. A shorter array would be read past its end in the loops
    // that follow.
    auto sameCount = [&](const char* name, size_t values, size_t perVertex) -> Result<> {
      if (values != n * perVertex) return bad(attr + name, "has " + std::to_string(values / perVertex) + " elements for " + std::to_string(n) + " vertices");
      return {};
    };
    std::vector<float> buf;
    if (const int a = attribute("NORMAL"); a >= 0) {
      if (auto r = floats(a, TINYGLTF_TYPE_VEC3, false, attr + "NORMAL", buf); !r) return r;
      if (auto r = sameCount("NORMAL", buf.size(), 3); !r) return r;
      for (size_t v = 0; v < n; ++v) p.vertices[v].normal = mirrored(Vector3{buf[v * 3], buf[v * 3 + 1], buf[v * 3 + 2]}).normalized();
    }
    if (const int a = attribute("TEXCOORD_0"); a >= 0) {
      if (auto r = floats(a, TINYGLTF_TYPE_VEC2, true, attr + "TEXCOORD_0", buf); !r) return r;
      if (auto r = sameCount("TEXCOORD_0", buf.size(), 2); !r) return r;
      for (size_t v = 0; v < n; ++v) p.vertices[v].uv = {buf[v * 2], buf[v * 2 + 1]};
    }
    if (const int a = attribute("COLOR_0"); a >= 0) {
      // Colours may come with or without alpha, so the accessor's type is looked up first to
      // choose the layout. An index out of range falls through to the three-component case, where
      // floats reports it.
      const bool rgba = static_cast<size_t>(a) < g_.accessors.size() && g_.accessors[static_cast<size_t>(a)].type == TINYGLTF_TYPE_VEC4;
      const size_t c = rgba ? 4 : 3;
      if (auto r = floats(a, rgba ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3, true, attr + "COLOR_0", buf); !r) return r;
      if (auto r = sameCount("COLOR_0", buf.size(), c); !r) return r;
      for (size_t v = 0; v < n; ++v) {
        p.vertices[v].color = {buf[v * c], buf[v * c + 1], buf[v * c + 2], rgba ? buf[v * c + 3] : 1.f};
      }
    }
    const int joints = attribute("JOINTS_0"), weights = attribute("WEIGHTS_0");
    // Joints and weights are of use only as a pair; the comparison of the two tests is true when
    // exactly one of them is present.
    if ((joints >= 0) != (weights >= 0)) return bad(where, "has JOINTS_0 without WEIGHTS_0 or the other way round");
    if (joints >= 0) {
      std::vector<std::uint32_t> js;
      if (auto r = integers(joints, TINYGLTF_TYPE_VEC4, attr + "JOINTS_0", js); !r) return r;
      if (auto r = sameCount("JOINTS_0", js.size(), 4); !r) return r;
      if (auto r = floats(weights, TINYGLTF_TYPE_VEC4, true, attr + "WEIGHTS_0", buf); !r) return r;
      if (auto r = sameCount("WEIGHTS_0", buf.size(), 4); !r) return r;
      for (size_t v = 0; v < n; ++v) {
        ModelVertex& mv = p.vertices[v];
        float sum = 0;
        for (size_t k = 0; k < 4; ++k) {
          // The joint number is stored in one byte, so a value of 256 would wrap to 0 without this
          // test. The limit holds even for a slot with weight 0. Whether the number fits the skin
          // itself is checked later, by checkSkinnedNodes.
          if (js[v * 4 + k] > 255) return bad(attr + "JOINTS_0", "names joint " + std::to_string(js[v * 4 + k]) + "; a skin has at most 256");
          mv.joints[k] = static_cast<std::uint8_t>(js[v * 4 + k]);
          mv.weights[k] = std::max(buf[v * 4 + k], 0.f);
          sum += mv.weights[k];
        }
        // Weights are scaled to add up to 1: 0.5 and 0.25 become about 0.667 and 0.333. When the
        // sum is 0 a division would give NaN, so the vertex follows the first joint it names with
        // full weight.
        if (sum > 0) {
          for (float& w : mv.weights) w /= sum;
        } else {
          mv.weights = {1, 0, 0, 0};
        }
      }
      p.skinned = true;
    }
    if (src.indices >= 0) {
      std::vector<std::uint32_t> idx;
      if (auto r = integers(src.indices, TINYGLTF_TYPE_SCALAR, where + ".indices", idx); !r) return r;
      if (idx.size() % 3 != 0) return bad(where + ".indices", "is not a whole number of triangles");
      // Each index is checked against the vertex count here; smoothNormals then uses the indices
      // on p.vertices without a test of its own.
      for (std::uint32_t i : idx) {
        if (i >= n) return bad(where + ".indices", "names vertex " + std::to_string(i) + " of " + std::to_string(n));
      }
      p.indices = std::move(idx);
    } else {
      if (n % 3 != 0) return bad(where, "is not a whole number of triangles");
      p.indices.resize(n);
      // A primitive without indices uses its vertices in order, three per triangle. Giving it the
      // indices 0, 1, 2 and so on means later code has just one form to handle.
      for (size_t i = 0; i < n; ++i) p.indices[i] = static_cast<std::uint32_t>(i);
    }
    // The corners keep their order: mirroring x turns the file's counter-clockwise triangles
    // (right-handed) into triangles that are counter-clockwise seen from outside in the engine's
    // left-handed axes, where the cross product of two edges points inwards.
    if (attribute("NORMAL") < 0) smoothNormals(p);
    return {};
  }

  // Area-weighted vertex normals for a primitive that has none.
  static void smoothNormals(ModelPrimitive& p) {
    // The normals are sums, so they must start at zero. p.indices has to be filled and checked
    // before this runs, which is why primitive calls it last.
    for (ModelVertex& v : p.vertices) v.normal = Vector3::zero();
    for (size_t t = 0; t + 2 < p.indices.size(); t += 3) {
      ModelVertex& a = p.vertices[p.indices[t]];
      ModelVertex& b = p.vertices[p.indices[t + 1]];
      ModelVertex& c = p.vertices[p.indices[t + 2]];
      // The cross product is as long as twice the triangle's area, and it is added unnormalised so
      // that large triangles count for more. With a = (0, 0, 0), b = (1, 0, 0) and c = (0, 1, 0)
      // it is (0, 0, -1). Vertices that no other triangle shares keep the flat normal of their
      // own.
      const Vector3 n = cross(c.position - a.position, b.position - a.position);  // outwards (left-handed)
      a.normal = a.normal + n;
      b.normal = b.normal + n;
      c.normal = c.normal + n;
    }
    // A vertex used by no triangle, or just by ones without area, has a sum of zero, which has no
    // direction to normalise; it gets the up vector instead.
    for (ModelVertex& v : p.vertices) v.normal = v.normal.sqrLength() > 0 ? v.normal.normalized() : Vector3::up();
  }

  // Each branch divides by s, four times one quaternion component, and the tests pick a component
  // that is not small. For a true rotation s stays at 2 or more, so rounding errors are not blown
  // up. The block must hold a rotation without scale or reflection; transform divides the scale
  // out first.
  static Quaternion quatOf(const Mat4& r) {
    // Rotation from an orthonormal 3x3 block.
    const float tr = r.at(0, 0) + r.at(1, 1) + r.at(2, 2);
    Quaternion q;
    // With the identity the trace is 3, so s = 4 and w = 0.25 * 4 = 1, the other components being
    // 0.
    if (tr > 0) {
      const float s = std::sqrt(tr + 1.f) * 2.f;
      q = {(r.at(2, 1) - r.at(1, 2)) / s, (r.at(0, 2) - r.at(2, 0)) / s, (r.at(1, 0) - r.at(0, 1)) / s, 0.25f * s};
    } else if (r.at(0, 0) > r.at(1, 1) && r.at(0, 0) > r.at(2, 2)) {
      const float s = std::sqrt(1.f + r.at(0, 0) - r.at(1, 1) - r.at(2, 2)) * 2.f;
      q = {0.25f * s, (r.at(0, 1) + r.at(1, 0)) / s, (r.at(0, 2) + r.at(2, 0)) / s, (r.at(2, 1) - r.at(1, 2)) / s};
    } else if (r.at(1, 1) > r.at(2, 2)) {
      const float s = std::sqrt(1.f + r.at(1, 1) - r.at(0, 0) - r.at(2, 2)) * 2.f;
      q = {(r.at(0, 1) + r.at(1, 0)) / s, 0.25f * s, (r.at(1, 2) + r.at(2, 1)) / s, (r.at(0, 2) - r.at(2, 0)) / s};
    } else {
      const float s = std::sqrt(1.f + r.at(2, 2) - r.at(0, 0) - r.at(1, 1)) * 2.f;
      q = {(r.at(0, 2) + r.at(2, 0)) / s, (r.at(1, 2) + r.at(2, 1)) / s, 0.25f * s, (r.at(1, 0) - r.at(0, 1)) / s};
    }
    return q.normalized();
  }

  Result<> transform(const tg::Node& n, const std::string& where, ModelNode& out) const {
    auto finite = [](const std::vector<double>& v) {
      return std::all_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
    };
    // These numbers come from the JSON, not from a buffer, so the test in floats has not seen
    // them.
    if (!finite(n.matrix) || !finite(n.translation) || !finite(n.rotation) || !finite(n.scale)) {
      return bad(where, "has a transform that is not finite");
    }
    // A node gives either a matrix or separate parts. A full matrix wins and is split into
    // translation, rotation and scale, the form in which nodes are stored and animated.
    if (n.matrix.size() == 16) {
      Mat4 m;
      for (size_t i = 0; i < 16; ++i) m.m[i] = static_cast<float>(n.matrix[i]);
      // Mirroring comes first, so the parts taken from the matrix below are already in the
      // engine's axes and must not be mirrored again.
      m = mirrored(m);
      out.translation = m.translationPart();
      // The scale along each axis is the length of that column of the matrix. A length is never
      // negative, so a reflection has to be found through the determinant below.
      Vector3 s{Vector3{m.at(0, 0), m.at(1, 0), m.at(2, 0)}.length(), Vector3{m.at(0, 1), m.at(1, 1), m.at(2, 1)}.length(),
                Vector3{m.at(0, 2), m.at(1, 2), m.at(2, 2)}.length()};
      const float det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
                        m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
                        m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
      // A negative determinant means the matrix reflects, which no quaternion can express. Giving
      // the sign to the x scale leaves a plain rotation: the diagonal -2, 3, 1 yields the scale
      // (-2, 3, 1) and the identity rotation.
      if (det < 0) s.x = -s.x;
      Mat4 r = m;
      for (int c = 0; c < 3; ++c) {
        const float k = c == 0 ? s.x : c == 1 ? s.y : s.z;
        // A column of length 0 is set to zeros, since dividing by its scale would put NaN into the
        // rotation.
        for (int row = 0; row < 3; ++row) r.at(row, c) = k != 0 ? m.at(row, c) / k : 0.f;
      }
      out.rotation = quatOf(r);
      out.scale = s;
      return {};
    }
    if (n.translation.size() == 3) {
      out.translation = mirrored(Vector3{static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                                         static_cast<float>(n.translation[2])});
    }
    if (n.rotation.size() == 4) {
      out.rotation = mirrored(Quaternion{static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
                                         static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])})
                         .normalized();
    }
    if (n.scale.size() == 3) {
      // Scale is copied without mirroring: negating x before and after a scale along the axes
      // cancels out.
      out.scale = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]), static_cast<float>(n.scale[2])};
    }
    return {};
  }

  // Nodes in an order where parents come first; `order_[file index]` is the new index.
  Result<> nodes(Model& m) {
    const size_t count = g_.nodes.size();
    std::vector<int> parent(count, -1);
    for (size_t i = 0; i < count; ++i) {
      for (int c : g_.nodes[i].children) {
        if (c < 0 || static_cast<size_t>(c) >= count) return bad(at("nodes", i) + ".children", "names node " + std::to_string(c) + ", which does not exist");
        // The parent slot is already taken when a node is listed twice, be it by two parents or
        // twice by one. A single parent per node also means the walk below reaches a node at most
        // once, so it comes to an end.
        if (parent[static_cast<size_t>(c)] != -1 || static_cast<size_t>(c) == i) {
          return bad(at("nodes", static_cast<size_t>(c)), "has more than one parent or is its own child");
        }
        parent[static_cast<size_t>(c)] = static_cast<int>(i);
      }
    }
    // Breadth first from the parentless nodes; whatever is left over lies on a cycle.
    std::vector<int> order;
    order.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      if (parent[i] == -1) order.push_back(static_cast<int>(i));
    }
    // The list serves as the queue: it grows while it is walked, so the size is read afresh on
    // each round. A node's children are added when the node itself is reached and thus land after
    // it.
    for (size_t k = 0; k < order.size(); ++k) {
      for (int c : g_.nodes[static_cast<size_t>(order[k])].children) order.push_back(c);
    }
    // On a cycle each node has a parent, so none of them enters the list. With 0 and 1 as each
    // other's child the list stays empty, and 0 differs from 2.
    if (order.size() != count) return bad("nodes", "the node tree has a cycle");
    newIndex_.assign(count, -1);
    // Turns the order round, from new to old into old to new. If file node 0 is a child of node 2,
    // and 1 and 2 have no parent, the order is 1, 2, 0 and newIndex_ becomes 2, 0, 1.
    for (size_t k = 0; k < order.size(); ++k) newIndex_[static_cast<size_t>(order[k])] = static_cast<int>(k);

    m.nodes.resize(count);
    for (size_t k = 0; k < count; ++k) {
      const size_t i = static_cast<size_t>(order[k]);
      const tg::Node& n = g_.nodes[i];
      const std::string where = at("nodes", i);
      ModelNode& out = m.nodes[k];
      out.name = n.name;
      // Parent and child numbers are stored as new indices. Since parents come first, out.parent
      // is smaller than k, and one pass from front to back can build world transforms from
      // finished parents.
      out.parent = parent[i] < 0 ? -1 : newIndex_[static_cast<size_t>(parent[i])];
      for (int c : n.children) out.children.push_back(newIndex_[static_cast<size_t>(c)]);
      if (auto r = transform(n, where, out); !r) return r;
      if (n.mesh >= 0) {
        if (static_cast<size_t>(n.mesh) >= m.meshes.size()) return bad(where, "uses mesh " + std::to_string(n.mesh) + ", which does not exist");
        out.mesh = n.mesh;
      }
      if (n.skin >= 0) {
        // The file's skin list is used for the check because m.skins is still empty at this point:
        // skins runs after nodes, as it needs newIndex_.
        if (static_cast<size_t>(n.skin) >= g_.skins.size()) return bad(where, "uses skin " + std::to_string(n.skin) + ", which does not exist");
        out.skin = n.skin;
      }
      if (n.extras.IsObject() && n.extras.Has("jr_resize")) {
        const tg::Value& v = n.extras.Get("jr_resize");
        const std::string mode = v.IsString() ? v.Get<std::string>() : "";
        if (mode == "box") {
          out.resize = ResizeMode::Box;
        } else if (mode == "xz") {
          out.resize = ResizeMode::Xz;
        } else {
          return bad(where + ".extras.jr_resize", "must be \"box\" or \"xz\"");
        }
      }
    }
    // Without a default scene the first one is taken. If that scene does not exist either, the
    // parentless nodes become the roots. Nodes outside the chosen scene stay in m.nodes but are
    // not reached from m.roots.
    const int sceneIndex = g_.defaultScene >= 0 ? g_.defaultScene : 0;
    if (static_cast<size_t>(sceneIndex) < g_.scenes.size()) {
      for (int r : g_.scenes[static_cast<size_t>(sceneIndex)].nodes) {
        if (r < 0 || static_cast<size_t>(r) >= count) return bad(at("scenes", static_cast<size_t>(sceneIndex)), "names node " + std::to_string(r) + ", which does not exist");
        if (parent[static_cast<size_t>(r)] != -1) return bad(at("scenes", static_cast<size_t>(sceneIndex)), "names node " + std::to_string(r) + ", which has a parent");
        m.roots.push_back(newIndex_[static_cast<size_t>(r)]);
      }
    } else {
      for (size_t k = 0; k < count; ++k) {
        if (m.nodes[k].parent == -1) m.roots.push_back(static_cast<int>(k));
      }
    }
    return {};
  }

  Result<> skins(Model& m) const {
    for (size_t i = 0; i < g_.skins.size(); ++i) {
      const tg::Skin& s = g_.skins[i];
      const std::string where = at("skins", i);
      ModelSkin out;
      for (int j : s.joints) {
        // newIndex_ has one entry per file node once nodes has run, so its size doubles as the
        // node count for this check.
        if (j < 0 || static_cast<size_t>(j) >= newIndex_.size()) return bad(where + ".joints", "names node " + std::to_string(j) + ", which does not exist");
        out.joints.push_back(newIndex_[static_cast<size_t>(j)]);
      }
      if (out.joints.size() > 256) return bad(where, "has more than 256 joints");
      // glTF lets a skin leave out its inverse bind matrices, which then count as identities.
      out.inverseBind.assign(out.joints.size(), Mat4::identity());
      if (s.inverseBindMatrices >= 0) {
        std::vector<float> mats;
        if (auto r = floats(s.inverseBindMatrices, TINYGLTF_TYPE_MAT4, false, where + ".inverseBindMatrices", mats); !r) return r;
        if (mats.size() < out.joints.size() * 16) return bad(where + ".inverseBindMatrices", "has fewer matrices than joints");
        for (size_t j = 0; j < out.joints.size(); ++j) {
          Mat4 mm;
          std::copy_n(mats.begin() + static_cast<std::ptrdiff_t>(j * 16), 16, mm.m.begin());
          // The vertices and node transforms have been mirrored, so these matrices must be too.
          // The two mirrorings of x between matrix and vertex cancel, and a skinned vertex comes
          // out as the mirror image of the file's result.
          out.inverseBind[j] = mirrored(mm);
        }
      }
      m.skins.push_back(std::move(out));
    }
    return {};
  }

  Result<> clips(Model& m) const {
    for (size_t i = 0; i < g_.animations.size(); ++i) {
      const tg::Animation& a = g_.animations[i];
      ModelClip clip;
      clip.name = a.name;
      std::vector<ModelChannel> channels;
      for (size_t c = 0; c < a.channels.size(); ++c) {
        const tg::AnimationChannel& ch = a.channels[c];
        const std::string where = at("animations", i) + "." + at("channels", c);
        ModelChannel out;
        if (ch.target_path == "translation") {
          out.path = ChannelPath::Translation;
        } else if (ch.target_path == "rotation") {
          out.path = ChannelPath::Rotation;
        } else if (ch.target_path == "scale") {
          out.path = ChannelPath::Scale;
        } else {
          // The channel is left out before its node and sampler are looked at, so a fault in those
          // does not stop the model from loading.
          continue;  // morph target weights: not used
        }
        if (ch.target_node < 0 || static_cast<size_t>(ch.target_node) >= newIndex_.size()) {
          return bad(where, "targets node " + std::to_string(ch.target_node) + ", which does not exist");
        }
        out.node = newIndex_[static_cast<size_t>(ch.target_node)];
        if (ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= a.samplers.size()) {
          return bad(where, "uses sampler " + std::to_string(ch.sampler) + ", which does not exist");
        }
        const tg::AnimationSampler& s = a.samplers[static_cast<size_t>(ch.sampler)];
        const std::string sw = at("animations", i) + "." + at("samplers", static_cast<size_t>(ch.sampler));
        if (s.interpolation == "STEP") {
          out.step = true;
        } else if (s.interpolation != "LINEAR") {
          // Cubic spline keys carry two tangents beside each value, three elements per key, which
          // the one-value-per-key layout checked below cannot hold.
          return bad(sw, "has " + s.interpolation + " keys; models use LINEAR or STEP");
        }
        if (auto r = floats(s.input, TINYGLTF_TYPE_SCALAR, false, sw + ".input", out.times); !r) return r;
        const bool rot = out.path == ChannelPath::Rotation;
        if (auto r = floats(s.output, rot ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3, rot, sw + ".output", out.values); !r) return r;
        const size_t per = rot ? 4 : 3;
        if (out.times.empty()) return bad(sw + ".input", "has no keys");
        if (out.values.size() != out.times.size() * per) return bad(sw + ".output", "does not have one value per key");
        for (size_t k = 0; k < out.times.size(); ++k) {
          // Equal neighbouring times are allowed; only a step back is refused. As the times are in
          // order, back() is the latest key, on which the duration below relies.
          if (out.times[k] < 0 || (k > 0 && out.times[k] < out.times[k - 1])) return bad(sw + ".input", "has key times that go backwards or below 0");
        }
        for (size_t k = 0; k < out.times.size(); ++k) {
          float* v = &out.values[k * per];
          // Keys must live in the same mirrored space as the nodes they replace. Rotations are
          // also normalised, which evens out the rounding of integer keys; scales need no change,
          // as in transform.
          if (rot) {
            const Quaternion q = mirrored(Quaternion{v[0], v[1], v[2], v[3]}).normalized();
            v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w;
          } else if (out.path == ChannelPath::Translation) {
            v[0] = -v[0];
          }
        }
        // The duration is taken before constant channels are cut down to one key and before any
        // are dropped, so a pose held still for 2 seconds still gives a clip 2 seconds long.
        clip.duration = std::max(clip.duration, out.times.back());
        // A channel that holds one value throughout (the exporter samples every property of
        // every joint) keeps a single key: sampling it costs nothing.
        const bool constant = std::all_of(out.values.begin() + static_cast<std::ptrdiff_t>(per), out.values.end(),
                                          [&, i = size_t{0}](float v) mutable { return std::fabs(v - out.values[i++ % per]) <= kSameValue; });
        // Values are compared with the first key, component by component, not with the key before,
        // so a slow drift adds up and is noticed. A channel with a single key has nothing to
        // compare and counts as constant.
        if (constant) {
          out.times.resize(1);
          out.values.resize(per);
        }
        if (out.times.size() > 2) {
          // Looks for keys at regular intervals. Times of 0, 0.5 and 1 give a spacing of 0.5, and
          // a key may be off by a thousandth of it, 0.0005. Each key is compared with its place
          // counted from the first, so small errors cannot add up. If all times are equal the
          // spacing is 0 and is not recorded.
          const float spacing = (out.times.back() - out.times.front()) / static_cast<float>(out.times.size() - 1);
          bool even = spacing > 0;
          for (size_t k = 1; k < out.times.size() && even; ++k) {
            even = std::fabs(out.times[k] - (out.times.front() + spacing * static_cast<float>(k))) <= spacing * 1e-3f;
          }
          if (even) out.spacing = spacing;
        }
        channels.push_back(std::move(out));
      }
      // A constant channel that holds the node's rest value changes nothing: sampling skips it.
      for (ModelChannel& ch : channels) {
        // The test must come after the reduction to one key, which is how a constant channel is
        // recognised. ch.node is already the new index, so it fits m.nodes directly.
        if (ch.times.size() != 1 || !restValue(m.nodes[static_cast<size_t>(ch.node)], ch)) clip.channels.push_back(std::move(ch));
      }
      m.clips.push_back(std::move(clip));
    }
    return {};
  }

  // Both sides are in mirrored space: the nodes were converted by transform and the keys in clips.
  // Only the first key is looked at, so the caller must pass a channel of one key.
  static bool restValue(const ModelNode& n, const ModelChannel& ch) {
    const float* v = ch.values.data();
    auto near = [](float a, float b) { return std::fabs(a - b) <= kSameValue; };
    switch (ch.path) {
      case ChannelPath::Translation: return near(v[0], n.translation.x) && near(v[1], n.translation.y) && near(v[2], n.translation.z);
      case ChannelPath::Scale: return near(v[0], n.scale.x) && near(v[1], n.scale.y) && near(v[2], n.scale.z);
      // A quaternion and its negative stand for the same rotation, so the sign of the dot product
      // is dropped; comparing component by component would miss that match.
      case ChannelPath::Rotation: return std::fabs(dot(Quaternion{v[0], v[1], v[2], v[3]}, n.rotation)) >= 1.f - kSameValue * kSameValue;
    }
    return false;
  }

  const tg::Model& g_;
  const std::string& file_;
  // New node index for each file node index. It is empty until nodes has run, and skins and clips
  // must not read it before then.
  std::vector<int> newIndex_;
};

// A skinned primitive's joint numbers must lie within the skin of each node that shows it.
Result<> checkSkinnedNodes(const Model& m, const std::string& file) {
  // This waits until the whole model is built, since the mesh and the skin meet only in a node,
  // and one mesh may be shown by several nodes with different skins. The indices used here were
  // checked in Converter::nodes.
  for (size_t i = 0; i < m.nodes.size(); ++i) {
    const ModelNode& n = m.nodes[i];
    if (n.mesh < 0 || n.skin < 0) continue;
    const size_t joints = m.skins[static_cast<size_t>(n.skin)].joints.size();
    for (const ModelPrimitive& p : m.meshes[static_cast<size_t>(n.mesh)].primitives) {
      if (!p.skinned) continue;
      for (const ModelVertex& v : p.vertices) {
        for (size_t k = 0; k < 4; ++k) {
          // Slots with weight 0 are passed over because they add nothing to the vertex, whatever
          // joint number fills them. The joint number counts within the skin's list and is not a
          // node index.
          if (v.weights[k] > 0 && v.joints[k] >= joints) {
            return fail(file + ": meshes[" + std::to_string(n.mesh) + "]: a vertex names joint " + std::to_string(v.joints[k]) +
                        " of a skin with " + std::to_string(joints));
          }
        }
      }
    }
  }
  return {};
}

}  // namespace

Result<Model> parseModel(const std::uint8_t* data, std::size_t size, const std::string& shownName, const std::string& name) {
  // The limit also keeps the size within an unsigned int, to which it is cast for tinygltf below.
  // Shifting by 20 turns bytes into megabytes: 256.
  if (size > kMaxFileBytes) return fail(shownName + ": file: larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
  tg::TinyGLTF loader;
  loader.SetImageLoader(keepImageEncoded, nullptr);
  // Both sets of callbacks must be in place before the load: they keep the loader from touching
  // other files and from decoding images.
  loader.SetFsCallbacks({noFileExists, keepPath, noFileRead, noFileWrite, nullptr});
  tg::Model g;
  std::string err, warn;
  bool ok = false;
  try {
    ok = loader.LoadBinaryFromMemory(&g, &err, &warn, data, static_cast<unsigned int>(size), "");
  } catch (const std::exception& e) {
    // An exception during the load becomes an ordinary error: ok is still false, so the message
    // goes out by the same path as tinygltf's own.
    err = e.what();
  }
  if (!ok) return fail(shownName + ": glTF: " + firstLine(err));
  Result<Model> m = Converter(g, shownName).run(name);
  if (!m) return m;
  // The error is wrapped again because the check returns a Result without a value, while this
  // function returns one that holds a Model.
  if (auto r = checkSkinnedNodes(*m, shownName); !r) return fail(r.error());
  m->computeBounds();
  return m;
}

Result<Model> loadModel(const std::filesystem::path& file, const std::string& shownName) {
  std::error_code ec;
  // symlink_status does not follow links, so a symbolic link is seen as a link and refused below
  // as not a regular file, even when its target is one.
  const auto status = std::filesystem::symlink_status(file, ec);
  if (ec || !std::filesystem::exists(status)) return fail(shownName + ": file: not found");
  if (!std::filesystem::is_regular_file(status)) return fail(shownName + ": file: not a regular file");
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) return fail(shownName + ": file: cannot be read (" + ec.message() + ")");
  // The size is checked before reading so that a huge file is not brought into memory first.
  // parseModel repeats the test on the bytes it is given, as it can also be called without this
  // function.
  if (size > kMaxFileBytes) return fail(shownName + ": file: larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
  const Result<std::string> bytes = readRegularFile(file);
  if (!bytes) return fail(shownName + ": file: " + bytes.error());
  // The model's name is the file name without folder and extension: "props/tree.glb" gives "tree".
  // Messages use shownName instead. `bytes` stays alive until parseModel returns.
  return parseModel(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size(), shownName, file.stem().string());
}

}  // namespace jr
