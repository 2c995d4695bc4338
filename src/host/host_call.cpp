#include "host/host_call.h"

#include "engine/world.h"

namespace jr {

bool sendHostCall(World& world, const std::string& method, const std::vector<std::string>& args) {
  try {
    return callHost(world.host(), method, args);
  } catch (...) {
    // callHost catches standard exceptions; anything else a bridge throws ends up here, after
    // both references have released themselves.
    return false;
  }
}

}  // namespace jr
