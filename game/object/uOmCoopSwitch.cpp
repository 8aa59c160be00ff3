// The two-lever switch: its levers, zones and prompts, the host's decision
// and every member's side, the partner queries and the four object actions.
#include "game/object/uOmCoopSwitch.h"

#include <cstring>
#include <iterator>
#include <strings.h>

#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/flow/area/aGame.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Runs a switch that opens when two players pull its two levers. The prompt callbacks turn a
// button press into a request; onRequest settles who gets a lever and passes the result on, and
// onNetEvent applies it and starts the player's action. mPlayerState and mPlayerLever link the
// switch to the players' actions, while mPlayerMask holds both engaged players and reserved
// levers. The object actions run from cActWait through cActAnother and cActOpened to cActFinish,
// and each reads that shared state to decide when to move on.
ZE_DTI_DEFINE(uOmCoopSwitch_S301_Lever, uObjModel, 2, 0)
ZE_DTI_DEFINE_NOINSTANCE(uOmCoopSwitch_S301, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOmCoopSwitch_S301::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOmCoopSwitch_S301::cActWait, uOmCoopSwitch_S301::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmCoopSwitch_S301::cActAnother, uOmCoopSwitch_S301::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmCoopSwitch_S301::cActOpened, uOmCoopSwitch_S301::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmCoopSwitch_S301::cActFinish, uOmCoopSwitch_S301::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm0939, uOmCoopSwitch_S301, 0, 0x06093900u)
ZE_DTI_DEFINE(uOm093a, uOmCoopSwitch_S301, 0, 0x06093901u)
ZE_DTI_DEFINE(uOm093b, uOmCoopSwitch_S301, 0, 0x06093902u)
ZE_DTI_DEFINE(uOm093c, uOmCoopSwitch_S301, 0, 0x06093903u)
ZE_DTI_DEFINE(uOm093d, uOmCoopSwitch_S301, 0, 0x06093904u)
ZE_DTI_DEFINE(uOma006, uOmCoopSwitch_S301, 0, 0x06093905u)

namespace {

constexpr const char* kLeftLeverModel = "pawn\\om\\om093e\\model\\om093E";
constexpr const char* kRightLeverModel = "pawn\\om\\om093f\\model\\om093F";
constexpr const char* kLeverSounds = "sound\\se\\om\\se_om093e";

// The rows are indexed by kActWait to kActFinish (0-3), so their order must match those constants,
// and a new row needs getActionCount raised from 4.
const uPawn::ActionRow kSwitchRows[4] = {{&uOmCoopSwitch_S301::cActWait::DTI, 0},
                                         {&uOmCoopSwitch_S301::cActAnother::DTI, 0},
                                         {&uOmCoopSwitch_S301::cActOpened::DTI, 0},
                                         {&uOmCoopSwitch_S301::cActFinish::DTI, 0}};

// The comparison ignores case, and a null resource or a null path simply gives false, so callers
// may test the path before touching the resource.
bool isPath(const cResource* resource, const char* path) {
  return resource && resource->getPath() && strcasecmp(resource->getPath(), path) == 0;
}

// The partner is already on its way to this switch, or about to be (a
// call waits a moment before the partner takes it up).
bool isSentHere(const uPlayer& partner, const cUnit* target) {
  constexpr s32 kind = uOmCoopSwitch_S301::kPartnerCallKind;
  // Both tests compare the target as well as the kind: a call to another switch of the same kind
  // does not count as being sent here.
  const bool live = partner.mPartnerRequestKind == kind && partner.mPartnerRequestState != uPlayer::kPartnerRequestIdle &&
                    partner.mpPartnerRequestTarget.get() == target;
  // A queued call counts only while its delay is still running, which covers the gap before the
  // live request fields are filled.
  const bool queued = partner.mQueuedRequestKind == kind && partner.mQueuedRequestDelay > 0.0f &&
                      partner.mpQueuedRequestTarget.get() == target;
  return live || queued;
}

}  // namespace

s32 uOmCoopSwitch_S301::spawnStageEffect(u32 number, cUnit* on, s32 joint) {
  sNoxEffect* effects = sNoxEffect::get();
  // -1 stands for "no effect" throughout; cActOpened::end() ends only handles of 0 or more.
  if (!effects) return -1;
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = kEffectStage;
  key.mWord[sNoxEffect::EffectKey::kNo] = number;
  return effects->spawnOnUnit(key, on, joint);
}

// ---- Life

uOmCoopSwitch_S301::uOmCoopSwitch_S301() = default;

uOmCoopSwitch_S301::~uOmCoopSwitch_S301() {
  clearActions();
  for (s32 i = 0; i < kLeverNum; ++i) {
    // The prompts go before the zones because each prompt was registered with the pointer to its
    // lever's zone.
    removeLeverPrompts(i);
    removeZone(mLeverZone[i]);
    mLeverZone[i] = nullptr;
    if (uOmCoopSwitch_S301_Lever* lever = mLever[i].get()) lever->kill();
    mLever[i].clear();
  }
}

void uOmCoopSwitch_S301::registerProperties(ZePropertyList* list) {
  list->addMember(this, "LeverL", ZeProperty::kClassRef, &mLever[0]);
  list->addMember(this, "LeverR", ZeProperty::kClassRef, &mLever[1]);
  uObjModel::registerProperties(list);
}

void uOmCoopSwitch_S301::createLevers() {
  sUnit* units = sUnit::get();
  for (s32 i = 0; i < kLeverNum; ++i) {
    // Levers that already exist are skipped, so a repeated call fills only the empty places and
    // never doubles a lever.
    if (mLever[i].get()) continue;
    // The unit manager owns the lever; the switch kills it.
    auto* lever = units ? new uOmCoopSwitch_S301_Lever : nullptr;
    if (!lever) continue;
    // When the manager does not accept the unit, ownership has not passed to it, so the lever is
    // deleted here and its handle stays empty. Every later use therefore goes through getLever()
    // and tests for null.
    if (!units->addUnit(kLeverLine, lever)) {
      delete lever;
      continue;
    }
    // The left lever hangs on joint 6 and the right one on joint 8; with a zero local position
    // each sits exactly on its joint and follows the switch.
    lever->setParent(this, kLeverJoint[i]);
    lever->mPos = ZeVector3(0, 0, 0);
    lever->setTransMode(getTransMode());
    mLever[i] = lever;
  }
}

// The base class leaves the levers on the joints that createLevers() gave them.
void uOmCoopSwitch_S301::placeLevers() {}

void uOma006::placeLevers() {
  // No switch model, so no lever joints: the levers stand on the switch's
  // own frame, turned to face each other.
  const f32 x[kLeverNum] = {kLeftX, kRightX}, yaw[kLeverNum] = {cSub::kPi / 2, -cSub::kPi / 2};
  for (s32 i = 0; i < kLeverNum; ++i)
    if (uOmCoopSwitch_S301_Lever* lever = getLever(i)) {
      // Joint -1 replaces the joint parent set by createLevers(), so the position and yaw below
      // are relative to the switch itself: left at x -344 turned +90 degrees, right at x 342
      // turned -90 degrees.
      lever->setParent(this, -1);
      lever->mPos = ZeVector3(x[i], 0, 0);
      lever->setAngle(ZeVector3(0, yaw[i], 0));
    }
}

void uOmCoopSwitch_S301::init() {
  uObjModel::init();
  // The two comparisons bind before the conditional, so variants 0 and 4 give 1 and the rest give
  // 0. With 0, canTakeLever() lets any player take a lever and canSendPartner() never offers the
  // computer partner.
  mbPartnerHelp = getVariant() == 0 || getVariant() == 4 ? 1 : 0;
  // The levers must exist before the resources are loaded: setResource() passes the lever models
  // and sounds straight to them, and a missing lever loses its resource silently because the call
  // still returns true.
  createLevers();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  for (s32 i = 0; i < kLeverNum; ++i)
    if (uOmCoopSwitch_S301_Lever* lever = getLever(i)) lever->setMotionList(mpMotionList[0], 0);
  // Placement comes after createLevers(), since an override changes the parent and position which
  // that call has set.
  placeLevers();
  // The switch's push-out shapes push no unit.
  mObjAdj.setAllSkip(true);
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
}

bool uOmCoopSwitch_S301::setResource(cResource* resource, s32 index) {
  // The lever models are recognised by path and class, not by index, and are kept away from
  // uObjModel, which would otherwise receive them as resources of the switch itself.
  if (resource && resource->isKindOf(&rModel::DTI)) {
    for (s32 i = 0; i < kLeverNum; ++i)
      if (isPath(resource, i == 0 ? kLeftLeverModel : kRightLeverModel)) {
        if (uOmCoopSwitch_S301_Lever* lever = getLever(i)) lever->setModel(static_cast<rModel*>(resource), 1);
        return true;
      }
  }
  // isPath() is false for a null resource, so isKindOf() is reached only with a valid one. Two
  // classes are accepted because the resource table lists the same sound path once for each.
  if (isPath(resource, kLeverSounds) &&
      (resource->isKindOf(&rSoundRequest::DTI) || resource->isKindOf(&rSoundMotionSe::DTI))) {
    // Only the left lever sounds.
    if (uOmCoopSwitch_S301_Lever* lever = getLever(0)) lever->setResource(resource, 0);
    return true;
  }
  return uObjModel::setResource(resource, index);
}

const uPawn::ActionRow* uOmCoopSwitch_S301::getActionTable() { return kSwitchRows; }

void uOmCoopSwitch_S301::moveObject() {
  moveRoutine();
  // The push-out shapes would go to the stage collision here; that system
  // has no push-out list yet, so the levers block nothing.
}

bool uOmCoopSwitch_S301::setupObject() {
  const bool done = uObjModel::setupObject();
  // The zones do not affect the result: the base class's answer is returned even when a lever has
  // no area shape.
  createZones();
  return done;
}

void uOmCoopSwitch_S301::createZones() {
  // Shape 0 belongs to the left lever and shape 1 to the right. The test for an existing zone lets
  // this run repeatedly without adding a second one, and a lever whose shape is absent is tried
  // again on the next call.
  for (s32 i = 0; i < kLeverNum; ++i)
    if (AreaHitShape* shape = getAreaShape(u32(i)); shape && !mLeverZone[i])
      mLeverZone[i] = setZoneFromShape(nullptr, shape, kZoneAngle, kZonePlain);
}

uOmCoopSwitch_S301_Lever* uOmCoopSwitch_S301::getLever(s32 lever) const {
  // The range check also catches kLeverNone (2), so a player's unassigned lever can be passed in
  // directly and gives null.
  return lever >= 0 && lever < kLeverNum ? mLever[lever].get() : nullptr;
}

ZeVector3 uOmCoopSwitch_S301::getGrip(s32 lever) {
  uOmCoopSwitch_S301_Lever* unit = getLever(lever);
  // This return also guards the kGripJoint lookup below, because getLever() is null for an index
  // out of range.
  if (!unit) return mPos;
  // The joint's matrix is the lever's own world matrix when the joint is absent.
  const ZeMatrix& m = unit->getJointMatrix(kGripJoint[lever]);
  return ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z);
}

ZeVector3 uOmCoopSwitch_S301::getLeverFacing(s32 lever) {
  uOmCoopSwitch_S301_Lever* unit = getLever(lever);
  if (!unit) return getAngle();
  ZeVector3 angles;
  cSub::getMatrixAngles(angles, unit->getJointMatrix(-1));
  // A player faces against the lever, hence the half turn. A lever at yaw 90 degrees gives 270,
  // the same direction as -90, and the wrap keeps the sum in the normal angle range.
  angles.y = cSub::wrapAngle(angles.y + cSub::kPi);
  return angles;
}

// ---- Prompts

void uOmCoopSwitch_S301::createLeverPrompts(s32 lever) {
  if (lever < 0 || lever >= kLeverNum) return;
  // Old prompts are removed first, so a second call replaces them instead of stacking. This also
  // happens when the switch is opening, where the next test then leaves the lever without prompts.
  removeLeverPrompts(lever);
  sActionButton* buttons = sActionButton::get();
  if (!buttons || mActionNo == kActOpened) return;
  // The lever index is handed over twice, once for the action callback and once for its test. The
  // zone pointer is read at this moment, so a zone made later does not reach a prompt already
  // entered.
  mLeverPrompt[lever][kPromptTake] =
      buttons->entry(this, 1, 4, kCategoryTake, kModeZoneTest, kButtonTake, kCaptionTake, 0.0f, mLeverZone[lever],
                     nullptr, 0, nullptr, -1, &takeLever, lever, 0, 0.0f, &canTakeLever, lever);
  mLeverPrompt[lever][kPromptSend] =
      buttons->entry(this, 1, 4, kCategoryTake, kModeZoneTest, kButtonSend, 0, 0.0f, mLeverZone[lever], nullptr, 0,
                     nullptr, -1, &sendPartner, lever, 0, 0.0f, &canSendPartner, lever);
}

void uOmCoopSwitch_S301::removeLeverPrompts(s32 lever) {
  if (lever < 0 || lever >= kLeverNum) return;
  sActionButton* buttons = sActionButton::get();
  for (cActionButton*& prompt : mLeverPrompt[lever]) {
    if (!prompt) continue;
    // The prompt is turned off before it is handed back, so it is inactive even if the button
    // manager is already gone. Clearing the pointer makes another call harmless.
    prompt->mEnable = 0;
    prompt->mArmed = 0;
    if (buttons) buttons->remove(prompt);
    prompt = nullptr;
  }
}

s32 uOmCoopSwitch_S301::canTakeLever(cUnit* owner, s32 slot, s32 lever) {
  uOmCoopSwitch_S301* sw = owner ? owner->castTo<uOmCoopSwitch_S301>() : nullptr;
  if (!sw) return 0;
  if (!sw->mbPartnerHelp) return 1;
  const uPlayer* player = coopobject::playerOf(slot);
  const uPlayer* partner = player ? player->getPartner(1) : nullptr;
  if (!partner) return 0;
  // With a human partner either lever may be taken. With a computer partner, mSentLever 0 allows
  // only lever 1, and mSentLever 1 only lever 0; while it is kLeverNone neither may be taken, so
  // the partner has to be sent first.
  if (!partner->isComputerControlled()) return 1;
  // With a computer partner the player takes the lever it was not sent to.
  return sw->mSentLever < kLeverNum && s32(sw->mSentLever) != lever ? 1 : 0;
}

void uOmCoopSwitch_S301::takeLever(cUnit* owner, s32 slot, s32 lever, s32, f32) {
  uOmCoopSwitch_S301* sw = owner ? owner->castTo<uOmCoopSwitch_S301>() : nullptr;
  uPlayer* player = coopobject::playerOf(slot);
  if (!sw || !player || lever < 0 || lever >= kLeverNum) return;
  // The player starts the preparatory action at once, before the lever is granted. The answer ends
  // that stage: a grant starts cActPlReady in onNetEvent(), and a refusal requests the player's
  // action 0.
  player->startEventAction(&cOmEventPL_ActPre::DTI, sw, lever);
  sw->request(slot, kCodeTake, lever);
  if (sNoxNetwork* network = sNoxNetwork::get()) network->clearReadyMask();
  if (!sw->mbPartnerHelp) return;
  uPlayer* partner = player->getPartner(1);
  if (!partner || !partner->isComputerControlled()) return;
  const u32 p = partner->mPlayerNo;
  // A partner that already has any state other than kFree at this switch needs no reminder; the
  // range check protects the array from a player number above 3.
  if (p < u32(kSlotNum) && sw->mPlayerState[p] != kFree) return;
  if (isSentHere(*partner, sw)) return;
  // The message's two numbers: the first for partner 0, the second for partner 1.
  partner->requestNpcMessage(kMsgTable, kMsgList, 60, 45, kMsgSeconds, ~0u, kMsgDelay);
}

s32 uOmCoopSwitch_S301::canSendPartner(cUnit* owner, s32 slot, s32 lever) {
  uOmCoopSwitch_S301* sw = owner ? owner->castTo<uOmCoopSwitch_S301>() : nullptr;
  // Sending is offered only where taking is not, so one lever never shows both prompts. Before
  // anyone is sent, both levers can offer it; once the partner is sent to lever 0, lever 1 offers
  // taking instead.
  if (!sw || canTakeLever(owner, slot, lever) || !sw->mbPartnerHelp) return 0;
  uPlayer* player = coopobject::playerOf(slot);
  return player && player->canCallPartner(kPartnerCallKind, sw) ? 1 : 0;
}

void uOmCoopSwitch_S301::sendPartner(cUnit* owner, s32 slot, s32 lever, s32, f32) {
  uOmCoopSwitch_S301* sw = owner ? owner->castTo<uOmCoopSwitch_S301>() : nullptr;
  uPlayer* player = coopobject::playerOf(slot);
  uPlayer* partner = player ? player->getPartner(1) : nullptr;
  if (!sw || !partner || lever < 0 || lever >= kLeverNum) return;
  const bool second = sw->getVariant() == 4;
  // Each switch and lever has its own flag: variant 4 uses 72 for the left lever and 73 for the
  // right, any other variant 70 and 71.
  if (aGame* game = aGame::get()) game->setGameFlagSync(u32((second ? 72 : 70) + lever), true);
  partner->requestNpcMessage(kMsgTable, kMsgList, second ? 58 : 57, second ? 43 : 42, kMsgSeconds, ~0u, kMsgDelay);
  player->callPartner(kPartnerCallKind, sw);
  // This choice opens the opposite lever in canTakeLever() and gives getPartnerTarget() a
  // destination while nobody is engaged yet.
  sw->mSentLever = u8(lever);
}

s32 uOmCoopSwitch_S301::canRelease(cUnit* owner, s32, s32) {
  const uOmCoopSwitch_S301* sw = owner ? owner->castTo<uOmCoopSwitch_S301>() : nullptr;
  return sw && sw->mActionNo == kActWait ? 1 : 0;
}

void uOmCoopSwitch_S301::releaseLever(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmCoopSwitch_S301* sw = owner ? owner->castTo<uOmCoopSwitch_S301>() : nullptr;
  // The waiting state is tested again here, because the switch may have moved on since
  // canRelease() answered. Once the pull has begun, a lever can no longer be let go.
  if (sw && sw->mActionNo == kActWait && coopobject::playerOf(slot)) sw->request(slot, kCodeRelease, 0);
}

// ---- The host's decision and every member's side

void uOmCoopSwitch_S301::onRequest(s32 n, s32 code, s32 lever) {
  if (!coopobject::playerOf(n)) return;
  switch (code) {
    case kCodeTake:
      // A lever the switch has not is dropped before it reaches a bit.
      if (lever < 0 || lever >= kLeverNum) return;
      // Reservations sit above the four player bits: lever 0 is bit 4 and lever 1 is bit 5. If
      // slots 0 and 1 both ask for lever 0, the first sets bit 4 and is granted; the second finds
      // it set and its code becomes kCodeRefused.
      if (mPlayerMask & (1u << (kReserveBit + lever))) {
        code = kCodeRefused;
        break;
      }
      // The bit is set before the grant is passed on, so the next request for this lever already
      // sees it as taken.
      setManagerBit(kReserveBit + lever);
      break;
    case kCodeReady:
      // Only slots 0 and 1 decide. A ready request that arrives while either is not in position is
      // dropped without an event.
      if (mPlayerState[0] != kInPosition || mPlayerState[1] != kInPosition) return;
      break;
    case kRequestRelease:
      // The pull starts only with all players engaged, both in position and the switch not already
      // in kActAnother. It returns without an event; if any condition fails, the request becomes
      // kCodeRestore and the members restore the players' hits.
      if (areAllPlayersEngaged() && mPlayerState[0] == kInPosition && mPlayerState[1] == kInPosition &&
          mActionNo != kActAnother) {
        requestAction(kActAnother, 0, nullptr, -1, 0);
        disablePlayerHits();
        return;
      }
      code = kCodeRestore;
      break;
    default:
      break;
  }
  coopobject::passOn(*this, n, code, lever);
}

void uOmCoopSwitch_S301::freeLever(s32 n) {
  if (n < 0 || n >= kSlotNum) return;
  // The reservation bit is cleared only for a real lever. Setting kLeverNone afterwards means a
  // second call cannot clear a bit that another player has since reserved.
  if (mPlayerLever[n] < kLeverNum) clearManagerBit(kReserveBit + mPlayerLever[n]);
  mPlayerLever[n] = kLeverNone;
}

void uOmCoopSwitch_S301::onNetEvent(s32 n, s32 code, s32 lever) {
  uPlayer* player = coopobject::playerOf(n);
  if (!player) return;
  switch (code) {
    case kCodeTake:
      // A peer's lever outside 0-1 is dropped: the switch has two.
      if (lever < 0 || lever >= kLeverNum) return;
      // Lever and state are written before the action starts, so that it finds its lever already
      // assigned.
      mPlayerLever[n] = u8(lever);
      mPlayerState[n] = kGranted;
      player->startEventAction(&cActPlReady::DTI, this, lever);
      setPlayerBit(n);
      break;
    case kCodeRelease:
      // The lever can be reserved again at once, but the player's state becomes kReleased, not
      // kFree, so the partner queries do not yet count this player as free.
      if (mPlayerLever[n] < kLeverNum) clearManagerBit(kReserveBit + mPlayerLever[n]);
      mPlayerState[n] = kReleased;
      clearPlayerBit(n);
      break;
    case kCodeRefused:
      // A refused player leaves the preparatory action that takeLever() started early.
      player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
      break;
    case kCodeReady:
      requestRelease(n);
      break;
    case kCodeRestore:
      restorePlayerHits();
      break;
    default:
      break;
  }
}

// ---- The partner's queries

bool uOmCoopSwitch_S301::isPartnerNeeded() {
  if (mActionNo != kActWait) return false;
  bool free = false, busy = false;
  for (u8 state : mPlayerState) {
    // One slot must be free and another granted or in position. {kGranted, kFree} gives true,
    // while all kFree gives false; kPulled and kReleased count as neither.
    free = free || state == kFree;
    busy = busy || state == kGranted || state == kInPosition;
  }
  return free && busy;
}

ZeVector3 uOmCoopSwitch_S301::getPartnerTarget() {
  // A zero vector is the answer for "no target".
  if (mActionNo != kActWait) return ZeVector3(0, 0, 0);
  s32 f = -1, e = -1;
  for (s32 i = 0; i < kSlotNum; ++i) {
    if (f < 0 && mPlayerState[i] == kFree) f = i;
    if (e < 0 && (mPlayerState[i] == kGranted || mPlayerState[i] == kInPosition)) e = i;
  }
  ZeVector3 candidate(0, 0, 0);
  if (f >= 0 && e >= 0) {
    // The partner goes to the lever opposite the engaged player: if that player holds lever 1 the
    // target is grip 0, otherwise grip 1.
    if (coopobject::playerOf(f)) candidate = getGrip(mPlayerLever[e] == 1 ? 0 : 1);
  } else {
    bool computer = false;
    for (s32 i = 0; i < kSlotNum; ++i)
      if (const uPlayer* p = coopobject::playerOf(i)) computer = computer || p->isComputerControlled();
    // Without a pair of one free and one engaged slot, the lever chosen in sendPartner() is the
    // target, but only if one was chosen and a computer player is present.
    if (mSentLever >= kLeverNum || !computer) return ZeVector3(0, 0, 0);
    candidate = getGrip(mSentLever);
  }
  mPartnerTarget = candidate;
  // The grip is at hand height, so the target is lowered to the ground below when the stage
  // reports one; otherwise the grip position stands.
  if (sNoxCollision* stage = sNoxCollision::get()) {
    ZeVector3 ground;
    if (stage->checkGround(candidate, candidate, &ground, nullptr)) mPartnerTarget = ground;
  }
  return mPartnerTarget;
}

// ---- The object's actions

uOmCoopSwitch_S301* uOmCoopSwitch_S301::cActBase::getSwitch() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmCoopSwitch_S301>() : nullptr;
}

void uOmCoopSwitch_S301::cActWait::start() {
  mStepNo = 0;
  uOmCoopSwitch_S301* sw = getSwitch();
  if (!sw) return;
  sw->mbActivated = 0;
  // Only a waiting switch that takes the partner's help may have the
  // partner called to it.
  sw->mbPartnerUse = sw->mbPartnerHelp;
  for (s32 i = 0; i < kLeverNum; ++i) sw->createLeverPrompts(i);
  if (!sw->hasSwitchModel()) return;
  // The switch is posed at the start of its motion with a last-but-one value of 0; cActOpened
  // later starts the same motion with 1 to play it.
  sw->setMotionLayer0(sw->getSwitchMotion(), 0.0f, 0.0f, 0.0f, 4);
  // The right lever's motions follow the left's by 4, so rest is motion 0 on the left and 4 on the
  // right.
  for (s32 i = 0; i < kLeverNum; ++i)
    if (uOmCoopSwitch_S301_Lever* lever = sw->getLever(i))
      lever->setMotionLayer0(i ? kLeverRight + kLeverRest : kLeverRest, 0.0f, 0.0f, 0.0f, 4);
  sw->mbOpened = 0;
  sw->mbPullStarted = 0;
}

void uOmCoopSwitch_S301::cActWait::end() {
  // Leaving the wait by any route withdraws the switch from the partner's calls.
  if (uOmCoopSwitch_S301* sw = getSwitch()) sw->mbPartnerUse = 0;
}

namespace {
// The carried unit of a player (item slot 16) whose state word the pull holds.
uObjModel* carriedObject(s32 slot) {
  uPlayer* player = coopobject::playerOf(slot);
  cItem* entry = player ? player->mItemManager.getSlot(cItemManager::kSelectCarried) : nullptr;
  uNoxModel* unit = entry ? entry->mpUnit.get() : nullptr;
  return unit ? unit->castTo<uObjModel>() : nullptr;
}
}  // namespace

void uOmCoopSwitch_S301::cActAnother::start() {
  mStepNo = 0;
  for (s32 i = 0; i < kSlotNum; ++i) {
    uObjModel* carried = carriedObject(i);
    // The flag tells a carried unit whose state was 0 from a slot that carried nothing, which also
    // stores 0.
    mHasSaved[i] = carried ? 1 : 0;
    mSaved[i] = carried ? carried->mObjState : 0;
    if (carried) carried->mObjState = 1;
  }
}

void uOmCoopSwitch_S301::cActAnother::move() {
  uOmCoopSwitch_S301* sw = getSwitch();
  if (!sw) return;
  if (mStepNo == 0) {
    for (s32 i = 0; i < kSlotNum; ++i)
      if (uPlayer* player = coopobject::playerOf(i)) {
        const u8 lever = sw->mPlayerLever[i];
        // Every present player is started, even one without a lever, who gets kLeverNone. The
        // return below leaves the kPulled test to a later call.
        player->startEventAction(&cActPlPull::DTI, sw, lever < kLeverNum ? lever : kLeverNone);
      }
    sw->mbPullStarted = 1;
    mStepNo = 1;
    return;
  }
  // The players' states are the signal that both pulls are done; only slots 0 and 1 are waited
  // for.
  if (sw->mPlayerState[0] == kPulled && sw->mPlayerState[1] == kPulled) sw->requestAction(kActOpened, 0, nullptr, -1, 0);
}

// The carried unit is looked up afresh, and a slot that was empty at start() is left alone, so a
// unit that appeared later is not overwritten with a 0 that was never its own.
void uOmCoopSwitch_S301::cActAnother::end() {
  // Each player's own word back (one word for all would hand the last
  // player's to everyone).
  for (s32 i = 0; i < kSlotNum; ++i)
    if (uObjModel* carried = carriedObject(i); carried && mHasSaved[i]) carried->mObjState = mSaved[i];
}

void uOmCoopSwitch_S301::cActOpened::start() {
  mStepNo = 0;
  mbNoMotion = 0;
  mTimer = 0.0f;
  // end() can run before move() has spawned anything, so the handles must already read as "none".
  mEffect[0] = mEffect[1] = -1;
  if (uOmCoopSwitch_S301* sw = getSwitch()) sw->mbPullStarted = 1;
}

void uOmCoopSwitch_S301::cActOpened::move() {
  uOmCoopSwitch_S301* sw = getSwitch();
  if (!sw) return;
  if (mStepNo == 0) {
    for (s32 i = 0; i < kLeverNum; ++i) sw->removeLeverPrompts(i);
    const u32 variant = sw->getVariant();
    if (variant != 5) {
      // A motion that cannot be started is treated like a missing one; otherwise the wait for its
      // end might never finish.
      mbNoMotion = !sw->setMotionLayer0(sw->getSwitchMotion(), 0.0f, 0.0f, 1.0f, 4);
      mEffect[0] = spawnStageEffect(kEffectOpen, sw);
      if (variant == 4) mEffect[1] = spawnStageEffect(kEffectOpen, sw, kSecondEffectJoint);
    } else {
      // Variant 5 has no switch model to animate, so the timer alone ends its opening.
      mbNoMotion = 1;
    }
    sw->mbOpened = 1;
    mTimer = kOpenSeconds;
    mStepNo = 1;
    return;
  }
  if (mStepNo != 1) return;
  mTimer -= sw->getObjectStep();
  if (mTimer > 0.0f) return;
  // The opening lasts for the longer of the two times: a 4-second motion still waits for the 10
  // seconds, while a 12-second one is waited for until its end.
  if (mbNoMotion || coopobject::isMotionOver(*sw)) {
    sw->requestAction(kActFinish, 0, nullptr, -1, 0);
    // Step 2 does nothing, so the finish is requested only once even if move() is called again
    // before the action changes.
    mStepNo = 2;
  }
}

void uOmCoopSwitch_S301::cActOpened::end() {
  if (uOmCoopSwitch_S301* sw = getSwitch()) {
    // cActFinish::start() sets both flags again for a switch with a model, so getOmFlag() reports
    // it open in the finished state too.
    sw->mbOpened = 0;
    sw->mbPullStarted = 0;
  }
  if (sNoxEffect* effects = sNoxEffect::get())
    for (s32& effect : mEffect)
      if (effect >= 0) effects->endOwnerEffect(effect);
  mEffect[0] = mEffect[1] = -1;
}

void uOmCoopSwitch_S301::cActFinish::start() {
  uOmCoopSwitch_S301* sw = getSwitch();
  if (!sw) return;
  // The opening sequence is over: what the stairs of stage 301 wait for.
  sw->mbActivated = 1;
  // The prompts are removed here as well, so this action gives the finished state without relying
  // on cActOpened having run.
  for (s32 i = 0; i < kLeverNum; ++i) sw->removeLeverPrompts(i);
  if (!sw->hasSwitchModel()) return;
  // Everything at its last frame: a motion this long has passed its end.
  constexpr f32 kLastFrame = 1.0e6f;
  sw->setMotionLayer0(sw->getSwitchMotion(), 0.0f, kLastFrame, 1.0f, 4);
  // The levers are put at the end of their pull: motion 3 on the left and 4 + 3 = 7 on the right.
  for (s32 i = 0; i < kLeverNum; ++i)
    if (uOmCoopSwitch_S301_Lever* lever = sw->getLever(i))
      lever->setMotionLayer0(i ? kLeverRight + kLeverPull : kLeverPull, 0.0f, kLastFrame, 0.0f, 0);
  sw->mbOpened = 1;
  sw->mbPullStarted = 1;
}

// ---- The six switches

namespace {
// The motion lists stand in the order in which mpMotionList is read: 0 for the levers, then 1 and
// 2 for getPlayerMotionList(). Each sound path appears twice because it is requested under two
// resource classes.
#define GW_COOP_SWITCH_ROWS(model, soft, zone, sound)                                                          \
  {                                                                                                            \
    {model, &rModel::DTI}, {"pawn\\om\\om0939\\motion\\om0939", &rMotionList::DTI},                            \
        {"pawn\\om\\om0939\\motion\\om0939_pm", &rMotionList::DTI},                                            \
        {"pawn\\om\\om0939\\motion\\om0939_pf", &rMotionList::DTI}, {soft, &rObjAdj::DTI},                    \
        {zone, &rAreaHitShape::DTI}, {sound, &rSoundRequest::DTI}, {sound, &rSoundMotionSe::DTI},              \
        {kLeftLeverModel, &rModel::DTI}, {kRightLeverModel, &rModel::DTI}, {kLeverSounds, &rSoundRequest::DTI}, \
        {kLeverSounds, &rSoundMotionSe::DTI}, {"", &cResource::DTI},                                           \
  }
// The first four switches share these files and differ only in their model; uOm093d has its own
// adjustment and zone file.
constexpr const char* kSoft0939 = "pawn\\om\\om0939\\soft\\om0939";
constexpr const char* kSound0939 = "sound\\se\\om\\se_om0939";
constexpr uWork::ResourceRow kRows0939[] = GW_COOP_SWITCH_ROWS("pawn\\om\\om0939\\model\\om0939", kSoft0939,
                                                               kSoft0939, kSound0939);
constexpr uWork::ResourceRow kRows093a[] = GW_COOP_SWITCH_ROWS("pawn\\om\\om093a\\model\\om093A", kSoft0939,
                                                               kSoft0939, kSound0939);
constexpr uWork::ResourceRow kRows093b[] = GW_COOP_SWITCH_ROWS("pawn\\om\\om093b\\model\\om093B", kSoft0939,
                                                               kSoft0939, kSound0939);
constexpr uWork::ResourceRow kRows093c[] = GW_COOP_SWITCH_ROWS("pawn\\om\\om093c\\model\\om093C", kSoft0939,
                                                               kSoft0939, kSound0939);
constexpr uWork::ResourceRow kRows093d[] = GW_COOP_SWITCH_ROWS("pawn\\om\\om093d\\model\\om093D",
                                                               "pawn\\om\\om093d\\soft\\om093d",
                                                               "pawn\\om\\om093d\\soft\\om093d", kSound0939);
// Only the zone is its own here. The switch has no model, adjustment or sound, but the lever rows
// remain, since its levers still need their models.
constexpr uWork::ResourceRow kRowsA006[] = GW_COOP_SWITCH_ROWS(nullptr, nullptr, "pawn\\om\\oma006\\soft\\oma006",
                                                               nullptr);
#undef GW_COOP_SWITCH_ROWS
}  // namespace

// The count comes from the array itself, so rows can be added without changing a number; this
// works only while `rows` names a real array and not a pointer.
#define GW_COOP_SWITCH_TABLE(name, rows)                                    \
  const uWork::ResourceRow* name::getResourceTable() { return rows; }      \
  u32 name::getResourceCount() { return u32(std::size(rows)); }
GW_COOP_SWITCH_TABLE(uOm0939, kRows0939)
GW_COOP_SWITCH_TABLE(uOm093a, kRows093a)
GW_COOP_SWITCH_TABLE(uOm093b, kRows093b)
GW_COOP_SWITCH_TABLE(uOm093c, kRows093c)
GW_COOP_SWITCH_TABLE(uOm093d, kRows093d)
GW_COOP_SWITCH_TABLE(uOma006, kRowsA006)
#undef GW_COOP_SWITCH_TABLE
