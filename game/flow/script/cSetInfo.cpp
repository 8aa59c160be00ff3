// The placement records' class records and their apply step.
#include "game/flow/script/cSetInfo.h"

#include "game/pawn/hit/ObjModelKind.h"
#include "game/pawn/character/uNoxModel.h"

ZE_DTI_DEFINE(cSetInfo, ZeObject, 0, 0)
ZE_DTI_DEFINE(cSetInfoCoord, cSetInfo, 0, 0)
ZE_DTI_DEFINE(cSetInfoPawn, cSetInfoCoord, 0, 0)
ZE_DTI_DEFINE(cSetInfoEnemy, cSetInfoPawn, 0, 0)
ZE_DTI_DEFINE(cSetInfoEm10, cSetInfoEnemy, 0, 0)

void cSetInfo::setModelName(const char* name) {
  mName = name ? name : "";
  mpKind = ObjModelKind::findByName(mName.c_str());
}

void cSetInfoCoord::apply(uNoxModel* unit) {
  cSetInfo::apply(unit);
  if (!unit) return;
  unit->setPosChecked(mPos);
  unit->setAngle(mAngle);
}
