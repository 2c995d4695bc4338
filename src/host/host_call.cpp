/*
 * Forwards a call to callHost on the world's own host bridge.
 */
#include "host/host_call.h"

#include "engine/world.h"

namespace jr {

bool sendHostCall(World& world, const std::string& method, const std::vector<std::string>& args) {
  return callHost(world.host(), method, args);
}

}  // namespace jr
