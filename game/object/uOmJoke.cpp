// The joke props: the family, its host decisions and prompts, the prop's
// two actions, the player's routine and the per-id classes' rows.
#include "game/object/uOmJoke.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/system/sFps.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/CoopShutLeaf.h"
#include "game/object/OmRowPatterns.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Drives a prop that one player at a time can use for a short routine. The waiting action sets up
// a zone and two prompts; a press holds the player and sends a request, and a successful
// reservation moves the prop to its second action. That action starts cEventMove on the player,
// who is guided to the stand point and then raises mbCue, which the prop waits for before playing
// its own motion. When the player's event ends it sends the prop back to waiting, and this gives
// the reservation back.
ZE_DTI_DEFINE_NOINSTANCE(uOmJoke, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOmJoke::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOmJoke::cActWait, uOmJoke::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmJoke::cActMove, uOmJoke::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmJoke::cEventBase, cEventAct, 0, 0)
ZE_DTI_DEFINE(uOmJoke::cEventMove, uOmJoke::cEventBase, 0, 0)
ZE_DTI_DEFINE(uOm091e, uOmJoke, 0, 0x06f80700u)
ZE_DTI_DEFINE(uOm0966, uOmJoke, 0, 0x06f80701u)
ZE_DTI_DEFINE(uOm0969, uOmJoke, 0, 0x06f80702u)

u32 uOmJoke::sRoutineCount = 0;

namespace omjoke {

// Sizes the stand table, with two rows per variant, and both box tables. A new variant needs
// entries in all three.
constexpr u32 kVariantNum = 3;
// By entry variant x 2 + body.
const ZeVector3 kStand[kVariantNum * 2] = {
    {0, 0, 155}, {0, 0, 155}, {-9.17f, 0, 91.65f}, {-1.28f, 0, 81}, {-9.17f, 0, 91.65f}, {-1.28f, 0, 81},
};
const ZeVector3 kBoxCentre[kVariantNum] = {{0, -5, 160}, {0, -5, 100}, {0, -5, 100}};
// Half lengths; the waiting action doubles them, so variant 1 gets a zone of 160 by 160 by 260.
const ZeVector3 kBoxHalf[kVariantNum] = {{130, 130, 130}, {80, 80, 130}, {80, 80, 130}};
// The prompts' facing window either way of the prop's front (degrees).
constexpr f32 kFacingDeg = 80.0f;
// The prop's own motion numbers: idle while waiting, the routine once cued, and the last one held
// after it.
constexpr u32 kPropIdle = 0, kPropRoutine = 2, kPropDone = 3;
constexpr u32 kStepRoutineSound = 1;
constexpr s32 kSoundJointFirst = 13, kSoundJointOther = 8;
constexpr f32 kPosLimit = 1.0e8f;
// The push-out attribute of a player standing in the solid prop.
constexpr u32 kPlayerPushOutAttr = 11;

const uPawn::ActionRow kActionRows[uOmJoke::kActionNum] = {
    {&uOmJoke::cActWait::DTI, 0}, {&uOmJoke::cActMove::DTI, 0}, {&uOmJoke::cActBase::DTI, 0}};

// The order of the motion rows matters: the null row takes index 0, which leaves pm at 1 and pf at
// 2, the indices cEventBase::start() picks by body.
const uWork::ResourceRow kRows091e[] = {
    {"pawn\\om\\om091e\\model\\om091E", &rModel::DTI},
    GW_OM_ROW_NULL(rMotionList),
    {"pawn\\om\\om091e\\motion\\om091e_pm", &rMotionList::DTI},
    {"pawn\\om\\om091e\\motion\\om091e_pf", &rMotionList::DTI},
    GW_OM_ROW_SOFT("091e", rObjAdj),
    {"pawn\\om\\om091e\\havok\\om091E", &rHkCollision::DTI},
    GW_OM_ROW_SOFT("091e", rHit),
    GW_OM_ROW_CEF("091e", rCommonEffect),
    GW_OM_ROW_SE("091e", rSoundRequest),
    GW_OM_ROW_SE("091e", rSoundMotionSe),
};
// There is no collision row here, so moveAfter() has no bodies to place unless a collision is set
// some other way.
const uWork::ResourceRow kRows0966[] = {
    GW_OM_ROW_MODEL("0966", rModel),
    GW_OM_ROW_NULL(rMotionList),
    {"pawn\\om\\om0966\\motion\\om0966_pm", &rMotionList::DTI},
    {"pawn\\om\\om0966\\motion\\om0966_pf", &rMotionList::DTI},
    GW_OM_ROW_NULL(rHit),
    GW_OM_ROW_NULL(rCommonEffect),
};
// The player motion lists are those of om0966; only the model differs from that table.
const uWork::ResourceRow kRows0969[] = {
    GW_OM_ROW_MODEL("0969", rModel),
    GW_OM_ROW_NULL(rMotionList),
    {"pawn\\om\\om0966\\motion\\om0966_pm", &rMotionList::DTI},
    {"pawn\\om\\om0966\\motion\\om0966_pf", &rMotionList::DTI},
    GW_OM_ROW_NULL(rHit),
    GW_OM_ROW_NULL(rCommonEffect),
};

// Gives null both when there is no network object and when no session is up, so callers can use it
// as a plain test.
sNoxNetwork* liveSession() {
  sNoxNetwork* network = sNoxNetwork::get();
  return network && network->isSessionUp() ? network : nullptr;
}

// An unknown variant reads the tables as variant 0, so the lookups stay in range: 2 stays 2, 5
// becomes 0.
u32 entryOf(u32 variant) { return variant < kVariantNum ? variant : 0; }

// Without a frame clock the step is 0, and the walk to the stand point makes no progress.
f32 stepSeconds(const uPawn& unit) {
  const sFps* fps = sFps::get();
  return unit.mTimeScale * (fps ? fps->mDeltaSec : 0.0f);
}

// A NaN coordinate is refused as well, since each comparison with it is false.
bool insideLimit(const ZeVector3& p) {
  return std::fabs(p.x) < kPosLimit && std::fabs(p.y) < kPosLimit && std::fabs(p.z) < kPosLimit;
}

bool motionEnded(const uModel& model) { return uOmSwitch::isMotionEnded(model); }

void playerMotion(uPlayer& player, u32 no) { player.setMotionLayer0(no, 0.0f, 0.0f, 1.0f, 4); }

}  // namespace omjoke

// ---- The family

uOmJoke::uOmJoke() { mSetArg = kModeWord; }

uOmJoke::~uOmJoke() {
  clearActions();
  mHavok.clear();
}

void uOmJoke::preDelete() {
  uObjModel::preDelete();
  clearActions();
}

const uPawn::ActionRow* uOmJoke::getActionTable() { return omjoke::kActionRows; }

void uOmJoke::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  // The wait action reads the variant, the model matrices and the prompts, so it is requested
  // after the resources and the action table are in place.
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
  mObjAdj.enableAll();
  mHavok.setMotionType(cHavok::kMotionFixed);
  updateLocalMatrix();
  updateWorldMatrix();
  // Bodies are placed from the model's matrices, hence the two updates just before.
  mHavok.placeBodiesAtModel(this, 2);
  // The computer partner may be sent here.
  mbPartnerUse = 1;
  // The prop stands where it is placed: variant 0's push-out shape joins the
  // stage collision, and the stage adjuster would push the prop out of it.
  setStageAdjust(false);
}

void uOmJoke::moveAfter() {
  // No hit pass: the prop takes no hits.
  if (mHavok.getCollision()) mHavok.placeBodiesAtModel(this, 2);
}

// A collision resource goes to the physics object instead of the model. Null and any other type go
// on to the base class.
bool uOmJoke::setResource(cResource* resource, s32 index) {
  if (rHkCollision* collision = resource ? resource->castTo<rHkCollision>() : nullptr)
    return mHavok.createFromResource(collision, this, false, true, false);
  return uObjModel::setResource(resource, index);
}

void uOmJoke::disablePrompts() {
  // The flag outlives the current prompts: the waiting action builds new ones each time it starts
  // and switches them off again while this is 0.
  mbPromptsEnabled = 0;
  mPrompts.switchOff();
}

void uOmJoke::reset() {
  mState = mPrevState = 0;
  mbPromptsEnabled = 1;
  // While the prop is in use its prompts have been removed and the references are empty, so each
  // is tested. The flag set above then covers the prompts made later.
  for (cOmPromptRef* ref : {&mPrompts.mPress, &mPrompts.mPartner})
    if (cActionButton* prompt = ref->get()) prompt->mEnable = 1;
}

uPlayer* uOmJoke::playerOf(s32 slot) { return uOmSwitch::playerOf(slot); }

ZeVector3 uOmJoke::getStandOffset(u32 variant, u32 body) {
  // Variant 1 with body 1 reads row 1 * 2 + 1 = 3, which is (-1.28, 0, 81). Any body value other
  // than 1 counts as 0.
  return omjoke::kStand[omjoke::entryOf(variant) * 2 + (body == 1 ? 1 : 0)];
}
ZeVector3 uOmJoke::getBoxCentre(u32 variant) { return omjoke::kBoxCentre[omjoke::entryOf(variant)]; }
ZeVector3 uOmJoke::getBoxHalfSize(u32 variant) { return omjoke::kBoxHalf[omjoke::entryOf(variant)]; }

bool uOmJoke::isLongRoutineWord() {
  sInfoMan* info = sInfoMan::get();
  return info && info->getLiveGameInfo().mProgress.mPlayerWord == kLongRoutineWord;
}

// Slot 1 has messages of its own and the other slots share one: 24 against 4 in the long routine,
// 27 against 7 otherwise.
uOmJoke::Caption uOmJoke::getCaption(bool longRoutine, s32 slot) {
  if (longRoutine) return {12, 12, slot == 1 ? 24u : 4u};
  return {10, 8, slot == 1 ? 27u : 7u};
}

void uOmJoke::showCaption(s32 slot) {
  const Caption c = getCaption(isLongRoutineWord(), slot);
  if (sMessage* messages = sMessage::get()) messages->openMessage(c.mTable, c.mList, c.mMessage, kCaptionSeconds, u32(slot), 1);
  // Counts captions for all props together and stops at kCounterMax instead of wrapping. The long
  // routine shows two captions, so it adds two.
  sRoutineCount = std::min(sRoutineCount + 1, kCounterMax);
}

// ---- Host decisions

void uOmJoke::onRequest(s32 playerNo, s32 what, s32) {
  // A peer naming a slot past the four players asks for nothing.
  if (playerNo < 0 || playerNo >= kSlotNum) return;
  // Reserving first is what keeps two players from being granted the same prop. A failed
  // reservation is answered over the network in a live session, or by releasing the local player
  // directly.
  if (tryReserveShared(playerNo)) {
    onNetEvent(playerNo, what, 1);
  } else if (omjoke::liveSession()) {
    sendNetRequest(playerNo, what, 0);
  } else if (uPlayer* player = playerOf(playerNo)) {
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
  }
}

// A grant makes the player the partner of the prop's action, where cActBase::getPlayer() finds
// him. A refusal sends the player back to action 0, out of the pre-action begun by the press.
void uOmJoke::onNetEvent(s32 playerNo, s32, s32 granted) {
  uPlayer* player = playerOf(playerNo);
  if (!player) return;
  if (granted)
    requestAction(kActMove, 0, player, -1, 0);
  else
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
}

// ---- Prompts

void uOmJoke::onPressUse(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmJoke* joke = owner ? owner->castTo<uOmJoke>() : nullptr;
  uPlayer* player = playerOf(slot);
  if (!joke || !player) return;
  // The pre-action has to start before the request, so that an answer finds the player already
  // held. Started afterwards, it could override a grant or refusal that had already come.
  player->startEventAction(&cOmEventPL_ActPre::DTI, joke, 0);
  joke->request(slot, 0, 0);
}

void uOmJoke::onPressPartner(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmJoke* joke = owner ? owner->castTo<uOmJoke>() : nullptr;
  if (uPlayer* player = playerOf(slot); joke && player) player->callPartner(kPartnerCallKind, joke);
}

s32 uOmJoke::canSendPartner(cUnit* owner, s32 slot, s32 arg) {
  uOmJoke* joke = owner ? owner->castTo<uOmJoke>() : nullptr;
  if (!joke) return 0;
  // Slot 4 stands for all players, the same value the prompts are registered with. The answer is
  // yes as soon as one slot can call the partner.
  if (slot == 4) {
    for (s32 s = 0; s < kSlotNum; ++s)
      if (canSendPartner(owner, s, arg)) return 1;
    return 0;
  }
  uPlayer* player = playerOf(slot);
  return player && player->canCallPartner(kPartnerCallKind, joke) ? 1 : 0;
}

// ---- The prop's actions

uOmJoke* uOmJoke::cActBase::getJoke() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmJoke>() : nullptr;
}

uPlayer* uOmJoke::cActBase::getPlayer() const {
  cUnit* partner = getPartner();
  // The partner is cast only after isPartnerValid() agrees, so a player who has gone reads as
  // null.
  return partner && isPartnerValid() ? partner->castTo<uPlayer>() : nullptr;
}

void uOmJoke::cActWait::start() {
  mStep[0] = 0;
  uOmJoke* joke = getJoke();
  if (!joke) return;
  joke->updateLocalMatrix();
  joke->updateWorldMatrix();
  // Clears what an earlier wait may have left, so that restarting the action does not stack a
  // second zone and pair of prompts.
  joke->mPrompts.remove();
  const u32 variant = joke->getVariant();
  if (sAreaHit* zones = sAreaHit::get()) {
    sAreaHit::Desc desc;
    desc.mType = kZoneKind;
    desc.mFlags = kZoneFlags;
    desc.mPos = getBoxCentre(variant);
    const ZeVector3 half = getBoxHalfSize(variant);
    // The zone takes full lengths.
    desc.mBoxSize = ZeVector3(2.0f * half.x, 2.0f * half.y, 2.0f * half.z);
    cAreaHit* zone = zones->createFromDesc(desc, joke);
    if (zone) {
      zone->setShapeParam1(cSub::kPi);
      // The full angle in radians: 2 * 80 degrees is 160 degrees, about 2.79.
      zone->setShapeParam2(2.0f * omjoke::kFacingDeg * cSub::kPi / 180.0f);
    }
    joke->mPrompts.mZone.set(zone);
  }
  // Read back through the reference and null if no zone was made; both prompts are tied to this
  // one zone.
  cAreaHit* zone = joke->mPrompts.mZone.get();
  if (sActionButton* buttons = sActionButton::get()) {
    joke->mPrompts.mPress.set(buttons->entry(joke, 1, 4, kButtonKind, cActionButton::kModeFlags, kUseText,
                                             kButtonArt, 0.0f, zone, nullptr, 0, nullptr, -1, &onPressUse, 0, 0,
                                             0.0f, nullptr, 0));
    joke->mPrompts.mPartner.set(buttons->entry(joke, 1, 4, kButtonKind, cActionButton::kModeFlagsTest,
                                               kPartnerText, kButtonArt, 0.0f, zone, nullptr, 0, nullptr, -1,
                                               &onPressPartner, 0, 0, 0.0f, &canSendPartner, 0));
  }
  // New prompts have to be brought in line with an earlier disablePrompts().
  if (!joke->mbPromptsEnabled) joke->mPrompts.switchOff();
  joke->setMotionLayer0(omjoke::kPropIdle, 0.0f, 0.0f, 1.0f, 4);
  // Comes last, so the prop is open to the next reservation only once its waiting state is fully
  // set up.
  joke->returnSharedToHost();
}

void uOmJoke::cActWait::move() {
  uOmJoke* joke = getJoke();
  // Only variant 0 adds its push-out shape to the collision. Turning the prompts off also stops
  // this, as does a push-out set to skip.
  if (!joke || joke->getVariant() != 0 || !joke->mbPromptsEnabled || joke->mObjAdj.isAllSkip()) return;
  if (coopobject::enterShape0(joke->mObjAdj, joke->mCollNode)) joke->mbCollInUse = 1;
}

void uOmJoke::cActWait::end() {
  if (uOmJoke* joke = getJoke()) joke->mPrompts.remove();
}

void uOmJoke::cActMove::start() {
  mStep[0] = 0;
  uOmJoke* joke = getJoke();
  if (!joke) return;
  if (uPlayer* player = getPlayer()) player->startEventAction(&cEventMove::DTI, joke, 0);
  // Drops a cue left by an earlier routine. Otherwise step 0 would start the prop's motion before
  // this player has arrived.
  joke->mbCue = 0;
}

void uOmJoke::cActMove::move() {
  uOmJoke* joke = getJoke();
  if (!joke) return;
  switch (mStep[0]) {
    case 0:
      if (joke->mbCue != 1) break;
      joke->setMotionLayer0(omjoke::kPropRoutine, 0.0f, 0.0f, 1.0f, 4);
      mStep[0] = 1;
      break;
    case 1:
      // After the routine motion the prop takes its used state and stays in step 2. Nothing here
      // leaves it; the player's event does that by requesting the wait action.
      if (!omjoke::motionEnded(*joke)) break;
      joke->setJokeState(1);
      joke->setMotionLayer0(omjoke::kPropDone, 0.0f, 0.0f, 1.0f, 0);
      mStep[0] = 2;
      break;
    default:
      break;
  }
}

void uOmJoke::cActMove::end() {
  if (uOmJoke* joke = getJoke()) joke->mPrompts.remove();
}

// ---- The player's routine

uOmJoke* uOmJoke::cEventBase::getJoke() const {
  // Owner and partner are swapped compared with cActBase: this action belongs to the player, and
  // the prop is the partner.
  cUnit* partner = getPartner();
  return partner && isPartnerValid() ? partner->castTo<uOmJoke>() : nullptr;
}

uPlayer* uOmJoke::cEventBase::getPlayer() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uPlayer>() : nullptr;
}

void uOmJoke::cEventBase::start() {
  cEventAct::start();
  mStep[0] = 0;
  uOmJoke* joke = getJoke();
  uPlayer* player = getPlayer();
  // The later steps rely on this flag, and eventMove() finishes at once when it is 0.
  mbUsable = joke && player ? 1 : 0;
  if (!mbUsable) return;
  mBody = player->mSex == 1 ? 1 : 0;
  player->setMotionList(joke->mpMotionList[mBody ? 2 : 1], kPlMotionList);
  player->resetLayerWeights();
  player->stopForEvent(1, 0, 1);
  // Variant 0 is solid and the player stands inside its shape, so his push-out stays on with
  // another attribute. For the other variants it is skipped altogether.
  if (joke->getVariant() != 0)
    player->mObjAdj.setAllSkip(true);
  else
    player->mObjAdj.setNodeAttrAll(omjoke::kPlayerPushOutAttr);
}

void uOmJoke::cEventMove::start() {
  cEventBase::start();
  mbKindChosen = mbCaptionShown = 0;
  if (!mbUsable) return;
  uOmJoke* joke = getJoke();
  uPlayer* player = getPlayer();
  // The joint matrix read next has to match the prop's present place.
  joke->updateWorldMatrix();
  const ZeMatrix& joint = joke->getJointMatrix(0);
  // The heading comes from the joint's z axis: an axis of (1, 0, 0) gives atan2(1, 0), a quarter
  // turn.
  const f32 yaw = std::atan2(joint.m[2].x, joint.m[2].z);
  // The height is taken from the prop and not the joint, so a raised joint does not lift the
  // player off the prop's base.
  const ZeVector3 base(joint.m[3].x, joke->mPos.y, joint.m[3].z);
  ZeVector3 point;
  cSub::transformPoint(point, getStandOffset(joke->getVariant(), mBody), base, ZeVector3(0, yaw, 0));
  // Half a turn is added to the prop's heading. With yaw 0 in variant 0 the player ends 155 along
  // z from the joint, facing back towards it.
  const ZeVector3 angle(0, yaw + cSub::kPi, 0);
  const ZeVector3 from = player->mPos, fromAngle = player->getAngle();
  mHokan.setup(&from, &fromAngle, &point, &angle, kPlaceSeconds, true);
  mbArrived = 1;
  player->mMotion[0].mAttr = u16(player->mMotion[0].mAttr | 1u);
  player->mbWait = 1;
}

s32 uOmJoke::cEventMove::eventMove() {
  uOmJoke* joke = getJoke();
  uPlayer* player = getPlayer();
  if (!mbUsable || !joke || !player) return kStateFinished;
  const u32 variant = joke->getVariant();
  if (!mbKindChosen) {
    // Chosen once per routine, so a change of the progress word midway cannot switch motions.
    // Variant 0 gives kind 0; the others give 2 with the long word and 1 without.
    mKind = variant == 0 ? 0u : isLongRoutineWord() ? 2u : 1u;
    mbKindChosen = 1;
  }
  const s32 slot = s32(player->mPlayerNo);
  s32 state = kStateRunning;
  switch (mStep[0]) {
    case 0: {
      ZeVector3 pos = player->mPos, angle = player->getAngle();
      const bool moving = mHokan.step(omjoke::stepSeconds(*player), &pos, &angle);
      // A position out of range is dropped and the player stays put, while the angle is still
      // applied.
      if (omjoke::insideLimit(pos)) player->mPos = pos;
      player->setAngle(angle);
      if (moving) break;
      if (mKind == 0) {
        omjoke::playerMotion(*player, kPlJoke);
        mStep[0] = 3;
      } else if (mKind == 1) {
        omjoke::playerMotion(*player, kPlJokeB);
        // Kinds 0 and 1 have a single motion and skip to the last step; only the long routine
        // passes through steps 1 and 2.
        mStep[0] = 3;
        if (mBody == 1) player->setChainMotionBlend(0.0f, 1.0f, 0.0f);
      } else {
        omjoke::playerMotion(*player, kPlLongA);
        mStep[0] = 1;
      }
      if (variant != 0) {
        player->setWeaponDraw(0, 0, 0);
        if (player->mpNeck) player->mpNeck->setActionType(cNeck::kFollowMotion);
      }
      // Raised once, on arrival. The prop's move action is waiting for it, so both motions begin
      // together.
      joke->mbCue = 1;
      break;
    }
    case 1:
      if (!omjoke::motionEnded(*player)) break;
      omjoke::playerMotion(*player, kPlLongB);
      showCaption(slot);
      mStep[0] = 2;
      break;
    case 2:
      if (!omjoke::motionEnded(*player)) break;
      omjoke::playerMotion(*player, kPlLongC);
      mStep[0] = 3;
      break;
    case 3:
      // Tests for the frame being reached or passed, since a frame step can jump over the exact
      // value; the flag then limits the caption to one showing.
      if (!mbCaptionShown && player->mMotion[0].mFrame >= kCaptionFrame) {
        mbCaptionShown = 1;
        showCaption(slot);
      }
      if (!omjoke::motionEnded(*player)) break;
      // Undoes the weapon and neck settings made on arrival, under the same variant test.
      if (variant != 0) {
        player->setWeaponDraw(1, 1, 1);
        if (player->mpNeck) player->mpNeck->setActionType(cNeck::kLook);
      }
      if (mKind == 1 && mBody == 1) player->setChainMotionBlend(0.0f, 0.0f, 0.0f);
      player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
      // The next update falls into the default case and reports the event finished.
      mStep[0] = 4;
      break;
    default:
      state = kStateFinished;
      break;
  }
  // Bit 0 of the motion's sequence word triggers the sound, for variant 0 only. It plays at joint
  // 13 for slot 0 and joint 8 for the others, and is left out if the player lacks that joint.
  if (variant == 0 && (player->mMotion[0].mSequence[0] & 1u)) {
    const s32 no = slot == 0 ? omjoke::kSoundJointFirst : omjoke::kSoundJointOther;
    if (player->getJoint(no)) {
      const ZeMatrix& at = player->getJointMatrix(no);
      joke->playSeAt(s32(omjoke::kStepRoutineSound), ZeVector3(at.m[3].x, at.m[3].y, at.m[3].z));
    }
  }
  return state;
}

void uOmJoke::cEventMove::end() {
  if (uPlayer* player = getPlayer()) player->mbWait = 0;
  // The push-out comes back for the player's own moves.
  if (uPlayer* player = mbUsable ? getPlayer() : nullptr) player->mObjAdj.setAllSkip(false);
  // Done however the event ends, so a routine cut short also returns the prop to waiting, with new
  // prompts and its reservation given back.
  if (uOmJoke* joke = getJoke()) joke->requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
  cEventBase::end();
}

// ---- The per-id classes

#define GW_OM_JOKE_TABLE(Name, rows)                                  \
  const uWork::ResourceRow* Name::getResourceTable() { return rows; } \
  u32 Name::getResourceCount() { return u32(std::size(rows)); }
// The count is taken from the same array as the rows, so a table can grow without a second number
// to keep in step.
GW_OM_JOKE_TABLE(uOm091e, omjoke::kRows091e)
GW_OM_JOKE_TABLE(uOm0966, omjoke::kRows0966)
GW_OM_JOKE_TABLE(uOm0969, omjoke::kRows0969)
#undef GW_OM_JOKE_TABLE
