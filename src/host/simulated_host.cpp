/*
 * Plays the phone's host from a strictly checked JSON configuration. A call that matches a
 * configured name and string count is logged, given an outcome (card, paced, page, video, answered
 * or ignored) and reported to the world's watcher; replies wait in pending_ with an absolute due
 * time. At the end of each frame the clock system runs update(), which posts the replies that are
 * due, while endVideo() lets a front-end or script finish a video early. Pacing and due times all
 * read the world's unscaled time, so they can be compared with each other.
 */
#include "host/simulated_host.h"
#include "engine/json.h"
#include "engine/script.h"

#include <algorithm>

#include <cmath>

#include "common/files.h"
#include "engine/load_context.h"
#include "engine/world.h"
#include "host/json_kind.h"

namespace jr {

namespace {

// Typed readers for single values. `at` is the JSON path that goes into the error, grown by the
// caller as it descends, such as /interstitials/minInterval. The file name is held by reference,
// so a Reader must not outlive the string it was made from.
struct Reader {
  const std::string& file;
  // Being noreturn lets the readers go straight on to use a value after a failed check, with no
  // return on the error path.
  [[noreturn]] void fail(const std::string& at, const std::string& problem) const { throw LoadError(file, at, problem); }

  float seconds(const Json& j, const std::string& at) const {
    if (!j.is_number()) fail(at, std::string("expected seconds (a number), got ") + jsonKindName(j));
    const double v = j.get<double>();
    if (!std::isfinite(v) || v < 0) fail(at, "expected seconds of at least 0");
    return static_cast<float>(v);
  }
  int argCount(const Json& j, const std::string& at) const {
    // The range is checked as long long before narrowing, so 4294967297 is refused instead of
    // wrapping to 1. A count written 2.0 is a floating-point number to the JSON library and is
    // refused too.
    if (!j.is_number_integer() || j.get<long long>() < 0 || j.get<long long>() > 3) {
      fail(at, "expected a number of strings from 0 to 3");
    }
    return static_cast<int>(j.get<long long>());
  }
  std::optional<std::string> answer(const Json& j, const std::string& at) const {
    // Null means the host never replies, which differs from an empty string: that one is sent as
    // an answer.
    if (j.is_null()) return std::nullopt;
    if (!j.is_string()) fail(at, std::string("expected the answer string or null, got ") + jsonKindName(j));
    return j.get<std::string>();
  }
  InterstitialPacing pacing(const Json& j, const std::string& at) const {
    if (!j.is_object()) fail(at, std::string("expected an object, got ") + jsonKindName(j));
    // Starts from the struct's defaults, so a file that gives minInterval alone keeps the default
    // delay and gameplay calls.
    InterstitialPacing p;
    for (auto f = j.begin(); f != j.end(); ++f) {
      const std::string fat = at + "/" + f.key();
      const Json& v = f.value();
      if (f.key() == "minInterval") {
        p.minInterval = seconds(v, fat);
      } else if (f.key() == "afterLevelStart") {
        p.afterLevelStart = seconds(v, fat);
      } else if (f.key() == "everyCall") {
        if (!v.is_boolean()) fail(fat, std::string("expected true or false, got ") + jsonKindName(v));
        p.everyCall = v.get<bool>();
      } else if (f.key() == "gameplayCalls") {
        if (!v.is_array()) fail(fat, std::string("expected an array of method names, got ") + jsonKindName(v));
        // A given list replaces the default names instead of adding to them; an empty array leaves
        // no call held back as gameplay.
        p.gameplayCalls.clear();
        for (std::size_t i = 0; i < v.size(); ++i) {
          if (!v[i].is_string()) fail(fat + "/" + std::to_string(i), std::string("expected a method name, got ") + jsonKindName(v[i]));
          p.gameplayCalls.insert(v[i].get<std::string>());
        }
      } else {
        // Refusing unknown keys makes a misspelt one an error; otherwise the default would stay in
        // force unnoticed.
        fail(fat, "unknown key (known: minInterval, afterLevelStart, gameplayCalls, everyCall)");
      }
    }
    return p;
  }
};

// Calls that may put an interstitial card over the screen: the advertisement requests, not the
// rewarded video (a screen of its own) nor the set-up and service calls.
bool isInterstitialCall(const std::string& method, int strings) {
  // rfind with position 0 is a prefix test. The string count is what keeps the three-string
  // ShowVideo out.
  return strings == 0 && method.rfind("Show", 0) == 0;
}

// Escapes quotes and backslashes so that an argument's end stays clear in the log: a"b is written
// "a\"b".
std::string quoteArg(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string callText(const std::string& method, const std::vector<std::string>& args) {
  std::string out = method + "(";
  for (std::size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + quoteArg(args[i]);
  return out + ")";
}

}  // namespace

SimulatedHostConfig SimulatedHostConfig::parse(std::string_view text, const std::string& fileName) {
  const Json j = parseJsonText(text, fileName);
  const Reader r{fileName};
  if (!j.is_object()) r.fail("/", std::string("expected an object, got ") + jsonKindName(j));
  SimulatedHostConfig c;
  bool haveMethods = false;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = it.value();
    const std::string at = "/" + key;
    if (key == "methods") {
      if (!v.is_object()) r.fail(at, std::string("expected an object of method names, got ") + jsonKindName(v));
      haveMethods = true;
      for (auto m = v.begin(); m != v.end(); ++m) {
        const std::string mat = at + "/" + m.key();
        if (m.key().empty()) r.fail(mat, "a method needs a name");
        if (m.value().is_array()) {
          // An empty array would name a method that no call could ever match.
          if (m.value().empty()) r.fail(mat, "expected at least one number of strings");
          for (std::size_t i = 0; i < m.value().size(); ++i) {
            // Each count becomes its own pair, so "MoreGame": [0, 3] yields {MoreGame, 0} and
            // {MoreGame, 3}; a repeated count collapses in the set.
            c.methods.insert({m.key(), r.argCount(m.value()[i], mat + "/" + std::to_string(i))});
          }
        } else {
          c.methods.insert({m.key(), r.argCount(m.value(), mat)});
        }
      }
    } else if (key == "email") {
      c.email = r.answer(v, at);
    } else if (key == "moreGame") {
      c.moreGame = r.answer(v, at);
    } else if (key == "policy") {
      c.policy = r.answer(v, at);
    } else if (key == "answerDelay") {
      c.answerDelay = r.seconds(v, at);
    } else if (key == "video") {
      if (!v.is_object()) r.fail(at, std::string("expected {\"seconds\": ..., \"rewards\": ...}, got ") + jsonKindName(v));
      for (auto f = v.begin(); f != v.end(); ++f) {
        const std::string fat = at + "/" + f.key();
        if (f.key() == "seconds") {
          c.videoSeconds = r.seconds(f.value(), fat);
        } else if (f.key() == "rewards") {
          if (!f.value().is_boolean()) r.fail(fat, std::string("expected true or false, got ") + jsonKindName(f.value()));
          c.videoRewards = f.value().get<bool>();
        } else {
          r.fail(fat, "unknown key (known: seconds, rewards)");
        }
      }
    } else if (key == "interstitials") {
      c.interstitials = r.pacing(v, at);
    } else if (key == "overlays") {
      // How the desktop front-end shows the host's screens; read and checked by the window, which
      // reports a wrong value. Only a card's length matters here (for the host report).
      if (!v.is_object()) r.fail(at, std::string("expected an object, got ") + jsonKindName(v));
      const auto seconds = v.find("interstitialSeconds");
      if (seconds != v.end() && seconds->is_number() && std::isfinite(seconds->get<double>()) && seconds->get<double>() >= 0) {
        c.cardSeconds = static_cast<float>(seconds->get<double>());
      }
    } else {
      r.fail(at, "unknown key (known: methods, email, moreGame, policy, video, answerDelay, interstitials, overlays)");
    }
  }
  // Presence is what counts: an empty "methods" object passes, and then every call is refused as
  // missing.
  if (!haveMethods) r.fail("/", "missing \"methods\" (the host methods that exist)");
  return c;
}

SimulatedHostConfig SimulatedHostConfig::load(const std::filesystem::path& file) {
  const std::string shown = file.string();
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link gets past this test and is reported
  // by the read below. The error_code form keeps a filesystem_error from escaping, since
  // installSimulatedHost catches LoadError alone.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) throw LoadError(shown, "", "no such file");
  const Result<std::string> text = readRegularFile(file);
  if (!text) throw LoadError(shown, "", text.error());
  return parse(*text, shown);
}

SimulatedHost::SimulatedHost(World& world, SimulatedHostConfig config) : world_(world), config_(std::move(config)) {
  world_.system<SimulatedHostClock>();
}

// Every reference handed out gets a fresh id and raises live_, and release() lowers it whatever
// the id, so liveRefs() returns to 0 once each reference has been released exactly once.
HostRef SimulatedHost::playerClass() {
  ++live_;
  return HostRef(this, nextId_++);
}

HostRef SimulatedHost::currentActivity(const HostRef&) {
  ++live_;
  return HostRef(this, nextId_++);
}

void SimulatedHost::release(std::uint64_t, void*) { --live_; }

void SimulatedHost::callVoid(const HostRef&, const std::string& method, const std::vector<std::string>& args) {
  const int count = static_cast<int>(args.size());
  // Name and count are matched together, so a known method called with the wrong number of strings
  // fails like an absent one. The throw leaves before any pacing, queueing or watcher report.
  if (!config_.methods.count({method, count})) {
    world_.log().write("host: " + callText(method, args) + " - no such method");
    throw HostError("the simulated host has no method " + method + " taking " + std::to_string(count) + " strings");
  }
  world_.log().write("host: " + callText(method, args));
  // This result stands unless a branch below replaces it, as for a Set call whose configured
  // answer is null.
  HostOutcome outcome{"ignored"};
  if (isInterstitialCall(method, count)) {
    outcome = paceCard(method);
    // Calls sharing a card also come back as "card", so the callback runs once per call, not once
    // per card.
    if (outcome.result == "card" && onInterstitial) onInterstitial(method);
  } else if (method == "MoreGame" || method == "Policy") {
    outcome.result = "page";
  }
  // The fixed indexes args[0] to args[2] below rely on this test.
  if (count == 3) {
    const std::optional<std::string>* answer = nullptr;
    if (method == "SetEmail") answer = &config_.email;
    else if (method == "SetMoreGame") answer = &config_.moreGame;
    else if (method == "SetPolicy") answer = &config_.policy;
    if (answer) {
      if (*answer) {
        // The configured value is sent; the caller's third string is not used here, unlike for
        // ShowVideo.
        answerLater(config_.answerDelay, false, args[0], args[1], **answer);
        outcome.result = "answered";
      }
    } else if (method == "ShowVideo") {
      // With a 2 s video and a 0.5 s delay the reply falls due 2.5 s from now, while the outcome
      // reports the 2 s of playing time.
      answerLater(config_.videoSeconds + config_.answerDelay, true, args[0], args[1], args[2]);
      outcome = HostOutcome{"video", "", config_.videoSeconds};
    }
  }
  if (HostWatcher* w = watcher()) w->hostDecided(outcome);
}

// Called from update() every frame and again before pacing, so a request made in a new scene's
// first frame is measured from that scene's start and not from the previous one's.
void SimulatedHost::noteScene() {
  const std::uint64_t id = world_.activeScene().id;
  if (id == sceneId_) return;
  sceneId_ = id;
  sceneStartedAt_ = world_.time().unscaledTime();
}

// With the defaults and a scene starting at 100 s: a request at 105 is held by the level start,
// one at 112 shows card 1, one at 130 is held because 18 < 30, and one at 142 shows card 2, since
// reaching a limit exactly is enough.
HostOutcome SimulatedHost::paceCard(const std::string& method) {
  noteScene();
  const InterstitialPacing& p = config_.interstitials;
  const double now = world_.time().unscaledTime();
  // Exact equality of doubles works because lastCardAt_ is a copy of an earlier reading of this
  // same clock.
  const bool sameFrame = lastCardAt_ && *lastCardAt_ == now;
  if (!p.everyCall && !sameFrame) {
    if (p.gameplayCalls.count(method)) return HostOutcome{"paced", "gameplay call"};
    if (now - sceneStartedAt_ < p.afterLevelStart) return HostOutcome{"paced", "after level start"};
    if (lastCardAt_ && now - *lastCardAt_ < p.minInterval) return HostOutcome{"paced", "min interval"};
  } else if (!p.everyCall && p.gameplayCalls.count(method)) {
    // The rules above are skipped in a card's frame, so gameplay calls need their own test here;
    // without it a jump in that frame would be counted as shown.
    return HostOutcome{"paced", "gameplay call"};
  }
  // Calls in the frame of a card share it (the window draws one card naming them all).
  if (!sameFrame) ++cards_;
  // Reached just for calls that show a card, so held-back requests do not restart the interval.
  lastCardAt_ = now;
  // Two calls in one frame add 2 here but 1 to cards_, and both outcomes carry the same card
  // number.
  ++shown_;
  return HostOutcome{"card", "", config_.cardSeconds, cards_};
}

void SimulatedHost::answerLater(double after, bool video, std::string object, std::string method, std::string value) {
  pending_.push_back({world_.time().unscaledTime() + after, video, std::move(object), std::move(method), std::move(value)});
}

void SimulatedHost::update() {
  noteScene();
  // The small allowance absorbs rounding in the summed times, which could otherwise make a reply
  // miss its frame and come one later.
  const double now = world_.time().unscaledTime() + 1e-9;
  std::vector<Pending> keep;
  // pending_ is walked here and replaced after the loop, so nothing called from inside, the
  // watcher included, may queue another answer. Entries kept stay in call order, and replies due
  // together are posted in that order.
  for (Pending& p : pending_) {
    if (p.dueAt > now) {
      keep.push_back(std::move(p));
      continue;
    }
    if (p.video && !config_.videoRewards) {
      world_.log().write("host: video closed without a reward");
      tellVideoEnd(false);
      continue;
    }
    // Logged before the post, which moves the strings out of the entry.
    world_.log().write("host: answer " + p.object + "." + p.method + "(" + quoteArg(p.value) + ")");
    if (p.video) tellVideoEnd(true);
    world_.hostMessages().post(std::move(p.object), std::move(p.method), std::move(p.value));
  }
  pending_ = std::move(keep);
}

bool SimulatedHost::endVideo(bool rewarded) {
  // Entries are in call order, so the first video found is the oldest. Its due time is ignored,
  // including any answer delay still to run.
  auto it = std::find_if(pending_.begin(), pending_.end(), [](const Pending& p) { return p.video; });
  if (it == pending_.end()) return false;
  Pending p = std::move(*it);
  // Erased before the watcher hears of the end, so update() cannot finish the same video a second
  // time.
  pending_.erase(it);
  // The configuration wins over the argument: with rewards off, even a finished video closes
  // without its answer. The result is still true, since a video did end.
  if (!rewarded || !config_.videoRewards) {
    world_.log().write("host: video closed without a reward");
    tellVideoEnd(false);
    return true;
  }
  world_.log().write("host: answer " + p.object + "." + p.method + "(" + quoteArg(p.value) + ")");
  tellVideoEnd(true);
  world_.hostMessages().post(std::move(p.object), std::move(p.method), std::move(p.value));
  return true;
}

void SimulatedHost::tellVideoEnd(bool rewarded) {
  if (HostWatcher* w = watcher()) w->hostEvent("ShowVideo", HostOutcome{rewarded ? "rewarded" : "closed without reward"});
}

void addSimulatedHostCommands(ScriptCommands& commands) {
  commands.add(
      "video", 1, 1,
      [](World& world, const ScriptEvent& e) {
        // With another kind of host the cast gives null and the command does nothing; with no
        // video playing, endVideo's false is dropped.
        if (auto* host = dynamic_cast<SimulatedHost*>(&world.host())) host->endVideo(e.args[0] == "end");
      },
      [](const ScriptEvent& e) -> std::string {
        return e.args[0] == "end" || e.args[0] == "skip" ? "" : "\"video\" takes end or skip";
      });
}

void SimulatedHostClock::endFrame() {
  // The host is looked up every frame instead of being stored, so this clock keeps working when
  // the world's host is replaced or is not a simulator.
  if (auto* host = dynamic_cast<SimulatedHost*>(&world().host())) host->update();
}

bool installSimulatedHost(World& world, const std::filesystem::path& file) {
  try {
    // Loaded before setHost, so the simulator is built from a fully checked configuration.
    SimulatedHostConfig config = SimulatedHostConfig::load(file);
    world.setHost(std::make_unique<SimulatedHost>(world, std::move(config)));
    world.log().write("Host simulator: " + file.string());
    return true;
  } catch (const LoadError& e) {
    // Also drops a host installed earlier, so a refused file never leaves the previous one
    // running.
    world.setHost(nullptr);
    world.log().write(std::string("Host simulator off: ") + e.what() + "; playing without a host");
    return false;
  }
}

}  // namespace jr
