// Enemy 45's weapons: the breakable club uWp78 (its montage, its placed hook
// and its whole active step), the pole uWp79 (its montage and its steps) and
// the active step of uWp7a.
#include <cmath>

#include "game/flow/system/cNoxMainState.h"
#include "game/object/uOmJeep.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpEnemyHeld.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModelMontage.h"

namespace wp_em45 {

// Enemy 45's effects: owner kind 3 (the enemy list), enemy 0x45.
constexpr u32 kEffectOwner = 3, kEffectEnemy = 0x45;
constexpr u32 kEffectSwingHit = 40, kEffectEvent = 63, kEffectBreak = 64, kEffectDamaged = 65;
constexpr s32 kSeHit = 3, kSeEvent = 10, kSeBreak = 15, kSeDamaged = 19;
constexpr s32 kModeIntact = 0, kModeDamaged = 1;
constexpr s32 kSwingNode = 1, kSwingHitParam = 0xF0001, kSwingValue = 1039;
constexpr u32 kContactFloor = 0x3;
// The motion event that sparks the club, and the main system's status bit
// that erases swinging clubs.
constexpr u32 kEventSpark = 0x4000000, kStatusEraseWeapons = 0x200;

// Word 1 of the key is not written here, so it keeps whatever value the key type gives it at
// construction.
sNoxEffect::EffectKey keyOf(u32 number) {
  sNoxEffect::EffectKey key;
  key.mWord[0] = kEffectOwner;
  key.mWord[2] = kEffectEnemy;
  key.mWord[3] = number;
  return key;
}

void spawnAt(u32 number, const ZeVector3& at) {
  if (sNoxEffect* effects = sNoxEffect::get()) effects->spawnById(keyOf(number), at);
}

ZeVector3 jointPos(uWeapon& weapon, s32 joint) {
  const ZeMatrix& m = weapon.getJointMatrix(joint);
  return ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z);
}

// A negative handle means that no effect is running. The handle goes back to -1 even when there is
// no effect system, so a second call does nothing; shatter() and the erase path in moveActive both
// come through here.
void endClubEffect(uWp78& club) {
  if (club.mEffect >= 0)
    if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(club.mEffect);
  club.mEffect = -1;
}

// The weapon shatters: the break effect and sound at joint 0, its own
// effect ended, and it asks to be erased.
void shatter(uWp78& club) {
  // The joint position is read once, so the effect and the sound share the same point.
  const ZeVector3 at = jointPos(club, 0);
  spawnAt(kEffectBreak, at);
  club.playSeAt(kSeBreak, at);
  endClubEffect(club);
  club.requestErase();
}

// Takes only a montage resource. False for null or for another kind lets the callers' `||` pass
// the resource on to uWeapon::setResource, while true stops it there.
bool keepMontage(cResourceRef& ref, cResource* resource) {
  if (!resource || !resource->isKindOf(&rModelMontage::DTI)) return false;
  ref.set(resource);
  return true;
}

// Does nothing when no montage is held or when the mode is neither 0 nor 1. `state` is written
// only after the montage has been applied, so it names the mode last put on the model, not the one
// last asked for.
void applyMontage(uWeapon& weapon, const cResourceRef& ref, s32& state, s32 mode) {
  const rModelMontage* montage = ref.getAs<rModelMontage>();
  if (!montage || (mode != kModeIntact && mode != kModeDamaged)) return;
  montage->apply(&weapon, u32(mode));
  state = mode;
}

// Clears the ordinary held bits before setting the enemy ones and leaves the rest of the draw word
// alone. Both aliveStart methods call it after their base start, so this choice is the one that
// stands.
void setEnemyDrawPass(uWeapon& weapon) {
  weapon.mDrawWord = (weapon.mDrawWord & ~uItem::kDrawWordHeld) | uItem::kDrawWordHeldEnemy;
}

// Returns the effect's handle, or -1 without an effect system; -1 is also the value uWp79 stores
// when its swing effect has ended.
s32 spawnOn(uWeapon& weapon, u32 number) {
  sNoxEffect* effects = sNoxEffect::get();
  return effects ? effects->spawnOnUnit(keyOf(number), &weapon) : -1;
}

// The unit of the weapon's contact record this frame, when the record is of
// kind 1 or 2 (the touched unit's mode byte, as the other contact tests read
// it), with the point where it was struck (the weapon's position when the
// unit keeps no damage record).
cUnit* touchedUnit(uWeapon& weapon, ZeVector3* at) {
  // `at` is written only when a unit is returned. Callers must test the result before they read
  // the point.
  cUnit* victim = weapon.mHit.getVictim();
  const u8 state = victim ? victim->getMode() : 0;
  if (state != 1 && state != 2) return nullptr;
  const uPawn* pawn = victim->castTo<uPawn>();
  const DmgInfo* record = pawn ? pawn->mHit.getDmgInfo() : nullptr;
  if (record)
    *at = record->DmgPos;
  else
    weapon.copyPos(at);
  return victim;
}

bool motionEnded(const uWeapon& weapon) {
  return (weapon.mMotion[0].mState & uModel::Motion::kStateReachedEnd) != 0;
}

// True only on the frame the bit appears. A bit that stays up for frames 10 to 12 gives true on
// frame 10 and false on 11 and 12, so an effect tied to it starts once.
bool eventRaised(const uWeapon& weapon, u32 bit) {
  const uModel::Motion& layer = weapon.mMotion[0];
  return (layer.mSequence[0] & bit) && !(layer.mPrevSequence[0] & bit);
}

// The pole's swing: effect 4 and attack node 1; the jeep spark; the planted
// pole's spark.
constexpr u32 kEffectSwing = 4, kEffectJeep = 39, kEffectPlanted = 59;
constexpr s32 kPoleNode = 1, kPoleHitParam = 0xF0003, kPoleValue = 1039;
// uWp7a: its strike, its break and its blast nodes, the effect where it
// strikes, and the ground probe below it.
constexpr s32 kStrikeNode = 5, kStrikeHitParam = 0xF0006, kStrikeValue = 1039;
constexpr s32 kBreakNodeA = 3, kBreakHitParamA = 0xF0007, kBreakValueA = 16;
constexpr s32 kBreakNodeB = 0, kBreakHitParamB = 0xF0008, kBreakValueB = 15;
constexpr u32 kEffectStrike = 35, kCommonStruck = 0x10000000u;
constexpr u32 kEraseFrame = 3;
constexpr f32 kProbeDepth = 40.0f;
constexpr u32 kProbeKind = 1, kProbeMask = 0x3FFFFF00u;
constexpr u32 kMotionSettle = 0, kMotionSettleAttr = 4;

}  // namespace wp_em45

bool uWp78::setResource(cResource* resource, s32 index) {
  return wp_em45::keepMontage(mResource, resource) || uWeapon::setResource(resource, index);
}

void uWp78::setMontageMode(s32 mode) { wp_em45::applyMontage(*this, mResource, mMontageState, mode); }

// The start goes to uItem's aliveStart directly, while uWp79 goes through uWeapon's; a step added
// to uWeapon::aliveStart therefore does not reach this club.
void uWp78::aliveStart() {
  uItem::aliveStart();
  setMontageMode(wp_em45::kModeIntact);
  wp_em45::setEnemyDrawPass(*this);
}

// After the base step, each frame handles in turn a swing that struck something, a blow the club
// received, the spark event and a contact in flight. The two shatter() calls inside the strike and
// blow tests return at once, so the later tests do not shatter the club again in that frame.
void uWp78::moveActive() {
  using namespace wp_em45;
  uWeapon::moveActive();
  mHit.enableAllDamageNodes(true, 0, ~0u);
  // May be null. The same record gives the point for a swing's hit and, further down, the blow
  // taken by the club itself.
  const DmgInfo* record = mHit.getDmgInfo();
  if (mbAttack) {
    // The node is asked for again on every frame that mbAttack is set; nothing in this step
    // switches it off.
    mHit.enableAttackNode(kSwingNode, true, kSwingValue, kSwingHitParam);
    // A swing that strikes a live unit shatters the club on it.
    const cUnit* victim = mHit.getVictim();
    const u8 victimState = victim ? victim->getMode() : 0;
    if (victimState == 1 || victimState == 2) {
      spawnAt(kEffectSwingHit, record ? record->DmgPos : jointPos(*this, 0));
      shatter(*this);
      return;
    }
    // The main system's erase word takes every swinging club away.
    const cNoxMainState* main = cNoxMainState::get();
    if (main && (main->getStatusFlag() & kStatusEraseWeapons)) {
      endClubEffect(*this);
      requestErase();
    }
  }
  if (record && record->Flag) {
    const uCoord* root = cHit::getAttackerRoot(record);
    // A blow needs a known attacker other than the club, so its own attack node cannot wear it
    // down.
    if (root && root != this) {
      playSeAt(kSeHit, record->DmgPos);
      // When damage() returns true, the club shatters only if it is swinging. When it returns
      // false, the club can still pass into its damaged look below.
      if (damage(record->DmgPoint, record->MutekiTimer)) {
        if (mbAttack) {
          shatter(*this);
          return;
        }
      } else if (!mbDamaged && mLife < mLifeMax / 2) {
        const ZeVector3 at = jointPos(*this, 0);
        spawnAt(kEffectDamaged, at);
        playSeAt(kSeDamaged, at);
        setMontageMode(kModeDamaged);
        mbDamaged = 1;
      }
    }
  }
  const uModel::Motion& layer = mMotion[0];
  // The event counts only on the frame its bit comes up, the same test that eventRaised() makes
  // for the pole.
  if ((layer.mSequence[0] & kEventSpark) && !(layer.mPrevSequence[0] & kEventSpark)) {
    ZeVector3 at;
    copyPos(&at);
    spawnAt(kEffectEvent, at);
    playSeAt(kSeEvent, at);
  }
  if (mbFlightContact && (mContactWord & kContactFloor)) shatter(*this);
}

// Throws the club at a fixed speed along the line to the target, lifted by 300. For a target 400
// away along X at the same height, the way is (400, 300, 0) with length 500, so k is 2 and the
// velocity becomes (800, 600, 0), a speed of 1000. A nearer target therefore gives a steeper
// throw, not a slower one.
void uWp78::throwToward(const ZeVector3& target, f32 angle, const ZeVector3& rollSpeed) {
  constexpr f32 kSamePointSq = 1.4210855e-14f;  // 2^-46
  constexpr f32 kFlingSpeed = 1000.0f, kFlingRise = 300.0f;
  constexpr u32 kEffectTrail = 43;
  mbAttack = 1;
  ZeVector3 at;
  copyPos(&at);
  const f32 dx = target.x - at.x, dy = target.y - at.y, dz = target.z - at.z;
  // The test uses the distance before the rise is added. A target on the club's own position gives
  // no direction, so throwAtTarget takes over with `angle`, which is used only here; this path
  // also returns before the detaching and the trail effect below.
  if (dx * dx + dy * dy + dz * dz < kSamePointSq) {
    throwAtTarget(true, false, u16(getItemId()), 0, target, angle, {0, 0, 0}, rollSpeed, 0.3f, 1, false);
    return;
  }
  const ZeVector3 way(dx, dy + kFlingRise, dz);
  const f32 length = std::sqrt(way.x * way.x + way.y * way.y + way.z * way.z);
  const f32 k = kFlingSpeed / length;
  throwItem(true, false, u16(getItemId()), 0, ZeVector3(way.x * k, way.y * k, way.z * k), rollSpeed, 0.3f, 1,
            false);
  // `at` was read before the throw and is the club's world position. Writing it to mPos as the
  // parent is dropped keeps the club where it was held; a point outside the limit leaves mPos as
  // it is.
  if (uItem::isInLimit(at)) mPos = at;
  setParent(nullptr, -1);
  // The handle is kept in mEffect so that endClubEffect() can end the trail when the club shatters
  // or is erased.
  if (sNoxEffect* effects = sNoxEffect::get())
    mEffect = effects->spawnOnUnit(wp_em45::keyOf(kEffectTrail), this);
}

bool uWp79::setResource(cResource* resource, s32 index) {
  return wp_em45::keepMontage(mResource, resource) || uWeapon::setResource(resource, index);
}

void uWp79::setMontageMode(s32 mode) { wp_em45::applyMontage(*this, mResource, mMontageState, mode); }

// The base start runs first; the draw pass, the intact montage, the starting motion and the
// carried step are then set over it. moveActive switches on that step.
void uWp79::aliveStart() {
  uWeapon::aliveStart();
  wp_em45::setEnemyDrawPass(*this);
  setMontageMode(wp_em45::kModeIntact);
  playMotion(7, 0.0f, 0.0f, 1.0f, 0);
  wp_enemy::setStateOf(*this, kStepCarried);
}

// Only swaps the look and the step. The pole stays with its parent until moveActive sees its
// motion end in the broken step, and is detached and erased there.
void uWp79::breakMontage() {
  setMontageMode(wp_em45::kModeDamaged);
  wp_enemy::setStateOf(*this, kStepBroken);
}

// Runs the pole by its step: carried, broken or planted, with other values doing nothing. The jeep
// test after the switch runs whatever the step is.
void uWp79::moveActive() {
  using namespace wp_em45;
  uWeapon::moveActive();
  switch (wp_enemy::stateOf(*this)) {
    case kStepCarried:
      if (mbAttack) {
        // mbEffectOn allows one effect per swing, while the attack node below is asked for on
        // every frame of it. When mbAttack drops, the other branch ends the effect and clears the
        // flag, so the next swing can start a new one.
        if (!mbEffectOn) {
          mEffect = spawnOn(*this, kEffectSwing);
          mbEffectOn = 1;
        }
        mHit.enableAttackNode(kPoleNode, true, kPoleValue, kPoleHitParam);
      } else if (mbEffectOn) {
        if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mEffect);
        mEffect = -1;
        mbEffectOn = 0;
      }
      break;
    case kStepBroken:
      if (motionEnded(*this)) {
        // The pole leaves its parent before it asks to be erased.
        setParent(nullptr, -1);
        requestErase();
      }
      break;
    case kStepPlanted:
      if (eventRaised(*this, kEventSpark)) spawnOn(*this, kEffectPlanted);
      if (motionEnded(*this)) requestErase();
      break;
    default:
      break;
  }
  ZeVector3 at;
  // Only a touched jeep sparks, and `at` has been filled by the time it is read, since a null
  // result stops the test first.
  if (cUnit* touched = touchedUnit(*this, &at); touched && touched->isKindOf(&uOmJeep::DTI))
    spawnAt(kEffectJeep, at);
}

// The live step can end in three ways: a strike of its own erases the unit at once, a blow that
// damage() answers with true moves it to the broken step, and settling on the ground erases it
// once the settling motion ends.
void uWp7a::moveActive() {
  using namespace wp_em45;
  uWeapon::moveActive();
  const u8 step = wp_enemy::stateOf(*this);
  if (step == kStepBroken) {
    // mFrame is set to 0 on the breaking frame, so the next three frames count 1, 2, 3 and the
    // third asks for the erase. Returning here keeps a broken unit from striking, being hit or
    // settling.
    if (++mFrame >= kEraseFrame) requestErase();
    return;
  }
  if (step != kStepLive) return;
  mHit.enableAllDamageNodes(true, 0, ~0u);
  if (mbAttack) {
    mHit.enableAttackNode(kStrikeNode, true, kStrikeValue, kStrikeHitParam);
    ZeVector3 at;
    // A strike skips the broken step, so the two break nodes are not switched on for it.
    if (touchedUnit(*this, &at)) {
      spawnAt(kEffectStrike, at);
      requestErase();
      return;
    }
  }
  const DmgInfo* record = mHit.getDmgInfo();
  // The order matters: damage() comes last, so life is spent only on a live blow that is not the
  // unit's own. Unlike the club's test, a blow with no known attacker also counts.
  if (record && record->Flag && cHit::getAttackerRoot(record) != this &&
      damage(record->DmgPoint, record->MutekiTimer)) {
    ZeVector3 at;
    copyPos(&at);
    if (sNoxEffect* effects = sNoxEffect::get())
      effects->spawnUnitCommonEffects(this, at, {0, 1, 0}, &kCommonStruck);
    mHit.enableAttackNode(kBreakNodeA, true, kBreakValueA, kBreakHitParamA);
    mHit.enableAttackNode(kBreakNodeB, true, kBreakValueB, kBreakHitParamB);
    // A unit still held takes its world position as its own before it loses its parent, so it
    // breaks where it was carried.
    if (getParent()) {
      if (uItem::isInLimit(at)) mPos = at;
      setParent(nullptr, -1);
    }
    // The unit is hidden but not yet erased; the broken step counts its last frames from the zero
    // set here.
    setDrawEnable(false);
    mFrame = 0;
    wp_enemy::setStateOf(*this, kStepBroken);
    return;
  }
  // Once settled, the unit only waits for its motion to end and does not probe the ground again.
  if (mbSettled) {
    if (motionEnded(*this)) requestErase();
    return;
  }
  // Tried on each frame that the unit is loose, until the probe finds ground.
  if (!getParent()) settleOnGround();
}

// Probes straight down from the unit by 40 times its X scale, so a scale of 1.5 reaches 60. With
// no stage or no hit, it changes nothing and returns false.
bool uWp7a::settleOnGround() {
  using namespace wp_em45;
  sNoxCollision* stage = sNoxCollision::get();
  const f32 yaw = getAngleY();
  if (!stage || !stage->checkLineNearestRotY({0, 0, 0}, {0, -kProbeDepth * mScale.x, 0}, yaw, mPos,
                                             kProbeKind, kProbeMask, 0.0f))
    return false;
  setAngle(ZeVector3(0, yaw, 0));
  playMotion(kMotionSettle, 0.0f, 0.0f, 1.0f, kMotionSettleAttr);
  requestAction(kActWait, 0, nullptr, -1, 0);
  // The height becomes 0 rather than a probed height: the probe only decides whether to settle.
  // Pitch and roll were dropped above, and the yaw is kept.
  mPos = ZeVector3(mPos.x, 0.0f, mPos.z);
  mbSettled = 1;
  return true;
}
