// jumprun-report: reads host reports (written by `jumprun --host-report FILE`) and prints what they
// add up to, per scene; or compares two sets of reports, e.g. the same scripted runs played with
// two btnManager.json variants.

#include <cstdio>
#include <string>
#include <vector>

#include "host/host_report.h"
#include "host/host_report_summary.h"
#include "host/host_timeline.h"

namespace {

const char* kUsage =
    "usage: jumprun-report REPORT...                      the summary over all the reports\n"
    "       jumprun-report REPORT... --versus REPORT...   both summaries and their difference\n"
    "                                                     (second set minus first)\n"
    "       jumprun-report REPORT --timeline FILE.svg     the summary, and the report's timeline\n";

// Reports before --versus go to first, those after it to second. The flag is kept apart from
// second so that a --versus with nothing behind it can be told from none. An empty timeline means
// no drawing.
struct Arguments {
  std::vector<std::string> first, second;
  bool versus = false;
  std::string timeline;
};

// Expects error to be empty on entry, since the last line takes an empty error as success.
bool parse(int argc, char** argv, Arguments& a, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--versus") {
      if (a.versus) {
        error = "--versus is given twice";
        return false;
      }
      a.versus = true;
    } else if (arg == "--timeline") {
      if (i + 1 >= argc) {
        error = "--timeline needs a file";
        return false;
      }
      a.timeline = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" does not get here: it is one character long and counts as a file name.
      error = "unknown option \"" + arg + "\"";
      return false;
    } else {
      (a.versus ? a.second : a.first).push_back(arg);
    }
  }
  // These checks wait for the whole command line, as options and files may come in mixed order.
  if (a.first.empty()) error = "no report given";
  else if (a.versus && a.second.empty()) error = "no report after --versus";
  else if (!a.timeline.empty() && (a.versus || a.first.size() != 1)) error = "--timeline draws one report";
  return error.empty();
}

// Sums the reports; false (with the reason on standard error) when one is refused.
bool summarise(const std::vector<std::string>& files, jr::HostReportSummary& summary,
               std::vector<jr::HostReportLine>* keep = nullptr) {
  // Stops at the first refused report, leaving the earlier ones in summary; main then exits
  // without printing it.
  for (const std::string& file : files) {
    jr::Result<std::vector<jr::HostReportLine>> lines = jr::readHostReport(file);
    if (!lines) {
      std::fprintf(stderr, "jumprun-report: report refused: %s\n", lines.error().c_str());
      return false;
    }
    // Added before the move below, which takes the lines away. keep holds the last file's lines,
    // which is enough because parse allows --timeline with one report only.
    summary.add(*lines);
    if (keep) *keep = std::move(*lines);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Help works as the sole argument; "r1 -h" ends in parse as an unknown option.
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  Arguments args;
  std::string error;
  if (!parse(argc, argv, args, error)) {
    std::fprintf(stderr, "jumprun-report: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  jr::HostReportSummary first, second;
  std::vector<jr::HostReportLine> lines;
  if (!summarise(args.first, first, args.timeline.empty() ? nullptr : &lines)) return 2;
  // The summary is printed before the timeline is written, so a failed write costs the drawing but
  // not the table.
  if (!args.versus) {
    std::fputs(first.table().c_str(), stdout);
    if (!args.timeline.empty()) {
      if (jr::Result<> written = jr::writeReportFile(args.timeline, jr::hostTimelineSvg(lines, args.first.front())); !written) {
        std::fprintf(stderr, "jumprun-report: %s\n", written.error().c_str());
        return 1;
      }
    }
    return 0;
  }
  // Read before anything is printed, so a refused second set leaves standard output empty.
  if (!summarise(args.second, second)) return 2;
  std::fputs(("First:\n" + first.table() + "\nSecond:\n" + second.table() + "\n" + jr::compareSummaries(first, second)).c_str(),
             stdout);
  return 0;
}
