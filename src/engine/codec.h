#pragma once
// How each field type is read from and written to scene files. Codec<T>::load throws a LoadError
// (through LoadContext::fail) that names the JSON location; references are resolved after every
// object of the file exists. Other layers add codecs for their own asset types by specialising
// Codec<T> next to the type.

#include <array>
#include <functional>
#include <memory>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/curve.h"
#include "common/event.h"
#include "common/math.h"
#include "engine/field_info.h"
#include "engine/json.h"
#include "engine/load_context.h"
#include "engine/object.h"
#include "engine/prefab.h"
#include "engine/reflect_fwd.h"
#include "engine/scene_object.h"
#include "engine/value.h"

namespace jr {

struct MethodInfo;

/// The name of an enumeration member as files store it (see EnumNames in engine/reflect_fwd.h); ""
/// for a value outside the names.
template <class E>
std::string_view enumName(E value) {
  const auto i = static_cast<size_t>(value);
  return i < EnumNames<E>::names.size() ? EnumNames<E>::names[i] : std::string_view{};
}

namespace detail {
const char* jsonTypeName(const Json& j);
[[noreturn]] void expected(LoadContext& ctx, const char* what, const Json& j);
float loadFloat(const Json& j, LoadContext& ctx);
template <size_t N>
std::array<float, N> loadFloats(const Json& j, LoadContext& ctx) {
  if (!j.is_array() || j.size() != N) ctx.fail("expected an array of " + std::to_string(N) + " numbers, got " + jsonTypeName(j));
  std::array<float, N> out{};
  for (size_t i = 0; i < N; ++i) {
    LoadScope s(ctx, i);
    out[i] = loadFloat(j[i], ctx);
  }
  return out;
}
Json saveFloat(float v);

/// Resolves `path` to an object of the file, failing with a clear message when absent.
SceneObject& resolveObject(const ObjectResolver& r, LoadContext& ctx, const std::string& path);
/// A persistent listener bound to its target: calls the method with the fixed argument, or with
/// the event's own argument (std::monostate for events without one). Does nothing once the
/// target is destroyed.
struct BoundListener {
  Ref<EngineObject> target;        // the component, or the scene object for object methods
  Ref<SceneObject> targetObject;   // where the target lives (for writing the path back)
  const MethodInfo* method = nullptr;
  bool hasFixed = false;
  Value fixed;
  void operator()(const Value& eventArgument) const;
};
std::shared_ptr<BoundListener> bindListener(const PersistentCall& call, ArgType eventArg, const ObjectResolver& r,
                                            LoadContext& ctx);
PersistentCall loadPersistentCall(const Json& j, LoadContext& ctx);
Json savePersistentCall(const PersistentCall& call, const BoundListener* bound, SaveContext& ctx);

template <class A>
constexpr ArgType eventArgType() {
  if constexpr (std::is_same_v<A, int>) return ArgType::Int;
  else if constexpr (std::is_same_v<A, float>) return ArgType::Float;
  else if constexpr (std::is_same_v<A, bool>) return ArgType::Bool;
  else if constexpr (std::is_same_v<A, Vector2>) return ArgType::Vector2;
  else if constexpr (std::is_same_v<A, std::string>) return ArgType::String;
  else static_assert(sizeof(A) == 0, "unsupported event argument type");
}

template <class T>
concept Record = requires(std::vector<FieldInfoT<T>>& v) { T::reflect(std::declval<FieldBuilder<T>&>()); };
}  // namespace detail

template <>
struct Codec<bool> {
  static void load(bool& v, const Json& j, LoadContext& ctx) {
    if (!j.is_boolean()) detail::expected(ctx, "true or false", j);
    v = j.get<bool>();
  }
  static Json save(bool v, SaveContext&) { return v; }
};

template <>
struct Codec<int> {
  static void load(int& v, const Json& j, LoadContext& ctx) {
    if (j.is_number_integer()) {
      const auto x = j.get<long long>();
      if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max()) ctx.fail("whole number out of range");
      v = static_cast<int>(x);
      return;
    }
    if (j.is_number_float()) {
      const double d = j.get<double>();
      if (d == std::floor(d) && std::fabs(d) < 2e9) {
        v = static_cast<int>(d);
        return;
      }
    }
    detail::expected(ctx, "a whole number", j);
  }
  static Json save(int v, SaveContext&) { return v; }
};

template <>
struct Codec<float> {
  static void load(float& v, const Json& j, LoadContext& ctx) { v = detail::loadFloat(j, ctx); }
  static Json save(float v, SaveContext&) { return detail::saveFloat(v); }
};

template <>
struct Codec<std::string> {
  static void load(std::string& v, const Json& j, LoadContext& ctx) {
    if (!j.is_string()) detail::expected(ctx, "a string", j);
    v = j.get<std::string>();
  }
  static Json save(const std::string& v, SaveContext&) { return v; }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void load(E& v, const Json& j, LoadContext& ctx) {
    const auto& names = EnumNames<E>::names;
    if (j.is_string()) {
      const std::string s = j.get<std::string>();
      for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == s) {
          v = static_cast<E>(i);
          return;
        }
      }
      std::string all;
      for (auto n : names) all += (all.empty() ? "" : ", ") + std::string(n);
      ctx.fail("unknown value \"" + s + "\" (one of: " + all + ")");
    }
    if (j.is_number_integer()) {
      const auto x = j.get<long long>();
      if (x < 0 || x >= static_cast<long long>(names.size())) ctx.fail("value " + std::to_string(x) + " out of range");
      v = static_cast<E>(x);
      return;
    }
    detail::expected(ctx, "a name", j);
  }
  static Json save(E v, SaveContext&) { return std::string(enumName(v)); }
};

template <>
struct Codec<Vector2> {
  static void load(Vector2& v, const Json& j, LoadContext& ctx) {
    auto a = detail::loadFloats<2>(j, ctx);
    v = {a[0], a[1]};
  }
  static Json save(Vector2 v, SaveContext&) { return Json::array({detail::saveFloat(v.x), detail::saveFloat(v.y)}); }
};

template <>
struct Codec<Vector3> {
  static void load(Vector3& v, const Json& j, LoadContext& ctx) {
    auto a = detail::loadFloats<3>(j, ctx);
    v = {a[0], a[1], a[2]};
  }
  static Json save(Vector3 v, SaveContext&) {
    return Json::array({detail::saveFloat(v.x), detail::saveFloat(v.y), detail::saveFloat(v.z)});
  }
};

/// Rotations are written as Euler angles in degrees.
template <>
struct Codec<Quaternion> {
  static void load(Quaternion& v, const Json& j, LoadContext& ctx) {
    auto a = detail::loadFloats<3>(j, ctx);
    v = Quaternion::euler(a[0], a[1], a[2]);
  }
  static Json save(Quaternion v, SaveContext& ctx) { return Codec<Vector3>::save(v.eulerAngles(), ctx); }
};

/// Colours: [r, g, b] or [r, g, b, a], each 0..1.
template <>
struct Codec<Color> {
  static void load(Color& v, const Json& j, LoadContext& ctx) {
    if (j.is_array() && j.size() == 3) {
      auto a = detail::loadFloats<3>(j, ctx);
      v = {a[0], a[1], a[2], 1.f};
      return;
    }
    auto a = detail::loadFloats<4>(j, ctx);
    v = {a[0], a[1], a[2], a[3]};
  }
  static Json save(Color v, SaveContext&) {
    return Json::array({detail::saveFloat(v.r), detail::saveFloat(v.g), detail::saveFloat(v.b), detail::saveFloat(v.a)});
  }
};

/// Curves: an array of keys, each [time, value] or [time, value, inTangent, outTangent]; a
/// tangent may be the string "inf" (a step).
template <>
struct Codec<AnimationCurve> {
  static void load(AnimationCurve& v, const Json& j, LoadContext& ctx);
  static Json save(const AnimationCurve& v, SaveContext& ctx);
};

template <>
struct Codec<Prefab> {
  static void load(Prefab& v, const Json& j, LoadContext& ctx);
  static Json save(const Prefab& v, SaveContext&) { return v.name.empty() ? Json() : Json(v.name); }
};

/// References: the object's path in the file ("Root/Child"), or null for none. A reference to a
/// component names the object; its first component of that kind is taken.
template <class T>
struct Codec<Ref<T>> {
  static void load(Ref<T>& v, const Json& j, LoadContext& ctx) {
    v = nullptr;
    if (j.is_null()) return;
    if (!j.is_string()) detail::expected(ctx, "an object path or null", j);
    std::string path = j.get<std::string>();
    Ref<T>* field = &v;
    ctx.defer([field, path](const ObjectResolver& r, LoadContext& c) {
      SceneObject& obj = detail::resolveObject(r, c, path);
      if constexpr (std::is_same_v<T, SceneObject>) {
        *field = &obj;
      } else if constexpr (std::is_same_v<T, Transform>) {
        *field = &obj.transform();
      } else if constexpr (std::is_same_v<T, LayoutRect>) {
        if (!obj.rect()) c.fail("object \"" + path + "\" has no layout rectangle");
        *field = obj.rect();
      } else {
        static_assert(std::is_base_of_v<Component, T>, "references point at objects, transforms, rectangles or components");
        T* comp = obj.getComponent<T>();
        if (!comp) c.fail("object \"" + path + "\" has no component of the referenced kind");
        *field = comp;
      }
    });
  }
  static Json save(const Ref<T>& v, SaveContext& ctx) {
    const T* t = v.get();
    if (!t) return Json();
    const SceneObject* obj = nullptr;
    if constexpr (std::is_same_v<T, SceneObject>) {
      obj = t;
    } else {
      obj = &t->object();
    }
    const std::string p = ctx.pathOf(obj);
    return p.empty() ? Json() : Json(p);
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static void load(std::vector<T>& v, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) detail::expected(ctx, "an array", j);
    v.clear();
    v.resize(j.size());  // element addresses stay put from here on (references resolve into them)
    for (size_t i = 0; i < j.size(); ++i) {
      LoadScope s(ctx, i);
      Codec<T>::load(v[i], j[i], ctx);
    }
  }
  static Json save(const std::vector<T>& v, SaveContext& ctx) {
    Json out = Json::array();
    for (const T& e : v) out.push_back(Codec<T>::save(e, ctx));
    return out;
  }
};

/// Plain serialisable records (`static void reflect(RecordBuilder<R>&)`): an object of fields.
template <class R>
const std::vector<FieldInfoT<R>>& recordFields() {
  static const std::vector<FieldInfoT<R>> fields = [] {
    std::vector<FieldInfoT<R>> f;
    FieldBuilder<R> b(f);
    R::reflect(b);
    return f;
  }();
  return fields;
}

template <class R>
struct Codec<R, std::enable_if_t<detail::Record<R>>> {
  static void load(R& v, const Json& j, LoadContext& ctx) {
    if (!j.is_object()) detail::expected(ctx, "an object", j);
    const auto& fields = recordFields<R>();
    for (auto it = j.begin(); it != j.end(); ++it) {
      LoadScope s(ctx, it.key());
      const FieldInfoT<R>* f = nullptr;
      for (const auto& fi : fields) {
        if (fi.name == it.key()) f = &fi;
      }
      if (!f) ctx.fail("unknown field \"" + it.key() + "\"");
      f->load(v, it.value(), ctx);
    }
  }
  static Json save(const R& v, SaveContext& ctx) {
    Json out = Json::object();
    for (const auto& f : recordFields<R>()) out[f.name] = f.save(v, ctx);
    return out;
  }
};

/// Designer events: an array of listeners
///   {"target": "Canvas/Joystick", "kind": "GameUIManager", "method": "InputJay", "arg": ...}
/// "arg" (optional) is a fixed argument; without it the method receives the event's own argument
/// (or none). A listener whose target, kind or method does not exist refuses the file.
template <class... Args>
struct Codec<Event<Args...>> {
  static constexpr ArgType eventArg() {
    if constexpr (sizeof...(Args) == 0) return ArgType::None;
    else return detail::eventArgType<std::remove_cvref_t<Args>...>();
  }
  static void load(Event<Args...>& v, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) detail::expected(ctx, "an array of listeners", j);
    v = Event<Args...>();
    for (size_t i = 0; i < j.size(); ++i) {
      LoadScope s(ctx, i);
      v.addPersistent(detail::loadPersistentCall(j[i], ctx));
    }
    Event<Args...>* event = &v;
    for (size_t i = 0; i < v.persistent().size(); ++i) {
      LoadScope s(ctx, i);
      ctx.defer([event, i](const ObjectResolver& r, LoadContext& c) {
        auto& p = event->persistent()[i];
        std::shared_ptr<detail::BoundListener> call = detail::bindListener(p.call, eventArg(), r, c);
        p.context = call;
        p.bound = [call](Args... a) {
          if constexpr (sizeof...(Args) == 0) (*call)(Value{});
          else (*call)(Value{a...});
        };
      });
    }
  }
  static Json save(const Event<Args...>& v, SaveContext& ctx) {
    Json out = Json::array();
    for (const auto& p : v.persistent()) {
      auto* bound = static_cast<const detail::BoundListener*>(p.context.get());
      out.push_back(detail::savePersistentCall(p.call, bound, ctx));
    }
    return out;
  }
};

}  // namespace jr
