/*
 * Turns script text into a list of timed events and hands each event to its command's handler once
 * its time has come. Commands have to be registered first, because the parser looks each one up
 * and applies its argument limits and optional check before keeping the event. Parsing stops at
 * the first problem and returns no events. The player looks commands up again by name in a table
 * it holds only by reference, so that table must outlive the player.
 */
#include "engine/script.h"

#include <charconv>
#include <cstdlib>

#include "engine/world.h"

namespace jr {

// Both limits are inclusive, and registering a name again replaces its earlier entry.
void ScriptCommands::add(std::string name, int minArgs, int maxArgs, Handler handler, Check check) {
  commands_[std::move(name)] = Entry{minArgs, maxArgs, std::move(handler), std::move(check)};
}

const ScriptCommands::Entry* ScriptCommands::find(std::string_view name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

// The quit handler keeps a reference to quitRequested, so the flag must live as long as the
// handler can be called.
void ScriptCommands::addEngineCommands(bool& quitRequested) {
  add("host", 2, 3, [](World& w, const ScriptEvent& e) {
    w.hostMessages().post(e.args[0], e.args[1], e.args.size() > 2 ? e.args[2] : std::string());
  });
  add("load", 1, 1, [](World& w, const ScriptEvent& e) {
    int index = 0;
    const std::string& a = e.args[0];
    auto [p, ec] = std::from_chars(a.data(), a.data() + a.size(), index);
    // Only an argument that is an int from end to end counts as an index: "3" loads index 3, while
    // "3b" or a number too large for int is taken as a name.
    if (ec == std::errc() && p == a.data() + a.size()) {
      w.loadScene(index);
    } else {
      w.loadScene(a);
    }
  });
  add(
      "timescale", 1, 1, [](World& w, const ScriptEvent& e) { w.time().setTimeScale(std::strtof(e.args[0].c_str(), nullptr)); },
      [](const ScriptEvent& e) -> std::string {
        char* end = nullptr;
        const float s = std::strtof(e.args[0].c_str(), &end);
        // The first test refuses an empty argument, the second trailing text as in "2x"; NaN
        // parses but then fails s >= 0.
        const bool number = end != e.args[0].c_str() && *end == '\0';
        return number && s >= 0 && s <= Time::kMaxTimeScale
                   ? ""
                   : "a time scale is a number from 0 to " + formatFloat(Time::kMaxTimeScale) + ", got \"" +
                         printable(e.args[0]) + "\"";
      });
  add("quit", 0, 0, [&quitRequested](World&, const ScriptEvent&) { quitRequested = true; });
}

namespace {
/// Splits a line into words, honouring double quotes. Returns the problem ("" when none): an
/// unclosed quote, or text right after a closing quote (with its column).
std::string splitWords(std::string_view line, std::vector<std::string>& out) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    // A "#" starts a comment only where a word would begin, so a#b stays one word.
    if (i >= line.size() || line[i] == '#') break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '\\' && i < line.size()) {
          word += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          word += c;
        }
      }
      if (!closed) return "unclosed quote";
      // Here i is the zero-based index after the closing quote: for "ab"c it is 4, reported as
      // column 5.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        return "column " + std::to_string(i + 1) + ": text right after a closing quote";
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    // Empty words are kept too, which is how "" passes an empty argument.
    out.push_back(std::move(word));
  }
  return {};
}
}  // namespace

ScriptParseResult parseScript(std::string_view text, std::string_view fileName, const ScriptCommands& commands) {
  ScriptParseResult result;
  int lineNo = 0;
  double last = 0;
  size_t pos = 0;
  auto fail = [&](const std::string& problem) {
    result.events.clear();
    result.error = printable(fileName, 4096) + ":" + std::to_string(lineNo) + ": " + problem;
    return result;
  };
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (const size_t nul = line.find('\0'); nul != std::string_view::npos) {
      return fail("column " + std::to_string(nul + 1) + ": a NUL byte (a script is text)");
    }
    std::vector<std::string> words;
    if (std::string problem = splitWords(line, words); !problem.empty()) return fail(problem);
    if (words.empty()) {
      if (end == text.size()) break;
      continue;
    }
    char* stop = nullptr;
    const double t = std::strtod(words[0].c_str(), &stop);
    // Writing !(t >= 0) rather than t < 0 also refuses NaN, and the upper limit refuses infinity.
    if (stop == words[0].c_str() || *stop != '\0' || !(t >= 0) || t > 1e9) return fail("expected a time in seconds, got \"" + printable(words[0]) + "\"");
    // Equal times are allowed and keep file order; applyDue relies on this ordering to stop at the
    // first event not yet due.
    if (t < last) return fail("times must not go backwards");
    last = t;
    if (words.size() < 2) return fail("missing command");
    const auto* entry = commands.find(words[1]);
    if (!entry) return fail("unknown command \"" + printable(words[1]) + "\"");
    const int argc = static_cast<int>(words.size()) - 2;
    if (argc < entry->minArgs || argc > entry->maxArgs) {
      return fail("\"" + words[1] + "\" takes " + std::to_string(entry->minArgs) +
                  (entry->maxArgs != entry->minArgs ? "-" + std::to_string(entry->maxArgs) : "") + " arguments, got " +
                  std::to_string(argc));
    }
    ScriptEvent ev;
    ev.time = t;
    ev.line = lineNo;
    ev.command = words[1];
    ev.args.assign(words.begin() + 2, words.end());
    // The argument count is already verified, so a check can index the required arguments
    // directly.
    if (entry->check) {
      if (std::string problem = entry->check(ev); !problem.empty()) return fail(problem);
    }
    result.events.push_back(std::move(ev));
    if (end == text.size()) break;
  }
  return result;
}

void ScriptPlayer::applyDue(World& world, double now) {
  // The small tolerance keeps rounding in the clock from delaying an event by a frame: one at 0.5
  // is already due at 0.4999999999.
  while (next_ < events_.size() && events_[next_].time <= now + 1e-9) {
    const ScriptEvent& e = events_[next_++];
    if (const auto* entry = commands_.find(e.command)) entry->handler(world, e);
  }
}

}  // namespace jr
