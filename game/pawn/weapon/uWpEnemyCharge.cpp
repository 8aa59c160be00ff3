// The enemies' charges: the timed charge uWp54's whole step (its start, its
// fuse, a player's strike, the explosion and the blast) with the explosion
// request every machine shares through item message 4, the held charge
// uWp62, and the charges any blow sets off (uWp6d, uWp6e).
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/net/cNetRecordItem.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpEnemyHeld.h"
#include "game/view/sNoxCollision.h"
#include "game/view/sNoxEffect.h"

namespace wp_charge {

using wp_enemy::effectKeyOf;
using wp_enemy::setStateOf;
using wp_enemy::stateOf;

// Request byte: bit 0 the explosion request, bits 1-3 the triggers.
constexpr u8 kExplode = cNetRecordItemState::kExplodeRequest, kTriggerMask = 0xE, kTriggerFuse = 0x4;
// Record flags that keep a player's blow from setting a charge off.
constexpr u32 kNoStrikeFlags = 0x1000000u | 0x2000000u | 0x800u, kNoStrikeByte2 = 0x200u;
constexpr u32 kValueA = 0xFFFF09FFu;
constexpr u32 kEffectList54 = 84;
constexpr s32 kSeStart = 0, kSeArm = 7, kSeGone = 8, kSeSoft = 22, kSeBlast = 2;
constexpr f32 kProbeUp = 30.0f, kProbeDown = 50.0f;
constexpr u32 kProbeKind = 2, kProbeFilter = 0x3FFFEF00u, kSoftGround = 0x80000u;
constexpr u32 kCommonStruck = 0x10000000u;
constexpr s32 kBlastStruck = 0x1001B, kBlastFuse = 0x1001C;
constexpr u32 kBlastFrame = 2, kEraseFrame = 30;
constexpr f32 kReleaseHeight = 60.0f;
constexpr s32 kBlast62 = 0x1002D, kSe62 = 40, kHoldJoint62 = 6;
constexpr u32 kHoldList62 = 128, kHoldVariant62 = 2;
constexpr f32 kBlastTime62 = 1.0f;
constexpr s32 kBlast6e = 0x10016;
constexpr u32 kValue6e = 0xFFFF09EFu;


bool isLocalOwner(uItem& unit) {
  sItem* items = sItem::get();
  return !items || items->isLocalOwner(&unit);
}

// A live blow from a shell, or from a player whose blow may set charges off.
// `managedOrLive` also asks the attacker to be a unit the item system
// manages or a live player.
bool isPlayerStrike(const uItem& unit, const DmgInfo* record, bool managedOrLive) {
  if (!record || !record->Flag) return false;
  uCoord* root = cHit::getAttackerRoot(record);
  if (!root || root == &unit) return false;
  if (managedOrLive) {
    sItem* items = sItem::get();
    sPlayer* players = sPlayer::get();
    uNoxModel* model = root->castTo<uNoxModel>();
    if (!(items && model && items->isManaged(model)) && !(players && players->isPlayer(root))) return false;
  }
  if (root->isKindOf(&uWpShell::DTI)) return true;
  return root->isKindOf(&uPlayer::DTI) && !(record->Attribute1 & kNoStrikeFlags) &&
         !(record->Attribute1 & kNoStrikeByte2);
}

// The enemy that held the charge lets it go; the charge is left 60 above it.
void releaseFromEnemy(uWeapon& weapon) {
  uCoord* parent = weapon.getParent();
  uEm10* holder = parent ? parent->castTo<uEm10>() : nullptr;
  if (!holder) return;
  holder->forgetUnit(&weapon);
  weapon.resetWorldTransform();
  ZeVector3 at;
  holder->copyPos(&at);
  at.y += kReleaseHeight;
  if (uItem::isInLimit(at)) {
    weapon.mPos = at;
    weapon.mNetTargetPos = at;
  }
  weapon.setParentWork(nullptr);
}


// The stage from 30 above the point to 50 below it: true on a hit, with the
// surface's attribute word.
bool probeGround(const ZeVector3& at, u32* attr) {
  sNoxCollision* stage = sNoxCollision::get();
  if (!stage) return false;
  ZeVector3 point;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  const ZeVector3 from{at.x, at.y + kProbeUp, at.z}, to{at.x, at.y - kProbeDown, at.z};
  const bool hit = stage->checkLine(ZeSegment(from, to), &point, &plane, &polygon, kProbeKind, kProbeFilter, 0) != 0;
  *attr = polygon.mWord[sNoxCollision::HitPolygon::kAttr0];
  return hit;
}

void spawnCommon(uWeapon& weapon, const ZeVector3& at, u32 flags) {
  if (sNoxEffect* effects = sNoxEffect::get()) effects->spawnUnitCommonEffects(&weapon, at, ZeVector3(0, 1, 0), flags);
}

// The charges that any blow sets off (uWp6d, uWp6e): they go off on the
// machine that sees it; `hitParam` and `value` are their blast's, and
// `eraseAfter` the seconds (or, when 0, the 30 frames) their blast lasts.
template <class Charge>
void stepBlowCharge(Charge& c, s32 hitParam, u32 value, f32 eraseAfter) {
  c.uWeapon::moveActive();
  if (c.mbStartRequest && !c.mbStarted) {
    c.playSe(kSeStart);
    c.mTimer = Charge::kFuse;
    c.mbStarted = 1;
  }
  c.mbStartRequest = 0;
  if (stateOf(c) == Charge::kStateExploded) {
    if (eraseAfter > 0.0f) {
      c.mTimer += c.getItemStep();
      if (c.mTimer >= eraseAfter) c.requestErase();
    } else if (++c.mFrame >= kEraseFrame) {
      c.requestErase();
    }
    return;
  }
  if (stateOf(c) != Charge::kStateLive) return;
  ZeVector3 at;
  c.copyPos(&at);
  const bool loose = c.getParent() == nullptr;
  c.mHit.enableAllDamageNodes(loose, 0, ~0u);
  const DmgInfo* record = c.mHit.getDmgInfo();
  const uCoord* attacker = loose && record && record->Flag ? cHit::getAttackerRoot(record) : nullptr;
  if (attacker && attacker != &c) {
    spawnCommon(c, at, kCommonStruck);
    c.mbExploded = 1;
  }
  if (c.mbStarted && !c.mbExploded) {
    c.mTimer -= c.getItemStep();
    if (c.mTimer <= 0.0f) {
      u32 attr = 0;
      spawnCommon(c, at, uItem::isInLimit(at) && probeGround(at, &attr) ? 0 : kCommonStruck);
      c.mbExploded = 1;
    }
  }
  if (!c.mbExploded) return;
  if (uCoord* parent = c.getParent())
    if (uEm10* holder = parent->castTo<uEm10>()) {
      holder->forgetUnit(&c);
      c.resetWorldTransform();
    }
  c.dropDown(true, false, u16(c.getItemId()), 0);
  for (s32& handle : c.mEffect)
    if (handle != 0) {
      if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(handle);
      handle = 0;
    }
  c.playSe(kSeBlast);
  c.mThrow.mMoveSpd = {0, 0, 0};
  c.mTimer = 0.0f;
  c.setDrawEnable(false);
  c.mHit.enableAttackNode(0, true, value, hitParam);
  c.mHit.enableAllDamageNodes(false, 0, 0);
  c.mFrame = 0;
  setStateOf(c, Charge::kStateExploded);
}

// Raises the explosion request once, telling the other machines.
void raiseExplosion(uWeapon& weapon) {
  if (weapon.mRequestByte & kExplode) return;
  weapon.mRequestByte |= kExplode;
  if (sNoxNetwork* net = sNoxNetwork::get()) net->sendItemMessage(&weapon, cNetRecordItemState::kTypeExplode, 0);
}

}  // namespace wp_charge

void uWp54::onDamageCheck() {
  if (!wp_charge::isPlayerStrike(*this, mHit.getDmgInfo(), false)) return;
  mbExploded = 1;
  mbStruck = 1;
}

void uWp54::moveActive() {
  using namespace wp_charge;
  uWeapon::moveActive();
  onDamageCheck();
  if (mbStartRequest && !mbStarted) {
    if (sNoxEffect* effects = sNoxEffect::get())
      mEffect = effects->spawnOnUnit(0, effectKeyOf(kEffectList54, 0), this, -1, {0, 0, 0});
    mbEffectOn = 1;
    playSe(kSeStart);
    playSe(kSeArm);
    mTimer = kFuse;
    mbStarted = 1;
  }
  mbStartRequest = 0;
  if (mRequestByte & kTriggerMask) mbExploded = 1;
  if (mbExploded) raiseExplosion(*this);
  switch (stateOf(*this)) {
    case kStateLive: {
      const bool loose = getParent() == nullptr;
      mHit.enableDamageNode(1, loose, 0, ~0u);
      mHit.enableDamageNode(2, !loose, 0, ~0u);
      if (mbStarted && !mbExploded) {
        mTimer -= getItemStep();
        if (mTimer <= 0.0f && isLocalOwner(*this)) mRequestByte |= kTriggerFuse;
      }
      if (!(mRequestByte & kExplode)) break;
      ZeVector3 at;
      copyPos(&at);
      const bool placed = uItem::isInLimit(at);
      if (placed) mPos = at;
      u32 groundAttr = 0;
      const bool groundHit = placed && probeGround(at, &groundAttr);
      spawnCommon(*this, at, !mbStruck && groundHit ? 0 : kCommonStruck);
      if (mSoundResource.get()) playSe(kSeGone);
      const bool soft = (mContactWord & 0x1) && groundHit && (groundAttr & kSoftGround);
      playSeAt(soft ? kSeSoft : kSeBlast, at);
      releaseFromEnemy(*this);
      dropDown(true, false, u16(getItemId()), 0);
      if (mbEffectOn)
        if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mEffect);
      mbEffectOn = 0;
      mThrow.mMoveSpd = {0, 0, 0};
      mTimer = 0.0f;
      mHit.enableAllDamageNodes(false, 0, 0);
      mFrame = 0;
      setStateOf(*this, kStateExploded);
      break;
    }
    case kStateExploded:
      if (++mFrame < kBlastFrame) break;
      setDrawEnable(false);
      mHit.enableAttackNode(0, true, kValueA, mbStruck ? kBlastStruck : kBlastFuse);
      setStateOf(*this, kStateBlast);
      break;
    case kStateBlast:
      if (++mFrame >= kEraseFrame) requestErase();
      break;
    default: break;
  }
}

void uWp6d::moveActive() { wp_charge::stepBlowCharge(*this, wp_charge::kBlastStruck, wp_charge::kValueA, 0.0f); }

// Its timeline plays from the explosion on when the timeline units come; the
// blast lasts a second.
void uWp6e::moveActive() { wp_charge::stepBlowCharge(*this, wp_charge::kBlast6e, wp_charge::kValue6e, 1.0f); }

void uWp62::startHoldEffect() {
  if (mbHoldStarted) return;
  mbHoldStarted = 1;
  if (sNoxEffect* effects = sNoxEffect::get())
    mEffect = effects->spawnOnUnit(0, wp_enemy::effectKeyOf(wp_charge::kHoldList62, wp_charge::kHoldVariant62), this,
                                   wp_charge::kHoldJoint62, {0, 0, 0});
}

void uWp62::onDamageCheck() {
  if ((mRequestByte & wp_charge::kExplode) || !hasEffect()) return;
  if (wp_charge::isPlayerStrike(*this, mHit.getDmgInfo(), true)) mbExploded = 1;
}

void uWp62::moveActive() {
  using namespace wp_charge;
  uWeapon::moveActive();
  onDamageCheck();
  if (mRequestByte & kTriggerMask) mbExploded = 1;
  if (mbExploded) raiseExplosion(*this);
  switch (stateOf(*this)) {
    case kStateLive: {
      mHit.enableAllDamageNodes(hasEffect(), 0, ~0u);
      if (!(mRequestByte & kExplode)) break;
      ZeVector3 at;
      copyPos(&at);
      spawnCommon(*this, at, kCommonStruck);
      playSeAt(kSe62, at);
      releaseFromEnemy(*this);
      mHit.enableAllDamageNodes(false, 0, 0);
      mbExploded = 0;
      setStateOf(*this, kStateExploded);
      break;
    }
    case kStateExploded:
      setDrawEnable(false);
      mHit.enableAttackNode(1, true, kValueA, kBlast62);
      mTimer = 0.0f;
      setStateOf(*this, kStateBlast);
      break;
    case kStateBlast:
      mTimer += getItemStep();
      if (mTimer >= kBlastTime62) requestErase();
      break;
    default: break;
  }
}
