/*
 * Decides when and where particle bursts start. The hooks act on the occasion chosen in emitWhen
 * and end in Play(), which picks the place, feeds the cloud and restarts the repeat timer.
 * onCreate() replaces the cloud and seeds the spread generator, so it has to come before the first
 * burst.
 */
#include "engine/physics/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/codec.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/world.h"

namespace jr {

namespace {

// The same seed for the same object path in every run.
std::uint32_t seedOf(const SceneObject& o) {
  // Hashes the names from the object up to the root, so objects with identical paths share a seed.
  // A zero hash becomes 1.
  std::uint32_t h = 2166136261u;
  for (const Transform* t = &o.transform(); t; t = t->parent()) {
    for (char c : t->object().name()) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    h = (h ^ '/') * 16777619u;
  }
  return h ? h : 1;
}

}  // namespace

void ParticleEmitter::onCreate() {
  const std::uint32_t s = seedOf(object());
  cloud_ = ParticleCloud(s);
  spreadRng_ = ParticleRandom(s ^ 0x9E3779B9u);
}

float ParticleEmitter::uniformSpread() { return spreadRng_.uniform(-1.f, 1.f); }

void ParticleEmitter::Play() {
  Vector3 at = transform().position() + offset;
  // Braces evaluate left to right, which keeps the draws in x, y, z order and the sequence
  // repeatable. A spread of 2 shifts x and z by up to 2, y by up to 1.
  if (spread > 0) at = at + Vector3{uniformSpread(), uniformSpread() * 0.5f, uniformSpread()} * spread;
  cloud_.burst(kind, at, color, count);
  ++bursts_;
  sinceBurst_ = 0;
}

void ParticleEmitter::onEnable() {
  if (emitWhen == EmitWhen::Enabled) Play();
}

void ParticleEmitter::onStep() {
  if (emitWhen != EmitWhen::Landed) return;
  const auto* cc = object().getComponent<CharacterController>();
  if (!cc) return;
  const float dt = world().time().fixedDeltaTime();
  const float vy = dt > 0 ? cc->lastMotion().y / dt : 0.f;
  if (cc->isGrounded()) {
    // Compares the peak from earlier airborne steps, since ground contact can shorten this step's
    // motion. Falling 0.1 in a 0.02 s step records 5, which beats a landingSpeed of 4.
    if (fallSpeed_ > landingSpeed) Play();
    fallSpeed_ = 0;
  } else if (vy < 0) {
    fallSpeed_ = std::max(fallSpeed_, -vy);
  } else if (vy == 0) {
    fallSpeed_ = 0;  // standing or walking on the flat: no fall is going on
  }
}

void ParticleEmitter::onFrame() {
  const float dt = world().time().deltaTime();
  cloud_.step(dt);
  if (emitWhen == EmitWhen::Enabled && repeat > 0) {
    sinceBurst_ += dt;
    // Play() zeroes the timer, dropping any overshoot: with repeat 0.5 and 0.2 s frames, bursts
    // come every 0.6 s.
    if (sinceBurst_ >= repeat) Play();
  }
}

void ParticleEmitter::onTriggerEnter(Collider& other) {
  if (emitWhen != EmitWhen::TriggerEntered) return;
  if (!tag.empty() && !other.object().compareTag(tag)) return;
  Play();
}

void ParticleEmitter::reflect(KindBuilder<ParticleEmitter>& k) {
  k.field("kind", &ParticleEmitter::kind)
      .field("emitWhen", &ParticleEmitter::emitWhen)
      .field("color", &ParticleEmitter::color)
      .field("count", &ParticleEmitter::count)
      .field("repeat", &ParticleEmitter::repeat)
      .field("spread", &ParticleEmitter::spread)
      .field("offset", &ParticleEmitter::offset)
      .field("tag", &ParticleEmitter::tag)
      .field("landingSpeed", &ParticleEmitter::landingSpeed);
  k.method("Play", &ParticleEmitter::Play);
}

}  // namespace jr
