// The stage object base: recording contact sounds; the class records of the
// cartridge case and the door.
#include "game/object/uObjModel.h"

#include <cmath>

ZE_DTI_DEFINE_NOINSTANCE(uObjModel, uPawn, 1, 0)
ZE_DTI_DEFINE(uOmCartridge, uObjModel, 0, uOmCartridge::kKindId)
ZE_DTI_DEFINE(uOmDoor, uObjModel, 0, 0x06100000u)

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
  if (!enemy || mbBroken || mbOpen || !isAlive()) return false;
  ++mEnemyOpenCount;
  return true;
}
// ---- Enemy breaking and opening (end)
