// The co-op door: prompts and zones, the host's decision, the members' side,
// the stand points, the navigation cost and the three object actions.
// The players' ready and kick actions are in uOmCoopDoorPlayer.cpp.
#include "game/object/uOmCoopDoor.h"

#include <cmath>

#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/sAI.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/CoopShutLeaf.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "geometry/ZeGeomRecords.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Runs a door or exit area that players push open together from one side. Prompts made by the wait
// action send requests; onRequest decides, and onNetEvent writes each player's side and bit and
// starts its ready action. Once one side has enough players the push action starts their kicks,
// waits for mSignal, swings the leaf and hands over to the down action, which frees the players
// and marks the door opened. Beside the actions, the shut leaf is entered into the stage collision
// each frame and its box is marked once for navigation and once more after the wait ends.
ZE_DTI_DEFINE_NOINSTANCE(uOmCoopDoor, uObjModel, 0, 0)
ZE_DTI_DEFINE(uOmCoopDoor::cOmCoopDoorAction, cAction, 0, 0)
ZE_DTI_DEFINE(uOmCoopDoor::cOmCoopDoorAction_om_act_dummy, uOmCoopDoor::cOmCoopDoorAction, 0, 0)
ZE_DTI_DEFINE(uOmCoopDoor::cOmCoopDoorAction_om_act_wait, uOmCoopDoor::cOmCoopDoorAction, 0, 0)
ZE_DTI_DEFINE(uOmCoopDoor::cOmCoopDoorAction_om_act_push, uOmCoopDoor::cOmCoopDoorAction, 0, 0)
ZE_DTI_DEFINE(uOmCoopDoor::cOmCoopDoorAction_om_act_down, uOmCoopDoor::cOmCoopDoorAction, 0, 0)
ZE_DTI_DEFINE(uOm1010, uOmCoopDoor, 0, uOm1010::kKindId)
ZE_DTI_DEFINE(uOm102c, uOmCoopDoor, 0, uOm102c::kKindId)
ZE_DTI_DEFINE(uOm102d, uOmCoopDoor, 0, uOm102d::kKindId)

namespace {

// The order gives the action numbers: wait is kActWait, push kActPush and down kActDown. The dummy
// action has no row, so no number leads to it.
const uPawn::ActionRow kCoopDoorRows[3] = {{&uOmCoopDoor::cOmCoopDoorAction_om_act_wait::DTI, 0},
                                           {&uOmCoopDoor::cOmCoopDoorAction_om_act_push::DTI, 0},
                                           {&uOmCoopDoor::cOmCoopDoorAction_om_act_down::DTI, 0}};

// The exit area's distances past the shape's edge, by variant and build.
constexpr f32 kAreaStandDist[5][2] = {{60.0f, 89.0f}, {44.1f, 74.1f}, {74.0f, 74.0f}, {61.2f, 61.2f}, {0.0f, 0.0f}};

// The kick's second effect: generator masks -1 and the stage attribute
// under the leaf's foot.
sNoxEffect::SpawnParam landingEffectParam(const uOmCoopDoor& door) {
  sNoxEffect::SpawnParam param;
  param.mGeneratorMaskA = 0xFFFFFFFFu;
  param.mGeneratorMaskB = door.getLeafGroundAttr();
  return param;
}

}  // namespace

// Standing fixed where it is placed, it takes no stage push-out of its own:
// its sphere would meet the shut leaf it enters into the stage collision and
// push it off a sphere's width every frame.
uOmCoopDoor::uOmCoopDoor() { mScrAdj.mbSleep = true; }

// The foot joint is read at the time of the call, so the answer fits the landing only if it is
// asked for while the leaf comes down. The push action does so when it spawns the second effect.
u32 uOmCoopDoor::getLeafGroundAttr() const {
  ZeVector3 foot;
  getJointPos(&foot, kLeafFootJoint, 0.0f);
  sNoxCollision::LineHit ground;
  sNoxCollision::checkLineSimple(foot, ZeVector3(0, 1, 0), &ground, nullptr);
  return ground.mAttr;
}

uOmCoopDoor::~uOmCoopDoor() {
  releasePrompts();
  clearActions();
  mBodySet.clear();
}

void uOmCoopDoor::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  // An exit area has no leaf to mark, so updateNavCost has to stop at its first test; that needs
  // kNavNever to be 2 or more.
  if (isArea()) mNavStep = kNavNever;
  // Posed where the door is placed before its first move: the bodies take
  // their places from the joints, and the first navigation mark takes push-
  // out shape 0 from the hinge joint before the unit's first update.
  updateLocalMatrix();
  updateWorldMatrix();
  if (mBodySet.getLink(0)) mBodySet.setMotionType(cHavok::kMotionFixed);
}

void uOmCoopDoor::moveAfter() {
  uObjModel::moveAfter();
  if (mBodySet.getLink(0)) mBodySet.placeBodiesAtModel(this, kBodyPlaceFixed);
}

// The collision file becomes the body set here instead of going to the base class. Anything else,
// a null resource included, is handed on unchanged.
bool uOmCoopDoor::setResource(cResource* resource, s32 index) {
  if (rHkCollision* collision = resource ? resource->castTo<rHkCollision>() : nullptr)
    return mBodySet.createFromResource(collision, this, false, true, false);
  return uObjModel::setResource(resource, index);
}

void uOmCoopDoor::moveObject() {
  moveRoutine();
  updateNavCost();
  enterLeafCollision();
}

// The closed door's push-out shape 0 (the demo door's: a box over the leaf
// on its hinge joint) enters the stage collision's query list for this frame.
void uOmCoopDoor::enterLeafCollision() {
  // The leaf leaves the stage queries as soon as the push action starts, not when it has finished
  // falling. The down action's setAllSkip also stops it here.
  if (!isDoor() || mActionNo != kActWait || mObjAdj.isAllSkip()) return;
  coopobject::enterShape0(mObjAdj, mCollNode);
}

bool uOmCoopDoor::setupObject() {
  const bool done = uObjModel::setupObject();
  // The size and side mask are set before the wait action is requested, because that action builds
  // its prompts from them. Mask 1 gives prompts to side 0 only. The broken flag is likewise turned
  // into kOpenedBit before getOmFlag is asked.
  mHalfSize = ZeVector3(kSetupHalfX, kSetupHeight, kSetupHalfZ);
  mSideMask = 1;
  mObjAdj.setNodeAttrAll(1);
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
  if (isBrokenFlag()) mPlayerMask = u8(mPlayerMask | kOpenedBit);
  if (getOmFlag())
    requestAction(kActDown, kNetFlagLocal, nullptr, -1, 0);
  else if (countPlayerBits() >= getCoopKind())
    requestAction(kActPush, kNetFlagLocal, nullptr, -1, 0);
  return done;
}

const uPawn::ActionRow* uOmCoopDoor::getActionTable() { return kCoopDoorRows; }

// ---- Prompts and zones

void uOmCoopDoor::setPromptsHidden(bool hidden) {
  // The choice is kept as well as applied, so prompts built later start out hidden too. The
  // partner prompts are not touched.
  mbPromptsHidden = hidden ? 1 : 0;
  for (auto& slot : mPushPrompt)
    for (cActionButton* prompt : slot)
      if (prompt) {
        prompt->mEnable = hidden ? 0 : 1;
        prompt->mArmed = hidden ? 0 : 1;
      }
}

// Makes one zone and prompt per player and allowed side, since each zone carries its own player's
// bit, 1 << u. Releasing first lets it run again without leaving old entries behind; a broken door
// ends up with none.
void uOmCoopDoor::buildPrompts() {
  releasePrompts();
  sAreaHit* zones = sAreaHit::get();
  sActionButton* buttons = sActionButton::get();
  sPlayer* players = sPlayer::get();
  if (!zones || !buttons || !players || isBrokenFlag()) return;
  const f32 hx = mHalfSize.x, hz = mHalfSize.z;
  const f32 yaw[kSideNum] = {-cSub::kPi, 0.0f};
  const s32 category = isDoor() ? kCategoryDoor : isArea() ? kCategoryArea : kCategoryOther;
  for (s32 u = 0; u < kSlotNum; ++u) {
    const uPlayer* player = players->getPlayer(u);
    if (!player) continue;
    // Each player's side zones take its record's side-zone pair.
    const coopobject::ZonePair pair = coopobject::zonePairOf(*player, false);
    const f32 depth = pair.mDepth;
    // The zone starts at the leaf's face and reaches away from it. With hz 10 and depth 60 the
    // centre lies at 10 + 30 = 40, so the zone runs from 10 to 70, and side 1 mirrors it. Along x
    // it is centred on hx with width 2 * hx, so it starts at the door's origin.
    const ZeVector3 centre[kSideNum] = {ZeVector3(hx, 0, hz + depth / 2), ZeVector3(hx, 0, -(hz + depth / 2))};
    for (s32 s = 0; s < kSideNum; ++s) {
      if (!(mSideMask >> s & 1)) continue;
      cAreaHit* zone = nullptr;
      if (isDoor()) {
        // The angle window: the player must face the leaf (the side's yaw,
        // turned with the door), within the limit.
        zone = coopobject::makeSideZone(*this, kZoneKindDoor, (1u << u) | kZoneFlagsDoor, centre[s],
                                        ZeVector3(2 * hx, mHalfSize.y, depth), yaw[s], pair.mAngleDeg);
      } else if (AreaHitShape* shape = getAreaShape()) {
        zone = zones->create(kZoneKindArea, this);
        if (zone) {
          zone->mFlags = (1u << u) | kZoneFlagsArea | (shape->AngleFlag ? kZoneAreaAngle : 0u) |
                         (shape->TowardFlag ? kZoneAreaFacing : 0u);
          zone->setShapeFrom(shape);
        }
      }
      mSideZone[u][s] = zone;
      mPushPrompt[u][s] = buttons->entry(this, mbPromptsHidden ? 0 : 1, u, category, kModeZone, getCoopPromptId(),
                                         kCaptionKick, 0.0f, zone, nullptr, 0, nullptr, -1, &uOmCoopDoor::onPushPrompt,
                                         s, 0, 0.0f, nullptr, 0);
    }
  }
  if (isArea()) {
    sAreaHit::Desc desc;
    desc.mType = kZoneKindPartner;
    desc.mFlags = kZoneFlagsPartner;
    desc.mPos = ZeVector3(0, kPartnerZoneDrop, 0);
    desc.mShapeSize = kPartnerZoneRadius;
    desc.mHeight = kPartnerZoneHeight;
    // Made now but left disabled and without a target. The prompts below are likewise entered
    // without zone or callback; updatePartnerPrompt fills all this in when a player waits for its
    // partner.
    mPartnerZone = zones->createFromDesc(desc, this);
    if (mPartnerZone) {
      mPartnerZone->mbEnable = false;
      mPartnerZone->setTarget(nullptr);
    }
    for (cActionButton*& prompt : mPartnerPrompt)
      prompt = buttons->entry(this, 0, 0, kCategoryArea, kModeZoneTest, getCoopPromptId(), kCaptionKick, 0.0f, nullptr,
                              nullptr, 0, nullptr, -1, nullptr, 0, 0, 0.0f, nullptr, 0);
  }
}

// Prompts go before the zones they were entered with. The pointers are cleared even if
// sActionButton is gone, so a repeated call finds nothing to remove.
void uOmCoopDoor::releasePrompts() {
  sActionButton* buttons = sActionButton::get();
  auto dropPrompt = [buttons](cActionButton*& prompt) {
    if (prompt && buttons) buttons->remove(prompt);
    prompt = nullptr;
  };
  for (s32 u = 0; u < kSlotNum; ++u)
    for (s32 s = 0; s < kSideNum; ++s) {
      dropPrompt(mPushPrompt[u][s]);
      removeZone(mSideZone[u][s]);
      mSideZone[u][s] = nullptr;
    }
  for (cActionButton*& prompt : mPartnerPrompt) dropPrompt(prompt);
  removeZone(mPartnerZone);
  mPartnerZone = nullptr;
}

// Asks a computer-controlled partner to join. The zone is tied to the waiting player while the
// prompt goes to the partner's slot, so the partner has to come to where that player stands, and
// its answer engages it on the same side. isAIPlayer keeps a human partner from using it. Variants
// other than the area have no partner zone and return at once.
void uOmCoopDoor::updatePartnerPrompt(s32 slot, bool on) {
  if (!mPartnerZone) return;
  if (!on) {
    mPartnerZone->mbEnable = false;
    mPartnerZone->setTarget(nullptr);
    for (cActionButton* prompt : mPartnerPrompt)
      if (prompt) prompt->mEnable = 0;
    return;
  }
  uPlayer* player = coopobject::playerOf(slot);
  uPlayer* partner = player ? player->getPartner(0) : nullptr;
  if (!partner) return;
  mPartnerZone->mbEnable = true;
  mPartnerZone->setTarget(player);
  const s32 side = s32(getPlayerState(slot) & 1);
  if (cActionButton* prompt = mPartnerPrompt[side])
    prompt->request(this, 1, s32(partner->mPlayerNo), kCategoryArea, kModeZoneTest, getCoopPromptId(), kCaptionKick,
                    0.0f, mPartnerZone, nullptr, 0, nullptr, -1, &uOmCoopDoor::onPushPrompt, side, 0, 0.0f,
                    &uOmCoopDoor::isAIPlayer, 0);
}

s32 uOmCoopDoor::isAIPlayer(cUnit*, s32 slot, s32) {
  const uPlayer* player = coopobject::playerOf(slot);
  return player && player->isComputerControlled() ? 1 : 0;
}

void uOmCoopDoor::onPushPrompt(cUnit* owner, s32 slot, s32 side, s32, f32) {
  uOmCoopDoor* door = owner ? owner->castTo<uOmCoopDoor>() : nullptr;
  uPlayer* player = coopobject::playerOf(slot);
  if (!door || !player || side < 0 || side >= kSideNum) return;
  player->startEventAction(&cOmEventPL_ActPre::DTI, door, side);
  door->request(slot, kCodeEngage, side);
}

void uOmCoopDoor::onLetGoPrompt(cUnit* owner, s32 slot, s32 argument, s32, f32) {
  uOmCoopDoor* door = owner ? owner->castTo<uOmCoopDoor>() : nullptr;
  uPlayer* player = coopobject::playerOf(slot);
  // A player can step back only while the door waits. onRequest tests this again, because the kick
  // may have started by the time the request is decided.
  if (!door || !player || door->mActionNo != kActWait) return;
  player->startEventAction(&cOmEventPL_ActPre::DTI, door, argument);
  door->request(slot, kCodeLetGo, 0);
}

// ---- The host's decision and every member's side

s32 uOmCoopDoor::countOnSide(s32 side) const { return coopobject::countOnSide(*this, side); }

void uOmCoopDoor::onRequest(s32 n, s32 code, s32 argument) {
  if (!coopobject::playerOf(n)) return;
  const s32 needed = getCoopKind();
  switch (code) {
    case kCodeEngage:
      // A side the door has not is dropped here, before it reaches a state.
      if (argument < 0 || argument >= kSideNum) return;
      break;
    case kCodeLetGo:
      if (mActionNo != kActWait) return;
      // Cleared here before the event is passed on, so a release decided next no longer counts
      // this player. onNetEvent clears them once more for each member.
      clearPlayerBit(n);
      clearPlayerState(n);
      break;
    case kCodeReady:
      // Players on opposite sides do not add up: with 2 needed and one on each side, both counts
      // are 1 and the request is dropped.
      if (countOnSide(0) < needed && countOnSide(1) < needed) return;
      break;
    case kRequestRelease:
      // If a player has let go since the ready request, no side has enough any more. The release
      // then becomes kCodeRefused, which gives the hits back through onNetEvent instead of
      // starting the push.
      if (coopobject::firstSideWithEnough(*this, needed) >= 0) {
        if (mActionNo != kActPush) requestAction(kActPush, 0, nullptr, -1, 0);
        disablePlayerHits();
        return;
      }
      code = kCodeRefused;
      break;
    default:
      break;
  }
  coopobject::passOn(*this, n, code, argument);
}

void uOmCoopDoor::onNetEvent(s32 n, s32 code, s32 argument) {
  uPlayer* player = coopobject::playerOf(n);
  if (!player) return;
  switch (code) {
    case kCodeEngage:
      // A peer's side above 1 is dropped: the door has two.
      if (argument < 0 || argument >= kSideNum) return;
      // The side is stored before the action starts, because getDoorPoint reads it from the
      // player's state to choose where that player stands.
      setPlayerState(n, u32(argument));
      setPlayerBit(n);
      player->startEventAction(&cOmCoopDoorAction_pl_act_push_ready::DTI, this, 0);
      break;
    case kCodeLetGo:
      clearPlayerState(n);
      clearPlayerBit(n);
      player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
      break;
    case kCodeReady:
      requestRelease(n);
      break;
    case kCodeRefused:
      restorePlayerHits();
      break;
    default:
      break;
  }
}

// ---- Stand points

ZeVector3 uOmCoopDoor::getStandPointLocal(u8 sex, s32 side, f32 halfWidth) {
  // Side 0 stands in front of the leaf from its hinge end, side 1 behind it
  // from the far end; the second build stands further along.
  const f32 along = sex ? 100.8f : 43.7f;
  // With a half width of 50 and sex 0, side 1 stands at x = 100 - 43.7 = 56.3, z = -40, and side 0
  // at x = 43.7, z = 40.
  return (side & 1) ? ZeVector3(2.0f * halfWidth - along, 0, -40.0f) : ZeVector3(along, 0, 40.0f);
}

// Puts the player at its stand point, facing the leaf or the exit. The target starts as the
// player's own position, so an area without a shape, or one the search line misses, only turns the
// player. True means that the side was valid, not that the player moved.
bool uOmCoopDoor::getDoorPoint(uPlayer* player, bool glide) {
  if (!player) return false;
  const s32 slot = s32(player->mPlayerNo);
  const s32 side = s32(getPlayerState(slot));
  if (side >= kSideNum) return false;  // no stand point for a state the door has not
  const ZeVector3 doorAngle = getAngle();
  ZeVector3 target = player->mPos, angles = player->getAngle();
  if (isDoor()) {
    const ZeVector3 local = getStandPointLocal(player->mSex, side, mHalfSize.x);
    cSub::transformPoint(target, local, mPos, doorAngle);
    angles = ZeVector3(0, side == 0 ? doorAngle.y + cSub::kPi : doorAngle.y, 0);
  } else if (isArea()) {
    angles = ZeVector3(0, doorAngle.y + cSub::kPi, 0);
    if (AreaHitShape* shape = getAreaShape()) {
      // In the area's frame the shape sits at the origin; the segment runs
      // along the area's facing (+z) through the player.
      const f32 yaw = doorAngle.y, c = std::cos(yaw), sn = std::sin(yaw);
      const ZeVector3 rel = player->mPos - mPos;
      // The offset is turned back by the door's yaw; the last step turns it forward again. At a
      // yaw of 90 degrees an offset of (5, 0, 0) becomes local (0, 0, 5). Only z is changed in
      // between, so the player keeps its place sideways.
      const ZeVector3 local(rel.x * c - rel.z * sn, rel.y, rel.x * sn + rel.z * c);
      const ZeVector3 from(local.x, local.y, local.z - kAreaSearchHalf), to(local.x, local.y, local.z + kAreaSearchHalf);
      ZeVector3 hit;
      if (shape->crossesSegment(nullptr, from, to, &hit)) {
        // Variants from 5 up share row 4, whose distances are 0, so they stand right on the
        // shape's edge. For variant 0 a hit at z 5 becomes 65 with sex 0.
        const u32 variant = getVariant() < 5 ? getVariant() : 4;
        hit.z += kAreaStandDist[variant][player->mSex ? 1 : 0];
        target = ZeVector3(mPos.x + hit.x * c + hit.z * sn, mPos.y + hit.y, mPos.z - hit.x * sn + hit.z * c);
      }
    }
  }
  // The glide needs the player's mpPosHokan; without it the player is set down at once. A target
  // out of range changes neither position nor angles.
  if (glide && player->mpPosHokan) {
    player->moveToPointFacing(target, angles.y, kGlideSeconds);
  } else if (uCoord::isPosInRange(target)) {
    player->setPosChecked(target);
    player->setAngle(angles);
  }
  return true;
}

// ---- Navigation

void uOmCoopDoor::updateNavCost() {
  // Makes two calls in a door's life: step 0 passes false for the shut leaf, step 1 passes true
  // once the door has left the wait action. mNavBox is taken in step 0 and kept, because the leaf
  // no longer stands there by the second call. The stage test returns without a step, so it is
  // asked again next frame.
  if (mNavStep >= 2 || (mNavStep == 1 && mActionNo == kActWait)) return;
  if (sItem::getStageNo() == kNavStageOff) {
    sInfoMan* info = sInfoMan::get();
    if (info && info->getLiveGameInfo().mProgress.mProgress >= kNavProgressOff) return;
  }
  sAI* ai = sAI::get();
  cAIPathFinding* pathFinding = ai ? ai->findPathFinding(nullptr) : nullptr;
  if (mNavStep == 0) {
    // A door that is already past waiting on its first pass, such as one set up opened, never
    // marks a box and so has none to take back.
    if (mActionNo != kActWait || !pathFinding) {
      mNavStep = kNavNever;
      return;
    }
    // The closed leaf's push-out box, lowered; a door without one has
    // nothing to mark.
    if (!coopobject::shape0Box(mObjAdj, mNavBox)) {
      mNavStep = kNavNever;
      return;
    }
    mNavBox.m.m[3].y -= kNavDrop;
  }
  if (pathFinding) pathFinding->setCostInObb(mNavBox, mNavStep == 1, nullptr);
  ++mNavStep;
}

// ---- The object's actions

uOmCoopDoor* uOmCoopDoor::cOmCoopDoorAction::getDoor() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmCoopDoor>() : nullptr;
}

void uOmCoopDoor::cOmCoopDoorAction::start() {
  mStepNo = 0;
  mbNoMotion = 0;
  if (uOmCoopDoor* door = getDoor()) {
    // Each action starts with the signal down, so one left by an earlier action cannot set off the
    // swing.
    door->mEventWord = 0;
    door->mSignal = 0;
  }
}

// The prompts last as long as this action: end releases them, and a kick that is called off brings
// them back by returning here.
void uOmCoopDoor::cOmCoopDoorAction_om_act_wait::start() {
  cOmCoopDoorAction::start();
  uOmCoopDoor* door = getDoor();
  if (!door) return;
  door->setMotionLayer0(0, 0.0f, 0.0f, 0.0f, 4);
  door->buildPrompts();
}

void uOmCoopDoor::cOmCoopDoorAction_om_act_wait::end() {
  if (uOmCoopDoor* door = getDoor()) door->releasePrompts();
}

void uOmCoopDoor::cOmCoopDoorAction_om_act_push::start() {
  cOmCoopDoorAction::start();
  uOmCoopDoor* door = getDoor();
  if (!door) return;
  // A door starts the kick for players in all four slots, engaged or not. An exit area only
  // announces the exit; its step is then set past 2 so that move has nothing to do.
  if (door->isDoor()) {
    for (s32 i = 0; i < kSlotNum; ++i)
      if (uPlayer* player = coopobject::playerOf(i))
        player->startEventAction(&cOmCoopDoorAction_pl_act_push_kick::DTI, door, 0);
  } else {
    door->announceExit();
    mStepNo = kNavNever;
  }
  door->mSignal = 0;
}

void uOmCoopDoor::cOmCoopDoorAction_om_act_push::move() {
  uOmCoopDoor* door = getDoor();
  if (!door || mStepNo >= 2) return;
  const sNoxNetwork* network = sNoxNetwork::get();
  // Without a network or a running session, the local machine decides as host.
  const bool host = !network || !network->isSessionUp() || network->isHost();
  if (host && mStepNo == 0) {
    bool calledOff = false;
    // Until the kick has signalled, one engaged player who has dropped out of the kick action
    // calls it off for all. The others still kicking are sent to action 0 and the door returns to
    // waiting. Once step 1 is reached the swing can no longer be stopped this way.
    for (s32 i = 0; i < kSlotNum; ++i) {
      const uPlayer* player = coopobject::playerOf(i);
      if (player && door->testPlayerBit(i) && !player->isEventActionOf(&cOmCoopDoorAction_pl_act_push_kick::DTI))
        calledOff = true;
    }
    if (calledOff) {
      for (s32 i = 0; i < kSlotNum; ++i) {
        uPlayer* player = coopobject::playerOf(i);
        if (player && door->testPlayerBit(i) && player->isEventActionOf(&cOmCoopDoorAction_pl_act_push_kick::DTI))
          player->requestAction(0, 0, nullptr, -1, 0);
      }
      door->requestAction(kActWait, 0, nullptr, -1, 0);
      return;
    }
  }
  // The leaf stays still until the signal comes. If the motion cannot play, mbNoMotion lets the
  // next call go on to the down action, so the door does not hang.
  if (mStepNo == 0) {
    if (!door->mSignal) return;
    mbNoMotion = !door->setMotionLayer0(0, 10.0f, 0.0f, 1.0f, 4);
    mStepNo = 1;
    return;
  }
  // Step 1: the two opening effects, then the end of the swing.
  const f32 frame = door->mMotion[0].mFrame;
  if (door->getVariant() != 2) {
    sNoxEffect* effects = sNoxEffect::get();
    if (effects && door->mEffect[0] < 0 && frame >= kEffectFrameFirst) {
      sNoxEffect::EffectKey key;
      key.set(door, 0);
      door->mEffect[0] = effects->spawnOnUnit(key, door);
    }
    // The test is >= because a frame can be skipped, and an effect number of 0 or more keeps it
    // from being spawned twice. The second effect also waits until the first one exists.
    if (effects && door->mEffect[0] >= 0 && door->mEffect[1] < 0 && frame >= kEffectFrameSecond) {
      // The dust of the leaf's landing takes the ground under the leaf's
      // foot (joint 1) as its second generator mask.
      sNoxEffect::EffectKey key;
      key.set(door, 1);
      door->mEffect[1] = effects->spawnOnUnit(key, door, -1, ZeVector3(0, 0, 0), sNoxEffect::kDefaultAxisType,
                                              landingEffectParam(*door));
    }
  }
  if (mbNoMotion || coopobject::isMotionOver(*door)) {
    door->requestAction(kActDown, kNetFlagLocal, nullptr, -1, 0);
    mStepNo = 2;
  }
}

void uOmCoopDoor::cOmCoopDoorAction_om_act_down::start() {
  cOmCoopDoorAction::start();
  uOmCoopDoor* door = getDoor();
  if (!door) return;
  door->setMotionLayer0(1, 0.0f, 0.0f, 1.0f, 4);
  // With the shapes skipped, enterLeafCollision leaves the fallen leaf out. This start also serves
  // a door set up as opened, which never went through a push.
  door->mObjAdj.setAllSkip(true);
  door->releasePrompts();
}

void uOmCoopDoor::cOmCoopDoorAction_om_act_down::move() {
  uOmCoopDoor* door = getDoor();
  // The work is done once, on the first move: engaged players are let go while their bits can
  // still be tested. kOpenedBit is added to the mask, unlike the card door, which replaces it.
  if (!door || mStepNo) return;
  for (s32 i = 0; i < kSlotNum; ++i)
    if (uPlayer* player = coopobject::playerOf(i); player && door->testPlayerBit(i))
      player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
  door->mPlayerMask = u8(door->mPlayerMask | kOpenedBit);
  door->mShared[0] = 0;
  door->mbBrokenByte = 1;
  mStepNo = 1;
}

// ---- The three doors

namespace {
// The three doors differ only in model and effect; a change to another row reaches all of them.
// The rHkCollision row is the one setResource turns into bodies, and the rAdhesion row counts
// although it has no path.
#define GW_COOP_DOOR_ROWS(model, effect)                                                                       \
  {                                                                                                            \
    {model, &rModel::DTI}, {"pawn\\om\\om1010\\motion\\om1010", &rMotionList::DTI},                            \
        {"pawn\\om\\om1010\\motion\\om1010pl", &rMotionList::DTI}, {"pawn\\om\\om1000\\soft\\om1000", &rObjAdj::DTI}, \
        {"pawn\\om\\om1000\\soft\\om1000", &rHit::DTI}, {"sound\\se\\om\\se_om1010", &rSoundRequest::DTI},    \
        {"sound\\se\\om\\se_om1010", &rSoundMotionSe::DTI}, {effect, &rCommonEffect::DTI},                    \
        {nullptr, &rAdhesion::DTI}, {"pawn\\om\\om1010\\havok\\om1010", &rHkCollision::DTI},                  \
  }
constexpr uWork::ResourceRow kDoor1010Rows[] = GW_COOP_DOOR_ROWS("pawn\\om\\om1010\\model\\om1010",
                                                                 "effect\\cef\\om\\om1010");
constexpr uWork::ResourceRow kDoor102cRows[] = GW_COOP_DOOR_ROWS("pawn\\om\\om102c\\model\\om102C",
                                                                 "effect\\cef\\om\\om102c");
constexpr uWork::ResourceRow kDoor102dRows[] = GW_COOP_DOOR_ROWS("pawn\\om\\om102d\\model\\om102D",
                                                                 "effect\\cef\\om\\om102d");
#undef GW_COOP_DOOR_ROWS
}  // namespace

const uWork::ResourceRow* uOm1010::getResourceTable() { return kDoor1010Rows; }
// The count follows the table, so a row added to the macro needs no number changed here.
u32 uOm1010::getResourceCount() { return u32(std::size(kDoor1010Rows)); }
const uWork::ResourceRow* uOm102c::getResourceTable() { return kDoor102cRows; }
u32 uOm102c::getResourceCount() { return u32(std::size(kDoor102cRows)); }
const uWork::ResourceRow* uOm102d::getResourceTable() { return kDoor102dRows; }
u32 uOm102d::getResourceCount() { return u32(std::size(kDoor102dRows)); }
