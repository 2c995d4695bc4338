#pragma once
// The argument of a reflected method call: events, delayed calls, sent messages and host messages
// all call registered methods with zero or one argument of these kinds.

#include <string>
#include <string_view>
#include <variant>

#include "common/math.h"
#include "engine/object.h"

namespace jr {

class SceneObject;

enum class ArgType { None, Int, Float, Bool, String, Vector2, Object };

using Value = std::variant<std::monostate, int, float, bool, std::string, Vector2, Ref<SceneObject>>;

/// The kind of argument a Value carries.
inline ArgType argTypeOf(const Value& v) { return static_cast<ArgType>(v.index()); }
std::string_view argTypeName(ArgType t);

}  // namespace jr
