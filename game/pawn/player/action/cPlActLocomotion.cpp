// The actions on foot and the steering the walking ones share.
#include "game/pawn/player/action/cPlActLocomotion.h"

#include <cmath>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/param/sParameter.h"
#include "game/net/cNetPlayer.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/player/uPlayerAimRules.h"
#include "game/pawn/sub/cSub.h"

namespace plmove {

using plaim::kDegToRad;
// The lean stops at 45 degrees, and 0.0222222 is about 1/45, so a full lean gives a blend weight
// of just under 1. The rate makes the lean close its gap to the target by ten times that gap per
// second.
constexpr f32 kLeanMax = 45.0f, kLeanToWeight = 0.0222222f, kLeanRate = 10.0f;
constexpr f32 kTurnBlend = 20.0f, kTurn180Blend = 10.0f, kRelaxEnterBlend = 100.0f, kRelaxBlend = 40.0f;
constexpr f32 kTurn180CancelFrame = 34.0f;
constexpr u32 kAttrLoop = 1, kAttrStopAtEnd = 4;
// Action numbers as they appear in mActionPrev and mActionNo. The walk, run and back numbers
// decide whether a wait first plays the stop motion.
constexpr s32 kActRelax = 1, kActWalk = 2, kActRun = 5, kActBack = 6;
// Held in equip slot 14, these keep the wait from ever offering the fidgets.
constexpr u32 kNoIdleItems[] = {0x10d, 0x134, 0x135, 0x138, 0x115, 0x130, 0x10f, 0x10a};
// Seconds. A wait offers the fidgets after one, two or three of these steps.
constexpr f32 kIdleStep = 3.0f;
// Degrees per second: the head turns slowly while the player idles.
constexpr f32 kRelaxNeckTurnSpeed = 7.5f;
// The run is slowed only on this stage and only while the progress is below the end value, which
// itself already counts as past.
constexpr s32 kSlowRunStage = 100, kSlowRunProgressEnd = 1120;
// Seconds before the first breath of a run, then between breaths by sex. A new run starts again
// with the long first wait.
constexpr f32 kBreathFirst = 4.0f, kBreathMale = 1.5f, kBreathFemale = 1.3f;
constexpr s32 kBreathSe = 66, kBreathJoint = 4;
constexpr u32 kCharacterShy = 2;
constexpr s32 kShyIdle[2] = {186, 187};
constexpr s32 kPostureHeld = 0xffff;
// Two rows for each of the 24 steps, one per sex, so 48 rows numbered 0 to 47.
constexpr u32 kRelaxColumns = 3, kRelaxRows = 2 * kRelaxStepNum;

// The tuning the actions read; the compiled-in values without a parameter system.
struct Tuning {
  // Turn speeds are in degrees per second and the pad rate is a plain factor on the pad speed.
  f32 mWalkTurnSpeed = 110.0f, mPadWalkTurnSpeed = 150.0f, mPadWalkTurnRate = 1.2f;
  // Units per second, scaled by the frame's time step. The Life1 values apply while the player's
  // life is exactly 1.
  f32 mWalkSpeedX = 173.9f, mWalkSpeedXLife1 = 173.9f, mWalkSpeedZ = 173.9f, mWalkSpeedZLife1 = 173.9f;
  f32 mBackSpeed = 196.6f, mBackSpeedLife1 = 196.6f;
  f32 mSlowRunRate = 0.93f, mStopLength = 32.0f, mWalkCycle = 60.0f, mRunCycle = 45.0f;
  f32 mWaitBlend = 30.0f, mMoveBlend = 30.0f;
};

// Returns a fresh copy on every call, so a value changed in the parameter system takes effect the
// next time an action asks. Nothing may keep a reference into the result beyond the statement or
// variable that holds it.
Tuning tuning() {
  Tuning t;
  if (const sParameter* p = sParameter::get()) {
    t.mWalkTurnSpeed = p->mWalkTurnSpeed;
    t.mPadWalkTurnSpeed = p->mPadWalkTurnSpeed;
    t.mPadWalkTurnRate = p->mPadWalkTurnRate;
    t.mWalkSpeedX = p->mWalkSpeedX;
    t.mWalkSpeedXLife1 = p->mWalkSpeedXLife1;
    t.mWalkSpeedZ = p->mWalkSpeedZ;
    t.mWalkSpeedZLife1 = p->mWalkSpeedZLife1;
    t.mBackSpeed = p->mBackSpeed;
    t.mBackSpeedLife1 = p->mBackSpeedLife1;
    t.mSlowRunRate = p->mSlowRunRate;
    t.mStopLength = p->mStopLength;
    t.mWalkCycle = p->mWalkCycle;
    t.mRunCycle = p->mRunCycle;
    t.mWaitBlend = p->mWaitBlend;
    t.mMoveBlend = p->mMoveBlend;
  }
  return t;
}

// One entry serves up to three table rows with the same values, and a number is repeated to fill
// unused places. Even rows belong to sex 0 and odd rows to sex 1.
struct RelaxRow {
  u8 mRow[3];
  s16 mValue[kRelaxColumns];
};
// Rows not listed hold the plain idle in every column.
constexpr RelaxRow kRelaxTable[] = {
    {{3, 14, 14}, {186, 195, 198}},  {{4, 17, 26}, {182, 195, 198}}, {{8, 8, 8}, {183, 196, 183}},
    {{11, 11, 11}, {187, 196, 199}}, {{20, 44, 44}, {187, 196, 187}}, {{21, 21, 21}, {183, 196, 199}},
    {{29, 29, 29}, {187, 195, 198}}, {{30, 30, 30}, {186, 196, 186}}, {{33, 33, 33}, {182, 196, 199}},
    {{36, 41, 41}, {183, 195, 198}}, {{45, 45, 45}, {186, 196, 199}},
};

// Sex 1 at step 1 gives row 1 + 2 = 3, which the first entry lists, so columns 0, 1 and 2 give
// 186, 195 and 198. Step 25 wraps to the same row. A column of 3 or more gives the plain idle
// instead of reading past the entry.
s32 relaxIndex(u32 sex, u32 step, u32 column) {
  const u32 row = (sex > 1 ? 1 : sex) + 2 * (step % kRelaxStepNum);
  if (column >= kRelaxColumns || row >= kRelaxRows) return kRelaxPlainIdle;
  for (const RelaxRow& entry : kRelaxTable)
    for (u8 r : entry.mRow)
      if (r == row) return entry.mValue[column];
  return kRelaxPlainIdle;
}

// A motion without a length counts as being at its start, which also keeps the callers from
// dividing by zero.
f32 layerRatio(f32 frame, f32 count) { return count > 0.0f ? frame / count : 0.0f; }

// Frame 30 of 45 is two thirds through, so a 60-frame cycle starts at frame 40. Frame 45 of 45
// would give 60 and is held at 59, so the new motion never starts on its very end. The last test
// covers negative frames and cycles shorter than one frame.
f32 syncedFrame(f32 frame, f32 count, f32 cycle) {
  f32 f = layerRatio(frame, count) * cycle;
  if (f > cycle - 1.0f) f = cycle - 1.0f;
  return f < 0.0f ? 0.0f : f;
}

// The ratio is folded about the middle of the cycle, so both halves of a stride are treated alike.
// With a stop length of 32, ratio 0.5 starts at frame 0, ratios 0.25 and 0.75 start at 16, and
// ratios 0 and 1 start at 32.
f32 stopFrame(f32 frame, f32 count, f32 stopLength) {
  f32 x = 2.0f * layerRatio(frame, count);
  if (x > 1.0f) x = 2.0f - x;
  return (1.0f - x) * stopLength;
}

f32 dtOf(const uPlayer* player) { return player->getTimerStep(); }

// The player's own start: the action state reset with the bits the start sets.
uPlayer* startOnFoot(uPlayer* player, u32 status, u32 status2, bool clearSync) {
  // Null comes back when there is no player, and callers test it before they set up their own
  // fields. The bits go in after the reset, so the reset cannot take them away again.
  if (!player) return nullptr;
  player->resetActionState(1, true);
  player->mStatus |= status;
  player->mStatus2 |= status2;
  if (clearSync && player->mpNetPlayer) player->mpNetPlayer->clearSyncCounter();
  return player;
}

void syncWalk(uPlayer* player) {
  if (player->mpNetPlayer) player->mpNetPlayer->syncWalkParams();
}
void syncIdle(uPlayer* player) {
  if (player->mpNetPlayer) player->mpNetPlayer->syncIdle();
}

// The start frame a walk-family motion takes after the previous action.
f32 walkStartFrame(const uPlayer* player, s32 fromAction, f32 cycle) {
  // Only a change from the one named gait carries the foot phase over; anything else starts at
  // frame 0. Layer 0 must still hold the old motion here, so this has to be worked out before the
  // new motion is played.
  if (player->mActionPrev != fromAction) return 0.0f;
  return syncedFrame(player->mMotion[0].mFrame, player->mMotion[0].mFrameMax, cycle);
}

// Plays the three layers of the walk or run, the side layers swapped for a
// left-handed player.
void playThreeLayers(uPlayer* player, const u32 (&motion)[3], f32 frame, f32 speed) {
  // All three layers share one start frame and one speed, which keeps the feet in step while
  // steerWalk shifts the weights between them.
  const bool left = player->mHandType == 1;
  const f32 blend = tuning().mMoveBlend;
  player->playLayerMotion(0, motion[0], blend, frame, speed, 0);
  player->playLayerMotion(1, motion[left ? 2 : 1], blend, frame, speed, 0);
  player->playLayerMotion(2, motion[left ? 1 : 2], blend, frame, speed, 0);
}

// The side and facing axes of the player's yaw.
void axes(const uPlayer* player, ZeVector3& x, ZeVector3& z) {
  // Both axes are flat and of unit length. Yaw 0 gives side (1, 0, 0) and facing (0, 0, 1).
  const f32 yaw = player->getAngleY();
  const f32 c = std::cos(yaw), s = std::sin(yaw);
  x = {c, 0.0f, -s};
  z = {s, 0.0f, c};
}

// Adds a correction along one axis; a sum leaving +-1e8 is dropped.
void addMove(uPlayer* player, const ZeVector3& axis, f32 amount) {
  player->setPosChecked(player->mPos + axis * amount);
}

// Takes degrees, while the stored yaw is in radians and is kept wrapped.
void turnBy(uPlayer* player, f32 degrees) {
  ZeVector3 angle = player->getAngle();
  angle.y = cSub::wrapAngle(angle.y + degrees * kDegToRad);
  player->setAngle(angle);
}

// The strafing style's walk and back corrections: a = side rate x 90 degrees.
void applyWalkMove(uPlayer* player, bool back) {
  if (!player->getPadWalkFlag()) return;
  const Tuning t = tuning();
  const bool life1 = player->mLife == 1;
  // A side rate of 0 gives angle 0 and no correction at all. A rate of 0.5 gives 45 degrees: at
  // 173.9 units per second that adds about 123 sideways and takes about 51 off the forward
  // movement. A rate of 1 moves fully sideways.
  const f32 a = player->mCtlWalkSideRate * 90.0f * kDegToRad, dt = dtOf(player);
  // Walking backward uses one speed for both axes, while the forward walk has its own speed for
  // each.
  const f32 speedX = back ? (life1 ? t.mBackSpeedLife1 : t.mBackSpeed) : (life1 ? t.mWalkSpeedXLife1 : t.mWalkSpeedX);
  const f32 speedZ = back ? (life1 ? t.mBackSpeedLife1 : t.mBackSpeed) : (life1 ? t.mWalkSpeedZLife1 : t.mWalkSpeedZ);
  ZeVector3 x, z;
  axes(player, x, z);
  addMove(player, x, std::sin(a) * dt * speedX);
  // The correction works against the direction of travel, so its sign turns over when the player
  // walks backward.
  addMove(player, z, (back ? 1.0f : -1.0f) * (1.0f - std::cos(a)) * dt * speedZ);
}

}  // namespace plmove

using namespace plmove;

// ---- Steering

void cPlAction::smoothSteer(f32 dt, f32 target, f32& lean, f32& out) {
  // Angles past the side are folded back: 120 becomes 60, -120 becomes -60 and 180 becomes 0. A
  // stick pulled behind the player therefore asks for less lean the further back it goes.
  if (target > 90.0f)
    target = 180.0f - target;
  else if (target < -90.0f)
    target = -180.0f - target;
  // The step shrinks with the gap, so the lean eases in. A gap of 30 degrees in a frame of 1/60
  // second allows a step of 5 degrees.
  lean += cSub::approachStep(lean, target, std::fabs(target - lean) * dt * kLeanRate);
  // The folded target can reach 90 degrees, so the lean itself has to be held at 45. It is the
  // caller's field and carries over to the next frame.
  if (lean > kLeanMax) lean = kLeanMax;
  if (lean < -kLeanMax) lean = -kLeanMax;
  out = lean * kLeanToWeight;
  if (out > 1.0f) out = 1.0f;
  if (out < -1.0f) out = -1.0f;
}

// Turns the stick angle into a weight from -1 to 1 that drives both the layer blend and the body
// turn. The lean belongs to the action and must be set to 0 in its start, or the new motion would
// begin with the last one's lean.
void cPlAction::steerWalk(uPlayer* player, f32& lean, bool writeWeights, bool fixedTurn) {
  if (!player) return;
  const f32 dt = dtOf(player);
  f32 w = 0.0f;
  smoothSteer(dt, player->mCtlWalkAngleY, lean, w);
  if (writeWeights) {
    f32 w0 = 0.0f, w1 = 0.0f, w2 = 0.0f;
    cSub::splitBlend(w, w0, w1, w2);
    player->mMotion[0].mBlend = w0;
    player->mMotion[1].mBlend = w1;
    player->mMotion[2].mBlend = w2;
  }
  const Tuning t = tuning();
  // With the built-in values the strafing style turns at 150 x 1.2 = 180 degrees per second and
  // everything else at 110. The run passes fixedTurn and so keeps 110 in both styles.
  const f32 rate = player->getPadWalkFlag() && !fixedTurn ? t.mPadWalkTurnSpeed * t.mPadWalkTurnRate : t.mWalkTurnSpeed;
  turnBy(player, dt * rate * w);
}

void cPlAction::applySidestepMove(uPlayer* player, s32 side) {
  if (!player || !player->getPadWalkFlag()) return;
  const Tuning t = tuning();
  const f32 a = player->mCtlWalkSideRate * 90.0f * kDegToRad, dt = dtOf(player);
  ZeVector3 x, z;
  axes(player, x, z);
  const f32 s = side == 0 ? -std::sin(a) : std::sin(a);
  addMove(player, x, -(1.0f + s) * t.mWalkSpeedX * dt);
  // The forward share follows the cosine of the side rate: the full walk speed at rate 0 and
  // practically none at 1 or -1.
  addMove(player, z, std::cos(a) * t.mWalkSpeedZ * dt);
}

// ---- wait

void cPlAction_pl_act_wait::start() {
  cPlAction::start();
  uPlayer* player = startOnFoot(getPlayer(), kStatusOnFoot, kStatus2Standing, true);
  if (!player) return;
  mIdleTimer = 0.0f;
  const u32 held = player->getSlot14ItemId();
  // The flag is settled once here, so an item that comes into slot 14 during the wait does not
  // change it.
  mbCountdown = 1;
  for (u32 id : kNoIdleItems)
    if (held == id) mbCountdown = 0;
  const uPlayer* partner = player->getPartner(1);
  // A remainder of 0, 1 or 2 gives 3, 6 or 9 seconds. Beside a computer partner the limit is the
  // shortest one.
  mIdleLimit = partner && partner->isComputerControlled() ? kIdleStep : kIdleStep * f32(player->mRandomU32 % 3 + 1);
}

// Phase 0 picks the entry motion, 1 waits for the stop motion to end, 2 starts the loop, 3 counts
// the idle time and 4 rests after the fidgets have been offered.
void cPlAction_pl_act_wait::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  switch (getPhase()) {
    case 0: {
      const s32 prev = player->mActionPrev;
      if (prev == kActWalk || prev == kActRun || prev == kActBack) {
        // Read before playMotion replaces layer 0, because the frame of the old gait decides where
        // the stop begins.
        const f32 frame = stopFrame(player->mMotion[0].mFrame, player->mMotion[0].mFrameMax, tuning().mStopLength);
        player->playMotion(kStopMotion, tuning().mWaitBlend, frame, 1.0f, kAttrStopAtEnd);
        setPhase(1);
      } else {
        player->playMotion(kWaitMotion, tuning().mWaitBlend, 0.0f, 1.0f, kAttrLoop);
        setPhase(3);
      }
      break;
    }
    case 1:
      if (isMotionEnd(player)) setPhase(2);
      break;
    case 2:
      player->playMotion(kWaitMotion, tuning().mWaitBlend, 0.0f, 1.0f, kAttrLoop);
      setPhase(3);
      break;
    case 3: {
      // The count pauses in danger but keeps its value, so it goes on from there once the danger
      // is over.
      if (player->isInDangerState() || !mbCountdown) break;
      const cGameSys* game = sInfoMan::env().mpGameSys;
      // In an online game the count runs only while mHostState is 1.
      if (game && game->mOnline && game->mHostState != 1) break;
      mIdleTimer += dtOf(player);
      // A computer-controlled player does not wait for the limit and gets the bit on the first
      // frame that reaches this test. Phase 4 then makes sure it is set only once per wait.
      if (mIdleTimer >= mIdleLimit || player->isComputerControlled()) {
        player->mStatus |= uPlayer::kStatusCancel;
        setPhase(4);
      }
      break;
    }
    default:
      break;
  }
  setDone(player);
  syncIdle(player);
}

// ---- relax

void cPlAction_pl_act_relax::start() {
  cPlAction::start();
  if (!startOnFoot(getPlayer(), kStatusOnFoot, kStatus2Standing, true)) return;
  mIdleStep = 0;
}

namespace plmove {
// Without a partner the answer is false, even when the player's own evaluation is high.
bool eitherEvaluationHigh(const uPlayer* player) {
  const uPlayer* partner = player->getPartner(1);
  return partner && (player->isPartnerEvaluationHigh() || partner->isPartnerEvaluationHigh());
}
}  // namespace plmove

// After the entry motion the phase stays at 1, so the end of each idle picks the following one for
// as long as the action runs.
void cPlAction_pl_act_relax::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  if (getPhase() == 0) {
    player->playMotion(kRelaxEnterMotion, kRelaxEnterBlend, 0.0f, 1.0f, kAttrStopAtEnd);
    if (eitherEvaluationHigh(player)) player->setNeckFreeLook();
    setPhase(1);
  } else if (getPhase() == 1 && isMotionEnd(player)) {
    playNextIdle(player);
  }
  setDone(player);
  syncIdle(player);
}

void cPlAction_pl_act_relax::playNextIdle(uPlayer* player) {
  const u32 step = u32(mIdleStep) % kRelaxStepNum;
  s32 index = relaxIndex(player->mSex, step, 0);
  bool forced = false;
  // Only a computer-controlled player takes the evaluation columns. Low is tested last, so it
  // would win if both tests held.
  if (player->isComputerControlled()) {
    if (player->isPartnerEvaluationHigh()) {
      index = relaxIndex(player->mSex, step, 1);
      forced = true;
    }
    if (player->isPartnerEvaluationLow()) {
      index = relaxIndex(player->mSex, step, 2);
      forced = true;
    }
  }
  // The table can hold the plain idle in any column, so this looks at the chosen index and not at
  // the evaluation.
  if (index == kRelaxPlainIdle) {
    player->setWaitPosture(0);
    // Clearing the bit lets the partner begin a fidget of its own.
    player->mStatus &= ~kStatusFidget;
    player->playMotion(kRelaxIdleBase + u32(index), kRelaxBlend, 0.0f, 1.0f, 0);
    if (eitherEvaluationHigh(player))
      player->setNeckFreeLook();
    else
      player->setNeckIdleLook();
  } else {
    // Two fidgets never play at once: wait for the partner's to finish.
    const uPlayer* partner = player->getPartner(1);
    // The step is not advanced on this way out. The phase is still 1 and the last motion is still
    // over, so the same fidget is tried again on the next frame.
    if (partner && partner->mActionNo == kActRelax && (partner->mStatus & kStatusFidget)) return;
    // The character number sits in bits 8 to 23 of the type id: an id of 0x201 gives 2.
    const u32 character = (player->getDTI()->getId() >> 8) & 0xffffu;
    const bool shy = character == kCharacterShy && (index == kShyIdle[0] || index == kShyIdle[1]);
    player->setWaitPosture(forced || shy ? kPostureHeld : 0);
    player->mStatus |= kStatusFidget;
    player->playMotion(kRelaxIdleBase + u32(index), kRelaxBlend, 0.0f, 1.0f, kAttrStopAtEnd);
    player->setNeckIdleLook();
  }
  // Set after the look calls above, so none of them can replace this speed.
  if (player->mpNeck) player->mpNeck->mTurnSpeed = kRelaxNeckTurnSpeed;
  mIdleStep = s32((step + 1) % kRelaxStepNum);
}

// ---- walk, side-steps, run and back

void cPlAction_pl_act_walk::start() {
  cPlAction::start();
  if (startOnFoot(getPlayer(), kStatusMoving | kStatusOnFoot, 0, true)) mLean = 0.0f;
}

// The steering comes before the move correction, because the correction reads the yaw that the
// steering has just turned.
void cPlAction_pl_act_walk::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  if (getPhase() == 0) {
    playThreeLayers(player, kWalkMotion, walkStartFrame(player, kActRun, tuning().mWalkCycle), 1.0f);
    setPhase(1);
  }
  steerWalk(player, mLean, true, false);
  player->mActivity |= kActivityWalk;
  applyWalkMove(player, false);
  setDone(player);
  syncWalk(player);
}

namespace plmove {
// Both side-steps share this start and the move below and differ only in the side number they
// pass.
void startSidestep(cPlAction& action, f32& lean) {
  if (startOnFoot(action.getPlayer(), kStatusMoving | kStatusOnFoot, 0, true)) lean = 0.0f;
}

void moveSidestep(cPlAction& action, f32& lean, s32 side) {
  uPlayer* player = action.getPlayer();
  if (!player) return;
  if (action.getPhase() == 0) {
    // Handedness flips the motion: side 0 plays the left motion for a right-handed player and the
    // right motion for a left-handed one. The move correction still gets the side unflipped.
    const bool left = (side == 0) != (player->mHandType == 1);
    player->playLayerMotion(0, left ? kSideLeftMotion : kSideRightMotion, tuning().mMoveBlend,
                            walkStartFrame(player, kActRun, tuning().mWalkCycle), 1.0f, 0);
    action.setPhase(1);
  }
  cPlAction::steerWalk(player, lean, true, false);
  player->mActivity |= kActivityWalk;
  cPlAction::applySidestepMove(player, side);
  cPlAction::setDone(player);
  syncWalk(player);
}
}  // namespace plmove

void cPlAction_pl_act_walk_l::start() {
  cPlAction::start();
  startSidestep(*this, mLean);
}
void cPlAction_pl_act_walk_l::move() { moveSidestep(*this, mLean, 0); }
void cPlAction_pl_act_walk_r::start() {
  cPlAction::start();
  startSidestep(*this, mLean);
}
void cPlAction_pl_act_walk_r::move() { moveSidestep(*this, mLean, 1); }

void cPlAction_pl_act_run::start() {
  cPlAction::start();
  uPlayer* player = startOnFoot(getPlayer(), kStatusMoving | kStatusOnFoot, 0, true);
  if (!player) return;
  player->setWaitPosture(1);
  mLean = 0.0f;
  mBreathTimer = kBreathFirst;
}

void cPlAction_pl_act_run::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  const Tuning t = tuning();
  f32 speed = 1.0f;
  // The speed is used only when phase 0 starts the layers, so progress made during a run changes
  // nothing until the next run starts.
  if (sInfoMan* info = sInfoMan::get()) {
    const auto& progress = info->getLiveGameInfo().mProgress;
    if (progress.mStage == kSlowRunStage && progress.mProgress < kSlowRunProgressEnd) speed = t.mSlowRunRate;
  }
  if (getPhase() == 0) {
    playThreeLayers(player, kRunMotion, walkStartFrame(player, kActWalk, t.mRunCycle), speed);
    setPhase(1);
  }
  steerWalk(player, mLean, true, true);
  // The timer is tested before it is counted down, so a breath sounds on the frame after it runs
  // out. Each breath sets the whole interval anew, without carrying over what was overshot.
  if (mBreathTimer <= 0.0f) {
    player->playSeEx(kBreathSe, player, kBreathJoint);
    mBreathTimer = player->mSex == 0 ? kBreathMale : kBreathFemale;
  }
  mBreathTimer -= dtOf(player);
  player->mActivity |= kActivityRun;
  setDone(player);
  syncWalk(player);
}

void cPlAction_pl_act_back::start() {
  cPlAction::start();
  if (startOnFoot(getPlayer(), kStatusMoving | kStatusOnFoot, 0, true)) mLean = 0.0f;
}

void cPlAction_pl_act_back::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  if (getPhase() == 0) {
    // The backward walk plays a single motion, so it calls smoothSteer itself and uses the weight
    // only for turning, leaving the layer blends alone.
    player->playMotion(kBackMotion, tuning().mMoveBlend, 0.0f, 1.0f, 0);
    setPhase(1);
  }
  const f32 dt = dtOf(player);
  f32 w = 0.0f;
  smoothSteer(dt, player->mCtlWalkAngleY, mLean, w);
  turnBy(player, dt * tuning().mWalkTurnSpeed * w);
  player->mActivity |= kActivityWalk;
  applyWalkMove(player, true);
  setDone(player);
  syncWalk(player);
}

// ---- turns

namespace plmove {
void moveTurn(cPlAction& action, bool right) {
  uPlayer* player = action.getPlayer();
  if (!player) return;
  if (action.getPhase() == 0) {
    const bool left = !right != (player->mHandType == 1);
    player->playMotion(left ? kTurnLeftMotion : kTurnRightMotion, kTurnBlend, 0.0f, 1.0f, 0);
    action.setPhase(1);
  }
  // The turn plays on the face layer too, and that copy's root turn blends
  // over layer 0's at full weight: it must run at the same speed, or a fast
  // mouse turn only turns the player at the copy's pace and the desired yaw
  // runs away (past half a turn the turn then goes the other way round).
  const f32 speed = std::fabs(player->mCtlWalkSpeedFactor);
  player->mMotion[0].mSpeed = speed;
  uPlayer::Motion& face = player->mMotion[uPlayer::kLayerFace];
  if (face.mMotionNo == player->mMotion[0].mMotionNo) face.mSpeed = speed;
  if (player->mpNetPlayer) player->mpNetPlayer->syncTurn();
  cPlAction::setDone(player);
  player->mActivity |= kActivityTurn;
}
}  // namespace plmove

void cPlAction_pl_act_turn_l::start() {
  cPlAction::start();
  startOnFoot(getPlayer(), kStatusOnFoot, kStatus2Standing, true);
}
void cPlAction_pl_act_turn_l::move() { moveTurn(*this, false); }
void cPlAction_pl_act_turn_r::start() {
  cPlAction::start();
  startOnFoot(getPlayer(), kStatusOnFoot, kStatus2Standing, true);
}
void cPlAction_pl_act_turn_r::move() { moveTurn(*this, true); }

void cPlAction_pl_act_turn_180::start() {
  cPlAction::start();
  startOnFoot(getPlayer(), kStatusOnFoot, 0, false);
}

void cPlAction_pl_act_turn_180::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  if (getPhase() == 0) {
    player->playMotion(kTurn180Motion, kTurn180Blend, 0.0f, 1.0f, kAttrStopAtEnd);
    setPhase(1);
  } else if (getPhase() == 1) {
    // The bit is offered from frame 34 on, before the done bit, so the turn can be cut short near
    // its end.
    if (player->mMotion[0].mFrame >= kTurn180CancelFrame) player->mStatus |= uPlayer::kStatusCancel;
    if (isMotionEnd(player)) {
      setDone(player);
      // Phase 2 keeps the end from being handled twice; only the turn activity is still reported.
      setPhase(2);
    }
  }
  player->mActivity |= kActivityTurn;
}
