// The stage object base: recording contact sounds; the class records of the
// cartridge case and the door.
#include "game/object/uObjModel.h"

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
