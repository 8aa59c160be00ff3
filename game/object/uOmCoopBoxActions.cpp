// The co-op box's actions: wait, push, shake, the two breaks, the enemy's
// bang and the two-player ready on the box; ready, push-begin, push-loop and
// push-end on its players; the bang on the enemy.
#include "game/object/uOmCoopBoxActions.h"

#include <cmath>

#include "game/flow/manager/sEnemyShared.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/cOmPieceBuild.h"
#include "game/object/uOmCoopBox.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"

// Runs each push as two sets of small state machines, one on the box and one on its players, that
// start and watch each other. The box's push action starts an event action on the players whose
// bits are set, then waits for mSignal before it moves. The pushers in turn watch mbMoving to
// learn that the stroke is over, and mbHold tells them whether to request another stroke or to let
// go. The bang works the same way between the box and an enemy. Break actions raise mbBroken,
// which sends pushers away and keeps the other actions from asking for the wait again.
ZE_DTI_DEFINE(cOmCoopBoxAction, cAction, 0, 0)
ZE_DTI_DEFINE(cOmCoopBoxAction_om_act_dummy, cOmCoopBoxAction, 0, 0)
ZE_DTI_DEFINE(cOmCoopBoxAction_om_act_wait, cOmCoopBoxAction, 0, 0)
ZE_DTI_DEFINE(cOmCoopBoxAction_om_act_push, cOmCoopBoxAction, 0, 0)
ZE_DTI_DEFINE(cOmCoopBoxAction_om_act_shake, cOmCoopBoxAction, 0, 0)
ZE_DTI_DEFINE(cOmCoopBoxAction_om_act_down_break, cOmCoopBoxAction, 0, 0)
ZE_DTI_DEFINE(cOmCoopBoxAction_om_act_now_break, cOmCoopBoxAction_om_act_down_break, 0, 0)
ZE_DTI_DEFINE(cOmCoopBoxAction_om_act_bang, cOmCoopBoxAction_om_act_shake, 0, 0)
ZE_DTI_DEFINE(cOmCoopBoxAction_om_act_ready, cOmCoopBoxAction, 0, 0)
ZE_DTI_DEFINE(cOmCoopBoxActionPl, cEventAct, 0, 0)
ZE_DTI_DEFINE(cOmCoopBoxAction_pl_act_ready, cOmCoopBoxActionPl, 0, 0)
ZE_DTI_DEFINE(cOmCoopBoxAction_pl_act_push_begin, cOmCoopBoxActionPl, 0, 0)
ZE_DTI_DEFINE(cOmCoopBoxAction_pl_act_push_loop, cOmCoopBoxActionPl, 0, 0)
ZE_DTI_DEFINE(cOmCoopBoxAction_pl_act_push_end, cOmCoopBoxActionPl, 0, 0)
ZE_DTI_DEFINE(cOmCoopBoxAction_em_act_bang, cEventAct, 0, 0)

namespace {

// Rows stand in the order of uOmCoopBox::Act, whose values go to requestAction. getActionCount
// answers a literal 7, so a row added here needs that number and the enum changed with it.
const uPawn::ActionRow kCoopBoxRows[7] = {
    {&cOmCoopBoxAction_om_act_wait::DTI, 0},       {&cOmCoopBoxAction_om_act_push::DTI, 0},
    {&cOmCoopBoxAction_om_act_shake::DTI, 0},      {&cOmCoopBoxAction_om_act_down_break::DTI, 0},
    {&cOmCoopBoxAction_om_act_now_break::DTI, 0},  {&cOmCoopBoxAction_om_act_bang::DTI, 0},
    {&cOmCoopBoxAction_om_act_ready::DTI, 0},
};

// Given to motions whose end a step waits for through boxMotionOver; motions meant to keep running
// are started with 0.
constexpr u32 kMotionAttrOnce = 4;
constexpr f32 kMotionBlend = 10.0f;
// A bit of the player's own mPlayerMask. The box has a field of the same name with another layout,
// one bit per slot, so the two must not be mixed.
constexpr u8 kPlayerHeldBit = 0x4;
// Frame of the falling motion at which the breaking variant changes into its pieces.
constexpr f32 kPieceFrame = 45.0f;
// The first value loads mTimer when the pieces are built; the second is handed to stepBreakEnd for
// the later part of the break.
constexpr f32 kFirstBreakSeconds = 4.0f, kCullBreakSeconds = 5.0f;
constexpr u32 kEndBit = 0x80000000u;

// Answers 0 without an sFps, so timers fed from it stand still rather than jump.
f32 boxFrameStep() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 0.0f;
}

// A motion has ended, or none is playing (a box without its motion files).
bool boxMotionOver(const uModel& model) {
  const uModel::Motion& layer = model.mMotion[0];
  // Only layer 0 is looked at. Counting "no motion" as over matters to the steps that wait here:
  // without it a box lacking its files would never leave them.
  return layer.mMotionNo == uModel::kNoMotion ||
         (layer.mState & (uModel::Motion::kStatePassEnd | uModel::Motion::kStateReachedEnd)) != 0;
}

uPlayer* boxPlayerUnit(cUnit* unit) { return unit ? unit->castTo<uPlayer>() : nullptr; }

}  // namespace

const uPawn::ActionRow* uOmCoopBox::getActionTable() { return kCoopBoxRows; }

// ---- The box's actions

uOmCoopBox* cOmCoopBoxAction::getBox() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmCoopBox>() : nullptr;
}

// A dead partner counts as none, so a caller needs only the null test.
uPlayer* cOmCoopBoxAction::getPartnerPlayer() const {
  uPlayer* player = boxPlayerUnit(getPartner());
  return player && player->isAlive() ? player : nullptr;
}

// Derived starts call this first and set their own flags afterwards. Shake and bang raise
// mbShaking after it; called later, it would clear the flag again.
void cOmCoopBoxAction::start() {
  for (u8& b : mStep) b = 0;
  if (uOmCoopBox* box = getBox()) {
    box->mEventWord = 0;
    box->mSignal = 0;
    box->mbShaking = 0;
  }
}

void cOmCoopBoxAction_om_act_wait::start() {
  cOmCoopBoxAction::start();
  uOmCoopBox* box = getBox();
  if (!box) return;
  box->setMotionLayer0(0, kMotionBlend, 0.0f, 1.0f, 0);
  // Players may still be engaged when the box falls back to waiting, for example when one of two
  // has left. They are moved to the let-go action, whose end frees their slots.
  for (s32 n = 0; n < uOmCoopBox::kSlotNum; ++n)
    if (uPlayer* player = box->testPlayerBit(n) ? uOmCoopBox::playerOf(n) : nullptr)
      player->startEventAction(&cOmCoopBoxAction_pl_act_push_end::DTI, box, 0);
  box->returnSharedToHost();
  box->mShared[0] &= ~uOmCoopBox::kSharedPushing;
  box->mbMoving = 0;
  box->mbPartnerDone = 0;
  // A waiting box with a call prompt may have the computer partner called
  // to it; the partner's call checks this byte on its target.
  box->mbPartnerUse = box->getBoxVariant() != 6 ? 1 : 0;
}

void cOmCoopBoxAction_om_act_wait::end() {
  if (uOmCoopBox* box = getBox()) box->mbPartnerUse = 0;
}

void cOmCoopBoxAction_om_act_wait::move() {
  uOmCoopBox* box = getBox();
  if (!box) return;
  // setNavBlock may fail, so it is tried again each frame until it succeeds or mbNavApplied shows
  // the mark is already there; the step byte then stops the asking.
  if (mStep[0] == 0 && (box->mbNavApplied || box->setNavBlock(true))) mStep[0] = 1;
  box->mbPartnerDone = 0;
  if (!box->isTwoPlayer() && box->countPlayerBits() == 0) box->returnSharedToHost();
}

// Gives each engaged player the action for this stroke, then marks the box as moving. The box
// itself does not start its motion until move() has seen the pushers ready.
void cOmCoopBoxAction_om_act_push::start() {
  cOmCoopBoxAction::start();
  uOmCoopBox* box = getBox();
  if (!box) return;
  for (s32 n = 0; n < uOmCoopBox::kSlotNum; ++n) {
    uPlayer* player = box->testPlayerBit(n) ? uOmCoopBox::playerOf(n) : nullptr;
    if (!player) continue;
    // The upper half of the mask tells who is still holding: slot 2, for example, is tested at bit
    // 6. An engaged player without that bit is sent to let go instead of pushing.
    if (box->mPlayerMask >> (n + 4) & 1) {
      const bool first = box->mbFirstPush[n] != 0;
      // Used up here, so the next stroke of the same player starts with push_loop and not with
      // push_begin.
      box->mbFirstPush[n] = 0;
      ZeDTI* record = first ? static_cast<ZeDTI*>(&cOmCoopBoxAction_pl_act_push_begin::DTI)
                            : static_cast<ZeDTI*>(&cOmCoopBoxAction_pl_act_push_loop::DTI);
      player->startEventAction(record, box, 0);
    } else {
      player->startEventAction(&cOmCoopBoxAction_pl_act_push_end::DTI, box, 0);
    }
  }
  // Down until the stroke really begins; step 0 of move() raises it together with the box motion.
  box->mShared[0] &= ~uOmCoopBox::kSharedPushing;
  // Must be up before the pushers run their first frame, because they read a cleared mbMoving as
  // the end of the stroke.
  box->mbMoving = 1;
}

// Step 0 waits for the pushers, step 1 runs the stroke, and step 2 holds the box still until a new
// action is requested or too few players remain.
void cOmCoopBoxAction_om_act_push::move() {
  uOmCoopBox* box = getBox();
  if (!box) return;
  const u32 variant = box->getBoxVariant();
  switch (mStep[0]) {
    case 0: {
      for (s32 n = 0; n < uOmCoopBox::kSlotNum; ++n) {
        uPlayer* player = box->testPlayerBit(n) ? uOmCoopBox::playerOf(n) : nullptr;
        // Waits while a living pusher is in its event action and no signal has come. The pushers
        // share one signal byte, so the first to raise it releases the box for all slots.
        // Returning here also skips the attack node below.
        if (player && player->isAlive() && player->mActionNo == uPawn::kEventAction && box->mSignal == 0) return;
      }
      const s32 engaged = box->countPlayerBits();
      if (!box->isTwoPlayer() && engaged < box->mNeedPlayers) box->returnSharedToHost();
      box->setMotionLayer0(1, kMotionBlend, 0.0f, 1.0f, kMotionAttrOnce);
      box->playSeAt(uOmCoopBox::kSeStroke, box->mPos);
      // The stroke's speed: 1.5 with two engaged, otherwise 0.8 or 1.0 by the lone player's mSex.
      // Variant 6 sets 0, and push_loop then plays the player's motion at kPlayerLoopSpeed, 0.6,
      // instead.
      if (engaged >= 2) {
        box->mPushSpeed = 1.5f;
      } else {
        const s32 first = box->getFirstPlayerBit();
        uPlayer* player = uOmCoopBox::playerOf(first < 0 ? 0 : first);
        if (variant == 6) {
          box->mPushSpeed = 0.0f;
          if (player) {
            player->setStatusFlags(0x40 | 0x80, 0.0f);
            player->mSituationCode = 2;
          }
        } else {
          box->mPushSpeed = player && player->mSex == 1 ? 0.8f : 1.0f;
        }
      }
      // Has to follow setMotionLayer0, which was given a speed of 1.0 and would otherwise decide
      // the stroke's pace.
      box->mMotion[0].mSpeed = box->mPushSpeed;
      box->mShared[0] |= uOmCoopBox::kSharedPushing;
      mStep[0] = 1;
      break;
    }
    case 1:
      box->clampToRange();
      // Hitting the stage can end the range as well: this bit of the adjuster's hit flag is
      // enough, whatever the clamp has answered.
      if (box->mScrAdj.mHitFlag & 0x4) box->onRangeEnd();
      if (boxMotionOver(*box)) {
        // Tells the pushers that the stroke is done. They answer with a request or go back to
        // ready, while the box stays in step 2.
        box->mbMoving = 0;
        box->mShared[0] &= ~uOmCoopBox::kSharedPushing;
        mStep[0] = 2;
      }
      break;
    default: {
      const s32 engaged = box->countPlayerBits();
      // A one-player box waits until nobody is engaged. A two-player box gives up as soon as one
      // of them leaves, since 1 is less than mNeedPlayers of 2.
      if (!box->isTwoPlayer() && !box->mbBroken && engaged == 0) box->requestAction(uOmCoopBox::kActWait);
      if (box->isTwoPlayer() && engaged < box->mNeedPlayers) box->requestAction(uOmCoopBox::kActWait);
      break;
    }
  }
  // Placed after the switch so that the node is already on in the frame in which step 0 becomes 1;
  // it is enabled anew each frame from then on.
  if (variant == 8 && mStep[0] != 0) box->mHit.enableAttackNode(9, true, 0x1e000b, 16);
}

// Prompts go only when the box has reached its range end; otherwise they stay for the next push.
// The mesh is then marked where the stroke has left the box.
void cOmCoopBoxAction_om_act_push::end() {
  uOmCoopBox* box = getBox();
  if (!box) return;
  box->playSeAt(uOmCoopBox::kSeStrokeEnd, box->mPos);
  if (box->isAtRangeEnd()) box->removePushPrompts();
  box->setNavBlock(true);
}

// Answers true while the shake runs; callers have checked the box for null. On the last frame it
// restores the angle and zeroes mTimer, which the settle time then counts from 0.
bool cOmCoopBoxAction_om_act_shake::shakeStep(f32 dt) {
  uOmCoopBox* box = getBox();
  mTimer += dt;
  if (mTimer >= box->mShakeTime) {
    box->setAngle(mBaseAngle);
    mTimer = 0.0f;
    return false;
  }
  // The offset is always added to the stored base angle, so the shake cannot drift. With the
  // default amplitude of 1.5, at 0.03 s the sine of 1.5 is about 0.997, which gives an offset near
  // 0.015 on x.
  const f32 s = std::sin(50.0f * mTimer) * 0.01f;
  box->setAngle(mBaseAngle + box->mShakeAmp * s);
  return true;
}

void cOmCoopBoxAction_om_act_shake::start() {
  cOmCoopBoxAction::start();
  uOmCoopBox* box = getBox();
  if (!box) return;
  mBaseAngle = box->getAngle();
  mTimer = 0.0f;
  box->mbShaking = 1;
  box->playSeAt(uOmCoopBox::kSeShake, box->mPos);
}

void cOmCoopBoxAction_om_act_shake::move() {
  uOmCoopBox* box = getBox();
  if (!box) return;
  // Shakes first, then rests for mSettleTime before asking for the wait. With the default 0.2 s
  // and 0.5 s the whole action lasts about 0.7 s.
  if (mStep[0] == 0) {
    if (!shakeStep(boxFrameStep())) mStep[0] = 1;
    return;
  }
  mTimer += box->getObjectStep();
  if (mTimer >= box->mSettleTime) box->requestAction(uOmCoopBox::kActWait, uPawn::kNetFlagLocal);
}

// Restores the angle here too, because another action can cut the shake short before shakeStep has
// done so.
void cOmCoopBoxAction_om_act_shake::end() {
  if (uOmCoopBox* box = getBox()) {
    box->setAngle(mBaseAngle);
    box->mbShaking = 0;
  }
}

void cOmCoopBoxAction_om_act_down_break::start() {
  cOmCoopBoxAction::start();
  uOmCoopBox* box = getBox();
  if (!box) return;
  // Stage collision and push-out are switched off before the fall, so neither holds the box up or
  // shoves it aside.
  box->mScrAdj.mbSleep = true;
  box->mObjAdj.setAllSkip(true);
  // A hit from the back, side 1, plays motion 2 and any other side motion 3. The side is read from
  // the shared word, so it must be stored before this action starts.
  box->setMotionLayer0(box->getHitSide() == 1 ? 2 : 3, kMotionBlend, 0.0f, 1.0f, kMotionAttrOnce);
  // Pushers see this in endsEarly and leave; bang and ready see it and no longer request the wait
  // over the break.
  box->mbBroken = 1;
  box->setNavBlock(false);
}

// Shared end phase of both breaks, run each frame once the pieces exist. The setViewCull argument
// is passed on to stepBreakEnd.
void cOmCoopBoxAction_om_act_down_break::afterBuild(bool setViewCull) {
  uOmCoopBox* box = getBox();
  mTimer -= boxFrameStep();
  // Tested before stepBreakEnd, which is given the step byte to write and may move it on in this
  // same frame.
  if (mStep[0] == 1) box->mHit.enableAllDamageNodes(false, 0, 0);
  // Step 4 lasts one frame: it is set when the end bit goes up, and the next call turns it into 5
  // without running stepBreakEnd.
  if (mStep[0] == 4) {
    mStep[0] = 5;
  } else if (ompieces::stepBreakEnd(*box, &mStep[0], &mTimer, kCullBreakSeconds, setViewCull)) {
    box->mEventWord |= kEndBit;
    mStep[0] = 4;
  }
  // Comes last, so the model takes the body positions after the step has been updated.
  if (mStep[0] > 0) box->mBodySet.applyBodiesToModel(box, 2);
}

void cOmCoopBoxAction_om_act_down_break::move() {
  uOmCoopBox* box = getBox();
  if (!box) return;
  // Only variant 8 breaks into pieces. The others raise the end bit once, when the falling motion
  // is over, and then do nothing more.
  if (box->getBoxVariant() != 8) {
    if (mStep[0] == 0 && boxMotionOver(*box)) {
      box->mEventWord |= kEndBit;
      mStep[0] = 1;
    } else if (mStep[0] == 1) {
      mStep[0] = 2;
    }
    return;
  }
  if (mStep[0] == 0) {
    mTimer -= boxFrameStep();
    // The pieces come at frame 45, or as soon as the motion is over, so a box with a shorter
    // motion or none still breaks.
    if (box->mMotion[0].mFrame < kPieceFrame && !boxMotionOver(*box)) return;
    box->buildPieces(true);
    box->mHit.enableAttackNode(1, true, 0x1e000b, s32(0xffff0dff));
    mTimer = kFirstBreakSeconds;
    box->mFlags |= ompieces::kBreakFlag;
    mStep[0] = 1;
    return;
  }
  afterBuild(true);
}

// The break without a fall: no motion is started, and the attack node is on from the first moment
// instead of from the building of the pieces.
void cOmCoopBoxAction_om_act_now_break::start() {
  cOmCoopBoxAction::start();
  uOmCoopBox* box = getBox();
  if (!box) return;
  box->mScrAdj.mbSleep = true;
  box->mObjAdj.setAllSkip(true);
  box->setNavBlock(false);
  box->playSeAt(uOmCoopBox::kSeBreak, box->mPos);
  box->mHit.enableAttackNode(1, true, 0x1e000b, s32(0xffff0dff));
  box->mbBroken = 1;
}

void cOmCoopBoxAction_om_act_now_break::move() {
  uOmCoopBox* box = getBox();
  if (!box) return;
  if (box->getBoxVariant() != 8) {
    if (mStep[0] == 0) {
      box->mEventWord |= kEndBit;
      mStep[0] = 1;
    }
    return;
  }
  if (mStep[0] == 0) {
    box->buildPieces(false);
    mTimer = kFirstBreakSeconds;
    // Set here directly, which is why this break passes false to afterBuild where the falling one
    // passes true.
    box->mbViewCull = 1;
    box->setNavBlock(false);
    box->mFlags |= ompieces::kBreakFlag;
    mStep[0] = 1;
    return;
  }
  afterBuild(false);
}

void cOmCoopBoxAction_om_act_bang::start() {
  cOmCoopBoxAction::start();
  uOmCoopBox* box = getBox();
  if (!box) return;
  // The enemy's action is started from the box's, not the other way round, because the enemy gives
  // up when it finds the box in any action but kActBang.
  if (uEnemy* enemy = getPartner() ? getPartner()->castTo<uEnemy>() : nullptr)
    enemy->startEventAction(&cOmCoopBoxAction_em_act_bang::DTI, box, 0);
  mBaseAngle = box->getAngle();
  mTimer = 0.0f;
  box->mbShaking = 1;
  box->mSignal = 0;
}

void cOmCoopBoxAction_om_act_bang::move() {
  uOmCoopBox* box = getBox();
  if (!box) return;
  uEnemy* enemy = getPartner() ? getPartner()->castTo<uEnemy>() : nullptr;
  // The bang lasts only as long as the enemy stays in its event action. A broken box is left
  // alone, so that the wait does not replace the requested break.
  if (!enemy || enemy->mActionNo != uPawn::kEventAction) {
    if (!box->mbBroken) box->requestAction(uOmCoopBox::kActWait, uPawn::kNetFlagLocal);
    return;
  }
  if (mStep[0] == 0) {
    if (!box->mSignal) return;
    box->playSeAt(uOmCoopBox::kSeShake, box->mPos);
    if (!shakeStep(boxFrameStep())) mStep[0] = 1;
    return;
  }
  mTimer += box->getObjectStep();
  // Clearing the signal arms the box for the next blow. A blow that lands during the shake or the
  // settle time finds the byte already up and starts no second shake.
  if (mTimer >= box->mSettleTime) {
    box->mSignal = 0;
    mTimer = 0.0f;
    mStep[0] = 0;
  }
}

void cOmCoopBoxAction_om_act_bang::end() {
  if (uOmCoopBox* box = getBox()) box->mbShaking = 0;
}

void cOmCoopBoxAction_om_act_ready::start() {
  cOmCoopBoxAction::start();
  if (uOmCoopBox* box = getBox()) {
    box->mSignal = 0;
    box->mShared[0] &= ~uOmCoopBox::kSharedPushing;
  }
}

void cOmCoopBoxAction_om_act_ready::move() {
  uOmCoopBox* box = getBox();
  if (!box) return;
  // Without an engaged player getFirstPlayerBit is negative and slot 0 is looked at instead. If
  // that player is not in an event action, the box returns to waiting.
  const s32 first = box->getFirstPlayerBit();
  uPlayer* player = uOmCoopBox::playerOf(first < 0 ? 0 : first);
  if (!player || player->mActionNo != uPawn::kEventAction) {
    if (!box->mbBroken) box->requestAction(uOmCoopBox::kActWait, uPawn::kNetFlagLocal);
    box->returnSharedToHost();
    return;
  }
  player->mPlayerMask |= kPlayerHeldBit;
  // start() has cleared the signal, so this waits for a fresh one and raises the pushing bit once.
  if (mStep[0] == 0 && box->mSignal) {
    box->mShared[0] |= uOmCoopBox::kSharedPushing;
    mStep[0] = 1;
  }
}

void cOmCoopBoxAction_om_act_ready::end() {
  if (uPlayer* player = getPartnerPlayer()) player->mPlayerMask &= u8(~kPlayerHeldBit);
}

// ---- The players' actions

uOmCoopBox* cOmCoopBoxActionPl::getBox() const {
  // Resolved anew on each call, since the box may go away while the player's action runs; callers
  // must test for null.
  cUnit* unit = mpBox.get();
  return unit ? unit->castTo<uOmCoopBox>() : nullptr;
}

uPlayer* cOmCoopBoxActionPl::getPlayer() const { return boxPlayerUnit(mpPlayer.get()); }

s32 cOmCoopBoxActionPl::slot() const {
  const uPlayer* player = getPlayer();
  // Answers 0 both for slot 0 and for a missing player, so the result alone does not prove that
  // there is a player.
  return player ? s32(player->mPlayerNo) : 0;
}

void cOmCoopBoxActionPl::start() {
  cEventAct::start();
  uPlayer* player = boxPlayerUnit(getOwner());
  cUnit* partner = getPartner();
  uOmCoopBox* box = partner ? partner->castTo<uOmCoopBox>() : nullptr;
  sObjModel* objects = sObjModel::get();
  // An inactive box is treated as no box, which makes endsEarly abort on the first frame of the
  // actions that call it.
  if (box && objects && !objects->isActiveObject(box)) box = nullptr;
  mpPlayer = player;
  mpBox = box;
  mStepNo = 0;
  if (!player) return;
  player->mStatus = 0;
  player->mStatus2 = 0;
  // The list slot matches the motion numbers: slot 15 is the 0xF00 part, so index 4 is played as
  // 0xF04 for the first character.
  if (box) player->setMotionList(box->getPlayerMotionList(), uOmCoopBox::kPlayerListSlot);
}

// The player's held bit is cleared even when the box has gone; the box's own bits only while it is
// active. Ready and the push actions set those again in their start through markEngaged, but
// push_end does not, so after it the slot stays free.
void cOmCoopBoxActionPl::end() {
  cEventAct::end();
  uOmCoopBox* box = getBox();
  uPlayer* player = getPlayer();
  if (player) player->mPlayerMask &= u8(~kPlayerHeldBit);
  sObjModel* objects = sObjModel::get();
  if (!box || !player || (objects && !objects->isActiveObject(box))) return;
  const s32 n = slot();
  box->clearManagerBit(n);
  box->setHoldingBit(n, false);
  box->mbHolding[n] = 0;
}

// Actions that keep the player at the box pass true. The let-go action passes false and leaves the
// push-out node attributes as they are.
void cOmCoopBoxActionPl::stopSteps(bool pushOut) {
  uPlayer* player = getPlayer();
  if (!player) return;
  player->stopForEvent(1, 0, 1);
  player->setHitEnable(1, 1);
  if (pushOut) player->mObjAdj.setNodeAttrAll(1);
  player->setWeaponDraw(0, 1, 1);
}

// Counterpart of end(): takes the slot, marks the player as holding and stores the push side as
// the slot's state.
void cOmCoopBoxActionPl::markEngaged() {
  uOmCoopBox* box = getBox();
  if (!box) return;
  const s32 n = slot();
  box->setManagerBit(n);
  box->setHoldingBit(n, true);
  box->mbHolding[n] = 1;
  box->setPlayerState(n, u32(box->mPushDir));
}

// Called each frame after the walk-in, so the player stays at the face of a moving box. When there
// is no push point the player is not moved.
void cOmCoopBoxActionPl::placeOnPushPoint() {
  uOmCoopBox* box = getBox();
  uPlayer* player = getPlayer();
  if (!box || !player) return;
  ZeVector3 pos, angles;
  if (!box->getPushPoint(player, &pos, &angles)) return;
  player->setPosChecked(pos);
  player->setAngle(angles);
  player->syncWarpPosition(true, true);
}

void cOmCoopBoxActionPl::walkInStart() {
  uOmCoopBox* box = getBox();
  uPlayer* player = getPlayer();
  if (!box || !player) return;
  ZeVector3 pos, angles;
  // Without a push point the player's own place becomes the target, so the walk-in still runs to
  // its end and the action does not stall.
  if (!box->getPushPoint(player, &pos, &angles)) {
    pos = player->mPos;
    angles = player->getAngle();
  }
  const ZeVector3 from = player->mPos, fromAngles = player->getAngle();
  mWalkIn.setup(&from, &fromAngles, &pos, &angles, 0.1f, true);
}

bool cOmCoopBoxActionPl::walkInStep() {
  uPlayer* player = getPlayer();
  if (!player) return false;
  ZeVector3 pos = player->mPos, angles = player->getAngle();
  const bool going = mWalkIn.step(boxFrameStep(), &pos, &angles);
  player->setPosChecked(pos);
  player->setAngle(angles);
  return going;
}

// Called first in each frame of the ready and push actions. True means the caller must return
// *result at once, since box or player may be null.
bool cOmCoopBoxActionPl::endsEarly(s32* result) {
  uOmCoopBox* box = getBox();
  uPlayer* player = getPlayer();
  if (!box || !player) {
    *result = kStateAborted;
    return true;
  }
  player->mPlayerMask |= kPlayerHeldBit;
  // For a broken box mState may still be running; that state is returned as it is, and the
  // requested action 0 takes the player away.
  if (mState != kStateAborted && !box->mbBroken) return false;
  player->requestAction(0, uPawn::kNetFlagLocal);
  *result = mState;
  return true;
}

s32 cOmCoopBoxActionPl::idleStep() {
  uOmCoopBox* box = getBox();
  uPlayer* player = getPlayer();
  if (!box || !player) return kStateAborted;
  // mbAi was noted when this wait began. A player who has become computer-controlled since then
  // leaves at once, while one who already was keeps waiting.
  if (player->isComputerControlled() && !mbAi) {
    player->requestAction(0, uPawn::kNetFlagLocal);
    return kStateRunning;
  }
  // Nothing answered the request: after 10 seconds of object time the player leaves by himself.
  // Callers zero mTimer before entering the waiting step.
  mTimer += box->getObjectStep();
  if (mTimer >= uOmCoopBox::kIdleLeaveSeconds) player->requestAction(0, uPawn::kNetFlagLocal);
  return kStateRunning;
}

void cOmCoopBoxAction_pl_act_ready::start() {
  cOmCoopBoxActionPl::start();
  uOmCoopBox* box = getBox();
  uPlayer* player = getPlayer();
  if (!box || !player) return;
  player->mHit.enableAllDamageNodes(true, 0, 0);
  stopSteps(true);
  walkInStart();
  mpLetGo = nullptr;
  box->mbReadyBusy = 1;
  markEngaged();
  // Sent only for a player not controlled over the network, and after markEngaged, so the slot is
  // already taken when the request goes out. A one-player box sends its request later, after the
  // arrival motion.
  if (!player->isNetworkControlled() && box->isTwoPlayer())
    box->request(slot(), uOmCoopBox::kCodeInPosition, box->mPushDir);
}

s32 cOmCoopBoxAction_pl_act_ready::eventMove() {
  uOmCoopBox* box = getBox();
  uPlayer* player = getPlayer();
  if (player && box && player->mLife == 1) {
    player->requestAction(0, uPawn::kNetFlagLocal);
    return kStateRunning;
  }
  if (s32 stop = 0; endsEarly(&stop)) return stop;
  box->updateHoldState(player);
  const s32 n = slot();
  switch (mStepNo) {
    case 0: {
      if (walkInStep()) return kStateRunning;
      // An argument of 0 is a fresh arrival. push_loop passes 1 after a two-player stroke, and the
      // player goes straight to the waiting motion.
      const u32 index = mArg == 0 ? uOmCoopBox::kPlArrive : uOmCoopBox::kPlWait;
      player->playMotion(uOmCoopBox::playerMotion(player, index), kMotionBlend, 0.0f, 1.0f, kMotionAttrOnce);
      if (box->isTwoPlayer())
        if (sActionButton* buttons = sActionButton::get())
          mpLetGo = buttons->entry(box, 0, n, uOmCoopBox::kPromptLetGo, 0, 257, uOmCoopBox::kCaptionLetGo, 0.0f,
                                   nullptr, nullptr, 0, nullptr, -1, &uOmCoopBox::onLetGoPrompt, 0, 0, 0.0f,
                                   nullptr, 0);
      box->mbFirstPush[n] = 0;
      mStepNo = 1;
      return kStateRunning;
    }
    case 1:
      placeOnPushPoint();
      if (!boxMotionOver(*player)) return kStateRunning;
      if (box->isTwoPlayer()) {
        player->setStatusFlags(0x40 | 0x80, 0.0f);
        player->mSituationCode = 2;
      }
      player->playMotion(uOmCoopBox::playerMotion(player, uOmCoopBox::kPlWait), kMotionBlend, 0.0f, 1.0f, 0);
      if (!box->isTwoPlayer() && !player->isNetworkControlled()) {
        player->setHitEnable(0, 1);
        player->cancelHit();
        // A one-player box needs no partner, so the choice falls here: still holding asks for the
        // stroke, released asks to let go. A two-player box stays in step 2 until another action
        // replaces this one.
        if (box->mbHold[n]) box->request(n, uOmCoopBox::kCodeStart, box->mPushDir);
        else box->request(n, uOmCoopBox::kCodeLetGo, 0);
      }
      mbAi = player->isComputerControlled() ? 1 : 0;
      mTimer = 0.0f;
      mStepNo = 2;
      return kStateRunning;
    default:
      placeOnPushPoint();
      if (mpLetGo) mpLetGo->mEnable = 1;
      if (!box->isTwoPlayer()) return idleStep();
      return kStateRunning;
  }
}

// The prompt belongs to this action and is removed here however the action ends, so none is left
// on screen for a player who has gone.
void cOmCoopBoxAction_pl_act_ready::end() {
  cOmCoopBoxActionPl::end();
  if (sActionButton* buttons = sActionButton::get(); buttons && mpLetGo) buttons->remove(mpLetGo);
  mpLetGo = nullptr;
  if (uOmCoopBox* box = getBox()) box->mbReadyBusy = 0;
}

void cOmCoopBoxAction_pl_act_push_begin::start() {
  cOmCoopBoxActionPl::start();
  stopSteps(true);
  walkInStart();
  markEngaged();
}

s32 cOmCoopBoxAction_pl_act_push_begin::eventMove() {
  uOmCoopBox* box = getBox();
  uPlayer* player = getPlayer();
  if (s32 stop = 0; endsEarly(&stop)) return stop;
  const s32 n = slot();
  switch (mStepNo) {
    case 0:
      if (walkInStep()) return kStateRunning;
      player->playMotion(uOmCoopBox::playerMotion(player, uOmCoopBox::kPlFirstPush), kMotionBlend, 0.0f, 1.0f,
                         kMotionAttrOnce);
      mStepNo = 1;
      // Goes on in the same frame, so the box gets its signal without losing one.
      [[fallthrough]];
    case 1:
      placeOnPushPoint();
      box->updateHoldState(player);
      // The first push is the box's stroke too: the box waits for its signal.
      box->mSignal = 1;
      // Either end is enough: the player's motion being over or the box having stopped.
      if (!boxMotionOver(*player) && box->mbMoving) return kStateRunning;
      if (box->isTwoPlayer()) {
        player->startEventAction(&cOmCoopBoxAction_pl_act_push_loop::DTI, box, 0);
        return kStateFinished;
      }
      if (box->mbHold[n]) {
        player->setHitEnable(0, 1);
        player->cancelHit();
        box->request(n, uOmCoopBox::kCodeStart, 0);
        // Moving the step on makes the request go out once. A network-controlled player who is not
        // holding matches neither branch, stays in step 1 and is looked at again next frame.
        mStepNo = 2;
      } else if (!player->isNetworkControlled()) {
        player->setHitEnable(0, 1);
        player->cancelHit();
        box->request(n, uOmCoopBox::kCodeLetGo, 0);
        mStepNo = 3;
      }
      mbAi = player->isComputerControlled() ? 1 : 0;
      mTimer = 0.0f;
      return kStateRunning;
    default:
      placeOnPushPoint();
      return idleStep();
  }
}

void cOmCoopBoxAction_pl_act_push_loop::start() {
  cOmCoopBoxActionPl::start();
  uOmCoopBox* box = getBox();
  uPlayer* player = getPlayer();
  if (!box || !player) return;
  stopSteps(true);
  // Variant 7 turns off the player's stage collision for the push; end() turns it on again for
  // every variant.
  if (box->getBoxVariant() == 7) player->mScrAdj.mbSleep = true;
  placeOnPushPoint();
  // Starts at the frame the box's motion has reached, which keeps the player's steps matched to
  // the stroke.
  player->playMotion(uOmCoopBox::playerMotion(player, uOmCoopBox::kPlPushLoop), kMotionBlend, box->mMotion[0].mFrame,
                     1.0f, 0);
  player->mStatus |= 0x100000u;
  if (box->getBoxVariant() == 7 || box->getBoxVariant() == 8) box->addPushCamera(player);
  markEngaged();
}

s32 cOmCoopBoxAction_pl_act_push_loop::eventMove() {
  uOmCoopBox* box = getBox();
  uPlayer* player = getPlayer();
  if (s32 stop = 0; endsEarly(&stop)) return stop;
  const s32 n = slot();
  // A request is already out. A two-player pusher just stays, and a one-player pusher waits with
  // the idle limit.
  if (mStepNo != 0) return box->isTwoPlayer() ? kStateRunning : idleStep();
  box->mSignal = 1;
  placeOnPushPoint();
  player->mMotion[0].mSpeed = box->mPushSpeed > 0.0f ? box->mPushSpeed : uOmCoopBox::kPlayerLoopSpeed;
  box->updateHoldState(player);
  // The action is tested as well, because mbMoving is also down in the box's other actions, where
  // it does not mean a finished stroke.
  if (!box->mbMoving && box->mActionNo == uOmCoopBox::kActPush) {
    if (box->isTwoPlayer()) {
      player->startEventAction(&cOmCoopBoxAction_pl_act_ready::DTI, box, 1);
      return kStateFinished;
    }
    if (box->mbHold[n]) {
      player->setHitEnable(0, 1);
      player->cancelHit();
      box->request(n, uOmCoopBox::kCodeStart, 0);
    }
    mbAi = player->isComputerControlled() ? 1 : 0;
    mTimer = 0.0f;
    mStepNo = 1;
    return kStateRunning;
  }
  // Released in mid-stroke: the let-go request goes out at once, and step 1 keeps it from being
  // sent again next frame.
  if (!box->isTwoPlayer() && !player->isNetworkControlled() && !box->mbHold[n]) {
    player->setHitEnable(0, 1);
    player->cancelHit();
    box->request(n, uOmCoopBox::kCodeLetGo, 0);
    mTimer = 0.0f;
    mbAi = player->isComputerControlled() ? 1 : 0;
    mStepNo = 1;
  }
  return kStateRunning;
}

// Undoes what start() changed on the player, with the same variants tested for the camera so that
// adding and removing stay paired.
void cOmCoopBoxAction_pl_act_push_loop::end() {
  cOmCoopBoxActionPl::end();
  uPlayer* player = getPlayer();
  if (!player) return;
  player->mScrAdj.mbSleep = false;
  uOmCoopBox* box = getBox();
  if (box && (box->getBoxVariant() == 7 || box->getBoxVariant() == 8)) box->removePushCamera(player);
}

void cOmCoopBoxAction_pl_act_push_end::start() {
  cOmCoopBoxActionPl::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  stopSteps(false);
  player->playMotion(uOmCoopBox::playerMotion(player, uOmCoopBox::kPlLetGo), kMotionBlend, 0.0f, 1.0f,
                     kMotionAttrOnce);
}

// Needs only the player, not the box, so letting go still finishes when the box has been removed.
s32 cOmCoopBoxAction_pl_act_push_end::eventMove() {
  uPlayer* player = getPlayer();
  if (!player) return kStateAborted;
  player->mPlayerMask |= kPlayerHeldBit;
  if (mState == kStateAborted) {
    player->requestAction(0, uPawn::kNetFlagLocal);
    return kStateAborted;
  }
  if (mStepNo == 0 && boxMotionOver(*player)) {
    player->requestAction(0, uPawn::kNetFlagLocal);
    mStepNo = 1;
    return kStateFinished;
  }
  return kStateRunning;
}

// ---- The enemy's bang

uOmCoopBox* cOmCoopBoxAction_em_act_bang::getBox() const {
  cUnit* unit = mpBox.get();
  return unit ? unit->castTo<uOmCoopBox>() : nullptr;
}

void cOmCoopBoxAction_em_act_bang::start() {
  cEventAct::start();
  uEnemy* enemy = getOwner() ? getOwner()->castTo<uEnemy>() : nullptr;
  cUnit* partner = getPartner();
  uOmCoopBox* box = partner ? partner->castTo<uOmCoopBox>() : nullptr;
  mpBox = box;
  mStepNo = 0;
  mbLatch = 0;
  if (!enemy || !box) return;
  // Preset with the enemy's own place, because the answer of getPushPoint is not tested here.
  ZeVector3 pos = enemy->mPos, angles = enemy->getAngle();
  box->getPushPoint(enemy, &pos, &angles);
  const ZeVector3 from = enemy->mPos, fromAngles = enemy->getAngle();
  mApproach.setup(&from, &fromAngles, &pos, &angles, 0.1f, true);
  // The enemy takes its motions from the same list as the players, in the same slot: the bang
  // loop, index 65, is played as 0xF41.
  enemy->setMotionList(box->getPlayerMotionList(), uOmCoopBox::kPlayerListSlot);
  // Lets the enemy stand right against the box without being pushed off; end() turns both back on.
  enemy->mObjAdj.setAllSkip(true);
  enemy->mScrAdj.mbSleep = true;
}

s32 cOmCoopBoxAction_em_act_bang::eventMove() {
  uEnemy* enemy = getOwner() ? getOwner()->castTo<uEnemy>() : nullptr;
  uOmCoopBox* box = getBox();
  if (!enemy) return kStateAborted;
  // The box leads: once it has left the bang, the enemy stops too, whatever step it is in.
  if (!box || box->mActionNo != uOmCoopBox::kActBang) {
    enemy->requestAction(0, uPawn::kNetFlagLocal);
    return kStateFinished;
  }
  switch (mStepNo) {
    case 0: {
      ZeVector3 pos = enemy->mPos, angles = enemy->getAngle();
      const bool going = mApproach.step(enemy->getActionStep(), &pos, &angles);
      enemy->setPosChecked(pos);
      enemy->setAngle(angles);
      if (going) break;
      enemy->setMotionLayer0(uOmCoopBox::kPlayerMotionBase | uOmCoopBox::kEmApproach, 0.0f, 0.0f, 1.0f,
                             kMotionAttrOnce);
      mStepNo = 1;
      break;
    }
    case 1: {
      if (boxMotionOver(*enemy))
        enemy->setMotionLayer0(uOmCoopBox::kPlayerMotionBase | uOmCoopBox::kEmBangLoop, kMotionBlend, 0.0f, 1.0f, 0);
      // The blow lands once per raise of the motion's first event bit.
      const bool blow = (enemy->mMotion[0].mSequence[0] & 1u) != 0;
      if (blow && !mbLatch) {
        box->damage(uOmCoopBox::kBangPoints, 0.0f);
        // Releases step 0 of the box's bang, which answers the blow with a shake.
        box->mSignal = 1;
        mbLatch = 1;
      } else if (!blow) {
        mbLatch = 0;
      }
      const sNoxNetwork* network = sNoxNetwork::get();
      // Only the host decides that the box breaks. Without a network or a running session this
      // machine counts as the host.
      const bool host = !network || !network->isSessionUp() || network->isHost();
      if (host && box->mLife < 1) {
        enemy->setMotionLayer0(uOmCoopBox::kPlayerMotionBase | uOmCoopBox::kEmBreak, 60.0f, 0.0f, 1.0f,
                               kMotionAttrOnce);
        box->requestAction(uOmCoopBox::kActNowBreak);
        // Set at once and not left to the break's start, so the box's own bang does not ask for
        // the wait in between.
        box->mbBroken = 1;
        box->mbBrokenFlag = 1;
        mStepNo = 2;
      }
      break;
    }
    default:
      if (boxMotionOver(*enemy)) {
        enemy->requestAction(0, uPawn::kNetFlagLocal);
        return kStateFinished;
      }
      break;
  }
  return kStateRunning;
}

// Needs no box, so the enemy gets its collision back even when the box has gone.
void cOmCoopBoxAction_em_act_bang::end() {
  cEventAct::end();
  if (uEnemy* enemy = getOwner() ? getOwner()->castTo<uEnemy>() : nullptr) {
    enemy->mObjAdj.setAllSkip(false);
    enemy->mScrAdj.mbSleep = false;
  }
}
