// The launcher kind's record and placed hook.
#include "game/pawn/weapon/uWpLauncher.h"

ZE_DTI_DEFINE_NOINSTANCE(uWpLauncher, uWeapon, ZeDTI::kAbstract, 0)

void uWpLauncher::aliveStart() {
  uWeapon::aliveStart();
  if (mbPartSwap) swapToNormalPart();
}

void uWpLauncher::swapToNormalPart() {
  mShownPart = mNormalPart;
  setPartDisp(true, mNormalPart);
  setPartDisp(false, mOffHandPart);
}
