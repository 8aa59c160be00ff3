// The wall spot: its two rows, the prompts and their tests, the requests the
// host decides and the enemies' use.
#include "game/object/uOmWallStick.h"

#include <algorithm>
#include <cmath>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/interface/sActionButton.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/character/uCharacter.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/work/cActionButton.h"

// Lets one character at a time hold a wall edge, using a waiting row that offers the stick prompt
// and a holding row that watches the holder. A player's press goes through request to onRequest,
// which tries the shared reservation, and then to onNetEvent, which applies the answer to player
// and spot. Enemies skip that path: requestUseByEnemy reserves the spot and starts the holding row
// directly. The row, mHolder and mCover.mbFree describe the same occupancy and must change
// together. Letting go leads back to the waiting row, whose start returns the reservation.
ZE_DTI_DEFINE(uOmWallStick, uObjModel, 0, uOmWallStick::kKindId)
ZE_DTI_DEFINE(uOmWallStick::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOmWallStick::cActWait, uOmWallStick::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmWallStick::cActWallStick, uOmWallStick::cActBase, 0, 0)

namespace omwallstick {
const uPawn::ActionRow kStickRows[2] = {{&uOmWallStick::cActWait::DTI, 0},
                                        {&uOmWallStick::cActWallStick::DTI, 0}};

uOmWallStick* spotOf(cUnit* owner) { return owner ? owner->castTo<uOmWallStick>() : nullptr; }

bool isSticking(const uPlayer* p) { return (p->mState & uPlayer::kStateWall) != 0; }

// Takes the pointer by reference and clears it even when there is no button manager, so a row
// keeps no stale prompt and a second call does nothing.
void removePrompt(cActionButton*& prompt) {
  if (sActionButton* buttons = sActionButton::get(); buttons && prompt) buttons->remove(prompt);
  prompt = nullptr;
}
}  // namespace omwallstick

uOmWallStick::~uOmWallStick() {
  // The rows first: the wait row's prompt is armed by the zone.
  clearActions();
  removeZone(mpZone);
}

void uOmWallStick::registerProperties(ZePropertyList* list) {
  uObjModel::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Wall Stick Param");
  list->addArray(this, "PlLook", ZeProperty::kBool, mbPlLook, ZeProperty::kAttrReadOnly);
  list->addArray(this, "PlDist", ZeProperty::kF32, mPlDist, ZeProperty::kAttrReadOnly);
  list->addMember(this, "Keep Stick", ZeProperty::kBool, &mbEnable);
  list->addMember(this, "Appear Pos", ZeProperty::kVector3, &mAppearPos, ZeProperty::kAttrReadOnly);
  list->addMember(this, "Stick Pos", ZeProperty::kVector3, &mStickPos, ZeProperty::kAttrReadOnly);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

void uOmWallStick::init() {
  uObjModel::init();
  buildActionTable(getActionTable(), getActionCount());
  requestAction(kRowWait, kNetFlagLocal, nullptr, -1, 0);
  mHolder = -1;
  mScrAdj.mbSleep = true;
  // The points below are transformed by mWorldMat, so it must be current first. Side 0 puts the
  // appear point at (53, 0, 53) in the spot's frame, side 1 at (-53, 0, 53). move() renews the
  // reference point but not the other two.
  updateLocalMatrix();
  updateWorldMatrix();
  cSub::transformPointByMatrix(mAppearPos, appearOffset(mbStickSide), mWorldMat);
  cSub::transformPointByMatrix(mStickPos, stickOffset(mbStickSide), mWorldMat);
  cSub::transformPointByMatrix(mReferencePos, referenceOffset(mbStickSide), mWorldMat);
  // cActWait::move tests just the pad and computer bits before it offers a prompt, so a placement
  // matching kUserAll needs them added here.
  if (mCover.mUsers & cCoverSpot::kUserAll) mCover.mUsers |= cCoverSpot::kUserPad | cCoverSpot::kUserComputer;
}

const uPawn::ActionRow* uOmWallStick::getActionTable() { return omwallstick::kStickRows; }

void uOmWallStick::move() {
  uObjModel::move();
  const f32 step = getObjectStep();
  for (f32& timer : mPromptTimer) timer = std::max(0.0f, timer - step);
  cSub::transformPointByMatrix(mReferencePos, referenceOffset(mbStickSide), mWorldMat);
  mCover.renewDistances(mReferencePos);
  // A negative squared distance is skipped, and that slot's mPlDist keeps its last value.
  for (s32 n = 0; n < cCoverSpot::kSlotNum; ++n)
    if (const f32 d = mCover.getPlayerDistSq(n); d >= 0.0f) mPlDist[n] = std::sqrt(d);
}

bool uOmWallStick::requestCoverAction(uPlayer* player) {
  if (!player) return false;
  // The target is filled before the action is requested, and it stays filled when the player
  // refuses. Side 1, for example, hands over mWord 2.
  uPlayer::ActionTarget& target = player->mActionTarget;
  target.mPos = mPos;
  target.mYaw = getAngle().y;
  target.mWord = getCoverKind();
  target.mpObject = this;
  return player->requestAction(kActStickOn, uPawn::kNetFlagLocal, this, -1);
}

bool uOmWallStick::requestUseByEnemy(cUnit* enemy) {
  const uWork* work = enemy ? enemy->castTo<uWork>() : nullptr;
  // The reservation comes last in the chain, so a refusal by an earlier test leaves nothing
  // reserved.
  if (!work || work->mWorkId == 0 || !(mCover.mUsers & cCoverSpot::kUserEnemy) || !mCover.mbFree ||
      !tryReserveShared(kEnemySlot))
    return false;
  requestAction(kRowStick, 0, enemy, -1, 0);
  // mHolder names player slots, so it stays -1 for an enemy; acceptsPlayer then turns down every
  // player slot while the holding row runs.
  mHolder = -1;
  mCover.mbFree = 0;
  return true;
}

// ---- Requests

void uOmWallStick::onRequest(s32 n, s32 kind, s32 value) {
  // The value carries the answer: 0 is granted, 1 refused. If two players press for a free spot,
  // the first reserves it and passes on 0, while the second passes on 1 and is sent back to action
  // 0. A release is passed on unchanged.
  if (kind == kRequestStick && !tryReserveShared(n)) value = 1;
  coopobject::passOn(*this, n, kind, value);
}

void uOmWallStick::onNetEvent(s32 n, s32 kind, s32 value) {
  uPlayer* player = coopobject::playerOf(n);
  if (!player) return;
  if (kind == kRequestStick) {
    if (value != 0) {
      player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
    } else {
      requestCoverAction(player);
      mCover.mbFree = 0;
      requestAction(kRowStick, kNetFlagLocal, player, -1, 0);
      mHolder = n;
    }
  } else if (kind == kRequestRelease) {
    requestAction(kRowWait, kNetFlagLocal, nullptr, -1, 0);
    mHolder = -1;
    mCover.mbFree = 1;
  } else {
    // Other kinds leave before the timer below, so they cause no prompt pause.
    return;
  }
  // A refused request gets here too. The waiting row wants all timers run out before it creates a
  // prompt, so one player's request delays the new prompt for everybody by 0.5.
  mPromptTimer[n] = kPromptPause;
}

// ---- The prompts

void uOmWallStick::onStickPress(cUnit* owner, s32 n, s32, s32, f32) {
  uOmWallStick* spot = omwallstick::spotOf(owner);
  uPlayer* player = coopobject::playerOf(n);
  if (!spot || !player) return;
  // The player starts the preparing action before the answer is known; on a refusal onNetEvent
  // replaces it with action 0.
  player->startEventAction(&cOmEventPL_ActPre::DTI, spot, 0);
  spot->request(n, kRequestStick, 0);
}

void uOmWallStick::onReleasePress(cUnit* owner, s32 n, s32, s32, f32) {
  uOmWallStick* spot = omwallstick::spotOf(owner);
  uPlayer* player = coopobject::playerOf(n);
  if (!spot || !player) return;
  // Leaving the wall starts at once, because a release, unlike a stick request, is not subject to
  // a reservation.
  player->requestAction(kActStickOff, 0, nullptr, -1, 0);
  spot->request(n, kRequestRelease, 0);
}

s32 uOmWallStick::canPlayerStick(cUnit* owner, s32 n, s32) {
  const uOmWallStick* spot = omwallstick::spotOf(owner);
  const uPlayer* player = coopobject::playerOf(n);
  if (!spot || !player || omwallstick::isSticking(player) ||
      !cCoverSpot::acceptsControl(player->mControlKind, spot->mCover.mUsers, false))
    return 0;
  return cCoverSpot::isNearestUser(n, spot->mCover.mUsers, spot->mStickPos, spot->mPos, spot->getAngleY())
             ? 1
             : 0;
}

s32 uOmWallStick::canPlayerRelease(cUnit* owner, s32 n, s32) {
  const uOmWallStick* spot = omwallstick::spotOf(owner);
  const uPlayer* player = coopobject::playerOf(n);
  if (!spot || !player) return 0;
  // Both bits matter: a player with kStateWall and kStateWallReady set together gets no release
  // prompt.
  const bool stuck = (player->mState & uPlayer::kStateWall) && !(player->mState & uPlayer::kStateWallReady);
  return stuck && player->mActionNo != kActStickFireReady && player->mActionNo != kActReload ? 1 : 0;
}

// ---- The rows

uOmWallStick* uOmWallStick::cActBase::getSpot() const { return omwallstick::spotOf(getOwner()); }

void uOmWallStick::cActBase::start() {
  for (u8& b : mStep) b = 0;
}

void uOmWallStick::cActWait::start() {
  cActBase::start();
  // Every way out of a hold enters this row, so this is where the spot becomes reservable again,
  // whoever held it.
  if (uOmWallStick* spot = getSpot()) spot->returnSharedToHost();
}

void uOmWallStick::cActWait::move() {
  uOmWallStick* spot = getSpot();
  if (!spot || !(spot->mCover.mUsers & (cCoverSpot::kUserPad | cCoverSpot::kUserComputer))) return;
  if (!spot->mbEnable) {
    omwallstick::removePrompt(mpPrompt);
    return;
  }
  sActionButton* buttons = sActionButton::get();
  const bool timersOut = std::all_of(std::begin(spot->mPromptTimer), std::end(spot->mPromptTimer),
                                     [](f32 t) { return t <= 0.0f; });
  // The timers hold back only the creation of a prompt; one that already exists stays up when a
  // timer starts.
  if (!mpPrompt && timersOut && buttons)
    mpPrompt = buttons->entry(spot, 1, kPromptAnyPlayer, kStickGroup, kStickMode, kPromptFlags, kStickButton,
                              0.0f, spot->mpZone, nullptr, 0, nullptr, -1, &uOmWallStick::onStickPress, 0, 0,
                              0.0f, &uOmWallStick::canPlayerStick, 0);
  if (mpPrompt && !spot->mbPromptDisable) mpPrompt->mEnable = 1;
}

void uOmWallStick::cActWait::end() { omwallstick::removePrompt(mpPrompt); }

void uOmWallStick::cActWallStick::start() {
  cActBase::start();
  uOmWallStick* spot = getSpot();
  cUnit* holder = getPartner();
  if (!spot || !holder || !holder->isKindOf(&uCharacter::DTI)) return;
  if (const uPlayer* player = holder->castTo<uPlayer>()) {
    mUserKind = 0;
    if (sActionButton* buttons = sActionButton::get())
      mpPrompt =
          buttons->entry(spot, 1, s32(player->mPlayerNo), kReleaseGroup, kReleaseMode, kPromptFlags,
                         kReleaseButton, 0.0f, nullptr, nullptr, 0, nullptr, -1,
                         &uOmWallStick::onReleasePress, 0, 0, 0.0f, &uOmWallStick::canPlayerRelease, 0);
  } else {
    mUserKind = 1;
    // The cast is unchecked and rests on the uCharacter test above.
    static_cast<uPawn*>(holder)->requestAction(spot->mbStickSide ? kEnemyHideRight : kEnemyHideLeft, 0,
                                               nullptr, -1, 0);
    spot->mHolder = -1;
  }
  spot->mCover.mbFree = 0;
}

void uOmWallStick::cActWallStick::move() {
  uOmWallStick* spot = getSpot();
  if (!spot) return;
  cUnit* holder = getPartner();
  auto release = [spot] {
    // Cleared here so that an old release wish does not throw out the next holder.
    spot->mbRelease = 0;
    spot->mCover.mbFree = 1;
    spot->requestAction(kRowWait, kNetFlagLocal, nullptr, -1, 0);
    spot->mHolder = -1;
  };
  if (!holder || !holder->isKindOf(&uCharacter::DTI) || !holder->isAlive()) {
    release();
    return;
  }
  // Tested after the lost-holder case, so a dead or vanished holder still frees the spot while
  // this bit is set. The other release reasons wait.
  if (getStatusBit31()) return;
  // The first step lets a granted player start sticking: its wall approach
  // sets the stick bit at its own next step.
  if (mStep[0] == 0) {
    // From the second move on, a player without the wall bit is released. An enemy is not tested
    // for that bit; it holds until it is lost or one of the flags below frees the spot.
    mStep[0] = 1;
  } else if (mUserKind == 0) {
    const uPlayer* player = holder->castTo<uPlayer>();
    if (!player || !omwallstick::isSticking(player)) spot->mbRelease = 1;
  }
  if (spot->mbRelease || !spot->mbEnable || spot->mbPromptDisable) release();
}

void uOmWallStick::cActWallStick::end() { omwallstick::removePrompt(mpPrompt); }
