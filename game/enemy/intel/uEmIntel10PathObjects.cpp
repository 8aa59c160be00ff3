// The common enemy's walks past stage objects: doors, co-op boxes and ladders
// in its way, the windows of window nodes, the node marks that make other
// paths shun where it went, and the scenario area shapes that gate the box
// pushing of stage 114.
//
// An object is used in two steps: the intel asks the enemy manager for it
// (mpObjRequest) and waits; once the manager granted it (mpObjGranted), a
// later think uses it.
#include "game/ai/path/cAIPathCostManager.h"
#include "game/ai/sAI.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/stage/aS114.h"
#include "game/object/uOmCoopBox.h"
#include "game/object/uOmDoor.h"
#include "game/object/uOmLadder.h"
#include "game/object/uOmWindow.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"

namespace pathobjects {

constexpr f32 kObjDegree = cSub::kPi / 180.0f;
constexpr u32 kObjAnyVariant = 0xff;
constexpr u32 kNearestInRange = sWork::kSearchNearest | sWork::kSearchRange;

// Doors: ahead toward the next node, nearer for a long weapon.
constexpr u32 kIdDoor = 0x1000;
constexpr f32 kDoorNear = 140.0f, kDoorNearLong = 240.0f, kDoorHeight = 250.0f;
constexpr f32 kDoorAhead = 70.0f * kObjDegree;
constexpr s32 kWepLong = 13;

// Co-op boxes: found about the owner's facing, pushed only toward the node
// and with the stage clear between, at box height.
constexpr u32 kIdBox = 3;
constexpr u32 kBoxSearch = kNearestInRange | sWork::kSearchYaw;
constexpr f32 kBoxRadius = 100.0f, kBoxHeight = 250.0f, kBoxYawRange = 3.0f;
constexpr f32 kBoxAhead = 30.0f * kObjDegree, kBoxLineRaise = 30.0f;

// Ladders: only up to a node at least this far above, ahead of the owner.
constexpr u32 kIdLadder = 0x2a;
constexpr f32 kLadderRadius = 250.0f, kLadderHeight = 250.0f, kLadderAhead = 1.5708f;
constexpr f32 kLadderRise = 50.0f;
constexpr s32 kStageLadderFacing = 405;

// Windows: near, and no object between at the owner's height + 30.
constexpr u32 kIdWindow = 0x1103;
constexpr f32 kWindowRadius = 140.0f, kWindowHeight = 150.0f, kWindowLineRaise = 30.0f;

// Scenario shapes: the list, the flag bits of what a shape tests, and the
// shapes of stage 114's box gate.
constexpr s32 kAreaList = 0;
constexpr u32 kShapeTarget = 0x10, kShapeOwner = 0x20;
constexpr s32 kBoxShapeOwner = 1, kBoxShapeBoth = 2, kBoxShapeA = 3, kBoxShapeB = 12;

constexpr u32 kStageCollisionKind = 1;

bool isWalking(s32 action) { return action == 2 || action == 3 || action == 4 || action == 6; }

s32 objLiveStage() {
  sInfoMan* info = sInfoMan::get();
  return info ? info->getLiveGameInfo().mProgress.mStage : 0;
}

bool inStage114() {
  const aStageBase* current = aStageBase::getCurrent();
  return current && current->isKindOf(&aS114::DTI);
}

uNoxModel* findNear(u32 id, u32 flags, const ZeVector3& pos, f32 radius, f32 height, cUnit* requester) {
  sObjModel* objects = sObjModel::get();
  return objects ? objects->findObject(id, kObjAnyVariant, flags, pos, radius, height, requester, nullptr,
                                       nullptr, 0, nullptr)
                 : nullptr;
}

// Entry n of the scenario's first area-hit list holds the unit's position,
// testing it only when the entry's detection mask has the bit. The position,
// not the model's bounds: units without a model are tested too.
bool shapeHolds(s32 n, u32 bit, const uCoord* unit) {
  const sScenario* scenario = sScenario::get();
  const SCE_AH_LIST* list = scenario ? scenario->getAHList(kAreaList) : nullptr;
  const cScenario* entry = list && n >= 0 ? list->getAreaHit(u32(n)) : nullptr;
  if (!entry || !unit) return false;
  const cScenarioParam* param = entry->getParam();
  const u32 flags = param ? param->mDetectAttr : 0u;
  return (flags & bit) && entry->checkPointInShape(unit->mPos, 0.0f);
}

}  // namespace pathobjects

using namespace pathobjects;

// ---- The object steps of a walk

bool uEmIntel10::checkWalkObjects() {
  if (!getEm10() || !isWalking(mOwnerAction)) return false;
  return tryDoor() || tryCoopBox() || tryLadder();
}

bool uEmIntel10::tryDoor() {
  uEm10* em = getEm10();
  if (!em || em->mObjAdj.mAdjNum == 0) return false;
  const f32 radius = getWepKind() == kWepLong ? kDoorNearLong : kDoorNear;
  uNoxModel* found = findNear(kIdDoor, kNearestInRange, em->mPos, radius, kDoorHeight, em);
  uOmDoor* door = found ? found->castTo<uOmDoor>() : nullptr;
  if (!door || (door->mPlayerMask & uObjModel::kEngagedOutOfUse) || door->isBroken() || door->mBusy)
    return false;
  if (!cSub::isYawInRange(em->mPos, door->mPos, cSub::yawTo(em->mPos, mNodePos), kDoorAhead)) return false;
  if (em->mpObjGranted.get() != door) {
    em->mpObjRequest = door;
    return true;
  }
  if (!uOmDoor::isBlocked(door) && door->requestOpenByEnemy(em, 1)) return true;
  // An open door needs no request: the enemy walks through.
  if (door->isOpen()) {
    markPosition(em->mPos);
    return true;
  }
  return false;
}

bool uEmIntel10::tryCoopBox() {
  uEm10* em = getEm10();
  sObjModel* objects = sObjModel::get();
  if (!em || !objects || em->mObjAdj.mAdjNum == 0) return false;
  sWork::SearchParam param;
  param.mId = kIdBox;
  param.mVariant = kObjAnyVariant;
  param.mFlags = kBoxSearch;
  param.mPos = em->mPos;
  param.mRadius = kBoxRadius;
  param.mHeight = kBoxHeight;
  param.mYaw = em->getAngleY();
  param.mYawRange = kBoxYawRange;
  param.mpRequester = em;
  uNoxModel* found = objects->search(param);
  uOmCoopBox* box = found ? found->castTo<uOmCoopBox>() : nullptr;
  if (!box) return false;
  markPosition(box->mPos);
  if (box->mBusy || !box->isClearToPush()) return false;
  if (!cSub::isYawInRange(em->mPos, box->mPos, cSub::yawTo(em->mPos, mNodePos), kBoxAhead)) return false;
  if (!isBoxUseAllowed()) return false;
  if (sNoxCollision* stage = sNoxCollision::get()) {
    const ZeVector3 raise(0.0f, kBoxLineRaise, 0.0f);
    ZeVector3 point;
    ZePlane plane;
    if (stage->checkLine(ZeSegment(em->mPos + raise, box->mPos + raise), &point, &plane, nullptr,
                         kStageCollisionKind, kStageMask, 0))
      return false;
  }
  if (em->mpObjGranted.get() != box) {
    em->mpObjRequest = box;
    return true;
  }
  if (!box->takeByEnemy(em)) return false;
  markPosition(em->mPos);
  return true;
}

bool uEmIntel10::tryLadder() {
  uEm10* em = getEm10();
  if (!em || !getTargetPlayer() || em->getParent()) return false;
  if (em->mpSkarnUnit.get() && em->mSkarnType == 2) return false;
  const u32 kind = em->getKindId();
  if (kind == uEm10::kKindEm23 || kind == uEm10::kKindEm24 || kind == uEm10::kKindEm13) return false;
  const s32 wep = getWepKind();
  if (wep == 8 || wep == 13 || mNodePos.y - em->mPos.y < kLadderRise) return false;
  uNoxModel* found = findNear(kIdLadder, kNearestInRange, em->mPos, kLadderRadius, kLadderHeight, em);
  if (!found || !cSub::isYawInRange(em->mPos, found->mPos, em->getAngleY(), kLadderAhead)) return false;
  if (objLiveStage() == kStageLadderFacing &&
      !cSub::isYawInRange(found->mPos, em->mPos, found->getAngleY(), kLadderAhead))
    return false;
  uOmLadder* ladder = found->castTo<uOmLadder>();
  if (!ladder) return false;
  if (em->mpObjGranted.get() != ladder) {
    em->mpObjRequest = ladder;
    return true;
  }
  return ladder->requestUseByEnemy(em);
}

// ---- Windows on the path

bool uEmIntel10::tryWindowNode() {
  uEm10* em = getEm10();
  sObjModel* objects = sObjModel::get();
  if (!em || !objects) return false;
  uNoxModel* found = findNear(kIdWindow, kNearestInRange, em->mPos, kWindowRadius, kWindowHeight, em);
  uOmWindow* window = found ? found->castTo<uOmWindow>() : nullptr;
  if (!window || window->mActionNo > uOmWindow::kRowWait) return false;
  // Both ends at the owner's height.
  const f32 y = em->mPos.y + kWindowLineRaise;
  const ZeVector3 from(em->mPos.x, y, em->mPos.z), to(window->mPos.x, y, window->mPos.z);
  if (objects->checkLine(from, to, 0.0f, em, 0)) return false;
  if (em->mpObjGranted.get() != window) {
    // Asked for; the walk goes on meanwhile.
    em->mpObjRequest = window;
    return false;
  }
  if (window->requestBangByEnemy(em)) {
    markPosition(em->mPos);
    return true;
  }
  return window->requestPassByEnemy(em);
}

void uEmIntel10::markPosition(const ZeVector3& position) {
  const sAI* ai = sAI::get();
  if (cAINavMeshCostManager* costs = ai ? ai->findNavModule() : nullptr) costs->markNodeAt(position, 0);
}

// ---- Scenario area gates

bool uEmIntel10::isInAreaShape(s32 n) const {
  if (!shapeHolds(n, kShapeOwner, getEm10())) return false;
  if (n == kBoxShapeOwner && inStage114()) return true;
  return shapeHolds(n, kShapeTarget, mpTargetPawn.get());
}

bool uEmIntel10::areInAreaShapes(s32 a, s32 b) const {
  const uCoord* owner = getEm10();
  const uCoord* target = mpTargetPawn.get();
  return (shapeHolds(a, kShapeOwner, owner) || shapeHolds(b, kShapeOwner, owner)) &&
         (shapeHolds(a, kShapeTarget, target) || shapeHolds(b, kShapeTarget, target));
}

bool uEmIntel10::isBoxUseAllowed() const {
  if (!inStage114()) return true;
  return !shapeHolds(kBoxShapeOwner, kShapeOwner, getEm10()) && !isInAreaShape(kBoxShapeBoth) &&
         !areInAreaShapes(kBoxShapeA, kBoxShapeB);
}
