// The co-op card door: readers, the host's decision, the members' side, the
// three door actions and the players' reader and passage actions.
#include "game/object/uOmCoopCardDoor.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Runs a door that players open by swiping at its two readers. A prompt sends a request; onRequest
// filters it, and onNetEvent writes the reader bit, the player's bit and state, and starts the
// ready action. That action reports the swipe, and a granted release starts the open action, which
// sends the players through the passage action. Door and players then meet in two fields: player
// 0's motion raises mSignal, and the marks in mbCardUsed hold the door back from its end state.
ZE_DTI_DEFINE_NOINSTANCE(uOmCoopCardDoor, uObjModel, 0, 0)
ZE_DTI_DEFINE(uOmCoopCardDoor::cOmCoopCardDoorAction, cAction, 0, 0)
ZE_DTI_DEFINE(uOmCoopCardDoor::cOmCoopCardDoorActWait, uOmCoopCardDoor::cOmCoopCardDoorAction, 0, 0)
ZE_DTI_DEFINE(uOmCoopCardDoor::cOmCoopCardDoorActOpen, uOmCoopCardDoor::cOmCoopCardDoorAction, 0, 0)
ZE_DTI_DEFINE(uOmCoopCardDoor::cOmCoopCardDoorActClose, uOmCoopCardDoor::cOmCoopCardDoorAction, 0, 0)
ZE_DTI_DEFINE(cOmCoopCardDoorEventPL, cOmCoopEventPl, 0, 0)
ZE_DTI_DEFINE(cOmCoopCardDoorEventPL_ActReady, cOmCoopCardDoorEventPL, 0, 0)
ZE_DTI_DEFINE(cOmCoopCardDoorEventPL_ActOpen, cOmCoopCardDoorEventPL, 0, 0)
ZE_DTI_DEFINE(uOm0919, uOmCoopCardDoor, 0, uOm0919::kKindId)
ZE_DTI_DEFINE(uOm0918, uOmCoopCardDoor, 0, uOm0918::kKindId)
ZE_DTI_DEFINE(uOm0917, uOmCoopCardDoor, 0, uOm0917::kKindId)
ZE_DTI_DEFINE(uOm0916, uOmCoopCardDoor, 0, uOm0916::kKindId)

namespace {

// The row's place is the action number, so the order must match kActWait 0, kActOpen 1 and
// kActClose 2; getActionCount returns a literal 3 for this table.
const uPawn::ActionRow kCardDoorRows[3] = {{&uOmCoopCardDoor::cOmCoopCardDoorActWait::DTI, 0},
                                           {&uOmCoopCardDoor::cOmCoopCardDoorActOpen::DTI, 0},
                                           {&uOmCoopCardDoor::cOmCoopCardDoorActClose::DTI, 0}};

// Entry slot + 2 x phase; variants 0-2 share the first table.
constexpr f32 kReaderPoints[2][4][3] = {
    {{-16.905f, 0, 113.637f}, {152.938f, 0, 103.15f}, {-0.19f, 0, -146.0f}, {107.99f, 0, -135.88f}},
    {{-130.05f, 0, 123.31f}, {152.083f, 0, 105.433f}, {-64.49f, 0, -145.78f}, {77.73f, 0, -128.82f}}};

// The player at a point, the position only when it lies within range.
void cardDoorPlace(uPlayer* player, const ZeVector3& pos, const ZeVector3& angles) {
  player->setPosChecked(pos);
  player->setAngle(angles);
  player->syncScrAdj();
}

}  // namespace

uOmCoopCardDoor::uOmCoopCardDoor() { mbHitSe = 0; }

uOmCoopCardDoor::~uOmCoopCardDoor() {
  releasePrompts();
  clearActions();
}

void uOmCoopCardDoor::registerProperties(ZePropertyList* list) {
  list->addMember(this, "mbSleep", ZeProperty::kBool, &mbSleep);
  uObjModel::registerProperties(list);
}

void uOmCoopCardDoor::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  startDoor();
}

// The door starts in the wait action and may then be moved on. The opened test comes before the
// player count, so a door with kOpenedBit set goes to its end state and does not replay its
// opening.
void uOmCoopCardDoor::startDoor() {
  buildActionTable(getActionTable(), getActionCount());
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
  buildReaders();
  updateReaderEffect(0);
  if (getOmFlag())
    requestAction(kActClose, kNetFlagLocal, nullptr, -1, 0);
  else if (countPlayerBits() >= getCoopKind())
    requestAction(kActOpen, kNetFlagLocal, nullptr, -1, 0);
  mObjAdj.setNodeAttrAll(1);
}

// Prompt i is entered for player slot i, so slots 2 and 3 get no reader prompt here. A reader that
// already has its zone is passed over, which lets this run again without doubling its entries.
void uOmCoopCardDoor::buildReaders() {
  sAreaHit* zones = sAreaHit::get();
  sActionButton* buttons = sActionButton::get();
  if (!zones || !buttons) return;
  const s32 caption = getVariant() == 0 || getVariant() == 3 ? kCaptionCard : kCaptionOther;
  for (s32 i = 0; i < kReaderNum; ++i) {
    AreaHitShape* shape = getAreaShape(u32(i));
    if (!shape || mReaderZone[i]) continue;
    cAreaHit* zone = zones->create(shape->getType(), this);
    if (!zone) continue;
    zone->setShapeFrom(shape);
    zone->mFlags = shape->AngleFlag ? kZoneAngle : kZonePlain;
    mReaderZone[i] = zone;
    // Entered with enable 0; the prompt stays off until the wait action's move sets mEnable.
    mReaderPrompt[i] = buttons->entry(this, 0, i, kCategoryReader, kModeZone, getCoopPromptId(), caption, 0.0f, zone,
                                      nullptr, 0, nullptr, -1, &uOmCoopCardDoor::onCardPrompt, i, kCodeTake, 0.0f,
                                      &uOmCoopCardDoor::canUseReader, kCodeTake);
  }
}

// Each pointer is cleared as its entry goes and mReaderEffect returns to -1, so the destructor can
// call this after an earlier release.
void uOmCoopCardDoor::releasePrompts() {
  sActionButton* buttons = sActionButton::get();
  for (s32 i = 0; i < kReaderNum; ++i) {
    if (buttons && mReaderPrompt[i]) buttons->remove(mReaderPrompt[i]);
    mReaderPrompt[i] = nullptr;
    removeZone(mReaderZone[i]);
    mReaderZone[i] = nullptr;
  }
  if (sNoxEffect* effects = sNoxEffect::get(); effects && mReaderEffect >= 0) effects->endOwnerEffect(mReaderEffect);
  mReaderEffect = -1;
}

ZeVector3 uOmCoopCardDoor::getReaderOffset(u32 variant, s32 slot, s32 phase) {
  // The index is the slot's parity plus twice the phase: slot 3 in phase 1 gives 1 + 2 = 3, for
  // variant 0 the offset (107.99, 0, -135.88). getReaderPoint checks the phase before it gets
  // here.
  const f32* p = kReaderPoints[variant == 3 ? 1 : 0][(slot & 1) + 2 * phase];
  return ZeVector3(p[0], p[1], p[2]);
}

bool uOmCoopCardDoor::getReaderPoint(ZeVector3* outPos, ZeVector3* outAngles, s32 slot, s32 phase) const {
  if (phase < 0 || phase >= 2 || slot < 0 || slot >= kSlotNum) return false;
  cSub::placeFacingBack(mPos, getAngleY(), getReaderOffset(getVariant(), slot, phase), *outPos, *outAngles);
  return true;
}

void uOmCoopCardDoor::setReaderTaken(s32 reader, bool on) {
  if (reader < 0 || reader >= kReaderNum) return;
  const u32 bit = 1u << (kReaderTakenBit + u32(reader));
  mShared[0] = on ? (mShared[0] | bit) : (mShared[0] & ~bit);
}

// The old light is ended before the state is looked at, so a state other than 0 or 1 just turns it
// off. State 1 gives number 10 + 1 = 11 on stage 308 and 1 on stage 501; other stages leave number
// at -1 and spawn nothing.
void uOmCoopCardDoor::updateReaderEffect(s32 state) {
  sNoxEffect* effects = sNoxEffect::get();
  if (effects && mReaderEffect >= 0) effects->endOwnerEffect(mReaderEffect);
  mReaderEffect = -1;
  const s32 stage = sItem::getStageNo();
  if (state != 0 && state != 1) return;
  s32 number = -1;
  if (stage == kLightStageA) number = 10 + state;
  if (stage == kLightStageB) number = state;
  if (number < 0) return;
  if (!effects) return;
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = u32(stage);
  key.mWord[sNoxEffect::EffectKey::kNo] = u32(number);
  mReaderEffect = effects->spawnById(key, ZeVector3(0, 0, 0), ZeVector3(0, 0, 0), 4);
}

const uPawn::ActionRow* uOmCoopCardDoor::getActionTable() { return kCardDoorRows; }

void uOmCoopCardDoor::onCardPrompt(cUnit* owner, s32 slot, s32 reader, s32 code, f32) {
  uOmCoopCardDoor* door = owner ? owner->castTo<uOmCoopCardDoor>() : nullptr;
  if (!door || (code == kCodeCancel && door->mActionNo == kActOpen)) return;
  uPlayer* player = coopobject::playerOf(slot);
  if (!player) return;
  player->startEventAction(&cOmEventPL_ActPre::DTI, door, reader);
  door->request(slot, code, reader);
}

// Holds the same rule as onCardPrompt, so a cancel prompt still standing when the opening starts
// is no longer offered.
s32 uOmCoopCardDoor::canUseReader(cUnit* owner, s32, s32 code) {
  const uOmCoopCardDoor* door = owner ? owner->castTo<uOmCoopCardDoor>() : nullptr;
  if (!door) return 0;
  return code == kCodeCancel && door->mActionNo == kActOpen ? 0 : 1;
}

// Stops what must not reach onNetEvent. A swipe made while fewer than two players are engaged ends
// here without an answer; a swipe made once two are engaged is the one that goes on.
void uOmCoopCardDoor::onRequest(s32 a, s32 code, s32 c) {
  if (code == kCodeCancel && mActionNo == kActOpen) return;
  if (code == kCodeSwiped && countPlayerBits() < 2) return;
  if (code == kRequestRelease) {
    // Hits are turned off only together with a granted opening. Any other release, even one that
    // arrives while the door is opening, becomes kCodeRefused, and onNetEvent answers that by
    // restoring the hits.
    if (areAllPlayersEngaged() && countPlayerBits() >= 2 && mActionNo != kActOpen) {
      requestAction(kActOpen, 0, nullptr, -1, 0);
      disablePlayerHits();
      return;
    }
    code = kCodeRefused;
  }
  coopobject::passOn(*this, a, code, c);
}

void uOmCoopCardDoor::onNetEvent(s32 a, s32 code, s32 c) {
  uPlayer* player = coopobject::playerOf(a);
  if (!player) return;
  switch (code) {
    case kCodeTake:
      // A reader the door has not (from a peer) is dropped.
      if (c < 0 || c >= kReaderNum) return;
      // The number c serves three times: as the reader bit, as the ready action's argument and as
      // the player's state, from which that action's end finds the reader to free.
      setReaderTaken(c, true);
      player->startEventAction(&cOmCoopCardDoorEventPL_ActReady::DTI, this, c);
      setPlayerBit(a);
      setPlayerState(a, u32(c));
      break;
    case kCodeCancel:
      if (c < 0 || c >= kReaderNum) return;
      setReaderTaken(c, false);
      mbCardUsed[a] = 0;
      player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
      clearPlayerBit(a);
      clearPlayerState(a);
      break;
    case kCodeSwiped:
      requestRelease(a);
      break;
    case kCodeRefused:
      restorePlayerHits();
      break;
    default:
      break;
  }
}

// ---- The door's actions

uOmCoopCardDoor* uOmCoopCardDoor::cOmCoopCardDoorAction::getDoor() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmCoopCardDoor>() : nullptr;
}

void uOmCoopCardDoor::cOmCoopCardDoorAction::start() {
  mStepNo = 0;
  mbNoMotion = 0;
}

void uOmCoopCardDoor::cOmCoopCardDoorActWait::start() {
  cOmCoopCardDoorAction::start();
  if (uOmCoopCardDoor* door = getDoor()) door->setMotionLayer0(0, 0.0f, 0.0f, 0.0f, 4);
}

// Only raises prompts: a taken reader is skipped, not switched off. While mbSleep is set, no
// prompt is raised at all.
void uOmCoopCardDoor::cOmCoopCardDoorActWait::move() {
  uOmCoopCardDoor* door = getDoor();
  if (!door || door->mbSleep) return;
  for (s32 i = 0; i < kReaderNum; ++i)
    if (door->mReaderPrompt[i] && !door->isReaderTaken(i)) door->mReaderPrompt[i]->mEnable = 1;
}

// Players in all four slots enter the passage, engaged or not. mSignal is cleared so that an old
// value cannot pass for player 0's signal.
void uOmCoopCardDoor::cOmCoopCardDoorActOpen::start() {
  cOmCoopCardDoorAction::start();
  uOmCoopCardDoor* door = getDoor();
  if (!door) return;
  for (s32 i = 0; i < kSlotNum; ++i)
    if (uPlayer* player = coopobject::playerOf(i))
      player->startEventAction(&cOmCoopCardDoorEventPL_ActOpen::DTI, door, 0);
  door->mSignal = 0;
  mbNoMotion = !door->setMotionLayer0(0, 0.0f, 0.0f, 1.0f, 4);
  // The mask is replaced, not added to, so its other bits go. The mark is set as the opening
  // starts, so a door set up again midway goes to its end state.
  door->mPlayerMask = kOpenedBit;
  door->mShared[0] = 0;
}

// Step 0 waits for player 0's signal and then changes the reader light. The end of the motion
// leads to step 2 from step 0 as well as step 1, so a missing signal cannot hold the door; the
// light then keeps its old state. One call can pass through several steps.
void uOmCoopCardDoor::cOmCoopCardDoorActOpen::move() {
  uOmCoopCardDoor* door = getDoor();
  if (!door) return;
  if (mStepNo == 0 && door->mSignal == 1) {
    mStepNo = 1;
    door->updateReaderEffect(1);
    door->mSignal = 0;
  }
  if (mStepNo <= 1 && (mbNoMotion || coopobject::isMotionOver(*door))) mStepNo = 2;
  if (mStepNo == 2) {
    // One mark still set keeps the door in step 2. The ready action's end and the passage action
    // each clear the mark of their own slot.
    for (u8 used : door->mbCardUsed)
      if (used) return;
    door->requestAction(kActClose, kNetFlagLocal, nullptr, -1, 0);
    mStepNo = 3;
  }
}

// ---- The players' actions

uOmCoopCardDoor* cOmCoopCardDoorEventPL::getDoor() const {
  cUnit* unit = mpDoor.get();
  return unit ? unit->castTo<uOmCoopCardDoor>() : nullptr;
}

void cOmCoopCardDoorEventPL::start() {
  cEventAct::start();
  if (mState == kStateAborted) return;
  cUnit* partner = getPartner();
  uOmCoopCardDoor* door = partner ? partner->castTo<uOmCoopCardDoor>() : nullptr;
  uPlayer* player = holdUnits(door);
  if (!player) return;
  player->stopForEvent(1, 0, 1);
  // Both derived end methods set this back to false; another action built on this start has to do
  // the same.
  player->mObjAdj.setAllSkip(true);
  player->setHitEnable(1, 1);
  player->resetLayerWeights();
  // The player's list goes in as number 15, the 0xF in the motion numbers from 0xF00 up that the
  // two player actions play.
  player->setMotionList(door->getPlayerMotionList(), 15);
}

// Covers an action destroyed without its end. removeCancel clears the pointer, so after a normal
// end there is nothing left to remove.
cOmCoopCardDoorEventPL_ActReady::~cOmCoopCardDoorEventPL_ActReady() { removeCancel(); }

void cOmCoopCardDoorEventPL_ActReady::removeCancel() {
  if (sActionButton* buttons = sActionButton::get(); buttons && mpCancelPrompt) buttons->remove(mpCancelPrompt);
  mpCancelPrompt = nullptr;
}

void cOmCoopCardDoorEventPL_ActReady::start() {
  cOmCoopCardDoorEventPL::start();
  mTimer = kCancelDelay;
  mReader = mArg;
}

s32 cOmCoopCardDoorEventPL_ActReady::eventMove() {
  uPlayer* player = getPlayer();
  uOmCoopCardDoor* door = getDoor();
  if (!player || !door) {
    if (player) player->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
    return kStateAborted;
  }
  player->mPlayerMask = u8(player->mPlayerMask | 0x4);
  if (player->mLife == 1) {
    player->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
    return kStateRunning;
  }
  const s32 slot = s32(player->mPlayerNo);
  // Made once the 0.5 countdown has run out, and tried again while it is missing. The test comes
  // before the subtraction: with steps of 0.25 two calls bring the timer to 0 and the third makes
  // the prompt. It is entered with enable 0, and the default step turns it on, so cancelling is
  // possible only after the swipe.
  if (!mpCancelPrompt) {
    if (mTimer <= 0.0f)
      if (sActionButton* buttons = sActionButton::get())
        mpCancelPrompt = buttons->entry(door, 0, slot, uOmCoopCardDoor::kCategoryCancel, uOmCoopCardDoor::kModeTest,
                                        uOmCoopCardDoor::kButtonCancel, uOmCoopCardDoor::kCaptionCancel, 0.0f, nullptr,
                                        nullptr, 0, nullptr, -1, &uOmCoopCardDoor::onCardPrompt, mReader,
                                        uOmCoopCardDoor::kCodeCancel, 0.0f, &uOmCoopCardDoor::canUseReader,
                                        uOmCoopCardDoor::kCodeCancel);
    mTimer -= door->getObjectStep();
  }
  switch (mStepNo) {
    case 0: {
      ZeVector3 pos, angles;
      if (!door->getReaderPoint(&pos, &angles, slot, 0)) return kStateAborted;
      const ZeVector3 from = player->mPos, fromAngles = player->getAngle();
      mWalkUp.setup(&from, &fromAngles, &pos, &angles, kWalkUpSeconds, true);
      mStepNo = 1;
      break;
    }
    case 1: {
      ZeVector3 pos = player->mPos, angles = player->getAngle();
      const bool going = mWalkUp.step(player->getTimerStep(), &pos, &angles);
      player->setPosChecked(pos);
      player->setAngle(angles);
      if (going) break;
      // Motions are ten apart by slot parity: even slots play 0xF00, odd slots 0xF00 | 10 = 0xF0A.
      // The swipe adds 1 to this and the passage adds 2.
      play(0xF00u | u32((slot & 1) * 10), 30.0f, 0.0f, 4);
      mStepNo = 2;
      break;
    }
    case 2:
      if (!isMotionOver()) break;
      // The mark and the step are written before the request goes out, so an answer that comes
      // within that call finds them in place, and the next call cannot send the swipe again.
      door->mbCardUsed[slot] = 1;
      play(0xF00u | u32((slot & 1) * 10 + 1), 30.0f, 0.0f, 0);
      player->setStatusFlags(kStatusSwiped, 0.0f);
      player->mSituationCode = door->getSituationCode();
      mStepNo = 3;
      door->request(slot, uOmCoopCardDoor::kCodeSwiped, 0);
      break;
    default:
      if (mpCancelPrompt) mpCancelPrompt->mEnable = 1;
      break;
  }
  return kStateRunning;
}

void cOmCoopCardDoorEventPL_ActReady::end() {
  removeCancel();
  uPlayer* player = getPlayer();
  uOmCoopCardDoor* door = getDoor();
  if (player && door) {
    const s32 slot = s32(player->mPlayerNo);
    // The player's state is its reader number, so the reader has to be freed before
    // clearPlayerState wipes that state further down.
    door->setReaderTaken(s32(door->getPlayerState(slot)), false);
    if (slot >= 0 && slot < uOmCoopCardDoor::kSlotNum) {
      door->mbCardUsed[slot] = 0;
      player->mSituationCode = 0;
    }
    door->clearManagerBit(slot);
    door->clearPlayerBit(slot);
    door->clearPlayerState(slot);
  }
  if (player) {
    player->mPlayerMask = u8(player->mPlayerMask & ~0x4);
    player->mStatus &= ~0x80u;
    player->mObjAdj.setAllSkip(false);
  }
  cOmCoopCardDoorEventPL::end();
}

// Each player is placed at its reader point first, so one who never swiped starts the passage from
// there too. The views and the main state are changed by slot 0 alone, once for the whole party.
void cOmCoopCardDoorEventPL_ActOpen::start() {
  cOmCoopCardDoorEventPL::start();
  uPlayer* player = getPlayer();
  uOmCoopCardDoor* door = getDoor();
  if (mState == kStateAborted || !player || !door) return;
  player->setHitEnable(0, 1);
  player->setScrAdjSleep(1, player->mPos);
  const s32 slot = s32(player->mPlayerNo);
  ZeVector3 pos, angles;
  if (door->getReaderPoint(&pos, &angles, slot, 0)) cardDoorPlace(player, pos, angles);
  if (slot != 0) return;
  if (sNoxCamera* camera = sNoxCamera::get()) {
    camera->pushViewState();
    mbViewsPushed = 1;
    if (cGameSys* sys = sInfoMan::env().mpGameSys) sys->setSceneState(kSceneStatePassage, true);
    camera->updateViewLayout();
    camera->updateViewLayout();
    camera->setCameraForAllViews(player->mpCameraCtrl.get());
  }
  if (cNoxMainState* state = cNoxMainState::get()) state->setStatusFlag(kMainStatusPassage);
}

s32 cOmCoopCardDoorEventPL_ActOpen::eventMove() {
  uPlayer* player = getPlayer();
  uOmCoopCardDoor* door = getDoor();
  if (!player || !door) {
    if (player) player->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
    return kStateAborted;
  }
  const s32 slot = s32(player->mPlayerNo);
  if (mStepNo == 0) {
    // Returns at once, so the event bits are first read on the next call, after this motion has
    // been started. Slot 1 plays 0xF00 | 12 = 0xF0C.
    play(0xF00u | u32((slot & 1) * 10 + 2), 0.0f, 0.0f, 4);
    mStepNo = 1;
    return kStateRunning;
  }
  // Slot 0 raises mSignal on either bit, but the door looks at it only in its step 0. The <= tests
  // let both bits arrive in one call, and let a motion that ends without them still reach step 4.
  const u32 events = player->mMotion[0].mSequence[0];
  if (mStepNo == 1 && (events & 1)) {
    mStepNo = 2;
    if (slot == 0) door->mSignal = 1;
  }
  if (mStepNo <= 2 && (events & 2)) {
    mStepNo = 3;
    if (slot == 0) door->mSignal = 1;
  }
  if (mStepNo <= 3 && isMotionOver()) {
    mStepNo = 4;
    player->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
    if (slot >= 0 && slot < uOmCoopCardDoor::kSlotNum) door->mbCardUsed[slot] = 0;
  }
  return mStepNo > 3 ? kStateFinished : kStateRunning;
}

// Runs when the passage is cut short too, so the player still ends at the phase 1 point beyond the
// door. mbViewsPushed makes sure that only a view state pushed by start is popped.
void cOmCoopCardDoorEventPL_ActOpen::end() {
  uPlayer* player = getPlayer();
  uOmCoopCardDoor* door = getDoor();
  if (player) {
    player->setHitEnable(1, 1);
    player->setScrAdjSleep(0, player->mPos);
    player->mObjAdj.setAllSkip(false);
  }
  if (mbViewsPushed) {
    if (sNoxCamera* camera = sNoxCamera::get()) camera->popViewState();
    mbViewsPushed = 0;
  }
  if (player && player->mPlayerNo == 0)
    if (cNoxMainState* state = cNoxMainState::get()) state->clearStatusFlag(kMainStatusPassage);
  ZeVector3 pos, angles;
  if (player && door && door->getReaderPoint(&pos, &angles, s32(player->mPlayerNo), 1))
    cardDoorPlace(player, pos, angles);
  cOmCoopCardDoorEventPL::end();
}

// ---- The four doors

namespace {
// The count of 9 is written out in the header, so a change in the number of rows must be made
// there too. The player's motions stay the second rMotionList row, because getPlayerMotionList
// takes mpMotionList[1].
constexpr uWork::ResourceRow kCard0919Rows[] = {
    {"pawn\\om\\om0919\\model\\om0919", &rModel::DTI},       {"pawn\\om\\om0919\\motion\\om091900", &rMotionList::DTI},
    {"pawn\\om\\om0919\\motion\\om091901", &rMotionList::DTI}, {"pawn\\om\\om0919\\soft\\om0919", &rObjAdj::DTI},
    {"pawn\\om\\om0919\\soft\\om0919", &rHit::DTI},          {"pawn\\om\\om0919\\soft\\om0919", &rAreaHitShape::DTI},
    {"sound\\se\\om\\se_om0919", &rSoundRequest::DTI},       {"sound\\se\\om\\se_om0919", &rSoundMotionSe::DTI},
    {"effect\\cef\\om\\om0919", &rCommonEffect::DTI}};
// The door motion, adjust, hit and zone files are those of om0919, so a change to them reaches
// this door and 0917 as well.
constexpr uWork::ResourceRow kCard0918Rows[] = {
    {"pawn\\om\\om0918\\model\\om0918", &rModel::DTI},       {"pawn\\om\\om0919\\motion\\om091900", &rMotionList::DTI},
    {"pawn\\om\\om0918\\motion\\om091801", &rMotionList::DTI}, {"pawn\\om\\om0919\\soft\\om0919", &rObjAdj::DTI},
    {"pawn\\om\\om0919\\soft\\om0919", &rHit::DTI},          {"pawn\\om\\om0919\\soft\\om0919", &rAreaHitShape::DTI},
    {"sound\\se\\om\\se_om0918", &rSoundRequest::DTI},       {"sound\\se\\om\\se_om0918", &rSoundMotionSe::DTI},
    {"effect\\cef\\om\\om0918", &rCommonEffect::DTI}};
constexpr uWork::ResourceRow kCard0917Rows[] = {
    {"pawn\\om\\om0917\\model\\om0917", &rModel::DTI},       {"pawn\\om\\om0919\\motion\\om091900", &rMotionList::DTI},
    {"pawn\\om\\om0917\\motion\\om0917_pl", &rMotionList::DTI}, {"pawn\\om\\om0919\\soft\\om0919", &rObjAdj::DTI},
    {"pawn\\om\\om0919\\soft\\om0919", &rHit::DTI},          {"pawn\\om\\om0919\\soft\\om0919", &rAreaHitShape::DTI},
    {"sound\\se\\om\\se_om0917", &rSoundRequest::DTI},       {"sound\\se\\om\\se_om0917", &rSoundMotionSe::DTI},
    {"effect\\cef\\om\\om0917", &rCommonEffect::DTI}};
// Shares no file with the other three doors, so its zones and hits can change alone.
constexpr uWork::ResourceRow kCard0916Rows[] = {
    {"pawn\\om\\om0916\\model\\om0916", &rModel::DTI},       {"pawn\\om\\om0916\\motion\\om0916", &rMotionList::DTI},
    {"pawn\\om\\om0916\\motion\\om0916_pl", &rMotionList::DTI}, {"pawn\\om\\om0916\\soft\\om0916", &rObjAdj::DTI},
    {"pawn\\om\\om0916\\soft\\om0916", &rHit::DTI},          {"pawn\\om\\om0916\\soft\\om0916", &rAreaHitShape::DTI},
    {"sound\\se\\om\\se_om0916", &rSoundRequest::DTI},       {"sound\\se\\om\\se_om0916", &rSoundMotionSe::DTI},
    {"effect\\cef\\om\\om0916", &rCommonEffect::DTI}};
}  // namespace

const uWork::ResourceRow* uOm0919::getResourceTable() { return kCard0919Rows; }
const uWork::ResourceRow* uOm0918::getResourceTable() { return kCard0918Rows; }
const uWork::ResourceRow* uOm0917::getResourceTable() { return kCard0917Rows; }
const uWork::ResourceRow* uOm0916::getResourceTable() { return kCard0916Rows; }
