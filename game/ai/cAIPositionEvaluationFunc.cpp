// Position queries: the filter and evaluation classes, their property lists
// (the "pef" schema), the functions and their lists.
#include "game/ai/cAIPositionEvaluationFunc.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "game/ai/cAIPositionPickUpWork.h"
#include "render/model/uModel.h"

ZE_DTI_DEFINE(cAIPositionPickUpObject, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIPositionFilterObject, cAIPositionPickUpObject, 0, 0)
ZE_DTI_DEFINE(cAIPositionEvaluationObject, cAIPositionPickUpObject, 0, 0)
ZE_DTI_DEFINE(cPositionFilterRangeAroundPos, cAIPositionFilterObject, 0, 0)
ZE_DTI_DEFINE(cPositionFilterRangeAroundKeepPos, cPositionFilterRangeAroundPos, 0, 0)
ZE_DTI_DEFINE(cPositionFilterRangeAroundPlayerPos, cPositionFilterRangeAroundPos, 0, 0)
ZE_DTI_DEFINE(cPositionFilterRangeAroundAwayPos, cPositionFilterRangeAroundPos, 0, 0)
ZE_DTI_DEFINE(cPositionFilterDoughnutAroundPos, cAIPositionFilterObject, 0, 0)
ZE_DTI_DEFINE(cPositionFilterDoughnutAroundAwayPos, cPositionFilterDoughnutAroundPos, 0, 0)
ZE_DTI_DEFINE(cPositionFilterDoughnutAroundNearPos, cPositionFilterDoughnutAroundPos, 0, 0)
ZE_DTI_DEFINE(cPositionFilterDoughnutAroundKeepPos, cPositionFilterDoughnutAroundPos, 0, 0)
ZE_DTI_DEFINE(cPositionFilterDoughnutAroundPlayerPos, cPositionFilterDoughnutAroundPos, 0, 0)
ZE_DTI_DEFINE(cPositionFilterSectorFromPos, cAIPositionFilterObject, 0, 0)
ZE_DTI_DEFINE(cPositionEvaluationVisibilityThroughToPos, cAIPositionEvaluationObject, 0, 0)
ZE_DTI_DEFINE(cPositionEvaluationPlayerVisibility, cPositionEvaluationVisibilityThroughToPos, 0, 0)
ZE_DTI_DEFINE(cPositionEvaluationDistToPos, cAIPositionEvaluationObject, 0, 0)
ZE_DTI_DEFINE(cPositionEvaluationPlayerRange, cPositionEvaluationDistToPos, 0, 0)
ZE_DTI_DEFINE(cPositionEvaluationNearRange, cPositionEvaluationDistToPos, 0, 0)
ZE_DTI_DEFINE(cPositionEvaluationVisibilityToPos, cAIPositionEvaluationObject, 0, 0)
ZE_DTI_DEFINE(cPositionEvaluationSectorFromPos, cAIPositionEvaluationObject, 0, 0)
ZE_DTI_DEFINE(cPositionEvaluationNearCorner, cAIPositionEvaluationObject, 0, 0)
ZE_DTI_DEFINE(cAIPositionEvaluationFunc, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIPositionEvaluationFuncList, ZeObject, 0, 0)

// ---- Filters and evaluations ------------------------------------------------------------------

void* cAIPositionPickUpObject::operator new(size_t size) noexcept {
  return ZeAllocator::getSlot(ZeAllocator::kSlotResource)->alloc(u32(size), 16);
}

void cAIPositionPickUpObject::operator delete(void* p) noexcept {
  ZeAllocator::getSlot(ZeAllocator::kSlotResource)->free(p);
}

void cAIPositionPickUpObject::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "PickUpBase");
  list->addMember(this, "mName", ZeProperty::kString, &mName);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

void cAIPositionFilterObject::registerProperties(ZePropertyList* list) {
  cAIPositionPickUpObject::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "FilterBase");
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

void cAIPositionEvaluationObject::registerProperties(ZePropertyList* list) {
  cAIPositionPickUpObject::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "EvaluationBase");
  list->addMember(this, "mWeight", ZeProperty::kS32, &mWeight);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

bool getSubjectPosition(ZeVector3& out, const cUnit* subject) {
  if (!subject || !subject->isKindOf(&uModel::DTI)) return false;
  out = static_cast<const uModel*>(subject)->mPos;
  return true;
}

namespace {
const cUnit* pickUpSubjectOf(const cAIPositionPickUpWork* work) { return work ? work->mpSubject : nullptr; }

f32 pickUpDistanceXZ(const ZeVector3& a, const ZeVector3& b) {
  const f32 dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}
}  // namespace

cPositionFilterRangeAroundPos::cPositionFilterRangeAroundPos(f32 rangeXZ, f32 rangeY, bool inner)
    : cPositionFilterRangeAroundPos() {
  mRangeXZ = rangeXZ, mRangeY = rangeY, mInner = inner;
}

void cPositionFilterRangeAroundPos::registerProperties(ZePropertyList* list) {
  cAIPositionFilterObject::registerProperties(list);
  list->addMember(this, "mInner", ZeProperty::kBool, &mInner);
  list->addMember(this, "mRangeXZ", ZeProperty::kF32, &mRangeXZ);
  list->addMember(this, "mRangeY", ZeProperty::kF32, &mRangeY);
}

bool cPositionFilterRangeAroundPos::test(cAIPositionPickUpWork* work, const ZeVector3& candidate) {
  ZeVector3 centre;
  if (!getCenterPos(centre, pickUpSubjectOf(work))) return false;
  const f32 dXZ = pickUpDistanceXZ(candidate, centre), dY = std::fabs(candidate.y - centre.y);
  return mInner ? dXZ <= mRangeXZ && dY <= mRangeY : dXZ > mRangeXZ || dY > mRangeY;
}

cPositionFilterDoughnutAroundPos::cPositionFilterDoughnutAroundPos(f32 nearXZ, f32 farXZ, f32 rangeY, bool inner)
    : cPositionFilterDoughnutAroundPos() {
  mRangeNearXZ = nearXZ, mRangeFarXZ = farXZ, mRangeY = rangeY, mInner = inner;
}

void cPositionFilterDoughnutAroundPos::registerProperties(ZePropertyList* list) {
  cAIPositionFilterObject::registerProperties(list);
  list->addMember(this, "mInner", ZeProperty::kBool, &mInner);
  list->addMember(this, "mRangeNearXZ", ZeProperty::kF32, &mRangeNearXZ);
  list->addMember(this, "mRangeFarXZ", ZeProperty::kF32, &mRangeFarXZ);
  list->addMember(this, "mRangeY", ZeProperty::kF32, &mRangeY);
}

bool cPositionFilterDoughnutAroundPos::test(cAIPositionPickUpWork* work, const ZeVector3& candidate) {
  ZeVector3 centre;
  if (!getCenterPos(centre, pickUpSubjectOf(work))) return false;
  const f32 dXZ = pickUpDistanceXZ(candidate, centre), dY = std::fabs(candidate.y - centre.y);
  if (mInner) return mRangeNearXZ <= dXZ && dXZ <= mRangeFarXZ && dY <= mRangeY;
  return dXZ < mRangeNearXZ || dXZ > mRangeFarXZ || dY > mRangeY;
}

void cPositionEvaluationVisibilityThroughToPos::registerProperties(ZePropertyList* list) {
  cAIPositionEvaluationObject::registerProperties(list);
  list->addMember(this, "mAnalyzerName", ZeProperty::kString, &mAnalyzerName);
}

void cPositionEvaluationDistToPos::registerProperties(ZePropertyList* list) {
  cAIPositionEvaluationObject::registerProperties(list);
  list->addMember(this, "mRatio", ZeProperty::kF32, &mRatio);
}

s32 cPositionEvaluationDistToPos::evaluate(cAIPositionPickUpWork* work, const ZeVector3& candidate) {
  ZeVector3 centre;
  if (!getCenterPos(centre, pickUpSubjectOf(work))) return 0;
  const f32 score = (candidate - centre).length() * mRatio;
  // Truncated; a score no s32 holds is clamped rather than left undefined.
  if (!(score > -2147483648.0f)) return score != score ? 0 : INT32_MIN;
  if (score >= 2147483648.0f) return INT32_MAX;
  return s32(score);
}

// ---- Functions and lists -------------------------------------------------------------------------

cAIPositionEvaluationFunc::cAIPositionEvaluationFunc(const char* name) { mName = name ? name : ""; }

cAIPositionEvaluationFunc::~cAIPositionEvaluationFunc() { delete mpFilter; }

void cAIPositionEvaluationFunc::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mName", ZeProperty::kString, &mName);
  if (ZeProperty* p = list->addAccessor<&cAIPositionEvaluationFunc::getFilterObject,
                                        &cAIPositionEvaluationFunc::setFilterObject>(this, "mpFilter",
                                                                                      ZeProperty::kClassRef))
    p->mpClass = &cAIPositionFilterObject::DTI;
  if (ZeProperty* p =
          list->addArrayAccessor<&cAIPositionEvaluationFunc::getEvaluationAt, &cAIPositionEvaluationFunc::setEvaluationAt,
                                 &cAIPositionEvaluationFunc::getEvaluationCount,
                                 &cAIPositionEvaluationFunc::resizeEvaluations>(this, "mEvaluationList",
                                                                                ZeProperty::kClassRef))
    p->mpClass = &cAIPositionEvaluationObject::DTI;
}

void cAIPositionEvaluationFunc::setFilter(cAIPositionFilterObject* filter) {
  if (filter == mpFilter) return;
  delete mpFilter;
  mpFilter = filter;
}

// The reader's writes: anything but a filter is not taken, and the filter
// replaced is not deleted here: the reader made it and frees what the result
// no longer holds (a null takes the filter out, as it moves elsewhere).
void cAIPositionEvaluationFunc::setFilterObject(ZeObject* object) {
  if (!object || object->isKindOf(&cAIPositionFilterObject::DTI))
    mpFilter = static_cast<cAIPositionFilterObject*>(object);
}

void cAIPositionEvaluationFunc::setEvaluationAt(ZeObject* object, u32 n) {
  if (object && !object->isKindOf(&cAIPositionEvaluationObject::DTI)) return;
  mEvaluationList.set(object, n);
}

bool cAIPositionEvaluationFunc::addEvaluation(cAIPositionEvaluationObject* evaluation) {
  return mEvaluationList.push(evaluation);
}

cAIPositionEvaluationObject* cAIPositionEvaluationFunc::getEvaluation(u32 i) const {
  return static_cast<cAIPositionEvaluationObject*>(mEvaluationList.get(i));
}

cAIPositionEvaluationFuncList::cAIPositionEvaluationFuncList(const char* name, bool autoDelete)
    : mAutoDelete(autoDelete) {
  mName = name ? name : "";
}

void cAIPositionEvaluationFuncList::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mName", ZeProperty::kString, &mName);
  list->addMember(this, "mAutoDelete", ZeProperty::kBool, &mAutoDelete);
  if (ZeProperty* p = list->addArrayAccessor<&cAIPositionEvaluationFuncList::getFuncAt,
                                             &cAIPositionEvaluationFuncList::setFuncAt,
                                             &cAIPositionEvaluationFuncList::getFuncCount,
                                             &cAIPositionEvaluationFuncList::resizeFuncs>(this, "mFuncList",
                                                                                          ZeProperty::kClassRef))
    p->mpClass = &cAIPositionEvaluationFunc::DTI;
}

void cAIPositionEvaluationFuncList::setFuncAt(ZeObject* object, u32 n) {
  if (object && !object->isKindOf(&cAIPositionEvaluationFunc::DTI)) return;
  mFuncList.set(object, n);
}

bool cAIPositionEvaluationFuncList::addFunc(cAIPositionEvaluationFunc* func) { return mFuncList.push(func); }

cAIPositionEvaluationFunc* cAIPositionEvaluationFuncList::getFunc(u32 i) const {
  return static_cast<cAIPositionEvaluationFunc*>(mFuncList.get(i));
}

cAIPositionEvaluationFunc* cAIPositionEvaluationFuncList::findFunc(const char* name) const {
  const char* wanted = name ? name : "";
  for (u32 i = 0; i < getFuncNum(); ++i) {
    cAIPositionEvaluationFunc* func = getFunc(i);
    if (func && std::strcmp(func->getName(), wanted) == 0) return func;
  }
  return nullptr;
}
