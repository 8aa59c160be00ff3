// The stage object base: recording contact sounds; the class records of the
// cartridge case and the door.
#include "game/object/uObjModel.h"

#include <cmath>

#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/order/cFSMOrderKinds.h"
#include "game/object/uOmCoopBox.h"

ZE_DTI_DEFINE_NOINSTANCE(uObjModel, uPawn, 1, 0)
ZE_DTI_DEFINE(uOmCartridge, uObjModel, 0, uOmCartridge::kKindId)
ZE_DTI_DEFINE(uOmDoor, uObjModel, 0, 0x06100000u)

cFSMOrder* uObjModel::createFsmOrder() { return new cFSMOrderOM(this); }
cFSMOrder* uOmDoor::createFsmOrder() { return new cFSMOrderDoor(this); }

namespace {

bool isPhysicsContactKind(s32 kind) { return kind == 17 || kind == 20 || kind == 22 || kind == 23; }

}  // namespace

void uObjModel::setHavokContactSelf(s32 kind) {
  if ((mContactSe & kContactMute) && isPhysicsContactKind(kind)) return;
  mContactSe |= kContactSelf;
  mContactSeNo = kind;
}

void uObjModel::setHavokContact(s32 kind, const ZeVector3& position) {
  if ((mContactSe & kContactMute) && isPhysicsContactKind(kind)) return;
  mContactSe |= kContactAtPos;
  mContactSeNo = kind;
  mContactPos = position;
}

// ---- Enemy breaking and opening (begin)

bool uOmDoor::isBackSide(const ZeVector3& position) const {
  const f32 yaw = getAngle().y;
  const ZeVector3 d = position - mPos;
  return d.x * std::sin(yaw) + d.z * std::cos(yaw) < 0.0f;
}

s32 uOmDoor::onEnemyBreak(ZeVector3* outPos, ZeVector3* outAngle, bool side) const {
  const f32 yaw = getAngle().y;
  const f32 dist = side ? -kEnemyStandDist : kEnemyStandDist;
  if (outPos) *outPos = mPos + ZeVector3(std::sin(yaw) * dist, 0.0f, std::cos(yaw) * dist);
  // Facing the door: the front stand looks back along -z of the door.
  constexpr f32 kPi = 3.14159265f;
  f32 face = side ? yaw : yaw + kPi;
  if (face > kPi) face -= 2.0f * kPi;
  if (outAngle) *outAngle = ZeVector3(0.0f, face, 0.0f);
  return 1;
}

bool uOmDoor::requestOpenByEnemy(cUnit* enemy, s32) {
  if (!enemy || isBroken() || isOpen() || !isAlive()) return false;
  // A blocked door opens by its blocked opening.
  const bool blocked =
      (mDoorAttr & kAttrBlocked) || findBlockingBox(kSideFront) || findBlockingBox(kSideBack);
  mDoorAction = blocked ? kActEnemyPass : kActEnemyOpen;
  mBusy = 1;
  ++mEnemyOpenCount;
  return true;
}

bool uOmDoor::isEnemyBreakable() const {
  const bool alive = getState() == kStateInit || getState() == kStateActive;
  return alive && (mDoorAttr & kAttrEnemyBreak) && !isOpen() && !isBroken();
}
// ---- Enemy breaking and opening (end)

// ---- Enemy passage (begin)

bool uOmDoor::isBroken() const {
  const uOmDoor* linked = mpLinkedDoor.get();
  return mbBroken || (linked && linked->mbBroken);
}

bool uOmDoor::isBlocked(const uOmDoor* door) {
  return door && ((door->mDoorAttr & kAttrBlocked) || door->findBlockingBox(kSideBoth));
}

uOmCoopBox* uOmDoor::findBlockingBox(s32 side) const {
  const sObjModel* objects = sObjModel::get();
  if (!objects) return nullptr;
  const f32 yaw = getAngle().y;
  const ZeVector3 front(std::sin(yaw), 0.0f, std::cos(yaw));
  const ZeVector3 across(std::cos(yaw), 0.0f, -std::sin(yaw));
  for (const auto& ref : objects->getWorkList()) {
    uNoxModel* unit = ref.get();
    uOmCoopBox* box = unit ? unit->castTo<uOmCoopBox>() : nullptr;
    if (!box || box->mBoxFlag) continue;
    const ZeVector3 d = box->mPos - mPos;
    const f32 depth = d.x * front.x + d.z * front.z;
    if (std::fabs(d.x * across.x + d.z * across.z) > kSwingHalfWidth || std::fabs(d.y) > kSwingHeight)
      continue;
    const bool inFront = depth >= 0.0f && depth <= kSwingDepth;
    const bool behind = depth < 0.0f && depth >= -kSwingDepth;
    if ((side == kSideFront && inFront) || (side == kSideBack && behind) ||
        (side == kSideBoth && (inFront || behind)))
      return box;
  }
  return nullptr;
}

bool uOmDoor::requestPassByEnemy(cUnit* enemy) {
  if (!enemy || !isOpen() || isBroken() || !isAlive()) return false;
  mDoorAction = kActEnemyPass;
  mBusy = 1;
  ++mEnemyPassCount;
  return true;
}
// ---- Enemy passage (end)
