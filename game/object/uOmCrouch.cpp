// The crouch spot: its two rows, the prompts and their tests, and the
// requests the host decides.
#include "game/object/uOmCrouch.h"

#include <algorithm>
#include <cmath>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/character/uCharacter.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"

// Runs the spot as a loop between two rows, free and held. The wait row arms the crouch prompt;
// its press goes through onRequest to onNetEvent, which sends the player into its crouch action
// and switches the spot to the held row. That row watches its holder each step and returns the
// spot to the wait row when the holder is gone, stands up or is let go. Enemies skip the prompt
// and enter the held row through requestUseByEnemy. The rows and the requests talk through
// mHolder, mbRelease, mbSelfRelease, mPromptTimer and mCover.mbFree.
ZE_DTI_DEFINE(uOmCrouch, uObjModel, 0, uOmCrouch::kKindId)
ZE_DTI_DEFINE(uOmCrouch::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOmCrouch::cActWait, uOmCrouch::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmCrouch::cActCrouch, uOmCrouch::cActBase, 0, 0)

namespace omcrouch {
// Indexed by kRowWait and kRowCrouch, so the order must match them and the length must match
// getActionCount.
const uPawn::ActionRow kCrouchRows[2] = {{&uOmCrouch::cActWait::DTI, 0}, {&uOmCrouch::cActCrouch::DTI, 0}};
// An enemy holder sits down.
constexpr s32 kEnemySitDown = 32;
constexpr u32 kMainStatusStop = 0x80000000u;
// A player that did not stand up by its own prompt leaves the crouch.
constexpr u32 kStateLeavingCover = 0x8000;

uOmCrouch* spotOf(cUnit* owner) { return owner ? owner->castTo<uOmCrouch>() : nullptr; }

bool isCrouching(const uPlayer* p) { return (p->mState & uPlayer::kStateCrouch) != 0; }

// Who the prompt may go to (0x1 stands for both player kinds).
bool isAcceptedUser(const uPlayer* p, u8 users, bool network) {
  // Widens only the local copy: a mask of kUserAll alone passes a pad player and a computer player
  // alike.
  if (users & cCoverSpot::kUserAll) users |= cCoverSpot::kUserPad | cCoverSpot::kUserComputer;
  return cCoverSpot::acceptsControl(p->mControlKind, users, network);
}

// Takes the pointer by reference and clears it even when the button manager is gone, so a second
// call does nothing and the wait row can arm a new prompt.
void removePrompt(cActionButton*& prompt) {
  if (sActionButton* buttons = sActionButton::get(); buttons && prompt) buttons->remove(prompt);
  prompt = nullptr;
}
}  // namespace omcrouch

uOmCrouch::~uOmCrouch() {
  // The rows first: the wait row's prompt is armed by the zone.
  clearActions();
  removeZone(mpZone);
}

void uOmCrouch::registerProperties(ZePropertyList* list) {
  uPawn::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Crouch Param");
  list->addArray(this, "PlLook", ZeProperty::kBool, mbPlLook, ZeProperty::kAttrReadOnly);
  list->addArray(this, "PlDist", ZeProperty::kF32, mPlDist, ZeProperty::kAttrReadOnly);
  // Takes effect at the next step of the current row: at 0 the wait row drops its prompt, the held
  // row lets its holder go.
  list->addMember(this, "Keep Crouch", ZeProperty::kBool, &mbEnable);
  list->addMember(this, "Appear Pos", ZeProperty::kVector3, &mAppearPos, ZeProperty::kAttrReadOnly);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

// The reservation is tried last, so a request refused by one of the other tests reserves nothing.
// mbFree is cleared here as well as in the row's start, so a second enemy is refused even before
// that start has run.
bool uOmCrouch::requestUseByEnemy(cUnit* enemy) {
  const uWork* work = enemy ? enemy->castTo<uWork>() : nullptr;
  if (!work || work->mWorkId == 0 || !(mCover.mUsers & cCoverSpot::kUserEnemy) || !mCover.mbFree || !mbEnable ||
      !tryReserveShared(kEnemySlot))
    return false;
  requestAction(kRowCrouch, 0, enemy, -1, 0);
  mHolder = -1;
  mCover.mbFree = 0;
  return true;
}

void uOmCrouch::init() {
  uObjModel::init();
  buildActionTable(getActionTable(), getActionCount());
  requestAction(kRowWait, kNetFlagLocal, nullptr, -1, 0);
  mHolder = -1;
  // The matrices must be current before mAppearPos is taken from them: it is the local point (0,
  // 0, 50) carried into the world.
  updateLocalMatrix();
  updateWorldMatrix();
  cSub::transformPointByMatrix(mAppearPos, ZeVector3(0, 0, kAppearAhead), mWorldMat);
  // cActWait::move tests only these two bits, so a spot placed with kUserAll alone would never arm
  // its prompt without this.
  if (mCover.mUsers & cCoverSpot::kUserAll) mCover.mUsers |= cCoverSpot::kUserPad | cCoverSpot::kUserComputer;
}

const uPawn::ActionRow* uOmCrouch::getActionTable() { return omcrouch::kCrouchRows; }

// Fills the player's target before asking for the action. On a refusal the target stays
// overwritten, but mpUser keeps the earlier user.
bool uOmCrouch::requestCoverAction(uPlayer* player) {
  if (!player) return false;
  uPlayer::ActionTarget& target = player->mActionTarget;
  target.mPos = mPos;
  target.mYaw = getAngle().y;
  target.mWord = 0;
  target.mpObject = this;
  if (!player->requestAction(kActCrouchOn, uPawn::kNetFlagLocal, nullptr, -1)) return false;
  mpUser = player;
  return true;
}

void uOmCrouch::move() {
  uObjModel::move();
  mPromptTimer = std::max(0.0f, mPromptTimer - getObjectStep());
  mCover.renewDistances(mPos);
  for (s32 n = 0; n < cCoverSpot::kSlotNum; ++n) {
    const f32 d = mCover.getPlayerDistSq(n);
    // A negative square leaves the last distance standing and keeps the root off negative input; a
    // square of 2500 gives 50.
    if (d >= 0.0f) mPlDist[n] = std::sqrt(d);
  }
}

// ---- Requests

void uOmCrouch::onRequest(s32 n, s32 kind, s32 value) {
  // Only a crouch request reserves the slot. A refusal is still passed on, as value 1, because the
  // player has already begun its approach and must be put back.
  if (kind == kRequestCrouch && !tryReserveShared(n)) value = 1;
  if (const sNoxNetwork* network = sNoxNetwork::get(); network && network->isSessionUp())
    sendNetRequest(n, kind, value);
  else
    onNetEvent(n, kind, value);
}

void uOmCrouch::onNetEvent(s32 n, s32 kind, s32 value) {
  uPlayer* player = coopobject::playerOf(n);
  if (!player) return;
  if (kind == kRequestCrouch) {
    if (value != 0) {
      // Refused: the player returns to its action 0, while the spot's row and holder stay as they
      // are.
      player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
      return;
    }
    requestCoverAction(player);
    requestAction(kRowCrouch, kNetFlagLocal, player, -1, 0);
    mHolder = n;
  } else if (kind == kRequestStandUp) {
    requestAction(kRowWait, kNetFlagLocal, nullptr, -1, 0);
    mHolder = -1;
    mbSelfRelease = 1;
    mPromptTimer = kStandUpPause;
  }
}

// ---- The prompts

void uOmCrouch::onButtonPress(cUnit* owner, s32 n, s32, s32, f32) {
  uOmCrouch* spot = omcrouch::spotOf(owner);
  uPlayer* player = coopobject::playerOf(n);
  if (!spot || !player) return;
  // The player starts its event action without waiting for the answer; onNetEvent undoes it if the
  // spot turns out to be taken.
  player->startEventAction(&cOmEventPL_ActPre::DTI, spot, 0);
  spot->request(n, kRequestCrouch, 0);
}

void uOmCrouch::onReleasePress(cUnit* owner, s32 n, s32, s32, f32) {
  uOmCrouch* spot = omcrouch::spotOf(owner);
  uPlayer* player = coopobject::playerOf(n);
  if (!spot || !player) return;
  player->requestAction(kActCrouchOff, 0, nullptr, -1, 0);
  spot->request(n, kRequestStandUp, 0);
}

s32 uOmCrouch::canPlayerUse(cUnit* owner, s32 n, s32) {
  const uOmCrouch* spot = omcrouch::spotOf(owner);
  const uPlayer* player = coopobject::playerOf(n);
  if (!spot || !player || omcrouch::isCrouching(player) ||
      !omcrouch::isAcceptedUser(player, spot->mCover.mUsers, false))
    return 0;
  u8 users = spot->mCover.mUsers;
  if (users & cCoverSpot::kUserAll) users |= cCoverSpot::kUserPad | cCoverSpot::kUserComputer;
  // The facing is read live, while mAppearPos still holds the point computed at init.
  return cCoverSpot::isNearestUser(n, users, spot->mAppearPos, spot->mAppearPos, spot->getAngle().y) ? 1 : 0;
}

s32 uOmCrouch::canPlayerRelease(cUnit* owner, s32 n, s32) {
  const uOmCrouch* spot = omcrouch::spotOf(owner);
  const uPlayer* player = coopobject::playerOf(n);
  if (!spot || !player || spot->mPromptTimer > 0.0f || !omcrouch::isCrouching(player)) return 0;
  // Only the listed actions allow standing up. A player already in action 11 is not among them, so
  // the prompt hides once the stand-up has begun.
  const s32* end = std::end(kStandUpActions);
  return std::find(std::begin(kStandUpActions), end, player->mActionNo) != end ? 1 : 0;
}

// ---- The rows

uOmCrouch* uOmCrouch::cActBase::getSpot() const { return omcrouch::spotOf(getOwner()); }

void uOmCrouch::cActBase::start() {
  for (u8& b : mStep) b = 0;
}

// Both ways out of the held row, its own release and the stand-up event, lead here, so neither
// needs its own call to returnSharedToHost.
void uOmCrouch::cActWait::start() {
  cActBase::start();
  if (uOmCrouch* spot = getSpot()) spot->returnSharedToHost();
}

void uOmCrouch::cActWait::move() {
  uOmCrouch* spot = getSpot();
  if (!spot || !(spot->mCover.mUsers & (cCoverSpot::kUserPad | cCoverSpot::kUserComputer))) return;
  if (!spot->mbEnable) {
    omcrouch::removePrompt(mpPrompt);
    return;
  }
  sActionButton* buttons = sActionButton::get();
  // One prompt at a time: a held pointer blocks a second entry, and a null result is tried again
  // at the next step.
  if (mpPrompt || spot->mPromptTimer > 0.0f || !buttons) return;
  mpPrompt = buttons->entry(spot, 1, kPromptAnyPlayer, kCrouchPromptKind, kCrouchPromptMode, kPromptButton,
                            kCrouchPromptAction, 0.0f, spot->mpZone, nullptr, 0, nullptr, -1,
                            &uOmCrouch::onButtonPress, 0, 0, 0.0f, &uOmCrouch::canPlayerUse, 0);
}

void uOmCrouch::cActWait::end() { omcrouch::removePrompt(mpPrompt); }

void uOmCrouch::cActCrouch::start() {
  cActBase::start();
  uOmCrouch* spot = getSpot();
  cUnit* holder = getPartner();
  if (!spot || !holder || !holder->isKindOf(&uCharacter::DTI)) return;
  if (const uPlayer* player = holder->castTo<uPlayer>()) {
    mHolderKind = 0;
    if (sActionButton* buttons = sActionButton::get())
      mpPrompt = buttons->entry(spot, 1, s32(player->mPlayerNo), kStandPromptKind, kStandPromptMode,
                                kPromptButton, kStandPromptAction, 0.0f, nullptr, nullptr, 0, nullptr, -1,
                                &uOmCrouch::onReleasePress, 0, 0, 0.0f, &uOmCrouch::canPlayerRelease, 0);
  } else {
    // mHolder numbers players only; -1 matches no slot, so acceptsPlayer refuses every player
    // while an enemy sits here.
    mHolderKind = 1;
    static_cast<uPawn*>(holder)->requestAction(omcrouch::kEnemySitDown, 0, nullptr, -1, 0);
    spot->mHolder = -1;
  }
  spot->mbSelfRelease = 0;
  spot->mCover.mbFree = 0;
}

void uOmCrouch::cActCrouch::move() {
  uOmCrouch* spot = getSpot();
  if (!spot) return;
  cUnit* holder = getPartner();
  auto release = [spot] {
    spot->mbRelease = 0;
    spot->mCover.mbFree = 1;
    spot->requestAction(kRowWait, kNetFlagLocal, nullptr, -1, 0);
    spot->mHolder = -1;
  };
  // Tested before the stop flag below, so a dead or vanished holder frees the spot even while the
  // main state is stopped.
  if (!holder || !holder->isKindOf(&uCharacter::DTI) || !holder->isAlive()) {
    release();
    return;
  }
  const cNoxMainState* main = cNoxMainState::get();
  if (main && (main->getStatusFlag() & omcrouch::kMainStatusStop)) return;
  // The first step skips the crouch test, since the player may not carry its crouch bit yet and
  // would be let go at once. Stopped steps return earlier and do not use up this grace.
  if (mStep[0] == 0) {
    mStep[0] = 1;
  } else if (mHolderKind == 0) {
    const uPlayer* player = holder->castTo<uPlayer>();
    // Goes through the same flag as requestRelease, so the line below handles both. Enemy holders
    // have no such test and stay until death, requestRelease or a switched-off spot.
    if (!player || !omcrouch::isCrouching(player)) spot->mbRelease = 1;
  }
  if (spot->mbRelease || !spot->mbEnable) release();
}

void uOmCrouch::cActCrouch::end() {
  uOmCrouch* spot = getSpot();
  // A player let go by the spot, for example when mbEnable drops to 0, gets the leaving bit; one
  // that used its own prompt does not.
  if (mHolderKind == 0 && spot && !spot->mbSelfRelease)
    if (cUnit* holder = getPartner())
      if (uPlayer* player = holder->castTo<uPlayer>()) player->mState |= omcrouch::kStateLeavingCover;
  omcrouch::removePrompt(mpPrompt);
}
