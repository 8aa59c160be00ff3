// Position pick-up of the AI system: the evaluation functions and their parts.
#include "game/ai/cAIPositionPickUp.h"

#include <cstdio>

#include "core/memory/ZeAllocator.h"
#include "game/ai/rAIPositionEvaluationFuncList.h"

ZE_DTI_DEFINE_NOINSTANCE(cAIPositionObject, ZeObject, 0, 0)
ZE_DTI_DEFINE(cPositionFilter, cAIPositionObject, 0, 0)
ZE_DTI_DEFINE(cPositionFilterDoughnutAroundPlayerPos, cPositionFilter, 0, 0)
ZE_DTI_DEFINE(cPositionFilterDoughnutAroundAwayPos, cPositionFilter, 0, 0)
ZE_DTI_DEFINE(cPositionFilterDoughnutAroundNearPos, cPositionFilter, 0, 0)
ZE_DTI_DEFINE(cPositionFilterRangeAroundPlayerPos, cPositionFilter, 0, 0)
ZE_DTI_DEFINE(cPositionFilterRangeAroundKeepPos, cPositionFilter, 0, 0)
ZE_DTI_DEFINE(cPositionEvaluation, cAIPositionObject, 0, 0)
ZE_DTI_DEFINE(cPositionEvaluationPlayerVisibility, cPositionEvaluation, 0, 0)
ZE_DTI_DEFINE(cPositionEvaluationPlayerRange, cPositionEvaluation, 0, 0)
ZE_DTI_DEFINE(cPositionEvaluationDistToPos, cPositionEvaluation, 0, 0)
ZE_DTI_DEFINE(cPositionEvaluationNearRange, cPositionEvaluation, 0, 0)
ZE_DTI_DEFINE(cAIPositionEvaluationFunc, cAIPositionObject, 0, 0)
ZE_DTI_DEFINE(cAIPositionEvaluationFuncList, cAIPositionObject, 0, 0)
ZE_DTI_DEFINE(cAIPositionPickUp, cAIModule, 0, 0)

namespace {
template <size_t N>
void copyAIName(char (&out)[N], const char* name) {
  std::snprintf(out, N, "%s", name ? name : "");
}
}  // namespace

void* cAIPositionObject::operator new(size_t size) noexcept {
  return ZeAllocator::getSlot(ZeAllocator::kSlotResource)->alloc(u32(size), 16);
}

void cAIPositionObject::operator delete(void* p) noexcept {
  ZeAllocator::getSlot(ZeAllocator::kSlotResource)->free(p);
}

cPositionFilter::cPositionFilter(u32 valueNum, f32 a, f32 b, f32 c, bool flag)
    : mValue{a, b, c}, mValueNum(valueNum < 3 ? valueNum : 3), mbFlag(flag) {}

cPositionEvaluationPlayerVisibility::cPositionEvaluationPlayerVisibility(f32 weight, const char* analyzer)
    : cPositionEvaluation(weight) {
  copyAIName(mAnalyzer, analyzer);
}

cAIPositionEvaluationFunc::cAIPositionEvaluationFunc(const char* name) { copyAIName(mName, name); }

cAIPositionEvaluationFunc::~cAIPositionEvaluationFunc() {
  for (u32 i = mEvaluationNum; i-- > 0;) delete mpEvaluation[i];
  delete mpFilter;
}

void cAIPositionEvaluationFunc::setFilter(cPositionFilter* filter) {
  if (filter == mpFilter) return;
  delete mpFilter;
  mpFilter = filter;
}

bool cAIPositionEvaluationFunc::addEvaluation(cPositionEvaluation* evaluation) {
  if (!evaluation) return false;
  if (mEvaluationNum == kEvaluationMax) {
    delete evaluation;
    return false;
  }
  mpEvaluation[mEvaluationNum++] = evaluation;
  return true;
}

cAIPositionEvaluationFuncList::cAIPositionEvaluationFuncList(const char* name, bool enable) : mbEnable(enable) {
  copyAIName(mName, name);
}

cAIPositionEvaluationFuncList::~cAIPositionEvaluationFuncList() {
  for (u32 i = mFuncNum; i-- > 0;) delete mpFunc[i];
}

bool cAIPositionEvaluationFuncList::addFunc(cAIPositionEvaluationFunc* func) {
  if (!func) return false;
  if (mFuncNum == kFuncMax) {
    delete func;
    return false;
  }
  mpFunc[mFuncNum++] = func;
  return true;
}

cAIPositionPickUp::cAIPositionPickUp(const char* name, cAIWayPoint* source, cAIPositionEvaluationFuncList* list)
    : cAIModule(name), mpSource(source), mpOwnList(list), mpFuncList(list) {}

cAIPositionPickUp::~cAIPositionPickUp() { delete mpOwnList; }

void cAIPositionPickUp::setResource(rAIPositionEvaluationFuncList* resource) {
  mFuncListResource.set(resource);
  mpFuncList = resource ? resource->getFuncList() : nullptr;
}

rAIPositionEvaluationFuncList* cAIPositionPickUp::getResource() const {
  return mFuncListResource.getAs<rAIPositionEvaluationFuncList>();
}

void cAIPositionPickUp::setFuncList(cAIPositionEvaluationFuncList* list) {
  mFuncListResource.set(nullptr);
  mpFuncList = list;
}
