// The co-op gate: zones and prompts, the host's decision, the members' side,
// the stand points, the navigation marks, the gate's actions and the
// players' bracing and opening actions.
#include "game/object/uOmCoopGate.h"

#include <cmath>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/physics/rHkRBInfoList.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/order/cFSMOrderKinds.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/interface/sActionButton.h"
#include "game/object/CoopShutLeaf.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Runs a gate that opens once enough players brace on one side of it. Zone prompts on each side
// send an engage request; onRequest checks requests and passes them on, and onNetEvent changes the
// player bits and starts the ready actions. When a ready arrives, a release is requested, and a
// side with enough players starts the opening for the gate and the players together. The players'
// actions raise mSignal to tell the gate when to move its leaves. mPlayerMask holds the opened and
// closed marks from which setupObject restores the gate's state.
ZE_DTI_DEFINE_NOINSTANCE(uOmCoopGate, uObjModel, 0, 0)
ZE_DTI_DEFINE(uOmCoopGate::cOmCoopGateAction, cAction, 0, 0)
ZE_DTI_DEFINE(uOmCoopGate::cOmCoopGateAction_om_act_wait, uOmCoopGate::cOmCoopGateAction, 0, 0)
ZE_DTI_DEFINE(uOmCoopGate::cOmCoopGateAction_om_act_ready, uOmCoopGate::cOmCoopGateAction, 0, 0)
ZE_DTI_DEFINE(uOmCoopGate::cOmCoopGateAction_om_act_opening, uOmCoopGate::cOmCoopGateAction, 0, 0)
ZE_DTI_DEFINE(uOmCoopGate::cOmCoopGateAction_om_act_opened, uOmCoopGate::cOmCoopGateAction, 0, 0)
ZE_DTI_DEFINE(uOmCoopGate::cOmCoopGateAction_om_act_closed, uOmCoopGate::cOmCoopGateAction, 0, 0)
ZE_DTI_DEFINE(uOmCoopGate::cOmCoopGateAction_om_act_dummy, uOmCoopGate::cOmCoopGateAction, 0, 0)
ZE_DTI_DEFINE(cOmCoopGateActionPl, cOmCoopEventPl, 0, 0)
ZE_DTI_DEFINE(cOmCoopGateAction_pl_act_ready, cOmCoopGateActionPl, 0, 0)
ZE_DTI_DEFINE(cOmCoopGateAction_pl_act_opening, cOmCoopGateActionPl, 0, 0)
ZE_DTI_DEFINE(cOmCoopGateAction_sub, ZeObject, 0, 0)
ZE_DTI_DEFINE(uOm0893, uOmCoopGate, 0, uOm0893::kKindId)

namespace {

using Gate = uOmCoopGate;

const uPawn::ActionRow kCoopGateRows[Gate::kActionNum] = {
    {&Gate::cOmCoopGateAction_om_act_wait::DTI, 0},    {&Gate::cOmCoopGateAction_om_act_ready::DTI, 0},
    {&Gate::cOmCoopGateAction_om_act_opening::DTI, 0}, {&Gate::cOmCoopGateAction_om_act_opened::DTI, 0},
    {&Gate::cOmCoopGateAction_om_act_closed::DTI, 0},  {&Gate::cOmCoopGateAction_om_act_dummy::DTI, 0},
    {&Gate::cOmCoopGateAction_om_act_dummy::DTI, 0},   {&Gate::cOmCoopGateAction_om_act_dummy::DTI, 0},
    {&Gate::cOmCoopGateAction_om_act_dummy::DTI, 0}};

// Row index + 3 x side + 6 x build: x, z in the gate's frame and the yaw
// added to the gate's.
struct GateStand {
  f32 x, z, yaw;
};
// Each side 1 row is the side 0 row of the same index and build turned by half a turn: x and z
// change sign and the yaw is pi less, as in 4.363323 and 1.2217305. Change the rows in pairs to
// keep both sides alike.
constexpr GateStand kGateStands[12] = {
    {20.5f, 83.0f, 3.14159265f},   {70.1f, 67.6f, 4.363323f},    {32.4f, 66.3f, 3.14159265f},
    {-20.5f, -83.0f, 0.0f},        {-70.1f, -67.6f, 1.2217305f}, {-32.4f, -66.3f, 0.0f},
    {-43.5f, 93.9f, 3.14159265f},  {-56.2f, 48.6f, 2.0943952f},  {-82.5f, 49.6f, 3.14159265f},
    {43.5f, -93.9f, 0.0f},         {56.2f, -48.6f, -1.0471976f}, {82.5f, -49.6f, 0.0f}};

}  // namespace

// Standing fixed where it is placed, it takes no stage push-out of its own:
// its sphere would meet the shut leaf it enters into the stage collision and
// push it off a sphere's width every frame.
uOmCoopGate::uOmCoopGate() { mScrAdj.mbSleep = true; }

uOmCoopGate::~uOmCoopGate() {
  // The prompts and zones were entered with this gate as their owner, so they are taken out while
  // it still exists.
  releasePrompts();
  clearActions();
  mBodies.clear();
}

// The wait's first move marks the walk mesh under push-out shape 0, which
// follows the root joint, and it comes before the unit's first update: the
// joints are posed where the gate is placed from the start, or the box would
// stand at the world's origin for that mark.
void uOmCoopGate::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  updateLocalMatrix();
  updateWorldMatrix();
}

void uOmCoopGate::moveAfter() {
  uObjModel::moveAfter();
  // The base moves first, so the bodies are placed at the model's pose of this frame; without a
  // first link there is nothing to place.
  if (mBodies.getLink(0)) mBodies.placeBodiesAtModel(this, 2);
}

// The collision resource creates the bodies and the rigid body info is applied to them; neither
// reaches the base class. Other resources, and a null one, go on to uObjModel.
bool uOmCoopGate::setResource(cResource* resource, s32 index) {
  if (rHkCollision* collision = resource ? resource->castTo<rHkCollision>() : nullptr)
    return mBodies.createFromResource(collision, this, false, true, false);
  if (rHkRBInfoList* info = resource ? resource->castTo<rHkRBInfoList>() : nullptr) {
    mBodies.applyRigidBodyInfo(info);
    return true;
  }
  return uObjModel::setResource(resource, index);
}

void uOmCoopGate::moveObject() {
  // The routine goes first, so the shut test behind the collision entry sees a state that changed
  // in this same move.
  moveRoutine();
  enterGateCollision();
}

// The set-up skips every push-out shape of the gate (it pushes no unit
// itself), and our push-out set has one skip switch for its shapes and for
// the set as a whole: the shut state alone decides here. Shape 0 is the one
// shape the gate enters and the one it marks the walk mesh under, so the
// demo gate's is one box over both shut leaves on the gate's root: one box
// cannot follow two leaves that swing apart, and it would keep the open
// gateway shut, so nothing is entered once the opening starts.
void uOmCoopGate::enterGateCollision() {
  if (isShut()) coopobject::enterShape0(mObjAdj, mGateColl);
}

cFSMOrder* uOmCoopGate::createFsmOrder() { return new cFSMOrderCoopGate(this); }

const uPawn::ActionRow* uOmCoopGate::getActionTable() { return kCoopGateRows; }

bool uOmCoopGate::setupObject() {
  const bool done = uObjModel::setupObject();
  mObjAdj.setAllSkip(true);
  setMotionLayer0(0, 0.0f, 0.0f, 1.0f, 0);
  // Wait is the default; the tests below replace it when the mask says that the gate was left in
  // another state.
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
  mBodies.setMotionType(cHavok::kMotionFixed);
  buildPrompts();
  // On this stage a gate already broken comes up open. The low four bits are dropped and the high
  // four kept, so 0x35 becomes 0x30 before the opened and side bits go in.
  if (isBrokenFlag() && sItem::getStageNo() == kStageUsedOpen)
    mPlayerMask = u8((mPlayerMask & 0xF0) | kOpenedBit | kSideBit);
  // The order decides when several marks are set: closed wins over opened, and both win over the
  // player bits. Enough players resume the opening, fewer resume the ready.
  if (mPlayerMask & kClosedBit) {
    requestAction(kActClosed, kNetFlagLocal, nullptr, -1, 0);
  } else if (mPlayerMask & kOpenedBit) {
    requestAction(kActOpened, kNetFlagLocal, nullptr, -1, 0);
  } else if (countPlayerBits() >= getCoopKind()) {
    requestAction(kActOpening, kNetFlagLocal, nullptr, -1, 0);
  } else {
    for (s32 n = 0; n < kSlotNum; ++n)
      if (uPlayer* player = coopobject::playerOf(n); player && testPlayerBit(n)) {
        // One present player with its bit set is enough to resume the ready, so the loop stops at
        // the first; it becomes the partner whose build picks the gate's motion.
        requestAction(kActReady, kNetFlagLocal, player, -1, 0);
        break;
      }
  }
  return done;
}

// ---- Prompts and zones

void uOmCoopGate::buildPrompts() {
  // Clears what an earlier call entered, so building again leaves no second prompt for a slot and
  // side.
  releasePrompts();
  sAreaHit* zones = sAreaHit::get();
  sActionButton* buttons = sActionButton::get();
  if (!zones || !buttons || isBrokenFlag()) return;
  // Side 0 lies at +z and side 1 at -z. The yaws are the directions in which players stand facing
  // the gate: -pi is the same heading as the pi of the first row of kGateStands.
  const f32 yaw[kSideNum] = {-cSub::kPi, 0.0f};
  for (s32 n = 0; n < kSlotNum; ++n) {
    const uPlayer* player = coopobject::playerOf(n);
    if (!player) continue;
    // Each player's zones are as deep and as wide a window as its record's
    // push-zone pair gives.
    const coopobject::ZonePair pair = coopobject::zonePairOf(*player, true);
    // The zone starts flush with the gate's face: with a half size of 20 and a depth of 100 its
    // centre is at 20 + 50 = 70, so it reaches from 20 to 120.
    const f32 depth = pair.mDepth, dz = mHalfSize.z + depth / 2;
    const ZeVector3 centre[kSideNum] = {ZeVector3(0, 0, dz), ZeVector3(0, 0, -dz)};
    for (s32 s = 0; s < kSideNum; ++s) {
      // Bit s of the mask enables side s: a mask of 1 gives prompts on the +z side alone, 3 on
      // both sides.
      if (!(mSideMask >> s & 1)) continue;
      // The slot's own bit goes into the zone flags, 4 for slot 2 for example, so each player has
      // a zone sized by its own record.
      cAreaHit* zone = coopobject::makeSideZone(*this, kZoneKind, (1u << n) | kZoneFlags, centre[s],
                                                ZeVector3(2 * mHalfSize.x, mHalfSize.y, depth), yaw[s],
                                                pair.mAngleDeg);
      mSideZone[n][s] = zone;
      // The side s is handed over as the prompt's argument and comes back as the side in
      // onOpenPrompt.
      mOpenPrompt[n][s] = buttons->entry(this, 1, n, kCategoryOpen, kModeZone, getCoopPromptId(), kCaptionOpen, 0.0f,
                                         zone, nullptr, 0, nullptr, -1, &uOmCoopGate::onOpenPrompt, s, 0, 0.0f,
                                         nullptr, 0);
    }
  }
}

// May run more than once: buildPrompts, the opening, the opened state and the destructor all call
// it, and the cleared pointers make a repeat harmless. A prompt goes before the zone it was
// entered with.
void uOmCoopGate::releasePrompts() {
  sActionButton* buttons = sActionButton::get();
  for (s32 n = 0; n < kSlotNum; ++n)
    for (s32 s = 0; s < kSideNum; ++s) {
      if (buttons && mOpenPrompt[n][s]) buttons->remove(mOpenPrompt[n][s]);
      mOpenPrompt[n][s] = nullptr;
      removeZone(mSideZone[n][s]);
      mSideZone[n][s] = nullptr;
    }
}

void uOmCoopGate::onOpenPrompt(cUnit* owner, s32 slot, s32 side, s32, f32) {
  uOmCoopGate* gate = owner ? owner->castTo<uOmCoopGate>() : nullptr;
  uPlayer* player = coopobject::playerOf(slot);
  if (!gate || !player) return;
  player->startEventAction(&cOmEventPL_ActPre::DTI, gate, side);
  // The callback leaves the player bit and side alone; onNetEvent sets them when the engage comes
  // back, so a dropped request leaves the gate's count as it was.
  gate->request(slot, kCodeEngage, side);
}

void uOmCoopGate::onReleasePrompt(cUnit* owner, s32 slot, s32 argument, s32, f32) {
  uOmCoopGate* gate = owner ? owner->castTo<uOmCoopGate>() : nullptr;
  uPlayer* player = coopobject::playerOf(slot);
  // Nobody can let go once the gate is opening. onRequest tests it again, as the opening may start
  // between the prompt and the request.
  if (!gate || !player || gate->mActionNo == kActOpening) return;
  player->startEventAction(&cOmEventPL_ActPre::DTI, gate, argument);
  gate->request(slot, kCodeLetGo, 0);
}

// ---- The host's decision and every member's side

s32 uOmCoopGate::countOnSide(s32 side) const { return coopobject::countOnSide(*this, side); }

// A return drops the request, while a break passes it on with its code and argument. A slot
// without a player is dropped at once.
void uOmCoopGate::onRequest(s32 n, s32 code, s32 argument) {
  if (!coopobject::playerOf(n)) return;
  const s32 needed = getCoopKind();
  switch (code) {
    case kCodeEngage:
      // A side the gate has not is dropped before it reaches a state.
      if (argument < 0 || argument >= kSideNum) return;
      break;
    case kCodeLetGo:
      if (mActionNo == kActOpening) return;
      // Cleared here before passing on, so the next count on this side already leaves the player
      // out; onNetEvent clears the same bit again, which changes nothing.
      clearPlayerBit(n);
      clearPlayerState(n);
      break;
    case kCodeReady:
      // The total alone is not enough: with two needed and one player on each side, the total is 2
      // but each side has 1, so the ready is dropped.
      if (countPlayerBits() < needed || (countOnSide(0) < needed && countOnSide(1) < needed)) return;
      break;
    case kRequestRelease:
      // The sides are counted afresh, since a player may have let go between its ready and this
      // release.
      if (const s32 side = coopobject::firstSideWithEnough(*this, needed); side >= 0) {
        setOpenSide(side);
        // Several ready players can each ask for a release; a later one must not start the opening
        // over. The request goes out without kNetFlagLocal, unlike the gate's other action
        // requests.
        if (mActionNo != kActOpening) requestAction(kActOpening, 0, nullptr, -1, 0);
        disablePlayerHits();
        return;
      }
      // With no side full enough, the request turns into a refusal and is passed on, and
      // onNetEvent answers it by restoring the players' hits.
      code = kCodeRefused;
      break;
    default:
      break;
  }
  coopobject::passOn(*this, n, code, argument);
}

void uOmCoopGate::onNetEvent(s32 n, s32 code, s32 argument) {
  uPlayer* player = coopobject::playerOf(n);
  if (!player) return;
  switch (code) {
    case kCodeEngage:
      // A peer's side above 1 is dropped: the gate has two.
      if (argument < 0 || argument >= kSideNum) return;
      setPlayerBit(n);
      // The stored state is the side. It must be in place before the player's ready action starts,
      // because placeAtGate reads it there to choose the stand point.
      setPlayerState(n, u32(argument));
      // The gate's ready first: the player's 240 may already start the
      // opening, which must not be overridden.
      requestAction(kActReady, kNetFlagLocal, player, -1, 0);
      player->startEventAction(&cOmCoopGateAction_pl_act_ready::DTI, this, 0);
      break;
    case kCodeLetGo:
      clearPlayerBit(n);
      clearPlayerState(n);
      player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
      // The gate returns to its wait only when the last player has let go; while others still
      // hold, it stays ready.
      if (countPlayerBits() == 0) requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
      break;
    case kCodeReady:
      // A ready that got through only asks for the release; the decision to open is made in
      // onRequest under kRequestRelease.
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

bool uOmCoopGate::getStandPoint(s32 index, u32 side, u8 sex, ZeVector3* outLocal, f32* outYaw) {
  // A state above 1 (a side the gate has not) never reaches the rows.
  if (index < 0 || index > 2 || side > 1 || sex > 1) return false;
  // Index 1 on side 1 with build 0 gives row 1 + 3 + 0 = 4: x -70.1, z -67.6 and yaw 1.2217305.
  // The limits checked above keep the result within 0 to 11.
  const GateStand& row = kGateStands[u32(index) + 3 * side + 6u * sex];
  *outLocal = ZeVector3(row.x, 0, row.z);
  *outYaw = row.yaw;
  return true;
}

bool uOmCoopGate::placeAtGate(uPlayer* player, s32 index, bool glide) {
  if (!player) return false;
  ZeVector3 local;
  f32 yawOffset = 0.0f;
  // Without a valid stand point the player is left where it is, and the outputs are not used.
  if (!getStandPoint(index, getPlayerState(s32(player->mPlayerNo)), player->mSex, &local, &yawOffset)) return false;
  const ZeVector3 angles = getAngle();
  ZeVector3 target;
  cSub::transformPoint(target, local, mPos, angles);
  const f32 yaw = angles.y + yawOffset;
  // A glide needs the player's mpPosHokan; without it the player is set on the point at once, as
  // it is when no glide is asked for.
  if (glide && player->mpPosHokan) {
    player->moveToPointFacing(target, yaw, kWalkUpSeconds);
  } else {
    player->setPosChecked(target);
    player->setAngle(ZeVector3(angles.x, yaw, angles.z));
  }
  return true;
}

// ---- Navigation

bool uOmCoopGate::isNavLeftAlone() const {
  // True means the wait must not mark the walk mesh. The first stage range includes both ends; on
  // kStageUsedOpen it depends on progress, and without an info manager the mark is made.
  const s32 stage = sItem::getStageNo();
  if (stage >= kStageNavOffFirst && stage <= kStageNavOffLast) return true;
  if (stage != kStageUsedOpen) return false;
  sInfoMan* info = sInfoMan::get();
  return info && info->getLiveGameInfo().mProgress.mProgress >= kProgressNavOff;
}

void uOmCoopGate::markNav(u8 value) {
  // Shape 0 is put in place first, so the cost goes to the mesh under the gate's present pose. The
  // wait marks with 0 and the opening with 1.
  coopobject::placedShape0(mObjAdj);
  setNavCostByAdj(0, value, kNavDrop);
}

// ---- The gate's actions

uOmCoopGate* uOmCoopGate::cOmCoopGateAction::getGate() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmCoopGate>() : nullptr;
}

uPlayer* uOmCoopGate::cOmCoopGateAction::getPartnerPlayer() const {
  cUnit* partner = getPartner();
  // A dead partner counts as none, so callers must be ready for null.
  return partner && partner->isAlive() ? partner->castTo<uPlayer>() : nullptr;
}

void uOmCoopGate::cOmCoopGateAction::start() {
  // The moves of the gate's actions count on beginning at step 0, so a derived start() calls this
  // before anything else.
  mStepNo = 0;
  mbNoMotion = 0;
}

void uOmCoopGate::cOmCoopGateAction_om_act_wait::start() {
  cOmCoopGateAction::start();
  if (uOmCoopGate* gate = getGate()) gate->setMotionLayer0(0, 10.0f, 0.0f, 1.0f, 4);
}

void uOmCoopGate::cOmCoopGateAction_om_act_wait::move() {
  uOmCoopGate* gate = getGate();
  if (!gate || mStepNo) return;
  // The step is set before the stage test, so that test too is made once per wait: a gate left
  // alone is not marked later if progress changes.
  mStepNo = 1;
  if (!gate->isNavLeftAlone()) gate->markNav(0);
}

void uOmCoopGate::cOmCoopGateAction_om_act_ready::start() {
  cOmCoopGateAction::start();
  // Drops a signal left from earlier use, so the ready motion waits for a player who is bracing
  // now.
  if (uOmCoopGate* gate = getGate()) gate->mSignal = 0;
}

void uOmCoopGate::cOmCoopGateAction_om_act_ready::move() {
  uOmCoopGate* gate = getGate();
  if (!gate) return;
  // The count is checked on every move, so the gate falls back to its wait even if the bits were
  // cleared by another path than a let-go event.
  if (gate->countPlayerBits() == 0) {
    gate->requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
    return;
  }
  if (mStepNo == 0 && gate->mSignal) {
    const uPlayer* partner = getPartnerPlayer();
    // The gate has a motion for each build of the partner: 2 for mSex 1, otherwise 1, which also
    // serves when the partner is gone.
    gate->setMotionLayer0(partner && partner->mSex == 1 ? 2 : 1, 10.0f, 0.0f, 1.0f, 0);
    mStepNo = 1;
  }
}

void uOmCoopGate::cOmCoopGateAction_om_act_opening::start() {
  cOmCoopGateAction::start();
  uOmCoopGate* gate = getGate();
  if (!gate) return;
  // Every player present gets the opening action, including those who never braced at the gate.
  for (s32 n = 0; n < kSlotNum; ++n)
    if (uPlayer* player = coopobject::playerOf(n))
      player->startEventAction(&cOmCoopGateAction_pl_act_opening::DTI, gate, 0);
  // Cleared after the players are started, to drop the signal left from bracing. Nothing is lost,
  // as their opening action raises it again on each move.
  gate->mSignal = 0;
  gate->releasePrompts();
}

void uOmCoopGate::cOmCoopGateAction_om_act_opening::move() {
  uOmCoopGate* gate = getGate();
  if (!gate) return;
  if (mStepNo == 0) {
    if (!gate->mSignal) return;
    // Opening towards side 1 plays motion 3 and side 0 plays 5; the opened state then holds the
    // next one, 4 or 6. A motion that does not start sets mbNoMotion, so the next move goes
    // straight to opened.
    mbNoMotion = !gate->setMotionLayer0(gate->getOpenSide() ? 3 : 5, 10.0f, 0.0f, 1.0f, 4);
    // The mesh is marked when the leaves begin to swing, not when they stop, and without the stage
    // test that the wait makes.
    gate->markNav(1);
    mStepNo = 1;
    return;
  }
  if (mStepNo == 1 && (mbNoMotion || coopobject::isMotionOver(*gate))) {
    gate->requestAction(kActOpened, kNetFlagLocal, nullptr, -1, 0);
    gate->mbBrokenByte = 1;
    mStepNo = 2;
  }
}

void uOmCoopGate::cOmCoopGateAction_om_act_opened::start() {
  cOmCoopGateAction::start();
  uOmCoopGate* gate = getGate();
  if (!gate) return;
  gate->setMotionLayer0(gate->getOpenSide() ? 4 : 6, 10.0f, 0.0f, 0.0f, 4);
  // Keeps bits 4 to 6 and drops the top bit and the low four, so 0x93 becomes 0x10 before the
  // opened bit is added.
  gate->mPlayerMask = u8((gate->mPlayerMask & 0x70) | kOpenedBit);
  // Needed for a gate set up as opened, which did not pass through the opening; after an opening
  // the prompts are already gone.
  gate->releasePrompts();
}

void uOmCoopGate::cOmCoopGateAction_om_act_closed::start() {
  cOmCoopGateAction::start();
  uOmCoopGate* gate = getGate();
  if (!gate) return;
  gate->setMotionLayer0(0, 10.0f, 0.0f, 1.0f, 4);
  // Puts the gate back where it started as well as in its shut motion; the mask and the prompts
  // are left as they are.
  gate->setPosChecked(gate->mStartPos);
  gate->setAngle(gate->mStartAngle);
}

// ---- The players' actions

uOmCoopGate* cOmCoopGateActionPl::getGate() const {
  cUnit* unit = mpDoor.get();
  return unit ? unit->castTo<uOmCoopGate>() : nullptr;
}

// Ends early unless the partner is a living gate. The gate takes the place of the door in the
// shared handle, and getGate() checks its class again when reading it.
void cOmCoopGateActionPl::start() {
  cEventAct::start();
  cUnit* partner = getPartner();
  uOmCoopGate* gate = partner && partner->isAlive() ? partner->castTo<uOmCoopGate>() : nullptr;
  uPlayer* player = holdUnits(gate);
  if (!player) return;
  player->mStatus = 0;
  player->mStatus2 = 0;
  player->setMotionList(gate->getPlayerMotionList(), 15);
}

bool cOmCoopGateActionPl::resolve(uPlayer** outPlayer, uOmCoopGate** outGate) {
  *outPlayer = getPlayer();
  *outGate = getGate();
  // If the gate vanishes while the player is at it, the player is sent back to action 0, or it
  // would stay in its pose at nothing.
  if (*outPlayer && !*outGate) (*outPlayer)->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
  return *outPlayer && *outGate;
}

namespace {

u32 gatePlMotion(const uPlayer& player, u32 motion) {
  // Unlike the door's helper this adds no 0xF00, so the motion numbers passed in must already be
  // complete.
  return player.mSex == 1 ? motion + cOmCoopGateAction_pl_act_ready::kMotionAltStep : motion;
}

// The player at the gate: stage collision asleep, no push-out, weapon away.
void gatePlHold(uPlayer* player, bool on) {
  player->setScrAdjSleep(on ? 1 : 0, player->mPos);
  player->mObjAdj.setAllSkip(on);
}

}  // namespace

cOmCoopGateAction_pl_act_ready::~cOmCoopGateAction_pl_act_ready() { removeRelease(); }

void cOmCoopGateAction_pl_act_ready::removeRelease() {
  if (sActionButton* buttons = sActionButton::get(); buttons && mpReleasePrompt) buttons->remove(mpReleasePrompt);
  mpReleasePrompt = nullptr;
}

void cOmCoopGateAction_pl_act_ready::start() {
  cOmCoopGateActionPl::start();
  uPlayer* player = getPlayer();
  uOmCoopGate* gate = getGate();
  if (!player || !gate) return;
  player->stopForEvent(1, 0, 1);
  player->setHitEnable(1, 1);
  gatePlHold(player, true);
  player->setWeaponDraw(0, 1, 1);
  gate->placeAtGate(player, 0, true);
  // Sent last, after the player is placed and before it has braced: with enough players on its
  // side, the opening may follow before the steps below are through.
  gate->request(s32(player->mPlayerNo), uOmCoopGate::kCodeReady, 0);
}

// Step 0 waits for the walk to the stand point, 1 for the approach motion, 2 signals the gate, and
// the last keeps the release prompt enabled. A missing gate ends the action at any step.
s32 cOmCoopGateAction_pl_act_ready::eventMove() {
  uPlayer* player = nullptr;
  uOmCoopGate* gate = nullptr;
  if (!resolve(&player, &gate)) return kStateFinished;
  player->mPlayerMask = u8(player->mPlayerMask | 0x4);
  if (player->mLife == 1) {
    player->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
    return kStateRunning;
  }
  const s32 slot = s32(player->mPlayerNo);
  switch (mStepNo) {
    case 0:
      if (player->moveByController(false)) break;
      play(gatePlMotion(*player, kMotionApproach), 10.0f, 0.0f, 4);
      // Entered only when the walk has ended, and enabled only after the gate was signalled, so
      // the player cannot let go halfway into the pose.
      if (sActionButton* buttons = sActionButton::get(); buttons && !mpReleasePrompt)
        mpReleasePrompt = buttons->entry(gate, 0, slot, uOmCoopGate::kCategoryRelease, uOmCoopGate::kModeAlways,
                                         uOmCoopGate::kButtonRelease, uOmCoopGate::kCaptionRelease, 0.0f, nullptr,
                                         nullptr, 0, nullptr, -1, &uOmCoopGate::onReleasePrompt, slot, 0, 0.0f,
                                         nullptr, 0);
      mStepNo = 1;
      break;
    case 1:
      if (!isMotionOver()) break;
      player->setStatusFlags(kStatusReady | kStatusSet, 0.0f);
      player->mSituationCode = kSituationGate;
      // Stand point 1 belongs to the brace motion. The jump there has no glide and the motion no
      // blend, so place and pose change together on one frame.
      gate->placeAtGate(player, 1, false);
      play(gatePlMotion(*player, kMotionBrace), 0.0f, 0.0f, 0);
      mStepNo = 2;
      break;
    case 2:
      // Read by the gate's ready action, which then starts its own motion once; a single signal is
      // enough here.
      gate->mSignal = 1;
      mStepNo = 3;
      break;
    default:
      if (mpReleasePrompt) mpReleasePrompt->mEnable = 1;
      break;
  }
  return kStateRunning;
}

void cOmCoopGateAction_pl_act_ready::end() {
  removeRelease();
  uPlayer* player = getPlayer();
  if (player) {
    player->mPlayerMask = u8(player->mPlayerMask & ~0x4);
    player->mSituationCode = 0;
    gatePlHold(player, false);
    // The gate may be gone by now, so only its bit depends on it; the player's own changes are
    // taken back in any case.
    if (uOmCoopGate* gate = getGate()) gate->clearManagerBit(s32(player->mPlayerNo));
  }
  cOmCoopGateActionPl::end();
}

void cOmCoopGateAction_pl_act_opening::start() {
  cOmCoopGateActionPl::start();
  uPlayer* player = getPlayer();
  uOmCoopGate* gate = getGate();
  if (!player || !gate) return;
  player->stopForEvent(1, 0, 1);
  gatePlHold(player, true);
  player->setWeaponDraw(0, 1, 1);
  // Player 0's camera in every view while the gate opens.
  if (player->mPlayerNo == 0 && player->mpCameraCtrl.get())
    if (sNoxCamera* camera = sNoxCamera::get()) {
      camera->pushViewState();
      // Remembers that this action saved the views, so end() restores them only for the player
      // whose camera was used, and only once.
      mbViewsPushed = 1;
      if (cGameSys* sys = sInfoMan::env().mpGameSys) sys->setSceneState(0, true);
      camera->updateViewLayout();
      camera->updateViewLayout();
      camera->setCameraForAllViews(player->mpCameraCtrl.get());
    }
  if (cNoxMainState* state = cNoxMainState::get()) state->setStatusFlag(kMainStatusOpening);
  // Stand point 2 is where the opening motion begins; as with the brace, the player is set there
  // at once and the motion starts without a blend.
  gate->placeAtGate(player, 2, false);
  play(gatePlMotion(*player, cOmCoopGateAction_pl_act_ready::kMotionOpen), 0.0f, 0.0f, 4);
}

s32 cOmCoopGateAction_pl_act_opening::eventMove() {
  uPlayer* player = nullptr;
  uOmCoopGate* gate = nullptr;
  if (!resolve(&player, &gate)) return kStateFinished;
  if (mStepNo) return kStateFinished;
  // The gate's opening waits for this before it moves its leaves. It is repeated on every move, so
  // a clear in the gate's start() does not hold the gate back.
  gate->mSignal = 1;
  if (!isMotionOver()) return kStateRunning;
  player->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
  mStepNo = 1;
  return kStateFinished;
}

void cOmCoopGateAction_pl_act_opening::end() {
  if (mbViewsPushed) {
    if (sNoxCamera* camera = sNoxCamera::get()) camera->popViewState();
    mbViewsPushed = 0;
  }
  if (cNoxMainState* state = cNoxMainState::get()) state->clearStatusFlag(kMainStatusOpening);
  if (uPlayer* player = getPlayer()) gatePlHold(player, false);
  cOmCoopGateActionPl::end();
}

// ---- The gate

namespace {
// Several rows share a path and differ only in type, such as the push-out and hit rows. The last
// row has a null path but counts as a row: the table is measured by its size, 10, and does not end
// at the null.
constexpr uWork::ResourceRow kGate0893Rows[] = {
    {"pawn\\om\\om0893\\model\\om0893", &rModel::DTI},
    {"pawn\\om\\om0893\\motion\\om0893", &rMotionList::DTI},
    {"pawn\\om\\om0893\\motion\\om0893pl", &rMotionList::DTI},
    {"pawn\\om\\om0893\\soft\\om0893", &rObjAdj::DTI},
    {"pawn\\om\\om0893\\soft\\om0893", &rHit::DTI},
    {"pawn\\om\\om0893\\havok\\om0893", &rHkCollision::DTI},
    {"sound\\se\\om\\se_om0893", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om0893", &rSoundMotionSe::DTI},
    {"effect\\cef\\om\\om0893", &rCommonEffect::DTI},
    {nullptr, &rAdhesion::DTI}};
}  // namespace

const uWork::ResourceRow* uOm0893::getResourceTable() { return kGate0893Rows; }
u32 uOm0893::getResourceCount() { return u32(std::size(kGate0893Rows)); }
