#pragma once
// Scene, template and asset files are JSON; objects keep their keys in file order so that files
// written back by the authoring tool read the way designers wrote them.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace jr {
using Json = nlohmann::ordered_json;

/// Parses JSON text read from `shownName`; a syntax error or a number out of range throws a
/// LoadError naming the file with the line and column of the fault.
Json parseJsonText(std::string_view text, const std::string& shownName);

/// Two-space indented text with short arrays of numbers or strings kept on one line
/// ("position": [0, 1.5, 0]), the form the shipped files use.
std::string dumpForDesigners(const Json& j);
}  // namespace jr
