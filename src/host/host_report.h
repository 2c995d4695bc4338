#pragma once
// The host report: every host call and every host message of a run, in order, one JSON object a
// line, for the channel operator who tunes which controls ask for which advertisement
// (btnManager.json) and how the host app paces what it shows.
//
// A line, keys in this order, keys that do not apply left out:
//
//   {"real":41.233,"game":40.117,"frame":2474,"scene":"Level1","build":1,"dir":"call",
//    "method":"ShowADOnPause","args":[],"object":"LevelManager","kind":"LevelManager",
//    "control":"Btn_Pause","result":"card","seconds":1.2,"card":3}
//
// - "real": the world's real seconds since the start, the clock the host simulator paces its cards
//   by (in the window the game stands while a card covers it, and so does this clock); "game":
//   scaled game seconds; "frame": the frame number. Both times in milliseconds' precision.
// - "scene", "build": the active scene's name and build index (-1 outside the build list).
// - "dir": "call" (a host call, game to host), "message" (a host message, host to game), "host"
//   (the host on its own: a video ended), "scene" (a scene started), "end" (the run ended; the
//   last line of a report whose run finished).
// - A call: "method", "args" (its strings); "object" and "kind", the object and component kind
//   whose code made the call (left out when no component's code ran, e.g. a script command);
//   "control", the UI control whose press led to the call; "result", what the host did:
//   "card" (an interstitial covered the screen for "seconds"; "card" numbers the cards of the run,
//   calls of one frame share one), "paced" (the host's pacing held the card back; "why": "gameplay
//   call", "after level start", "min interval"), "video" (a rewarded video of "seconds" plays),
//   "answered" (an answer comes as a host message), "page" (a page of the host's opens), "ignored"
//   (nothing shows, nothing answers), "sent" (went through a host that does not say what it did:
//   a phone's app, a test host), "failed" ("why": no host, no such method, ...).
// - A message: "method", "to" (the object the host named), "value"; "object" and "kind", the
//   object and the first component kind that took it, with "result" "delivered"; or "result"
//   "ignored" with "why".
// - A host line: "method" ("ShowVideo") and "result": "rewarded" or "closed without reward".
//
// Text that came from outside (host messages) is kept valid UTF-8 and cut to 512 bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "common/result.h"
#include "engine/host_bridge.h"
#include "engine/world_system.h"

namespace jr {

enum class HostReportDir { Call, Message, Host, Scene, End };

/// The "dir" text of a direction ("call", "message", "host", "scene", "end").
std::string_view dirName(HostReportDir dir);

/// Where `method` stands in the host's method table (ShowADOnStart first, Policy last), for
/// listing methods in the same order everywhere; methods not in the table come after it.
std::size_t hostMethodRank(std::string_view method);
/// Orders method names by hostMethodRank, then by name.
bool hostMethodBefore(std::string_view a, std::string_view b);

/// One line of a host report (see above).
struct HostReportLine {
  double real = 0;          ///< real seconds since the start
  double game = 0;          ///< scaled game seconds since the start
  std::uint64_t frame = 0;  ///< frame number
  std::string scene;        ///< the active scene's name
  int build = -1;           ///< its build index
  HostReportDir dir = HostReportDir::Call;
  std::string method;
  std::vector<std::string> args;  ///< call: the strings
  std::string to;                 ///< message: the object the host named
  std::string value;              ///< message: the string
  std::string object, kind;       ///< who made the call / what took the message; "" none
  std::string control;            ///< call: the control whose press led to it; "" none
  std::string result, why;
  double seconds = 0;             ///< card: how long it showed; video: how long it plays
  int card = 0;                   ///< card: its number in the run
  bool operator==(const HostReportLine&) const = default;
};

/// How a video of a run ended: `call` is the index of a "ShowVideo" call that went through; `end`
/// the index of the line that ended it (the host message answering it, to the object and method
/// the call named; or the host's "closed without reward" for the oldest video still playing), none
/// when it still played as the run ended.
struct VideoEnd {
  std::size_t call = 0;
  std::optional<std::size_t> end;
  bool rewarded = false;
};
/// Every video of `run` that went through, in the order offered.
std::vector<VideoEnd> videoEnds(const std::vector<HostReportLine>& run);

/// Terminal columns of UTF-8 text (CJK and other wide characters take two), for laying text out.
std::size_t shownWidth(std::string_view text);

/// The line as report text (one JSON object, without the line break).
std::string toReportText(const HostReportLine& line);
/// Reads one line of report text; the error says what is wrong (without file or line number).
Result<HostReportLine> parseReportLine(std::string_view text);
/// Reads the lines of a report; a malformed line refuses the whole text with
/// "<shownName>:<line>: <fault>". Empty text is an empty report.
Result<std::vector<HostReportLine>> parseHostReport(std::string_view text, const std::string& shownName);
/// Reads the report file `file` (refused also when it cannot be read).
Result<std::vector<HostReportLine>> readHostReport(const std::filesystem::path& file);

/// Writes `text` as the whole content of `file`, through a synced temporary file renamed into place;
/// the error names the file and the fault.
Result<> writeReportFile(const std::filesystem::path& file, std::string_view text);

/// Records the host traffic of a world as report lines: created through World::system<HostReport>()
/// (which makes it the world's host watcher until it goes), kept in memory, and written to a file
/// as they come when one is given: they wait in a temporary file beside it, handed to the system at
/// the end of every frame (a run that is killed keeps its lines there up to the frame before), and
/// the file itself appears whole when the report finishes.
class HostReport final : public WorldSystem, public HostWatcher {
 public:
  explicit HostReport(World& world);
  ~HostReport() override;

  /// From now on also writes every line to `file` (replacing what it held). Fails when the file
  /// cannot be made.
  Result<> writeTo(const std::filesystem::path& file);
  /// Ends the report: adds the "end" line, writes what is left and closes the file. Returns the
  /// first failure of any write since writeTo (a report that failed says so only here). Once.
  Result<> finish();
  /// Every line so far, in order.
  const std::vector<HostReportLine>& lines() const { return lines_; }

  void beginFrame() override;
  void endFrame() override;

  void hostDecided(const HostOutcome& outcome) override;
  void hostEvent(const std::string& method, const HostOutcome& outcome) override;
  void hostCalled(const std::string& method, const std::vector<std::string>& args, std::string_view failure) override;
  void hostMessage(const HostMessage& message, const std::vector<const Component*>& reached, std::string_view why) override;

 private:
  /// A line stamped with the time and the active scene (after a "scene" line when it changed).
  HostReportLine& add(HostReportDir dir);
  void noteScene();
  /// Queues the line's text for the file, when there is one.
  void write(const HostReportLine& line);
  void flush();

  struct Decided {
    bool told = false;  // the host said what it did with the call being made
    std::string result, why;
    double seconds = 0;
    int card = 0;
  };
  std::vector<HostReportLine> lines_;
  std::uint64_t sceneId_ = 0;  // the active scene of the last line
  Decided decided_;
  bool finished_ = false;
  std::optional<SafeFileWriter> out_;
  std::string error_;  // the first write failure
};

}  // namespace jr
