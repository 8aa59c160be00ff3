// Colour-bar test picture.
#include "game/view/screen/uColorBar.h"

#include "game/view/area/sNoxArea.h"
#include "input/sPad.h"

ZE_DTI_DEFINE(uColorBar, cUnit, 0, 0)

void uColorBar::move() {
  sPad* pads = sPad::get();
  sNoxArea* areas = sNoxArea::get();
  if (pads && areas && (pads->mPad[0].Trg & kViewerButton)) areas->requestArea(kViewerArea);
}
