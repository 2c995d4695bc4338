/*
 * Maps each argument kind to the word shown for it in text; a value outside the enum gives "?".
 */
#include "engine/value.h"

namespace jr {

std::string_view argTypeName(ArgType t) {
  switch (t) {
    case ArgType::None: return "none";
    case ArgType::Int: return "int";
    case ArgType::Float: return "float";
    case ArgType::Bool: return "bool";
    case ArgType::String: return "string";
    case ArgType::Vector2: return "Vector2";
    case ArgType::Object: return "object";
  }
  return "?";
}

}  // namespace jr
