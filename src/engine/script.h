#pragma once
// Timed input scripts for scripted runs (`jumprun --script FILE`) and tests.
//
// One event per line: a time in real seconds since the start, a command and its arguments,
// separated by blanks; "#" starts a comment; an argument with blanks is written in double quotes
// (\" and \\ inside quotes). Events are applied in file order before the first frame that starts
// at or after their time:
//
//   0.5   key down Space
//   0.6   key up Space
//   1.0   host QV_RewardManager RewardCallBack ""
//   12    quit
//
// Commands are registered by the subsystems that understand them (the engine: "host", "load",
// "timescale", "quit"; the input model: keys, axes, pointer); a line with an unknown command or
// the wrong number of arguments, a NUL byte, an unclosed quote or text right after a closing
// quote refuses the whole script with the file and line (and the column where it helps).

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jr {

class World;

struct ScriptEvent {
  double time = 0;
  int line = 0;
  std::string command;
  std::vector<std::string> args;
};

class ScriptCommands {
 public:
  using Handler = std::function<void(World&, const ScriptEvent&)>;
  /// Checks an event's arguments when the script is read: "" when fine, else the problem.
  using Check = std::function<std::string(const ScriptEvent&)>;
  /// Adds a command taking between minArgs and maxArgs arguments.
  void add(std::string name, int minArgs, int maxArgs, Handler handler, Check check = {});
  bool has(std::string_view name) const { return commands_.count(std::string(name)) > 0; }
  /// The engine's own commands: "host OBJECT METHOD [VALUE]", "load INDEX|NAME", "timescale S"
  /// (0 to Time::kMaxTimeScale), "quit" (sets quitRequested).
  void addEngineCommands(bool& quitRequested);

  struct Entry {
    int minArgs = 0, maxArgs = 0;
    Handler handler;
    Check check;
  };
  const Entry* find(std::string_view name) const;

 private:
  std::map<std::string, Entry, std::less<>> commands_;
};

struct ScriptParseResult {
  std::vector<ScriptEvent> events;
  std::string error;  ///< "file:line: problem" when refused
  bool ok() const { return error.empty(); }
};

/// Parses a script; nothing of a refused script is kept.
ScriptParseResult parseScript(std::string_view text, std::string_view fileName, const ScriptCommands& commands);

/// Feeds a parsed script into a world, frame by frame.
class ScriptPlayer {
 public:
  ScriptPlayer(const ScriptCommands& commands, std::vector<ScriptEvent> events)
      : commands_(commands), events_(std::move(events)) {}
  /// Applies every event due before a frame that starts at real time `now`.
  void applyDue(World& world, double now);
  bool finished() const { return next_ >= events_.size(); }

 private:
  const ScriptCommands& commands_;
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
};

}  // namespace jr
