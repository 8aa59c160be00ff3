// The kick sequence: properties and init, the phase clock, the inputs and
// their co-op path, the wait, push and motion actions, and the player's
// event with its motion sequences.
#include "game/object/s508/uOm095e_Kick.h"

#include "core/math/ZeRandom.h"
#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rPos.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/sActionButton.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/pad/sNoxPad.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Plays the kick as a chain of phases, where a phase is one row of the action table and the row's
// argument tells the shared action classes which phase they serve. Prompt presses and clock
// results both become numbered input kinds; requestPlayerUse passes them to applyInput, which
// lowers mABPoint or requests the next row. cActPush loads mABPoint and mLimitTimer, and
// moveObject watches them to turn a met quota or a spent limit into the next input. cActPush and
// cActMotion also start cActPlAct on the player with the same phase number, so the player's
// motions follow the piece.
ZE_DTI_DEFINE(uOm095e_Kick, uOmS508_Break, 0, uOm095e_Kick::kKindId)
ZE_DTI_DEFINE(uOm095e_Kick::cActWait, uOmS508_Break::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm095e_Kick::cActPush, uOmS508_Break::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm095e_Kick::cActMotion, uOmS508_Break::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm095e_Kick::cActPlAct, uOmS508_Break::cActPlBase, 0, 0)

namespace s508kick {

using Kick = uOm095e_Kick;

// Rows must stay in the order of the Phase enum, because phase numbers are passed to requestAction
// as row numbers. The second column reaches the action as mArg: rows 2 to 6 share cActPush and
// differ only in that number.
const uPawn::ActionRow kRows[Kick::kPhaseNum] = {
    {&Kick::cActWait::DTI, Kick::kPhaseWait},      {&Kick::cActMotion::DTI, Kick::kPhaseFailure},
    {&Kick::cActPush::DTI, Kick::kPhasePushA},     {&Kick::cActPush::DTI, Kick::kPhasePushB},
    {&Kick::cActPush::DTI, Kick::kPhasePunch},     {&Kick::cActPush::DTI, Kick::kPhasePunchMore},
    {&Kick::cActPush::DTI, Kick::kPhaseUpper},     {&Kick::cActMotion::DTI, Kick::kPhaseFinish},
    {&uOmS508_Break::cActEnd::DTI, Kick::kPhaseDone},
};

// getResourceCount repeats the row count as 8, so both have to change together. The soft path is
// listed twice and the type tells the zone shapes from the points.
const uWork::ResourceRow kResources[8] = {
    {"pawn\\om\\om095e\\model\\om095E", &rModel::DTI},
    {"pawn\\om\\om095e\\motion\\om095e", &rMotionList::DTI},
    {"pawn\\om\\om095e\\motion\\om095e_pl", &rMotionList::DTI},
    {"pawn\\om\\om095e\\soft\\om095e", &rAreaHitShape::DTI},
    {"pawn\\om\\om095e\\soft\\om095e", &rPos::DTI},
    {"sound\\se\\om\\se_om095e", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om095e", &rSoundMotionSe::DTI},
    {nullptr, &ZeObject::DTI},
};

// The input kind that leads into each action row (the wait has none).
constexpr s32 kActionOfInput[Kick::kInputNum] = {Kick::kPhasePushA, -1, -1, Kick::kPhasePunchMore,
                                                 Kick::kPhaseFinish, Kick::kPhaseFailure, Kick::kPhasePushB,
                                                 Kick::kPhasePunch, Kick::kPhaseUpper};

// The motion sequences by phase (failure, push A, push B, punch, punch
// again, upper, finish); the wait and the end have none.
constexpr s8 kSequences[Kick::kPhaseNum][3] = {
    {Kick::kSeqHold, 0, 0}, {7, Kick::kSeqBack, 0}, {0, 1, Kick::kSeqLoop}, {2, 3, Kick::kSeqLoop},
    {4, 1, Kick::kSeqLoop}, {5, 1, Kick::kSeqLoop}, {8, Kick::kSeqHold, 0},  {6, Kick::kSeqBack, 0},
    {Kick::kSeqHold, 0, 0}};
// Indexed by phase: only kPhasePunchMore (78) and kPhaseFinish (79) have an effect, and 0 makes
// cActPlAct skip the spawn.
constexpr u32 kSequenceEffects[Kick::kPhaseNum] = {0, 0, 0, 0, 0, 78, 0, 79, 0};

// The prompt that cActPush shows for a phase. mCallbackValue is an input kind, not a phase: the
// row of kPhaseUpper returns 4, which kActionOfInput turns into kPhaseFinish.
struct PhasePrompt {
  s32 mWord;  // 0: one of the punch words by the random draw
  s32 mButton;
  s32 mCallbackValue;
};
// The empty rows belong to phases that do not run cActPush. Both punch rows return kind 3, so the
// first punch and the later ones advance through the same input.
constexpr PhasePrompt kPrompts[Kick::kPhaseNum] = {
    {}, {}, {1302, 192, 1}, {1820, 181, 2}, {0, 183, 3}, {0, 183, 3}, {783, 182, 4}, {}, {}};

bool isSessionUp() {
  const sNoxNetwork* network = sNoxNetwork::get();
  return network && network->isSessionUp();
}

// Null stands for an empty slot and for a dead unit alike, so callers need a single test.
uPlayer* livePlayer(s32 slot) {
  uPlayer* player = coopobject::playerOf(slot);
  return player && player->isAlive() ? player : nullptr;
}

}  // namespace s508kick

const uPawn::ActionRow* uOm095e_Kick::getActionTable() { return s508kick::kRows; }
const uWork::ResourceRow* uOm095e_Kick::getResourceTable() { return s508kick::kResources; }

// An unknown phase gets the wait's row, which starts with a marker, so cActPlAct plays no motion
// for it.
const s8* uOm095e_Kick::getSequence(s32 phase) {
  return phase >= 0 && phase < kPhaseNum ? s508kick::kSequences[phase] : s508kick::kSequences[kPhaseWait];
}

u32 uOm095e_Kick::getSequenceEffect(s32 phase) {
  return phase >= 0 && phase < kPhaseNum ? s508kick::kSequenceEffects[phase] : 0;
}

// The group holds the starting values of the phases. mABPoint and mLimitTimer, registered after
// it, are the running values that the presses and the clock change.
void uOm095e_Kick::registerProperties(ZePropertyList* list) {
  list->addMarker(this, ZeProperty::kGroup, "goal");
  list->addMember(this, "mABPoint_PushA", ZeProperty::kS32, &mABPoint_PushA);
  list->addMember(this, "mABPoint_PushB", ZeProperty::kS32, &mABPoint_PushB);
  list->addMember(this, "mABPoint_Punch", ZeProperty::kS32, &mABPoint_Punch);
  list->addMember(this, "mLimitTimer_PushA", ZeProperty::kF32, &mLimitTimer_PushA);
  list->addMember(this, "mLimitTimer_PushB", ZeProperty::kF32, &mLimitTimer_PushB);
  list->addMember(this, "mLimitTimer_Punch", ZeProperty::kF32, &mLimitTimer_Punch);
  list->addMember(this, "mLimitTimer_Upper", ZeProperty::kF32, &mLimitTimer_Upper);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMember(this, "mABPoint", ZeProperty::kS32, &mABPoint, 1);
  list->addMember(this, "mLimitTimer", ZeProperty::kF32, &mLimitTimer, 1);
  uOmS508_Break::registerProperties(list);
}

void uOm095e_Kick::init() {
  uOmS508_Break::init();
  mABPoint_PushA = 30;
  const uPlayer* first = coopobject::playerOf(0);
  // The quota is chosen once, here: 60 when player 0 is computer controlled at this moment,
  // otherwise 90, also when the slot is empty.
  mABPoint_PushB = first && first->isComputerControlled() ? kPushBComputer : 90;
  mABPoint_Punch = 5;
  mLimitTimer_PushA = mLimitTimer_PushB = mLimitTimer_Punch = 10.0f;
  mLimitTimer_Upper = 2.0f;
}

void uOm095e_Kick::moveObject() {
  uObjModel::moveObject();
  const uPlayer* first = coopobject::playerOf(0);
  // Only the machine that controls player 0 runs the clock and decides the phase changes.
  // Elsewhere they arrive through onRequest2.
  if (!first || first->isNetworkControlled() || first->isInactive()) return;
  // The clock stops once the quota is met, so the limit cannot run out while the next phase is
  // still being requested.
  if (mABPoint > 0) mLimitTimer -= getObjectStep();
  if (isQuotaMet()) {
    // Kinds 6, 7 and 8 lead to push B, the first punch and the upper. The upper has no branch here
    // because its prompt press, kind 4, leads on to the finish.
    if (mActionNo == kPhasePushA) requestPlayerUse(0, 6);
    else if (mActionNo == kPhasePushB) requestPlayerUse(0, 7);
    else if (mActionNo == kPhasePunch || mActionNo == kPhasePunchMore) requestPlayerUse(0, 8);
  }
  // The comparison relies on push A to upper being consecutive in the enum. Kind 5 leads to the
  // failure row.
  if (mActionNo >= kPhasePushA && mActionNo <= kPhaseUpper && mLimitTimer <= 0.0f) requestPlayerUse(0, 5);
}

// ---- Inputs

bool uOm095e_Kick::applyInput(s32 player, s32 kind) {
  uPlayer* p = s508kick::livePlayer(player);
  if (!p || kind < 0 || kind >= kInputNum) return false;
  if (kind == 1 || kind == 2) {
    const sNoxPad* pads = sNoxPad::get();
    // A quota of 30 takes 30 presses on a pad but 6 on another input device, at 5 points each. The
    // count may drop below zero, which is why isQuotaMet tests for <= 0.
    mABPoint -= pads && pads->getInputKind() != sNoxPad::kInputPad ? kPressOther : kPressPad;
    return true;
  }
  // The count drops before the new punch row is requested, because cActPush::onStart derives the
  // prompt's value from it.
  if (kind == 3) --mABPoint;
  // Kinds 1 and 2 have -1 in this table and must have returned above. The player passed here
  // becomes the action's partner, which cActPush and cActMotion fetch again with getPartnerPlayer.
  requestAction(s508kick::kActionOfInput[kind], kNetFlagLocal, p, -1, 0);
  return true;
}

void uOm095e_Kick::requestPlayerUse(s32 player, s32 kind) {
  // The input takes effect here at once, without waiting for an answer from the session.
  applyInput(player, kind);
  // The presses stay here; the phase changes go to every member.
  if (kind == 0 || kind > 2) request(player, kind, 0);
}

void uOm095e_Kick::onRequest(s32 a, s32 b, s32) {
  // There is no reservation as in the base class. Outside a session nothing is left to do, since
  // requestPlayerUse has already applied the input.
  if (s508kick::isSessionUp()) sendNetRequest(a, b, 0);
}

void uOm095e_Kick::onRequest2(s32 a, s32 b, s32) {
  // A peer's record: only a player with a unit and a kind of the table.
  if (!s508kick::livePlayer(a) || b < 0 || b >= kInputNum) {
    ++mDroppedRequests;
    return;
  }
  // This machine's own player made the input itself already.
  if (coopobject::playerOf(a)->isNetworkControlled()) applyInput(a, b);
}

void uOm095e_Kick::onPromptPress(cUnit* owner, s32 slot, s32 value, s32, f32) {
  // The prompt's callback value arrives as the input kind. The owner is cast because the callback
  // is static and receives a plain unit.
  uOm095e_Kick* kick = owner ? owner->castTo<uOm095e_Kick>() : nullptr;
  if (kick && s508kick::livePlayer(slot)) kick->requestPlayerUse(slot, value);
}

void uOm095e_Kick::setHeld(uPlayer& player, bool on) {
  // Bit 0x200000 of the unit's flag word: bit 0x20 of its mode byte.
  constexpr u32 kModeBit = kUnitFlagHeld >> 16;
  const u32 mode = player.getTransMode();
  player.setTransMode(on ? mode | kModeBit : mode & ~kModeBit);
}

void uOm095e_Kick::applyHeldRule(uPlayer& player) {
  // Held by the kick while the motion's event bit says so.
  setHeld(player, (player.mMotion[0].mSequence[0] & kEventHeld) != 0);
}

// ---- The kick's actions

void uOm095e_Kick::cActWait::onStart(uOmS508_Break& piece) {
  auto& kick = static_cast<uOm095e_Kick&>(piece);
  // The prompt needs zone 0, so without that shape none is shown. Its callback value kPhaseWait is
  // 0, which as an input kind starts push A.
  if (cAreaHit* zone = kick.getZone(0))
    if (sActionButton* buttons = sActionButton::get())
      mPrompt.set(buttons->entry(&kick, 1, 0, kWaitKind, kWaitMode, kWaitWord, kWaitButton, 0.0f, zone, nullptr, 0,
                                 nullptr, -1, &onPromptPress, kPhaseWait, 0, 0.0f, nullptr, 0));
  kick.enableZones(true);
  kick.playPieceMotion(0, kWaitAttr);
  kick.setPosChecked(ZeVector3(0, 0, 0));
  // Life is refilled on every entry, because the finish sets it to zero.
  kick.mLife = kick.mLifeMax = kLife;
}

void uOm095e_Kick::cActWait::onEnd(uOmS508_Break& piece) {
  mPrompt.remove();
  piece.enableZones(false);
}

void uOm095e_Kick::cActPush::onStart(uOmS508_Break& piece) {
  auto& kick = static_cast<uOm095e_Kick&>(piece);
  uPlayer* player = getPartnerPlayer();
  // Without an active partner the phase cannot be played, so the piece returns to the wait before
  // any count, clock or prompt is set.
  if (!player || player->isInactive()) {
    kick.requestAction(kPhaseWait, 0, nullptr, -1, 0);
    return;
  }
  player->startEventAction(&cActPlAct::DTI, &kick, mArg, 0);
  // An argument outside the push phases falls back to push A, which keeps the index into kPrompts
  // valid.
  const s32 phase = mArg >= kPhasePushA && mArg <= kPhaseUpper ? mArg : kPhasePushA;
  switch (phase) {
    // The count has to be reloaded for the new phase: a leftover 0 would let moveObject treat the
    // phase as passed at once.
    case kPhasePushA: kick.mABPoint = kick.mABPoint_PushA, kick.mLimitTimer = kick.mLimitTimer_PushA; break;
    case kPhasePushB: kick.mABPoint = kick.mABPoint_PushB, kick.mLimitTimer = kick.mLimitTimer_PushB; break;
    case kPhasePunch: kick.mABPoint = kick.mABPoint_Punch, kick.mLimitTimer = kick.mLimitTimer_Punch; break;
    // No input lowers this 1. It keeps the count above zero so that the clock runs for the upper's
    // two seconds.
    case kPhaseUpper: kick.mABPoint = 1, kick.mLimitTimer = kick.mLimitTimer_Upper; break;
    default: break;  // further punches keep the count and the clock
  }
  const s508kick::PhasePrompt& row = s508kick::kPrompts[phase];
  const bool punch = phase == kPhasePunch || phase == kPhasePunchMore;
  const s32 word = punch ? kPunchWords[ZeRandom::next() % 3] : row.mWord;
  // With a quota of 5 the first punch shows 5 - 5 + 4 = 4, and after two presses the count of 3
  // gives 6.
  const f32 value = punch ? f32(kick.mABPoint_Punch - kick.mABPoint + 4) : 0.0f;
  if (sActionButton* buttons = sActionButton::get())
    mPrompt.set(buttons->entry(&kick, 1, 0, kPhaseKind, kPhaseMode, word, row.mButton, value, nullptr, nullptr, 0,
                               nullptr, -1, &onPromptPress, row.mCallbackValue, 0, 0.0f, nullptr, 0));
  if (punch) kick.playPieceMotion(kKickPunchMotion);
}

void uOm095e_Kick::cActPush::onMove(uOmS508_Break& piece) {
  const uPlayer* player = getPartnerPlayer();
  // Losing the partner in the middle of a phase sends the piece back to the wait, as does bit 0 of
  // his mStatus2.
  if (!player || (player->mStatus2 & 1)) piece.requestAction(kPhaseWait, 0, nullptr, -1, 0);
}

void uOm095e_Kick::cActPush::onEnd(uOmS508_Break&) { mPrompt.remove(); }

// Serves both the failure and the finish. The finish changes the piece first, then the view, the
// main state and the partner; the failure only starts the player's event and the timer.
void uOm095e_Kick::cActMotion::onStart(uOmS508_Break& piece) {
  mbViewsPushed = 0;
  mTimer = kMotionSeconds;
  if (mArg == kPhaseFinish) {
    piece.mbStart = 1;
    piece.setLife(0);
    spawnGroupEffect(&piece, kFinishEffect);
    piece.playPieceMotion(kKickFinishMotion);
  }
  uPlayer* player = getPartnerPlayer();
  if (!player || player->isInactive()) {
    piece.requestAction(kPhaseWait, 0, nullptr, -1, 0);
    return;
  }
  player->startEventAction(&cActPlAct::DTI, &piece, mArg, 0);
  if (mArg != kPhaseFinish) return;
  if (sNoxCamera* cameras = sNoxCamera::get()) {
    cameras->pushViewState();
    // Remembers that a view state was pushed, so that onEnd pops only what was pushed here.
    mbViewsPushed = 1;
    if (cGameSys* sys = sInfoMan::env().mpGameSys) sys->setSceneState(0, true);
    cameras->updateViewLayout();
    cameras->updateViewLayout();
    cameras->setCameraForAllViews(player->mpCameraCtrl.get());
  }
  if (cNoxMainState* main = cNoxMainState::get()) {
    main->setStopFlag(kStopFlags, cNoxMainState::kStopEvent);
    main->setStatusFlag(kStatusSequence);
  }
  // The partner is frozen and hidden for the length of the finish; onEnd gives both back.
  if (uPlayer* partner = player->getPartner(0)) {
    partner->resetChain();
    partner->setMove(false);
    partner->setDraw(false);
  }
}

void uOm095e_Kick::cActMotion::onMove(uOmS508_Break& piece) {
  uPlayer* player = getPartnerPlayer();
  if (mArg != kPhaseFinish) {
    // The failure also ends early, as soon as the player has left the event, which his sequence
    // does by itself when motion 7 is over.
    if (!player || !player->isEventActionOf(&cActPlAct::DTI)) {
      piece.requestAction(kPhaseWait, 0, nullptr, -1, 0);
      return;
    }
    // The timer is tested before this move's step is taken off, so the request comes one move
    // after it reaches zero.
    if (mTimer <= 0.0f) piece.requestAction(kPhaseWait, 0, nullptr, -1, 0);
    mTimer -= piece.getObjectStep();
  } else if (!mStep[0] && piece.isMotionEnded()) {
    // The step flag makes the end request go out once, although the motion stays ended on later
    // moves.
    mStep[0] = 1;
    piece.requestEnd(kNetFlagLocal);
  }
  if (player) applyHeldRule(*player);
}

// Undoes what the finish set up in onStart: view state, stop and status flags, and the partner's
// movement and drawing. A failure stops after the held mark.
void uOm095e_Kick::cActMotion::onEnd(uOmS508_Break&) {
  uPlayer* player = getPartnerPlayer();
  if (!player || player->isInactive()) return;
  setHeld(*player, true);
  if (mArg != kPhaseFinish) return;
  if (sNoxCamera* cameras = sNoxCamera::get(); cameras && mbViewsPushed) cameras->popViewState();
  mbViewsPushed = 0;
  if (cNoxMainState* main = cNoxMainState::get()) {
    main->clearStopFlag(kStopFlags, cNoxMainState::kStopEvent);
    main->clearStatusFlag(kStatusSequence);
  }
  player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
  if (uPlayer* partner = player->getPartner(0)) {
    partner->resetChain();
    partner->setMove(true);
    partner->setDraw(true);
  }
}

// ---- The player's event

void uOm095e_Kick::cActPlAct::onStart(uPlayer& player, uOmS508_Break& piece) {
  mIndex = 0;
  mbInterpolating = 0;
  player.setHitEnable(1, 1);
  player.setWeaponDraw(0, 1, 1);
  // Only push A moves the player smoothly to point 0, and onMove waits for that. The finish puts
  // him on point 1 at once and turns his hits off; the other phases leave him where he stands.
  if (mArg == kPhasePushA) {
    piece.startToPoint(player, 0, kToPointSeconds);
    mbInterpolating = 1;
  } else if (mArg == kPhaseFinish) {
    piece.placeAtPoint(player, 1);
    player.setHitEnable(0, 1);
  }
}

void uOm095e_Kick::cActPlAct::onMove(uPlayer& player, uOmS508_Break& piece) {
  // Written again on every move, so the lock is kept topped up for as long as the event runs.
  if (player.mpOpeWepSlot) player.mpOpeWepSlot->mLockTime = kWeaponLockSeconds;
  applyHeldRule(player);
  const s8* sequence = getSequence(mArg);
  switch (step()) {
    case 0:
      // The first motion and its effect wait until the controller has brought the player to his
      // point.
      if (mbInterpolating && player.moveByController(false)) return;
      if (const u32 effect = getSequenceEffect(mArg)) {
        if (sNoxEffect* effects = sNoxEffect::get()) {
          sNoxEffect::EffectKey key;
          key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindEnemy;
          key.mWord[sNoxEffect::EffectKey::kIdLow] = kSeqEffectGroup;
          key.mWord[sNoxEffect::EffectKey::kNo] = effect;
          effects->spawnOnUnit(key, &player, -1);
        }
      }
      step() = 1;
      [[fallthrough]];
    case 1: {
      const s8 entry = sequence[mIndex];
      // A marker in first place, as in the rows of the wait and the end, means there is nothing to
      // play.
      if (entry < 0) {
        step() = 10;
        return;
      }
      // The marker after a motion decides how it is played. Push A's {0, 1, kSeqLoop} plays 0xF00
      // once, then loops 0xF01. A row needs its marker within the three columns, or this read
      // leaves the row.
      const s8 next = sequence[mIndex + 1];
      player.playMotion(0xF00u + u32(entry), kPlBlend, 0.0f, 1.0f, next == kSeqLoop ? 0u : kAttrOnce);
      player.setWaitPosture(0xFFFF);
      // Step 2 waits for the next motion, 3 waits to give control back, and 10 has no case, so the
      // current motion simply stays.
      step() = next == kSeqBack ? 3 : (next == kSeqLoop || next == kSeqHold) ? 10 : 2;
      return;
    }
    case 2:
      if (!(player.mMotion[0].mState & kReachedEnd)) return;
      ++mIndex;
      step() = 1;
      return;
    case 3:
      if (!(player.mMotion[0].mState & kPassEnd)) return;
      // Ends the event from the player's side; step 11 then keeps the request from being repeated.
      player.requestAction(0, 0, nullptr, -1, 0);
      step() = 11;
      return;
    default: return;
  }
}

bool uOm095e_Kick::isHeld(const uPlayer& player) { return (player.getTransMode() & (kUnitFlagHeld >> 16)) != 0; }
