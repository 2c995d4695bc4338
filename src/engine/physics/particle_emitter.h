#pragma once
// Particle emitters: when an effect goes off and where. The particles themselves are the engine's
// model (engine/particles.h); the desktop front-end draws every emitter's particles.
//
// An emitter bursts at its object's position plus `offset` (world axes), or within `spread`
// metres of it, on one of four occasions:
//   - Called: only when "Play" is called (a designer event, a delayed call, code);
//   - Enabled: each time it becomes enabled and active (a fireworks object switched on by the
//     finish's delayed events), and then every `repeat` seconds while it stays so;
//   - TriggerEntered: when a collider whose object carries `tag` ("" for any) enters a trigger
//     collider of the emitter's object (a checkpoint reached by the player);
//   - Landed: when the character controller on the emitter's object touches down after falling
//     faster than `landingSpeed` (a jump's landing; walking down a slope does not count).
// The particles live in world space, keep flying where they were born while the object moves on,
// and advance in scaled game time (a paused game holds them). Disabling the emitter stops new
// bursts; the particles already out finish their flight.

#include <array>
#include <string>
#include <string_view>

#include "common/math.h"
#include "engine/component.h"
#include "engine/particles.h"
#include "engine/registry.h"

namespace jr {

enum class EmitWhen { Called, Enabled, TriggerEntered, Landed };

class ParticleEmitter : public Component {
 public:
  ParticleKind kind = ParticleKind::Burst;  ///< the look of each burst (default Burst)
  EmitWhen emitWhen = EmitWhen::Called;     ///< the occasion (default: only when called)
  Color color{1.f, 0.85f, 0.3f, 1.f};       ///< main colour (default a warm yellow)
  int count = 0;                            ///< particles per burst; 0 (default) for the kind's own number
  float repeat = 0;                         ///< Enabled: seconds between bursts while enabled; 0 (default): one burst
  float spread = 0;                         ///< bursts start within this many metres of the centre (default 0)
  Vector3 offset;                           ///< from the object's position to the centre, world axes (default none)
  std::string tag = "Player";               ///< TriggerEntered: tag of the entering object; "" for any (default "Player")
  float landingSpeed = 4;                   ///< Landed: downward speed in m/s a landing must exceed (default 4)

  /// One burst now (also the registered method "Play").
  void Play();
  /// The particles out now.
  const ParticleCloud& cloud() const { return cloud_; }
  /// Bursts so far.
  int bursts() const { return bursts_; }

  void onCreate() override;
  void onEnable() override;
  void onStep() override;
  void onFrame() override;
  void onTriggerEnter(Collider& other) override;
  static void reflect(KindBuilder<ParticleEmitter>& k);

 private:
  float uniformSpread();
  ParticleCloud cloud_;
  int bursts_ = 0;
  float sinceBurst_ = 0;
  float fallSpeed_ = 0;  // fastest downward speed since the controller last touched down
  ParticleRandom spreadRng_;
};

template <>
struct EnumNames<EmitWhen> {
  static constexpr std::array<std::string_view, 4> names{"Called", "Enabled", "TriggerEntered", "Landed"};
};
}  // namespace jr
