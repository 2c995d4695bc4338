#pragma once
// The frame-time overlay (F3): how long frames take, kept over the last two seconds of frames,
// and the process's memory.
//
//   frame  4.1 ms avg  6.3 ms max  (game 0.4  draw 3.7)   60 fps
//   1234 triangles  18 draw calls  42 texts   memory 96 MB

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace jr::desktop {

class Painter;
class TextRenderer;

/// Milliseconds spent on one shown frame.
struct FrameTiming {
  double game = 0;   ///< running the world's frames (0 while paused)
  double draw = 0;   ///< drawing, up to the GPU having finished
  double total = 0;  ///< from the start of the loop pass to the frame shown
};

class FrameStats {
 public:
  static constexpr size_t kWindow = 120;  ///< frames averaged over

  void add(const FrameTiming& t, double wallSeconds);
  double averageTotal() const;
  double maxTotal() const;
  double averageGame() const;
  double averageDraw() const;
  /// Shown frames per second over the window.
  double fps() const;
  size_t count() const { return count_; }

  /// Draws the overlay at the window's top left. Its figures change four times a second, so they
  /// can be read (and the text cache keeps a handful of lines, not one per frame).
  void draw(Painter& painter, TextRenderer& text, int triangles, int drawCalls, size_t texts);

 private:
  std::array<FrameTiming, kWindow> timings_{};
  std::array<double, kWindow> walls_{};
  size_t next_ = 0, count_ = 0;
  double sinceShown_ = 1e9;  // wall seconds since the shown lines were made
  std::string lines_[2];
};

/// Resident memory of this process in bytes (0 when it cannot be read).
std::uint64_t residentBytes();

}  // namespace jr::desktop
