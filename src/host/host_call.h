#pragma once
// One host call as every sender of the channel layer makes it: take the player class and from it
// the current activity, call the activity's void method `method` with the strings in `args` (in
// order, empty ones included), release the activity reference and then the class reference, on
// failure too. Every failure, of whatever kind, is caught; the caller only learns whether the
// call went through and writes its own failure line (or none). Nothing is cached between calls.

#include <string>
#include <vector>

namespace jr {

class World;

/// Makes the call on the world's host bridge; false when anything failed (no host, no activity,
/// no such method, the method failed).
bool sendHostCall(World& world, const std::string& method, const std::vector<std::string>& args = {});

}  // namespace jr
