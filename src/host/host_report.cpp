/*
 * Records the traffic between game and host as one JSON object per line, and reads such reports
 * back. The recorder is the world's host watcher: each callback appends a line through add(),
 * fills it in, then passes it to write(), which sends it to the output file if one is open. Lines
 * also stay in memory, so writeTo can start a file late and still include the earlier ones.
 * finish() adds the end line and commits the file; callbacks after it record nothing. The parsing
 * half checks the fields that toReportText writes, and videoEnds pairs video calls with their
 * outcomes.
 */
#include "host/host_report.h"

#include "common/files.h"
#include "common/utf8.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/component.h"
#include "engine/json.h"
#include "engine/load_context.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/world.h"
#include "host/json_kind.h"

namespace jr {

namespace {

// Indexed by the numeric value of HostReportDir in dirName and turned back into it in
// parseReportLine, so the order here must follow the enum.
constexpr std::array<std::string_view, 5> kDirNames{"call", "message", "host", "scene", "end"};
constexpr std::size_t kMaxText = 512;

// The host's methods in the order of its method table.
constexpr std::array<std::string_view, 23> kMethodOrder{
    "ShowADOnStart",    "ShowADOnFinish",  "ShowADOnPause",  "ShowADOnBack", "ShowADOnPlay", "ShowADOnAnyWhere",
    "ShowOPPO",         "ShowVIVO",        "ShowTestNative", "ShowTestChaPing", "ShowTestTable", "ShowOV",
    "CleanPackageData", "ShowADOnSetting", "KestuExit",      "Show233",      "ShowSanXing",  "ShowVideo",
    "SetEmail",         "SetMoreGame",     "SetPolicy",      "MoreGame",     "Policy"};

// Text for a report line: valid UTF-8 (a byte that is not becomes U+FFFD), at most kMaxText bytes
// cut between characters, the full size said when cut.
std::string reportText(std::string_view s) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size() && out.size() < kMaxText) {
    const std::size_t n = utf8CharLength(s.substr(i));
    if (n) out.append(s.substr(i, n));
    else out += "\xEF\xBF\xBD";
    // An invalid byte advances by one, so the loop makes progress on malformed input too.
    i += n ? n : 1;
  }
  // Counts the bytes of the input, not of the shortened and repaired output.
  if (i < s.size()) out += "... (" + std::to_string(s.size()) + " bytes)";
  return out;
}

// Rounds to thousandths: 1.23456 becomes 1.235.
double millis(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

// Reads the keys of one line; the first fault wins.
struct LineReader {
  const Json& j;
  std::string fault;

  const Json* find(const char* key) const {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
  }
  // Returns false in every case so that a reader can report and leave in one expression. Later
  // faults do not replace the first, which lets the caller read a batch of keys and check `fault`
  // once.
  bool bad(const char* key, const std::string& problem) {
    if (fault.empty()) fault = std::string("/") + key + ": " + problem;
    return false;
  }
  // An absent optional key succeeds and leaves `out` at the default its owner gave it.
  bool seconds(const char* key, double& out, bool required, bool signedOk = false) {
    const Json* v = find(key);
    if (!v) return !required || bad(key, "missing");
    if (!v->is_number()) return bad(key, std::string("expected seconds (a number), got ") + jsonKindName(*v));
    out = v->get<double>();
    if (!std::isfinite(out) || (!signedOk && out < 0)) return bad(key, "expected seconds of at least 0");
    return true;
  }
  // An absent key is accepted and leaves `out` alone. A number written as 2.0 is refused, since it
  // is not stored as an integer.
  template <class Int>
  bool whole(const char* key, Int& out, long long least) {
    const Json* v = find(key);
    if (!v) return true;
    if (!v->is_number_integer() || v->get<long long>() < least) {
      return bad(key, "expected a whole number of at least " + std::to_string(least));
    }
    out = static_cast<Int>(v->get<long long>());
    return true;
  }
  bool text(const char* key, std::string& out, bool required) {
    const Json* v = find(key);
    if (!v) return !required || bad(key, "missing");
    if (!v->is_string()) return bad(key, std::string("expected a string, got ") + jsonKindName(*v));
    out = v->get<std::string>();
    return true;
  }
  bool texts(const char* key, std::vector<std::string>& out, bool required) {
    const Json* v = find(key);
    if (!v) return !required || bad(key, "missing");
    if (!v->is_array()) return bad(key, std::string("expected an array of strings, got ") + jsonKindName(*v));
    for (const Json& e : *v) {
      if (!e.is_string()) return bad(key, std::string("expected an array of strings, got ") + jsonKindName(e) + " in it");
      out.push_back(e.get<std::string>());
    }
    return true;
  }
};

}  // namespace

std::string_view dirName(HostReportDir dir) { return kDirNames[static_cast<std::size_t>(dir)]; }

// A method outside the table gets the table's size, 23, and so ranks after every listed one
// ("ShowADOnStart" is 0, "Policy" is 22).
std::size_t hostMethodRank(std::string_view method) {
  return static_cast<std::size_t>(std::find(kMethodOrder.begin(), kMethodOrder.end(), method) - kMethodOrder.begin());
}

// Equal ranks with different names occur only between two unlisted methods; comparing the names
// then keeps the order well defined for sorting.
bool hostMethodBefore(std::string_view a, std::string_view b) {
  const std::size_t ra = hostMethodRank(a), rb = hostMethodRank(b);
  return ra != rb ? ra < rb : a < b;
}

// Walks the run once, keeping the videos that have not ended yet in call order. Each ending line
// closes at most one of them, and a video without an ending line keeps the initial `end` of its
// VideoEnd.
std::vector<VideoEnd> videoEnds(const std::vector<HostReportLine>& run) {
  std::vector<VideoEnd> out;
  std::vector<std::size_t> playing;  // indices into out, oldest first
  for (std::size_t i = 0; i < run.size(); ++i) {
    const HostReportLine& l = run[i];
    if (l.dir == HostReportDir::Call && l.method == "ShowVideo" && l.result != "failed") {
      playing.push_back(out.size());
      out.push_back({i});
      continue;
    }
    auto ends = playing.end();
    if (l.dir == HostReportDir::Message) {
      ends = std::find_if(playing.begin(), playing.end(), [&](std::size_t v) {
        const HostReportLine& call = run[out[v].call];
        return call.args.size() >= 2 && call.args[0] == l.to && call.args[1] == l.method;
      });
    } else if (l.dir == HostReportDir::Host && l.result == "closed without reward") {
      // This line carries no object and method to match, so the oldest open video is taken. With
      // none open, begin() equals end() and the line is skipped below.
      ends = playing.begin();
    }
    if (ends == playing.end()) continue;
    out[*ends].end = i;
    out[*ends].rewarded = l.dir == HostReportDir::Message;
    playing.erase(ends);
  }
  return out;
}

// Estimates columns from UTF-8 lead bytes: continuation bytes count nothing, lead bytes from 0xE1
// up count two, others one. "a广" is 1 + 2 = 3.
std::size_t shownWidth(std::string_view text) {
  std::size_t w = 0;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c & 0xC0) != 0x80) w += c >= 0xE1 ? 2 : 1;
  }
  return w;
}

std::string toReportText(const HostReportLine& l) {
  Json j;
  j["real"] = millis(l.real);
  j["game"] = millis(l.game);
  j["frame"] = l.frame;
  j["scene"] = l.scene;
  j["build"] = l.build;
  j["dir"] = dirName(l.dir);
  const bool traffic = l.dir == HostReportDir::Call || l.dir == HostReportDir::Message || l.dir == HostReportDir::Host;
  // Written even when empty, because parseReportLine requires `method` and `result` on call,
  // message and host lines; the optional keys further down are left out instead.
  if (traffic) j["method"] = l.method;
  if (l.dir == HostReportDir::Call) j["args"] = l.args;
  if (l.dir == HostReportDir::Message) {
    j["to"] = l.to;
    j["value"] = l.value;
  }
  if (!l.object.empty()) j["object"] = l.object;
  if (!l.kind.empty()) j["kind"] = l.kind;
  if (!l.control.empty()) j["control"] = l.control;
  if (traffic) j["result"] = l.result;
  if (!l.why.empty()) j["why"] = l.why;
  if (l.seconds > 0) j["seconds"] = millis(l.seconds);
  if (l.card > 0) j["card"] = l.card;
  // An indent of -1 keeps the object on one line, and line breaks inside strings are escaped,
  // which the line-by-line reader relies on. The replace handler substitutes invalid UTF-8 instead
  // of throwing.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Result<HostReportLine> parseReportLine(std::string_view text) {
  Json j;
  try {
    j = parseJsonText(text, "line");
  } catch (const LoadError& e) {
    std::string at = e.location();
    if (at.rfind("line 1, ", 0) == 0) at = at.substr(8);
    return fail((at.empty() ? "" : at + ": ") + e.problem());
  }
  if (!j.is_object()) return fail(std::string("expected a JSON object, got ") + jsonKindName(j));
  HostReportLine l;
  LineReader r{j, {}};
  std::string dir;
  r.seconds("real", l.real, true);
  r.seconds("game", l.game, true);
  r.whole("frame", l.frame, 0);
  r.text("scene", l.scene, true);
  r.whole("build", l.build, -1);
  if (r.text("dir", dir, true)) {
    std::size_t i = 0;
    while (i < kDirNames.size() && kDirNames[i] != dir) ++i;
    if (i == kDirNames.size()) r.bad("dir", "expected one of call, message, host, scene, end, got \"" + reportText(dir) + "\"");
    else l.dir = static_cast<HostReportDir>(i);
  }
  // Stops here because the keys required below depend on `dir`; with an unreadable one, l.dir
  // would still hold its default and the wrong keys would be demanded. Unknown keys are ignored.
  if (!r.fault.empty()) return fail(r.fault);
  const bool traffic = l.dir == HostReportDir::Call || l.dir == HostReportDir::Message || l.dir == HostReportDir::Host;
  r.text("method", l.method, traffic);
  r.texts("args", l.args, l.dir == HostReportDir::Call);
  r.text("to", l.to, l.dir == HostReportDir::Message);
  r.text("value", l.value, l.dir == HostReportDir::Message);
  r.text("object", l.object, false);
  r.text("kind", l.kind, false);
  r.text("control", l.control, false);
  r.text("result", l.result, traffic);
  r.text("why", l.why, false);
  r.seconds("seconds", l.seconds, false);
  r.whole("card", l.card, 0);
  if (!r.fault.empty()) return fail(r.fault);
  return l;
}

Result<std::vector<HostReportLine>> parseHostReport(std::string_view text, const std::string& shownName) {
  std::vector<HostReportLine> out;
  std::size_t number = 0, at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number;
    at = end + 1;
    Result<HostReportLine> read = line.empty() ? Result<HostReportLine>(fail("an empty line")) : parseReportLine(line);
    if (!read) return fail(shownName + ":" + std::to_string(number) + ": " + read.error());
    out.push_back(std::move(*read));
  }
  return out;
}

Result<std::vector<HostReportLine>> readHostReport(const std::filesystem::path& file) {
  const Result<std::string> text = readRegularFile(file);
  if (!text) return fail(file.string() + ": " + text.error());
  return parseHostReport(*text, file.string());
}

Result<> writeReportFile(const std::filesystem::path& file, std::string_view text) {
  return writeFileSafely(file, text);
}

// ---------------------------------------------------------------------------------------------
// The recorder

HostReport::HostReport(World& world) : WorldSystem(world) { world.watchHost(this); }

HostReport::~HostReport() {
  // Unhooks only itself; a watcher set after this one stays in place.
  if (world().hostWatcher() == this) world().watchHost(nullptr);
}

// The new writer is made before the old one is replaced, so a failure here leaves the current
// output as it was. On success the error state is cleared and all lines recorded so far are
// appended.
Result<> HostReport::writeTo(const std::filesystem::path& file) {
  Result<SafeFileWriter> made = SafeFileWriter::create(file);
  if (!made) return fail(made.error());
  out_.emplace(std::move(*made));
  error_.clear();
  for (const HostReportLine& l : lines_) out_->append(toReportText(l) + "\n");
  return {};
}

// May be called repeatedly: the end line and the commit happen once, and later calls report the
// same stored result.
Result<> HostReport::finish() {
  if (!finished_) {
    write(add(HostReportDir::End));
    finished_ = true;
    if (out_) {
      if (Result<> committed = out_->commit(); !committed && error_.empty()) error_ = committed.error();
      out_.reset();
    }
  }
  if (!error_.empty()) return fail(error_);
  return {};
}

void HostReport::beginFrame() {
  if (!finished_) noteScene();
}

void HostReport::endFrame() { flush(); }

void HostReport::flush() {
  // After the first error flushing stops, and finish() returns that error.
  if (!out_ || !error_.empty()) return;
  if (Result<> flushed = out_->flush(); !flushed) error_ = flushed.error();
}

void HostReport::noteScene() {
  const Scene& scene = world().activeScene();
  // Compared by id, not by name, so loading a scene of the same name under a new id gives a new
  // scene line.
  if (!scene || scene.id == sceneId_) return;
  sceneId_ = scene.id;
  write(add(HostReportDir::Scene));
}

void HostReport::write(const HostReportLine& line) {
  if (out_) out_->append(toReportText(line) + "\n");
}

HostReportLine& HostReport::add(HostReportDir dir) {
  // Puts a pending scene change ahead of the line about to be added. The check on `dir` ends the
  // recursion, since noteScene itself calls add(Scene).
  if (dir != HostReportDir::Scene) noteScene();
  World& w = world();
  // The caller gets a reference to the stored line, and must fill it in before passing it to
  // write().
  HostReportLine& l = lines_.emplace_back();
  // Kept as the file has them, so that what is read back is what was recorded.
  l.real = millis(w.time().unscaledTime());
  l.game = millis(w.time().time());
  l.frame = w.time().frameCount();
  const Scene& scene = w.activeScene();
  l.scene = scene.name;
  l.build = scene.buildIndex;
  l.dir = dir;
  return l;
}

// Holds the outcome as copied strings until hostCalled picks it up, so it has to arrive before the
// hostCalled of the same call.
void HostReport::hostDecided(const HostOutcome& outcome) {
  decided_ = Decided{true, std::string(outcome.result), std::string(outcome.why), outcome.seconds, outcome.card};
}

void HostReport::hostEvent(const std::string& method, const HostOutcome& outcome) {
  if (finished_) return;
  HostReportLine& l = add(HostReportDir::Host);
  l.method = reportText(method);
  l.result = reportText(outcome.result);
  l.why = reportText(outcome.why);
  write(l);
}

void HostReport::hostCalled(const std::string& method, const std::vector<std::string>& args, std::string_view failure) {
  // Taken and cleared before the finished_ check, so that an outcome cannot carry over to a later
  // call.
  Decided decided = std::exchange(decided_, Decided{});
  if (finished_) return;
  HostReportLine& l = add(HostReportDir::Call);
  l.method = reportText(method);
  for (const std::string& a : args) l.args.push_back(reportText(a));
  // Without an acting component the three fields stay empty and toReportText omits them.
  if (const ActingFrame* f = world().acting()) {
    l.object = reportText(f->component->object().name());
    l.kind = f->component->kind().name;
    if (const Component* control = f->control()) l.control = reportText(control->object().name());
  }
  // A failure outranks what the host decided; "sent" stands for a call that went through with no
  // outcome told.
  if (!failure.empty()) {
    l.result = "failed";
    l.why = reportText(failure);
  } else if (decided.told) {
    l.result = decided.result;
    l.why = decided.why;
    l.seconds = millis(decided.seconds);
    l.card = decided.card;
  } else {
    l.result = "sent";
  }
  write(l);
}

void HostReport::hostMessage(const HostMessage& message, const std::vector<const Component*>& reached, std::string_view why) {
  if (finished_) return;
  HostReportLine& l = add(HostReportDir::Message);
  l.method = reportText(message.method);
  l.to = reportText(message.object);
  l.value = reportText(message.value);
  if (reached.empty()) {
    l.result = "ignored";
    l.why = reportText(why);
  } else {
    l.result = "delivered";
    // Only the first component reached is recorded, even when the message reached several.
    l.object = reportText(reached.front()->object().name());
    l.kind = reached.front()->kind().name;
  }
  write(l);
}

}  // namespace jr
