// Waits and special stances (103-106, 129-132, 168-170) and the shared
// ready-wait bodies the vehicle objects' ride actions run too.
#include "game/pawn/player/action/cPlActionWait.h"

#include <cmath>

#include "game/flow/area/aGame.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/net/cNetPlayer.h"
#include "game/object/uOmBoatAir.h"
#include "game/pawn/player/action/cOpeEmotion.h"
#include "game/pawn/player/uPlayer.h"
#include "render/model/uModel.h"

// Holds the player in waiting and riding stances: start() puts the pawn into the stance, and
// move() steps a small phase counter that plays motions and reports done. The ready-wait bodies
// keep their progress in the player's mBlowPhase instead of the action's own phase, so they can
// run without one of these action objects. The ride turns control inputs into the weights of five
// motion layers and hands the same inputs to the boat, while the emotion derives gesture, voice
// and partner signal from one number. start() has to run first, because it resets the state that
// move() continues from.
ZE_DTI_DEFINE_NOINSTANCE(cPlActReadyWaitBase, cPlAction, ZeDTI::kAbstract, 0)

namespace plwait {

constexpr f32 kBlendShort = 10.0f, kBlendReady = 30.0f, kBlendExt = 45.0f;
constexpr u32 kAttrHold = 4;
constexpr u32 kListOne = 0x100;
// Negative, so these rules cannot collide with the voice numbers kept in the same table column;
// emotionVoice() resolves them.
constexpr s32 kVoiceParity = -1, kVoiceByPartner = -2, kVoiceFrom19 = -3, kVoiceFrom22 = -4;
constexpr s32 kVoicePartnerBase = 10;
constexpr u32 kPartnerCharacterNum = 4;
// Only these emotions mean something to the partner think.
constexpr s32 kSignalMax = 2;

// Indexed directly by the emotion number, so the order of the rows is part of their meaning.
const EmotionRow kEmotionTable[kEmotionNum] = {
    {0x82, 0xad, 0x53, 41},
    {0x83, 0xae, 0x50, 16},
    {0x87, 0xb0, 0x53, 27},
    {kEmotionLayerIndex, 0, 0x53, 49},
    {0x86, 0x86, 0x53, kVoiceParity},
    {0x86, 0x86, 0x53, kVoiceByPartner},
    {0x82, 0xad, 0x53, kVoiceByPartner},
    {kEmotionLayerIndex, 0, 0x52, kVoiceFrom19},
    {0x85, 0x85, 0x51, kVoiceFrom22},
};

// Resolves the voice rules without touching any state. Emotion 4 with r = 7 is odd and gives 95,
// emotion 7 with r = 8 gives 19 + 8 % 3 = 21, and emotion 5 with partner character 2 gives 10 + 2
// = 12.
s32 emotionVoice(s32 n, u32 r, u32 partnerCharacter) {
  if (n < 0 || n >= kEmotionNum) return kVoiceNone;
  switch (const s32 voice = kEmotionTable[n].mVoice) {
    case kVoiceParity:
      return (r & 1) ? 95 : 94;
    case kVoiceByPartner:
      // Only characters 0-3 have a voice of their own, 10 to 13. The comparison is unsigned, so a
      // -1 converted to u32 also falls to kVoiceNone.
      return partnerCharacter < kPartnerCharacterNum ? kVoicePartnerBase + s32(partnerCharacter) : kVoiceNone;
    case kVoiceFrom19:
      return 19 + s32(r % 3);
    case kVoiceFrom22:
      return 22 + s32(r % 3);
    default:
      return voice;
  }
}

f32 dtOf(const uPlayer* player) { return player->getTimerStep(); }

// Moves value toward target by at most step, never past it.
f32 approach(f32 value, f32 target, f32 step) {
  // From 0.9 toward 1.0 with step 0.25 the result is 1.0, not 1.15. An equal value takes the
  // second return and stays put; step must not be negative.
  if (value < target) return std::fmin(value + step, target);
  return std::fmax(value - step, target);
}

bool hasLayerEnded(const uPlayer* player, s32 layer) {
  return (player->mMotion[layer].mState & uModel::Motion::kStatePassEnd) != 0;
}

// The hold of the event start every stopped wait shares: hits as reactions,
// push-out shapes skipped, the plain idle posture.
void holdStill(uPlayer* player) {
  player->setHitEnable(1, 1);
  player->mObjAdj.setAllSkip(true);
  player->setWaitPosture(0);
}

// The skarn stances' start: stopped for the event, hits as reactions, the
// skarn level the player's danger and hurt faces read.
void startSkarn(uPlayer* player, u8 level) {
  if (!player) return;
  player->stopForEvent(1, 0, 1);
  player->setHitEnable(1, 1);
  player->mSkarnLevel = level;
}

// The player's partner by number, never the player itself (a player without
// a partner keeps number 0, which may be its own).
uPlayer* partnerOf(const uPlayer* player) {
  const sPlayer* players = sPlayer::get();
  uPlayer* partner = players ? players->getPlayer(player->mPartnerNo) : nullptr;
  return partner != player ? partner : nullptr;
}

}  // namespace plwait

// ---- The shared ready-wait bodies

void cPlAction::startReadyWait(uPlayer* player) {
  using namespace plwait;
  if (!player) return;
  player->stopForEvent((player->mState & kStateWalkOnly) ? 0 : 1, 0, 1);
  player->mStatus |= kStatusReadyWait;
  player->mReadyWaitKind = 0;
  holdStill(player);
  if (player->mState & kStateSeat) player->setWeaponDraw(0, 1, 1);
  // Back to 0 so that moveReadyWait() plays its entry motion again; a 2 left from an earlier wait
  // would make it do nothing.
  player->mBlowPhase = 0;
  for (u8& byte : player->mBlowBytes) byte = 0;
}

// Steps through mBlowPhase: 0 plays the entry motion, 1 waits and reports done, 2 does nothing
// more. A seated player has a single motion and is done on the second call, while one on foot
// first has to reach the ready pose.
void cPlAction::moveReadyWait(uPlayer* player) {
  using namespace plwait;
  if (!player) return;
  const bool seat = (player->mState & kStateSeat) != 0;
  switch (player->mBlowPhase) {
    case 0:
      if (seat)
        player->playLayerMotionOpt1(0, kSeatReady, kBlendShort, 0.0f, 1.0f, 0);
      else
        player->playMotion(kReadyIn, kBlendReady, 0.0f, 1.0f, kAttrHold);
      player->mBlowPhase = 1;
      break;
    case 1:
      if (!seat) {
        // Leaves the phase at 1, so the bit is tested again on the next call; done is not reported
        // before kReadyHold has taken over.
        if (!(player->mMotion[0].mState & kLayerReached)) break;
        player->playMotion(kReadyHold, kBlendReady, 0.0f, 1.0f, 0);
      }
      setDone(player);
      player->mBlowPhase = 2;
      break;
    default:
      break;
  }
}

// ---- Ready waits (103, 104)

void cPlActReadyWaitBase::start() {
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  startReadyWait(player);
  // Has to follow startReadyWait(), which resets the kind to 0; in the other order the side wait's
  // 3 would be lost.
  player->mReadyWaitKind = readyWaitKind();
}

void cPlActReadyWaitBase::move() { moveReadyWait(getPlayer()); }

// ---- External wait (105)

void cPlAction_pl_act_ext_wait::start() {
  using namespace plwait;
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  player->stopForEvent(1, 0, 1);
  holdStill(player);
}

void cPlAction_pl_act_ext_wait::move() {
  using namespace plwait;
  uPlayer* player = getPlayer();
  if (!player || getPhase() != 0) return;
  // The number is looked at once, as the phase moves on whether or not a motion was started. With
  // any number but the default, the player keeps the motion already running.
  if (player->mExtWaitWord == kExtWaitDefault) player->playMotion(kExtWait, kBlendExt, 0.0f, 1.0f, 0);
  setPhase(1);
}

// ---- Boat and aircraft ride (106)

void cPlAction_pl_act_boatair_wait::start() {
  using namespace plwait;
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  player->resetActionState(1, true);
  mLiftBlend = 0.0f;
  mSteerBlend = 0.0f;
  mBlendRate = kRideBlendRate;
  player->mScrAdj.mbSleep = true;
  player->mObjAdj.setAllSkip(true);
  player->setWeaponDraw(0, 0, 1);
  if (player->mpNetPlayer) player->mpNetPlayer->clearSyncCounter();
}

void cPlAction_pl_act_boatair_wait::move() {
  using namespace plwait;
  uPlayer* player = getPlayer();
  if (!player) return;
  // Repeats the call of start() for as long as the flag reads 1, whatever the phase.
  if (player->mbWeaponInHand == 1) player->setWeaponDraw(0, 0, 1);
  switch (getPhase()) {
    case 0: {
      for (s32 layer = 0; layer < 5; ++layer)
        player->playLayerMotionOpt1(layer, kRideLayers[layer], kBlendShort, 0.0f, 1.0f, 0);
      // Full weight on layer 0 matches the zeroed mSteerBlend and mLiftBlend, so steer() takes
      // over on the next call without a jump.
      for (s32 layer = 0; layer < 5; ++layer) player->mMotion[layer].mBlend = layer == 0 ? 1.0f : 0.0f;
      setPhase(1);
      break;
    }
    case 1:
      steer(player);
      setDone(player);
      if (player->mpNetPlayer) player->mpNetPlayer->syncVehiclePeriodic();
      break;
    default:
      break;
  }
}

// The inputs are the control step's copies of the vehicle rates: throttle
// and reverse (0 or positive) steer the turn layers, the signed steer lifts.
void cPlAction_pl_act_boatair_wait::steer(uPlayer* player) {
  using namespace plwait;
  const f32 input[3] = {player->mCtlAccel, player->mCtlBreak, player->mCtlSteer};
  // At kRideBlendRate 5 and a timer step of 0.02 the blends move by 0.1 per call, so going from 0
  // to 1 takes about ten calls.
  const f32 step = plwait::dtOf(player) * mBlendRate;
  // Reverse wins when both are held: throttle 1.0 with reverse 0.5 gives the target -0.5, which
  // settles at weights 0.5, 0 and 0.5 on layers 0, 1 and 2.
  const f32 steerTarget = input[1] > 0.0f ? -input[1] : input[0] > 0.0f ? input[0] : 0.0f;
  mSteerBlend = approach(mSteerBlend, steerTarget, step);
  const f32 s = mSteerBlend;
  // At most one of layers 1 and 2 has weight, and the three add up to 1 as long as the inputs stay
  // within -1 to 1.
  player->mMotion[0].mBlend = 1.0f - std::fabs(s);
  player->mMotion[1].mBlend = s > 0.0f ? s : 0.0f;
  player->mMotion[2].mBlend = s < 0.0f ? -s : 0.0f;
  mLiftBlend = approach(mLiftBlend, input[2] != 0.0f ? input[2] : 0.0f, step);
  uNoxModel* ride = player->mpRideObj.get();
  const sObjModel* objects = sObjModel::get();
  // The player's own blends above are updated even without a ride; what follows reads and writes
  // the ride object, so it has to exist and still be active.
  if (!ride || !objects || !objects->isActiveObject(ride)) return;
  // Other kinds of ride take no inputs here and only lend their layer weights below. The boat gets
  // the raw steer for its movement values and the smoothed one in mSteerView.
  if (auto* boat = ride->castTo<uOmBoatAir>()) {
    boat->mVehicle.mThrottle = input[0];
    boat->mVehicle.mReverse = input[1];
    boat->mVehicle.mSteer = input[2];
    boat->mVehicle.mSteerView = mLiftBlend;
  }
  // Copying the weights of the ride's layers 1 and 2 keeps the player's layers 3 and 4 in step
  // with it.
  player->mMotion[3].mBlend = ride->mMotion[1].mBlend;
  player->mMotion[4].mBlend = ride->mMotion[2].mBlend;
}

// ---- Emotion (129)

void cPlAction_pl_act_emotion::start() {
  using namespace plwait;
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  player->resetActionState(1, true);
  player->mStatus |= plwait::kStatusOnFoot;
  player->setHitEnable(1, 1);
  mEmotionLayer = 0;
  mTimer = 0.0f;
  // These flags choose how waitForEnd() finishes: 1 and 0 wait for the motion's end, 0 and 1 run
  // mTimer down, 0 and 0 finish on its first call. perform() changes them where no gesture is to
  // be waited for.
  mbWaitMotion = 1;
  mbTimed = 0;
  // The selection's request is taken: the next one may follow at once.
  if (player->mpOpeEmotion) player->mpOpeEmotion->fixRequest();
}

void cPlAction_pl_act_emotion::move() {
  using namespace plwait;
  uPlayer* player = getPlayer();
  if (!player) return;
  switch (getPhase()) {
    case 0:
      perform(player);
      setPhase(1);
      break;
    case 1:
      waitForEnd(player);
      break;
    default:
      break;
  }
}

// Runs once, in phase 0. It settles the gesture and the way of ending first, then plays the voice
// and signals the emotion in all three cases, so a number outside the table still reaches both.
void cPlAction_pl_act_emotion::perform(uPlayer* player) {
  using namespace plwait;
  const s32 n = player->mEmotionWord;
  const bool valid = n >= 0 && n < kEmotionNum;
  if (!valid) {
    // Nothing defines a gesture past the table's rows: the voice alone, done at once.
    mbWaitMotion = 0;
  } else if (player->getSlot14ItemId() == kNoGestureItem) {
    if (player->mMotion[0].mMotionNo != kStand) player->playMotion(kStand, kBlendReady, 0.0f, 1.0f, 0);
    mTimer = kNoGestureTime;
    mbWaitMotion = 0;
    mbTimed = 1;
  } else {
    const EmotionRow& row = kEmotionTable[n];
    // Crouching while aiming does not count as cover and uses the row's standing motion.
    const bool crouchCover = (player->mState & kStateCrouch) && !(player->mState & kStateCrouchAim);
    const u32 index = crouchCover ? row.mCrouchMotion : row.mMotion;
    // Index 0, as in rows 3 and 7 under crouch cover, leaves the current motion running, and
    // waitForEnd() then watches layer 0.
    if (index != 0) playGesture(player, index, row.mPosture);
  }
  const uPlayer* partner = partnerOf(player);
  player->playVoice(emotionVoice(n, player->mRandomU32, aGame::getClassKindNo(partner)), 0, 1, 0);
  player->mActivity |= kActivityEmotion;
  signal(player, n);
}

void cPlAction_pl_act_emotion::playGesture(uPlayer* player, u32 index, s32 posture) {
  using namespace plwait;
  mEmotionLayer = 0;
  player->setWaitPosture(posture);
  // This gesture needs a standing pose beneath it, so layer 0 gets kStand and the gesture goes on
  // layer 1. mEmotionLayer records that, because waitForEnd() must watch the gesture and not the
  // pose.
  if (index == kEmotionLayerIndex) {
    mEmotionLayer = 1;
    const sParameter* param = sParameter::get();
    const f32 skip = param ? param->mEmotionStandSkip : 2.0f;
    // A stand already playing continues where it was instead of jumping back: at frame 40 with a
    // skip of 2 it restarts at 42.
    const f32 frame = player->mMotion[0].mMotionNo == kStand ? player->mMotion[0].mFrame + skip : 0.0f;
    player->playMotion(kStand, kBlendShort, frame, 1.0f, kAttrHold);
  }
  // Table indices are relative to list 1: 0x82 becomes motion 0x182.
  player->playLayerMotion(mEmotionLayer, kListOne + index, kBlendShort, 0.0f, 1.0f, kAttrHold);
}

// A computer partner hears emotions 0-2 as signals; otherwise the game's
// record keeps the emotion, unless the peer's machine records it.
void cPlAction_pl_act_emotion::signal(uPlayer* player, s32 n) {
  using namespace plwait;
  if (uPlayer* partner = partnerOf(player); partner && partner->isComputerControlled()) {
    // With a computer partner, emotions 3 and up are neither signalled nor recorded, since the
    // return below applies to them too.
    if (n >= 0 && n <= kSignalMax) partner->queuePartnerSignal(n);
    return;
  }
  if (player->isNetworkControlled()) return;
  if (sInfoMan* info = sInfoMan::get()) info->setGameInfoWord(n);
}

void cPlAction_pl_act_emotion::waitForEnd(uPlayer* player) {
  using namespace plwait;
  if (mbWaitMotion) {
    const sParameter* param = sParameter::get();
    const f32 cancelFrame = param ? param->mEmotionCancelFrame : 20.0f;
    // Set on each call from cancelFrame on, ahead of the end check, so the gesture can be cut
    // before it has finished.
    if (player->mMotion[mEmotionLayer].mFrame >= cancelFrame) player->mStatus |= kStatusCancel;
    if (!hasLayerEnded(player, mEmotionLayer)) return;
  } else if (mbTimed) {
    mTimer -= plwait::dtOf(player);
    // A timer of exactly 0 still waits. Starting from 0.3 with steps of 0.125 it passes 0.175 and
    // 0.05 and ends on the third call at -0.075.
    if (!(mTimer < 0.0f)) return;
  }
  setDone(player);
  // Phase 2 has no case in move(), so done is reported once.
  setPhase(2);
}

// ---- Skarn stick in and out (130, 131)

void cPlAction_pl_act_skarn_stick_in::start() {
  cPlAction::start();
  plwait::startSkarn(getPlayer(), plwait::kSkarnIn);
}

// The skarn's own event drives the motions.
void cPlAction_pl_act_skarn_stick_in::move() {
  using namespace plwait;
  uPlayer* player = getPlayer();
  if (!player || getPhase() != 0) return;
  // Done comes on the first call and is not tied to a motion; the stance itself stays until
  // another action replaces it.
  setDone(player);
  setPhase(1);
}

void cPlAction_pl_act_skarn_stick_out::start() {
  cPlAction::start();
  // Level 0 takes back the kSkarnIn that the stick-in action set.
  plwait::startSkarn(getPlayer(), 0);
}

void cPlAction_pl_act_skarn_stick_out::move() {
  using namespace plwait;
  uPlayer* player = getPlayer();
  if (!player) return;
  switch (getPhase()) {
    case 0:
      player->playMotion(kSkarnOut, kBlendShort, 0.0f, 1.0f, kAttrHold);
      player->updateEscapeRate();
      setPhase(1);
      break;
    case 1:
      // Unlike sticking in, coming out plays its own motion, and done waits for that motion's end
      // on layer 0.
      if (!hasLayerEnded(player, 0)) break;
      setDone(player);
      setPhase(2);
      break;
    default:
      break;
  }
}

// ---- Event action wait (132)

void cPlAction_pl_act_setEventAct_wait::start() {
  using namespace plwait;
  cPlAction::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  player->resetActionState(1, false);
  if (player->mState & kStateFixedGun) player->mObjAdj.setAllSkip(true);
  player->mStatus |= kStatusEventWait;
}

void cPlAction_pl_act_setEventAct_wait::move() {
  using namespace plwait;
  uPlayer* player = getPlayer();
  if (!player) return;
  // The first call only advances the phase and the second reports done, which gives the wait its
  // one frame.
  if (getPhase() == 0) {
    setPhase(1);
  } else if (getPhase() == 1) {
    setDone(player);
    setPhase(2);
  }
}

// ---- Placeholders (169, 170)

void cPlAction_pl_act_dummy::start() {
  using namespace plwait;
  cPlAction::start();
  if (uPlayer* player = getPlayer()) player->playMotion(kStand, kBlendShort, 0.0f, 1.0f, 0);
}
