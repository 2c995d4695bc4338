#pragma once
// The panels folder's component kinds and process-wide statics.

namespace jr {

class Registry;

/// Registers QV_CanvasController, QV_PausePanelController, QV_PausePanelManager, TipTimer,
/// EmailManager, MoreGameManager, PolicyManager, PlayVideoIcon and BadWordTest (called by the
/// programs through registerGameKinds).
void register_panels_kinds(Registry& registry);

/// Clears every process-wide static of this folder's kinds (the front canvas and its two events,
/// the tip manager and its callback record, the video-icon event, the sensitive-word checker);
/// tests call it before and after each case.
void resetPanelsStatics();

}  // namespace jr
