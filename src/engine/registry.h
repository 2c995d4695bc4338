#pragma once
// The reflection registry: each component kind registers its name, factory, serialised fields
// (under their own names, Chinese ones included), the methods that events, delayed calls, messages
// and host messages may call, its authoring commands and the reset of its process-wide statics.
// One registration per kind, next to the class:
//
//   void PlayerController::reflect(KindBuilder<PlayerController>& k) {
//     k.field("MoveSpeed", &PlayerController::MoveSpeed);
//     k.method("ButtonJump", &PlayerController::ButtonJump);
//   }
//   registry.add<PlayerController>("PlayerController");
//
// The .cpp defining `reflect` includes engine/codec.h as well (the registry itself names no codec,
// so that holding or querying a registry does not compile the JSON library). A field of a type
// without a codec, or a method with an unsupported signature, fails to compile.
// A kind with `static void resetStatics()` is found the way `reflect` is: Registry::resetStatics()
// runs it, so a new static is reset by writing that function, never by adding to a list.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/field_info.h"
#include "engine/value.h"

namespace jr {

using FieldInfo = FieldInfoT<Component>;

/// One callable method. `target` is the component (or, for object methods, the scene object).
struct MethodInfo {
  std::string name;
  ArgType arg = ArgType::None;
  std::function<void(EngineObject& target, const Value& argument)> call;
};

/// An authoring command (run by the authoring tool on a component, never at run time).
struct CommandInfo {
  std::string name;
  std::function<void(Component&)> run;
};

struct ComponentKind {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> factory;
  std::uint32_t hooks = 0;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  std::vector<CommandInfo> commands;
  /// T::resetStatics when the kind has one (a kind that inherits it shares its base's).
  void (*resetStatics)() = nullptr;

  const FieldInfo* findField(std::string_view n) const;
  /// The method `n` taking `arg`; nullptr if the kind has none.
  const MethodInfo* findMethod(std::string_view n, ArgType arg) const;
  const CommandInfo* findCommand(std::string_view n) const;
};

namespace detail {
template <class A>
constexpr ArgType argTypeFor() {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, int>) return ArgType::Int;
  else if constexpr (std::is_same_v<D, float>) return ArgType::Float;
  else if constexpr (std::is_same_v<D, bool>) return ArgType::Bool;
  else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return ArgType::String;
  else if constexpr (std::is_same_v<D, Vector2>) return ArgType::Vector2;
  else if constexpr (std::is_same_v<D, SceneObject*> || std::is_same_v<D, Ref<SceneObject>>) return ArgType::Object;
  else static_assert(sizeof(D) == 0, "unsupported method argument type");
}

template <class A>
decltype(auto) valueAs(const Value& v) {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, std::string_view>) return std::string_view(std::get<std::string>(v));
  else if constexpr (std::is_same_v<D, SceneObject*>) return std::get<Ref<SceneObject>>(v).get();
  else return std::get<D>(v);
}
}  // namespace detail

/// Builds a component kind's registration.
template <class T>
class KindBuilder {
 public:
  explicit KindBuilder(ComponentKind& kind) : kind_(kind) {}

  template <class C, class F>
  KindBuilder& field(std::string name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    kind_.fields.push_back({std::move(name),
                            [member](const Component& o, SaveContext& ctx) {
                              return Codec<F>::save(static_cast<const T&>(o).*member, ctx);
                            },
                            [member](Component& o, const Json& j, LoadContext& ctx) {
                              Codec<F>::load(static_cast<T&>(o).*member, j, ctx);
                            }});
    return *this;
  }

  /// A method without argument.
  template <class C, class Ret>
  KindBuilder& method(std::string name, Ret (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>);
    kind_.methods.push_back({std::move(name), ArgType::None, [fn](EngineObject& o, const Value&) {
                               (static_cast<C&>(static_cast<T&>(o)).*fn)();
                             }});
    return *this;
  }
  /// A method with one argument of a supported kind.
  template <class C, class Ret, class A>
  KindBuilder& method(std::string name, Ret (C::*fn)(A)) {
    static_assert(std::is_base_of_v<C, T>);
    kind_.methods.push_back({std::move(name), detail::argTypeFor<A>(), [fn](EngineObject& o, const Value& v) {
                               (static_cast<C&>(static_cast<T&>(o)).*fn)(detail::valueAs<A>(v));
                             }});
    return *this;
  }
  /// An authoring command.
  template <class C>
  KindBuilder& command(std::string name, void (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>);
    kind_.commands.push_back({std::move(name), [fn](Component& c) { (static_cast<C&>(static_cast<T&>(c)).*fn)(); }});
    return *this;
  }

 private:
  ComponentKind& kind_;
};

namespace detail {
template <class T>
constexpr std::uint32_t hookMask() {
  std::uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::onFrame), decltype(&Component::onFrame)>) m |= hooks::Frame;
  if constexpr (!std::is_same_v<decltype(&T::onStep), decltype(&Component::onStep)>) m |= hooks::Step;
  if constexpr (!std::is_same_v<decltype(&T::onLateFrame), decltype(&Component::onLateFrame)>) m |= hooks::LateFrame;
  if constexpr (!std::is_same_v<decltype(&T::onSceneLoaded), decltype(&Component::onSceneLoaded)>) m |= hooks::SceneLoaded;
  if constexpr (!std::is_same_v<decltype(&T::onPointerDown), decltype(&Component::onPointerDown)>) m |= hooks::PointerDown;
  if constexpr (!std::is_same_v<decltype(&T::onPointerUp), decltype(&Component::onPointerUp)>) m |= hooks::PointerUp;
  if constexpr (!std::is_same_v<decltype(&T::onPointerClick), decltype(&Component::onPointerClick)>) m |= hooks::PointerClick;
  if constexpr (!std::is_same_v<decltype(&T::onBeginDrag), decltype(&Component::onBeginDrag)>) m |= hooks::BeginDrag;
  if constexpr (!std::is_same_v<decltype(&T::onDrag), decltype(&Component::onDrag)>) m |= hooks::Drag;
  if constexpr (!std::is_same_v<decltype(&T::onEndDrag), decltype(&Component::onEndDrag)>) m |= hooks::EndDrag;
  return m;
}
template <class T>
concept Reflectable = requires(KindBuilder<T>& k) { T::reflect(k); };
template <class T>
concept HasStatics = requires { T::resetStatics(); };
}  // namespace detail

class Registry {
 public:
  Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  /// Registers component kind T under `name` (T::reflect is called when T has one).
  template <class T>
  ComponentKind& add(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    auto kind = std::make_unique<ComponentKind>();
    kind->name = std::move(name);
    kind->type = typeid(T);
    kind->hooks = detail::hookMask<T>();
    if constexpr (std::is_abstract_v<T>) {
      kind->factory = nullptr;
    } else {
      kind->factory = [] { return std::unique_ptr<Component>(new T()); };
    }
    if constexpr (detail::Reflectable<T>) {
      KindBuilder<T> builder(*kind);
      T::reflect(builder);
    }
    if constexpr (detail::HasStatics<T>) kind->resetStatics = &T::resetStatics;
    return insert(std::move(kind));
  }

  const ComponentKind* find(std::string_view name) const;
  const ComponentKind* find(std::type_index type) const;
  /// A method callable on a scene object itself (kind name "SceneObject" in event listeners).
  const MethodInfo* findObjectMethod(std::string_view name, ArgType arg) const;
  /// Every registered kind, in registration order.
  const std::vector<std::unique_ptr<ComponentKind>>& kinds() const { return kinds_; }
  /// Puts the process-wide statics of every registered kind back to their process-start values
  /// (each kind's resetStatics, in registration order).
  void resetStatics() const;

 private:
  ComponentKind& insert(std::unique_ptr<ComponentKind> kind);
  std::vector<std::unique_ptr<ComponentKind>> kinds_;
  std::unordered_map<std::string, ComponentKind*> byName_;
  std::unordered_map<std::type_index, ComponentKind*> byType_;
  std::vector<MethodInfo> objectMethods_;
};

/// Resets the process-wide statics of the kinds `registerKinds` registers (on a registry made for
/// the purpose): for programs and tests that start afresh in a process that already ran a game.
void resetKindStatics(void (*registerKinds)(Registry&));

}  // namespace jr
