/*
 * Links a process-wide show/hide event to one child object per component. ShowVideoIcon raises the
 * event, and the handler added in onEnable switches the icon until onDisable removes it.
 */
#include "panels/play_video_icon.h"

#include "engine/codec.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace jr {

PlayVideoIcon::PlayerVideoIconEvent PlayVideoIcon::ShowPlayerVideoIcon;

void PlayVideoIcon::reflect(KindBuilder<PlayVideoIcon>& k) { k.field("_chi", &PlayVideoIcon::_chi); }

void PlayVideoIcon::resetStatics() { ShowPlayerVideoIcon.clear(); }

void PlayVideoIcon::ShowVideoIcon(bool type) {
  if (!ShowPlayerVideoIcon.empty()) ShowPlayerVideoIcon.raise(type);
}

void PlayVideoIcon::Reset() {
  if (object().name() != "QV_PlayVideoIconManager") object().setName("QV_PlayVideoIconManager");
  _chi = transform().childCount() > 0 ? &transform().child(0)->object() : nullptr;
}

void PlayVideoIcon::onEnable() {
  // The handler copies the icon handle at enabling, so a later change to _chi takes effect only
  // after re-enabling; a destroyed icon is skipped.
  ShowPlayerVideoIcon.subscribe(this, [icon = _chi](bool type) {
    if (SceneObject* o = icon.get()) o->setActive(type);
  });
}

void PlayVideoIcon::onStart() {
  if (_chi) _chi->setActive(false);
}

void PlayVideoIcon::onDisable() { ShowPlayerVideoIcon.unsubscribe(this); }

}  // namespace jr
