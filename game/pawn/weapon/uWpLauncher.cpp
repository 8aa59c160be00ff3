// The launcher kind's record, placed hook and the part its round shows in.
#include "game/pawn/weapon/uWpLauncher.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/flow/manager/sItem.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"

#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpShell.h"
#include "game/pawn/weapon/uWpMelee.h"

// Keeps one of two model parts on display for the launcher's round and turns a shot into a
// projectile unit of its own. mShownPart records which part is on, and the two moveActive methods
// switch parts when the wanted one differs from it. A shot goes from fire to fireRound, which
// creates the round, launches it, gives it drift from the player's movement and registers it.
ZE_DTI_DEFINE_NOINSTANCE(uWpLauncher, uWeapon, ZeDTI::kAbstract, 0)

void uWpLauncher::registerProperties(ZePropertyList* list) {
  uWeapon::registerProperties(list);
  list->addMember(this, "mShellId", ZeProperty::kU32, &mShellId);
}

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

ZeVector3 uWpLauncher::getCarrierDrift(const ZeVector3& moved, const ZeVector3& dir, f32 dt) {
  const f32 distance = moved.length();
  // The negated tests also turn away NaN, and they keep a zero dt out of the division below.
  if (!(distance > 0.0f) || !(dt > 0.0f)) return ZeVector3(0, 0, 0);
  constexpr f32 kPi = 3.14159265f;
  // Two atan2 results can differ by more than half a turn, so the difference is wrapped before the
  // quarter-turn test: yaws of 170 and -170 degrees differ by 340, which becomes -20 and keeps its
  // drift.
  f32 diff = std::atan2(dir.x, dir.z) - std::atan2(moved.x, moved.z);
  while (diff >= kPi) diff -= 2.0f * kPi;
  while (diff < -kPi) diff += 2.0f * kPi;
  if (std::fabs(diff) > kPi / 2.0f) return ZeVector3(0, 0, 0);
  // A move of 0.5 units in 1/30 s is 15 per second; at a yaw difference of 60 degrees, 7.5 of it
  // goes along dir.
  return dir * (distance / dt * std::cos(diff));
}

void uWpLauncher::fire(cItem* entry, const ZeVector3& origin, const ZeVector3& target) {
  // The loaded round leaves the launcher: 0x135 always, 0x10D unless its
  // level never runs out (then the part stays loaded).
  const u32 id = getItemId();
  if (id == kLoadedRoundHidden || (id == kLoadedRoundKept && !cItem::hasInfiniteLevel(entry)))
    setPartDisp(false, kLoadedRoundPart);
  fireRound(entry);
}

uWeapon* uWpLauncher::fireRound(cItem* entry) {
  sItem* items = sItem::get();
  uItem* made = items ? items->createById(kShellKind, mShellId, 0, 0) : nullptr;
  uWeapon* round = made ? made->castTo<uWeapon>() : nullptr;
  if (!round) return nullptr;
  launchShell(this, round, entry, mbMouseAim);
  uWpShell* shell = round->castTo<uWpShell>();
  const uPlayer* player = getHolderPlayer();
  if (shell && player) {
    if (cItem::hasInfiniteLevel(entry)) shell->mPowered = 1;
    // The nose is read from the world matrix next, so local and then world are rebuilt first; a
    // stale matrix would turn the drift the wrong way.
    shell->updateLocalMatrix();
    shell->updateWorldMatrix();
    const ZeVector3 nose(-shell->mWorldMat[0][0], -shell->mWorldMat[0][1], -shell->mWorldMat[0][2]);
    const f32 length = nose.length();
    if (length > 0.0f)
      shell->mCarrierVel =
          getCarrierDrift(player->mPos - player->mPosBeforeMotion, nose * (1.0f / length), getWeaponStep());
  }
  registerShellNet(this, round);
  onShot();
  return round;
}
