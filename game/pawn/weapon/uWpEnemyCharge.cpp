// The enemies' charges: the timed charge uWp54's whole step (its start, its
// fuse, a player's strike, the explosion and the blast) with the explosion
// request every machine shares through item message 4, the floating charge
// uWp74, the fire bottles uWp5c and uWp6c, the held charge uWp62, and the
// charges any blow sets off (uWp6d, uWp6e).
#include <cmath>

#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/uOmRider2.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/stage/aStageBase.h"
#include "game/net/cNetRecordItem.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uOmBoatAir.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpEnemyHeld.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "resource/rScheduler.h"
#include "resource/uScheduler.h"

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

// Without an item system the unit counts as this machine's own, so fuses and landings still raise
// their triggers.
bool isLocalOwner(uItem& unit) {
  sItem* items = sItem::get();
  return !items || items->isLocalOwner(&unit);
}

// A live blow from a shell, or from a player whose blow may set charges off.
// `managedOrLive` also asks the attacker to be a unit the item system
// manages or a live player.
bool isPlayerStrike(const uItem& unit, const DmgInfo* record, bool managedOrLive) {
  // A record whose Flag is 0 holds no blow to act on, and a charge's own blow never sets it off.
  if (!record || !record->Flag) return false;
  uCoord* root = cHit::getAttackerRoot(record);
  if (!root || root == &unit) return false;
  if (managedOrLive) {
    sItem* items = sItem::get();
    sPlayer* players = sPlayer::get();
    uNoxModel* model = root->castTo<uNoxModel>();
    // Either test is enough. A missing manager makes its own test fail, so with both missing no
    // blow is accepted.
    if (!(items && model && items->isManaged(model)) && !(players && players->isPlayer(root))) return false;
  }
  // A shell counts whatever its attributes are; the attribute bits are checked only for a blow
  // whose root is a player.
  if (root->isKindOf(&uWpShell::DTI)) return true;
  return root->isKindOf(&uPlayer::DTI) && !(record->Attribute1 & kNoStrikeFlags) &&
         !(record->Attribute1 & kNoStrikeByte2);
}

// The enemy that held the charge lets it go; the charge is left 60 above it.
// `asWeapon`: the enemy releases it as its weapon rather than forgetting it.
void releaseFromEnemy(uWeapon& weapon, bool asWeapon = false) {
  // Acts only when the parent is a uEm10. For another parent, or none, it returns with the charge
  // and its parent link untouched.
  uCoord* parent = weapon.getParent();
  uEm10* holder = parent ? parent->castTo<uEm10>() : nullptr;
  if (!holder) return;
  if (asWeapon)
    holder->releaseWeapon();
  else
    holder->forgetUnit(&weapon);
  // The transform is reset first and the position then written over it. A holder at height 100
  // leaves the charge at 160; if that point is outside the limit, the charge keeps the reset
  // transform. The network target gets the same point, so the two positions agree.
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
// surface's attribute word (the triangle's, which queries filter on).
bool probeGround(const ZeVector3& at, u32* attr) {
  // With no stage, `attr` is not written, so callers that read it set it to 0 first. For a point
  // at height 100 the line runs from 130 down to 50.
  sNoxCollision* stage = sNoxCollision::get();
  if (!stage) return false;
  ZeVector3 point;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  const ZeVector3 from{at.x, at.y + kProbeUp, at.z}, to{at.x, at.y - kProbeDown, at.z};
  const bool hit =
      stage->checkLine(ZeSegment(from, to), &point, &plane, &polygon, kProbeKind, kProbeFilter, 0) != 0;
  *attr = polygon.mWord[sNoxCollision::HitPolygon::kFilter];
  return hit;
}

// The world matrix turned to the yaw from `from` to the weapon, at the
// weapon's position.
ZeMatrix yawMatrixFrom(const uWeapon& weapon, const ZeVector3& from) {
  // The yaw is measured from +Z towards +X: a weapon 10 along X from `from` gives atan2(10, 0), a
  // quarter turn. Height plays no part. When both differences are practically zero there is no
  // direction, and the yaw is 0.
  ZeVector3 at;
  weapon.copyPos(&at);
  const f32 dx = at.x - from.x, dz = at.z - from.z;
  const bool still = std::fabs(dx) <= 1.1920929e-7f && std::fabs(dz) <= 1.1920929e-7f;
  ZeMatrix m = ZeMatrix::rotationY(still ? 0.0f : std::atan2(dx, dz));
  m.m[3] = ZeVector4(at.x, at.y, at.z, 1.0f);
  return m;
}

// Here 0 means no effect, not -1 as for the club. Each handle is cleared even without an effect
// system, so calling this twice does not end an effect twice.
void endEffects(s32 (&handles)[2]) {
  for (s32& handle : handles)
    if (handle != 0) {
      if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(handle);
      handle = 0;
    }
}

// Gives 0 without an effect system, the value endEffects() takes as nothing to end.
s32 spawnOnSelf(uWeapon& weapon, u32 list, u32 variant) {
  sNoxEffect* effects = sNoxEffect::get();
  return effects ? effects->spawnOnUnit(effectKeyOf(list, variant), &weapon) : 0;
}

void spawnAt(u32 list, u32 variant, const ZeVector3& at) {
  if (sNoxEffect* effects = sNoxEffect::get())
    effects->spawnById(effectKeyOf(list, variant), at);
}

// Rotation and position from the world matrix (a position beyond the stage's
// limit is not written).
void takeWorldPose(uWeapon& weapon) {
  // The world position is read before the transform is reset. If it lies outside the limit, the
  // function leaves early, so the rotation is not taken either.
  ZeVector3 at;
  weapon.copyPos(&at);
  if (!uItem::isInLimit(at)) return;
  weapon.resetWorldTransform();
  weapon.mPos = at;
}

// Callers in this file pass 0 for a charge that went off over ground and kCommonStruck for one
// that was struck or had no ground found below it.
void spawnCommon(uWeapon& weapon, const ZeVector3& at, u32 flags) {
  if (sNoxEffect* effects = sNoxEffect::get())
    effects->spawnUnitCommonEffects(&weapon, at, ZeVector3(0, 1, 0), &flags);
}

// The charges that any blow sets off (uWp6d, uWp6e): they go off on the
// machine that sees it; `hitParam` and `value` are their blast's, and
// `eraseAfter` the seconds (or, when 0, the 30 frames) their blast lasts.
template <class Charge>
void stepBlowCharge(Charge& c, s32 hitParam, u32 value, f32 eraseAfter) {
  // The base step is named explicitly because this template is called from the charges' own
  // moveActive; a plain call would come back here without end.
  c.uWeapon::moveActive();
  if (c.mbStartRequest && !c.mbStarted) {
    c.playSe(kSeStart);
    c.mTimer = Charge::kFuse;
    c.mbStarted = 1;
  }
  // Cleared whether or not it was used, so a request made after the start is dropped instead of
  // restarting the fuse.
  c.mbStartRequest = 0;
  // This comes before the live step, so the frame that explodes does not count towards the blast's
  // length. mTimer, which ran down as the fuse, now runs up from 0.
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
  // The damage nodes are on only while the charge is loose, so blows do not set off a held one.
  // Its fuse still runs in the holder's hands.
  c.mHit.enableAllDamageNodes(loose, 0, ~0u);
  const DmgInfo* record = c.mHit.getDmgInfo();
  const uCoord* attacker = loose && record && record->Flag ? cHit::getAttackerRoot(record) : nullptr;
  if (attacker && attacker != &c) {
    spawnCommon(c, at, kCommonStruck);
    c.mbExploded = 1;
  }
  // Skipped when a blow has just set the charge off, so only one of the two effects is spawned for
  // an explosion.
  if (c.mbStarted && !c.mbExploded) {
    c.mTimer -= c.getItemStep();
    if (c.mTimer <= 0.0f) {
      u32 attr = 0;
      // The condition is the whole `&&` expression: 0 when the charge is within the limit with
      // ground in reach, otherwise kCommonStruck. The attribute word is fetched but not used here.
      spawnCommon(c, at, uItem::isInLimit(at) && probeGround(at, &attr) ? 0 : kCommonStruck);
      c.mbExploded = 1;
    }
  }
  if (!c.mbExploded) return;
  // A uEm10 holder must forget the charge, and the transform must be reset, before dropDown lets
  // it go.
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
  // From here the timer measures the blast, not the fuse.
  c.mTimer = 0.0f;
  c.setDrawEnable(false);
  // The blast node is switched on and the damage nodes off on the same frame, so the exploding
  // charge cannot be struck again.
  c.mHit.enableAttackNode(0, true, value, hitParam);
  c.mHit.enableAllDamageNodes(false, 0, 0);
  c.mFrame = 0;
  setStateOf(c, Charge::kStateExploded);
}

// The frames after a timed charge's explosion: at the second it is hidden
// and its blast node strikes; at the thirtieth it asks to be erased.
template <class Charge>
void stepBlastFrames(Charge& c, u32 node, s32 hitParam) {
  // Counts through both states from the 0 set at the explosion: frame 1 does nothing, frame 2
  // hides the charge and strikes, frames 3 to 29 wait, and frame 30 asks for the erase. The count
  // is not restarted between the states.
  ++c.mFrame;
  if (stateOf(c) == Charge::kStateExploded) {
    if (c.mFrame < kBlastFrame) return;
    c.setDrawEnable(false);
    c.mHit.enableAttackNode(node, true, kValueA, hitParam);
    setStateOf(c, Charge::kStateBlast);
  } else if (c.mFrame >= kEraseFrame) {
    c.requestErase();
  }
}

// Raises the explosion request once, telling the other machines.
void raiseExplosion(uWeapon& weapon) {
  // A request already up is not sent again, though callers come here on each frame that mbExploded
  // is set.
  if (weapon.mRequestByte & kExplode) return;
  weapon.sendExplosion();
}

}  // namespace wp_charge

// Marks the charge as exploded and also as struck. mbStruck stays set and later picks the struck
// effect and the struck blast entry over the fuse's.
void uWp54::onDamageCheck() {
  // Most frames bring no blow: no call for them.
  const DmgInfo* record = mHit.getDmgInfo();
  if (!record || !record->Flag) return;
  if (!wp_charge::isPlayerStrike(*this, record, false)) return;
  mbExploded = 1;
  mbStruck = 1;
}

// An explosion passes through three marks: a trigger bit or a blow sets mbExploded, that raises
// the request, and the live step acts only on the request bit. A request that is already up in
// mRequestByte therefore explodes this copy without a trigger of its own.
void uWp54::moveActive() {
  using namespace wp_charge;
  uWeapon::moveActive();
  onDamageCheck();
  if (mbStartRequest && !mbStarted) {
    if (sNoxEffect* effects = sNoxEffect::get())
      mEffect = effects->spawnOnUnit(effectKeyOf(kEffectList54, 0), this);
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
      // Exactly one of the two damage nodes is on: node 1 while the charge is loose, node 2 while
      // something holds it.
      mHit.enableDamageNode(1, loose, 0, ~0u);
      mHit.enableDamageNode(2, !loose, 0, ~0u);
      if (mbStarted && !mbExploded) {
        mTimer -= getItemStep();
        // Only the owner's machine turns a finished fuse into a trigger; elsewhere the timer just
        // runs below zero. The trigger test stands earlier in this method, so this bit takes
        // effect on the next frame.
        if (mTimer <= 0.0f && isLocalOwner(*this)) mRequestByte |= kTriggerFuse;
      }
      if (!(mRequestByte & kExplode)) break;
      ZeVector3 at;
      copyPos(&at);
      // A charge outside the limit keeps its old mPos and skips the ground probe, which makes it
      // use the struck effect and the ordinary blast sound.
      const bool placed = uItem::isInLimit(at);
      if (placed) mPos = at;
      u32 groundAttr = 0;
      const bool groundHit = placed && probeGround(at, &groundAttr);
      // Reads as (not struck and ground found) ? 0 : struck. A struck charge shows the struck
      // effect even when it lies on the ground.
      spawnCommon(*this, at, !mbStruck && groundHit ? 0 : kCommonStruck);
      if (mSoundResource.get()) playSe(kSeGone);
      // The soft sound needs the contact bit, a ground hit and the surface bit together; without
      // the hit, the attribute word means nothing.
      const bool soft = (mContactWord & 0x1) && groundHit && (groundAttr & kSoftGround);
      playSeAt(soft ? kSeSoft : kSeBlast, at);
      // Comes after the effect and the sounds, because it may move the charge to 60 above its
      // holder; they stay at the point of the explosion.
      releaseFromEnemy(*this);
      dropDown(true, false, u16(getItemId()), 0);
      if (mbEffectOn)
        if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mEffect);
      mbEffectOn = 0;
      mThrow.mMoveSpd = {0, 0, 0};
      mTimer = 0.0f;
      mHit.enableAllDamageNodes(false, 0, 0);
      // stepBlastFrames counts from this zero, starting on the next frame.
      mFrame = 0;
      setStateOf(*this, kStateExploded);
      break;
    }
    case kStateExploded:
    case kStateBlast:
      // Both states share the call; the helper itself moves from the first to the second. mbStruck
      // must stay unchanged until then, since it picks the blast entry.
      stepBlastFrames(*this, 0, mbStruck ? kBlastStruck : kBlastFuse);
      break;
    default:
      break;
  }
}

void uWp6d::moveActive() {
  // A length of 0 selects the count of 30 frames in place of a time.
  wp_charge::stepBlowCharge(*this, wp_charge::kBlastStruck, wp_charge::kValueA, 0.0f);
}

// The blast lasts a second, or ends with its timeline (or at once while the
// effects are paused).
void uWp6e::moveActive() {
  // Read before the shared step, so the frame that explodes does not step the timeline; it starts
  // moving on the next one.
  const bool exploded = wp_enemy::stateOf(*this) == kStateExploded;
  wp_charge::stepBlowCharge(*this, wp_charge::kBlast6e, wp_charge::kValue6e, 1.0f);
  uScheduler* timeline = mpScheduler.get();
  // Setting the timer to the full length makes the next shared step reach its limit and ask for
  // the erase.
  if (exploded && timeline && stepAfterTimeline(timeline, mTimelineStep)) mTimer = 1.0f;
}

bool uWp6e::setResource(cResource* resource, s32 index) {
  // A scheduler resource becomes the charge's timeline and anything else, null included, goes to
  // the base. The old timeline is killed before a new one is made, and the result is true even if
  // none could be made.
  rScheduler* timeline = resource ? resource->castTo<rScheduler>() : nullptr;
  if (!timeline) return uWeapon::setResource(resource, index);
  wp_table::killScheduler(mpScheduler);
  if (uScheduler* unit = makeTimeline(timeline, uWp08::kTimelineLine, true)) {
    unit->setFix(true);
    mpScheduler = unit;
  }
  return true;
}

void uWp62::aliveStart() {
  uWeapon::aliveStart();
  onPlaced();
}

void uWp62::onPlaced() {
  uPawn* pawn = getHolder();
  // The hold constraint is set only for a uEm10 holder; with another holder, or none, it is left
  // as it was.
  if (uEm10* holder = pawn ? pawn->castTo<uEm10>() : nullptr) mConstraint.follow(this, kJointHold, holder, kHolderJointHold);
}

void uWp62::releaseFromHolder() { mConstraint.reset(); }

void uWp62::startHoldEffect() {
  // One start per nock: the flag blocks further calls until resetArrow() clears it.
  if (mbHoldStarted) return;
  mbHoldStarted = 1;
  if (sNoxEffect* effects = sNoxEffect::get())
    mEffect =
        effects->spawnOnUnit(wp_enemy::effectKeyOf(wp_charge::kHoldList62, wp_charge::kHoldVariant62),
                             this, wp_charge::kHoldJoint62);
}

void uWp62::prepareArrow() {
  createChild();
  startHoldEffect();
}

// Passes the straight distance to the target as throwAt's second argument, so it grows with the
// range. The other two arguments are ignored.
void uWp62::useAtPoint(const ZeVector3& target, const ZeVector3&, f32) {
  ZeVector3 at;
  copyPos(&at);
  throwAt(target, (target - at).length());
}

// The hold effect starts once per arrow: the next nock starts it again.
void uWp62::resetArrow() { mbHoldStarted = 0; }

void uWp62::onDamageCheck() {
  // Blows are ignored once the explosion is requested, and also while hasEffect() is false; the
  // live step switches the damage nodes by the same test.
  if ((mRequestByte & wp_charge::kExplode) || !hasEffect()) return;
  if (wp_charge::isPlayerStrike(*this, mHit.getDmgInfo(), true)) mbExploded = 1;
}

void uWp62::moveActive() {
  using namespace wp_charge;
  uWeapon::moveActive();
  // Bit 0 of the holder's enemy flags takes the charge out of its hold.
  if (uCoord* parent = getParent())
    if (const uEnemy* holder = parent->castTo<uEnemy>(); holder && (holder->mEnemyFlags & 0x1u)) {
      playMotion(4, 0.0f, 0.0f, 1.0f, 0);
      wp_ops::killEffect(mEffect);
    }
  // The order lets a blow or a trigger explode the charge in the same frame: each sets mbExploded,
  // which raises the request just before the live step tests it.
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
      // This state lasts one frame. The explosion frame spawns the effect and sound, the next
      // hides the charge and switches on its attack node, and the timer then runs for a second
      // before the erase.
      setDrawEnable(false);
      mHit.enableAttackNode(1, true, kValueA, kBlast62);
      mTimer = 0.0f;
      setStateOf(*this, kStateBlast);
      break;
    case kStateBlast:
      mTimer += getItemStep();
      if (mTimer >= kBlastTime62) requestErase();
      break;
    default:
      break;
  }
}

// ---- uWp74, the floating charge

namespace wp_charge {
constexpr u32 kEffectList74 = 116;
constexpr u8 kTriggerSink = 0x2, kTriggerTouch = 0x8, kTriggerExplode74 = kTriggerFuse | kTriggerTouch;
constexpr s32 kBlast74 = 0x10020;
constexpr u32 kTouchValue74 = 0xFFFF09CFu;
constexpr s32 kSeFloat = 4, kSeTouched = 3;
constexpr s32 kActFloat = 5;
constexpr f32 kSinkSpeed = -40.0f, kFloatDown = -0.7f, kFloatUp = 0.9f, kFloatBand = 15.0f,
              kFloatDamp = 0.05f;

// A contact of kind 1 or 2 with a player this machine drives, or with a
// hovercraft it owns.
bool touchesCharge(uWeapon& charge) {
  // Each machine answers only for players it drives and hovercraft it owns, so a touch is judged
  // where the toucher is controlled. Without an object manager a hovercraft counts as owned.
  cUnit* victim = charge.mHit.getVictim();
  const u8 kind = victim ? victim->getMode() : 0;
  if (kind != 1 && kind != 2) return false;
  if (const uPlayer* player = victim->castTo<uPlayer>()) return !player->isNetworkControlled();
  if (uOmBoatAir* boat = victim->castTo<uOmBoatAir>()) {
    sObjModel* objects = sObjModel::get();
    return !objects || objects->isLocalOwner(boat);
  }
  return false;
}

// mbEffectOn tells whether mEffect holds a handle to end, which matters on the first call, before
// there has been one.
void swapEffect(uWp74& c, u32 variant) {
  if (c.mbEffectOn)
    if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(c.mEffect);
  c.mEffect = spawnOnSelf(c, kEffectList74, variant);
  c.mbEffectOn = 1;
}
}  // namespace wp_charge

void uWp74::aliveStart() {
  uWeapon::aliveStart();
  onPlaced();
}

void uWp74::onPlaced() {
  mScale = ZeVector3(kScale, kScale, kScale);
  wp_charge::swapEffect(*this, 0);
  playSe(wp_charge::kSeArm);
  // Only the first timer runs down. The second keeps the starting value, so moveActive can tell
  // how long the charge has been armed by comparing the two.
  mTimer[0] = mTimer[1] = kTimerStart;
}

// Throws the charge, swaps its effect and arms it. Until mbArmed is set, moveActive neither runs
// the timer nor looks for touches.
void uWp74::useAtPoint(const ZeVector3& target, const ZeVector3&, f32 throwAngle) {
  mbAttack = 1;
  throwAtTarget(true, false, u16(getItemId()), 0, target, throwAngle, {0, 0, 0}, {3.14159265f, 0, 0}, 0.3f, 1,
                false);
  wp_charge::swapEffect(*this, 1);
  mScale = ZeVector3(kScale, kScale, kScale);
  mbArmed = 1;
}

// Puts the charge on the plane at its present X and Z. The entry effect is spawned before the
// move, at the point the charge had reached. The sinking speed set here is applied by stepFloating
// in the same frame.
void uWp74::startFloating(f32 plane) {
  using namespace wp_charge;
  ZeVector3 at;
  copyPos(&at);
  spawnAt(kEffectList74, 3, at);
  swapEffect(*this, 4);
  playSe(kSeFloat);
  mbFloating = 1;
  mFloatPoint = ZeVector3(mPos.x, plane, mPos.z);
  mPos = mFloatPoint;
  mFloatSpeed = kSinkSpeed;
  mVelocity = ZeVector3(0, 0, 0);
  requestAction(kActFloat);
  setDrawEnable(true);
}

void uWp74::stepFloating() {
  using namespace wp_charge;
  // Speeds are added per frame, not scaled by time. From plane height h the first step of -40
  // lands at h - 40, below the band, so the charge rises by 0.9. After 45 frames it is at h + 0.5
  // and turns to -0.7; 23 frames later it is at h - 15.6 and rises again. Between the two limits
  // the speed is kept, which makes the bobbing.
  mPos.y += mFloatSpeed;
  if (mPos.y >= mFloatPoint.y)
    mFloatSpeed = kFloatDown;
  else if (mPos.y < mFloatPoint.y - kFloatBand)
    mFloatSpeed = kFloatUp;
  mObjAdj.setAllSkip(true);
  mVelocity = ZeVector3(0, 0, 0);
  if (mActionNo != kActFloat) requestAction(kActFloat);
  const ZeVector3 angle = getAngle();
  // Pitch and roll shrink to a twentieth each frame, so a tilt of 1 becomes 0.05 and then 0.0025,
  // while the yaw is kept. The charge rights itself almost at once.
  setAngle(ZeVector3(angle.x * kFloatDamp, angle.y, angle.z * kFloatDamp));
}

void uWp74::moveActive() {
  using namespace wp_charge;
  uWeapon::moveActive();
  switch (stateOf(*this)) {
    case kStateLive: {
      mHit.enableAllDamageNodes(true, 0, ~0u);
      mObjAdj.setAllSkip(false);
      if (!mbArmed) {
        mObjAdj.setAllSkip(true);
      } else {
        mTimer[0] -= getItemStep();
        // For the first kQuietTime after arming, object adjustment is skipped and the attack node
        // is not asked for; the touch test below waits for the same moment. This keeps the charge
        // from going off on whoever stands beside the throw.
        if (mTimer[0] > mTimer[1] - kQuietTime)
          mObjAdj.setAllSkip(true);
        else
          mHit.enableAttackNode(mbFloating ? 1 : 0, true, kTouchValue74, kBlast74);
        if (mTimer[0] <= 0.0f && isLocalOwner(*this)) mRequestByte |= kTriggerFuse;
        const aStageBase* stage = aStageBase::getCurrent();
        const bool hasPlane = stage && stage->mbFallPlane;
        if (!mbFloating && hasPlane && mPos.y < stage->mFallPlaneHeight) mRequestByte |= kTriggerSink;
        // Tests the bit, not the height, so a copy whose request byte already holds it starts
        // floating even if it has not itself dropped below the plane. mbFloating keeps this to one
        // start.
        if ((mRequestByte & kTriggerSink) && !mbFloating && hasPlane) startFloating(stage->mFallPlaneHeight);
        if (mbFloating) stepFloating();
        if (mTimer[0] <= mTimer[1] - kQuietTime && touchesCharge(*this)) mRequestByte |= kTriggerTouch;
      }
      // Only the fuse bit 0x4 and the touch bit 0x8 explode this charge, a mask of 0xC. The sink
      // bit 0x2 starts the floating instead, so the general trigger mask 0xE would blow the charge
      // up as it met the plane.
      if (mRequestByte & kTriggerExplode74) mbExploded = 1;
      // Remembered only for a touch before floating; it picks the sound of the explosion below.
      if ((mRequestByte & kTriggerTouch) && !mbFloating) mbTouched = 1;
      if (mbExploded) raiseExplosion(*this);
      if (!(mRequestByte & kExplode)) break;
      // The world pose is taken before the position is read and before the holder lets go, so the
      // effect appears where the charge really was.
      takeWorldPose(*this);
      ZeVector3 at;
      copyPos(&at);
      spawnAt(kEffectList74, mbFloating ? 5 : 2, at);
      releaseFromEnemy(*this, true);
      dropDown(true, false, u16(getItemId()), 0);
      if (mSoundResource.get()) playSe(kSeGone);
      if (mbEffectOn)
        if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mEffect);
      mbEffectOn = 0;
      playSe(mbTouched ? kSeTouched : kSeBlast);
      mThrow.mMoveSpd = {0, 0, 0};
      mHit.enableAllDamageNodes(false, 0, 0);
      mFrame = 0;
      setStateOf(*this, kStateExploded);
      break;
    }
    case kStateExploded:
    case kStateBlast:
      // Node 2 is the blast's own; nodes 0 and 1 served the armed charge in flight and afloat.
      stepBlastFrames(*this, 2, kBlast74);
      break;
    default:
      break;
  }
}

// ---- uWp5c and uWp6c, the fire bottles

namespace wp_charge {
constexpr u32 kEffectList5c = 92, kEffectList6c = 108;
constexpr s32 kBlast5c = 0x10013, kBlast6c = 0x1002E;
constexpr f32 kBlazeTime = 1.0f;
constexpr u8 kTriggerLand = 0x2;
constexpr u32 kFlightContact = 0x3;
constexpr s32 kStageNoBlastEffects = 111;
constexpr s32 kSeStruck6c = 3;

bool landed(const uItem& item) {
  // The flight's hit flags count only for a bottle without a parent, so one still in the hand
  // never lands.
  return item.getParent() == nullptr && (item.mParabola.mHitFlag & kFlightContact);
}
}  // namespace wp_charge

// Unlike uWp6c, this bottle does not use the request byte: a player's blow or a landing seen here
// explodes it in the same frame.
void uWp5c::moveActive() {
  using namespace wp_charge;
  uWeapon::moveActive();
  if (mbStartRequest && !mbStarted) {
    mEffect[0] = spawnOnSelf(*this, kEffectList5c, 0);
    mEffect[1] = spawnOnSelf(*this, kEffectList5c, 1);
    mbStarted = 1;
  }
  mbStartRequest = 0;
  // The blaze asks for its attack node on each frame for a second, with mTimer running up from the
  // 0 set at the explosion.
  if (stateOf(*this) == kStateExploded) {
    mHit.enableAttackNode(0, true, kValueA, kBlast5c);
    mTimer += getItemStep();
    if (mTimer >= kBlazeTime) requestErase();
    return;
  }
  if (stateOf(*this) != kStateLive) return;
  mHit.enableAllDamageNodes(true, 0, ~0u);
  sNoxEffect* effects = sNoxEffect::get();
  const DmgInfo* record = mHit.getDmgInfo();
  const uCoord* attacker = record && record->Flag ? cHit::getAttackerRoot(record) : nullptr;
  // Only a blow whose root is a player breaks the bottle; a shell as the root does not. The burst
  // is turned along the line from the struck point to the bottle.
  if (attacker && attacker != this && attacker->isKindOf(&uPlayer::DTI)) {
    takeWorldPose(*this);
    if (effects) effects->spawnWeaponEffects(this, yawMatrixFrom(*this, record->DmgPos), &kCommonStruck);
    mbExploded = 1;
  }
  if (landed(*this)) {
    if (effects)
      effects->spawnByIdAtMatrix(effectKeyOf(kEffectList5c, 2), yawMatrixFrom(*this, mParabola.mHitPos),
                                 sNoxEffect::SpawnParam());
    mbExploded = 1;
  }
  if (!mbExploded) return;
  playSe(kSeBlast);
  if (uCoord* parent = getParent())
    if (uOmRider2* rider = parent->castTo<uOmRider2>()) {
      // The rider gives up the bottle before it is dropped, and then his life is set to 0: a
      // bottle that breaks in his hand takes him with it.
      rider->releaseWeapon(this);
      resetWorldTransform();
      rider->setLife(0);
    }
  dropDown(true, false, u16(getItemId()), 0);
  mThrow.mMoveSpd = {0, 0, 0};
  mTimer = 0.0f;
  setDrawEnable(false);
  setStateOf(*this, kStateExploded);
}

void uWp6c::onDamageCheck() {
  using namespace wp_charge;
  if (mRequestByte & kExplode) return;
  const DmgInfo* record = mHit.getDmgInfo();
  // A true result also means the record is not null, which the use of its position below relies
  // on.
  if (!isPlayerStrike(*this, record, true)) return;
  playSeAt(kSeStruck6c, mPos);
  // The flying effects end before the burst is spawned, and the cleared handles make a later call
  // harmless.
  endEffects(mEffect);
  takeWorldPose(*this);
  if (sNoxEffect* effects = sNoxEffect::get())
    effects->spawnWeaponEffects(this, yawMatrixFrom(*this, record->DmgPos), &kCommonStruck);
  mbExploded = 1;
}

void uWp6c::moveActive() {
  using namespace wp_charge;
  uWeapon::moveActive();
  if (mbStartRequest && !mbStarted) {
    if (sNoxEffect* effects = sNoxEffect::get())
      for (u32 v = 0; v < 2; ++v)
        mEffect[v] = effects->spawnOnUnitGroup20(effectKeyOf(kEffectList6c, v), this);
    mbStarted = 1;
  }
  mbStartRequest = 0;
  switch (stateOf(*this)) {
    case kStateLive: {
      mHit.enableAllDamageNodes(true, 0, ~0u);
      // Only the owner's machine raises the landing trigger; a copy elsewhere acts on the bit once
      // its request byte holds it.
      if (landed(*this) && isLocalOwner(*this)) mRequestByte |= kTriggerLand;
      // The trigger bit stays up, so mbExploded is what limits the landing burst to one.
      if ((mRequestByte & kTriggerLand) && !mbExploded) {
        endEffects(mEffect);
        // On this one stage the burst is left out, but the bottle still explodes and its attack
        // node still works.
        if (sItem::getStageNo() != kStageNoBlastEffects)
          if (sNoxEffect* effects = sNoxEffect::get())
            effects->spawnWeaponEffects(this, yawMatrixFrom(*this, mParabola.mHitPos), nullptr);
        mbExploded = 1;
      }
      onDamageCheck();
      if (mRequestByte & kTriggerMask) mbExploded = 1;
      if (mbExploded) raiseExplosion(*this);
      if (!(mRequestByte & kExplode)) break;
      ZeVector3 at;
      copyPos(&at);
      // Only a landed bottle looks for the surface; one broken by a blow skips the check. A
      // surface with the soft bit silences the blast sound.
      if (mRequestByte & kTriggerLand) {
        sNoxCollision::LineHit surface;
        if (sNoxCollision::checkLineSimple(at, ZeVector3(0, 1, 0), &surface, this) &&
            (surface.mAttr & kSoftGround))
          mbSoftSurface = 1;
      }
      if (!mbSoftSurface) playSeAt(kSeBlast, at);
      releaseFromEnemy(*this);
      dropDown(true, false, u16(getItemId()), 0);
      mThrow.mMoveSpd = {0, 0, 0};
      mTimer = 0.0f;
      setDrawEnable(false);
      mHit.enableAllDamageNodes(false, 0, 0);
      setStateOf(*this, kStateExploded);
      break;
    }
    // The bottle stays for two spells of a second each. Its attack node is asked for only in the
    // first; the timer then restarts for the second, which just waits before the erase.
    case kStateExploded:
      mHit.enableAttackNode(0, true, kValueA, kBlast6c);
      mTimer += getItemStep();
      if (mTimer < kBlazeTime) break;
      mTimer = 0.0f;
      setStateOf(*this, kStateBlast);
      break;
    case kStateBlast:
      mTimer += getItemStep();
      if (mTimer >= kBlazeTime) requestErase();
      break;
    default:
      break;
  }
}
