// The common humanoid enemy's action family: the family start, the model
// reads and shared steps of the moves, the follow-up window, the standard
// ends as one table, and the class records of every action.
#include "game/enemy/em10/cEm10Action.h"

#include <iterator>

#include "game/enemy/em10/cEm10ActAtk.h"
#include "game/enemy/em10/cEm10ActAtkGun.h"
#include "game/enemy/em10/cEm10ActAtkSkarn.h"
#include "game/enemy/em10/cEm10ActAtkSpear.h"
#include "game/enemy/em10/cEm10ActAtkThrow.h"
#include "game/enemy/em10/cEm10ActCatch.h"
#include "game/enemy/em10/cEm10ActClimb.h"
#include "game/enemy/em10/cEm10ActDead.h"
#include "game/enemy/em10/cEm10ActDmg.h"
#include "game/enemy/em10/cEm10ActRise.h"
#include "game/enemy/em10/cEm10ActMove.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/area/aGame.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/effect/sNoxEffect.h"

// Brackets each action of the family between a common start and a common end, and gives the moves
// in between their shared steps. start() resets the per-run members and caches the owner as
// mpEm10, which stays null for an owner of another kind. The moves read motion layer 0 through the
// small readers and report completion by raising the owner's mbActEnd. end() then turns the
// class's action number into a set of flags and undoes what the action left on the owner. The row
// table expands at the bottom into the class records and the array that lists them.
ZE_DTI_DEFINE(cEm10Action, cEmAction, 0, 0)

namespace em10 {
namespace {
// Rows are found by mAction and not by position, so numbers may be left out: action 26 has no row
// and ends with no flags.
struct EndRow {
  s32 mAction;
  u32 mFlags;
};
// The standard ends of the family; a row not listed ends with nothing.
constexpr EndRow kEndRows[] = {
    {9, kEndCtrlTurn},
    {25, kEndMask | kEndPushOutOn | kEndFootAdjust | kEndEm13Height},
    {27, kEndScrAdjFlag0 | kEndPushOutOn | kEndFootAdjust | kEndWindowFlag},
    {28, kEndFootAdjust | kEndCtrlApproach},
    {29, kEndFootAdjust | kEndCtrlApproach},
    {30, kEndCtrlApproach},
    {33, kEndSit},
    {35, kEndNodeAttr7},
    {36, kEndSit | kEndNodeAttr7},
    {38, kEndNodeAttr7},
    {39, kEndSit | kEndNodeAttr7},
    {53, kEndClose},
    {56, kEndBowgunRest},
    {61, kEndSkipOff | kEndFootAdjust},
    {65, kEndAimHold},
    {68, kEndAimHold},
    {87, kEndNeck0 | kEndScrAdjFlag0 | kEndSkipOff | kEndPushOutOn | kEndSpearMotion},
    {88, kEndSpearMotion},
    {90, kEndClose},
    {100, kEndNeck0 | kEndScrAdjFlag0 | kEndSkipOff | kEndPushOutOn | kEndHitWake},
    {101, kEndEffect | kEndParasiteOff},
    {102, kEndEffect | kEndParasiteOff},
    {106, kEndPushOutOn | kEndClose | kEndFootAdjust},
    {107, kEndPushOutOn | kEndClose | kEndFootAdjust},
    {108, kEndClose | kEndFootAdjust},
    {109, kEndClose | kEndFootAdjust},
    {110, kEndClose | kEndFootAdjust},
    {112, kEndParasiteOff | kEndClose | kEndFootAdjust},
    {113, kEndFootAdjust},
    {114, kEndFootAdjust},
    {115, kEndFootAdjust},
    {116, kEndFootAdjust},
    {117, kEndFootAdjust | kEndPushOutOn | kEndScrAdjHeight},
    {118, kEndFootAdjust | kEndPushOutOn | kEndScrAdjHeight},
    {119, kEndClose},
    {120, kEndClose},
    {122, kEndClose},
    {123, kEndClose},
    {124, kEndFootAdjust},
    {125, kEndClose},
    {126, kEndClose},
    {127, kEndClose},
    {128, kEndFootAdjust},
    {130, kEndPushOutOn | kEndFootAdjust},
    {131, kEndPushOutOn | kEndFootAdjust},
    {134, kEndFootAdjust},
    {136, kEndFootAdjust},
    {137, kEndClose},
    {138, kEndParasiteOff},
    {139, kEndEffect},
    {140, kEndEffect},
    {141, kEndEffect},
    {142, kEndEffect},
    {144, kEndLife0},
    {145, kEndLife0},
    {146, kEndLife0},
    {148, kEndEffect | kEndVoice330},
    {149, kEndEffect},
};
}  // namespace

constexpr u32 kSpearMotionLefty = 10;

// The first match wins, so a second row with the same number would never be reached. The base
// class's -1 matches no row and gives 0.
u32 getEndFlags(s32 actionNo) {
  for (const EndRow& row : kEndRows)
    if (row.mAction == actionNo) return row.mFlags;
  return 0;
}
}  // namespace em10

void cEm10Action::start() {
  cEmAction::start();
  mpEm10 = mpEnemy ? mpEnemy->castTo<uEm10>() : nullptr;
  mbSePlayed = 0;
  mbMeleeDone = 0;
  // -1 means no effect is held; 0 counts as a valid handle, since end() tests for >= 0.
  mEffectHandle = -1;
  if (!mpEnemy) return;
  if (mpEm10) mpEm10->setPushOutMask(cScrAdj::kDefaultFilter);
  mpEnemy->mIsFly = false;
}

// Each flag is tested on its own, so a row combines steps freely. Action 25, for example, restores
// the push-out mask, wakes mObjAdj, turns foot adjustment on and, for kind uEm13 only, zeroes the
// contact mode.
void cEm10Action::end() {
  uEnemy* e = mpEnemy;
  if (!e) return;
  using namespace em10;
  const u32 flags = getEndFlags(getActionNo());
  if (flags & kEndClose) closePrompt();
  if ((flags & kEndEffect) && mEffectHandle >= 0) {
    if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mEffectHandle);
    // Forgetting the handle keeps a second end() from ending the same effect again.
    mEffectHandle = -1;
  }
  if (flags & kEndParasiteOff) enableParasiteDamageNodes(false);
  if ((flags & kEndVoice330) && mpEm10) mpEm10->playVoiceRequest(330);
  if (flags & kEndLife0) e->setLife(0);
  if (flags & kEndMask) {
    if (mpEm10) mpEm10->setPushOutMask(cScrAdj::kDefaultFilter);
  }
  if (flags & kEndScrAdjFlag0) e->mScrAdj.mbSleep = false;
  if (flags & kEndSkipOff) e->mObjAdj.setAllSkip(false);
  // The set's disable byte is its skip flag here (see cEmAction::start).
  if (flags & kEndPushOutOn) e->mObjAdj.mbSleep = false;
  if ((flags & kEndScrAdjHeight) || ((flags & kEndEm13Height) && e->getKindId() == uEm10::kKindEm13))
    e->mScrAdj.mAdjustPositionContactMode = 0;
  if (flags & kEndNeck0) {
    if (e->mpNeck) e->mpNeck->setActionType(0);
  }
  if (flags & kEndHitWake) e->mHit.mSleep = false;
  if (flags & kEndAimHold) e->mbAimHold = 0;
  if (flags & kEndSit) e->mbSit = 0;
  if (flags & kEndNodeAttr7) setNodeAttributes(7);
  if (flags & kEndWindowFlag) e->mActFlag &= ~0x40000u;
  if (flags & kEndFootAdjust) e->mFootAdjust = true;
  // The inverted mask 0xFFFFEFF6 is cut to 0xEFF6, so the other attribute bits survive. The
  // approach step below uses 0xEFFE and leaves bit 3 as it is.
  if (flags & kEndCtrlTurn) e->mMotion[0].mAttr &= u16(~0x1009u);
  if (flags & kEndCtrlApproach) e->mMotion[0].mAttr &= u16(~0x1001u);
  if (flags & kEndBowgunRest)
    if (uWeapon* weapon = getHeldWeapon()) weapon->playMotion(3, 0.0f, 190.0f, 1.0f, 4);
  if ((flags & kEndSpearMotion) && mpEm10)
    if (uWeapon* weapon = getHeldWeapon())
      weapon->playMotion(mpEm10->mbLefty ? kSpearMotionLefty : 0, 0.0f, 0.0f, 1.0f, 4);
}

// The switch goes to the hit set of the parasite head, not the owner's, and does nothing when
// there is no head.
void cEm10Action::enableParasiteDamageNodes(bool on) {
  if (!mpEm10 || mpEm10->mSkarnType != 2) return;
  if (uEnemy* head = mpEm10->getSkarnHead())
    head->mHit.enableDamageNode(em10::kParasiteNodeGroup, on, 0, em10::kParasiteNodeMask);
}

// Needs an owner, as mpEnemy is not tested here; end() calls it after its own null test.
void cEm10Action::setNodeAttributes(u32 attribute) { mpEnemy->mObjAdj.setNodeAttrAll(attribute); }

bool cEm10Action::isMotionEnd() const {
  return mpEnemy && (mpEnemy->mMotion[0].mState & uModel::Motion::kStateReachedEnd) != 0;
}

f32 cEm10Action::getMotionFrame() const { return mpEnemy ? mpEnemy->mMotion[0].mFrame : 0.0f; }

// One raised bit of the mask is enough; they need not all be set.
bool cEm10Action::isMotionEvent(u32 bits) const {
  return mpEnemy && (mpEnemy->mMotion[0].mSequence[0] & bits) != 0;
}

// Only raises the byte: the calling move runs on, so code after finish() still executes in that
// frame.
void cEm10Action::finish() {
  if (mpEnemy) mpEnemy->mbActEnd = 1;
}

void cEm10Action::finishAtMotionEnd() {
  if (isMotionEnd()) finish();
}

// Without an owner or a frame clock this is 0, so a timer fed by it stands still. A time scale of
// 0.5 with a 0.04 s frame gives 0.02 s.
f32 cEm10Action::getElapsed() const {
  const sFps* fps = sFps::get();
  return mpEnemy && fps ? mpEnemy->mTimeScale * fps->mDeltaSec : 0.0f;
}

uWeapon* cEm10Action::getHeldWeapon() const {
  uPawn* held = mpEnemy ? mpEnemy->getWeapon() : nullptr;
  return held ? held->castTo<uWeapon>() : nullptr;
}

uPlayer* cEm10Action::getTargetPlayer() const {
  uPawn* target = mpEnemy ? mpEnemy->getTarget() : nullptr;
  return isPlayerUnit(target) ? target->castTo<uPlayer>() : nullptr;
}

// The byte goes 0, 1, 2 and stays at 2, so a later raise of the event does not reopen the prompt.
// If the action stops while the byte is 1, closing falls to end(), through kEndClose in the
// class's row.
void cEm10Action::updateFollowUpWindow() {
  u8& state = mStep[1];
  const bool open = isMotionEvent(kEventFollowUp);
  if (state == 0 && open) {
    openPrompt();
    state = 1;
  } else if (state == 1 && !open) {
    closePrompt();
    state = 2;
  }
}

// Returns true even on the frame that finishes the action; false means there was no owner or no
// player target.
bool cEm10Action::moveMelee(const MeleeStep& step) {
  if (!hasEnemy()) return false;
  uPlayer* target = getTargetPlayer();
  if (!target) {
    finish();
    return false;
  }
  turnToTargetPlayer(mpEnemy, step.mTurnRate, step.mJitter);
  if (step.mpHitter && isActionKey()) step.mpHitter->mHit.enableAttackNode(step.mNode, true, step.mValue, step.mHitParam);
  // The test is repeated every frame until it succeeds once. mbSePlayed then also serves as the
  // mark that the attack landed, read below for the rank event.
  if (step.mpHitter && !mbSePlayed && playSeForAttacker(step.mpHitter, step.mSe, false)) mbSePlayed = 1;
  // An attack of several motions passes mbLastMotion false for the earlier ones, so their ends do
  // not finish the action.
  if (!step.mbLastMotion || !isMotionEnd()) return true;
  finish();
  // If the move is called again after the end, finish() is repeated but the rank event is not.
  if (mbMeleeDone) return true;
  mbMeleeDone = 1;
  if (!mbSePlayed && isPlayerKindUnit(target))
    if (aGame* game = aGame::get()) game->addRankEvent(target->mPlayerNo, kRankAvoided);
  return true;
}

void cEm10Action::requestWeaponAction(s32 no) {
  if (uWeapon* weapon = getHeldWeapon()) weapon->requestAction(no);
}

// The assert ties each table number to the class's own kActionNo, so a mismatch stops the build.
#define GW_EM10_ACTION_DEFINE(No, Class, Where) \
  ZE_DTI_DEFINE(Class, cEm10Action, 0, 0)       \
  static_assert(Class::kActionNo == No);
GW_EM10_ACTION_TABLE(GW_EM10_ACTION_DEFINE)
#undef GW_EM10_ACTION_DEFINE

const uPawn::ActionRow* em10::getActionRows() {
// The number is ignored here: a class's index is its place in the list, so table lines must stay
// in ascending order without gaps. The array has 157 entries, for rows 0 to 156; extra rows fail
// to compile, while missing ones would leave empty entries at the end.
#define GW_EM10_ACTION_ROW(No, Class, Where) {&Class::DTI, 0},
  static const uPawn::ActionRow kRows[kActionNum] = {GW_EM10_ACTION_TABLE(GW_EM10_ACTION_ROW)};
#undef GW_EM10_ACTION_ROW
  return kRows;
}
