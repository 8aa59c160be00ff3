// The damage actions and the operations they share with the death actions:
// the hit side tests, the blow sequence, the ground tilt, character effects,
// view-chosen sounds and the boat step.
// The family header first: it ends by including this file's header and the
// death actions', which need this header whole.
#include "game/pawn/player/action/cPlAction.h"
#include "game/pawn/player/action/cPlActionDamage.h"

#include <cmath>

#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/view/sound/sNoxSound.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"

// Turns a hit on the player into a reaction driven by constant rows, one per action class, that
// set the stop, status bits, facing, motion, sound, effect and vibration. start() runs the hooks
// and the stop or reset in a fixed order, and move() refreshes timers and hands over to moveOwn,
// by default movePlain. The action phase links the moves: 0 plays the motion, 1 waits for its end
// and raises kStatusDone. The blow_s throw keeps its phase on the player instead, and the ice
// action holds prompts and zones that its end() must release.
ZE_DTI_DEFINE_NOINSTANCE(cPlActDamageBase, cPlAction, ZeDTI::kAbstract, 0)

using namespace pldamage;

namespace {

constexpr f32 kHalfPi = 1.57079633f;
// Keeps bits 8 to 23 of a kind id, so ids that differ only in the low byte count as the same
// character.
constexpr u32 kCharacterNoMask = 0xffff00u;
constexpr u32 kCharacter03 = 0x300u;
constexpr u32 kCharacterEffectOwner = 2;
constexpr s32 kVibrationOption = 1;
// The blow sequence's phases and motions (thrown front/back, landing front/back).
enum : u8 { kBlowThrow, kBlowAir, kBlowLanded };
// Both tables are indexed by the result of checkDamageBack: 0 for a hit from the front, 1 for one
// from behind.
constexpr u32 kBlowMotion[2] = {4, 5}, kLandMotion[2] = {22, 23};
// The tuning values of the parameter system; their defaults without one.
const sParameter::DamageTuning& damageTuning() {
  // Static because a reference is returned: the fallback has to outlive the call, and startFlash
  // keeps references into it.
  static const sParameter::DamageTuning kDefaults;
  const sParameter* parameter = sParameter::get();
  return parameter ? parameter->mDamage : kDefaults;
}

// A point on the side the hit came from, one damage direction back from the player: at (10, 0, 0)
// with direction (1, 0, 0) it is (9, 0, 0). Only its bearing from the player is used.
ZeVector3 hitPoint(const uPlayer* player) { return player->mPos - player->mDamageDir; }

// Changes the yaw alone; the other two angles are read back and kept.
void faceYaw(uPlayer* player, f32 yaw) {
  ZeVector3 angles = player->getAngle();
  angles.y = yaw;
  player->setAngle(angles);
}

// The world height converted into the parent's space (rotation rows may
// carry a scale; the point is projected on each row).
ZeVector3 toParentSpace(const uPlayer* player, const ZeVector3& world) {
  uCoord* parent = player->getParent();
  if (!parent) return world;
  // A negative mParentNo means the player rides the parent as a whole; otherwise the numbered
  // joint is the frame.
  const ZeMatrix& m = player->mParentNo >= 0 ? parent->getJointMatrix(player->mParentNo) : parent->mWorldMat;
  const ZeVector3 d = world - ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z);
  ZeVector3 local;
  f32* out[3] = {&local.x, &local.y, &local.z};
  for (int i = 0; i < 3; ++i) {
    const ZeVector3 row(m.m[i].x, m.m[i].y, m.m[i].z);
    // Dividing by the squared length undoes the row's scale: row (2, 0, 0) and offset (6, 0, 0)
    // give 12 / 4 = 3. This inverts the matrix only while its rows are perpendicular. A zero row
    // gives 0 instead of a division by zero.
    const f32 len2 = row.x * row.x + row.y * row.y + row.z * row.z;
    *out[i] = len2 > 0.0f ? (d.x * row.x + d.y * row.y + d.z * row.z) / len2 : 0.0f;
  }
  return local;
}

// Ground straight below, no more than the landing drop down: the player is
// put on it.
bool landOnGround(uPlayer* player) {
  // Works on the world position, because the stage is probed in world space while mPos is relative
  // to the parent when there is one. Returns false, leaving the player where he is, without a
  // stage, without ground, or with the ground too far down.
  sNoxCollision* stage = sNoxCollision::get();
  if (!stage) return false;
  ZeVector3 world;
  player->copyPos(&world);
  if (!player->getParent()) world = player->mPos;
  ZeVector3 ground = world;
  if (!stage->checkGround(world, world, &ground, nullptr)) return false;
  // Ground deeper than the drop means he is still in the air, so the blow goes on and the next
  // move probes again.
  if (ground.y < world.y - damageTuning().mBlowLandingDrop) return false;
  // Only the height changes. With a parent, the ground height is taken back into the parent's
  // space before it is stored.
  ZeVector3 pos = player->mPos;
  if (player->getParent())
    pos.y = toParentSpace(player, ZeVector3(world.x, ground.y, world.z)).y;
  else
    pos.y = ground.y;
  player->setPosChecked(pos);
  return true;
}

}  // namespace

// ---- The shared operations

s32 cPlAction::checkDamageBack(uPlayer* player, bool turnBack) {
  // Returns 0 for a hit from the front and 1 for one from behind, which callers use as a table
  // index. A front hit turns the player to face it whatever turnBack says; a back hit turns him
  // only when turnBack is set, so that his back is square to it. A back hit at yaw 3.0 gives 3.0 +
  // 3.14 = 6.14 before wrapping.
  const ZeVector3 p = hitPoint(player);
  const f32 yaw = cSub::yawTo(player->mPos, p);
  if (cSub::isYawInRange(player->mPos, p, player->getAngle().y, kHalfPi)) {
    faceYaw(player, yaw);
    return 0;
  }
  if (turnBack) faceYaw(player, cSub::wrapAngle(yaw + cSub::kPi));
  return 1;
}

s32 cPlAction::checkDamageSide(uPlayer* player, bool turn) {
  const ZeVector3 p = hitPoint(player);
  // The side has to be read before the turn: once the player faces the hit, the angle it was
  // measured against is gone.
  const s32 side = cSub::isTargetOnNegSide(player->mPos, p, player->getAngle().y) ? 0 : 1;
  if (turn) faceYaw(player, cSub::yawTo(player->mPos, p));
  return side;
}

s32 cPlAction::isDamageLow(uPlayer* player) {
  // The low byte of mTwistJoint is the joint number. With 0 there is no height to compare against
  // and the hit counts as high.
  const s32 joint = s32(player->mTwistJoint & 0xff);
  if (joint == 0) return 0;
  ZeVector3 at;
  player->getJointPos(&at, joint, 0.0f);
  return player->mDamagePos.y < at.y ? 1 : 0;
}

void cPlAction::moveGroundTilt(uPlayer* player) { player->requestTilt(); }

void cPlAction::moveBoatStep(uPlayer* player) {
  // Does nothing unless the parent is a uNoxModel that sObjModel still lists as active; a missing
  // parent or a failed cast leaves boat null.
  auto* boat = player->getParent() ? player->getParent()->castTo<uNoxModel>() : nullptr;
  const sObjModel* objects = sObjModel::get();
  if (boat && objects && objects->isActiveObject(boat)) player->holdRiddenBoat(boat);
}

// The effect is looked up by owner group, character id and effect number, so one number can give
// each character his own effect. Word 1 of the key stays as constructed.
void cPlAction::playCharacterEffect(uPlayer* player, s32 effect) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  sNoxEffect::EffectKey key;
  key.mWord[0] = kCharacterEffectOwner;
  key.mWord[2] = player->getCharacterId();
  key.mWord[3] = u32(effect);
  effects->spawnOnUnit(key, player);
}

// The three numbers are alternatives for one sound, not a sequence: getSeByView picks one of them
// for this player.
void cPlAction::playActionSound(uPlayer* player, s32 a, s32 b, s32 c) {
  sNoxSound* sound = sNoxSound::get();
  if (!sound) return;
  const s32 entries[3] = {a, b, c};
  sound->playSeOnJointEx(player->mSoundResource.get(), uWeapon::getSeByView(player, entries), player, player);
}

void cPlAction::vibrate(uPlayer* player, s32 no) { player->requestVibration(no, kVibrationOption); }

s32 cPlAction::moveBlow(uPlayer* player, s32 death, s32) {
  if (!player) return 0;
  player->updateEscapeRate();
  // A reference into the player, so each phase change outlives this call and does not touch the
  // action's own phase. The caller has to zero it before a new blow. The return value is 1 while
  // the blow is in the air or landing, and 0 on the throw itself, after the end and for a null
  // player.
  u8& phase = player->mBlowPhase;
  const bool char03 = (player->getKindId() & kCharacterNoMask) == kCharacter03;
  if (phase == kBlowThrow) {
    // The turn lines the body up with the hit, so the front or back throw motion flies along its
    // direction.
    const s32 back = checkDamageBack(player, true);
    player->mLieDir = back;
    player->mStatus |= kStatusLying;
    player->playLayerMotion(0, kBlowMotion[back], kBlend, 0.0f, 1.0f, kAttr);
    vibrate(player, death ? 33 : 31);
    phase = kBlowAir;
    return 0;
  }
  if (phase > kBlowLanded) return 0;
  // The ground is not probed before the probe frame, since the ground the player is thrown from
  // could otherwise count as the landing at once.
  if (phase == kBlowAir && player->mMotion[0].mFrame >= damageTuning().mBlowProbeFrame && landOnGround(player)) {
    // Front or back is tested again here, as the landing motion has to match the facing at
    // touchdown and not the one stored at the throw.
    const s32 back = checkDamageBack(player, true);
    player->playLayerMotion(0, kLandMotion[back], kBlend, 0.0f, 1.0f, kAttr);
    phase = kBlowLanded;
    if (char03) player->setChainMotionBlend(0.0f, 1.0f, 0.5f);
  }
  if (phase == kBlowLanded) {
    if (player->mMotion[0].mFrame >= kBlowShapeOffFrame) player->mbLieBodyShape = 0;
    moveGroundTilt(player);
    if (char03) player->stepChainMotionBlend();
  }
  // Stepping the phase past kBlowLanded makes later calls return early, so the landing's end is
  // reported once.
  if (isMotionEnd(player)) {
    player->mStatus |= kStatusDone;
    ++phase;
  }
  return 1;
}

// ---- The shared start and move

bool cPlActDamageBase::isCharacter(const uPlayer* player, u32 character) {
  // The character number sits in bits 8 to 15 and up: character 3 becomes 0x300, which matches a
  // kind id of 0x301 after masking.
  return (player->getKindId() & kCharacterNoMask) == character << 8;
}

void cPlActDamageBase::start() {
  // The base start has to come first, because it makes the player known to getPlayer().
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  const Row& r = row();
  // Runs ahead of the stop or reset, so the hit marks still see mStatus as the hit left it.
  startFirst(player);
  if (r.mStop == kStopGrab)
    player->stopForGrab();
  else
    player->resetActionState(1, true);
  // The row's bits are changed after the stop or reset, so nothing done there can undo them.
  // startOwn comes last and can rely on both.
  if (r.mbClearKeepAim) player->mStatus &= ~kStatusKeepAim;
  if (r.mbReaction) player->mState |= kStateReaction;
  if (r.mbActivity) player->mActivity |= kActivityDamage;
  startOwn(player);
}

void cPlActDamageBase::storeWaits(uPlayer* player, Waits waits) {
  switch (waits) {
    case kWaits414:
    case kWaits616: {
      // Timers 0, 2 and 1: 4, 1, 4 or 6, 1, 6.
      const sParameter::DamageTuning& t = damageTuning();
      // move() stores these anew every time, so the waits stay at full length while the action
      // runs and count from its last move.
      const f32 outer = waits == kWaits414 ? t.mWaitLong : t.mWaitGetUp;
      player->setWaitTimer(0, outer);
      player->setWaitTimer(2, t.mWaitShort);
      player->setWaitTimer(1, outer);
      break;
    }
    case kWaitsGuard:
      player->setWaitTimer(1, damageTuning().mGuardWait);
      break;
    default:
      break;
  }
}

void cPlActDamageBase::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  const Row& r = row();
  // An override of moveOwn still gets the escape rate, tilt and waits; an override of move()
  // itself has to provide what it needs.
  player->updateEscapeRate();
  if (r.mbTilt) moveGroundTilt(player);
  storeWaits(player, r.mWaits);
  moveOwn(player);
}

void cPlActDamageBase::moveOwn(uPlayer* player) { movePlain(player); }

void cPlActDamageBase::doneAtMotionEnd(uPlayer* player, u8 next) {
  // Moving on to the next phase keeps kStatusDone from being raised again by later moves.
  if (!isMotionEnd(player)) return;
  player->mStatus |= kStatusDone;
  setPhase(next);
}

void cPlActDamageBase::playReaction(uPlayer* player, u32 motion, bool opt1, u32 attr) {
  if (opt1)
    player->playLayerMotionOpt1(0, motion, kBlend, 0.0f, 1.0f, attr);
  else
    player->playLayerMotion(0, motion, kBlend, 0.0f, 1.0f, attr);
}

void cPlActDamageBase::movePlain(uPlayer* player) {
  const Row& r = row();
  if (getPhase() == 0) {
    if (r.mbTiltFirst) moveGroundTilt(player);
    // Facing is settled before the motion is chosen. With false, a hit from behind leaves the
    // player's yaw alone.
    if (r.mbFaceHit) checkDamageBack(player, false);
    // A negative first sound, effect or vibration number means the row has none.
    if (r.mSound[0] >= 0) playActionSound(player, r.mSound[0], r.mSound[1], r.mSound[2]);
    playReaction(player, chooseMotion(player), r.mbOpt1, r.mAttr);
    if (r.mEffect >= 0) playCharacterEffect(player, r.mEffect);
    if (r.mVibration >= 0) vibrate(player, r.mVibration);
    setPhase(1);
    return;
  }
  if (getPhase() != 1) return;
  // The lying bit follows the motion frame, both ends included: with a limit of 50, frame 50 still
  // lies and frame 51 clears the bit. The tilt is applied only inside this window.
  if (r.mLyingUntil > 0.0f) {
    const f32 frame = player->mMotion[0].mFrame;
    if (frame >= 0.0f && frame <= r.mLyingUntil) {
      player->mStatus |= kStatusLying;
      moveGroundTilt(player);
    } else {
      player->mStatus &= ~kStatusLying;
    }
  }
  doneAtMotionEnd(player, 2);
}

// The hit mark: above the player, or where the hit landed.
void cPlActDamageBase::markHitAbove(uPlayer* player) {
  sNoxEffect* effects = sNoxEffect::get();
  // Shown only when the hit left kStatusHitMark set, which is why the callers run it from
  // startFirst.
  if (!effects || !(player->mStatus & kStatusHitMark)) return;
  sNoxEffect::EffectKey key;
  key.mWord[3] = kHitMarkEffect;
  effects->spawnOnUnit(key, player, -1, ZeVector3(0, kHitMarkHeight, 0));
}

void cPlActDamageBase::markHitAt(uPlayer* player) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects || !(player->mStatus & kStatusHitMark)) return;
  sNoxEffect::EffectKey key;
  key.mWord[3] = kHitMarkEffect;
  effects->spawnById(key, player->mDamagePos);
}

// ---- The rows

using Row = cPlActDamageBase::Row;
// Fields a row does not name keep the defaults of Row, and the named ones have to follow its
// declaration order. The variadic argument lets the commas inside a braced sound list through, and
// the static row keeps the returned reference valid.
#define GW_PL_DAMAGE_ROW(Class, ...)                 \
  const Row& Class::row() const {                   \
    static constexpr Row kRow{__VA_ARGS__};         \
    return kRow;                                    \
  }

// No motion is named here because chooseMotion picks it from the hit. The two blow rows name none
// either, as those actions play their motions themselves.
GW_PL_DAMAGE_ROW(cPlAction_pl_act_damage_common, .mbReaction = true, .mbActivity = true, .mVibration = 30)
GW_PL_DAMAGE_ROW(cPlAction_pl_act_damage_blow_s, .mbClearKeepAim = false, .mbActivity = true)
GW_PL_DAMAGE_ROW(cPlAction_pl_act_damage_blow_l, .mbClearKeepAim = false, .mbActivity = true)
GW_PL_DAMAGE_ROW(cPlAction_pl_act_damage_knock_down, .mbActivity = true, .mbTilt = true, .mMotion = 15,
                 .mVibration = 31)
GW_PL_DAMAGE_ROW(cPlAction_pl_act_damage_knock_down_2, .mbActivity = true, .mbTiltFirst = true, .mMotion = 19,
                 .mVibration = 31, .mLyingUntil = 130.0f)
GW_PL_DAMAGE_ROW(cPlAction_pl_act_damage_chair, .mbActivity = true, .mbFaceHit = true, .mMotion = 9, .mEffect = 8,
                 .mVibration = 31)
GW_PL_DAMAGE_ROW(cPlAction_pl_act_damage_fire, .mbReaction = true, .mbActivity = true, .mWaits = kWaits414,
                 .mbFaceHit = true, .mMotion = 17, .mSound = {101, 501, 301}, .mEffect = 9, .mVibration = 34)
GW_PL_DAMAGE_ROW(cPlAction_pl_act_damage_flash, .mbReaction = true, .mWaits = kWaits414, .mbFaceHit = true,
                 .mMotion = 24)
GW_PL_DAMAGE_ROW(cPlAction_pl_act_damage_flash_pl, .mbReaction = true, .mWaits = kWaits414, .mbFaceHit = true,
                 .mMotion = 24)
GW_PL_DAMAGE_ROW(cPlAction_pl_act_damage_sulfate, .mbReaction = true, .mbActivity = true, .mWaits = kWaits414,
                 .mbFaceHit = true, .mMotion = 24)
GW_PL_DAMAGE_ROW(cPlAction_pl_act_damage_ice, .mbReaction = true, .mWaits = kWaits414, .mMotion = 24)
GW_PL_DAMAGE_ROW(cPlAction_pl_act_damage_ice_vs, .mMotion = 24)
GW_PL_DAMAGE_ROW(cPlAction_pl_act_damage_stunrod, .mbReaction = true, .mbActivity = true, .mWaits = kWaits414,
                 .mbFaceHit = true, .mMotion = 21, .mSound = {103, 503, 303}, .mEffect = 10, .mVibration = 34)
GW_PL_DAMAGE_ROW(cPlAction_pl_act_damage_lie_wait_front, .mStop = kStopReset, .mbTilt = true, .mMotion = 100,
                 .mAttr = 0)
GW_PL_DAMAGE_ROW(cPlAction_pl_act_damage_lie_wait_back, .mStop = kStopReset, .mbTilt = true, .mMotion = 100,
                 .mAttr = 0)
GW_PL_DAMAGE_ROW(cPlAction_pl_act_damage_get_up_front, .mStop = kStopReset, .mWaits = kWaits616, .mMotion = 6,
                 .mLyingUntil = 50.0f)
GW_PL_DAMAGE_ROW(cPlAction_pl_act_damage_get_up_back, .mStop = kStopReset, .mWaits = kWaits616, .mMotion = 7,
                 .mLyingUntil = 50.0f)
GW_PL_DAMAGE_ROW(cPlAction_pl_act_damage_guard, .mbReaction = true, .mWaits = kWaitsGuard, .mMotion = 16,
                 .mVibration = 34)
GW_PL_DAMAGE_ROW(cPlAction_pl_act_damage_boatair, .mbClearKeepAim = false, .mMotion = 97, .mbOpt1 = true,
                 .mVibration = 30)
GW_PL_DAMAGE_ROW(cPlAction_pl_act_damage_syokei_lie, .mbTilt = true, .mMotion = 95, .mbOpt1 = true, .mAttr = 0,
                 .mVibration = 31)
GW_PL_DAMAGE_ROW(cPlAction_pl_act_damage_egg, .mbReaction = true, .mbFaceHit = true, .mMotion = 24,
                 .mVibration = 30)
#undef GW_PL_DAMAGE_ROW

// ---- damage_common: high or low, front or back.

void cPlAction_pl_act_damage_common::startFirst(uPlayer* player) { markHitAbove(player); }

u32 cPlAction_pl_act_damage_common::chooseMotion(uPlayer* player) {
  // Gives motions 0 to 3: high front, high back, low front, low back. A low hit from behind is 2 *
  // 1 + 1 = 3.
  const s32 low = isDamageLow(player);
  return u32(2 * low + checkDamageBack(player, false));
}

// ---- The blows

void cPlAction_pl_act_damage_blow_s::startFirst(uPlayer* player) { markHitAt(player); }

void cPlAction_pl_act_damage_blow_s::startOwn(uPlayer* player) {
  // Argument 2 adds the same sounds and effect that the stunrod row uses.
  if (mArg == 2) {
    playActionSound(player, 103, 503, 303);
    playCharacterEffect(player, 10);
  }
  // The last blow left this past kBlowLanded, where moveBlow returns at once; without the reset a
  // second throw would not start.
  player->mBlowPhase = 0;
  for (u8& b : player->mBlowBytes) b = 0;
  player->mbLieBodyShape = 1;
}

void cPlAction_pl_act_damage_blow_s::move() {
  // Replaces the shared move whole, so the row's tilt and waits are not applied; moveBlow updates
  // the escape rate itself.
  if (uPlayer* player = getPlayer()) moveBlow(player, 0, mArg);
}

void cPlAction_pl_act_damage_blow_s::end() {
  cPlAction::end();
  uPlayer* player = getPlayer();
  if (!player) return;
  // Undoes the chain blend that moveBlow sets for this character on landing, also when the blow is
  // cut short.
  if (isCharacter(player, 3)) player->setChainMotionBlend(0.0f, 0.0f, 0.0f);
  player->mbLieBodyShape = 0;
}

void cPlAction_pl_act_damage_blow_l::startFirst(uPlayer* player) { markHitAt(player); }

void cPlAction_pl_act_damage_blow_l::startOwn(uPlayer* player) { player->mbLieBodyShape = 1; }

void cPlAction_pl_act_damage_blow_l::moveOwn(uPlayer* player) {
  constexpr f32 kShapeOffFrame = 78.0f, kLyingFrame = 40.0f;
  if (getPhase() == 0) {
    // Argument 1 turns the player to the hit. The motion depends on the side found before that
    // turn: 13 for side 0, 12 for side 1.
    const s32 side = checkDamageSide(player, mArg == 1);
    playReaction(player, side == 0 ? 13 : 12, false, kAttr);
    vibrate(player, 31);
    setPhase(1);
    return;
  }
  if (getPhase() != 1) return;
  const f32 frame = player->mMotion[0].mFrame;
  // The two limits overlap: at frame 60 the player already lies but keeps the lying body shape,
  // and from frame 78 the shape is off as well.
  if (frame >= kShapeOffFrame) player->mbLieBodyShape = 0;
  if (frame >= kLyingFrame) {
    player->mStatus |= kStatusLying;
    moveGroundTilt(player);
  } else {
    player->mStatus &= ~kStatusLying;
  }
  doneAtMotionEnd(player, 2);
}

void cPlAction_pl_act_damage_blow_l::end() {
  cPlAction::end();
  // Covers an action cut before the shape-off frame, which would otherwise leave the lying shape
  // on.
  if (uPlayer* player = getPlayer()) player->mbLieBodyShape = 0;
}

// ---- Knock-downs, flashes and get-ups

void cPlAction_pl_act_damage_knock_down::startOwn(uPlayer* player) { player->mStatus |= kStatusLying; }

void cPlAction_pl_act_damage_knock_down_2::startOwn(uPlayer* player) {
  // Set directly, without a side test, so this knock-down counts as lying in direction 1 whatever
  // the hit's direction.
  player->mLieDir = 1;
  player->mStatus |= kStatusLying;
}

namespace {
// A local pad player's flash: the mix, the ringing loop and the blind effect.
void startFlash(uPlayer* player, s32 kind) {
  // kind picks the row of both tables and has to be 0 or 1.
  const f32(&kMix)[2][3] = damageTuning().mFlashMix;
  const f32(&kLengthFrames)[2] = damageTuning().mFlashLength;
  constexpr f32 kFramesPerSecond = 60.0f;
  if (player->mControlKind != uPlayer::kControlPad) return;
  if (sNoxSound* sound = sNoxSound::get()) sound->startFlashMix(kMix[kind][0], kMix[kind][1], kMix[kind][2]);
  player->mbFlashRequest = 1;
  player->mFlashElapsed = 0.0f;
  // The tuning is in frames and the limit in seconds: 180 frames become 3.0.
  player->mFlashLimit = kLengthFrames[kind] / kFramesPerSecond;
  player->mbFlashBlindRequest = 1;
  player->mFlashBlindKind = u8(kind);
}

void startLying(uPlayer* player, s32 lieDir) {
  player->mStatus |= kStatusStopped;
  player->mLieDir = lieDir;
  player->mStatus |= kStatusLying;
}

void startGetUp(uPlayer* player) {
  // The lying bit set here is dropped by movePlain once the get-up motion passes the row's
  // mLyingUntil frame.
  player->mStatus |= kStatusLying;
  player->mStatus |= kStatusStopped;
  player->mStatus |= kStatusNoTimeout;
  player->setHitEnable(0, 1);
}
}  // namespace

void cPlAction_pl_act_damage_flash::startOwn(uPlayer* player) { startFlash(player, 0); }
void cPlAction_pl_act_damage_flash_pl::startOwn(uPlayer* player) { startFlash(player, 1); }
void cPlAction_pl_act_damage_get_up_front::startOwn(uPlayer* player) { startGetUp(player); }
void cPlAction_pl_act_damage_get_up_back::startOwn(uPlayer* player) { startGetUp(player); }

// ---- Lying: done after 30 seconds on the ground.

namespace {
void stepLieWait(cPlActDamageBase& action, uPlayer* player, f32& waitTime) {
  // Time counts only in phase 1, after the lying motion has been started, and stops once phase 2
  // is set.
  if (action.getPhase() != 1) return;
  waitTime += player->getTimerStep();
  if (waitTime > kLieWaitSeconds) {
    player->mStatus |= cPlAction::kStatusDone;
    action.setPhase(2);
  }
}
}  // namespace

void cPlAction_pl_act_damage_lie_wait_front::startOwn(uPlayer* player) {
  startLying(player, 0);
  // The clock has to start from zero for each lie, as stepLieWait only ever adds to it.
  mWaitTime = 0.0f;
  if (isCharacter(player, 0)) player->setChainMotionBlend(1.0f, 1.0f, 0.0f);
}

void cPlAction_pl_act_damage_lie_wait_front::moveOwn(uPlayer* player) {
  // movePlain is used just to start the motion. Its phase 1 would finish the action at the
  // motion's end, while this one ends by time.
  if (getPhase() == 0) {
    movePlain(player);
    return;
  }
  stepLieWait(*this, player, mWaitTime);
}

void cPlAction_pl_act_damage_lie_wait_front::end() {
  uPlayer* player = getPlayer();
  if (player && isCharacter(player, 0)) player->setChainMotionBlend(0.0f, 0.0f, 0.0f);
}

void cPlAction_pl_act_damage_lie_wait_back::startOwn(uPlayer* player) {
  startLying(player, 1);
  // Direction 1 here against 0 in the front version, and no chain blend is set, so there is none
  // to take back.
  mWaitTime = 0.0f;
}

void cPlAction_pl_act_damage_lie_wait_back::moveOwn(uPlayer* player) {
  if (getPhase() == 0) {
    movePlain(player);
    return;
  }
  stepLieWait(*this, player, mWaitTime);
}

// ---- On a boat or air vehicle: the follow-up wait once the motion ends.

void cPlAction_pl_act_damage_boatair::startOwn(uPlayer* player) {
  player->mHit.mSleep = true;
  player->mScrAdj.mbSleep = true;
  player->mObjAdj.setAllSkip(true);
  player->setWeaponDraw(0, 0, 1);
}

void cPlAction_pl_act_damage_boatair::moveOwn(uPlayer* player) {
  constexpr s32 kBoatAirWait = 106;
  // movePlain sets phase 2 at the motion's end, so the wait is requested on the following move.
  // Phase 3 keeps the request from being repeated, and movePlain does nothing in it.
  if (getPhase() == 2) {
    player->requestAction(kBoatAirWait, 1, nullptr, -1, 0);
    setPhase(3);
  } else {
    movePlain(player);
  }
  // Runs in every phase, so the player stays held to the boat while the follow-up request is
  // pending.
  moveBoatStep(player);
}

// ---- The execution lying: character 00's chain lies with the body.

void cPlAction_pl_act_damage_syokei_lie::startOwn(uPlayer* player) {
  player->mLieDir = 0;
  player->mStatus |= kStatusLying;
  player->setHitEnable(1, 1);
  player->mObjAdj.setAllSkip(true);
  if (isCharacter(player, 0)) player->setChainMotionBlend(1.0f, 1.0f, 0.0f);
}

void cPlAction_pl_act_damage_syokei_lie::end() {
  uPlayer* player = getPlayer();
  // Takes back the blend from startOwn for the same character, so the chain does not stay laid
  // down in the next action.
  if (player && isCharacter(player, 0)) player->setChainMotionBlend(0.0f, 0.0f, 0.0f);
}

// ---- damage_ice_vs

void cPlAction_pl_act_damage_ice_vs::startOwn(uPlayer* player) {
  player->setHitEnable(1, 1);
  // end() removes whatever these slots hold, so pointers from an earlier run must not remain.
  for (s32 n = 0; n < kSlotNum; ++n) {
    mpButton[n] = nullptr;
    mpAreaHit[n] = nullptr;
  }
  mMeltTime = 0.0f;
  mSpare = 0.0f;
  mFrozen = 0;
  mCrackShown = 0;
  mOwnSlot = 0;
  player->mState |= kStateFrozen;
}

void cPlAction_pl_act_damage_ice_vs::strikeFrozen(cUnit* owner, s32 slot, s32, s32, f32) {
  constexpr s32 kStrikeAction = 50, kStrikeJoint = 3;
  // owner is the frozen player the prompt was entered for, and slot names the player who strikes.
  // If either is missing, nothing is requested.
  uPlayer* frozen = owner ? owner->castTo<uPlayer>() : nullptr;
  const sPlayer* players = sPlayer::get();
  uPlayer* striker = players ? players->getPlayer(slot) : nullptr;
  if (!frozen || !striker) return;
  // The target unit and joint position are filled before the request, so they are in place when
  // the strike action starts.
  striker->mActionTarget.mpUnit = frozen;
  frozen->getJointPos(&striker->mActionTarget.mPos, kStrikeJoint, 0.0f);
  striker->requestAction(kStrikeAction, 0, nullptr, -1, 0);
}

void cPlAction_pl_act_damage_ice_vs::offerStrike(uPlayer* player, uPlayer* other, s32 slot) {
  constexpr s32 kStrikeKind = 25, kStrikeMode = cActionButton::kModeFlags, kStrikeCheck = 257, kStrikeMessage = 73;
  // The zone is created before the prompt because the prompt is bound to it. Without a zone system
  // the prompt is entered with a null zone.
  if (sAreaHit* zones = sAreaHit::get()) {
    sAreaHit::Desc desc;
    desc.mType = kIceZoneKind;
    // One bit per player slot ties the zone to its striker: slot 2 adds 1 << 2 = 4.
    desc.mFlags = kIceZoneFlags | (1u << slot);
    desc.mShapeSize = damageTuning().mIceZoneRadius;
    desc.mHeight = kIceZoneHeight;
    mpAreaHit[slot] = zones->createFromDesc(desc, player);
  }
  if (sActionButton* buttons = sActionButton::get())
    mpButton[slot] = buttons->entry(player, 1, other->mPlayerNo, kStrikeKind, kStrikeMode, kStrikeCheck,
                                    kStrikeMessage, 0.0f, mpAreaHit[slot], nullptr, 0, nullptr, -1, &strikeFrozen,
                                    0, 0, 0.0f, nullptr, 0);
}

void cPlAction_pl_act_damage_ice_vs::freeze(uPlayer* player) {
  constexpr s32 kMashKind = 59, kMashCheck = 1304, kMashMessage = 190;
  // A player already in motion 24 plays it again from frame 0 up to the freeze; anyone else jumps
  // straight to the freeze frame.
  const f32 startFrame = player->mMotion[0].mMotionNo == 24 ? 0.0f : kIceFreezeFrame;
  player->playLayerMotion(0, 24, kBlend, startFrame, 1.0f, kAttr);
  player->setIceLook();
  mFrozen = 1;
  playActionSound(player, 105, 505, 105);
  const sPlayer* players = sPlayer::get();
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    uPlayer* other = players ? players->getPlayer(slot) : nullptr;
    if (other == player) {
      // Remembered so that moveOwn can read the mash prompt from this slot; the other slots hold
      // the opponents' strike prompts.
      mOwnSlot = slot;
      if (sActionButton* buttons = sActionButton::get())
        mpButton[slot] = buttons->entry(player, 1, slot, kMashKind, cActionButton::kModeSlots, kMashCheck,
                                        kMashMessage, 0.0f, nullptr, nullptr, 0, nullptr, -1, nullptr, 0, 0, 0.0f,
                                        nullptr, 0);
    } else if (other && players->isPlayer(other) && other->mTeamNo != player->mTeamNo) {
      // Only opponents get here: empty slots, units that are no players and team mates are passed
      // over.
      offerStrike(player, other, slot);
    }
  }
}

void cPlAction_pl_act_damage_ice_vs::thaw(uPlayer* player) {
  player->clearIceLook();
  // The freeze stopped the motion, and phase 3 waits for its end, so it has to run again.
  player->mMotion[0].mSpeed = 1.0f;
}

void cPlAction_pl_act_damage_ice_vs::moveOwn(uPlayer* player) {
  switch (getPhase()) {
    case 0:
      freeze(player);
      setPhase(1);
      break;
    case 1:
      // The pose is held by setting the motion speed to 0, so that must wait until the freeze
      // frame has been reached.
      if (player->mMotion[0].mFrame < kIceFreezeFrame) break;
      player->mMotion[0].mSpeed = 0.0f;
      mMeltTime = damageTuning().mIceMeltTime;
      setPhase(2);
      break;
    case 2: {
      const f32 dt = player->getTimerStep();
      mMeltTime -= dt;
      cActionButton* own = mpButton[mOwnSlot];
      // While the prompt counts as pressed, the ice melts (1 + bonus) times as fast: with a melt
      // time of 5 and a bonus of 1 it is gone after 2.5.
      if (player->mControlKind == uPlayer::kControlPad && own && own->mPressed)
        mMeltTime -= damageTuning().mIceMashBonus * dt;
      if (mMeltTime < 0.0f) {
        thaw(player);
        player->mState &= ~kStateFrozen;
        mFrozen = 0;
        // The prompt is switched off at the thaw but stays in its slot, because end() still has to
        // remove it.
        if (own) {
          own->mPressed = 0;
          own->mActive = 0;
        }
        setPhase(3);
      } else if (mMeltTime < kIceCrackTime && !mCrackShown) {
        // Shown once, in the last stretch before the thaw. A step that takes the time straight
        // below zero skips it.
        playCharacterEffect(player, 36);
        mCrackShown = 1;
      }
      break;
    }
    case 3:
      doneAtMotionEnd(player, 4);
      break;
    default:
      break;
  }
}

// Cleans up also when another action cuts the freeze short. The prompts are
// this action's until removed, also once the system has stopped listing them.
void cPlAction_pl_act_damage_ice_vs::end() {
  uPlayer* player = getPlayer();
  if (!player) return;
  // mFrozen is 1 only between the freeze and the normal thaw, so this undoes the ice look and the
  // stopped motion just when the freeze was cut.
  if (mFrozen == 1) thaw(player);
  sActionButton* buttons = sActionButton::get();
  sAreaHit* zones = sAreaHit::get();
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    // Each prompt goes before the zone it was bound to. Clearing the slots afterwards means a
    // repeated end() has nothing left to remove.
    if (buttons && mpButton[slot]) buttons->remove(mpButton[slot]);
    if (zones && mpAreaHit[slot]) zones->remove(mpAreaHit[slot]);
    mpButton[slot] = nullptr;
    mpAreaHit[slot] = nullptr;
  }
}
