// The launcher kind's record, placed hook and the part its round shows in.
#include "game/pawn/weapon/uWpLauncher.h"

#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpMelee.h"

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

void uWpLauncher::moveActive() {
  uWeapon::moveActive();
  if (!mbPartSwap) return;
  uPlayer* player = getHolderPlayer();
  const u32 part = player && wp_melee::holdsOffHand(player) ? mOffHandPart : mNormalPart;
  if (part == mShownPart) return;
  setPartDisp(false, mShownPart);
  setPartDisp(true, part);
  mShownPart = part;
}

// 0x135 lying in the stage always shows its round in the launcher.
void uWp35::moveActive() {
  uWpLauncher::moveActive();
  if (getParent() || mShownPart == mNormalPart) return;
  setPartDisp(false, mShownPart);
  setPartDisp(true, mNormalPart);
  mShownPart = mNormalPart;
}
