#pragma once
// Scene, template and asset files are JSON; objects keep their keys in file order so that files
// written back by the authoring tool read the way designers wrote them.

#include <nlohmann/json.hpp>

namespace jr {
using Json = nlohmann::ordered_json;
}
