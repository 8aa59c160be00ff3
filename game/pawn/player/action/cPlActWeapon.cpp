// The player's firearm actions and their shared helpers.
// The family header first: it declares the weapon bases before the knife
// actions that derive from them (this header alone would reach them first).
#include "game/pawn/player/action/cPlAction.h"
#include "game/pawn/player/action/cPlActWeapon.h"

#include <algorithm>
#include <cmath>

#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/net/cNetPlayer.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/uPlayer.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWpGunEmp.h"
#include "game/view/area/sNoxArea.h"
#include "render/model/uModel.h"

// Registered as an abstract type: it carries the helpers that the firearm actions below, and the
// knife and gun emplacement actions, share.
ZE_DTI_DEFINE_NOINSTANCE(cPlActWeaponBase, cPlAction, ZeDTI::kAbstract, 0)

namespace plweapon {

// For these ids the fire action's end neither raises the notice count nor sends the network
// message.
bool isQuietFireEnd(u32 id) { return id == 0x115 || (id >= 0x12C && id <= 0x12F) || id == 0x134; }

// Maps the player's action number to the request its weapon starts with. Any other number gives 0,
// including 35 and 39, although those share the loop and fire actions.
s32 firstWeaponAction(s32 actionNo) {
  switch (actionNo) {
    case 27: return kWpReadyBegin;
    case 28: return kWpReadyLoop;
    case 109: return kWpGunEmpLoop;
    case 29: return kWpReadyEnd;
    case 30: return kWpFire;
    case 110: return kWpGunEmpFire;
    case 31: return kWpReload;
    default: return 0;
  }
}

// Carries the place in one motion over to a ready loop of another length. With a loop length of
// 60, frame 15 of 30 gives 30, and frame 30 of 30 gives 59, because the result stays one frame
// short of the end. A motion without a length gives 0.
f32 readyLoopPhase(f32 frame, f32 frameMax) {
  if (frameMax <= 0.0f) return 0.0f;
  return std::clamp(frame / frameMax * plweapon::tuning().mReadyLoopLength, 0.0f,
                    plweapon::tuning().mReadyLoopLength - 1.0f);
}

// With a capacity of 10 and 4 rounds loaded, a stock of 20 gives 6 and a stock of 3 gives 3. An
// overfull weapon gives 0 and not a negative count, which would hand rounds back.
s32 refillCount(s32 capacity, s32 num, s32 stock) { return std::max(0, std::min(capacity - num, stock)); }

constexpr f32 kBlend = 10.0f, kBlendSlow = 20.0f;
// The main status bit set while battle music plays, and the reload call-out.
constexpr u32 kMainBattleMusic = 0x4000000;
constexpr s32 kReloadVoice = 66;
constexpr u32 kAttrHold = 0x4, kAttrRepeat = 0x10;
constexpr s32 kSlotGrid = 9;
constexpr u32 kCmdChange = 32;  // the control state's weapon-change request
// The kept pair is saved across the state reset when a shot starts.
constexpr u32 kStatus2ReadyBegin = 0x4, kStatus2FireLocal = 0x40, kStatus2Kept = 0x80 | 0x400;
constexpr u32 kStateRound = 0x4;
constexpr u32 kActivityShot = 0x8, kActivityMark = 0x20, kActivityReload = 0x10;
// Cover: in cover, its two sub-states the reload and change clear, aiming
// out of cover, and the ready begin of a local human.
constexpr u32 kStateCover = 0x100, kStateCoverSubA = 0x200, kStateCoverAim = 0x400, kStateCoverSubB = 0x800;
constexpr u32 kStateReadyLocal = 0x400000;
constexpr u32 kIdScopeExtraWeapon = 0x135;
constexpr u32 kWepGroupSecondGrip = 4, kWepGroupLarge = 128;
constexpr s32 kNeckActionAim = 2;
// Recoil shake: seconds, the strength of the heavy group (8) and its flag.
constexpr f32 kShakeTime = 0.1f, kShakeHeavy = 3.0f, kShakePlain = 1.0f;
constexpr u32 kWepGroupHeavy = 8;
constexpr u8 kShakeFlagHeavy = 1;
constexpr u8 kVoiceLastRound = 5;
constexpr s32 kVoiceLastRoundTime = 3;

// The fire mode: the player's own answer for its held item when it has one,
// else the weapon row's.
u32 burstModeOf(uPlayer* player, const sParameter::WEAPON_INFO_STRUCT* row) {
  // A player's answer of 0 or below means that it has none. Without a weapon row either, the mode
  // is 0, which never repeats a shot.
  const s32 mode = player->getWeaponFireMode();
  return mode > 0 ? u32(mode) : row ? row->mBurstMode : 0;
}

bool isSlowBlendId(u32 id) { return id == 0x121 || id == 0x12E || id == 0x12F; }

const sParameter::ITEM_INFO_STRUCT* itemRow(const cItem* e) { return e ? sParameter::findItemInfo(e->Id) : nullptr; }

// Levels above 13 read the last entry used, so a high level cannot index past the row.
f32 levelValue(const sParameter::LEVEL_PARAM_F& row, u8 level) { return row.mD[std::min<u32>(level, 13)]; }

// Anything the owner could still fight with: a weapon that reloads from
// nothing or still has rounds, or any ammunition.
bool hasUsable(uPlayer* player) {
  using Base = cPlActWeaponBase;
  // Looks through slots 0 to 8. Ids 0x200 to 0x2FF count as ammunition at once. A weapon of reload
  // mode 1 counts even when empty, one of mode 0 only with rounds left, and other modes never do.
  for (s32 slot = 0; slot < kSlotGrid; ++slot) {
    const cItem* e = player->mItemManager.getSlot(slot);
    if (!e) continue;
    if ((e->Id >> 8) == 2) return true;
    const sParameter::WEAPON_INFO_STRUCT* row = Base::weaponRow(e);
    if (row && (row->mReloadMode == 1 || (row->mReloadMode == 0 && e->Num > 0))) return true;
  }
  return false;
}

// The ring's grid closes while a weapon action runs; a lock keeps its input off.
void lockRing(uPlayer* player, f32 lock) {
  // A ring that is already closed is left alone, so its old lock time stays.
  if (player->mpOpeWepSlot && player->mpOpeWepSlot->mOpenTime > 0.0f) player->mpOpeWepSlot->mLockTime = lock;
}

// A change hides the weapon but keeps the hand light lit and the bow shown.
constexpr u32 kIdHandLight = 0x115, kIdBow = 0x10F;
constexpr u32 kHandLightParts[] = {0, 1};
void keepSideItemShown(uPlayer* player) {
  // Has to run after the call that hides the weapon, since it turns the drawing of the unit back
  // on. An empty slot, a missing unit or any other item is left as it is.
  cItem* hand = player->mItemManager.getSlot(cItemManager::kSelectEquip1);
  uNoxModel* unit = hand ? hand->mpUnit.get() : nullptr;
  if (!unit || (hand->Id != kIdHandLight && hand->Id != kIdBow)) return;
  unit->setDrawEnable(true);
  if (hand->Id == kIdHandLight)
    for (u32 part : kHandLightParts) unit->setPartDisp(true, part);
}

bool inCover(const uPlayer* player) { return player->mState & (kStateCover | kStateCoverAim); }

void turnBody(uPlayer* player, f32 degrees) {
  // Takes degrees and stores a wrapped yaw in radians. A turn of exactly 0 leaves the stored angle
  // untouched.
  if (degrees == 0.0f) return;
  ZeVector3 angle = player->getAngle();
  angle.y = cSub::wrapAngle(angle.y + degrees * 0.017453292f);
  player->setAngle(angle);
}

// Character 01's chain in cover: its aim weights, and back to rest (but
// for costume variant 6).
bool isCoverChainCharacter(const uPlayer* player) {
  // The character number is bits 8 to 23 of the kind and the costume variant is the low byte:
  // 0x106 is character 1 in variant 6.
  const u32 kind = player->getKindId();
  return ((kind >> 8) & 0xffff) == 1;
}

void resetCoverChainWeights(uPlayer* player) {
  if (isCoverChainCharacter(player) && (player->getKindId() & 0xff) != 6) player->resetChainWeights();
}

// The slot is the one being changed to, so the motion depends on the new weapon and not on the one
// in hand. Only character 3 in variant 0 with a group 4 weapon takes the alternative motion.
bool usesAltChange(uPlayer* player, s32 slot) {
  const u32 kind = player->getKindId();
  const sParameter::WEAPON_INFO_STRUCT* row = cPlActWeaponBase::weaponRow(player->mItemManager.getSlot(slot));
  return ((kind >> 8) & 0xffff) == 3 && (kind & 0xff) == 0 && row && row->mWepGroup == 4;
}

}  // namespace plweapon

// ---- Shared helpers

const sParameter::WEAPON_INFO_STRUCT* cPlActWeaponBase::weaponRow(const cItem* e) {
  // Null for an empty slot and for an item that is not a weapon, as well as for an id without a
  // row. Callers have to test the result.
  return e && e->isWeapon() ? sParameter::findWeaponInfo(e->Id) : nullptr;
}

void cPlActWeaponBase::clearSync(uPlayer* player) {
  if (player->mpNetPlayer) player->mpNetPlayer->clearSyncCounter();
}

void cPlActWeaponBase::syncWeapon(uPlayer* player) {
  if (player->mpNetPlayer) player->mpNetPlayer->syncWeaponParams();
}

f32 cPlActWeaponBase::frameStep(uPlayer* player) { return player->getTimerStep(); }

// Gives the frame at which the feet carry on from the last action. It reads layer 0, so a start
// has to call it before anything new is played there.
f32 cPlActWeaponBase::getReadyLoopPhase(uPlayer* player, bool always) {
  const s32 prev = player->mActionPrev;
  // Only these earlier actions leave a motion worth carrying on; after any other one the loop
  // starts at 0. The fire action passes always for its repeated shots, where the motion on layer 0
  // is its own.
  if (!always && prev != 28 && prev != 30 && prev != 31 && prev != 35 && prev != 39) return 0.0f;
  return plweapon::readyLoopPhase(player->mMotion[0].mFrame, player->mMotion[0].mFrameMax);
}

// Spreads the aim pitch over layer 0 (level), 1 (down) and 2 (up) so that the three weights add up
// to 1. Pitch 0.4 with a down scale of 0.55 gives down 0.22 and level 0.78. Playing a motion can
// change the weights, so the moves call this after their phase step.
void cPlActWeaponBase::setAimLayerWeights(uPlayer* player, f32 upScale, f32 downScale) {
  f32 centre = 1.0f, down = 0.0f, up = 0.0f;
  // Against a wall and not yet in its ready state the aim pitch is ignored, and the level layer
  // keeps the full weight.
  const bool coverAim = (player->mState & uPlayer::kStateWall) && !(player->mState & uPlayer::kStateWallReady);
  if (!coverAim) {
    const f32 f = std::clamp(player->mAimPitch, -1.0f, 1.0f);
    down = f > 0.0f ? f : 0.0f;
    up = f < 0.0f ? -f : 0.0f;
    if (down > 0.0f) {
      down *= downScale;
      centre = 1.0f - down;
    } else if (up > 0.0f) {
      up *= upScale;
      centre = 1.0f - up;
    } else {
      centre = 1.0f - down - up;
    }
  }
  player->mMotion[0].mBlend = centre;
  player->mMotion[1].mBlend = down;
  player->mMotion[2].mBlend = up;
}

void cPlActWeaponBase::playAimSet(uPlayer* player, const u32 (&motions)[3], f32 blend, f32 frame, f32 speed,
                                  u32 attr) {
  for (s32 layer = 0; layer < 3; ++layer) player->playLayerMotion(layer, motions[layer], blend, frame, speed, attr);
}

void cPlActWeaponBase::playFireMotions(uPlayer* player, u32 flags) {
  using namespace plweapon;
  const cItem* e = heldEntry(player);
  const u32 id = e ? e->Id : 0;
  const f32 blend = isSlowBlendId(id) ? kBlendSlow : 0.0f;
  // The hold bit goes on for every other weapon whatever the caller passed, so only these ids
  // depend on the caller's flags for it.
  if (id != 0x121 && !(id >= 0x12D && id <= 0x12F)) flags |= kAttrHold;
  for (s32 layer = 0; layer < 3; ++layer) {
    if (layer == 0 && (id == 0x105 || id == 0x10F))
      player->playLayerMotionOpt2(0, kFire[0], 0.0f, 0.0f, 1.0f, flags);
    else
      player->playLayerMotion(layer, kFire[layer], blend, 0.0f, 1.0f, flags);
  }
}

void cPlActWeaponBase::playFootTurnMotions(uPlayer* player, s32 kind, f32 startFrame, f32 speed, bool force) {
  using namespace plweapon;
  // Without the foot motions nothing is played and mFootTurn keeps its value.
  if (!player->findMotion(kFootStill[0][0])) return;
  const u32(*set)[3] = nullptr;
  f32 frame = 0.0f;
  s8 state = 0;
  // A mirrored body turns its mirrored feet the other way: the sets swap.
  const bool mirrored = player->isMotionMirrored();
  // A set starts only when the direction changes or the caller forces it. Called every frame
  // without this test, it would restart the feet at frame 0 each time.
  if (player->mAimTurn > 0.0f && (player->mFootTurn != 1 || force)) {
    set = mirrored ? &kFootTurnB : &kFootTurnA;
    state = 1;
  } else if (player->mAimTurn < 0.0f && (player->mFootTurn != -1 || force)) {
    set = mirrored ? &kFootTurnA : &kFootTurnB;
    state = -1;
  } else if (player->mAimTurn == 0.0f && (player->mFootTurn != 0 || force)) {
    // The kind picks the still stance: the aim loop passes 0, the fire action 1 and the reload 2.
    // Only a still stance uses the start frame; a turn begins at 0.
    set = &kFootStill[std::clamp(kind, 0, 2)];
    frame = startFrame;
  }
  if (!set) return;
  for (s32 n = 0; n < 3; ++n) player->playLayerMotion(3 + n, (*set)[n], kBlend, frame, speed, 0);
  player->mFootTurn = state;
}

// Cuts a turn so that the body stays within the yaw range of the cover side, and returns the
// allowed part in radians. With the built-in range of -70 to 25 degrees on side 1, a body at 20
// that wants to turn 10 gets 5.
f32 cPlActWeaponBase::cutCoverTurn(const uPlayer* player, f32 yaw, f32 turn) {
  const sParameter* params = sParameter::get();
  const bool side1 = player->mWallSide == 1;
  const f32 minDeg = params ? (side1 ? params->mCoverYawMinR : params->mCoverYawMinL) : (side1 ? -70.0f : -25.0f);
  const f32 maxDeg = params ? (side1 ? params->mCoverYawMaxR : params->mCoverYawMaxL) : (side1 ? 25.0f : 70.0f);
  constexpr f32 kDegToRad = 0.017453292f;
  // The range is measured from the direction opposite to the wall yaw.
  const f32 base = player->mWallYaw + 3.14159265f;
  const f32 lo = base + minDeg * kDegToRad, hi = base + maxDeg * kDegToRad;
  // The turned yaw taken by whole turns to the side of the range's centre.
  const f32 centre = 0.5f * (lo + hi);
  // Without this, a range lying across the half turn would fail. With a base of 180 degrees the
  // range on side 1 is 110 to 205 and its centre 157.5. A stored yaw of -170 turned by 5 is read
  // as 195, which lies inside, and not as -165.
  const f32 target = centre + cSub::wrapAngle(yaw + turn - centre);
  const f32 held = std::clamp(target, lo, hi);
  // The wrap takes out the whole turns added above, so the result is again the short way round.
  return cSub::wrapAngle(held - yaw);
}

void cPlActWeaponBase::updateAim(uPlayer* player) {
  using namespace plweapon;
  constexpr f32 kDegToRad = 0.017453292f;
  constexpr f32 kFootTurnRate = 132.0f;
  constexpr u32 kStateCoverTurnFree = 0x2000;
  constexpr f32 kTurnEpsilon = 1e-5f;
  // Comes first because it sets mFootTurn, which decides below whether the body turns in this
  // frame.
  playFootTurnMotions(player, 0, 0.0f, 1.0f, false);
  f32 turn = player->mAimTurn * kDegToRad;
  if (player->mFootTurn != 0) {
    const f32 step = frameStep(player);
    // A frame without time gives the feet no speed.
    f32 footSpeed = step > 0.0f ? std::fabs(player->mAimTurn) / (step * kFootTurnRate) : 0.0f;
    ZeVector3 angle = player->getAngle();
    if ((player->mState & uPlayer::kStateWall) && !(player->mState & kStateCoverTurnFree)) {
      const f32 cut = cutCoverTurn(player, angle.y, turn);
      // The range test works on wrapped angles: a turn kept whole may come
      // back a rounding step off.
      if (std::fabs(cut - turn) > kTurnEpsilon) footSpeed = 0.0f;
      // Out of the wall's ready state the body does not turn at all; in it, the body turns by the
      // part the cover range allows.
      turn = (player->mState & uPlayer::kStateWallReady) ? cut : 0.0f;
    }
    for (s32 layer = 3; layer < 6; ++layer) player->mMotion[layer].mSpeed = footSpeed;
    angle.y = cSub::wrapAngle(angle.y + turn);
    player->setAngle(angle);
  }
  f32 centre, down, up;
  cSub::splitBlend(std::clamp(player->mAimPitch, -1.0f, 1.0f), centre, down, up);
  // The feet use the pitch differently from layers 0 to 2: layer 3 stays at full weight, and the
  // down and up layers are blended on top of it.
  player->mMotion[3].mBlend = 1.0f;
  player->mMotion[4].mBlend = down;
  player->mMotion[5].mBlend = up;
}

void cPlActWeaponBase::returnToCoverPoint(uPlayer* player) {
  // Where a reload from a cover aim puts the player, from the cover point in
  // the wall's frame: cover side 1, the other side.
  static constexpr ZeVector3 kOffsetL{-30.0f, 0.0f, 20.0f}, kOffsetR{30.0f, 0.0f, 20.0f};
  const sParameter* params = sParameter::get();
  const bool side1 = player->mWallSide == 1;
  const ZeVector3 off = params ? (side1 ? params->mCoverReloadOffsetL : params->mCoverReloadOffsetR)
                               : (side1 ? kOffsetL : kOffsetR);
  const f32 y = player->mWallYaw, c = std::cos(y), s = std::sin(y);
  // The offset in the wall's frame: X = (cos y, 0, -sin y), Z = (sin y, 0, cos y).
  const ZeVector3& point = player->mWallTargetPos;
  // At wall yaw 0 the built-in offset for side 1 puts the player at x - 30, z + 20 from the cover
  // point. At a yaw of 90 degrees the same offset becomes x + 20, z + 30.
  player->mPos = ZeVector3(point.x + off.x * c + off.z * s, point.y + off.y, point.z - off.x * s + off.z * c);
  player->setAngle(ZeVector3(0.0f, y, 0.0f));
}

// Null while nothing is equipped, so each user has to allow for that.
cItem* cPlActWeaponBase::heldEntry(uPlayer* player) { return player->mItemManager.getSlot(cItemManager::kSelectEquip1); }

uWeapon* cPlActWeaponBase::heldWeapon(uPlayer* player) {
  return player->mItemManager.getWeaponUnit(cItemManager::kSelectEquip1);
}

// Without a weapon unit the request is dropped, and nothing repeats it later.
void cPlActWeaponBase::requestWeapon(uPlayer* player, s32 no) {
  if (uWeapon* weapon = heldWeapon(player)) weapon->requestWeaponAction(no);
}

// ---- Ready begin (27)

void cPlAction_pl_act_weapon_ready_begin::start() {
  using namespace plweapon;
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  player->resetActionState(2, true);
  player->setWaitPosture(2);
  player->mStatus |= kStatusWeapon;
  player->mStatus2 |= kStatus2ReadyBegin;
  player->mbLaserDisp = 0;
  if (player->mpOpeWepSlot) player->mpOpeWepSlot->mOpenTime = 0.0f;
  player->resetScopeZoom();
  // Forgets the last foot direction, so the next call of playFootTurnMotions does not take a turn
  // for one already playing.
  player->mFootTurn = 0;
  // Goes together with mbTurned = 0: the first move leaves its turn out, or the aim turn of this
  // frame would be applied twice.
  turnBody(player, player->mAimTurn);
  mbTurned = 0;
  if (player->mpNeck) player->mpNeck->setActionType(kNeckActionAim);
  // Undone in end(), which also runs when the raise is cut short.
  if (inCover(player) && isCoverChainCharacter(player)) player->setChainWeights(3.0f, 1.0f);
  if (player->mControlKind == uPlayer::kControlPad && !player->mbPadStop) player->mState |= kStateReadyLocal;
  clearSync(player);
  // Turned on again from phase 1 on, and by end() in any case, so an interrupted raise does not
  // leave it off.
  player->mbWeaponRaised = 0;
}

void cPlAction_pl_act_weapon_ready_begin::move() {
  using namespace plweapon;
  uPlayer* player = getPlayer();
  if (!player) return;
  const sParameter::WEAPON_INFO_STRUCT* row = weaponRow(heldEntry(player));
  const f32 frame = player->mMotion[0].mFrame;
  switch (getPhase()) {
    case 0:
      playAimSet(player, kReadyBegin, kBlend, 0.0f, 1.0f, kAttrHold);
      requestWeapon(player, kWpReadyBegin);
      setPhase(1);
      break;
    case 1:
      player->mbWeaponRaised = 1;
      if (row) {
        // The laser and the window for the next action come at the weapon's own frame, while the
        // cancel bit has a frame of its own. Without a weapon row only the window opens, at the
        // common tuning frame.
        if (frame >= row->mFrameDispLaserReadyBegin) {
          player->mbLaserDisp = 1;
          player->mbAimLayersLive = 1;
          player->mStatus |= kStatusWindow;
        }
        if (frame >= row->mFrameReadyBeginCancel) player->mStatus |= kStatusReadyCancel;
      } else if (frame >= plweapon::tuning().mReadyBeginCancelFrame) {
        player->mStatus |= kStatusWindow;
      }
      if (isMotionEnd(player)) {
        player->mStatus |= kStatusDone;
        setPhase(2);
      }
      break;
    default: break;
  }
  // Runs after the phase step, so the aim pitch also sets the weights of motions started in this
  // same frame.
  setAimLayerWeights(player, 1.0f, 1.0f);
  // The start already turned by this frame's aim turn.
  if (mbTurned) turnBody(player, player->mAimTurn);
  mbTurned = 1;
  player->mbAimLayersLive = 1;
  syncWeapon(player);
}

void cPlAction_pl_act_weapon_ready_begin::end() {
  using namespace plweapon;
  cPlAction::end();
  uPlayer* player = getPlayer();
  if (!player) return;
  player->mbWeaponRaised = 1;
  if (inCover(player)) resetCoverChainWeights(player);
}

// ---- Ready loop (28, 35, 109)

void cPlAction_pl_act_weapon_ready_loop::start() {
  using namespace plweapon;
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  // Taken before the reset, while layer 0 still shows the last action. The feet start from this
  // frame in the first move.
  mLoopPhase = getReadyLoopPhase(player, false);
  player->resetActionState(0, false);
  player->setWaitPosture(2);
  // Action 35 runs through this same class with the knife bit; 28 and 109 set the weapon bit.
  player->mStatus |= player->mActionNo == 35 ? kStatusKnife : kStatusWeapon;
  player->mbLaserDisp = 1;
  player->setScopeView(1);
  mSavedLayerSpeed = 1.0f;
  mbLayersHeld = 0;
  clearSync(player);
}

void cPlAction_pl_act_weapon_ready_loop::move() {
  using namespace plweapon;
  uPlayer* player = getPlayer();
  if (!player) return;
  const bool fixedGun = player->mActionNo == 109;
  if (getPhase() == 0) {
    const cItem* e = heldEntry(player);
    const f32 blend = e && isSlowBlendId(e->Id) ? kBlendSlow : kBlend;
    playAimSet(player, kReadyLoop, blend, 0.0f, 1.0f, 0);
    // A mounted gun has no foot turning, so layers 3 to 5 are left alone for action 109.
    if (!fixedGun) playFootTurnMotions(player, 0, mLoopPhase, 1.0f, true);
    requestWeapon(player, fixedGun ? kWpGunEmpLoop : kWpReadyLoop);
    // This weapon's scope has a second state; leaving the scope clears it.
    if (e && e->Id == kIdScopeExtraWeapon) player->mbScopeExtra = 1;
    setPhase(1);
  }
  // The debug freeze: layers 0-2 stand still while the bit is set and take
  // layer 0's speed back when it clears.
  if (player->mDebugFlag & uPlayer::kDebugFreezeMotion) {
    // Saved only on the first frozen frame. On the next one layer 0 already stands at 0, and
    // saving that would keep the layers still after the freeze.
    if (!mbLayersHeld) mSavedLayerSpeed = player->mMotion[0].mSpeed;
    mbLayersHeld = 1;
    for (s32 layer = 0; layer < 3; ++layer) player->mMotion[layer].mSpeed = 0.0f;
  } else if (mbLayersHeld) {
    mbLayersHeld = 0;
    for (s32 layer = 0; layer < 3; ++layer) player->mMotion[layer].mSpeed = mSavedLayerSpeed;
  }
  const cItem* e = heldEntry(player);
  // On the fixed gun with id 0x12C a full downward pitch reaches a weight of only 0.55, with 0.45
  // staying on the level layer.
  setAimLayerWeights(player, 1.0f, fixedGun && e && e->Id == 0x12C ? 0.55f : 1.0f);
  if (uWeapon* weapon = fixedGun ? heldWeapon(player) : nullptr)
    cPlActKnifeBase::updateGunEmpAim(player, weapon->castTo<uWpGunEmp>());
  else if (!fixedGun)
    updateAim(player);
  player->mbAimLayersLive = 1;
  // The loop has no end of its own, so it counts as done on every frame and can be replaced at any
  // time.
  player->mStatus |= kStatusDone;
  syncWeapon(player);
}

// ---- Ready end (29)

void cPlAction_pl_act_weapon_ready_end::start() {
  using namespace plweapon;
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  player->resetActionState(1, true);
  player->mStatus |= kStatusLowering;
}

void cPlAction_pl_act_weapon_ready_end::move() {
  using namespace plweapon;
  uPlayer* player = getPlayer();
  if (!player) return;
  if (getPhase() == 0) {
    player->playLayerMotionOpt2(0, kReadyEnd, kBlend, 0.0f, 1.0f, kAttrHold);
    requestWeapon(player, kWpReadyEnd);
    setPhase(1);
    // Leaves before the end test, so the lowering motion is first looked at on the next frame and
    // the window stays shut for this one.
    return;
  }
  if (getPhase() == 1) {
    player->mStatus |= kStatusWindow;
    if (isMotionEnd(player)) {
      player->mStatus |= kStatusDone;
      setPhase(2);
    }
  }
}

// ---- Fire (30, 39, 110)

bool cPlAction_pl_act_weapon_fire::hasRound(uPlayer* player) const { return cItemManager::hasBullet(heldEntry(player)); }

void cPlAction_pl_act_weapon_fire::start() {
  using namespace plweapon;
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  // Both reads come before the reset: the loop phase needs the old motion, and the kept bits need
  // the old status.
  mPhase = getReadyLoopPhase(player, false);
  const u32 kept = player->mStatus2 & kStatus2Kept;
  player->resetActionState(0, false);
  // Bit 0x400 decides for both: with it set, 0x80 is restored as well if it was on; without it
  // neither is put back.
  if (kept & 0x400) player->mStatus2 |= kept;
  player->mStatus |= kStatusWeapon;
  player->setWaitPosture(2);
  mbFireMotion = 0;
  fireShot(player, 0, mPhase);
  const sParameter::WEAPON_INFO_STRUCT* row = weaponRow(heldEntry(player));
  if (uWeapon* weapon = heldWeapon(player)) {
    if (heldEntry(player)) {
      weapon->fireStart();
      // The three-round burst counts up from here, so the count has to be 0 before the first shot
      // is followed through.
      weapon->mBurstCount = 0;
    }
    if (player->mActionNo == 110) weapon->requestWeaponAction(kWpGunEmpFire);
    // Mode 4 asks the weapon to fire once here. Both fireShot and shoot leave the request out for
    // that mode, so repeated rounds do not ask again.
    if (burstModeOf(player, row) == 4) weapon->requestWeaponAction(kWpFire);
  }
  mShotTime = 0.0f;
  mbAimOn = 1;
  if (player->mControlKind == uPlayer::kControlPad) player->mStatus2 |= kStatus2FireLocal;
  clearSync(player);
}

// Type 0 prepares the first shot, type 1 a repeated one, and type 2 takes the repeat bit off the
// layers once the shot is made. The round itself is spent in shoot(), which the next phase 0
// calls.
void cPlAction_pl_act_weapon_fire::fireShot(uPlayer* player, s32 type, f32 phase) {
  using namespace plweapon;
  uWeapon* weapon = heldWeapon(player);
  // Without a weapon unit the barrel counts as being at speed, so an item that has no unit is not
  // held back.
  const bool atSpeed = !weapon || weapon->isBarrelAtSpeed();
  const bool fixedGun = weapon && weapon->isKindOf(&uWpGunEmp::DTI);
  if (type == 2) {
    if (atSpeed)
      for (s32 layer = 0; layer < 3; ++layer) player->mMotion[layer].mAttr &= ~kAttrRepeat;
    if (!fixedGun)
      for (s32 layer = 3; layer < 6; ++layer) player->mMotion[layer].mAttr &= ~kAttrRepeat;
    return;
  }
  player->mbLaserDisp = 1;
  player->setScopeView(1);
  if (player->mpOpeWepSlot) player->mpOpeWepSlot->mOpenTime = 0.0f;
  mShotFrames = 0.0f;
  const cItem* e = heldEntry(player);
  if (e && (e->Id == 0x12D || e->Id == 0x12E)) player->setHitEnable(1, 1);
  const sParameter::WEAPON_INFO_STRUCT* row = weaponRow(e);
  const u32 mode = burstModeOf(player, row);
  // The remaining cases ask for the weapon's action elsewhere: shoot() asks in modes 1 and 3, and
  // start() asks for mode 4 and for action 110.
  if (type == 1 && atSpeed && player->mActionNo != 110 && mode != 1 && mode != 3 && mode != 4)
    requestWeapon(player, kWpFire);
  // In modes 2 and 4 only the first shot starts the motions; the later rounds run on under them.
  // In the other modes each shot starts them anew.
  if ((type == 0 || (mode != 2 && mode != 4)) && atSpeed) {
    playFireMotions(player, (mode == 2 || mode == 4 ? 0 : kAttrHold) | (type == 1 ? kAttrRepeat : 0));
    // When the barrel is still too slow this flag stays as it was, and shoot() plays the motion
    // later with the first round that really leaves.
    mbFireMotion = 1;
  }
  if ((type == 0 || (mode != 2 && mode != 4)) && !fixedGun) playFootTurnMotions(player, 1, phase, 1.0f, true);
  player->mbNotFiring = 0;
  // With the wait at 0 and the flag set, the vibration can start in the same move as the shot.
  mVibWait = 0.0f;
  mbVibPending = 1;
  mRecoilTime = 0.0f;
}

void cPlAction_pl_act_weapon_fire::cueLastRound(uPlayer* player) {
  using namespace plweapon;
  const cGameSys* gs = sInfoMan::env().mpGameSys;
  if (gs && gs->mbVoiceSuppress) return;
  // The cue needs both: this player has nothing left to fight with, and the partner still has
  // something.
  if (hasUsable(player)) return;
  uPlayer* partner = player->getPartner(1);
  if (partner && hasUsable(partner)) player->setVoiceCue(kVoiceLastRound, kVoiceLastRoundTime);
}

void cPlAction_pl_act_weapon_fire::shoot(uPlayer* player) {
  using namespace plweapon;
  cItem* e = heldEntry(player);
  uWeapon* weapon = heldWeapon(player);
  const bool atSpeed = !weapon || weapon->isBarrelAtSpeed();
  const sParameter::WEAPON_INFO_STRUCT* row = weaponRow(e);
  const sParameter::ITEM_INFO_STRUCT* item = itemRow(e);
  mbVibPending = 1;
  // Closes the window until followThrough finds that the weapon's interval has passed.
  player->mStatus &= ~kStatusWindow;
  player->mbLaserDisp = 1;
  // Seconds of shaking. Group 8 overrides the short time with a full second, even when the weapon
  // also has a shock class, which then still sets the strength.
  if (row && row->mRecoilShock != 0) mRecoilTime = 0.1f;
  if (row && row->mWepGroup == 8) mRecoilTime = 1.0f;
  if (item && item->mItemReadyX == 1 && atSpeed) {
    player->mActivity |= kActivityShot;
    player->mState |= kStateRound;
    if (player->mActionNo != 110 && burstModeOf(player, row) != 4) requestWeapon(player, kWpFire);
    if (weapon) weapon->mbBulletEmpty = 0;
    // The empty mark is cleared first, then one round is taken, and the mark is set again if that
    // was the last one. Unlimited ammunition skips the taking, so its count never falls.
    if (!cItemManager::isBulletInfinite(e)) cItemManager::subEntryNum(e, 1);
    if (!cItemManager::hasBullet(e)) {
      if (weapon) weapon->mbBulletEmpty = 1;
      cueLastRound(player);
    }
    // Reached with the flag still off when the barrel was too slow at the time of fireShot.
    if (!mbFireMotion) {
      playFireMotions(player, 0);
      mbFireMotion = 1;
    }
  }
  if (item && item->mItemReadyX == 2) player->mActivity |= kActivityMark;
  // Below barrel speed no round is spent and no shot is requested, yet the phase still moves on. A
  // repeating mode then comes back to phase 0 and tries again.
  if (atSpeed) {
    // The weapon's next third pass makes the shot from the holder's shot
    // origin toward its shot target.
    if (weapon) {
      weapon->mpFireEntry = e;
      weapon->mbFireRequest = 1;
    }
    fireShot(player, 2, mPhase);
    sNoxArea* areas = sNoxArea::get();
    // Shots are counted only in a game area, under the item id, or 0 for an empty hand.
    if (aGame* game = areas ? areas->isGameArea() : nullptr) {
      const u32 id = e ? e->Id : 0;
      game->countShotFired(player->mPlayerNo, id, sInfoMan::weaponStatSlotOfItem(id));
    }
  }
  setPhase(1);
}

void cPlAction_pl_act_weapon_fire::followThrough(uPlayer* player, f32 interval) {
  using namespace plweapon;
  cItem* e = heldEntry(player);
  const sParameter::WEAPON_INFO_STRUCT* row = weaponRow(e);
  // The interval is counted in sixtieths of a second since the shot was prepared, not in frames of
  // the motion.
  if (mShotFrames >= interval) player->mStatus |= kStatusWindow;
  if (mShotFrames >= plweapon::tuning().mShotFramesAutoFire) player->mStatus |= kStatusAutoFire;
  const bool round = hasRound(player);
  // The empty weapon of this id ends at once and does not wait for its motion.
  if (e && e->Id == 0x105 && !round) {
    player->setScopeView(1);
    player->mStatus |= kStatusWindow | kStatusDone;
    setPhase(3);
    return;
  }
  // The spent launcher goes to phases 10 to 12, where the player throws it away.
  if (e && e->Id == kIdOneShotLauncher && !round) {
    setPhase(10);
    return;
  }
  const u32 mode = burstModeOf(player, row);
  if (mode >= 1 && mode <= 4) player->mStatus |= kStatusFiring;
  const bool window = (player->mStatus & kStatusWindow) != 0;
  bool repeated = false;
  auto fireAgain = [&] {
    // The action before this one may be of any kind, so the phase is asked for with always set.
    // Phase 0 makes the shot itself come with the next move.
    fireShot(player, 1, getReadyLoopPhase(player, true));
    setPhase(0);
    repeated = true;
  };
  uWeapon* weapon = heldWeapon(player);
  switch (mode) {
    case 1:
      if (window && round) fireAgain();
      break;
    case 3:
      if (window && round) {
        // The count rises after each shot: 1 and 2 fire again and 3 stops, so a burst is three
        // rounds. The weapon holds the count and start() sets it to 0.
        if (weapon && ++weapon->mBurstCount < 3) fireAgain();
      } else if (player->mStatus & kStatusAutoFire) {
        player->mStatus &= ~kStatusFiring;
      }
      break;
    // Mode 2 fires at each interval for as long as this action runs and there are rounds, and ends
    // without waiting for the motion once it is empty.
    case 2:
      if (window) {
        if (round) {
          fireAgain();
        } else {
          player->mStatus |= kStatusDone;
          setPhase(3);
          return;
        }
      }
      break;
    case 4:
      if (window && !round) {
        player->mStatus |= kStatusDone;
        setPhase(3);
        return;
      }
      // Mode 4 repeats by its own timer in seconds and not by the weapon's interval, which here
      // only decides when an empty weapon may stop.
      if (mShotTime > plweapon::tuning().mAutoFireInterval && round) {
        fireAgain();
        mShotTime = 0.0f;
      }
      break;
    default: break;
  }
  // The phase is back at 0 and the next shot is prepared, so the end tests below must not close
  // the action.
  if (repeated) return;
  if (mode >= 1 && mode <= 4) {
    if (weapon && weapon->mbContinuousFire) return;
    // These modes do not restart the motion for each round, so it may be over in the middle of
    // firing. While rounds remain, its end says nothing about the end of the action.
    if ((mode == 2 || mode == 4) && round) return;
  }
  if (isMotionEnd(player)) {
    player->mStatus |= kStatusWindow | kStatusDone;
    setPhase(3);
  }
}

// Phase 0 shoots, 1 lets go of thrown items, 2 follows through, 3 rests when done, and 10 to 12
// throw the empty launcher away. Laser, vibration, aim, weapon step and recoil run after that in
// every phase.
void cPlAction_pl_act_weapon_fire::move() {
  using namespace plweapon;
  uPlayer* player = getPlayer();
  if (!player) return;
  cItem* e = heldEntry(player);
  const sParameter::WEAPON_LEVEL_STRUCT* level = e && e->isWeapon() ? sParameter::findWeaponLevel(e->Id) : nullptr;
  // The interval comes from the weapon's fire speed at its upgrade level. An item without level
  // data uses the length of its motion.
  const f32 interval = level ? levelValue(level->mFireSpeed, e->mLevel[cItem::kLvFireSpeed]) : player->mMotion[0].mFrameMax;
  const f32 step = frameStep(player);
  // The step is in seconds, so times 60 it gives frames of 1/60 second: a step of 1/30 adds 2.
  mShotFrames += step * 60.0f;
  mShotTime += step;
  const f32 frame = player->mMotion[0].mFrame;
  const sParameter::ITEM_INFO_STRUCT* item = itemRow(e);
  switch (getPhase()) {
    case 0: shoot(player); break;
    case 1: {
      player->mbLaserDisp = 0;
      const u32 ready = item ? item->mItemReadyX : 0;
      sPlayer* players = sPlayer::get();
      uNoxModel* unit = e ? e->mpUnit.get() : nullptr;
      if (ready == 3 || ready == 4) {
        // The item leaves the hand only at the release frame, and the phase stays at 1 until then.
        // The phase moves on even when nothing could be thrown, so the action cannot hang here.
        if (frame >= plweapon::tuning().mThrowReleaseFrame) {
          if (players && e && unit)
            players->throwItem(player, ready == 3 ? 1 : 0, ready == 3 ? 0 : 1, e, unit, true, step);
          setPhase(2);
        }
      } else if (ready == 6) {
        if (frame >= plweapon::tuning().mReleaseFrame2) {
          if (players && e && unit) players->releaseSlot10Weapon(player, 1, 0, true);
          setPhase(2);
        }
      } else {
        const sParameter::WEAPON_INFO_STRUCT* row = weaponRow(e);
        const u32 scope = row ? row->mScopeType : 0;
        if ((scope == 1 && frame >= plweapon::tuning().mScopeOffFrame) || scope == 3 || scope == 4)
          player->setScopeView(0);
        setPhase(2);
      }
      // Called in the same frame, so a weapon with a very short interval does not lose a frame
      // between the phases.
      if (getPhase() == 2) followThrough(player, interval);
      break;
    }
    case 2: followThrough(player, interval); break;
    case 10:
      if (frame >= 40.0f) {
        // The throw-away is a single motion on layer 0. The weights are reset for it and the aim
        // is turned off, or the aim blend below would take weight from it again.
        player->resetLayerWeights();
        mbAimOn = 0;
        player->playLayerMotion(0, kThrowAway, kBlend, 0.0f, 1.0f, kAttrHold);
        setPhase(11);
      }
      break;
    case 11:
      if (frame >= 50.0f) {
        if (e) e->clear(false);
        requestWeapon(player, kWpFireErase);
        setPhase(12);
      }
      break;
    case 12:
      if (isMotionEnd(player)) player->mStatus |= kStatusDone;
      break;
    default: break;
  }
  // The laser comes back a while after the shot.
  if (const sParameter::WEAPON_INFO_STRUCT* row = weaponRow(e);
      row && player->mMotion[0].mFrame >= row->mFrameDispLaserFireAfter + interval)
    player->mbLaserDisp = 1;
  if (mVibWait > 0.0f) {
    mVibWait -= step;
  } else if (mbVibPending) {
    const sParameter::WEAPON_INFO_STRUCT* row = weaponRow(e);
    uWeapon* weapon = heldWeapon(player);
    // The barrel test holds the vibration back along with the shot.
    if (row && row->mVibListNo != 0 && (!weapon || weapon->isBarrelAtSpeed())) {
      player->requestVibration(s32(row->mVibListNo), 0);
      mbVibPending = 0;
    }
    // Set whether or not the request went out, so a vibration still pending is tried again every
    // 0.3 seconds.
    mVibWait = 0.3f;
  }
  if (mbAimOn) {
    uWeapon* weapon = heldWeapon(player);
    uWpGunEmp* gun = weapon ? weapon->castTo<uWpGunEmp>() : nullptr;
    if (weapon) {
      setAimLayerWeights(player, 1.0f, gun && e && e->Id == 0x12C ? 0.55f : 1.0f);
      if (gun)
        cPlActKnifeBase::updateGunEmpAim(player, gun);
      else
        updateAim(player);
    }
  }
  // Comes after the phase step, so the weapon sees a shot requested in this same move.
  if (uWeapon* weapon = heldWeapon(player)) weapon->fireStep(e);
  player->mbAimLayersLive = 1;
  if (mRecoilTime > 0.0f) {
    mRecoilTime -= step;
    shakeForRecoil(player, weaponRow(e));
  }
  syncWeapon(player);
}

void cPlAction_pl_act_weapon_fire::end() {
  using namespace plweapon;
  cPlAction::end();
  uPlayer* player = getPlayer();
  if (!player) return;
  cItem* e = heldEntry(player);
  if (uWeapon* weapon = heldWeapon(player); weapon && e) weapon->fireEnd();
  // Covers a throw-away that was cut short: the empty launcher is removed even if phase 11 never
  // got there.
  if (e && e->Id == kIdOneShotLauncher && !cItemManager::hasBullet(e)) {
    requestWeapon(player, kWpFireErase);
    e->clear(false);
  }
  player->mbNotFiring = 1;
  // Drops the bit that start() carried over, so it does not reach the next action.
  player->mStatus2 &= ~0x400u;
  if (e && !isQuietFireEnd(e->Id)) {
    ++player->mFireEndNoticeCount;
    if (sNoxNetwork* network = sNoxNetwork::get()) network->sendPlayerType17(player, s32(e->SlotNo));
  }
}

// A shock class above 0 comes first, so the heavy strength of 3 applies only to a group 8 weapon
// whose class is 0. Everything else, a missing row included, shakes with strength 1.
void cPlAction_pl_act_weapon_fire::shakeForRecoil(uPlayer* player, const sParameter::WEAPON_INFO_STRUCT* row) {
  using namespace plweapon;
  // No strength table by shock class is kept: the class number is the strength.
  if (row && row->mRecoilShock != 0)
    player->setCameraShake(f32(row->mRecoilShock), kShakeTime, 0);
  else if (row && row->mWepGroup == kWepGroupHeavy)
    player->setCameraShake(kShakeHeavy, kShakeTime, kShakeFlagHeavy);
  else
    player->setCameraShake(kShakePlain, kShakeTime, 0);
}

// ---- Reload (31)

void cPlAction_pl_act_weapon_reload::start() {
  using namespace plweapon;
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  mLoopPhase = getReadyLoopPhase(player, false);
  // Settled once for the whole reload: it chooses the motion set here and decides in each move
  // whether the aim runs.
  mbInCover = inCover(player) ? 1 : 0;
  // Read before the reset and the change of state bits below, because it decides further down
  // whether the player is moved.
  const bool coverAim = player->mState & kStateCoverAim;
  if (mbInCover) {
    player->resetActionState(0, true);
    player->mState &= ~(kStateCoverSubA | kStateCoverSubB);
    player->setDamageNodeSet(1, 0);
  } else {
    player->resetActionState(0, false);
    player->mStatus |= kStatusWeapon;
  }
  player->mStatus |= kStatusReloading;
  player->setWaitPosture(3);
  player->mObjAdj.setAllSkip(true);
  if (coverAim) {
    // Only a reload out of a cover aim moves the player back behind the cover; a player who was
    // already there stays in place.
    returnToCoverPoint(player);
    player->mScrAdj.setMove(player->mPos, true);
  }
  clearSync(player);
}

void cPlAction_pl_act_weapon_reload::move() {
  using namespace plweapon;
  uPlayer* player = getPlayer();
  if (!player) return;
  cItem* e = heldEntry(player);
  const sParameter::WEAPON_INFO_STRUCT* row = weaponRow(e);
  const f32 frame = player->mMotion[0].mFrame;
  switch (getPhase()) {
    case 0: {
      const sParameter::WEAPON_LEVEL_STRUCT* level = e && e->isWeapon() ? sParameter::findWeaponLevel(e->Id) : nullptr;
      // The table value is a time factor, so its inverse is the speed: 0.5 plays the reload twice
      // as fast and 2 at half speed.
      const f32 factor = level ? levelValue(level->mReloadSpeed, e->mLevel[cItem::kLvReloadSpeed]) : 1.0f;
      // A factor of 0 or below would stop or reverse the motion.
      const f32 speed = factor > 0.0f ? 1.0f / factor : 1.0f;
      const u32 id = e ? e->Id : 0;
      // Only these four weapons have their own left-handed set; other weapons use the normal
      // motions for both hands.
      const bool mirror = player->mHandType == 1 && (id == 0x103 || id == 0x113 || id == 0x11B || id == 0x11C);
      // In cover a single motion covers the whole body, so neither the pitch layers nor the feet
      // are played.
      if (mbInCover) {
        player->playLayerMotionOpt2(0, kReloadCover, kBlend, 0.0f, speed, 0);
      } else {
        const u32(&set)[3] = mirror ? kReloadMirror : kReload;
        for (s32 layer = 0; layer < 3; ++layer) player->playLayerMotionOpt2(layer, set[layer], kBlend, 0.0f, speed, 0);
        playFootTurnMotions(player, 2, mLoopPhase, speed, true);
      }
      requestWeapon(player, kWpReload);
      // Now and then a computer partner calls out its reload while battle
      // music plays.
      if (player->isComputerControlled() && player->mPawnCounter % 100 < 10) {
        const cNoxMainState* main = cNoxMainState::get();
        if (main && (main->getStatusFlag() & kMainBattleMusic)) player->playVoice(kReloadVoice, 0, 1, 0);
      }
      setPhase(1);
      break;
    }
    case 1: {
      // Without a weapon row the refill frame is 0, so the step runs on the first frame of phase
      // 1.
      const f32 refill = row ? row->mFrameReload : 0.0f;
      if (frame >= refill) {
        stepOperation(player, 1);
        // Catches a motion that is over before the weapon's refill frame is reached; the rounds
        // are still loaded.
        setPhase(2);
      } else if (isMotionEnd(player)) {
        stepOperation(player, 1);
        player->mStatus |= kStatusDone;
        setPhase(2);
      }
      break;
    }
    case 2:
      // The window opens only after the refill, since phase 2 is entered through it. Cutting the
      // reload here loses no rounds.
      if (row && frame >= row->mFrameReloadCancel) player->mStatus |= kStatusWindow;
      if (isMotionEnd(player)) {
        player->mStatus |= kStatusDone;
        setPhase(3);
      }
      break;
    default: break;
  }
  // The cover motion stands alone on layer 0, and the aim weights would take from it.
  if (!mbInCover) {
    setAimLayerWeights(player, 1.0f, 1.0f);
    updateAim(player);
  }
  syncWeapon(player);
}

// Step 1 loads the rounds and step 2 only marks the action done; other numbers do nothing. Phase 1
// takes step 1 once and then moves on, which keeps the stock from being charged twice.
void cPlAction_pl_act_weapon_reload::stepOperation(uPlayer* player, u8 step) {
  using namespace plweapon;
  if (step == 2) {
    player->mStatus |= kStatusDone;
    return;
  }
  if (step != 1) return;
  player->mActivity |= kActivityReload;
  cItem* e = heldEntry(player);
  if (!e || !e->isWeapon()) return;
  const s32 capacity = cItemManager::getCapacity(e);
  // Weapons that need no ammunition from the stock are simply filled up.
  if (cItemManager::isBulletInfinite(e) || cItemManager::isWeaponAmmoFree(e)) {
    e->Num = capacity;
  } else {
    // The same number is taken from the stock and added to the weapon. With 4 of 10 loaded and 3
    // in stock, the weapon ends at 7 and the stock at 0.
    const s32 n = refillCount(capacity, cItemManager::getEntryNum(e), player->mItemManager.countAmmoFor(e));
    player->mItemManager.consumeAmmoFor(e, n);
    cItemManager::setEntryNum(e, e->Num + n);
  }
  // A reload with an empty stock leaves the weapon marked as empty.
  if (cItemManager::hasBullet(e))
    if (uWeapon* weapon = heldWeapon(player)) weapon->mbBulletEmpty = 0;
}

// ---- Change (32)

// The slot a change equips. A copy driven from the peer takes the requested
// selector its sync record carried (its own ring and pad ask for nothing).
// Here: the posted equip choice; else the slot the control state asks for
// with this frame's change request (a computer partner's think names it
// there, it posts no choice on the ring); else the last equip request.
// Without the control state's slot the partner's change went to the slot it
// already held, and its think asked for it again every frame.
s32 cPlAction_pl_act_weapon_change::targetOf(uPlayer* player) {
  using namespace plweapon;
  // The peer's choice comes before any local source, so a remote copy cannot pick a slot of its
  // own.
  if (player->isNetworkControlled()) return player->mEquipRequest;
  const s32 choice = player->mpOpeWepSlot ? player->mpOpeWepSlot->getChoice(cOpeWepSlot::kChoiceEquip)
                                          : cOpeWepSlot::kNoChoice;
  if (choice != cOpeWepSlot::kNoChoice) return choice;
  const cPadEx* pad = player->getPlIntel();
  if (pad && pad->isRequest(kCmdChange) && pad->RequestEquipSlotNo != cPadEx::kNoRingChoice)
    return s32(pad->RequestEquipSlotNo);
  return player->mEquipRequest;
}

s32 cPlAction_pl_act_weapon_change::requestedSlotOf(uPlayer* player, s32 action) {
  // Only the two change actions have a target of their own. For any other number, and when the
  // action entry is missing or of another type, the last equip request answers.
  if (action != 32 && action != 33) return player->mEquipRequest;
  cAction* entry = player->getAction(action);
  const auto* change = entry ? entry->castTo<cPlAction_pl_act_weapon_change>() : nullptr;
  const auto* ready = entry ? entry->castTo<cPlAction_pl_act_weapon_change_ready>() : nullptr;
  if (!change && !ready) return player->mEquipRequest;
  // Started: the slot it took; requested and not yet started: the slot it
  // will take.
  if (!player->mbActionChanged) return change ? change->mTargetSlot : ready->mTargetSlot;
  return targetOf(player);
}

void cPlAction_pl_act_weapon_change::start() {
  using namespace plweapon;
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  player->resetActionState(0, true);
  sPlayer* players = sPlayer::get();
  if (players && (players->mFlag & sPlayer::kFlagRescue)) player->setHitEnable(0, 1);
  player->mStatus |= kStatusChanging;
  // Taken before the choice on the ring is closed, because that choice is the first thing targetOf
  // looks at.
  mTargetSlot = targetOf(player);
  if (player->mpOpeWepSlot) player->mpOpeWepSlot->closeChoice(cOpeWepSlot::kChoiceEquip);
  lockRing(player, 0.3f);
  // Hides the weapon first; keepSideItemShown then brings back the light or the bow, so the order
  // matters.
  player->setWeaponDraw(0, 1, 1);
  keepSideItemShown(player);
  // The list is set for the target slot while the old weapon is still equipped, ahead of the
  // motion that the first move plays.
  player->setWeaponMotionList(mTargetSlot, 6);
  if (inCover(player)) {
    player->mState &= ~kStateCoverSubA;
    player->mYawOffset = 0.0f;
  }
  mSwapFrame = mCancelFrame = 0.0f;
  mbCancelOpen = mbAltMotion = 0;
  // Starts at 0 so that end() can tell which steps an interrupted change still owes.
  mOperations = 0;
  clearSync(player);
}

void cPlAction_pl_act_weapon_change::move() {
  using namespace plweapon;
  uPlayer* player = getPlayer();
  if (!player) return;
  const f32 frame = player->mMotion[0].mFrame;
  switch (getPhase()) {
    case 0:
      lockRing(player, 0.3f);
      mbAltMotion = usesAltChange(player, mTargetSlot) ? 1 : 0;
      mMotion = changeMotion(player);
      player->playLayerMotion(0, mMotion, kBlend, 0.0f, 1.0f, kAttrHold);
      setPhase(1);
      break;
    case 1:
      lockRing(player, 0.5f);
      // A motion that ends before its swap frame still swaps here, so the change cannot finish
      // with the old weapon.
      if (frame < mSwapFrame) {
        if (isMotionEnd(player)) {
          stepOperation(player, 1);
          player->mStatus |= kStatusDone;
          mbCancelOpen = 1;
          setPhase(2);
        }
        break;
      }
      stepOperation(player, 1);
      // Goes on at the swap frame and not from the start. The plain change continues in its second
      // motion, the others in the same one.
      player->playLayerMotion(0, mMotion == kChangeMotion ? kChangeSecond : mMotion, kBlend, mSwapFrame, 1.0f,
                              kAttrHold);
      setPhase(2);
      break;
    case 2:
      // The ring stays locked while another action is queued; otherwise the lock is lifted and the
      // player can choose again during the rest of the motion.
      lockRing(player, player->hasQueuedAction() ? 0.3f : 0.0f);
      // The flag stays on once set, so the window is marked again on each later frame of this
      // phase.
      if (frame >= mCancelFrame) mbCancelOpen = 1;
      if (mbCancelOpen) {
        player->mStatus &= ~kStatusChanging;
        player->mStatus |= kStatusWindow;
      }
      if (isMotionEnd(player)) {
        stepOperation(player, 2);
        setPhase(3);
      }
      break;
    default: break;
  }
  syncWeapon(player);
}

// The change's motion and its swap and cancel frames: in cover by the target
// weapon's kind, else the alternative motion or the plain one.
u32 cPlAction_pl_act_weapon_change::changeMotion(uPlayer* player) {
  using namespace plweapon;
  // Set first as the default. The two cover motions for large and carried weapons return with
  // these plain frames, while the plain cover motion replaces both and the alternative motion only
  // the swap frame.
  mSwapFrame = plweapon::tuning().mChangeSwapFrame;
  mCancelFrame = plweapon::tuning().mChangeCancelFrame;
  if (inCover(player)) {
    const sParameter::WEAPON_INFO_STRUCT* row = weaponRow(player->mItemManager.getSlot(mTargetSlot));
    // The group is tested before the carry flag, so a weapon with both takes this motion.
    if (row && (row->mWepGroup == kWepGroupSecondGrip || row->mWepGroup == kWepGroupLarge)) return kChangeCoverBig;
    if (row && row->mbCarry == 1) return kChangeCoverCarry;
    mSwapFrame = plweapon::tuning().mChangeSwapFrameCover;
    mCancelFrame = plweapon::tuning().mChangeCancelFrameCover;
    return kChangeCoverPlain;
  }
  if (mbAltMotion) {
    mSwapFrame = plweapon::tuning().mChangeSwapFrameAlt;
    return kChangeAlt;
  }
  return kChangeMotion;
}

// mOperations holds the highest step done, so each step takes effect once even when both move()
// and end() ask for it.
void cPlAction_pl_act_weapon_change::stepOperation(uPlayer* player, u8 step) {
  if (step == 1 && mOperations < 1) {
    player->equipSlot(mTargetSlot, 1);
    mOperations = 1;
  } else if (step == 2 && mOperations < 2) {
    player->mStatus |= plweapon::kStatusDone;
    mOperations = 2;
  }
}

void cPlAction_pl_act_weapon_change::end() {
  cPlAction::end();
  uPlayer* player = getPlayer();
  if (!player) return;
  // An interrupted change still equips its target.
  for (u8 step = u8(mOperations + 1); step <= 2; ++step) stepOperation(player, step);
  sPlayer* players = sPlayer::get();
  if (players && (players->mFlag & sPlayer::kFlagRescue)) {
    // With action 97 as the current action the rescue flag is kept; otherwise it is cleared here.
    // The action queue is emptied in both cases.
    if (player->mActionNo != 97) players->clearFlagLocked(sPlayer::kFlagRescue);
    player->clearActionQueue();
  }
}

// ---- Change while aiming (33)

void cPlAction_pl_act_weapon_change_ready::start() {
  using namespace plweapon;
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  mLoopPhase = getReadyLoopPhase(player, false);
  player->resetActionState(0, true);
  player->mStatus |= kStatusWeapon | kStatusChanging;
  // Uses the same choice of slot as the plain change, and like it has to come before the ring's
  // choice is closed.
  mTargetSlot = cPlAction_pl_act_weapon_change::targetOf(player);
  if (player->mpOpeWepSlot) player->mpOpeWepSlot->closeChoice(cOpeWepSlot::kChoiceEquip);
  player->setWeaponDraw(0, 1, 1);
  keepSideItemShown(player);
  player->setWeaponMotionList(mTargetSlot, 6);
  mbAltMotion = usesAltChange(player, mTargetSlot) ? 1 : 0;
  clearSync(player);
  player->mStatus2 |= 0x80;
}

// Phase 0 starts the change, 1 equips at the swap frame, 2 raises the new weapon and 3 waits for
// the end with the window open.
void cPlAction_pl_act_weapon_change_ready::move() {
  using namespace plweapon;
  uPlayer* player = getPlayer();
  if (!player) return;
  const f32 frame = player->mMotion[0].mFrame;
  switch (getPhase()) {
    case 0:
      mSwapFrame = mbAltMotion ? plweapon::tuning().mChangeSwapFrameAlt : plweapon::tuning().mChangeSwapFrame;
      player->playLayerMotion(0, mbAltMotion ? kChangeAlt : kChangeMotion, kBlend, 0.0f, 1.0f, kAttrHold);
      setPhase(1);
      break;
    case 1:
      if (frame >= mSwapFrame) {
        stepOperation(player, 1);
        player->playLayerMotion(0, mbAltMotion ? kChangeAlt : kChangeSecond, kBlend, mSwapFrame, 1.0f, kAttrHold);
        const sParameter::ITEM_INFO_STRUCT* item = itemRow(heldEntry(player));
        // The entry is read after the swap, so this is the new item. One whose ready kind is 0 is
        // not raised and goes straight to the last phase; an empty slot still goes to phase 2.
        setPhase(item && item->mItemReadyX == 0 ? 3 : 2);
      }
      break;
    case 2:
      if (frame >= plweapon::tuning().mChangeReadyShowFrame) {
        const cItem* e = heldEntry(player);
        const bool bow = e && e->Id == 0x10F;
        // The bow takes its raise without a blend and gets a request of its own, so that the
        // weapon moves along with it.
        playAimSet(player, kReadyBegin, bow ? 0.0f : kBlend, 0.0f, 1.0f, kAttrHold);
        if (bow) requestWeapon(player, kWpChangeReady);
        setPhase(3);
      }
      break;
    case 3:
      player->mStatus |= kStatusWindow;
      player->mStatus &= ~kStatusChanging;
      // Step 3 only sets the done bit, so repeating it after the motion has ended changes nothing.
      if (isMotionEnd(player)) stepOperation(player, 3);
      break;
    default: break;
  }
  setAimLayerWeights(player, 1.0f, 1.0f);
  syncWeapon(player);
}

void cPlAction_pl_act_weapon_change_ready::stepOperation(uPlayer* player, u8 step) {
  if (step == 1) {
    player->equipSlot(mTargetSlot, 1);
    // The rate is set together with the swap, so it applies from the moment the new weapon is in
    // hand.
    player->mCtlAimRateX = plweapon::tuning().mChangeReadyAimRate;
  } else if (step == 3) {
    player->mStatus |= plweapon::kStatusDone;
  }
}
