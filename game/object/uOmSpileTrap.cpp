// The spike traps: set-up, the zones, the wait for a player, the delay and
// the spikes' thrust, the time out while the plate sinks, and the return.
#include "game/object/uOmSpileTrap.h"

#include <cfloat>
#include <cmath>

#include "game/flow/manager/sItem.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/view/effect/sNoxEffect.h"
#include "geometry/collision/sCollision.h"
#include "geometry/collision/sCollisionCollider.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Springs spikes at players who enter a zone, then sinks the plate and can arm itself again. The
// wait action watches the zones on the session host and sends the boot action to the peers; boot
// counts down a delay, thrusts the spikes and arms their attack nodes; down holds them out, lowers
// the plate and blocks the way until a timer or a game flag calls them back. Each action works
// through mStep, and they share the trap's motion, start height and adjust nodes.
ZE_DTI_DEFINE(uOmSpileTrap, uObjModel, 0x1, 0)
ZE_DTI_DEFINE(uOmSpileTrap_cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOmSpileTrap_cActWait, uOmSpileTrap_cActBase, 0, 0)
ZE_DTI_DEFINE(uOmSpileTrap_cActBoot, uOmSpileTrap_cActBase, 0, 0)
ZE_DTI_DEFINE(uOmSpileTrap_cActDown, uOmSpileTrap_cActBase, 0, 0)

namespace {

// Rows are picked by action number, so their order must follow the trap's action constants.
const uPawn::ActionRow kSpileTrapRows[4] = {{&uOmSpileTrap_cActWait::DTI, 0},
                                           {&uOmSpileTrap_cActBoot::DTI, 0},
                                           {&uOmSpileTrap_cActDown::DTI, 0},
                                           {&uOmSpileTrap_cActBase::DTI, 0}};

constexpr u32 kZonePlayers = 0x0F;  // the zone result's bit of each player number
constexpr f32 kSpileCoordLimit = 1e8f;
constexpr f32 kSpileLastFrame = FLT_MAX;  // the motion clamps it to its last frame

bool isGameHalted() {
  const cNoxMainState* state = cNoxMainState::get();
  return state && (state->getStatusFlag() & cNoxMainState::kStatusHalt);
}

bool isPlaceable(const ZeVector3& p) {
  // A NaN fails these comparisons as well, so it is refused along with coordinates that are too
  // large.
  return std::fabs(p.x) < kSpileCoordLimit && std::fabs(p.y) < kSpileCoordLimit && std::fabs(p.z) < kSpileCoordLimit;
}

}  // namespace

// ---- The family

uOmSpileTrap::~uOmSpileTrap() { preDelete(); }

void uOmSpileTrap::preDelete() {
  for (cAreaHit* zone : mZones) removeZone(zone);
  // Emptied so that a second run, such as the one from the destructor, does not remove the same
  // zones again.
  mZones.clear();
  clearActions();
}

const uPawn::ActionRow* uOmSpileTrap::getActionTable() { return kSpileTrapRows; }

void uOmSpileTrap::addAreaShape(AreaHitShape* shape) {
  if (!shape) return;
  // The null first argument means there is no zone to reuse. Only a zone that was really made is
  // stored, and preDelete removes it later.
  if (cAreaHit* zone = setZoneFromShape(nullptr, shape, mAreaTarget | kZoneAngleBit, mAreaTarget)) mZones.push_back(zone);
}

bool uOmSpileTrap::isAnyAreaHit() const {
  for (const cAreaHit* zone : mZones)
    if (zone && (zone->mResult & kZonePlayers)) return true;
  return false;
}

bool uOmSpileTrap::isPlayerInArea(s32 player) const {
  // Keeps the shift below within the four player bits; a negative shift count would be undefined.
  if (player < 0 || player > 3) return false;
  // The shift binds tighter than the mask, so a result of 0x04 is true for player 2 alone.
  for (const cAreaHit* zone : mZones)
    if (zone && (zone->mResult >> player & 1)) return true;
  return false;
}

void uOmSpileTrap::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  setStageAdjust(false);
  mObjAdj.setAllSkip(false);
  for (u32 i = 0; i < mObjAdj.getNum(); ++i)
    if (cObjAdj::Node* node = mObjAdj.getNode(i)) node->mType = cObjAdjTree::Node::kTypeFixed;
  requestAction(kActWait, uPawn::kNetFlagLocal);
  // The reference height: the wait action puts the plate back to it, and the down action measures
  // the sinking from it.
  mStartHeight = mPos.y;
  placeCapsule();
}

void uOmSpileTrap::placeCapsule() {
  const f32 yaw = getAngle().y;
  // The capsule stands behind the trap along its yaw. At yaw 0 the sine is 0 and the cosine 1, so
  // only z is reduced, by kCapsuleBack. It is computed once in init and does not sink with the
  // plate.
  const ZeVector3 base(mPos.x - kCapsuleBack * std::sin(yaw), mPos.y, mPos.z - kCapsuleBack * std::cos(yaw));
  mCapsule.mCapsule = ZeCapsule(base, base + ZeVector3(0, kCapsuleHeight, 0), kCapsuleRadius);
}

s32 uOmSpileTrap::spikeEntry(u32 n, s32 stage) const {
  switch (getVariant()) {
    case 0:
      // Integer division keeps only the hundreds, so stages 412 and 499 would both give 4. In this
      // case both spike nodes share one entry, while elsewhere variant 0 tells the near node from
      // the far one.
      if (stage / 100 == kScoreAttackHundreds) return kSpikeEntryScoreAttack;
      return n == 0 ? kSpikeEntryNear : kSpikeEntryFar;
    case 1:
      return kSpikeEntryVariant1;
    default:
      return 0;
  }
}

bool uOmSpileTrap::blocksWay(s32 stage) const {
  if (getVariant() != 0 || stage == kStageNoBlock) return false;
  // Two placements of one group are exempt and never block the way.
  return !(mSetGroup == kFreeLot && (mSetNo == kFreeSet[0] || mSetNo == kFreeSet[1]));
}

// A halted game yields a step of 0, which freezes both the timers and the sinking.
f32 uOmSpileTrap::runningStep() const { return isGameHalted() ? 0.0f : getObjectStep(); }

void uOmSpileTrap::startTrapEffect(s32 n) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  sNoxEffect::EffectKey key;
  key.set(this, n);
  effects->spawnOnUnit(key, this, 0);
}

void uOmSpileTrap::setHeight(f32 y) {
  ZeVector3 p = mPos;
  p.y = y;
  // An unusable height is dropped and the trap stays where it was.
  if (isPlaceable(p)) mPos = p;
}

// ---- Actions

uOmSpileTrap* uOmSpileTrap_cActBase::getTrap() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmSpileTrap>() : nullptr;
}

void uOmSpileTrap_cActWait::start() {
  uOmSpileTrap_cActBase::start();
  uOmSpileTrap* trap = getTrap();
  if (!trap) return;
  trap->setMotion(0, 0, 0.0f, 0.0f, 0.0f, 4);
  trap->mObjAdj.setAllSkip(true);
  trap->setHeight(trap->mStartHeight);
  trap->mbRaised = 0;
}

void uOmSpileTrap_cActWait::move() {
  uOmSpileTrap* trap = getTrap();
  // Only the session host decides, so that machines with slightly different zone results cannot
  // spring the trap separately. The step test keeps it to one request per wait.
  if (!trap || mStep[0] != 0 || !cScenario::isSessionHost() || !trap->isAnyAreaHit()) return;
  // The lowest player number wins: if players 1 and 2 are both inside, player 1 is recorded.
  for (s32 n = 0; n < 4; ++n)
    if (trap->isPlayerInArea(n)) {
      trap->mTriggerPlayer = n;
      break;
    }
  trap->requestAction(uOmSpileTrap::kActBoot, 0);  // sent: the peers spring it too
  mStep[0] = 1;
}

void uOmSpileTrap_cActBoot::start() {
  uOmSpileTrap_cActBase::start();
  uOmSpileTrap* trap = getTrap();
  if (!trap) return;
  trap->mObjAdj.setAllSkip(true);
  trap->setMotion(0, 0, 0.0f, 0.0f, 0.0f, 0);
  mTimer = trap->mUpWaitSec;
  trap->mbRaised = 1;
}

void uOmSpileTrap_cActBoot::move() {
  uOmSpileTrap* trap = getTrap();
  if (!trap) return;
  // The spikes went into someone this frame: the stab sounds where they struck.
  if (cUnit* victim = trap->mHit.getVictim()) {
    const uPawn* pawn = victim->castTo<uPawn>();
    if (pawn && pawn->mHit.getDmgInfo()) trap->playSeAt(uOmSpileTrap::kSeStab, pawn->mPos);
  }
  const s32 stage = sItem::getStageNo();
  // When the delay runs out, control falls through to step 1, so the spikes are armed in the same
  // call that starts the thrust. A delay of 0 thrusts on the first move.
  if (mStep[0] == 0) {
    mTimer -= trap->runningStep();
    if (mTimer > 0.0f) return;
    trap->mbCamRequest = 1;
    trap->setMotion(0, 0, 0.0f, 0.0f, 1.0f, 0);
    if (stage != uOmSpileTrap::kStageNoEffect) trap->startTrapEffect(0);
    mStep[0] = 1;
  }
  if (mStep[0] != 1) return;
  // Renewed on each call of step 1, including the one that finds the motion ended; once step 2 is
  // set the spikes are no longer armed.
  for (u32 n = 0; n < 2; ++n) trap->mHit.enableAttackNode(n, true, uOmSpileTrap::kSpikeNodeValue[n], trap->spikeEntry(n, stage));
  if (!uOmSwitch::isMotionEnded(*trap)) return;
  // Local, unlike the sent boot request: each machine that sprang the trap arrives here through
  // its own timer and motion.
  trap->requestAction(uOmSpileTrap::kActDown, uPawn::kNetFlagLocal);
  mStep[0] = 2;
}

void uOmSpileTrap_cActDown::start() {
  uOmSpileTrap_cActBase::start();
  uOmSpileTrap* trap = getTrap();
  if (!trap) return;
  trap->setMotion(0, 0, 0.0f, kSpileLastFrame, 1.0f, 0);
  if (sItem::getStageNo() != uOmSpileTrap::kStageNoBlock) trap->mObjAdj.setAllSkip(false);
  // A copy is kept because the trap moves down afterwards, and end must reset the navigation cost
  // around the very place marked here.
  mMarkMat = trap->mWorldMat;
  uObjModel::setNavCostAround(mMarkMat, uOmSpileTrap::kNavRadius, 0);
  mTimer = trap->mDownWaitSec;
}

void uOmSpileTrap_cActDown::move() {
  uOmSpileTrap* trap = getTrap();
  if (!trap) return;
  // Done on every move ahead of the step logic, so the way is blocked during the hold and the
  // return alike.
  if (trap->blocksWay(sItem::getStageNo()))
    if (sCollision* system = sCollision::get(); system && trap->mCollNode.setShape(&trap->mCapsule, 0)) {
      trap->mCollNode.updateAABB();
      system->registerNode(&trap->mCollNode, sCollision::Collider::kQueryListBit);
    }
  if (mStep[0] == 0) mStep[0] = 1;
  if (mStep[0] == 1) {
    const f32 step = trap->runningStep();
    mTimer -= step;
    const cNoxMainState* state = cNoxMainState::get();
    // A raised game flag cuts the hold short: -1 passes the test below in this same call. A
    // negative flag number means that no flag is watched.
    if (trap->mRSFlagNo >= 0 && state && state->checkGameFlag(u32(trap->mRSFlagNo))) mTimer = -1.0f;
    if (mTimer <= 0.0f) {
      trap->setMotion(0, 1, 0.0f, 0.0f, 1.0f, 0);
      trap->startTrapEffect(1);
      mStep[0] = 2;
    }
    // The depth is checked before the plate moves, so the last step may carry it slightly past.
    // With a depth of 10 and a travel of 2 per step, a plate 9 down still moves to 11.
    if (trap->mPos.y > trap->mStartHeight - uOmSpileTrap::kSinkDepth)
      trap->setHeight(trap->mPos.y - uOmSpileTrap::kSinkSpeed * step);
    return;
  }
  if (mStep[0] != 2 || !uOmSwitch::isMotionEnded(*trap)) return;
  // Only a trap placed with the rearm argument goes back to waiting, where its start height is
  // restored; the others end in the done action.
  const bool rearm = trap->mSetArg == uOmSpileTrap::kRearmParam;
  trap->requestAction(rearm ? uOmSpileTrap::kActWait : uOmSpileTrap::kActDone, uPawn::kNetFlagLocal);
  mStep[0] = 3;
}

void uOmSpileTrap_cActDown::end() {
  uOmSpileTrap* trap = getTrap();
  if (!trap) return;
  // Undoes what start set up, so the adjust nodes and the navigation cost do not outlast this
  // action.
  trap->mObjAdj.setAllSkip(true);
  uObjModel::setNavCostAround(mMarkMat, uOmSpileTrap::kNavRadius, 1);
}

// ---- Resource tables

namespace {

constexpr uWork::ResourceRow kSpileRows08c6[] = {
    {"pawn\\om\\om08c6\\model\\om08C6", &rModel::DTI},     {"pawn\\om\\om08c6\\motion\\om08c6", &rMotionList::DTI},
    {"pawn\\om\\om08c6\\soft\\om08c6", &rHit::DTI},        {"pawn\\om\\om08c6\\soft\\om08c6", &rObjAdj::DTI},
    {"sound\\se\\om\\se_om08c6", &rSoundRequest::DTI},     {"sound\\se\\om\\se_om08c6", &rSoundMotionSe::DTI},
    {"effect\\cef\\om\\om08c6", &rCommonEffect::DTI},      {nullptr, &ZeObject::DTI},
};
// This kind borrows the motion list of om08c6 and has no adjust resource, so its table is one row
// shorter.
constexpr uWork::ResourceRow kSpileRows0968[] = {
    {"pawn\\om\\om0968\\model\\om0968", &rModel::DTI},     {"pawn\\om\\om08c6\\motion\\om08c6", &rMotionList::DTI},
    {"pawn\\om\\om0968\\soft\\om0968", &rHit::DTI},        {"sound\\se\\om\\se_om0968", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om0968", &rSoundMotionSe::DTI},    {"effect\\cef\\om\\om0968", &rCommonEffect::DTI},
    {nullptr, &ZeObject::DTI},
};

}  // namespace

// The count comes from the array itself, so a row can be added without touching the class. This
// needs the complete array in view, so the tables must stand above these lines.
#define GW_SPILE_TRAP_DEFINE(name, rows, kind)                                       \
  ZE_DTI_DEFINE(name, uOmSpileTrap, 0, kind)                                          \
  const uWork::ResourceRow* name::getResourceTable() { return rows; }                 \
  u32 name::getResourceCount() { return u32(sizeof(rows) / sizeof(rows[0])); }
GW_SPILE_TRAP_DEFINE(uOm08c6, kSpileRows08c6, 0x0608c600u)
GW_SPILE_TRAP_DEFINE(uOm0968, kSpileRows0968, 0x0608c601u)
#undef GW_SPILE_TRAP_DEFINE
