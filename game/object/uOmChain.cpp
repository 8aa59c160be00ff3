// The physics chain: its ragdoll, the impulse filter by source and the rattle
// of its end link.
#include "game/object/uOmChain.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/physics/rHkRBInfoList.h"
#include "game/flow/physics/sHavok.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOmExplosive.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWpLauncher.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Drives a ragdoll chain and copies its bodies back to the model's joints. setResource builds the
// bodies, init places them at the model and fixes body 0, and onHavokImpulse pushes them with
// impulses filtered by source. The wait action then carries the bodies' pose into the joints on
// each move and samples the end joint to choose a rattle. The concrete classes at the end share
// this code and differ in their resource paths and kind.
ZE_DTI_DEFINE_NOINSTANCE(uOmChain, uOmHavok, 0, 0)
ZE_DTI_DEFINE(cOmChainAction_wait, cAction, 0, 0)
ZE_DTI_DEFINE(cOmChainAction_dummy, cAction, 0, 0)

f32 uOmChain::sImpulseMax = 700.0f;

namespace {
// Only row 0 has behaviour, and init requests it; the dummy rows fill the numbers up to the 5 that
// getActionCount returns.
const uPawn::ActionRow kChainRows[5] = {{&cOmChainAction_wait::DTI, 0},
                                        {&cOmChainAction_dummy::DTI, 0},
                                        {&cOmChainAction_dummy::DTI, 0},
                                        {&cOmChainAction_dummy::DTI, 0},
                                        {&cOmChainAction_dummy::DTI, 0}};
}  // namespace

uOmChain::~uOmChain() { clearActions(); }

void uOmChain::init() {
  startObject();
  requestAction(0);
  // The matrices are refreshed before the bodies are placed, so the placement works from the
  // model's current transform.
  updateLocalMatrix();
  updateWorldMatrix();
  mHavok.placeBodiesAtModel(this, 3);
  // Fixing body 0 comes after the placement, so the anchor is held where the model puts it.
  // Without bodies there is nothing to hold and the step is skipped.
  if (mHavok.getRigidBodyNum())
    if (sHavok* havok = sHavok::get()) havok->setBodyMotionType(cHavok::kMotionFixed, mHavok.getRigidBody(0));
}

// The collision resource creates the ragdoll and its result is passed on as the return value. The
// body info is applied to that ragdoll, which is why the resource rows list the collision first.
bool uOmChain::setResource(cResource* resource, s32 index) {
  if (rHkCollision* collision = resource ? resource->castTo<rHkCollision>() : nullptr)
    return mHavok.startRagdoll(collision, this);
  if (rHkRBInfoList* info = resource ? resource->castTo<rHkRBInfoList>() : nullptr) {
    mHavok.applyRigidBodyInfo(info);
    return true;
  }
  return uOmHavok::setResource(resource, index);
}

void uOmChain::registerProperties(ZePropertyList* list) {
  uOmHavok::registerProperties(list);
  // sImpulseMax is static, so editing it through one chain's property changes the limit for the
  // others too.
  list->addMember(this, "mImpulseMax", ZeProperty::kF32, &sImpulseMax);
}

const uPawn::ActionRow* uOmChain::getActionTable() { return kChainRows; }

// Scales first and caps second, so the limit applies to the reduced impulse. A launcher impulse of
// (10, 0, 0) becomes (3, 0, 0) and then passes capImpulse; a weapon with drop 128 turns 100 into 5
// with no cap. Other sources, and weapons whose drop is not listed, pass at full strength.
ZeVector3 uOmChain::filterImpulse(const ZeVector3& impulse, const cUnit* source) {
  f32 scale = 1.0f;
  bool limited = false;
  const ImpulseSource from = classifyImpulseSource(source);
  switch (from.mKind) {
    case ImpulseSource::kLauncher:
    case ImpulseSource::kExplosive:
      scale = 0.3f;
      limited = true;
      break;
    case ImpulseSource::kWeapon:
      switch (from.mDrop) {
        case 16: scale = 0.2f; break;
        case 128: scale = 0.05f; break;
        case 1024: scale = 0.3f; limited = true; break;
        default: break;
      }
      break;
    default:
      break;
  }
  const ZeVector3 out = impulse * scale;
  return limited ? capImpulse(out, sImpulseMax) : out;
}

// Takes the squared distance, so no root is needed: the thresholds 3.0 and 0.3 stand for moves of
// about 1.73 and 0.55. The harder one is tested first, as it also satisfies the softer; a value of
// 1.0 gives entry 26.
s32 uOmChain::rattleOf(f32 d2) {
  if (d2 >= kRattleHard) return kSeRattleHard;
  if (d2 >= kRattleSoft) return kSeRattleSoft;
  return -1;
}

void uOmChain::onHavokImpulse(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, cUnit* source,
                              bool atPoint) {
  pushBody(body, filterImpulse(impulse, source), point, atPoint);
}

uOmChain* cOmChainAction_wait::getChain() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmChain>() : nullptr;
}

void cOmChainAction_wait::start() {
  uOmChain* chain = getChain();
  mTimer = 0.0f;
  mEndJoint = -1;
  if (!chain) return;
  // Finds the highest joint number, which need not equal the last index. With no joints mEndJoint
  // stays -1.
  for (u32 i = 0; i < chain->mJointNum; ++i)
    if (const uModel::Joint* joint = chain->getJointPtr(i)) mEndJoint = s32(joint->mNo) > mEndJoint ? s32(joint->mNo) : mEndJoint;
  // Seeds the last position, so the first comparison in move has a real earlier point.
  chain->getJointPos(&mLastPos, mEndJoint, 0.0f);
}

void cOmChainAction_wait::move() {
  uOmChain* chain = getChain();
  if (!chain) return;
  // Must come before getJointPos, or the end joint would be read in the pose of the step before.
  chain->mHavok.applyBodiesToJoints(chain);
  ZeVector3 p;
  chain->getJointPos(&p, mEndJoint, 0.0f);
  // The timer only spaces the checks. mLastPos is renewed on each move, so the distance is that of
  // one step, not of the whole second.
  if (mTimer >= uOmChain::kRattleSeconds) {
    const ZeVector3 d = p - mLastPos;
    const s32 entry = uOmChain::rattleOf(d.x * d.x + d.y * d.y + d.z * d.z);
    if (entry >= 0) {
      chain->playSeAt(entry, p);
      mLastRattle = entry;
    }
    // Restarts after a quiet check as well, so the next one is a full interval away. Without sFps
    // the timer stands still and no check comes due.
    mTimer = 0.0f;
  }
  const sFps* fps = sFps::get();
  mTimer += fps ? fps->mDeltaSec : 0.0f;
  mLastPos = p;
}

namespace {
// The id is only turned into text or pasted into a name, so 0896 is never read as a number, where
// its leading zero would make it an invalid octal. The 6 rows match the count returned in
// GW_CHAIN_CLASS.
#define GW_CHAIN_ROWS(id)                                                \
  constexpr uWork::ResourceRow kChainRows##id[6] = {                     \
      {"pawn\\om\\om" #id "\\model\\om" #id, &rModel::DTI},              \
      {nullptr, &rMotionList::DTI},                                      \
      {"pawn\\om\\om" #id "\\havok\\om" #id, &rHkCollision::DTI},        \
      {nullptr, &rHkRBInfoList::DTI},                                    \
      {"effect\\cef\\om\\om" #id, &rCommonEffect::DTI},                  \
      {"sound\\se\\om\\se_om" #id, &rSoundRequest::DTI},                 \
  };
GW_CHAIN_ROWS(0896)
GW_CHAIN_ROWS(0897)
GW_CHAIN_ROWS(0898)
GW_CHAIN_ROWS(0899)
GW_CHAIN_ROWS(0843)
GW_CHAIN_ROWS(0844)
GW_CHAIN_ROWS(0845)
GW_CHAIN_ROWS(0846)
#undef GW_CHAIN_ROWS
}  // namespace

// The kind is passed in because it does not follow from the id: 0899 ends in 603 while 0843 ends
// in 606.
#define GW_CHAIN_DEFINE(id, kind)        \
  ZE_DTI_DEFINE(uOm##id, uOmChain, 0, kind) \
  const uWork::ResourceRow* uOm##id::getResourceTable() { return kChainRows##id; }
GW_CHAIN_DEFINE(0896, 0x06f80600u)
GW_CHAIN_DEFINE(0897, 0x06f80601u)
GW_CHAIN_DEFINE(0898, 0x06f80602u)
GW_CHAIN_DEFINE(0899, 0x06f80603u)
GW_CHAIN_DEFINE(0843, 0x06f80606u)
GW_CHAIN_DEFINE(0844, 0x06f80607u)
GW_CHAIN_DEFINE(0845, 0x06f80608u)
GW_CHAIN_DEFINE(0846, 0x06f80609u)
#undef GW_CHAIN_DEFINE
