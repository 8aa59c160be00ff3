// The window's rows (wait with the prompts, dive, bang, the two vaults) and
// its users' event actions (a player's dive, an enemy's bang).
#include <cmath>

#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/uOmWindow.h"
#include "game/pawn/character/uCharacter.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/work/cActionButton.h"
#include "render/model/uModel.h"

// Runs a window's use from both ends: the rows act on the window, and the event actions act on the
// player or enemy using it. The wait row owns the prompts and holds them just while it runs. The
// dive and bang rows start an event on their partner with the window as the event's partner, then
// watch mbImpact, which the event clears at its start and sets once the approach is over. The two
// vault rows instead hand the partner an action of its own and watch for it to end. The glass
// itself goes through mLife: the dive event zeroes it and the bang event wears it down blow by
// blow.
ZE_DTI_DEFINE(cOmWindowAction, cAction, 0, 0)
ZE_DTI_DEFINE(cOmWindowAction_wait, cOmWindowAction, 0, 0)
ZE_DTI_DEFINE(cOmWindowAction_dive, cOmWindowAction, 0, 0)
ZE_DTI_DEFINE(cOmWindowAction_bang, cOmWindowAction, 0, 0)
ZE_DTI_DEFINE(cOmWindowAction_fence, cOmWindowAction, 0, 0)
ZE_DTI_DEFINE(cOmWindowAction_fence_em10, cOmWindowAction, 0, 0)
ZE_DTI_DEFINE(cOmWindowAction_dummy, cOmWindowAction, 0, 0)
ZE_DTI_DEFINE(cOmWindowEvent, cEventAct, 0, 0)
ZE_DTI_DEFINE(cOmWindowEvent_dive, cOmWindowEvent, 0, 0)
ZE_DTI_DEFINE(cOmWindowEvent_emBang, cOmWindowEvent, 0, 0)

namespace omwindowrows {
// Indexed by uOmWindow::Row, so the order must follow that enum. The dummy rows fill the table up
// to kRowNum, which getActionCount() reports as its length.
const uPawn::ActionRow kWindowRows[uOmWindow::kRowNum] = {
    {&cOmWindowAction_wait::DTI, 0},  {&cOmWindowAction_dive::DTI, 0},       {&cOmWindowAction_bang::DTI, 0},
    {&cOmWindowAction_fence::DTI, 0}, {&cOmWindowAction_fence_em10::DTI, 0}, {&cOmWindowAction_dummy::DTI, 0},
    {&cOmWindowAction_dummy::DTI, 0}, {&cOmWindowAction_dummy::DTI, 0},      {&cOmWindowAction_dummy::DTI, 0},
};
// The players' and the enemy's motion lists go into slot 15 of the user.
constexpr u32 kUserListSlot = 15;
// The window's motion slots: players of set 0 and 1, enemies.
constexpr s32 kListPlayer0 = 1, kListPlayer1 = 2, kListEnemy = 3;
// The zone's half size and centre, the check range either side (degrees).
const ZeVector3 kZoneSize(260.0f, 200.0f, 200.0f);
constexpr f32 kZoneY = -105.0f, kZoneZ = 50.0f, kZoneRangeDeg = 90.0f;

// With no network object or no session up the local machine counts as host, so offline play takes
// the host's path.
bool isHostHere() {
  const sNoxNetwork* network = sNoxNetwork::get();
  return !network || !network->isSessionUp() || network->isHost();
}

// The window's motion list of a slot, null when none.
rMotionList* listOf(const uOmWindow& window, s32 slot) { return window.mpMotionList[slot]; }
}  // namespace omwindowrows

const uPawn::ActionRow* uOmWindow::getActionTable() { return omwindowrows::kWindowRows; }

// ---- Rows

uOmWindow* cOmWindowAction::getWindow() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmWindow>() : nullptr;
}

// Shared way out of the dive row and both vault rows. Besides asking for row 0 it gives the shared
// slot back and clears the engaged players; without that the window would still count as in use.
void cOmWindowAction::backToWait(s32 netFlag) {
  uOmWindow* window = getWindow();
  if (!window) return;
  window->requestAction(uOmWindow::kRowWait, netFlag, nullptr, -1, 0);
  window->returnSharedToHost();
  window->clearPlayerBits();
}

void cOmWindowAction_wait::start() {
  mStepNo = 0;
  uOmWindow* window = getWindow();
  if (!window) return;
  buildPrompts();
  window->returnSharedToHost();
}

// Goes over both slots whatever mPromptNum says and nulls them, so it can be called repeatedly:
// buildPrompts() calls it first and end() calls it last. The prompt is removed before its zone
// because it was entered with that zone.
void cOmWindowAction_wait::removePrompts() {
  uOmWindow* window = getWindow();
  if (!window) return;
  sActionButton* buttons = sActionButton::get();
  for (s32 i = 0; i < 2; ++i) {
    if (buttons && window->mpPrompt[i]) buttons->remove(window->mpPrompt[i]);
    window->mpPrompt[i] = nullptr;
    uObjModel::removeZone(window->mpZone[i]);
    window->mpZone[i] = nullptr;
  }
  window->mPromptNum = 0;
}

void cOmWindowAction_wait::buildPrompts() {
  uOmWindow* window = getWindow();
  if (!window) return;
  removePrompts();
  // Recorded before the early return below. Otherwise a broken window that offers no prompts would
  // make move() rebuild on every frame.
  window->mbPromptsBroken = window->isBroken() ? 1 : 0;
  sActionButton* buttons = sActionButton::get();
  if (window->mSetArg == uOmWindow::kModeNoPrompt || !buttons) return;
  for (s32 side = 0; side < 2; ++side) {
    const uOmWindow::PromptChoice choice =
        uOmWindow::choosePrompt(side, window->isBroken(), window->mbFrontDrop != 0, window->mbBackDrop != 0);
    if (choice.mKind < 0) continue;
    // The front zone's players face the window from +z (yaw pi).
    const ZeVector3 centre(0.0f, omwindowrows::kZoneY,
                           side == 0 ? omwindowrows::kZoneZ : -omwindowrows::kZoneZ);
    cAreaHit* zone = coopobject::makeSideZone(*window, uOmWindow::kZoneKind, uOmWindow::kZoneFlags, centre,
                                              omwindowrows::kZoneSize, side == 0 ? cSub::kPi : 0.0f,
                                              omwindowrows::kZoneRangeDeg);
    if (!zone) continue;
    // Slots fill in order of creation, not by side: if the front offers nothing, the back prompt
    // sits in slot 0. A slot index therefore must not be read as a side.
    const s32 n = window->mPromptNum++;
    window->mpZone[n] = zone;
    // The press callback follows from the choice's kind, so a prompt that was built for a dive
    // keeps asking for a dive until it is rebuilt.
    window->mpPrompt[n] = buttons->entry(
        window, 1, uOmWindow::kPromptAnyPlayer, uOmWindow::kPromptKind, uOmWindow::kPromptMode,
        uOmWindow::kPromptButton, choice.mButton, 0.0f, zone, nullptr, 0, nullptr, -1,
        choice.mKind == uOmWindow::kRequestDive ? &uOmWindow::onDivePress : &uOmWindow::onVaultPress, 0, 0,
        0.0f, nullptr, 0);
  }
}

void cOmWindowAction_wait::move() {
  uOmWindow* window = getWindow();
  if (!window) return;
  // The glass can go while this row is running, and the prompts then still offer what suited the
  // intact window. The rebuild sets mbPromptsBroken, so it happens once.
  if (window->isBroken() && !window->mbPromptsBroken) buildPrompts();
  // Checked on every move, so the prompts come back by themselves as soon as the box no longer
  // blocks.
  window->armPrompts(window->findBlockingBox() == nullptr);
}

void cOmWindowAction_wait::end() { removePrompts(); }

// mEnable and mHold are kept opposite. Slots may be empty, as a side can lack a prompt, a zone or
// a button manager.
void uOmWindow::armPrompts(bool on) {
  for (cActionButton* prompt : mpPrompt) {
    if (!prompt) continue;
    prompt->mEnable = on ? 1 : 0;
    prompt->mHold = on ? 0 : 1;
  }
}

// The row's partner is the diving player. Without one nothing is started here, and move() winds
// the row down.
void cOmWindowAction_dive::start() {
  mStepNo = 0;
  mTimer = 0.0f;
  uOmWindow* window = getWindow();
  cUnit* partner = getPartner();
  uPlayer* player = partner ? partner->castTo<uPlayer>() : nullptr;
  if (window && player) player->startEventAction(&cOmWindowEvent_dive::DTI, window, 0);
}

// Waits for the event's impact, then stays for 1.0 of object step. The event counts its 0.3 break
// delay with the same step from the same moment, so the glass goes about 0.7 before the window
// returns to wait. If the player is lost first, the timer is 0 and the next two moves lead
// straight to backToWait().
void cOmWindowAction_dive::move() {
  uOmWindow* window = getWindow();
  if (!window) return;
  switch (mStepNo) {
    case 0: {
      cUnit* partner = getPartner();
      if (!partner || !partner->castTo<uPlayer>()) {
        mStepNo = 1;
        mTimer = 0.0f;
      } else if (window->mbImpact == 1) {
        mStepNo = 1;
        mTimer = 1.0f;
      }
      break;
    }
    case 1:
      mTimer -= window->getObjectStep();
      if (mTimer <= 0.0f) mStepNo = 2;
      break;
    default:
      backToWait(uPawn::kNetFlagLocal);
      break;
  }
}

void cOmWindowAction_bang::start() {
  mStepNo = 0;
  uOmWindow* window = getWindow();
  cUnit* partner = getPartner();
  uEnemy* enemy = partner ? partner->castTo<uEnemy>() : nullptr;
  if (window && enemy) enemy->startEventAction(&cOmWindowEvent_emBang::DTI, window, 0);
}

// The host leaves as soon as the enemy's event has stopped, whatever step the row is in. Elsewhere
// the row first waits for the impact and then for the end of the event, so a machine where the
// event has not begun yet does not drop the row early.
void cOmWindowAction_bang::move() {
  uOmWindow* window = getWindow();
  if (!window) return;
  cUnit* partner = getPartner();
  uEnemy* enemy = partner ? partner->castTo<uEnemy>() : nullptr;
  const bool eventRuns = enemy && enemy->mActionNo == uPawn::kEventAction;
  if (!omwindowrows::isHostHere() || eventRuns) {
    if (mStepNo == 0) {
      if (!window->mbImpact) return;
      // The box is pushed when the enemy has reached its stand pose, and mStepNo makes sure that
      // happens once per bang.
      window->pushBlockingBox();
      mStepNo = 1;
    } else if (!eventRuns) {
      window->requestAction(uOmWindow::kRowWait, uPawn::kNetFlagLocal, nullptr, -1, 0);
    }
    return;
  }
  window->requestAction(uOmWindow::kRowWait, 0, nullptr, -1, 0);
}

// Fills the player's action target before asking for the vault, since the action needs it from its
// start. The target keeps the player's own y and carries the difference apart: a window at y 100
// and a player at y 20 give mHeight 80. If canInteract() refuses, no vault is requested and move()
// ends the row.
void cOmWindowAction_fence::start() {
  uOmWindow* window = getWindow();
  cUnit* partner = getPartner();
  uPlayer* player = partner ? partner->castTo<uPlayer>() : nullptr;
  if (!window || !player) return;
  uPlayer::ActionTarget& target = player->mActionTarget;
  target.mPos = ZeVector3(window->mPos.x, player->mPos.y, window->mPos.z);
  target.mYaw = cSub::wrapAngle(window->getAngleY() + (window->isInFront(player->mPos) ? 0.0f : cSub::kPi));
  target.mHeight = window->mPos.y - player->mPos.y;
  target.mpObject = window;
  if (player->canInteract(0))
    player->requestAction(uOmWindow::kPlayerActVault, uPawn::kNetFlagLocal, nullptr, -1, 0);
}

// The vault itself belongs to the player. This row just lasts as long as the player's action is
// number 45, and a lost partner ends it too.
void cOmWindowAction_fence::move() {
  cUnit* partner = getPartner();
  const uPlayer* player = partner ? partner->castTo<uPlayer>() : nullptr;
  if (!player || player->mActionNo != uOmWindow::kPlayerActVault) backToWait(uPawn::kNetFlagLocal);
}

// Turns the enemy to face through the window and gives it a reference point, both before the
// action is requested. Yaw is measured from +z toward +x: with the window at yaw pi/2 and the
// enemy behind it, facing is pi/2, the point ahead lies 200 along +x, and atan2(200, 0) gives pi/2
// back.
void cOmWindowAction_fence_em10::start() {
  mStep = 0;
  uOmWindow* window = getWindow();
  cUnit* partner = getPartner();
  uEnemy* enemy = partner ? partner->castTo<uEnemy>() : nullptr;
  if (!window || !enemy) return;
  const bool front = window->isInFront(enemy->mPos);
  const f32 facing = cSub::wrapAngle(window->getAngleY() + (front ? cSub::kPi : 0.0f));
  const ZeVector3 ahead(enemy->mPos.x + std::sin(facing) * uOmWindow::kVaultAhead, enemy->mPos.y,
                        enemy->mPos.z + std::cos(facing) * uOmWindow::kVaultAhead);
  enemy->mDestDir = std::atan2(ahead.x - enemy->mPos.x, ahead.z - enemy->mPos.z);
  enemy->setIntelTargetPos(window->getVaultPoint(front));
  enemy->requestAction(uOmWindow::kEnemyActVault, uPawn::kNetFlagLocal, nullptr, -1, 0);
}

// Reads the vault's course from the enemy's mScrAdj.mbSleep: going on means the vault is under way
// (step 1), going off again means it is over (step 2). Leaving action 27 sets -1, so an
// interrupted enemy does not keep the window engaged.
void cOmWindowAction_fence_em10::move() {
  cUnit* partner = getPartner();
  const uEnemy* enemy = partner ? partner->castTo<uEnemy>() : nullptr;
  if (!enemy || enemy->mActionNo != uOmWindow::kEnemyActVault) mStep = -1;
  if (mStep == 0 && enemy && enemy->mScrAdj.mbSleep)
    mStep = 1;
  else if (mStep == 1 && enemy && !enemy->mScrAdj.mbSleep)
    mStep = 2;
  if (mStep == 2 || mStep == -1) backToWait(uPawn::kNetFlagLocal);
}

// ---- Events

uOmWindow* cOmWindowEvent::getWindow() const {
  // The window is looked up through its handle on each call, so callers must be ready for null.
  cUnit* unit = mpWindow.get();
  return unit ? unit->castTo<uOmWindow>() : nullptr;
}

// Moves the owner one frame along the approach. A pose that is not finite or lies beyond kPosLimit
// is dropped and the owner stays where it was, but the approach's time still runs, so it ends all
// the same.
bool cOmWindowEvent::stepApproach(uPawn& owner) {
  ZeVector3 pos = owner.mPos, angle = owner.getAngle();
  // The approach's time is in seconds: the owner's time scale times the frame's.
  const sFps* fps = sFps::get();
  // An owner at time scale 0.5 takes 0.2 s for the dive's 0.1 s approach. Without sFps the step is
  // 0.
  const bool going = mHokan.step(owner.mTimeScale * (fps ? fps->mDeltaSec : 0.0f), &pos, &angle);
  const f32 limit = uOmWindow::kPosLimit;
  if (std::isfinite(pos.x) && std::isfinite(pos.y) && std::isfinite(pos.z) && std::fabs(pos.x) <= limit &&
      std::fabs(pos.y) <= limit && std::fabs(pos.z) <= limit) {
    owner.setPosChecked(pos);
    owner.setAngle(angle);
  }
  return going;
}

uPlayer* cOmWindowEvent_dive::getPlayer() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uPlayer>() : nullptr;
}

void cOmWindowEvent_dive::start() {
  cEventAct::start();
  cUnit* partner = getPartner();
  uOmWindow* window = partner ? partner->castTo<uOmWindow>() : nullptr;
  // Stored before the checks below, as eventMove() finds the window through this handle and aborts
  // when it gives none.
  mpWindow = window;
  mStepNo = 0;
  uPlayer* player = getPlayer();
  if (!player || !window) return;
  mMotionSet = player->mBodyType == 1 ? 1 : 0;
  // Slot 15 is the high byte of the motion numbers: 0xf01 and 0xf03 are entries 1 and 3 of the
  // list set here.
  player->setMotionList(
      omwindowrows::listOf(*window, mMotionSet ? omwindowrows::kListPlayer1 : omwindowrows::kListPlayer0),
      omwindowrows::kUserListSlot);
  player->resetLayerWeights();
  player->stopForEvent(1, 0, 1);
  // The dive row polls this flag. A 1 left from an earlier use would start its countdown before
  // the player has arrived.
  window->mbImpact = 0;
  mbFront = window->isInFront(player->mPos) ? 1 : 0;
  ZeVector3 pos, angle;
  window->getStandPose(mbFront != 0, kStandOff, pos, angle);
  const ZeVector3 from = player->mPos, fromAngle = player->getAngle();
  mHokan.setup(&from, &fromAngle, &pos, &angle, kApproach, true);
  // Both settings are reversed in end(), so a change to one place needs the same change in the
  // other.
  player->mScrAdj.mbSleep = true;
  player->mObjAdj.setAllSkip(true);
}

// Step 0 brings the player to the stand pose, then starts the motion, the impact flag and the
// break timer together. Step 1 breaks the glass and waits for the motion to end.
s32 cOmWindowEvent_dive::eventMove() {
  uPlayer* player = getPlayer();
  uOmWindow* window = getWindow();
  if (!player || !window) return kStateAborted;
  switch (mStepNo) {
    case 0: {
      if (stepApproach(*player)) return kStateRunning;
      // Toward the side the player dives to: the back for one in front.
      const bool drops = mbFront ? window->mbBackDrop != 0 : window->mbFrontDrop != 0;
      // A motion that cannot play (no list or entry) counts as ended: a
      // window without its files cannot hold the player.
      mbNoMotion = !player->playMotionOnLayer(0, drops ? kMotionDiveDrop : kMotionDive, 0.0f, 0.0f, 1.0f,
                                              kMotionAttr, 3);
      window->mbImpact = 1;
      mTimer = kBreakDelay;
      mStepNo = 1;
      return kStateRunning;
    }
    case 1:
      // Once the timer has run out it stays at or below 0, so the life is zeroed a single time,
      // 0.3 after the motion began.
      if (mTimer > 0.0f) {
        mTimer -= window->getObjectStep();
        if (mTimer <= 0.0f) window->mLife = 0;
      }
      // Without a motion the player stays until the glass has gone.
      if ((mbNoMotion && mTimer <= 0.0f) || (!mbNoMotion && coopobject::isMotionOver(*player)))
        player->requestAction(0, 0, nullptr, -1, 0);
      return kStateRunning;
    default:
      return kStateFinished;
  }
}

void cOmWindowEvent_dive::end() {
  if (uPlayer* player = getPlayer()) {
    player->mScrAdj.mbSleep = false;
    player->mObjAdj.setAllSkip(false);
  }
  cEventAct::end();
}

// Sets up the approach and marks the window as engaged; end() takes the mark away. If either cast
// fails, nothing has been changed on the enemy and eventMove() aborts.
void cOmWindowEvent_emBang::start() {
  cEventAct::start();
  cUnit* partner = getPartner();
  uOmWindow* window = partner ? partner->castTo<uOmWindow>() : nullptr;
  mpWindow = window;
  mStepNo = 0;
  mbBlow = mbBlowLast = mbForceBlow = 0;
  cUnit* owner = getOwner();
  uEnemy* enemy = owner ? owner->castTo<uEnemy>() : nullptr;
  if (!enemy || !window) return;
  window->mbImpact = 0;
  window->mbEnemyEngaged = 1;
  mbFront = window->isInFront(enemy->mPos) ? 1 : 0;
  const uEm10* em10 = enemy->castTo<uEm10>();
  // Variant 1 is an uEm10 with mSetArg 2. It stands 55 instead of 65 from the window and uses the
  // second bank of motions in play().
  mVariant = em10 && em10->mSetArg == 2 ? 1 : 0;
  ZeVector3 pos, angle;
  window->getStandPose(mbFront != 0, mVariant ? 55.0f : 65.0f, pos, angle);
  const ZeVector3 from = enemy->mPos, fromAngle = enemy->getAngle();
  mHokan.setup(&from, &fromAngle, &pos, &angle, kApproach, true);
  enemy->setMotionList(omwindowrows::listOf(*window, omwindowrows::kListEnemy), omwindowrows::kUserListSlot);
  enemy->resetLayerWeights();
  enemy->mObjAdj.setAllSkip(true);
  enemy->mScrAdj.mbSleep = true;
  enemy->mMotion[0].mAttr = u16(enemy->mMotion[0].mAttr | 1u);
}

// Each variant has a bank of 8 entries in slot 15: variant 1 with n 3 gives 0xf00 + 11 = 0xf0b.
void cOmWindowEvent_emBang::play(uPawn& enemy, u32 n, u32 attr) {
  mbNoMotion = !enemy.setMotionLayer0((omwindowrows::kUserListSlot << 8) | (8u * u32(mVariant) + n), 0.0f,
                                      0.0f, 1.0f, attr);
}

bool cOmWindowEvent_emBang::isMotionOver(const uPawn& enemy) const {
  return mbNoMotion || coopobject::isMotionOver(enemy);
}

// The sound is decided before the damage, so the lethal blow is still heard while a blow on a
// window already at 0 is silent. On the lethal blow the side and the cause are written before
// sendState(), so the state sent includes them.
void cOmWindowEvent_emBang::blow(uPawn& enemy, uOmWindow& window) {
  if (window.mLife > 0) window.playSe(uOmWindow::kSeBlow, window.mPos);
  window.damage(kBlowPoints, 0.0f);
  if (window.mLife < 1) {
    window.setState(0, window.isInFront(enemy.mPos) ? 0u : 1u);
    window.setState(1, 0u);
    window.mLife = 0;
    window.sendState();
  }
}

// Motion 0 opens, motion 1 repeats the blows, and motion 2 or 3 closes before the enemy goes back
// to action 0. If each blow takes its full 120, a life of 350 falls to 230 and then 110; that is
// below one blow, so the next sequence bit 1 switches to motion 2.
s32 cOmWindowEvent_emBang::eventMove() {
  cUnit* owner = getOwner();
  uEnemy* enemy = owner ? owner->castTo<uEnemy>() : nullptr;
  uOmWindow* window = getWindow();
  if (!enemy || !window) return kStateAborted;
  mbBlowLast = mbBlow;
  mbBlow = 0;
  bool forced = false;
  // Read before the switch, so a motion started below cannot change what this frame tests.
  const u32 bits = enemy->mMotion[0].mSequence[0];
  switch (mStepNo) {
    case 0:
      if (stepApproach(*enemy)) break;
      play(*enemy, 0, kMotionAttrOnce);
      window->mbImpact = 1;
      mStepNo = 1;
      break;
    case 1:
      if (!isMotionOver(*enemy)) break;
      // One blow is enough here, so the closing motion starts at once and the blow is forced
      // instead of waiting for the attack bit.
      if (window->mLife < kBlowPoints) {
        play(*enemy, 3, kMotionAttrOnce);
        forced = true;
        mStepNo = 3;
      } else {
        play(*enemy, 1, 0);
        mStepNo = 2;
      }
      break;
    case 2:
      if (window->mLife < 1) {
        play(*enemy, 3, kMotionAttrOnce);
        mStepNo = 3;
      } else if ((bits & 2u) && window->mLife < kBlowPoints) {
        play(*enemy, 2, kMotionAttrOnce);
        mStepNo = 3;
      }
      break;
    case 3:
      if (isMotionOver(*enemy)) {
        enemy->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
        mStepNo = 4;
      }
      break;
    default:
      return kStateFinished;
  }
  // A blow on the first attack bit's rising edge (one frame after another
  // blow at the soonest), or the one step 1 forced.
  const bool edge = (bits & 1u) && !(mPrevBits & 1u);
  // Updated even when the blow is held back. A suppressed edge is therefore lost, and the bit must
  // drop and rise again before it counts.
  mPrevBits = bits;
  if (forced || (edge && !mbBlowLast)) {
    blow(*enemy, *window);
    mbBlow = 1;
  }
  return kStateRunning;
}

// Undoes start() on the window and the enemy separately, since either one may be gone by now.
void cOmWindowEvent_emBang::end() {
  if (uOmWindow* window = getWindow()) window->mbEnemyEngaged = 0;
  cUnit* owner = getOwner();
  if (uEnemy* enemy = owner ? owner->castTo<uEnemy>() : nullptr) {
    for (u32 i = 0; i < enemy->mObjAdj.getNum(); ++i)
      if (cObjAdj::Node* node = enemy->mObjAdj.getNode(i)) node->mAttr2 = 0;
    enemy->mObjAdj.setAllSkip(false);
    enemy->mScrAdj.mbSleep = false;
  }
  cEventAct::end();
}
