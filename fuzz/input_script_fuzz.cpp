// Input scripts: any text is either refused with "file:line: problem" and no event kept, or read
// into events in time order, which are then played into a world (keys, axes, pointer, host
// messages, scene loads, time scale) with a frame between distinct times.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/input.h"
#include "engine/script.h"
#include "fuzz_world.h"

namespace {

/// Frames played at most per input; later events are applied together after them.
constexpr int kMaxFrames = 120;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  bool quit = false;
  jr::ScriptCommands commands;
  commands.addEngineCommands(quit);
  jr::addInputCommands(commands);
  jr::ScriptParseResult parsed = jr::parseScript(text, "fuzz.txt", commands);
  if (!parsed.ok()) {
    if (!parsed.events.empty()) jr::fuzz::fail("a refused script kept events");
    if (parsed.error.rfind("fuzz.txt:", 0) != 0) jr::fuzz::fail("a refusal does not name the file");
    return 0;
  }
  double last = 0;
  for (const jr::ScriptEvent& e : parsed.events) {
    if (e.time < last) jr::fuzz::fail("events go back in time");
    if (!commands.has(e.command)) jr::fuzz::fail("an event has an unknown command");
    last = e.time;
  }

  jr::fuzz::FuzzWorld w;
  jr::ScriptPlayer player(commands, parsed.events);
  w->loadScene(0);
  int frames = 0;
  for (const jr::ScriptEvent& e : parsed.events) {
    if (frames >= kMaxFrames || quit) break;
    player.applyDue(*w, e.time);
    w->frame(0.05f);
    ++frames;
  }
  player.applyDue(*w, 1e18);
  w->runFrames(2, 0.05f);
  return 0;
}
