// The creature wall: wait, fall, withdraw; its blocking capsule, strike and hits.
#include "game/object/vex/uOma00e_VexWall.h"

#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/sAI.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rPathList.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/effect/sNoxEffect.h"
#include "geometry/collision/sCollisionCollider.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Takes a wall through three actions: it waits on a held motion until a player enters its zone,
// falls and then strikes and blocks the way, and withdraws once its life is spent or the withdraw
// flag is set. Each action finds the wall through its owner and requests the next one from its own
// move. Fall and withdrawal share one blocking capsule, which has to be placed before it is
// registered for collision or used to write navigation costs.
ZE_DTI_DEFINE(uOma00e_VexWall, uOmVex_S504, 0, uOma00e_VexWall::kKindId)
ZE_DTI_DEFINE(uOma00e_VexWall::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOma00e_VexWall::cActWait, uOma00e_VexWall::cActBase, 0, 0)
ZE_DTI_DEFINE(uOma00e_VexWall::cActFall, uOma00e_VexWall::cActBase, 0, 0)
ZE_DTI_DEFINE(uOma00e_VexWall::cActBack, uOma00e_VexWall::cActBase, 0, 0)

using Wall = uOma00e_VexWall;

namespace vexwall {

const uPawn::ActionRow kActions[Wall::kActionNum] = {
    {&Wall::cActWait::DTI, 0}, {&Wall::cActFall::DTI, 0}, {&Wall::cActBack::DTI, 0}};

const uWork::ResourceRow kResources[12] = {
    {"pawn\\em\\em41\\model\\em4105", &rModel::DTI},
    {"pawn\\em\\em41\\model\\em4105", &rModelMontage::DTI},
    {"pawn\\om\\oma00e\\motion\\oma00e", &rMotionList::DTI},
    {"pawn\\om\\oma00e\\soft\\oma00e", &rAreaHitShape::DTI},
    {"pawn\\om\\oma00e\\soft\\oma00e", &rHit::DTI},
    {"pawn\\om\\oma00e\\soft\\oma00e", &rObjAdj::DTI},
    {"pawn\\em\\em40\\path\\pl0000_Path\\pl0000", &rPathList::DTI},
    {"pawn\\em\\em40\\path\\pl0100_path\\pl0100", &rPathList::DTI},
    {"sound\\se\\em\\se_em41s504", &rSoundRequest::DTI},
    {"sound\\se\\em\\se_em41s504", &rSoundMotionSe::DTI},
    {"effect\\cef\\om\\oma00e", &rCommonEffect::DTI},
    {"", &ZeObject::DTI},
};

}  // namespace vexwall

Wall::uOma00e_VexWall() { setHitMasks(kHitAttack, kHitDamage); }

// Inside a destructor this call resolves to this class's preDelete, even for a derived object. It
// runs again here if it was already called earlier, so its steps must stand repeating.
Wall::~uOma00e_VexWall() { preDelete(); }

const uWork::ResourceRow* Wall::getResourceTable() { return vexwall::kResources; }
const uPawn::ActionRow* Wall::getActionTable() { return vexwall::kActions; }

void Wall::init() {
  uOmVex_S504::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
  mObjAdj.mbOff = true;
  mObjAdj.setAllSkip(true);
  setMontageNo(3);
  setWallFleshUV();
  placeCapsule();
}

void Wall::initRenderFlags() {
  uOmVex_S504::initRenderFlags();
  mDrawWord = kDrawWord;
  setTransMode(kDrawPass);
}

void Wall::preDelete() {
  // Actions go before the base's teardown, because their end handlers reach back into the wall.
  clearActions();
  uOmVex_S504::preDelete();
}

void Wall::moveObject() {
  uOmVex_S504::moveObject();
  updateDamage();
}

bool Wall::onDamage() {
  const DmgInfo* record = mHit.getDmgInfo();
  if (!record || !record->Flag) return false;
  damage(record->DmgPoint, record->MutekiTimer);
  // Comes after the normal damage, so a hit with this flag empties the life however few points it
  // carried.
  if (record->Attribute1 & kDestroyFlag) setLife(0);
  // Drops the id's low byte and its top byte: 0x06010E05 gives 0x010E, which is 270. The four
  // kinds tested add the soft sound to the ordinary one; they don't replace it.
  const u32 kind = (record->mAttackerKindId >> 8) & 0xFFFFu;
  if (kind == 257 || kind == 270 || kind == 291 || kind == 292) playSeAt(kSeHitSoft, record->DmgPos);
  playSeAt(kSeHit, record->DmgPos);
  return true;
}

void Wall::placeCapsule() {
  // The capsule stands upright from mPos along world Y, so the wall's rotation and scale don't
  // affect it.
  mBlockCapsule.mCapsule = ZeCapsule(mPos, mPos + ZeVector3(0, kCapsuleHeight, 0), kCapsuleRadius);
}

bool Wall::registerBlock() {
  sCollision* system = sCollision::get();
  if (!system || !mBlockNode.setShape(&mBlockCapsule, 0)) return false;
  mBlockNode.updateAABB();
  return system->registerNode(&mBlockNode, sCollision::Collider::kQueryListBit);
}

void Wall::setNavCost(u8 value) {
  // Writes into the capsule as last placed, and quietly does nothing without an AI system, a path
  // finder or a navigation mesh.
  const sAI* ai = sAI::get();
  cAIPathFinding* finder = ai ? ai->findPathFinding(nullptr) : nullptr;
  if (finder && finder->getNavigationMesh()) finder->setCostInCapsule(mBlockCapsule.mCapsule, value, nullptr);
}

bool Wall::isWithdrawFlagSet() {
  const cNoxMainState* main = cNoxMainState::get();
  return main && main->checkGameFlag(kWithdrawFlag);
}

// ---- The actions

Wall* Wall::cActBase::getWall() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<Wall>() : nullptr;
}
void Wall::cActBase::start() {
  // The step slots are each action's progress latches, so a repeated action must begin with them
  // cleared.
  mStep[0] = mStep[1] = mStep[2] = mStep[3] = 0;
  if (Wall* w = getWall()) onStart(*w);
}
void Wall::cActBase::move() {
  if (Wall* w = getWall()) onMove(*w);
}
void Wall::cActBase::end() {
  if (Wall* w = getWall()) onEnd(*w);
}

void Wall::cActWait::onStart(Wall& wall) {
  // Speed 0 holds the motion still; the fall starts the same motion 0 again at speed 1.
  wall.setMotionLayer0(0, 0.0f, 0.0f, 0.0f, 4);
  mZone.set(wall.makeZone(kZoneFlags));
  wall.mScale = ZeVector3(2, 2, 2);
}

void Wall::cActWait::onMove(Wall& wall) {
  const cAreaHit* zone = mZone.get();
  if (zone && !isWithdrawFlagSet() && (zone->mResult & kZonePlayer)) wall.requestAction(kActFall, 0, nullptr, -1, 0);
}

void Wall::cActWait::onEnd(Wall&) { mZone.remove(); }

void Wall::cActFall::onStart(Wall& wall) {
  wall.setMotionLayer0(0, 0.0f, 0.0f, 1.0f, 4);
  if (sNoxEffect* effects = sNoxEffect::get())
    mEffect = effects->spawnOnUnitGroup20(stageEffectKey(kEffectGroup, kEffectFall), &wall, -1);
  // Refilled as the fall begins, so damage taken while waiting doesn't count towards the
  // withdrawal.
  wall.mLife = wall.mLifeMax = kLife;
  wall.attachOwnPath(true);
}

void Wall::cActFall::onMove(Wall& wall) {
  wall.mHit.enableAttackNode(0, true, kStrikeValue, kStrikeParam);
  wall.contactStruckPlayers(0, kStrikeContact);
  // Bit 0x4 reports that the fall motion reached its end; motion 1 then loops, and the latch keeps
  // it from restarting every move.
  if (!mStep[0] && (wall.mMotion[0].mState & 0x4)) {
    mStep[0] = 1;
    wall.setMotionLayer0(1, 30.0f, 0.0f, 1.0f, 0);
  }
  wall.placeCapsule();
  wall.registerBlock();
  if (!mStep[1]) {
    mStep[1] = 1;
    wall.setNavCost(0);
  }
  // Latched so that the destroyed message and the request go out once, even if this move runs
  // again before the action changes.
  if (!mStep[2] && (wall.mLife <= 0 || isWithdrawFlagSet())) {
    mStep[2] = 1;
    wall.sendDestroyed();
    wall.requestAction(kActBack, kNetFlagLocal, nullptr, -1, 0);
  }
}

void Wall::cActFall::onEnd(Wall&) {
  if (sNoxEffect* effects = sNoxEffect::get(); effects && mEffect) effects->endOwnerEffect(mEffect);
  mEffect = 0;
}

void Wall::cActBack::onStart(Wall& wall) {
  wall.setMotionLayer0(2, 0.0f, 0.0f, 1.0f, 4);
  if (sNoxEffect* effects = sNoxEffect::get())
    effects->spawnOnUnit(stageEffectKey(kEffectGroup, kEffectBack), &wall, -1);
}

void Wall::cActBack::onMove(Wall& wall) {
  // Step 0 keeps blocking until the motion's unblock event, then restores the navigation cost at
  // the capsule just placed. Step 1 waits for the motion's end to detach the path, and step 2 is
  // idle.
  if (mStep[0] == 0) {
    wall.placeCapsule();
    wall.registerBlock();
    if (wall.mMotion[0].mSequence[0] & kEventUnblock) {
      wall.setNavCost(1);
      mStep[0] = 1;
    }
  } else if (mStep[0] == 1 && (wall.mMotion[0].mState & 0x4)) {
    wall.attachOwnPath(false);
    mStep[0] = 2;
  }
}

// Covers a withdrawal cut short before its motion ended; after a full one this is a second detach.
void Wall::cActBack::onEnd(Wall& wall) { wall.attachOwnPath(false); }
