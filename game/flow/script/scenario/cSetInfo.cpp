// The placement record base: class records, the saved and editing property
// lists, the name's model-row resolution, the matrix accessors and the
// apply steps of the coordinate and pawn records.
#include "game/flow/script/scenario/cSetInfo.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "core/unit/uCoord.h"
#include "game/pawn/hit/ObjModelKind.h"
#include "game/pawn/work/uPawn.h"

// Turns placement records into live units and exposes their values as properties. Loading a lot
// goes through registerProperties, where the name setter also looks up the model-name row. Each
// registerProperties and each applyToUnit calls its base class first, so a pawn record handles its
// coordinate values before its own. Position and angles are the stored form of the placement; the
// matrix is built from them on request and split back into them when set, so the two forms can't
// drift apart.
ZE_DTI_DEFINE(cSetInfo, ZeObject, 0, 0)
ZE_DTI_DEFINE(cSetInfoCoord, cSetInfo, 0, 0)
ZE_DTI_DEFINE(cSetInfoPawn, cSetInfoCoord, 0, 0)

namespace {
constexpr u16 kNotStored = ZeProperty::kAttrNotStored;
// All three coordinates must be below this: a record with x = 1e8 and y = z = 0 leaves the unit's
// whole position alone, while its angles and scale still go in.
constexpr f32 kPositionLimit = 1e8f;
}  // namespace

cSetInfoCoord::cSetInfoCoord() : mName("") {}

void cSetInfoCoord::setName(const char* name) {
  mName = ZeString(name ? name : "");
  // The lookup uses the stored text rather than the argument, so a null name never reaches
  // findByName.
  mpKind = ObjModelKind::findByName(mName.getText());
}

ZeMatrix cSetInfoCoord::composeMatrix(const ZeVector3& angle, const ZeVector3& position) {
  ZeMatrix m;
  ZeMatrix::makeEulerOrder(m, ZeMatrix::kOrderZXY, angle);
  // Written after the rotation, so the translation stands whatever makeEulerOrder leaves in row 3.
  m[3] = ZeVector4(position.x, position.y, position.z, 1.0f);
  return m;
}

void cSetInfoCoord::decomposeMatrix(const ZeMatrix& matrix, ZeVector3* angle, ZeVector3* position) {
  *position = ZeVector3(matrix[3].x, matrix[3].y, matrix[3].z);
  *angle = ZeMatrix::toEulerXMiddle(matrix);
}

void cSetInfoCoord::registerProperties(ZePropertyList* list) {
  cSetInfo::registerProperties(list);
  // Goes through the setter so that a name read from a lot also refreshes mpKind; binding the
  // member directly would leave the old row in place.
  list->addAccessor<&cSetInfoCoord::getName, &cSetInfoCoord::setName>(this, "mName", ZeProperty::kString,
                                                                      ZeProperty::kAttrAccessor);
  list->addMember(this, "mParentName", ZeProperty::kString, &mParentName);
  list->addMember(this, "mParentNo", ZeProperty::kS32, &mParentNo);
  list->addMember(this, "mOrder", ZeProperty::kU32, &mOrder);
  registerPlacement(list);
}

// Position, angles and scale, then the page with the matrix (never saved).
void cSetInfoCoord::registerPlacement(ZePropertyList* list) {
  list->addMember(this, "mPosition", ZeProperty::kVector3, &mPosition);
  list->addMember(this, "mAngle", ZeProperty::kVector3, &mAngle);
  list->addMember(this, "mScale", ZeProperty::kVector3, &mScale);
  // The matrix only restates mPosition and mAngle, which are saved above, so storing it would put
  // the same placement in the lot twice.
  list->addMarker(this, ZeProperty::kPageBegin, "", kNotStored);
  list->addAccessor<&cSetInfoCoord::getMatrix, &cSetInfoCoord::setMatrix>(
      this, "Matrix", ZeProperty::kMatrix44, ZeProperty::kAttrAccessor | kNotStored);
  list->addMarker(this, ZeProperty::kPageEnd, "", kNotStored);
}

void cSetInfoCoord::registerEditProperties(ZePropertyList* list) {
  cSetInfo::registerEditProperties(list);
  list->addMember(this, "mName", ZeProperty::kString, &mName);
  registerPlacement(list);
}

bool cSetInfoCoord::applyToUnit(cUnit* unit) {
  uCoord* coord = unit ? unit->castTo<uCoord>() : nullptr;
  if (!coord) return false;
  coord->setOrder(u16(mOrder));
  // A position at or beyond the limit leaves the unit where its set-up put it.
  if (std::fabs(mPosition.x) < kPositionLimit && std::fabs(mPosition.y) < kPositionLimit &&
      std::fabs(mPosition.z) < kPositionLimit)
    coord->mPos = mPosition;
  coord->setAngle(mAngle);
  coord->mScale = mScale;
  return true;
}

void cSetInfoPawn::registerProperties(ZePropertyList* list) {
  cSetInfoCoord::registerProperties(list);
  list->addMember(this, "PatternNo", ZeProperty::kU32, &PatternNo);
  list->addMember(this, "mLife", ZeProperty::kU32, &mLife);
  list->addMember(this, "mJumpInit", ZeProperty::kU32, &mJumpInit);
}

void cSetInfoPawn::registerEditProperties(ZePropertyList* list) {
  cSetInfoCoord::registerEditProperties(list);
  list->addMember(this, "PatternNo", ZeProperty::kU32, &PatternNo);
  list->addMember(this, "Life(0=AUTO)", ZeProperty::kU32, &mLife);
  list->addMember(this, "mJumpInit", ZeProperty::kU32, &mJumpInit);
}

// The unit must not be null here; applyToUnit makes sure of that by running the coordinate step
// first.
void cSetInfoPawn::applyLife(cUnit* unit) const {
  uPawn* pawn = unit->castTo<uPawn>();
  if (!pawn || mLife == 0) return;
  // Only the low 16 bits reach the pawn: 19200 arrives unchanged, 65636 arrives as 100.
  const s16 life = s16(u16(mLife));
  // The maximum goes in first, so setLife already runs against the new one.
  pawn->mLifeMax = life;
  pawn->setLife(life);
}

bool cSetInfoPawn::applyToUnit(cUnit* unit) {
  if (!cSetInfoCoord::applyToUnit(unit)) return false;
  uPawn* pawn = unit->castTo<uPawn>();
  if (!pawn) return false;
  pawn->mPatternNo = PatternNo;
  applyLife(unit);
  return true;
}
