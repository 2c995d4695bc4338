/*
 * Creates bursts of particles and moves them until they die. burst() draws each particle's
 * starting values from the cloud's generator and appends it to particles_; step() then ages, moves
 * and removes particles without drawing random numbers. The result therefore depends on the seed,
 * the order of bursts and the time steps.
 */
#include "engine/particles.h"

#include <algorithm>
#include <cmath>

namespace jr {

float Particle::alpha() const {
  const float t = progress();
  // Opaque up to half the life, then linear: at t = 0.75 this gives 0.5. The max covers ages past
  // the life.
  return t < 0.5f ? 1.f : std::max(0.f, 1.f - (t - 0.5f) * 2.f);
}

int ParticleCloud::defaultCount(ParticleKind kind) {
  switch (kind) {
    case ParticleKind::Fireworks: return 70;
    case ParticleKind::Puff: return 14;
    case ParticleKind::Burst: return 40;
  }
  return 20;
}

float ParticleRandom::uniform(float lo, float hi) {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The top 24 bits, which a float holds exactly, are divided by 2^24, giving a fraction from 0 to
  // just under 1.
  return lo + (hi - lo) * static_cast<float>(state_ >> 8) * (1.f / 16777216.f);
}

Vector3 ParticleCloud::direction() {
  // A uniform height and a uniform angle spread directions evenly over the sphere; the height goes
  // into y below.
  const float z = uniform(-1.f, 1.f), a = uniform(0.f, 2.f * kPi);
  const float r = std::sqrt(std::max(0.f, 1.f - z * z));
  return {r * std::cos(a), z, r * std::sin(a)};
}

namespace {

// A colour near `c`: hue turned a little, lightened towards white by up to `white`.
Color near(Color c, float shift, float white) {
  // Mixes each channel towards the next: pure red with shift 0.35 becomes (0.65, 0, 0.35).
  const Color turned{lerpf(c.r, c.g, shift), lerpf(c.g, c.b, shift), lerpf(c.b, c.r, shift), c.a};
  return {lerpf(turned.r, 1.f, white), lerpf(turned.g, 1.f, white), lerpf(turned.b, 1.f, white), c.a};
}

}  // namespace

void ParticleCloud::burst(ParticleKind kind, Vector3 origin, Color color, int count) {
  if (count <= 0) count = defaultCount(kind);
  count = std::min(count, 500);
  particles_.reserve(particles_.size() + static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.position = origin;
    switch (kind) {
      case ParticleKind::Fireworks: {
        p.velocity = direction() * uniform(5.f, 8.f);
        p.color = near(color, uniform(0.f, 0.35f), uniform(0.f, 0.5f));
        p.size0 = uniform(0.22f, 0.34f);
        p.size1 = p.size0 * 0.4f;
        p.gravity = 3.5f;
        p.drag = 1.4f;
        p.life = uniform(1.1f, 1.7f);
        break;
      }
      case ParticleKind::Puff: {
        // Each particle gets its own slice of the circle and strays over at most 0.6 of it, so the
        // ring has no clumps.
        const float a = 2.f * kPi * (static_cast<float>(i) + uniform(0.f, 0.6f)) / static_cast<float>(count);
        const float speed = uniform(1.6f, 2.6f);
        p.position = origin + Vector3{std::cos(a), 0.f, std::sin(a)} * 0.25f + Vector3{0, 0.08f, 0};
        p.velocity = {std::cos(a) * speed, uniform(0.3f, 0.9f), std::sin(a) * speed};
        p.color = near(color, 0.f, uniform(0.f, 0.25f));
        p.color.a *= 0.75f;
        p.size0 = uniform(0.2f, 0.3f);
        p.size1 = uniform(0.5f, 0.7f);
        p.gravity = -0.4f;  // dust drifts up a little
        p.drag = 4.f;
        p.life = uniform(0.45f, 0.65f);
        break;
      }
      case ParticleKind::Burst: {
        Vector3 d = direction();
        // y ends up between 0.8 and 2.4 while the horizontal part is at most 1, so no spark starts
        // flatter than about 39 degrees.
        d.y = std::fabs(d.y) * 1.6f + 0.8f;
        p.velocity = d.normalized() * uniform(4.f, 7.f);
        p.color = i % 3 == 0 ? Color{1, 1, 1, color.a} : near(color, uniform(0.f, 0.2f), uniform(0.f, 0.3f));
        p.size0 = uniform(0.16f, 0.26f);
        p.size1 = p.size0 * 0.5f;
        p.gravity = 7.f;
        p.drag = 1.2f;
        p.life = uniform(0.8f, 1.2f);
        break;
      }
    }
    particles_.push_back(p);
  }
}

void ParticleCloud::step(float dt) {
  // Written as a negation so that a NaN step is rejected as well.
  if (!(dt > 0) || particles_.empty()) return;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= p.gravity * dt;
    // Clamped at 0 because a long step would otherwise reverse the motion: drag 4 with dt 0.5
    // gives a factor of -1.
    p.velocity = p.velocity * std::max(0.f, 1.f - p.drag * dt);
    p.position = p.position + p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

}  // namespace jr
