#pragma once
// Particles: short-lived specks in world space for the game's small effects (the finish's
// fireworks, the puff of dust where the player lands, the burst at a checkpoint). The engine
// simulates them, headless too, so that tests see the same particles the window draws; the
// desktop front-end draws each one as a soft round sprite.
//
// A burst places its particles at once; every particle then flies under gravity, slowed by air
// drag, and grows or shrinks and fades out over its life. Time is the caller's (the emitter
// steps with scaled game time, so effects freeze while the game is paused). Randomness comes from
// the cloud's own generator, seeded by its owner, so the game's random numbers are untouched and
// the same run gives the same particles.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/math.h"

namespace jr {

/// The look of a burst.
enum class ParticleKind {
  Fireworks,  ///< a sphere of bright sparks in a palette around the colour, falling slowly
  Puff,       ///< a ring of soft dust clouds along the ground, growing as they fade
  Burst,      ///< a fountain of sparks upwards, in the colour and white
};

struct Particle {
  Vector3 position;  ///< world position, metres
  Vector3 velocity;  ///< metres per second
  Color color;       ///< colour at birth (alpha fades to 0 over the life)
  float size0 = 0.2f, size1 = 0.2f;  ///< diameter at birth and at death, metres
  float gravity = 0;                 ///< downward acceleration, m/s²
  float drag = 0;                    ///< fraction of the speed lost per second
  float age = 0, life = 1;           ///< seconds

  float progress() const { return life > 0 ? age / life : 1.f; }
  /// Diameter now.
  float size() const { return lerpf(size0, size1, progress()); }
  /// Opacity now: full at first, fading over the second half of the life.
  float alpha() const;
};

/// The effects' own random numbers (xorshift32: small, fast and the same everywhere), apart from
/// the game's generator. A seed of 0 is taken as 1, since xorshift never leaves 0.
class ParticleRandom {
 public:
  explicit ParticleRandom(std::uint32_t seed = 1) : state_(seed ? seed : 1) {}
  /// A float in [lo, hi).
  float uniform(float lo, float hi);

 private:
  std::uint32_t state_;
};

class ParticleCloud {
 public:
  explicit ParticleCloud(std::uint32_t seed = 1) : rng_(seed) {}

  /// How many particles a burst of `kind` has when the caller does not say.
  static int defaultCount(ParticleKind kind);
  /// Adds a burst around `origin`; `count` <= 0 takes the kind's default (at most 500).
  void burst(ParticleKind kind, Vector3 origin, Color color, int count = 0);
  /// Advances every particle by `dt` seconds (0 or less does nothing) and removes the dead ones.
  void step(float dt);
  const std::vector<Particle>& particles() const { return particles_; }
  bool empty() const { return particles_.empty(); }
  void clear() { particles_.clear(); }

 private:
  float uniform(float lo, float hi) { return rng_.uniform(lo, hi); }
  Vector3 direction();
  std::vector<Particle> particles_;
  ParticleRandom rng_;
};

template <class E>
struct EnumNames;
template <>
struct EnumNames<ParticleKind> {
  static constexpr std::array<std::string_view, 3> names{"Fireworks", "Puff", "Burst"};
};

}  // namespace jr
