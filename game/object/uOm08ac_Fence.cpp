// The falling fence: set-up, the knock, the fixed stand and the fall.
#include "game/object/uOm08ac_Fence.h"

#include "game/ai/path/cAIPathFinding.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/physics/rHkRBInfoList.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/ai/sAI.h"
#include "game/pawn/hit/DmgInfo.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Runs a fence that stands on fixed bodies and then falls as dynamic ones. While it waits, the
// model places the bodies; while it falls, the bodies drive the model. moveObject reads the hit
// record: a knocking hit sets mbKnocked and plays a sound, but does not itself request the fall.
// Removal is a handshake, where the fall raises mbRemovable and, in its last step, kills the fence
// once mbRemoveRequest is set.
ZE_DTI_DEFINE(uOm08ac_Fence, uOmHavok, 0, uOm08ac_Fence::kKindId)
ZE_DTI_DEFINE(uOm08ac_Fence_cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOm08ac_Fence_cActWait, uOm08ac_Fence_cActBase, 0, 0)
ZE_DTI_DEFINE(uOm08ac_Fence_cActFall, uOm08ac_Fence_cActBase, 0, 0)

namespace {

const uPawn::ActionRow kFenceRows[2] = {{&uOm08ac_Fence_cActWait::DTI, 0}, {&uOm08ac_Fence_cActFall::DTI, 0}};

constexpr uWork::ResourceRow kFenceResources[9] = {
    {"pawn\\om\\om08ac\\model\\om08AC", &rModel::DTI},       {"pawn\\om\\om08ac\\motion\\om08ac", &rMotionList::DTI},
    {"pawn\\om\\om08ac\\soft\\om08ac", &rObjAdj::DTI},       {"pawn\\om\\om08ac\\soft\\om08ac", &rHit::DTI},
    {"sound\\se\\om\\se_om08ac", &rSoundRequest::DTI},       {nullptr, &rSoundMotionSe::DTI},
    {"pawn\\om\\om08ac\\havok\\om08AC", &rHkCollision::DTI}, {"pawn\\om\\om08ac\\soft\\om08ac", &rHkRBInfoList::DTI},
    {"effect\\cef\\om\\om08ac", &rCommonEffect::DTI},
};

const ZeVector3 kFallPush(0, 0, 3);

// Any link from the AI system to the mesh may be absent, so both actions ask here before they
// touch navigation costs.
bool hasNavMesh() {
  sAI* ai = sAI::get();
  cAIPathFinding* finder = ai ? ai->findPathFinding(nullptr) : nullptr;
  return finder && finder->getMesh();
}

}  // namespace

uOm08ac_Fence::~uOm08ac_Fence() { preDelete(); }

void uOm08ac_Fence::preDelete() { clearActions(); }

const uWork::ResourceRow* uOm08ac_Fence::getResourceTable() { return kFenceResources; }
const uPawn::ActionRow* uOm08ac_Fence::getActionTable() { return kFenceRows; }

bool uOm08ac_Fence::isKnockingHit(u32 attackerKind, u32 flags) {
  // The low byte of the kind is masked off: 0x07015803 becomes 0x07015800 and matches, 0x07015900
  // does not. The flag 0x400 is needed as well.
  return (attackerKind & 0xFFFFFF00u) == kKnockKind && (flags & kKnockBit);
}

void uOm08ac_Fence::setJointScale(s32 joint, f32 s) {
  // One factor for the three axes: 0 makes the joint's panel vanish, 1 shows it at full size. A
  // missing joint is passed over.
  if (uModel::Joint* j = getJoint(joint)) j->mScale = ZeVector3(s, s, s);
}

void uOm08ac_Fence::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  if (cHit::Node* node = mHit.getNode(0)) node->mAttr1 = kHitNodeFlag;
  mObjAdj.setAllSkip(false);
  for (u32 i = 0; i < mObjAdj.getNum(); ++i)
    if (cObjAdj::Node* node = mObjAdj.getNode(i)) node->mType = 1;
  requestAction(kActWait, kNetFlagLocal);
}

void uOm08ac_Fence::moveObject() {
  if (const DmgInfo* record = mHit.getDmgInfo(); record && record->Flag) {
    // Any flagged hit plays this sound; a knocking one plays the second on top of it.
    playSeAt(kSeHit, mPos);
    if (isKnockingHit(record->mAttackerKindId, record->Attribute1)) {
      mbKnocked = 1;
      playSeAt(kSeKnocked, mPos);
    }
  }
  uObjModel::moveObject();
}

uOm08ac_Fence* uOm08ac_Fence_cActBase::getFence() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOm08ac_Fence>() : nullptr;
}

void uOm08ac_Fence_cActWait::start() {
  uOm08ac_Fence_cActBase::start();
  mbNavDone = 0;
  uOm08ac_Fence* f = getFence();
  if (!f) return;
  f->mMotion[0].mAttr = uOm08ac_Fence::kMotionAttr;
  f->setJointScale(uOm08ac_Fence::kFallenJoint, 0.0f);
  // The new joint scale reaches the matrices only through these two calls, local before world, and
  // the bodies are placed from the result.
  f->updateLocalMatrix();
  f->updateWorldMatrix();
  f->mHavok.setMotionType(uOm08ac_Fence::kMotionFixed);
  f->mHavok.placeBodiesAtModel(f, 2);
}

void uOm08ac_Fence_cActWait::move() {
  uOm08ac_Fence* f = getFence();
  // The mesh may not be there when the wait starts, so the cost is tried again each move until
  // setNavCostByAdj answers non-zero.
  if (!f || mbNavDone || !hasNavMesh()) return;
  mbNavDone = f->setNavCostByAdj(0, 0, uOm08ac_Fence::kNavDrop);
}

void uOm08ac_Fence_cActFall::start() {
  uOm08ac_Fence_cActBase::start();
  mFallStep = 0;
  mTimer = 0.0f;
  uOm08ac_Fence* f = getFence();
  if (!f) return;
  f->mMotion[0].mAttr = uOm08ac_Fence::kMotionAttr;
  // The two panels change places: the standing joint shrinks to nothing and the fallen one
  // appears.
  f->setJointScale(uOm08ac_Fence::kStandJoint, 0.0f);
  f->setJointScale(uOm08ac_Fence::kFallenJoint, 1.0f);
  // The bodies go where the shown panel's joint is: its matrix is made with
  // its new scale first (the one the wait left is scaled to nothing, and
  // gives no turn to place a body by).
  f->updateLocalMatrix();
  f->updateWorldMatrix();
  cHavok& bodies = f->mHavok;
  bodies.setMotionType(uOm08ac_Fence::kMotionDynamic);
  bodies.setBodyParam(uOm08ac_Fence::kBodyParam);
  bodies.placeBodiesAtModel(f, 2);
  bodies.setCollisionFilterInfo(uOm08ac_Fence::kFallFilter);
  for (u32 i = 0; i < bodies.getRigidBodyNum(); ++i)
    uOmHavok::pushBody(bodies.getRigidBody(i), kFallPush, ZeVector3(0, 0, 0), false);
  f->mHit.mSleep = true;
  if (hasNavMesh()) f->setNavCostByAdj(0, 1, uOm08ac_Fence::kNavDrop);
}

void uOm08ac_Fence_cActFall::move() {
  uOm08ac_Fence* f = getFence();
  if (!f) return;
  switch (mFallStep) {
    // The timer is set here and counted down after the switch: 4 until the fence becomes
    // removable, then 5 more, so a removal request is honoured after about 9 in getObjectStep
    // time.
    case 0:
      f->mObjAdj.setAllSkip(true);
      mTimer = uOm08ac_Fence::kRemovableSec;
      mFallStep = 1;
      break;
    case 1:
      if (mTimer > 0.0f) break;
      mTimer = uOm08ac_Fence::kLingerSec;
      f->mbRemovable = 1;
      mFallStep = 2;
      break;
    case 2:
      if (mTimer > 0.0f) break;
      mTimer = 0.0f;
      mFallStep = 3;
      break;
    default:
      // A request that came earlier is not lost: the byte stays set until this step reads it.
      if (f->mbRemoveRequest) {
        f->kill();
        // Leaves at once, so the bodies are not applied to a fence already killed.
        return;
      }
      break;
  }
  mTimer -= f->getObjectStep();
  f->mHavok.applyBodiesToModel(f, 2);
}
