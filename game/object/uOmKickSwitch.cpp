// The kick switch's record and its kicked test.
#include "game/object/uOmKickSwitch.h"

ZE_DTI_DEFINE(uOmKickSwitch, uObjModel, 0, 0)

bool uOmKickSwitch::isJustKicked(const uOmKickSwitch* kickSwitch) {
  return kickSwitch && kickSwitch->mKicked[1] != 0 && kickSwitch->mKicked[2] == 0;
}
