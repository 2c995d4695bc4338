/*
 * Passes a component's requests on to its scene object and that object's world; only the check
 * before starting a routine and the running test are decided here.
 */
#include "engine/component.h"

#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/world.h"

namespace jr {

Component::~Component() = default;

// object_ is null during construction, so a derived constructor must not call these or anything
// else that reaches the world.
Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }
Log& Component::log() const { return object_->world().log(); }

void Component::setEnabled(bool on) { world().setEnabled(*this, on); }

RoutineHandle Component::startRoutine(Routine routine) {
  // destroyPending_ is tested separately because a component awaiting removal can still sit on an
  // active object.
  if (!object_->adopted_ || !object_->activeInHierarchy() || destroyPending_) {
    log().write("Cannot start a routine on " + kind().name + " of \"" + object_->name() + "\": the object is not active");
    return {};
  }
  return world().routines().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) { world().routines().stop(*this, handle); }
void Component::stopAllRoutines() { world().routines().stopAll(*this); }

bool Component::isRunning(RoutineHandle handle) const {
  for (const detail::RoutineState* s : routines_) {
    // A cancelled routine can still be listed, so a matching id alone is not enough;
    // routineCount() includes such entries.
    if (s->id == handle.id && !s->cancelled) return true;
  }
  return false;
}

void Component::invokeLater(std::string_view method, float seconds) { world().invokeLater(*this, method, seconds); }
void Component::cancelInvoke(std::string_view method) { world().cancelInvoke(*this, method); }
bool Component::isInvoking(std::string_view method) const { return world().isInvoking(*this, method); }

}  // namespace jr
