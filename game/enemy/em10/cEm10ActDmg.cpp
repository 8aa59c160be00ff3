// Moves and prompt cases of the common humanoid enemy's damage reactions.
#include "game/enemy/em10/cEm10ActDmg.h"

#include <cmath>

#include "game/enemy/em10/cEm10ActRise.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uEm10Motions.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/physics/sNoxHavok.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/model/uChainEx.h"
#include "game/view/sound/sNoxSound.h"
#include "geometry/ZeGeomMath.h"

namespace em10_dmg {
constexpr u32 kFlagArmPrompt = 0x2000, kFlagYoroVariant = 0x100000;
constexpr u32 kFlagDown = 0x4, kFlagLying = 0x8;  // action flag bits 2 and 3
constexpr u32 kFlagOldGrab = 0x400;
constexpr f32 kYorokeSettleFrame = 135.0f;
constexpr f32 kPeepSideFrame = 75.0f;
constexpr f32 kDropFactor5a = 1.0f, kDropFactor = 0.1f;
constexpr s32 kDropMode = 5;
// Actions after which a guest keeps the wait motion playing.
constexpr s32 kKeepAliveAfter[] = {88, 101, 102, 151, 152};
// Region bit 1: the parasite has burst from the neck (bit 0 is the head).
constexpr u8 kSkarnRegionBit = 0x2;
constexpr u32 kFlagFrozen = 0x200000, kFlagFaceDown = 0x20, kFlagKeepGun = 0x200;
constexpr u32 kGroundKey[4] = {3, 0, 16, 35};
constexpr s32 kRifle = 11;
}  // namespace em10_dmg

// Kinds 1 to 4 share case 0 and other kinds give -1, which openPrompt below reads as no arm
// prompt.
s32 cEm10ActDmgArm::getPromptCase() { return mReactKind >= 1 && mReactKind <= 4 ? 0 : -1; }

// The flag goes up before the shared openPrompt runs, so it is already set on the enemy by then. A
// kind without a prompt case still reaches the shared part, just without the flag.
void cEm10ActDmgArm::openPrompt() {
  if (getPromptCase() >= 0 && mpEnemy) mpEnemy->mActFlag |= em10_dmg::kFlagArmPrompt;
  cEm10ActPrompt::openPrompt();
}

s32 cEm10ActDmgLeg::getPromptCase() {
  switch (mReactKind) {
    case 6:
      return 0;
    case 1:
    case 2:
    case 3:
    case 8:
      return 1;
    case 9:
      return 2;
    default:
      return -1;  // 4, 5, 7: the kind's own result
  }
}

// A missing enemy counts as standing and gives 0. The lying flag read here is the one that also
// picks the lying motion in step 0 of move.
s32 cEm10ActDmgIce::getPromptCase() { return mpEnemy && (mpEnemy->mActFlag & em10_dmg::kFlagLying) ? 1 : 0; }

// There is no step counter here: the drop is tried on each move, and the tests at the top of
// dropWeapon decide whether there is still something to let go.
void cEm10ActDmgArmWeapon::move() {
  if (!hasEnemy()) return;
  dropWeapon();
  finishAtMotionEnd();
}

// The struck arm lets its weapon fall where it is: no speed, and a speed
// factor of 0.1 (1.0 for the uWp5a).
void cEm10ActDmgArmWeapon::dropWeapon() {
  uWeapon* weapon = getHeldWeapon();
  // A weapon that is not an active, moving unit stays as it is. Without mpEm10 nothing is thrown
  // either, since the release at the end could not be done.
  if (!weapon || !mpEm10 || weapon->getState() != cUnit::kStateActive || !weapon->isMove()) return;
  weapon->resetWorldTransform();
  const f32 factor = weapon->castTo<uWp5a>() ? em10_dmg::kDropFactor5a : em10_dmg::kDropFactor;
  weapon->throwItem(true, false, u16(weapon->getItemId()), 1, ZeVector3(0, 0, 0), ZeVector3(0, 0, 0), factor,
                    em10_dmg::kDropMode, false);
  weapon->mbThrown = true;
  mpEm10->releaseWeapon();
}

void cEm10ActDmgCounterSkarnB::move() {
  if (!hasEnemy()) return;
  enableParasiteDamageNodes(true);
  finishAtMotionEnd();
}

void cEm10ActDmgStagger::move() {
  if (!hasEnemy()) return;
  updateFollowUpWindow();
  finishAtMotionEnd();
}

// Plays two motions in a row after the one already running. With first = 86, the end of the
// running motion starts 86 (step 0), its end starts 87 (step 1), and step 2 calls finish on the
// move after that without waiting for 87 to end.
void cEm10ActDmgGGHead::moveChain(cEm10ActPrompt* action, s32 first) {
  action->updateFollowUpWindow();
  u8& step = action->step();
  if (step < 2 && action->isMotionEnd()) {
    action->mpEnemy->changeLayerMotion(2, first + step, 10.0f, 0.0f, 1.0f, 0);
    ++step;
  } else if (step == 2) {
    action->finish();
  }
  action->finishAtMotionEnd();
}

void cEm10ActDmgGGHead::move() {
  if (hasEnemy()) moveChain(this, 86);
}

void cEm10ActDmgGGLeg::move() {
  // The same chain from 91, so the follow-up motions are 91 and 92.
  if (hasEnemy()) cEm10ActDmgGGHead::moveChain(this, 91);
}

// Acts on a network guest whose enemy is neither down nor lying. Either the old grab flag or one
// of the listed previous actions is enough; the wait motion is then restarted on the base layer.
void cEm10ActDmgYoroke::keepAliveOnGuest(cEm10Action* action) {
  const sNoxNetwork* net = sNoxNetwork::get();
  uEnemy* e = action->mpEnemy;
  if (!net || !net->isGuest() || !action->mpEm10) return;
  if (e->mActFlag & (em10_dmg::kFlagDown | em10_dmg::kFlagLying)) return;
  bool after = (e->mActFlagOld & em10_dmg::kFlagOldGrab) != 0;
  for (s32 no : em10_dmg::kKeepAliveAfter) after = after || e->mActionPrev == no;
  if (after) action->mpEm10->playBaseMotion(0, 1);
}

// Shared ending of many reactions. Step 0 waits for the motion's end, step 1 finishes at once and
// a higher step does nothing. The step is not advanced here, so finish and the guest's wait motion
// are repeated on each call that still sees the motion at its end.
void cEm10ActDmgYoroke::moveSteps(cEm10Action* action) {
  u8& step = action->step();
  if (step == 0 && action->isMotionEnd()) {
    action->finish();
    keepAliveOnGuest(action);
  } else if (step == 1) {
    action->finish();
  }
}

void cEm10ActDmgYoroke::move() {
  if (!hasEnemy()) return;
  // Both are needed: a stagger without the down flag keeps its foot adjustment whatever the frame,
  // and frame 135 itself is still too early.
  if ((mpEnemy->mActFlag & em10_dmg::kFlagDown) && getMotionFrame() > em10_dmg::kYorokeSettleFrame) {
    if (mpEm10) mpEm10->settle();
    mpEnemy->mFootAdjust = false;
  }
  moveSteps(this);
}

void cEm10ActDmgYoro::openPrompt() {
  if (mVariant == 1 && mpEnemy) mpEnemy->mActFlag |= em10_dmg::kFlagYoroVariant;
  cEm10ActPrompt::openPrompt();
}

void cEm10ActDmgYoro::move() {
  if (!hasEnemy()) return;
  updateFollowUpWindow();
  cEm10ActDmgYoroke::moveSteps(this);
}

// Shared by the face-down and face-up reactions. The body is settled on each move, while the
// object adjustment is woken only once the motion has ended.
void cEm10ActDmgAtFaceDown::moveAtFace(cEm10Action* action) {
  if (!action->hasEnemy()) return;
  if (action->mpEm10) action->mpEm10->settle();
  action->mpEnemy->mFootAdjust = false;
  if (action->isMotionEnd()) {
    action->finish();
    action->mpEnemy->mObjAdj.mbSleep = false;
  }
}

void cEm10ActDmgAtFaceUp::move() { cEm10ActDmgAtFaceDown::moveAtFace(this); }

void cEm10ActDmgAppearSkarnB::move() {
  if (!hasEnemy()) return;
  if (step() == 0) {
    // The break bit is set on the first move at or past kBreakFrame, and finish follows on the
    // next move. If the action is cut off earlier, end() below finds the bit missing and sets it
    // itself.
    if (getMotionFrame() >= kBreakFrame) {
      if (mpEm10) mpEm10->setBreakRegionBit(em10_dmg::kSkarnRegionBit);
      step() = 1;
    }
  } else {
    finish();
  }
}

void cEm10ActDmgFlash::move() {
  if (!hasEnemy()) return;
  // The window closes only once the loops are done.
  const bool open = isMotionEvent(kEventFollowUp);
  // mStep[1] follows the prompt: 0 not opened yet, 1 open, 2 closed. It does not go back, so a
  // later follow-up event in a repeated loop cannot open the prompt again.
  if (mStep[1] == 0 && open) {
    openPrompt();
    mStep[1] = 1;
  } else if (mStep[1] == 1 && !open && step() >= 2) {
    closePrompt();
    mStep[1] = 2;
  }
  // An odd random word plays 112 and then 113, an even one 115 and then 116. The word is read
  // again on each move, so loop and closing motion match only while it stays unchanged.
  const bool first = (mpEnemy->mActRandom & 1) != 0;
  switch (step()) {
    case 0:
      if (isMotionEnd()) {
        mpEnemy->changeLayerMotion(5, first ? 112 : 115, 60.0f, 0.0f, 1.0f, 0);
        step() = 1;
      }
      break;
    case 1:
      // The loop count goes up only on a move that sees the motion's end. Counting from 0 with
      // mLoopNum = 3, the third end gives 3 >= 3 and starts the closing motion; a count of 0 or 1
      // still plays one loop.
      if (isMotionEnd() && ++mLoop >= mLoopNum) {
        mpEnemy->changeLayerMotion(5, first ? 113 : 116, 60.0f, 0.0f, 1.0f, 0);
        step() = 2;
      }
      break;
    default:
      finish();
      break;
  }
}

// ---- Shared steps of the reactions.

namespace em10_dmg {
bool isMotion(const uEnemy* e, s32 list, s32 index) {
  return e->mMotion[0].mMotionNo == uEnemy::packMotion(list, index);
}
// The body's ground effect once, when motion (list, index) reaches `frame`.
void groundAt(cEm10Action* a, s32 list, s32 index, f32 frame, u8& done) {
  // The test is "at or past", so a frame step that jumps from 15.5 to 17.5 still triggers an
  // effect meant for 16. The latch belongs to the caller, which must clear it before the same
  // motion can trigger again.
  if (done || !isMotion(a->mpEnemy, list, index) || a->getMotionFrame() < frame) return;
  done = 1;
  if (a->mpEm10) a->mpEm10->spawnGroundEffect(kGroundKey);
}
// Has no latch of its own: the callers change a step, flag or latch in the same move so that the
// effect does not repeat.
void ground(cEm10Action* a) {
  if (a->mpEm10) a->mpEm10->spawnGroundEffect(kGroundKey);
}
}  // namespace em10_dmg

void em10::settleBody(cEm10Action* action) {
  if (action->mpEm10) action->mpEm10->settle();
  if (action->mpEnemy) action->mpEnemy->mFootAdjust = false;
}

// Reads the current colour factor and writes back the next one, so repeated calls build on each
// other. moveBurn relies on this by calling it on each move once life has run out.
void em10::charBody(uEnemy* enemy) {
  ZeVector3 f;
  enemy->getBaseMapFactor(&f);
  enemy->setBaseMapFactor(charStep(f));
}

// Returns -1 when there is no effect manager or no enemy, and callers that keep the handle test
// for >= 0 before ending it. Group 16 with entry 4 gives the key {3, 0, 16, 4}.
s32 em10::spawnEffectOnEnemy(uEnemy* enemy, u32 group, u32 entry) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects || !enemy) return -1;
  sNoxEffect::EffectKey key;
  key.mWord[0] = 3, key.mWord[1] = 0, key.mWord[2] = group, key.mWord[3] = entry;
  return effects->spawnOnUnit(key, enemy);
}

void cEm10ActDmgBody::move() {
  if (!hasEnemy()) return;
  if (isMotionEnd()) em10::settleBody(this);
  // The two ground effects have separate latches, so an action that passes from one motion to the
  // other can show both.
  em10_dmg::groundAt(this, 5, 32, 16.0f, mbGround[0]);
  em10_dmg::groundAt(this, em10_motion::kDamageList, em10_motion::kDmgFall, 72.0f, mbGround[1]);
  updateFollowUpWindow();
  // Without the rifle the reaction ends through the shared steps. The rifle branch uses step for
  // its own purpose: 0 for the reaction and 1 for bringing the gun up.
  if (!mpEm10 || mpEm10->mWepType != em10_dmg::kRifle) return cEm10ActDmgYoroke::moveSteps(this);
  // A rifleman that keeps its gun (or is going down) is done at once;
  // otherwise it brings the rifle up again before it ends.
  if (mpEnemy->mActFlag & (em10_dmg::kFlagDown | em10_dmg::kFlagKeepGun)) return finish();
  if (step() == 0) {
    if (isMotionEnd()) {
      mpEnemy->changeLayerMotion(9, 71, 30.0f, 0.0f, 1.0f, 0);
      step() = 1;
    }
  } else {
    finishAtMotionEnd();
  }
}

// Both effects belong to the same motion, at frames 40 and 146, so each needs its own latch; with
// one latch the first would suppress the second.
void cEm10ActDmgHead::moveHeadSteps(cEm10Action* a, u8 (&done)[2]) {
  if (!a->hasEnemy()) return;
  if (a->isMotionEnd()) em10::settleBody(a);
  em10_dmg::groundAt(a, em10_motion::kDamageList, em10_motion::kDmgFallSecond, 40.0f, done[0]);
  em10_dmg::groundAt(a, em10_motion::kDamageList, em10_motion::kDmgFallSecond, 146.0f, done[1]);
  a->updateFollowUpWindow();
  cEm10ActDmgYoroke::moveSteps(a);
}

void cEm10ActDmgLeg::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  const f32 frame = getMotionFrame();
  // Node 10 of a type 2 unit takes damage up to frame 126 if the enemy is down or lying, else up
  // to 320. It is set on each move, so passing the limit switches it off.
  if (uEnemy* skarn = mpEm10 ? mpEm10->mpSkarnUnit.get() : nullptr; skarn && mpEm10->mSkarnType == 2) {
    const f32 last = (e->mActFlag & (em10_dmg::kFlagDown | em10_dmg::kFlagLying)) ? 126.0f : 320.0f;
    skarn->mHit.enableDamageNode(10, frame <= last, 0, 16);
  }
  // The three motions share one latch: whichever reaches its frame first shows the effect, and the
  // others stay silent for the rest of the action.
  em10_dmg::groundAt(this, 5, 32, 16.0f, mbGround);
  em10_dmg::groundAt(this, 5, 63, 44.0f, mbGround);
  em10_dmg::groundAt(this, 5, 66, 86.0f, mbGround);
  // From frame 25 the down flag is exchanged for the lying flag. Clearing the down flag also keeps
  // this block, and its ground effect, from running again on the next move. The lying test below
  // then settles the body in the same move.
  if ((e->mActFlag & em10_dmg::kFlagDown) && frame >= 25.0f) {
    e->mActFlag = (e->mActFlag & ~em10_dmg::kFlagDown) | em10_dmg::kFlagLying;
    em10_dmg::ground(this);
  }
  if (e->mActFlag & em10_dmg::kFlagLying) em10::settleBody(this);
  updateFollowUpWindow();
  cEm10ActDmgYoroke::moveSteps(this);
}

void cEm10ActDmgKnee::move() {
  if (!hasEnemy()) return;
  em10::settleBody(this);
  switch (step()) {
    case 0:
      if (getMotionFrame() > 20.0f) {
        em10_dmg::ground(this);
        step() = 1;
      }
      break;
    case 1:
      if (isMotionEnd()) {
        finish();
        cEm10ActDmgYoroke::keepAliveOnGuest(this);
        // Step 2 keeps the guest's wait motion from being restarted: later moves go to the default
        // case, which only calls finish.
        step() = 2;
      }
      break;
    default:
      finish();
      break;
  }
}

void cEm10ActDmg1m::move() {
  if (!hasEnemy()) return;
  em10::settleBody(this);
  // The step guards the ground effect alone. The action's end does not depend on it, so a motion
  // of 20 frames or fewer simply ends without the effect.
  if (step() == 0 && getMotionFrame() > 20.0f) {
    em10_dmg::ground(this);
    step() = 1;
  }
  finishAtMotionEnd();
}

void cEm10ActDmgGuard::move() {
  if (!hasEnemy()) return;
  em10_dmg::groundAt(this, 5, 106, 12.0f, mbGround);
  updateFollowUpWindow();
  finishAtMotionEnd();
}

// The settling starts past frame 190 and repeats until the end. Only callers that pass lieDown
// mark the body as lying; charring depends on life alone, so it can begin at any frame.
void cEm10ActDmgFire::moveBurn(cEm10Action* a, bool lieDown) {
  if (!a->hasEnemy()) return;
  if (a->getMotionFrame() > 190.0f) {
    em10::settleBody(a);
    if (lieDown) a->mpEnemy->mActFlag |= em10_dmg::kFlagLying;
  }
  if (a->mpEnemy->mLife <= 0) em10::charBody(a->mpEnemy);
  a->finishAtMotionEnd();
}

// Takes the enemy through the pose (0), the wait for the freeze frame (1), the frozen hold (2),
// the cracking ice (3) and the rest of the motion (4). The prompt is opened on entering the hold
// and closed at the thaw.
void cEm10ActDmgIce::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  switch (step()) {
    case 0: {
      if (e->mActFlag & em10_dmg::kFlagLying) {
        e->changeLayerMotion(em10_motion::kDamageList,
                             (e->mActFlag & em10_dmg::kFlagFaceDown) ? em10_motion::kDmgLieFaceDown
                                                                     : em10_motion::kDmgLieFaceUp,
                             15.0f, 0.0f, 1.0f, 0);
      } else {
        // Unsigned: every word picks one of the three poses.
        static constexpr s32 kPose[3] = {0, 2, 1};
        // A random word of 7 gives 7 % 3 = 1 and so motion 2.
        e->changeLayerMotion(5, kPose[e->mActRandom % 3u], 20.0f, 0.0f, 1.0f, 0);
      }
      e->setFrozenLook();
      // Remembers that the frozen look is on, so that either the thaw in step 3 or end() takes it
      // off, and not both.
      mbIceLook = 1;
      step() = 1;
      [[fallthrough]];
    }
    case 1:
      if (getMotionFrame() > mFreezeFrame) {
        // Speed 0 holds the pose at this frame. Step 3 sets it back to 1, without which step 4
        // would wait for a motion end that does not come.
        e->mMotion[0].mSpeed = 0.0f;
        openPrompt();
        step() = 2;
      }
      break;
    case 2:
      // With 1.3 left and 0.5 elapsed per move, the time goes to 0.8 and shows the crack, then to
      // 0.3, then to -0.2 and the ice lets go. A freeze time that starts at 1 or less cracks on
      // the first move here.
      mFreezeTime -= getElapsed();
      if (mFreezeTime <= 1.0f) {
        // The thaw shows its crack one second before the ice lets go.
        mIceEffect = em10::spawnEffectOnEnemy(e, u32(mpEm10 ? mpEm10->getBaseType() : 0x10), 36);
        step() = 3;
      }
      break;
    case 3:
      mFreezeTime -= getElapsed();
      if (mFreezeTime < 0.0f) {
        e->mMotion[0].mSpeed = 1.0f;
        e->mActFlag &= ~em10_dmg::kFlagFrozen;
        closePrompt();
        if (mbIceLook) {
          e->clearFrozenLook();
          mbIceLook = 0;
        }
        step() = 4;
      }
      break;
    case 4:
      if (isMotionEnd()) {
        finish();
        cEm10ActDmgYoroke::keepAliveOnGuest(this);
        step() = 5;
      }
      break;
    default:
      finish();
      break;
  }
}

// Also serves an action cut off while frozen, so it closes the prompt and removes the look
// whatever step was reached. The shared end runs even when the enemy is gone.
void cEm10ActDmgIce::end() {
  cEm10Action::end();
  uEnemy* e = mpEnemy;
  if (!e) return;
  closePrompt();
  if (mbIceLook) {
    e->clearFrozenLook();
    mbIceLook = 0;
  }
  if (e->mpNeck) e->mpNeck->setActionType(0);
  // An enemy that died frozen keeps no thaw crack.
  if (e->mLife < 1 && mIceEffect >= 0) {
    if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mIceEffect);
    mIceEffect = -1;
  }
}

void cEm10ActDmgAppearSkarnB::end() {
  cEm10Action::end();
  if (!mpEnemy) return;
  if (mEffectHandle >= 0) {
    if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mEffectHandle);
    mEffectHandle = -1;
  }
  uEnemy* skarn = mpEm10 ? mpEm10->mpSkarnUnit.get() : nullptr;
  // Reached with the bit still clear when the action ended before the break frame. The bit is then
  // set even if no parasite unit exists; the chain reset and the release mark need both the unit
  // and its chain.
  if (!(mpEnemy->mBreakRegionBit & em10_dmg::kSkarnRegionBit)) {
    mpEnemy->mBreakRegionBit |= em10_dmg::kSkarnRegionBit;
    if (uChainEx* chain = skarn ? skarn->getChain() : nullptr) {
      chain->reset();
      skarn->mbSkarnReleased = 1;
    }
  }
  if (!skarn) return;
  // The head grew in from a small scale at the neck: it stands at full size now.
  if (uModel::Joint* root = skarn->getJoint(0)) root->mScale = ZeVector3(1, 1, 1);
  skarn->changeMotion(0, 1, 30.0f, 0.0f, 1.0f, 1);
}

// ---- Knock-downs and falls.

namespace em10_dmg {
constexpr u32 kAirMask = 0x3ff3b300, kStageMask = 0x3fffff00, kStageKind = 2;
constexpr u32 kLandKey[4] = {3, 0, 16, 23};
// Ground contact is either of two bits, and floor contact is one of them. A body with only the
// other bit counts as on the ground, yet correctLanding may still move it, since that function
// refuses only on the floor bit.
constexpr u32 kContactGround = 0x3, kContactFloor = 0x2, kContactWall = 0x4;
constexpr u32 kFlagFlyStop = 0x4 | 0x10;
constexpr s32 kSeWallStop = 4;
// The stage push-out's state word after a topple's landing.
constexpr u32 kPushStateToppled = 2;
constexpr f32 kFlySpeed = 400.0f, kFlySpeedSlow = 240.0f, kUpperSpeed = 300.0f, kToppleSpeed = 40.0f;
constexpr f32 kPushRadius = 100.0f, kPosLimit = 1.0e8f;
constexpr s32 kInertStage = 109, kLadderLedgeStage = 401;
// Indexed by the flight's motion kind. A wall stop changes the kind to 6 or 7, so the later
// landing plays 72 or 53.
constexpr s32 kLandingMotion[8] = {41, 45, 43, 47, 49, 51, 72, 53};

bool onGround(const uEnemy* e) { return (e->mScrAdj.mHitFlag & kContactGround) != 0; }
void land(cEm10Action* a) {
  if (a->mpEm10) a->mpEm10->spawnGroundEffect(kLandKey);
}
void normalMask(cEm10Action* a) {
  if (a->mpEm10) a->mpEm10->setPushOutMask(kStageMask);
}
// The flying body knocks over the enemies it crosses and pushes loose
// physics objects near its hips.
void strikeWhileFlying(uEnemy* e) {
  // Nodes 13 to 17 inclusive share one setting and node 21 has its own. Flyoff calls this on each
  // move until the body has landed, including moves on which it does not travel.
  for (u32 n = 13; n <= 17; ++n) e->mHit.enableAttackNode(n, true, 16, 0x10000);
  e->mHit.enableAttackNode(21, true, 32, 0x1000d);
  if (sNoxHavok* havok = sNoxHavok::get()) {
    ZeVector3 at;
    e->getJointPos(&at, 0, 0.0f);
    havok->checkSphereOverlap(at, kPushRadius, e);
  }
}
bool isInertHere(const cEm10Action* a) {
  return a->mpEm10 && (a->mpEm10->mThinkAttr & uEm10::kThinkInert) && sItem::getStageNo() == kInertStage;
}
}  // namespace em10_dmg

// With no game system the machine counts as host, so fall damage still applies then. In a session,
// only the member whose index is the host index takes the life off.
bool em10::isHostMachine() {
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  return !sys || sys->mMemberIndex == sys->mHostIndex;
}

void em10::applyFallDamage(uEnemy* enemy, f32 startY) {
  // The drop is the start height minus the present one, so a body that lands higher than it began
  // gives a negative value. A drop of exactly kFallDamageDrop already costs life.
  if (isHostMachine() && startY - enemy->mPos.y >= kFallDamageDrop) enemy->subLife(kFallDamage);
}

bool em10::travelFlat(uEnemy* e, f32 dirX, f32 dirZ, f32 distance) {
  const f32 len = std::sqrt(dirX * dirX + dirZ * dirZ);
  // Written as a negated comparison so that a NaN length is refused along with zero. The length is
  // divided out below, so only the direction of the input matters: (3, 4) with distance 10 moves
  // the body by 6 in x and 8 in z.
  if (!(len > 0.0f) || !std::isfinite(len) || !std::isfinite(distance)) return false;
  ZeVector3 p;
  e->getWorldPos(&p, u32(-1));
  return placeAtWorld(e, p + ZeVector3(dirX / len, 0.0f, dirZ / len) * distance);
}

bool em10::placeAtWorld(uEnemy* e, ZeVector3 p) {
  // The position is stored relative to the parent, so a world point must first go through the
  // inverse of the parent's matrix. A determinant near zero means there is no usable inverse, and
  // the body stays where it is.
  if (const uCoord* parent = e->getParent()) {
    const ZeMatrix& m = parent->mWorldMat;
    const f32 det = m[0].x * (m[1].y * m[2].z - m[1].z * m[2].y) - m[0].y * (m[1].x * m[2].z - m[1].z * m[2].x) +
                    m[0].z * (m[1].x * m[2].y - m[1].y * m[2].x);
    if (!std::isfinite(det) || std::fabs(det) < 1.0e-12f) return false;
    p = ZeGeomMath::inverse(m).transformPoint(p);
  }
  // The limit applies after the conversion, to the parent's space if there is one. All three
  // values must pass before anything is written, so a refusal leaves the old position whole.
  for (f32 v : {p.x, p.y, p.z})
    if (!std::isfinite(v) || std::fabs(v) > em10_dmg::kPosLimit) return false;
  e->setPosChecked(p);
  return true;
}

// True means the body was really moved, and callers then put off the landing for this move. A
// floor contact, no corrected point or a refused placement gives false, and the caller lands the
// body as it stands.
bool em10::correctLanding(uEnemy* e) {
  if (e->mScrAdj.mHitFlag & em10_dmg::kContactFloor) return false;
  ZeVector3 at, fixed;
  e->getWorldPos(&at, u32(-1));
  if (!uEm10::fixLandingPos(e->getAngle().y, at, &fixed, em10_dmg::kStageMask)) return false;
  return placeAtWorld(e, fixed);
}

s32 cEm10ActDmgFlyoff::getLandingMotion(s32 kind) {
  return kind >= 0 && kind < 8 ? em10_dmg::kLandingMotion[kind] : -1;
}

// Steps 0 and 1 run down the timer, step 2 looks for ground, motion end or wall, and step 3 is the
// landing. Contacts are not looked at until the timer is below zero: with 2 left and 1 elapsed per
// move, the third move gives -1 and opens step 2.
void cEm10ActDmgFlyoff::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  const f32 elapsed = getElapsed();
  bool corrected = false;
  switch (step()) {
    case 0:
      mTimer -= elapsed;
      step() = 1;
      break;
    case 1:
      e->mIsFly = true;
      mTimer -= elapsed;
      if (mTimer < 0.0f) step() = 2;
      break;
    case 2:
      // A contact at a ledge edge moves the body onto the corrected point
      // instead of landing; it does not travel this frame.
      if (em10_dmg::onGround(e) && em10::correctLanding(e)) {
        corrected = true;
      } else if (em10_dmg::onGround(e)) {
        em10_dmg::normalMask(this);
        const s32 motion = getLandingMotion(mMotionKind);
        if (motion >= 0) e->changeLayerMotion(5, motion, 10.0f, 0.0f, 1.0f, 0);
        em10_dmg::land(this);
        mbGroundFx[0] = mbGroundFx[1] = 0;
        e->mActFlag |= em10_dmg::kFlagLying;
        e->mIsFly = false;
        step() = 3;
      } else if (isMotionEnd()) {
        e->mIsFly = false;
        e->mActFlag &= ~(em10_dmg::kFlagLying | em10_dmg::kFlagDown | em10_dmg::kFlagFaceDown);
        step() = 3;
      } else if (!mbWallStop && (e->mScrAdj.mHitFlag & em10_dmg::kContactWall)) {
        stopAtWall();
      }
      break;
    default: {
      em10::settleBody(this);
      if (em10_dmg::isMotion(e, 5, 45)) {
        em10_dmg::groundAt(this, 5, 45, 24.0f, mbGroundFx[0]);
        em10_dmg::groundAt(this, 5, 45, 58.0f, mbGroundFx[1]);
      }
      const bool ground = em10_dmg::onGround(e);
      // Losing the ground ends the landing as well as the motion's end does. Fall damage is tested
      // only if the ground is still there.
      if (isMotionEnd() || !ground) {
        e->mObjAdj.mbSleep = false;
        em10_dmg::normalMask(this);
        if (ground) em10::applyFallDamage(e, mFlyStartY);
        finish();
      }
      return;
    }
  }
  // A body that landed in this very move has already gone to step 3, so it neither strikes nor
  // travels any more.
  if (step() > 2) return;
  em10_dmg::strikeWhileFlying(e);
  if (corrected || em10_dmg::isInertHere(this) || mbWallStop || (e->mActFlagOld & em10_dmg::kFlagFlyStop)) return;
  // Speed is multiplied by the elapsed time: with 0.5 elapsed, side 1 moves 120 and the others
  // 200.
  const f32 speed = mSideNo == 1 ? em10_dmg::kFlySpeedSlow : em10_dmg::kFlySpeed;
  em10::travelFlat(e, mDirX, mDirZ, speed * elapsed);
}

// A wall met in flight: kinds 4 and 5 fly face first and test ahead, the
// others test behind; a wall there stops the flight with the wall motion.
void cEm10ActDmgFlyoff::stopAtWall() {
  uEnemy* e = mpEnemy;
  sNoxCollision* stage = sNoxCollision::get();
  if (!stage) return;
  // The direction must be taken before the kind is overwritten below, because the new kinds 6 and
  // 7 would both test behind.
  const bool ahead = mMotionKind == 4 || mMotionKind == 5;
  ZeVector3 point;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  // The line runs level at height 120 and reaches 60 to the front or back, turned by the enemy's
  // yaw. With no hit, mbWallStop stays clear and the next move with a wall contact tests again.
  if (!stage->checkLineRotY(ZeVector3(0, 120, 0), ZeVector3(0, 120, ahead ? 60.0f : -60.0f), e->mPos,
                            e->getAngle().y, &point, &plane, &polygon, em10_dmg::kStageKind, em10_dmg::kStageMask,
                            0))
    return;
  if (ahead) {
    e->changeLayerMotion(5, 56, 30.0f, 0.0f, 1.0f, 0);
    e->mActFlag &= ~em10_dmg::kFlagFaceDown;
    mMotionKind = 7;
  } else {
    e->changeLayerMotion(5, 55, 30.0f, 0.0f, 1.0f, 0);
    e->mActFlag |= em10_dmg::kFlagFaceDown;
    mMotionKind = 6;
  }
  // Ends the travel in move and keeps this wall test from running twice; the body then stays in
  // step 2 until it meets ground or its motion ends.
  mbWallStop = 1;
  // The wall's own sound, by its surface attribute, where the body struck it.
  if (sNoxSound* sound = sNoxSound::get()) {
    const f32 at[3] = {point.x, point.y, point.z};
    sound->playSeForOwners(polygon.mWord[sNoxCollision::HitPolygon::kAttr0], em10_dmg::kSeWallStop, at);
  }
  em10::spawnEffectOnEnemy(e, 16, 4);
}

void cEm10ActDmgLadder::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  const bool ground = em10_dmg::onGround(e);
  if (step() == 0) {
    // Stage 401's ladders stand by ledges: a contact at the edge is moved
    // onto the corrected point while the fall runs.
    if (ground && sItem::getStageNo() == em10_dmg::kLadderLedgeStage && !isMotionEnd() && em10::correctLanding(e))
      return;
    if (ground) {
      e->changeLayerMotion(5, 53, 10.0f, 0.0f, 1.0f, 0);
      e->mActFlag |= em10_dmg::kFlagLying;
      em10_dmg::land(this);
      e->mIsFly = false;
      em10_dmg::normalMask(this);
      step() = 1;
    } else if (isMotionEnd()) {
      e->mIsFly = false;
      step() = 2;
    }
    return;
  }
  em10::settleBody(this);
  // The landed body waits while the motion plays and the ground holds. After step 2, which began
  // without contact, a body still in the air passes straight through to the finish.
  if (!isMotionEnd() && ground) return;
  e->mIsFly = false;
  em10_dmg::normalMask(this);
  // Step 2 came down without touching the ground: no fall test.
  if (step() == 1 && ground) em10::applyFallDamage(e, mFlyStartY);
  finish();
}

void cEm10ActDmgFall::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  switch (step()) {
    case 0:
      turnToTargetYaw(e, 1000.0f, 0);
      // The difference is wrapped so that angles on both sides of the half turn count as close:
      // 3.14 and -3.14 differ by 6.28 unwrapped but by about 0.003 wrapped, which is within 0.01.
      if (std::fabs(cSub::wrapAngle(e->mDestDir - e->getAngle().y)) <= 0.01f) {
        e->changeLayerMotion(5, getToppleMotion(), 10.0f, 0.0f, 1.0f, 0);
        e->mIsFly = true;
        step() = 1;
      }
      break;
    case 1: {
      const f32 yaw = e->getAngle().y, d = em10_dmg::kToppleSpeed * getElapsed();
      // The step follows the facing: yaw 0 moves along positive z. It is added to the stored
      // position directly, so it runs along the axes of the parent if there is one.
      const ZeVector3 p = e->mPos + ZeVector3(std::sin(yaw) * d, 0.0f, std::cos(yaw) * d);
      if (std::fabs(p.x) <= em10_dmg::kPosLimit && std::fabs(p.z) <= em10_dmg::kPosLimit) e->setPosChecked(p);
      if (getMotionFrame() >= getDownFrame()) {
        e->mActFlag |= em10_dmg::kFlagDown;
        step() = 2;
      }
      break;
    }
    case 2:
      // Either contact or the end of the topple motion leads on, so the landing motion, effects
      // and damage also come when no contact is reported.
      if (!em10_dmg::onGround(e) && !isMotionEnd()) break;
      e->mScrAdj.mAdjustType = em10_dmg::kPushStateToppled;
      em10_dmg::normalMask(this);
      e->mObjAdj.mbSleep = false;
      e->mIsFly = false;
      e->changeLayerMotion(5, 72, 10.0f, 0.0f, 1.0f, 0);
      em10_dmg::land(this);
      em10::spawnEffectOnEnemy(e, 16, 31);
      // Over an edge the fall always costs, whatever the height.
      if (em10::isHostMachine()) e->subLife(em10::kFallDamage);
      step() = 3;
      break;
    default:
      em10::settleBody(this);
      finishAtMotionEnd();
      break;
  }
}

void cEm10ActDmgUpper::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  // Runs before the switch, so the body still travels in the move that lands it. With a parent the
  // launch motion plays without this added travel.
  if (step() <= 1 && mbNoParent) em10::travelFlat(e, mDirX, mDirZ, em10_dmg::kUpperSpeed * getElapsed());
  switch (step()) {
    case 0:
      // Ground contact is not tested during the first 30 frames, so touching the floor at the
      // launch does not count as a landing.
      if (getMotionFrame() > 30.0f) step() = 1;
      break;
    case 1:
      if (em10_dmg::onGround(e) && em10::correctLanding(e)) break;
      if (em10_dmg::onGround(e)) {
        e->changeLayerMotion(5, 58, 20.0f, 0.0f, 1.0f, 0);
        e->mActFlag |= em10_dmg::kFlagLying;
        em10_dmg::land(this);
        e->mIsFly = false;
        step() = 2;
      } else if (isMotionEnd()) {
        e->mIsFly = false;
        step() = 2;
      }
      break;
    default: {
      em10::settleBody(this);
      const bool ground = em10_dmg::onGround(e);
      if (!isMotionEnd() && ground) break;
      e->mObjAdj.mbSleep = false;
      // The launch's fall test, from the height at the hit.
      if (ground) em10::applyFallDamage(e, mHeight);
      finish();
      break;
    }
  }
}

// ---- Rising.

f32 cEm10ActRise::getRiseFrame(bool faceDown, bool skarn2, s32 wepType, bool em12, u32 motVarNo) {
  // The order decides. A face-up enemy with a type 2 parasite gets 40 even when its weapon type is
  // 11, while face down the parasite is ignored and type 11 gives 120. The variant number counts
  // by its lowest bit alone: 3 gives 99 or 89, 2 gives 169 or 119.
  if (skarn2 && !faceDown) return 40.0f;
  if (wepType == 7 || (wepType == 0 && em12)) return faceDown ? 20.0f : 42.0f;
  if (wepType == 11) return faceDown ? 120.0f : 90.0f;
  if (motVarNo & 1) return faceDown ? 99.0f : 89.0f;
  return faceDown ? 169.0f : 119.0f;
}

void cEm10ActRise::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  uEm10* em = mpEm10;
  uEnemy* skarn = em && em->mSkarnType == 2 ? em->mpSkarnUnit.get() : nullptr;
  const bool em12 = e->getKindId() == uEm10::kKindEm12;
  em10::settleBody(this);
  if (step() == 0) {
    mDownTime -= getElapsed();
    // A remaining time of exactly 0 waits one more move. Below zero, this move starts the get-up
    // and returns, so the frame tests further down begin with the next move.
    if (mDownTime >= 0.0f) return;
    closePrompt();
    e->mObjAdj.mbSleep = false;
    const s32 voice = em10::getVoiceCueEntry(8);
    if (!isFaceDown()) {
      if (em) em->playVoice(voice);
      if (skarn) {
        // Enemy and parasite must start their get-up motions together, so both are changed in the
        // same move, though with different second-to-last blend settings of 60 and 30.
        e->changeLayerMotion(8, 52, 60.0f, 0.0f, 1.0f, 0);
        skarn->changeLayerMotion(0, 52, 30.0f, 0.0f, 1.0f, 0);
      } else if (em) {
        em->playBaseMotion(48, 0);
      }
    } else {
      // After a down roll the get-up joins the roll's motion part way.
      if (e->mActionPrev == 15 || e->mActionPrev == 16) e->changeLayerMotion(9, 161, 10.0f, 30.0f, 1.0f, 0);
      else if (em) em->playBaseMotion(47, 0);
      if (em) em->playVoice(voice);
    }
    e->mActFlag |= 0x10;
    step() = 1;
    return;
  }
  const f32 frame = getMotionFrame();
  if (step() == 1 &&
      frame > getRiseFrame(isFaceDown(), skarn != nullptr, em ? em->mWepType : 0, em12, em ? em->mMotVarNo : 0)) {
    // From this frame the enemy no longer counts as lying. The face-down flag is cleared only on
    // the face-down path, and step 2 keeps the block from running twice.
    e->mActFlag &= ~(isFaceDown() ? em10_dmg::kFlagLying | em10_dmg::kFlagFaceDown : em10_dmg::kFlagLying);
    e->mBodyFlags &= ~0x8u;
    e->mDownFlags &= ~0x1u;
    step() = 2;
  }
  // Does not depend on the step, so the effect can come before or after the lying flag is cleared:
  // face up, the frame is 50, while the flag may go at 42 or 89. mbGround keeps it to one effect.
  if (em12 && !mbGround && frame >= (isFaceDown() ? 5.0f : 50.0f)) {
    mbGround = 1;
    em10_dmg::ground(this);
  }
  finishAtMotionEnd();
}
