/*
 * Carries out the enemy's throws, its charge and torch dashes, and the long chain's struggle
 * prompt. A held weapon is thrown on the machine that owns the enemy: the weapon's type decides
 * between a landing point and a launch velocity, the hand lets go, and the same values are sent
 * over the network. The cover grenades share one stepped routine for taking out and throwing, and
 * one clean-up that removes a grenade still in the second hand. Small distance functions limit how
 * far each kind flies, while the dashes keep attack nodes live without waiting for the action key.
 */
#include "game/enemy/em10/cEm10ActAtkThrow.h"

#include <algorithm>
#include <cmath>

#include "game/enemy/em10/cEm10ActAtk.h"
#include "game/enemy/em10/cEm10ActAtkGun.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/interface/sActionButton.h"
#include "game/net/cNetRecordEnemy.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uObjModel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWp.h"

namespace em10_throw {
constexpr f32 kThrowFloor = 360.0f, kThrowCap = 2200.0f, kThrowTallCap = 3000.0f;
constexpr f32 kThrowFactor = 0.65f, kCoverGrenadeCap = 1700.0f;
constexpr f32 kMineFloor = 1300.0f, kMineLoose = 0.8f;
}  // namespace em10_throw

namespace em10 {

// On the tall stage the distance is just held between 360 and 3000. Elsewhere it is capped at
// 2200, cut to 65 percent, then raised to the floor: 1000 gives 650, 5000 gives 1430, and 400
// gives 260, which becomes 360.
f32 getBottleThrowDist(f32 dist, bool tallStage) {
  if (tallStage) return std::clamp(dist, em10_throw::kThrowFloor, em10_throw::kThrowTallCap);
  return std::max(std::min(dist, em10_throw::kThrowCap) * em10_throw::kThrowFactor, em10_throw::kThrowFloor);
}
f32 getChargeThrowDist(f32 dist) { return std::max(std::min(dist, em10_throw::kThrowCap) * em10_throw::kThrowFactor, em10_throw::kThrowFloor); }
// The floor comes last and so wins over both the reach and the loose factor. With a reach of 6300
// and loose set, 2000 gives 1600, while 1500 gives 1200 and is raised to 1300.
f32 getMineThrowDist(f32 dist, f32 reach, bool loose) {
  f32 w = std::min(dist, reach);
  if (loose) w *= em10_throw::kMineLoose;
  return std::max(w, em10_throw::kMineFloor);
}
// There is no floor here, so a near target gets a short throw: 1000 gives 650, and the cap of 1700
// makes 1105 the longest.
f32 getCoverGrenadeDist(f32 dist) { return std::min(dist, em10_throw::kCoverGrenadeCap) * em10_throw::kThrowFactor; }
}  // namespace em10

namespace em10_throw {
constexpr f32 kThrowAngle = em10::kThrowAngle;  // pi / 6
constexpr f32 kMineAngle = 0.12566371f;
constexpr s32 kTallStage = 111;
constexpr s32 kAreaAttach = 5;
constexpr f32 kMineReach = 6300.0f, kMineReachScale = 1.25f, kMineLooseStep = 120.0f;
constexpr u32 kMotionCtrlKeep = 0x2;  // motion-control bit 1 of layer 0
constexpr u32 kEventTakeOut = 0x2000000;
constexpr s32 kVoiceShout = 5;
constexpr f32 kTrackRate = 200.0f;

ZeVector3 worldPosOf(const uCoord* unit) {
  ZeVector3 p;
  unit->getWorldPos(&p, u32(-1));
  return p;
}
f32 horizontalDist(const ZeVector3& a, const ZeVector3& b) { return std::hypot(b.x - a.x, b.z - a.z); }
// `dist` from `from` toward `aim`; `from` itself for a target on the spot.
ZeVector3 along(const ZeVector3& from, const ZeVector3& aim, f32 dist) {
  const ZeVector3 delta = aim - from;
  const f32 length = delta.length();
  // The negated comparison also catches a NaN length, so the division below sees a positive,
  // finite number.
  if (!(length > 0.0f) || !std::isfinite(length)) return from;
  return from + delta * (dist / length);
}
bool isOwnedHere(uEnemy* e) {
  sEnemy* enemies = sEnemy::get();
  // Without the enemy manager the enemy counts as owned, so the throw still happens.
  return !enemies || enemies->isLocalOwner(e);
}
bool isGrenade(uWeapon* w) { return w && (w->castTo<uWp6d>() || w->castTo<uWp6e>()); }
}  // namespace em10_throw
namespace th = em10_throw;

// ---- Held-weapon throw.

bool cEm10ActAtkThrow::throwHeld(uWeapon* w, uPlayer* target) {
  // False means that this weapon has no throw, and then nothing has been changed, said or sent.
  // The caller must have tested mpEm10 and the target.
  uEnemy* e = mpEnemy;
  uEm10* em = mpEm10;
  const ZeVector3 from = th::worldPosOf(e);
  const s32 r = s32(e->mActRandom);
  // What the peer needs to throw its copy the same way.
  ZeVector3 first{0, 0, 0}, second{0, 0, 0};
  f32 decay = 0.0f;
  u8 flags = 0;
  if (w->castTo<uWp6c>()) {
    // This weapon aims at a point worked out from the target and its vehicle, while the next
    // branch uses the stored target position as it is.
    const ZeVector3 aim = em10::getVehicleAimPoint(from, target, e->getIntelTargetPos());
    const f32 d = em10::getBottleThrowDist((aim - from).length(), sItem::getStageNo() == th::kTallStage);
    w->resetWorldTransform();
    first = em10::getThrowLanding(from, aim, d, u32(r));
    w->useAtPoint(first, ZeVector3(), th::kThrowAngle);
    em->releaseWeapon();
  } else if (w->castTo<uWp54>()) {
    const ZeVector3 aim = e->getIntelTargetPos();
    w->resetWorldTransform();
    first = th::along(from, aim, em10::getChargeThrowDist((aim - from).length()));
    w->useAtPoint(first, ZeVector3(), th::kThrowAngle);
    em->releaseWeapon();
  } else if (w->castTo<uWp74>()) {
    ZeVector3 centre;
    const bool keepsArea = em->getAttachPos(th::kAreaAttach, &centre);
    // With an area to keep, the reach is the radius plus the enemy's own distance from the centre,
    // times 1.25. A radius of 2000 seen from 1000 away gives 3750.
    const f32 reach = keepsArea ? (em->mAreaKeepDist + th::horizontalDist(from, centre)) * th::kMineReachScale : th::kMineReach;
    ZeVector3 t = th::worldPosOf(target);
    bool loose = false;
    uPawn* link = target->mpObjLink.get();
    // A target linked to an object whose state is not 1 gets a scattered throw. The offset is 0 to
    // 1200 on each axis in steps of 120 for a non-negative r: r = 20 gives 20 % 11 = 9, so 1080 on
    // x, and (20 >> 3) % 11 = 2, so 240 on z.
    if (const uObjModel* object = link ? link->castTo<uObjModel>() : nullptr; object && object->mObjState != 1) {
      t.x += f32(r % 11) * th::kMineLooseStep;
      t.z += f32((r >> 3) % 11) * th::kMineLooseStep;
      loose = true;
    }
    const f32 h = th::horizontalDist(from, t);
    const f32 dist = em10::getMineThrowDist(h, reach, loose);
    ZeVector3 land = from;
    // With the target straight above or below there is no direction to divide by, so the landing
    // stays at the enemy's own x and z.
    if (h > 0.0f) {
      land.x += (t.x - from.x) / h * dist;
      land.z += (t.z - from.z) / h * dist;
    }
    land.y = t.y;
    if (keepsArea) {
      const f32 out = th::horizontalDist(centre, land);
      // A landing outside the kept area is pulled back to its edge along the line from the centre.
      // With a radius of 2000 and a landing 2500 out, an x offset of 1000 becomes 800. This comes
      // after the minimum distance and can shorten the throw below it.
      if (em->mAreaKeepDist < out) {
        land.x = centre.x + (land.x - centre.x) / out * em->mAreaKeepDist;
        land.z = centre.z + (land.z - centre.z) / out * em->mAreaKeepDist;
      }
    }
    w->resetWorldTransform();
    // This charge reads the throw angle from the second argument.
    w->useAtPoint(land, ZeVector3(), th::kMineAngle);
    first = land;
    e->mpWeapon = nullptr;
  } else if (em->mWepType == 1 || em->mWepType == 7) {
    const bool blade = em->mWepType == 1;
    ZeVector3 velocity;
    // The launch velocity is given in the enemy's own space, mostly forward and a little up, and
    // is turned by the enemy's angle.
    cSub::transformPoint(velocity, blade ? ZeVector3(0, 350, 700) : ZeVector3(0, 200, 1000), ZeVector3(0, 0, 0),
                         e->getAngle());
    const ZeVector3 spin = blade ? ZeVector3(0, 15.707964f, 0) : ZeVector3(-0.31415927f, 0, 0);
    w->resetWorldTransform();
    w->throwItem(true, false, 0, 0, velocity, spin, 1.0f, blade ? 5 : 0, false);
    // Here first holds a velocity, not a landing point; kFlagThrown marks the record as this form,
    // and the other branches leave flags at 0.
    first = velocity, second = spin, decay = 1.0f, flags = cNetRecordEnemyThrow::kFlagThrown;
    if (!blade) w->setAngle(ZeVector3(0, e->getAngle().y - 2.443461f, 0));
    em->releaseWeapon();
  } else {
    return false;
  }
  // Reached after a real throw alone, as the last branch above has returned.
  em->playVoice(kVoiceThrow);
  em->mpLastThrown = w;
  if (sNoxNetwork* net = sNoxNetwork::get()) net->sendEnemyThrow(e, w, first, second, decay, flags);
  return true;
}

void cEm10ActAtkThrow::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  uPlayer* target = getTargetPlayer();
  if (!target || !mpEm10) return finish();
  uEm10* em = mpEm10;
  turnToTargetYaw(e, 40.0f, 10);
  if (uWeapon* w = getHeldWeapon()) {
    if ((w->castTo<uWp6c>() || w->castTo<uWp54>()) && em->mAreaKeepType == 1) e->mMotion[0].mAttr |= th::kMotionCtrlKeep;
    // A machine that does not own the enemy skips the throw; the owner's throw sends what it
    // needs. The hand lets go inside throwHeld, so the open window does not throw the same weapon
    // again.
    if (isActionKey() && th::isOwnedHere(e)) throwHeld(w, target);
  } else if (em->mWepType == kWepTypeCharges) {
    const f32 frame = getMotionFrame();
    if (frame >= kRetakeFrom && frame <= kRetakeTo) {
      // Runs while the hand is empty between the two frames. The count is passed before it is
      // lowered, and it does not fall below zero.
      em->takeOutWeapon(e->mWepId | kRetakeKeyBits, e->mWepNum, true, 0, em->mbLefty);
      if (e->mWepNum >= 1) e->mWepNum -= 1;
    }
  }
  finishAtMotionEnd();
}

// ---- Grenade from cover.

namespace em10_throw {
// Step 0 takes the grenade out, step 1 throws it at the action key, and step 2 waits for the
// motion's end. The earlier steps also finish at the motion's end, so an event that does not come
// can't hold the action open.
void moveCoverGrenade(cEm10Action* a) {
  if (!a->hasEnemy()) return;
  uEnemy* e = a->mpEnemy;
  uEm10* em = a->mpEm10;
  if (!a->getTargetPlayer() || !em) return a->finish();
  switch (a->step()) {
    case 0: {
      // A grenade already in the second hand is used as it is, so no second one is made.
      if (em->mpSubWeapon.get()) {
        a->step() = 1;
        break;
      }
      if (!a->isMotionEvent(kEventTakeOut)) return a->finishAtMotionEnd();
      if (const uEm10::WeaponRecord* record = uEm10::findWeaponRecord(em10::kGrenadeKey)) {
        const uEm10::Grip& grip = record->mGrip[1];
        uPawn* item = em->createWeaponItem(record, grip.pos(), grip.angle(), 1, em->mbLefty);
        em->mpSubWeapon = item;
        if (sItem* items = sItem::get(); items && item)
          if (auto* asItem = item->castTo<uItem>()) items->handleUnitItem(asItem, 2);
      }
      // The step advances even if no item was made; step 1 then finds no grenade and lets the
      // motion run out.
      a->step() = 1;
      break;
    }
    case 1: {
      uPawn* held = em->mpSubWeapon.get();
      uWeapon* grenade = held ? held->castTo<uWeapon>() : nullptr;
      if (!isGrenade(grenade) || !a->isActionKey()) return a->finishAtMotionEnd();
      if (e->mWepNum > 0) e->mWepNum -= 1;
      grenade->resetWorldTransform();
      const ZeVector3 from = worldPosOf(e);
      const ZeVector3 aim = e->getIntelTargetPos();
      const f32 d = em10::getCoverGrenadeDist((aim - from).length());
      // The grenade is armed before it is released toward its landing point.
      em10::armGrenade(grenade);
      grenade->useAtPoint(em10::getThrowLanding(from, aim, d, e->mActRandom), ZeVector3(), kThrowAngle);
      // The enemy gives up the grenade once it is thrown. If mpSubWeapon kept it, endCoverGrenade
      // would detach and kill it in flight.
      em->forgetUnit(grenade);
      em->mpSubWeapon = nullptr;
      em->playVoice(kVoiceShout);
      a->step() = 2;
      break;
    }
    default:
      a->finishAtMotionEnd();
      break;
  }
}
// The weapon's pose back; a grenade still in the other hand goes.
void endCoverGrenade(cEm10Action* a) {
  if (!a->hasEnemy() || !a->mpEm10) return;
  if (uWeapon* w = a->getHeldWeapon()) w->playMotion(0, 0.0f, 0.0f, 1.0f, 4);
  uEm10* em = a->mpEm10;
  // Still set here means that the action ended before the throw. The item is detached and killed
  // first, then the enemy's references to it are dropped.
  if (uPawn* item = em->mpSubWeapon.get()) {
    item->setParent(nullptr, -1);
    item->kill();
    em->forgetUnit(item);
    em->mpSubWeapon = nullptr;
  }
}
}  // namespace em10_throw

void cEm10ActAtkGunBombPeepL::move() { th::moveCoverGrenade(this); }
void cEm10ActAtkGunBombPeepR::move() { th::moveCoverGrenade(this); }
void cEm10ActAtkGunBombPeepL::end() {
  cEm10Action::end();
  th::endCoverGrenade(this);
}
void cEm10ActAtkGunBombPeepR::end() {
  cEm10Action::end();
  th::endCoverGrenade(this);
}
void cEm10ActAtkGunBombSit::end() {
  cEm10Action::end();
  th::endCoverGrenade(this);
}

// ---- Dash with a charge, torch.

void cEm10ActAtkDashBomb::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  uPlayer* target = getTargetPlayer();
  if (!target) return finish();
  turnToTargetPos(e, scaleByPlayerLevel(target, th::kTrackRate), 10);
  // The body strikes the target player alone, through that player's bit, whereas the torch dash
  // below uses kAllPlayers.
  const u32 bit = em10::getPlayerBit(target->mPlayerNo);
  for (u32 n = kFirstNode; n <= kLastNode; ++n) e->mHit.enableAttackNode(n, true, bit, kHitParam);
  // The motion's end is not tested: the dash lasts until the charge is gone from the hand or the
  // target player is lost.
  if (!e->mpWeapon.get()) finish();
}

void cEm10ActAtkTorchDash::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  uPlayer* target = getTargetPlayer();
  if (!target) return finish();
  turnToTargetPos(e, scaleByPlayerLevel(target, th::kTrackRate), 10);
  if (step() == 0) {
    // The first motion just turns and has no live node. The return below keeps the strike out of
    // the frame in which motion 1/185 starts.
    if (isMotionEnd()) {
      e->changeLayerMotion(1, 185, 60.0f, 0.0f, 1.0f, 1);
      step() = 1;
    }
    return;
  }
  if (uWeapon* w = getHeldWeapon()) {
    // Live on each frame of step 1 without a window. The second hand's item joins in, but just
    // while the first hand holds a weapon.
    w->mHit.enableAttackNode(0, true, kAllPlayers, kHitParam);
    if (mpEm10)
      if (uPawn* second = mpEm10->mpSubWeapon.get()) second->mHit.enableAttackNode(0, true, kAllPlayers, kHitParam);
  }
  finishAtMotionEnd();
}

void cEm10ActAtkTorchFire::end() {
  cEm10Action::end();
  if (uWeapon* w = getHeldWeapon())
    if (auto* torch = w->castTo<uWp5e>()) torch->endEffect();
}

// ---- The long chain's struggle prompt

namespace em10_throw {
// The struggle zone: a rotated box whose descriptor leaves its position and
// angles zero (the zone is put at the enemy, turned by its yaw, as the
// family's other prompt zones are) and takes the five values in field order:
// the box size, the shape size and the height.
constexpr s32 kChainZoneKind = 5;
constexpr u32 kChainZoneFlags = 0x0b000010;
constexpr ZeVector3 kChainZoneBox{180, -155, 300};
constexpr f32 kChainZoneShapeSize = 230, kChainZoneHeight = 900;
constexpr s32 kChainButtonKind = 25, kChainButtonMode = 3, kChainArt = 785, kChainButton = 30;
}  // namespace em10_throw

void cEm10ActAtkChainLong::openPrompt() {
  using namespace em10_throw;
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  sAreaHit* areas = sAreaHit::get();
  sActionButton* buttons = sActionButton::get();
  const sPlayer* players = sPlayer::get();
  // All three managers are needed; without one, nothing is created and the prompt flags stay as
  // they were.
  if (!areas || !buttons || !players) return;
  sAreaHit::Desc desc;
  desc.mType = kChainZoneKind;
  desc.mFlags = kChainZoneFlags;
  desc.mBoxSize = kChainZoneBox;
  desc.mShapeSize = kChainZoneShapeSize;
  desc.mHeight = kChainZoneHeight;
  cAreaHit* zone = areas->createFromDesc(desc, e);
  mpAreaHit[0] = zone;
  // The enemy is known to the prompt by its spawn serial, which is passed along with
  // canPromptBySerial, the callback that takes it.
  const s32 serial = s32(e->mSpawnSerial);
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    uPlayer* player = players->getPlayer(slot);
    // An empty player slot keeps a null button, and its on flag and art are not touched.
    mpButton[0][slot] = nullptr;
    if (!player) continue;
    // All the players' buttons share the one zone created above, each entered for its own slot.
    mpButton[0][slot] = buttons->entry(player, 1, slot, kChainButtonKind, kChainButtonMode, kChainArt, kChainButton,
                                       0.0f, zone, nullptr, 0, nullptr, 0, nullptr, serial, 0, 0.0f,
                                       &uEm10::canPromptBySerial, serial);
    e->mActButtonOn[slot] = 1;
    e->mActButtonArt[slot] = kChainButton;
  }
  if (mpEm10) mpEm10->mbPromptOn = 1;
}
