// Registers the component kinds of the host-driven panels: the front canvas, the tip and pause
// panels, the tip timer, the host-configured service buttons and the sensitive-word checker.

#include "panels/panels_kinds.h"

#include "engine/registry.h"
#include "panels/bad_word_test.h"
#include "panels/email_manager.h"
#include "panels/play_video_icon.h"
#include "panels/qv_canvas_controller.h"
#include "panels/qv_pause_panel_controller.h"
#include "panels/qv_pause_panel_manager.h"
#include "panels/service_button.h"
#include "panels/tip_timer.h"

namespace jr {

void register_panels_kinds(Registry& registry) {
  registry.add<QV_CanvasController>("QV_CanvasController");
  registry.add<QV_PausePanelController>("QV_PausePanelController");
  registry.add<QV_PausePanelManager>("QV_PausePanelManager");
  registry.add<TipTimer>("TipTimer");
  registry.add<EmailManager>("EmailManager");
  registry.add<MoreGameManager>("MoreGameManager");
  registry.add<PolicyManager>("PolicyManager");
  registry.add<PlayVideoIcon>("PlayVideoIcon");
  registry.add<BadWordTest>("BadWordTest");
}

void resetPanelsStatics() { resetKindStatics(register_panels_kinds); }

}  // namespace jr
