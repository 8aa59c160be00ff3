// The blast-breakable barrier: set-up, the blasts that count, the wait that
// keeps the way blocked on the navigation mesh, and the break.
#include "game/object/uOm0941.h"

#include "game/flow/manager/sItem.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/physics/rHkRBInfoList.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/stage/aStageBase.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Stands as a barrier until a counted blast uses up its single point of life, then clears its
// blocking and deletes itself. The wait action marks the navigation mesh and keeps the physics
// bodies out of the world. onDamage filters hits and, on the session host only, requests the break
// action. That action's start undoes the blocking and plays the effects, and its move drops the
// item on one call and kills the object on the next. The breaker's id passes from onDamage to the
// break through mBreakerClassId.
ZE_DTI_DEFINE(uOm0941, uOmHavok, 0, uOm0941::kKindId)
ZE_DTI_DEFINE(uOm0941_cActWait, cAction, 0, 0)
ZE_DTI_DEFINE(uOm0941_cActBreak, cAction, 0, 0)

namespace {

const uPawn::ActionRow kBarrierRows[2] = {{&uOm0941_cActWait::DTI, 0}, {&uOm0941_cActBreak::DTI, 0}};

constexpr uWork::ResourceRow kBarrierResources[8] = {
    {"pawn\\om\\om0941\\model\\om0941", &rModel::DTI},       {nullptr, &rMotionList::DTI},
    {"pawn\\om\\om0941\\soft\\om0941", &rHit::DTI},          {"pawn\\om\\om0941\\soft\\om0941", &rObjAdj::DTI},
    {"pawn\\om\\om0941\\havok\\om0941", &rHkCollision::DTI}, {nullptr, &rHkRBInfoList::DTI},
    {"effect\\cef\\om\\om0941", &rCommonEffect::DTI},        {"sound\\se\\om\\se_om0941", &rSoundRequest::DTI},
};

// The fixed motion type of a body, and the navigation mark's node scale.
constexpr u8 kMotionFixed = 7;
constexpr u32 kFilterInfo = 1;
const ZeVector3 kNavMarkScale(0.5f, 1.0f, 0.5f);
// Wider in x and z than the marking scale, 1.0 against 0.5.
const ZeVector3 kNavClearScale(1.0f, 1.0f, 1.0f);

uOm0941* barrierOf(const cAction& action) {
  cUnit* owner = action.getOwner();
  return owner ? owner->castTo<uOm0941>() : nullptr;
}

}  // namespace

uOm0941::~uOm0941() { preDelete(); }

void uOm0941::preDelete() { clearActions(); }

const uWork::ResourceRow* uOm0941::getResourceTable() { return kBarrierResources; }
const uPawn::ActionRow* uOm0941::getActionTable() { return kBarrierRows; }

// A collision resource builds the bodies directly, a body info list goes to the Havok set-up, and
// the rest, null included, falls through to the base class.
bool uOm0941::setResource(cResource* resource, s32 index) {
  if (rHkCollision* collision = resource ? resource->castTo<rHkCollision>() : nullptr)
    return mHavok.createFromResource(collision, this, false, true, false);
  if (resource && resource->castTo<rHkRBInfoList>()) return setHavokResource(resource, index);
  return uOmHavok::setResource(resource, index);
}

void uOm0941::init() {
  startObject();
  mObjAdj.setAllSkip(false);
  mObjAdj.setNodeAttrAll(1);
  requestAction(kActWait, kNetFlagLocal);
  mLife = mLifeMax = 1;
  mHavok.setMotionType(kMotionFixed);
  // The matrices are brought up to date first because the bodies are then placed at the model.
  updateLocalMatrix();
  updateWorldMatrix();
  mHavok.placeBodiesAtModel(this, 2);
  mHavok.setCollisionFilterInfo(kFilterInfo);
}

// The kind id packs the item kind in its top byte and the item id in the middle 16 bits; the low
// byte is ignored. 0xAABBCCDD, for example, gives kind 0xAA and id 0xBBCC. Both the id and the
// blast flag have to match.
bool uOm0941::isBlast(u32 attackerKind, u32 flags) {
  if (attackerKind >> 24 != kItemKind || !(flags & kBlastFlag)) return false;
  const u32 id = attackerKind >> 8 & 0xFFFFu;
  return id == kShellIds[0] || id == kShellIds[1];
}

// Returns true only for a hit that counted. The test on mActionNo keeps a second blast from
// restarting a break already under way.
bool uOm0941::onDamage() {
  if (mbBreakable != 1) return false;
  const DmgInfo* record = mHit.getDmgInfo();
  if (!record || !record->Flag) return false;
  if (!isBlast(record->mAttackerKindId, record->Attribute1) || mActionNo == kActBreak) return false;
  damage(record->DmgPoint, record->MutekiTimer);
  // Damage is applied wherever the hit is handled, but only the host decides on the break. The
  // breaker's id is stored before the request because the break's start reads it.
  if (cScenario::isSessionHost() && mLife < 1) {
    mBreakerClassId = s32(record->mAttackerKindId);
    requestAction(kActBreak, 0);
  }
  return true;
}

// Each key belongs to its own collision group, 0 for mKeyA and 1 for mKeyB, and a negative key
// means there is no part to switch off.
void uOm0941::disableParts() {
  aStageBase* stage = aStageBase::getCurrent();
  if (!stage) return;
  if (mKeyA >= 0) stage->setCollisionPartEnable(0, u32(mKeyA), false);
  if (mKeyB >= 0) stage->setCollisionPartEnable(1, u32(mKeyB), false);
}

// mbNavMarked takes the result of the marking, so a failed attempt is repeated on the next call
// and a successful one isn't done twice.
void uOm0941_cActWait::move() {
  uOm0941* b = barrierOf(*this);
  if (!b) return;
  if (!b->mbNavMarked)
    b->mbNavMarked = b->setNavAttrByAdj(0, 0, uOm0941::kNavBlocked, true, uOm0941::kNavDrop, kNavMarkScale);
  // The stage's own collision parts block the way; the bodies stay out of
  // the physics world while it stands.
  b->mHavok.removeAllBodies();
}

void uOm0941_cActBreak::start() {
  for (u8& s : mStep) s = 0;
  uOm0941* b = barrierOf(*this);
  if (!b) return;
  // Damage nodes go off first, so the barrier takes no more hits while it breaks.
  b->mHit.enableAllDamageNodes(false, 0, 0);
  b->disableParts();
  b->mObjAdj.setAllSkip(true);
  b->playSeAt(uOm0941::kSeBreak, b->mPos);
  // An id of -1 means no breaker was recorded, and the hit effects are then left out. Otherwise
  // they are aimed along the joint matrix's z axis.
  if (b->mBreakerClassId != -1)
    if (sNoxEffect* effects = sNoxEffect::get()) {
      const ZeMatrix& m = b->getJointMatrix(-1);
      effects->spawnHitEffects(b, b->mPos, ZeVector3(m.m[2].x, m.m[2].y, m.m[2].z), u32(b->mBreakerClassId), nullptr,
                               uOm0941::kHitEffectAxis);
    }
  b->setNavAttrByAdj(0, 0, uOm0941::kNavBlocked, false, uOm0941::kNavDrop, kNavClearScale);
  if (b->mbStrike == 1) b->mHit.enableAttackNode(1, true, uOm0941::kStrikeMask, uOm0941::kStrikeHitParam);
}

void uOm0941_cActBreak::move() {
  uOm0941* b = barrierOf(*this);
  if (!b) return;
  // The first call only drops the item, on the host alone so that a session gets one drop, and the
  // kill waits for the second call. An attack node enabled in start therefore isn't cut off in the
  // first move.
  if (mStep[0] == 0) {
    if (b->mbDropItem && cScenario::isSessionHost())
      if (sItem* items = sItem::get()) items->dropItem(b, true, true, true);
    mStep[0] = 1;
    return;
  }
  b->kill();
}
