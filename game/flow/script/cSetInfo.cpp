// The placement records' class records and their apply step.
#include "game/flow/script/cSetInfo.h"

#include "core/object/ZePropertyList.h"
#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/pawn/hit/ObjModelKind.h"
#include "game/pawn/character/uNoxModel.h"

// Carries placement records over to spawned units: apply runs from the base class down, each level
// adding its own values to what the level above has set.
ZE_DTI_DEFINE(cSetInfo, ZeObject, 0, 0)
ZE_DTI_DEFINE(cSetInfoCoord, cSetInfo, 0, 0)
ZE_DTI_DEFINE(cSetInfoPawn, cSetInfoCoord, 0, 0)
ZE_DTI_DEFINE(cSetInfoEnemy, cSetInfoPawn, 0, 0)
ZE_DTI_DEFINE(cSetInfoEm10, cSetInfoEnemy, 0, 0)
ZE_DTI_DEFINE(cSetInfoEm0b, cSetInfoEnemy, 0, 0)

void cSetInfo::setModelName(const char* name) {
  mName = name ? name : "";
  // The lookup uses the stored name, so a null argument searches for "" and mpKind stays in step
  // with mName.
  mpKind = ObjModelKind::findByName(mName.c_str());
}

void cSetInfoCoord::apply(uNoxModel* unit) {
  // The base step is called even for a null unit; each override makes its own null check
  // afterwards.
  cSetInfo::apply(unit);
  if (!unit) return;
  unit->setPosChecked(mPos);
  unit->setAngle(mAngle);
}

void cSetInfoEm0b::registerProperties(ZePropertyList* list) {
  cSetInfoEnemy::registerProperties(list);
  list->addMember(this, "Appear Type", ZeProperty::kS32, &mAppearType);
}

void cSetInfoEm0b::apply(uNoxModel* unit) {
  cSetInfoEnemy::apply(unit);
  // A unit of another class still gets the inherited placement and only misses the appear type.
  if (uEm0b* em = unit ? unit->castTo<uEm0b>() : nullptr) em->mAppearType = mAppearType;
}
