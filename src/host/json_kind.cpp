/*
 * Maps a JSON value's type tag to a static phrase; integer, unsigned and float tags share the
 * default branch.
 */
#include "host/json_kind.h"

namespace jr {

const char* jsonKindName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "true or false";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "a number";
  }
}

}  // namespace jr
