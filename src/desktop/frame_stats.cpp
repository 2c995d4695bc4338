/*
 * Keeps the timings of recent frames in a ring buffer and draws their averages as a two-line
 * overlay. add() overwrites the oldest entry once the ring is full, and the figures are computed
 * on demand from the filled entries. draw() rebuilds its text only after enough of the wall time
 * collected by add() has passed.
 */
#include "desktop/frame_stats.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "desktop/painter.h"
#include "desktop/text.h"

namespace jr::desktop {

void FrameStats::add(const FrameTiming& t, double wallSeconds) {
  timings_[next_] = t;
  walls_[next_] = wallSeconds;
  sinceShown_ += wallSeconds;
  next_ = (next_ + 1) % kWindow;
  // Filling starts at index 0, so the first count_ entries are the valid ones; their order does
  // not matter to sums and maxima.
  count_ = std::min(count_ + 1, kWindow);
}

double FrameStats::averageTotal() const {
  double s = 0;
  for (size_t i = 0; i < count_; ++i) s += timings_[i].total;
  return count_ ? s / static_cast<double>(count_) : 0;
}

double FrameStats::maxTotal() const {
  double m = 0;
  for (size_t i = 0; i < count_; ++i) m = std::max(m, timings_[i].total);
  return m;
}

double FrameStats::averageGame() const {
  double s = 0;
  for (size_t i = 0; i < count_; ++i) s += timings_[i].game;
  return count_ ? s / static_cast<double>(count_) : 0;
}

double FrameStats::averageDraw() const {
  double s = 0;
  for (size_t i = 0; i < count_; ++i) s += timings_[i].draw;
  return count_ ? s / static_cast<double>(count_) : 0;
}

double FrameStats::fps() const {
  double s = 0;
  for (size_t i = 0; i < count_; ++i) s += walls_[i];
  // Frames divided by their summed wall time: 120 frames over 2 s give 60. With nothing recorded
  // the result is 0.
  return s > 0 ? static_cast<double>(count_) / s : 0;
}

void FrameStats::draw(Painter& painter, TextRenderer& text, int triangles, int drawCalls, size_t texts) {
  // sinceShown_ starts out huge, so the first draw makes the lines instead of showing empty ones.
  if (sinceShown_ >= 0.25) {
    sinceShown_ = 0;
    char a[160], b[160];
    std::snprintf(a, sizeof a, "frame %.1f ms avg  %.1f ms max  (game %.1f  draw %.1f)   %.0f fps", averageTotal(),
                  maxTotal(), averageGame(), averageDraw(), fps());
    std::snprintf(b, sizeof b, "%d triangles  %d draw calls  %zu texts   memory %.0f MB", triangles, drawCalls, texts,
                  static_cast<double>(residentBytes()) / (1024.0 * 1024.0));
    lines_[0] = a;
    lines_[1] = b;
  }
  const TextImage* ta = text.get(lines_[0], {16, false, false, TextAlign::Left, 0});
  const TextImage* tb = text.get(lines_[1], {16, false, false, TextAlign::Left, 0});
  const float w = static_cast<float>(std::max(ta ? ta->width : 0, tb ? tb->width : 0)) + 20.f;
  const float lh = ta ? static_cast<float>(ta->height) : 18.f;
  // The box starts at x = 6 and the text at 16, so the 20 added to the width leaves 10 on either
  // side.
  painter.roundedRect({6, 6, w, lh * 2 + 16}, 6, {0, 0, 0, 0.78f});
  if (ta) painter.image(ta->texture, {16, 13, static_cast<float>(ta->width), static_cast<float>(ta->height)}, {0.7f, 1, 0.7f, 1});
  if (tb) painter.image(tb->texture, {16, 13 + lh, static_cast<float>(tb->width), static_cast<float>(tb->height)}, {1, 1, 1, 1});
}

std::uint64_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  // The first two fields are the total and the resident size in pages: 24576 resident pages of
  // 4096 bytes are 96 MB.
  std::uint64_t pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace jr::desktop
