#pragma once
// How the host folder's file readers (btnManager.json, host.json, host reports) name what they found where
// something else was expected: "expected an object, got a string".

#include "engine/json.h"

namespace jr {

/// "null", "true or false", "a string", "an array", "an object" or "a number".
const char* jsonKindName(const Json& j);

}  // namespace jr
