#pragma once
// The timeline of one run's host report as an SVG picture, to be read at a glance:
//
// - across, the run's real seconds (the report's "real" clock), with a tick every few seconds or
//   minutes so that a ten-minute run stays about 1800 pixels wide;
// - scene changes as bands behind everything, each named at the top;
// - a "cards" lane on top with every card the host showed as a bar over its duration and the
//   seconds between two cards written between them;
// - one lane per host method called, in the order of the host's method table, with a mark per call
//   coloured by what the host did (card, held back by the pacing, video, other, failed) and
//   videos as bars until their reward arrived or they closed; the number of calls at the end;
// - one lane per host message method, a dot per message (hollow when nobody took it);
// - a legend at the bottom. Every mark carries a tooltip with the time, the scene, who asked and
//   what the host did.

#include <string>
#include <string_view>
#include <vector>

#include "host/host_report.h"

namespace jr {

/// The SVG text of the timeline of `run`, titled `title`.
std::string hostTimelineSvg(const std::vector<HostReportLine>& run, std::string_view title);

}  // namespace jr
