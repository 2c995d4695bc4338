/*
 * Converts floats, event listeners and animation curves between JSON and engine values, and
 * reports bad input through ctx.fail. A listener goes through two stages: loadPersistentCall keeps
 * target, kind, method and argument as plain data, and bindListener, given a resolver for the
 * file's objects, finds the object and picks the method overload. Calling the resulting
 * BoundListener runs the method, and savePersistentCall writes the data back, preferring what was
 * bound. Code after a failed check relies on ctx.fail not returning, since it uses the checked
 * value straight away.
 */
#include "engine/codec.h"

#include <cmath>
#include <optional>

#include "engine/registry.h"
#include "engine/world.h"

namespace jr::detail {

const char* jsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "a whole number";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "something else";
  }
}

void expected(LoadContext& ctx, const char* what, const Json& j) {
  ctx.fail(std::string("expected ") + what + ", got " + jsonTypeName(j));
}

float loadFloat(const Json& j, LoadContext& ctx) {
  if (!j.is_number()) expected(ctx, "a number", j);
  const double d = j.get<double>();
  // The range is tested on the double, before the cast, because converting a double that a float
  // cannot hold is undefined. The limit lies just below the largest float.
  if (!std::isfinite(d) || std::fabs(d) > 3.4e38) ctx.fail("number out of range");
  return static_cast<float>(d);
}

Json saveFloat(float v) {
  // Shortest text that reads back to the same float, written as a JSON number.
  if (v == std::floor(v) && std::fabs(v) < 1e9f) return static_cast<long long>(v);
  return Json::parse(formatFloat(v));
}

SceneObject& resolveObject(const ObjectResolver& r, LoadContext& ctx, const std::string& path) {
  SceneObject* o = r.find(path);
  if (!o) ctx.fail("no object \"" + path + "\" in this file");
  return *o;
}

namespace {
// Reads a fixed argument as the type the chosen method takes, through the same codecs that
// ordinary fields use, so both follow the same rules. An object is given by its path, and null
// means no object.
Value parseFixed(ArgType type, const Json& j, LoadContext& ctx, const ObjectResolver& r) {
  switch (type) {
    case ArgType::Int: {
      int v = 0;
      Codec<int>::load(v, j, ctx);
      return v;
    }
    case ArgType::Float: return loadFloat(j, ctx);
    case ArgType::Bool: {
      bool v = false;
      Codec<bool>::load(v, j, ctx);
      return v;
    }
    case ArgType::String: {
      std::string v;
      Codec<std::string>::load(v, j, ctx);
      return v;
    }
    case ArgType::Vector2: {
      Vector2 v;
      Codec<Vector2>::load(v, j, ctx);
      return v;
    }
    case ArgType::Object: {
      if (j.is_null()) return Ref<SceneObject>();
      std::string path;
      Codec<std::string>::load(path, j, ctx);
      return Ref<SceneObject>(&resolveObject(r, ctx, path));
    }
    case ArgType::None: break;
  }
  ctx.fail("this method takes no argument");
}

CallArgument toCallArgument(const Json& j) {
  if (j.is_boolean()) return j.get<bool>();
  // Whole numbers have to be tested before is_number, which is true for them as well. So 5 becomes
  // an int, 5.5 a float and [1, 2] a Vector2, while null, objects and other arrays end as
  // monostate.
  if (j.is_number_integer()) return static_cast<int>(j.get<long long>());
  if (j.is_number()) return j.get<float>();
  if (j.is_string()) return j.get<std::string>();
  if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) return Vector2{j[0].get<float>(), j[1].get<float>()};
  return std::monostate{};
}

Json fromValue(const Value& v, const SaveContext& ctx) {
  switch (argTypeOf(v)) {
    case ArgType::None: return Json();
    case ArgType::Int: return std::get<int>(v);
    case ArgType::Float: return saveFloat(std::get<float>(v));
    case ArgType::Bool: return std::get<bool>(v);
    case ArgType::String: return std::get<std::string>(v);
    case ArgType::Vector2: {
      auto p = std::get<Vector2>(v);
      return Json::array({saveFloat(p.x), saveFloat(p.y)});
    }
    case ArgType::Object: {
      // An object for which no path is found is written as null, the same as an empty reference.
      const std::string p = ctx.pathOf(std::get<Ref<SceneObject>>(v).get());
      return p.empty() ? Json() : Json(p);
    }
  }
  return Json();
}
}  // namespace

void BoundListener::operator()(const Value& eventArgument) const {
  EngineObject* t = target.get();
  // The target is checked at each call because a listener can be called when its object is no
  // longer there.
  if (!t || !method) return;
  // A listener on a component runs as that component (see acting.h).
  std::optional<ActingAs> acting;
  if (auto* c = dynamic_cast<const Component*>(t)) acting.emplace(c->world().actingTop(), *c);
  // A fixed argument takes precedence over the event's own. A method without a parameter gets an
  // empty Value, and otherwise the event's argument is handed through.
  if (hasFixed) {
    method->call(*t, fixed);
  } else if (method->arg == ArgType::None) {
    method->call(*t, Value{});
  } else {
    method->call(*t, eventArgument);
  }
}

PersistentCall loadPersistentCall(const Json& j, LoadContext& ctx) {
  if (!j.is_object()) expected(ctx, "a listener {\"target\", \"kind\", \"method\"}", j);
  PersistentCall call;
  for (auto it = j.begin(); it != j.end(); ++it) {
    // The scope adds the key to the place that errors raised inside this pass report.
    LoadScope s(ctx, it.key());
    if (it.key() == "target") Codec<std::string>::load(call.target, it.value(), ctx);
    else if (it.key() == "kind") Codec<std::string>::load(call.kind, it.value(), ctx);
    else if (it.key() == "method") Codec<std::string>::load(call.method, it.value(), ctx);
    else if (it.key() == "arg") {
      call.argument = toCallArgument(it.value());
      // monostate stands both for null and for a value of an unsupported shape; only the second is
      // an error, and null means no fixed argument.
      if (std::holds_alternative<std::monostate>(call.argument) && !it.value().is_null()) {
        ctx.fail("an argument must be a number, boolean, string or [x, y]");
      }
      if (it.value().is_string() && false) {
      }
    } else {
      ctx.fail("unknown key \"" + it.key() + "\" of a listener");
    }
  }
  // Required entries are checked after the loop because the keys may come in any order.
  if (call.target.empty() || call.method.empty()) ctx.fail("a listener needs \"target\" and \"method\"");
  if (call.kind.empty()) call.kind = "SceneObject";
  return call;
}

std::shared_ptr<BoundListener> bindListener(const PersistentCall& call, ArgType eventArg, const ObjectResolver& r,
                                            LoadContext& ctx) {
  // Binds in three steps: resolve the object, pick the overload on the object itself or on one of
  // its components, then convert the fixed argument to the type that overload takes.
  auto bound = std::make_shared<BoundListener>();
  SceneObject& obj = resolveObject(r, ctx, call.target);
  bound->targetObject = &obj;
  const Registry& reg = ctx.world().registry();
  const bool hasArg = !std::holds_alternative<std::monostate>(call.argument);
  // Picks the overload through findByArg, which hides whether the object or a component kind is
  // searched. Without a fixed argument, the overload taking the event's type is preferred to the
  // one taking nothing.
  auto choose = [&](auto findByArg) -> const MethodInfo* {
    if (hasArg) {
      // The fixed argument picks the overload whose type it reads as.
      for (ArgType t : {ArgType::Int, ArgType::Float, ArgType::Bool, ArgType::String, ArgType::Vector2, ArgType::Object}) {
        const MethodInfo* m = findByArg(t);
        if (!m) continue;
        // The order of the types decides between several fits: 3 takes an Int overload if there is
        // one and a Float overload otherwise, and a string takes String before it is tried as an
        // object path.
        const CallArgument& a = call.argument;
        const bool fits = (t == ArgType::Int && std::holds_alternative<int>(a)) ||
                          (t == ArgType::Float && (std::holds_alternative<float>(a) || std::holds_alternative<int>(a))) ||
                          (t == ArgType::Bool && std::holds_alternative<bool>(a)) ||
                          (t == ArgType::String && std::holds_alternative<std::string>(a)) ||
                          (t == ArgType::Vector2 && std::holds_alternative<Vector2>(a)) ||
                          (t == ArgType::Object && std::holds_alternative<std::string>(a));
        if (fits) return m;
      }
      return nullptr;
    }
    if (eventArg != ArgType::None) {
      if (const MethodInfo* m = findByArg(eventArg)) return m;
    }
    return findByArg(ArgType::None);
  };
  const MethodInfo* method = nullptr;
  if (call.kind == "SceneObject") {
    method = choose([&](ArgType t) { return reg.findObjectMethod(call.method, t); });
    bound->target = Ref<EngineObject>(static_cast<EngineObject*>(&obj));
  } else {
    const ComponentKind* kind = reg.find(call.kind);
    if (!kind) ctx.fail("unknown component kind \"" + call.kind + "\" in a listener");
    // The kind being known does not mean the object has such a component, so the two cases fail
    // with different messages.
    Component* target = obj.getComponent(call.kind);
    if (!target) ctx.fail("object \"" + call.target + "\" has no " + call.kind);
    method = choose([&](ArgType t) { return kind->findMethod(call.method, t); });
    bound->target = Ref<EngineObject>(static_cast<EngineObject*>(target));
  }
  if (!method) {
    std::string how = hasArg ? "with the given argument" : (eventArg == ArgType::None ? "without argument" : "taking " + std::string(argTypeName(eventArg)) + " or nothing");
    ctx.fail("\"" + call.kind + "\" has no method \"" + call.method + "\" " + how);
  }
  bound->method = method;
  if (hasArg) {
    // The argument goes back to JSON so that parseFixed can read it as the method's type: 3 for a
    // Float method becomes 3.0, and a string for an Object method is resolved to that object.
    Json raw;
    std::visit(
        [&](const auto& a) {
          using A = std::decay_t<decltype(a)>;
          if constexpr (std::is_same_v<A, Vector2>) raw = Json::array({a.x, a.y});
          else if constexpr (std::is_same_v<A, ObjectPath>) raw = a.path;
          else if constexpr (!std::is_same_v<A, std::monostate>) raw = a;
        },
        call.argument);
    LoadScope s(ctx, "arg");
    // This must follow the choice of method, whose parameter type decides how the value is read.
    bound->fixed = parseFixed(method->arg, raw, ctx, r);
    bound->hasFixed = true;
  }
  return bound;
}

Json savePersistentCall(const PersistentCall& call, const BoundListener* bound, SaveContext& ctx) {
  Json j = Json::object();
  std::string target = call.target;
  // The path is worked out again from the bound object, so a rename or move since loading is
  // saved. The loaded path stays when the object has none.
  if (bound) {
    const std::string p = ctx.pathOf(bound->targetObject.get());
    if (!p.empty()) target = p;
  }
  j["target"] = target;
  j["kind"] = call.kind;
  j["method"] = call.method;
  // A bound value is preferred to the loaded one because it refers to an object directly, so its
  // path is current too. The loaded argument is used for a call that has no fixed value bound.
  if (bound && bound->hasFixed) {
    j["arg"] = fromValue(bound->fixed, ctx);
  } else if (!std::holds_alternative<std::monostate>(call.argument)) {
    std::visit(
        [&](const auto& a) {
          using A = std::decay_t<decltype(a)>;
          if constexpr (std::is_same_v<A, Vector2>) j["arg"] = Json::array({saveFloat(a.x), saveFloat(a.y)});
          else if constexpr (std::is_same_v<A, ObjectPath>) j["arg"] = a.path;
          else if constexpr (std::is_same_v<A, float>) j["arg"] = saveFloat(a);
          else if constexpr (!std::is_same_v<A, std::monostate>) j["arg"] = a;
        },
        call.argument);
  }
  return j;
}

}  // namespace jr::detail

namespace jr {

void Codec<AnimationCurve>::load(AnimationCurve& v, const Json& j, LoadContext& ctx) {
  if (!j.is_array()) detail::expected(ctx, "an array of keys [time, value, inTangent, outTangent]", j);
  // Keys are gathered separately and v is assigned only after the last one has been read, so a bad
  // key never leaves a half-filled curve.
  std::vector<Keyframe> keys;
  for (size_t i = 0; i < j.size(); ++i) {
    LoadScope s(ctx, i);
    const Json& k = j[i];
    if (!k.is_array() || (k.size() != 2 && k.size() != 4)) ctx.fail("a key is [time, value] or [time, value, inTangent, outTangent]");
    auto num = [&](size_t n) {
      LoadScope sn(ctx, n);
      // JSON numbers cannot express infinity, so it is spelled as a string here and in save.
      if (k[n].is_string() && (k[n] == "inf" || k[n] == "-inf")) {
        return k[n] == "inf" ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
      }
      return detail::loadFloat(k[n], ctx);
    };
    // The short form [time, value] leaves both tangents at 0.
    Keyframe key{num(0), num(1), 0, 0};
    if (k.size() == 4) {
      key.inTangent = num(2);
      key.outTangent = num(3);
    }
    keys.push_back(key);
  }
  v = AnimationCurve(std::move(keys));
}

Json Codec<AnimationCurve>::save(const AnimationCurve& v, SaveContext&) {
  Json out = Json::array();
  auto num = [](float f) -> Json {
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    return detail::saveFloat(f);
  };
  for (const Keyframe& k : v.keys()) {
    // Only a key with both tangents at 0 may use the short form, since load fills in zeros: time
    // 1, value 2 with flat tangents becomes [1, 2]. If just one tangent is 0, all four numbers are
    // written.
    if (k.inTangent == 0 && k.outTangent == 0) {
      out.push_back(Json::array({num(k.time), num(k.value)}));
    } else {
      out.push_back(Json::array({num(k.time), num(k.value), num(k.inTangent), num(k.outTangent)}));
    }
  }
  return out;
}

}  // namespace jr
