// The window class of the alert stand-in: its record gives no instance.
#include "tests/game/interface/hud/AlertStandIn.h"

#include "core/unit/cUnit.h"

namespace {

class tuNoAlertWindow : public cUnit {
  ZE_DTI_DECLARE(tuNoAlertWindow)
};

}  // namespace

ZE_DTI_DEFINE_NOINSTANCE(tuNoAlertWindow, cUnit, 0, 0)

const ZeDTI& AlertStandIn::noWindow() { return tuNoAlertWindow::DTI; }
