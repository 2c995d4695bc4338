#pragma once
// Random numbers from a seedable generator (one per world, so runs with the same seed repeat).

#include <cstdint>
#include <random>

namespace jr {

class Random {
 public:
  explicit Random(std::uint32_t seed = 1) : engine_(seed) {}
  void seed(std::uint32_t s) { engine_.seed(s); }
  /// A whole number in [min, maxExclusive); min when the range is empty.
  int range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(engine_);
  }
  /// A float in [min, max].
  float range(float min, float max) { return std::uniform_real_distribution<float>(min, max)(engine_); }
  /// A float in [0, 1].
  float value() { return range(0.f, 1.f); }

 private:
  std::mt19937 engine_;
};

}  // namespace jr
