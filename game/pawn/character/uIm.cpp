// The plain placed model's record and start.
#include "game/pawn/character/uIm.h"

ZE_DTI_DEFINE(uIm, uNoxModel, 0, 0xffffff00u)

void uIm::init() {
  uNoxModel::init();
  mFlags = (mFlags | kRenderAttrOn) & ~kRenderAttrOff;
}
