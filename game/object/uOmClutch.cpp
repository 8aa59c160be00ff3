// The grabbing object: requests through the host, the strike check, the
// navigation mark, and the object's and the grabbed player's actions.
#include "game/object/uOmClutch.h"

#include <cmath>
#include <iterator>

#include "core/math/ZeRandom.h"
#include "game/ai/path/cAIPathFinding.h"
#include "geometry/ZeGeomRecords.h"
#include "game/ai/sAI.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rJointEx.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/interface/sActionButton.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/pawn/enemy/cJointEx.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Lies in wait, lunges at a player who comes near, holds them and ends in an escape or a strike. A
// zone hit, a landed lunge or a button press becomes a request; onRequest reserves the object for
// one player and onNetEvent turns the granted request into an action. While the object plays its
// side, startEventAction runs a matching action on the player. mShared[0] carries a strike between
// machines, and mEscaped and mRescued tell the end of the grab how it came about.
ZE_DTI_DEFINE_NOINSTANCE(uOmClutch, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOmClutch::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOmClutch::cActWait, uOmClutch::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmClutch::cActWake, uOmClutch::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmClutch::cActClutch, uOmClutch::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmClutch::cActDown, uOmClutch::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmClutch::cActBurnt, uOmClutch::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmClutch::cActPlBase, cOmCoopEventPl, 0, 0)
ZE_DTI_DEFINE(uOmClutch::cActPlClutched, uOmClutch::cActPlBase, 0, 0)
ZE_DTI_DEFINE(uOmClutch::cActPlEscape, uOmClutch::cActPlBase, 0, 0)
ZE_DTI_DEFINE(uOmdc9d, uOmClutch, 0, 0x06dc009du)
ZE_DTI_DEFINE(uOmdc10, uOmClutch, 0, 0x06dc0010u)
ZE_DTI_DEFINE(uOmdc11, uOmClutch, 0, 0x06dc0011u)
ZE_DTI_DEFINE(uOmdc12, uOmClutch, 0, 0x06dc0012u)
ZE_DTI_DEFINE(uOmdc14, uOmClutch, 0, 0x06dc0014u)
ZE_DTI_DEFINE(uOm0034, uOmClutch, 0, 0x06dc00f0u)

namespace {

using Clutch = uOmClutch;

// The row index is the action number. The second value reaches the action as mArg: cActWait reads
// it as its pose, and cActClutch and cActDown pass theirs on to the player's action, so both sides
// agree on the variant.
const uPawn::ActionRow kClutchRows[Clutch::kActionNum] = {
    {&Clutch::cActWait::DTI, 0},   {&Clutch::cActWait::DTI, 1}, {&Clutch::cActWake::DTI, 0},
    {&Clutch::cActClutch::DTI, 3}, {&Clutch::cActDown::DTI, 4}, {&Clutch::cActClutch::DTI, 5},
    {&Clutch::cActDown::DTI, 6},   {&Clutch::cActBurnt::DTI, 0}};

// The rows every class shares after its own first four.
#define GW_CLUTCH_SHARED_ROWS                                                                       \
  {"pawn\\em\\em10\\soft\\em10", &rHit::DTI}, {"pawn\\em\\em10\\soft\\em10", &rObjAdj::DTI},        \
      {"pawn\\om\\omdc00\\motion\\omdc00", &rMotionList::DTI},                                      \
      {"pawn\\om\\omdc00\\motion\\omdc00_pm", &rMotionList::DTI},                                   \
      {"pawn\\om\\omdc00\\motion\\omdc00_pf", &rMotionList::DTI},                                   \
      {"pawn\\om\\omdc00\\soft\\omdc00", &rAreaHitShape::DTI}, {"pawn\\em\\em10\\model\\em10", &rJointEx::DTI}

// Four own rows and seven shared ones make 11. The shared motion lists stand in the order object,
// pm, pf, and getPlayerMotionList picks one of the latter two for the grabbed player.
constexpr uWork::ResourceRow kRowsDc9d[] = {{"pawn\\em\\em9d\\model\\em9d00", &rModel::DTI},
                                            {nullptr, &rModelMontage::DTI},
                                            {nullptr, &rAdhesion::DTI},
                                            {"effect\\cef\\em\\em9d", &rCommonEffect::DTI},
                                            GW_CLUTCH_SHARED_ROWS};
// The only table here that names a montage path; the others keep a null row in that place, so the
// order of types stays the same.
constexpr uWork::ResourceRow kRowsDc10[] = {{"pawn\\em\\em10\\model\\em1000", &rModel::DTI},
                                            {"pawn\\em\\em10\\model\\em1000", &rModelMontage::DTI},
                                            {"effect\\adh\\em\\em10", &rAdhesion::DTI},
                                            {"effect\\cef\\em\\em10", &rCommonEffect::DTI},
                                            GW_CLUTCH_SHARED_ROWS};
constexpr uWork::ResourceRow kRowsDc11[] = {{"pawn\\em\\em11\\model\\em1100", &rModel::DTI},
                                            {nullptr, &rModelMontage::DTI},
                                            {"effect\\adh\\em\\em11", &rAdhesion::DTI},
                                            {"effect\\cef\\em\\em11", &rCommonEffect::DTI},
                                            GW_CLUTCH_SHARED_ROWS};
constexpr uWork::ResourceRow kRowsDc12[] = {{"pawn\\em\\em12\\model\\em1200", &rModel::DTI},
                                            {nullptr, &rModelMontage::DTI},
                                            {"effect\\adh\\em\\em12", &rAdhesion::DTI},
                                            {"effect\\cef\\em\\em12", &rCommonEffect::DTI},
                                            GW_CLUTCH_SHARED_ROWS};
constexpr uWork::ResourceRow kRowsDc14[] = {{"pawn\\em\\em14\\model\\em1400", &rModel::DTI},
                                            {nullptr, &rModelMontage::DTI},
                                            {"effect\\adh\\em\\em14", &rAdhesion::DTI},
                                            {"effect\\cef\\em\\em14", &rCommonEffect::DTI},
                                            GW_CLUTCH_SHARED_ROWS};
// Two sound rows follow the shared block, making 13. The count is taken from the array, so adding
// a row needs no second edit.
constexpr uWork::ResourceRow kRows0034[] = {{"pawn\\om\\om0034\\model\\om0034", &rModel::DTI},
                                            {nullptr, &rModelMontage::DTI},
                                            {nullptr, &rAdhesion::DTI},
                                            {"effect\\cef\\om\\om0034", &rCommonEffect::DTI},
                                            GW_CLUTCH_SHARED_ROWS,
                                            {"sound\\se\\om\\se_om0034", &rSoundRequest::DTI},
                                            {"sound\\se\\om\\se_om0034", &rSoundMotionSe::DTI}};
#undef GW_CLUTCH_SHARED_ROWS

// Spreads the speed around normal: a draw of 0.5 gives exactly 1.0. Objects placed side by side
// thus drift out of step.
f32 randomSpeed() { return 0.9f + 0.2f * ZeRandom::nextFloat(); }

// Gives null when the AI, its finder or the mesh is absent, so the caller has one test to make.
cAIPathFinding* clutchPathFinding() {
  sAI* ai = sAI::get();
  cAIPathFinding* finder = ai ? ai->findPathFinding(nullptr) : nullptr;
  return finder && finder->getNavigationMesh() ? finder : nullptr;
}

// The model's first motion event mark this frame.
bool eventMark(const uModel& model, u32 bit) { return (model.mMotion[0].mSequence[0] & bit) != 0; }

// Clears the caller's pointer even when the button manager is gone, so a repeated call removes
// nothing twice.
void removePrompt(cActionButton*& prompt) {
  if (sActionButton* buttons = sActionButton::get(); buttons && prompt) buttons->remove(prompt);
  prompt = nullptr;
}

// The object at the grabbed player's place and yaw (turned round for a
// front grab).
void followPlayer(Clutch& object, const uPlayer& player, bool front) {
  object.setPosChecked(player.mPos);
  // The wrap keeps the turned yaw in range: a player at 90 degrees with a front grab gives 270,
  // which becomes -90.
  object.setAngleY(player.getAngle(), cSub::wrapAngle(player.getAngleY() + (front ? cSub::kPi : 0.0f)));
}

// The push-outs out of their restart state (the object rises, falls or
// escapes) with the pawn placed afresh, or told to restart.
void holdPushOuts(Clutch& object, bool hold) {
  // mbInit true is the state init leaves behind. Actions that hold the push-outs in onStart or
  // onMove give them back with false in onEnd, so an interrupted action restores them too.
  object.mScrAdj.mbInit = !hold;
  object.mObjAdj.setAllSkip(false);
  if (hold) object.resetPosition();
}

}  // namespace

#define GW_CLUTCH_TABLE(Name, rows)                                               \
  const uWork::ResourceRow* Name::getResourceTable() { return rows; }             \
  u32 Name::getResourceCount() { return u32(std::size(rows)); }
GW_CLUTCH_TABLE(uOmdc9d, kRowsDc9d)
GW_CLUTCH_TABLE(uOmdc10, kRowsDc10)
GW_CLUTCH_TABLE(uOmdc11, kRowsDc11)
GW_CLUTCH_TABLE(uOmdc12, kRowsDc12)
GW_CLUTCH_TABLE(uOmdc14, kRowsDc14)
GW_CLUTCH_TABLE(uOm0034, kRows0034)
#undef GW_CLUTCH_TABLE

uOmClutch::uOmClutch() = default;

uOmClutch::~uOmClutch() {
  // Has to run while mNavPoint and mNavRadius are alive, or the mark would outlive the object in
  // the mesh.
  markNavigation(mNavPoint, false);
  clearActions();
}

void uOmClutch::init() {
  uObjModel::init();
  // Made before the resources load, because setResource discards the joint data when mpJointEx is
  // still null.
  mpJointEx = std::make_unique<cJointEx>(this);
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  requestAction(mSetArg == 1 ? kActWait1 : kActWait0, kNetFlagLocal, nullptr, -1, 0);
  // A negative variation means none was chosen. This waits until the resources are loaded, since
  // setVariation limits the number by the montage.
  if (mVariation < 0) setVariation(0);
  mScrAdj.setup(100.0f, 20.0f, ZeVector3(0, 0, 0), cScrAdj::kDefaultFilter);
  mScrAdj.mSlopeAngleU = mScrAdj.mSlopeAngleD = 30.0f * cSub::kPi / 180.0f;
  mScrAdj.mSlopeRaiseU = 25.0f;
  mScrAdj.mbInit = true;
  mObjAdj.setNodeAttrAll(6);
  mShared[0] = 0;
}

bool uOmClutch::setResource(cResource* resource, s32 index) {
  if (rModelMontage* montage = resource ? resource->castTo<rModelMontage>() : nullptr) {
    mMontage.set(montage);
    return true;
  }
  if (rJointEx* joints = resource ? resource->castTo<rJointEx>() : nullptr) {
    if (mpJointEx) mpJointEx->setResource(joints);
    // Reports the resource as taken even when there was no cJointEx to give it to, so the base
    // class does not see it.
    return true;
  }
  return uObjModel::setResource(resource, index);
}

void uOmClutch::update() {
  uObjModel::update();
  if (mpJointEx) mpJointEx->update();
}

const uPawn::ActionRow* uOmClutch::getActionTable() { return kClutchRows; }

void uOmClutch::setVariation(s32 n) {
  const rModelMontage* montage = mMontage.get() ? mMontage.get()->castTo<rModelMontage>() : nullptr;
  const s32 count = montage ? s32(montage->getMontageNum()) : 0;
  // Only the last two digits are limited and the hundreds are kept: with 3 montages, 207 becomes
  // 202 and 201 stays. With no montage the number is stored as given.
  if (count > 0 && n % 100 >= count) n = n / 100 * 100 + count - 1;
  mVariation = n;
}

rMotionList* uOmClutch::getPlayerMotionList(const uPlayer& player) const {
  return mpMotionList[player.mbFemale ? kPlayerListFemale : kPlayerListMale];
}

// Clears the extra joint work before a new motion starts, so none of it carries over from the
// previous one. The result tells cActBase::play whether a motion is running.
bool uOmClutch::playMotion(u32 index, f32 blend, f32 frame, f32 speed, u32 attr) {
  if (mpJointEx) mpJointEx->clearWork();
  return setMotionLayer0(index, blend, frame, speed, attr);
}

// Turns by at most kTurnStep per call and returns true once it has snapped to the goal. The
// wrapped difference picks the shorter way: from 170 to -170 degrees it is 20, not -340.
bool uOmClutch::turnToward(f32 yaw) {
  const f32 now = getAngleY();
  const f32 diff = cSub::wrapAngle(yaw - now);
  if (std::fabs(diff) < kTurnStep) {
    setAngleY(getAngle(), cSub::wrapAngle(yaw));
    return true;
  }
  setAngleY(getAngle(), cSub::wrapAngle(now + (diff > 0 ? kTurnStep : -kTurnStep)));
  return false;
}

void uOmClutch::markNavigation(const ZeVector3& point, bool on) {
  cAIPathFinding* finder = clutchPathFinding();
  if (!finder) return;
  // An object holds one mark at a time. The old sphere is cleared before mNavPoint is overwritten,
  // because clearing needs the same centre and radius that set it; mNavRadius must therefore not
  // change while a mark stands.
  if (mNavMarked) {
    finder->setAttrInSphere(ZeSphere(mNavPoint, mNavRadius), 0, kNavBit, false, nullptr);
    mNavMarked = 0;
  }
  // With on false the point is not used, so callers may pass what they have at hand.
  if (!on) return;
  mNavPoint = point;
  finder->setAttrInSphere(ZeSphere(mNavPoint, mNavRadius), 0, kNavBit, true, nullptr);
  mNavMarked = 1;
}

s32 uOmClutch::grabTypeFor(f32 playerYaw, f32 objectYaw) {
  // Wrapped, so that 179 and -179 degrees lie 2 degrees apart: the two face
  // the same way and the grab comes from behind.
  return std::fabs(cSub::wrapAngle(playerYaw - objectYaw)) < kBehindLimit ? kTypeBack : kTypeFront;
}

// The top byte is the group and the 16 bits below it the id. 0x07010500 splits into group 7 and id
// 0x105, which counts as a player's strike; 0x06dc0010 has group 6 and counts as other.
u32 uOmClutch::strikeOf(u32 kind) {
  const u32 group = kind >> 24, id = (kind >> 8) & 0xffffu;
  return group == 1 || (group == 7 && id >= 0x100 && id <= 0x14f) ? kStrikePlayer : kStrikeOther;
}

// ---- Requests

void uOmClutch::onRequest(s32 n, s32 type, s32) {
  // The range test relies on kTypeWake being the lowest type and kTypeEscape the highest.
  if (!coopobject::playerOf(n) || type < kTypeWake || type > kTypeEscape) return;
  const sNoxNetwork* network = sNoxNetwork::get();
  const bool online = network && network->isSessionUp();
  // The reservation lets one request through at a time, so two players cannot both start an action
  // on the object. onNetEvent gives it back.
  if (!tryReserveShared(n)) {
    // Refused: the members hear it and change nothing.
    if (online) sendNetRequest(n, type, 0);
    return;
  }
  if (online)
    sendNetRequest(n, type, 1);
  else
    onNetEvent(n, type, 1);
}

// A refused request stops here before anything changes, and so does one whose player is gone.
void uOmClutch::onNetEvent(s32 n, s32 type, s32 granted) {
  uPlayer* player = coopobject::playerOf(n);
  if (!player || !granted) return;
  s32 action = -1;
  switch (type) {
    case kTypeWake: action = kActWake; break;
    case kTypeFront: action = kActClutchFront; break;
    case kTypeBack: action = kActClutchBack; break;
    // An escape names no side, so the action still running decides it: the front grab leads to the
    // front fall and any other action to the back one.
    case kTypeEscape: action = mActionNo == kActClutchFront ? kActDownFront : kActDownBack; break;
    default: return;
  }
  returnSharedToHost();
  // Every member runs this event itself, so the action stays local.
  requestAction(action, kNetFlagLocal, player, -1, 0);
}

void uOmClutch::onEscapeButton(cUnit* owner, s32 slot, s32, s32, f32) {
  Clutch* object = owner ? owner->castTo<Clutch>() : nullptr;
  // mEscaped lets one press through per grab; the clutched player's action clears it again when
  // the next grab starts.
  if (!object || object->mEscaped) return;
  object->request(slot, kTypeEscape, 0);
  object->mEscaped = 1;
}

void uOmClutch::onRescuePrompt(cUnit* owner, s32 slot, s32, s32, f32) {
  Clutch* object = owner ? owner->castTo<Clutch>() : nullptr;
  // Only the partner gets an action here, with the object as its partner; the object's own state
  // is left alone.
  if (uPlayer* partner = coopobject::playerOf(slot); object && partner)
    partner->requestAction(kRescueAction, 0, object, -1, 0);
}

void uOmClutch::moveObject() {
  // The routine runs first, so a strike found afterwards makes the later request of the step.
  moveRoutine();
  checkStrike();
}

void uOmClutch::checkStrike() {
  // Outside the two grab actions a hit does not burn the object; the waiting action reads the same
  // record only to flinch.
  if (mActionNo != kActClutchFront && mActionNo != kActClutchBack) return;
  const DmgInfo* record = mHit.getDmgInfo();
  // A hit seen on this machine is classified, stored and sent on. It needs positive damage, so a
  // harmless touch does not break the grab.
  if (record && record->Flag && record->DmgPoint > 0) {
    mShared[0] = strikeOf(record->mAttackerKindId);
    if (mShared[0] == kStrikePlayer) mRescued = 1;
    sendObjType5(0);
  }
  // Reached both by the machine that saw the hit and by one that received the value, so each sets
  // mRescued and burns locally. kStrikeNone must stay 0, because the actions reset the slot by
  // writing 0.
  if (mShared[0] != kStrikeNone) {
    if (mShared[0] == kStrikePlayer) mRescued = 1;
    requestAction(kActBurnt, kNetFlagLocal, nullptr, -1, 0);
  }
}

// ---- The object's actions

uOmClutch* uOmClutch::cActBase::getClutch() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmClutch>() : nullptr;
}

// A dead partner counts as none, so callers need only the null test.
uPlayer* uOmClutch::cActBase::getPlayer() const {
  cUnit* partner = getPartner();
  return partner && partner->isAlive() ? partner->castTo<uPlayer>() : nullptr;
}

bool uOmClutch::cActBase::play(uOmClutch& object, u32 index, f32 blend, f32 frame, f32 speed, u32 attr) {
  // A motion that failed to start is remembered, and motionOver then answers true; otherwise an
  // action would wait for an end that never comes.
  mbNoMotion = !object.playMotion(index, blend, frame, speed, attr);
  return !mbNoMotion;
}

bool uOmClutch::cActBase::motionOver(const uOmClutch& object) const {
  return mbNoMotion || coopobject::isMotionOver(object);
}

void uOmClutch::cActBase::start() {
  // The steps are cleared before onStart because cActBurnt sets mStep[0] there.
  for (u8& b : mStep) b = 0;
  mbNoMotion = 0;
  if (uOmClutch* object = getClutch()) onStart(*object);
}

void uOmClutch::cActBase::move() {
  if (uOmClutch* object = getClutch()) onMove(*object);
}

void uOmClutch::cActBase::end() {
  if (uOmClutch* object = getClutch()) onEnd(*object);
}

void uOmClutch::cActWait::onStart(uOmClutch& object) {
  // Stored on the object because the wake action, which has its own mArg, picks its motion by this
  // pose.
  object.mPose = mArg != 0;
  if (AreaHitShape* shape = object.getAreaShape(0); shape && !mpZone)
    mpZone = object.setZoneFromShape(nullptr, shape, kWaitZoneFlags, kWaitZoneFlags);
  const u32 motion = object.mPose ? 20 : 0;
  // Starts at a random frame so that neighbouring objects do not move in unison.
  if (play(object, motion, 90.0f, 0.0f, randomSpeed(), 4))
    object.mMotion[0].mFrame = ZeRandom::nextFloat() * object.mMotion[0].mFrameMax;
  mDelay = kWakeDelay;
}

void uOmClutch::cActWait::onMove(uOmClutch& object) {
  object.markNavigation(mpZone ? mpZone->getCenterPos() : object.mPos, true);
  // Until the delay runs out the zone is not read, so a player still standing there after a missed
  // lunge does not wake the object at once.
  if (mDelay > 0.0f) {
    mDelay -= object.getObjectStep();
    return;
  }
  if (mpZone && (mpZone->mResult & kZonePlayerInside)) {
    for (s32 n = 0; n < 4; ++n) {
      // Bit n stands for player n, and the lowest one set decides. If players 0 and 1 are both
      // inside and 0 is driven elsewhere, this machine returns without a request and leaves it to
      // the other.
      if (!(mpZone->mResult >> n & 1)) continue;
      // A player another machine drives wakes the object there.
      if (uPlayer* player = coopobject::playerOf(n); player && !player->isNetworkControlled())
        object.request(n, kTypeWake, 0);
      return;
    }
  }
  // The second pose has its motions 20 numbers higher: idle 0 and 1 become 20 and 21, and the
  // flinch 10 becomes 30.
  const u32 pose = object.mPose ? 20 : 0;
  const DmgInfo* record = object.mHit.getDmgInfo();
  if (record && record->Flag) play(object, 10 + pose, 45.0f, 0.0f, 1.0f, 0);
  if (motionOver(object))
    play(object, (ZeRandom::next() & 7) == 0 ? 1 + pose : pose, 45.0f, 0.0f, randomSpeed(), 0);
}

// Takes the mark off the mesh as well, so paths are no longer affected by an object that has left
// its wait.
void uOmClutch::cActWait::onEnd(uOmClutch& object) {
  object.markNavigation(object.mNavPoint, false);
  object.removeZone(mpZone);
  mpZone = nullptr;
}

void uOmClutch::cActWake::onStart(uOmClutch& object) {
  play(object, object.mPose ? 32 : 12, 45.0f, 0.0f, 1.0f, 4);
  holdPushOuts(object, true);
  // Drops a strike left from an earlier grab, which would otherwise burn the object as soon as the
  // next one began.
  object.mShared[0] = 0;
}

void uOmClutch::cActWake::onMove(uOmClutch& object) {
  uPlayer* player = getPlayer();
  if (!player) return;
  const cUnit* victim = object.mHit.getVictim();
  // The grab needs the lunge to have struck the very player who woke the object. claimPlayer may
  // still refuse, and then the lunge goes on as a miss.
  if (victim == player && player->isAlive()) {
    sEnemy* enemies = sEnemy::get();
    if (!enemies || enemies->claimPlayer(player)) {
      object.request(s32(player->mPlayerNo), grabTypeFor(player->getAngleY(), object.getAngleY()), 0);
      return;
    }
  }
  // A lunge that ends without a grab always returns to the first wait, whichever pose it started
  // from.
  if (motionOver(object)) {
    object.requestAction(kActWait0, kNetFlagLocal, nullptr, -1, 0);
    return;
  }
  if (mStep[0]) return;
  // The motion's event mark closes the lunge: from then on the attack nodes are not renewed and
  // the yaw stays fixed.
  if (eventMark(object, 1)) {
    mStep[0] = 1;
    return;
  }
  // One bit per player limits the attack to the target: player 2 gives 4.
  const u32 target = 1u << (player->mPlayerNo & 3);
  object.mHit.enableAttackNode(14, true, target, s32(kAttackHit));
  object.mHit.enableAttackNode(16, true, target, s32(kAttackHit));
  const ZeVector3 to = player->mPos - object.mPos;
  // atan2 takes x before z, so yaw 0 looks along +z.
  object.turnToward(std::atan2(to.x, to.z));
}

void uOmClutch::cActWake::onEnd(uOmClutch& object) { holdPushOuts(object, false); }

void uOmClutch::cActClutch::onStart(uOmClutch& object) {
  object.mRescued = 0;
  uPlayer* player = getPlayer();
  if (player) {
    // The player's action has to be running before the first onMove, which takes its absence as
    // the end of the grab.
    player->startEventAction(&cActPlClutched::DTI, &object, mArg);
    followPlayer(object, *player, isFront());
  }
  play(object, isFront() ? 40 : 43, 10.0f, 0.0f, 1.0f, 4);
  if (AreaHitShape* shape = object.getAreaShape(1); shape && !mpZone)
    mpZone = object.setZoneFromShape(nullptr, shape, kClutchZoneFlags, kClutchZoneFlags);
  // The prompt goes to the partner, whose number differs in the lowest bit: 0 pairs with 1 and 2
  // with 3. It needs the zone created just above.
  if (sActionButton* buttons = sActionButton::get(); buttons && player && mpZone && !mpRescuePrompt)
    mpRescuePrompt = buttons->entry(&object, 1, s32(player->mPlayerNo ^ 1), kRescueCategory, 1, kRescueButton,
                                    kRescueCaption, 0.0f, mpZone, nullptr, 0, nullptr, -1, &uOmClutch::onRescuePrompt,
                                    0, 0, 0.0f, nullptr, 0);
}

void uOmClutch::cActClutch::onMove(uOmClutch& object) {
  uPlayer* player = getPlayer();
  if (player) followPlayer(object, *player, isFront());
  if (mStep[1]) return;
  // Once the player is gone or has left the clutched action there is nobody to hold, so the object
  // burns. mStep[1] keeps the request from repeating.
  if (!player || !player->isEventActionOf(&cActPlClutched::DTI)) {
    object.requestAction(kActBurnt, 0, nullptr, -1, 0);
    mStep[1] = 1;
    return;
  }
  // Switches once from the catching motion to the holding one.
  if (!mStep[0] && motionOver(object)) {
    play(object, isFront() ? 41 : 44, 10.0f, 0.0f, 1.0f, 0);
    mStep[0] = 1;
  }
}

void uOmClutch::cActClutch::onEnd(uOmClutch& object) {
  if (uPlayer* player = getPlayer()) {
    // Without an escape nothing follows for the player, so they are sent back to action 0 here.
    // After an escape cActDown starts their next action instead.
    if (!object.mEscaped) player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
    if (object.mRescued) {
      player->setVoiceCue(0, 3.0f);
      player->addPartnerEvaluation(1);
      if (aGame* game = aGame::get())
        game->recordPartnerRescue(s32(player->mPlayerNo), s32(player->mPlayerNo ^ 1));
    }
  }
  // The prompt goes first because it was registered with this zone.
  removePrompt(mpRescuePrompt);
  object.removeZone(mpZone);
  mpZone = nullptr;
}

void uOmClutch::cActDown::onStart(uOmClutch& object) {
  if (uPlayer* player = getPlayer()) {
    player->startEventAction(&cActPlEscape::DTI, &object, mArg);
    followPlayer(object, *player, isFront());
  }
  play(object, isFront() ? 42 : 45, 45.0f, 0.0f, 1.0f, 4);
}

void uOmClutch::cActDown::onMove(uOmClutch& object) {
  if (mStep[0] == 0) {
    // Waits for the event mark, but the end of the motion serves as well, so a motion without the
    // mark cannot leave the object stuck in this step.
    if (!eventMark(object, 1) && !motionOver(object)) return;
    holdPushOuts(object, true);
    mStep[0] = 1;
  }
  // Tested in the same call, so when the motion is already over both steps complete at once.
  if (mStep[0] == 1 && motionOver(object)) {
    object.requestAction(isFront() ? kActWait1 : kActWait0, 0, nullptr, -1, 0);
    mStep[0] = 2;
  }
}

void uOmClutch::cActDown::onEnd(uOmClutch& object) { holdPushOuts(object, false); }

void uOmClutch::cActBurnt::onStart(uOmClutch& object) {
  object.mShared[0] = 0;
  // The action that was cut short decides the motion. From the wake and the front actions a fall,
  // 50, comes first and onMove follows it with 11; a wait goes straight to 11 or 31 by its pose.
  // Burnt after burnt keeps the motion that is playing.
  switch (object.mActionPrev) {
    case kActWait0: play(object, 11, 45.0f, 0.0f, 1.0f, 4); break;
    case kActWait1: play(object, 31, 45.0f, 0.0f, 1.0f, 4); break;
    case kActWake:
    case kActClutchFront:
    case kActDownFront:
      holdPushOuts(object, true);
      play(object, 50, 45.0f, 0.0f, 1.0f, 4);
      mStep[0] = 1;
      break;
    case kActBurnt: break;
    default: play(object, 11, 45.0f, 0.0f, 1.0f, 4); break;
  }
}

void uOmClutch::cActBurnt::onMove(uOmClutch& object) {
  if (mStep[0] != 1 || !motionOver(object)) return;
  holdPushOuts(object, false);
  play(object, 11, 45.0f, 0.0f, 1.0f, 4);
  // The last step: this action requests no other, so the object stays burnt.
  mStep[0] = 2;
}

// ---- The grabbed player

uOmClutch* uOmClutch::cActPlBase::getClutch() const {
  // The object is read from the held mpDoor rather than from the partner, so move and end work
  // with the unit that start took hold of.
  cUnit* unit = mpDoor.get();
  return unit ? unit->castTo<uOmClutch>() : nullptr;
}

void uOmClutch::cActPlBase::start() {
  cOmCoopEventPl::start();
  cUnit* partner = getPartner();
  uOmClutch* object = partner && partner->isAlive() ? partner->castTo<uOmClutch>() : nullptr;
  uPlayer* player = holdUnits(object);
  for (u8& b : mStep) b = 0;
  if (!player) return;
  player->stopForEvent(1, 0, 1);
  // Push-outs are skipped so that they do not shift the player while the object follows their
  // position; end switches them on again.
  player->mObjAdj.setAllSkip(true);
  player->setWeaponDraw(0, 1, 1);
  player->setMotionList(object->getPlayerMotionList(*player), 15);
  onStart(*player, *object);
}

void uOmClutch::cActPlBase::end() {
  uPlayer* player = getPlayer();
  // Done before the object is looked up, so the player gets the push-outs back even if the object
  // has gone.
  if (player) player->mObjAdj.setAllSkip(false);
  if (uOmClutch* object = getClutch(); player && object) onEnd(*player, *object);
  cOmCoopEventPl::end();
}

s32 uOmClutch::cActPlBase::eventMove() {
  uPlayer* player = getPlayer();
  uOmClutch* object = getClutch();
  // Losing either side aborts the event, since the motions make sense only as a pair.
  if (!player || !object) return kStateAborted;
  return onMove(*player, *object);
}

// Covers an action destroyed without its end having run, which would leave the prompt on screen.
uOmClutch::cActPlClutched::~cActPlClutched() { removeEscapePrompt(); }

void uOmClutch::cActPlClutched::removeEscapePrompt() { removePrompt(mpEscapePrompt); }

void uOmClutch::cActPlClutched::onStart(uPlayer& player, uOmClutch& object) {
  // The object is entered as the prompt's owner, which is how onEscapeButton gets hold of it.
  if (sActionButton* buttons = sActionButton::get(); buttons && !mpEscapePrompt)
    mpEscapePrompt = buttons->entry(&object, 1, s32(player.mPlayerNo), kEscapeCategory, 0, kEscapeButton,
                                    kEscapeCaption, kEscapeCount, nullptr, nullptr, 0, nullptr, -1,
                                    &uOmClutch::onEscapeButton, 0, 0, 0.0f, nullptr, 0);
  play(isFront() ? 0xf00 : 0xf03, 10.0f, 0.0f, 4);
  player.setStatusFlags(kPlStatusHeld, 2.0f);
  // Opens the escape button again after the previous grab closed it.
  object.mEscaped = 0;
}

// Never finishes by itself: after the catch it holds in its second motion until another action
// replaces it.
s32 uOmClutch::cActPlClutched::onMove(uPlayer&, uOmClutch&) {
  if (!mStep[0] && isMotionOver()) {
    play(isFront() ? 0xf01 : 0xf04, 10.0f, 0.0f, 0);
    mStep[0] = 1;
  }
  return kStateRunning;
}

void uOmClutch::cActPlClutched::onEnd(uPlayer& player, uOmClutch&) {
  removeEscapePrompt();
  // The flag must be cleared here, or the player would still count as held after the grab.
  player.mStatus &= ~kPlStatusHeld;
}

void uOmClutch::cActPlEscape::onStart(uPlayer& player, uOmClutch& object) {
  play(isFront() ? 0xf02 : 0xf05, 45.0f, 0.0f, 4);
  player.setHitEnable(1, 1);
  // Closes the button on machines where it was not pressed, so a late press sends no further
  // request.
  object.mEscaped = 1;
}

s32 uOmClutch::cActPlEscape::onMove(uPlayer& player, uOmClutch& object) {
  if (!isFront()) {
    // The cue reads event bit 8 of the object's layer-0 motion, which runs
    // in step with the player's escape motion.
    const uModel::Motion& layer = object.mMotion[0];
    // Compares with the previous frame, so the sound and vibration come once when the bit appears,
    // not on each frame it stays set.
    if ((layer.mSequence[0] & 8u) && !(layer.mPrevSequence[0] & 8u)) {
      player.playSeByView(62, 19, 62, &player, -1);
      player.requestVibration(21, 0);
    }
  }
  if (!mStep[0] && isMotionOver()) {
    player.requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
    mStep[0] = 1;
  }
  return kStateRunning;
}

void uOmClutch::cActPlEscape::onEnd(uPlayer& player, uOmClutch&) {
  // Covers an escape cut short before its motion ended; after a normal finish mStep[0] is set and
  // the request has already been made.
  if (!mStep[0]) player.requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
}
