#pragma once
// The name of the engine's JSON type, for headers that only pass JSON by reference or pointer.
// Code that reads, builds or writes JSON includes engine/json.h.

#include <nlohmann/json_fwd.hpp>

namespace jr {
using Json = nlohmann::ordered_json;
}  // namespace jr
