#pragma once
// Scene, template and asset files are JSON; objects keep their keys in file order so that files
// written back by the authoring tool read the way designers wrote them.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/json_fwd.h"

namespace jr {

/// Deepest nesting of arrays and objects a JSON file may have: far beyond any scene (the shipped
/// ones reach 15), and shallow enough that no reader or writer of the tree runs out of stack.
inline constexpr int kMaxJsonDepth = 256;

/// Parses JSON text read from `shownName`. Throws a LoadError naming the file with the line and
/// column of the fault for: a syntax error, content after the value, a number out of range, a
/// NUL byte anywhere, nesting deeper than kMaxJsonDepth.
Json parseJsonText(std::string_view text, const std::string& shownName);

/// Two-space indented text with short arrays of numbers or strings kept on one line
/// ("position": [0, 1.5, 0]), the form the shipped files use.
std::string dumpForDesigners(const Json& j);
}  // namespace jr
