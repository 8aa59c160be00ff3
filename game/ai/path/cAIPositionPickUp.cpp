// Position pick-up of the AI system: the module, its list and the query run.
#include "game/ai/path/cAIPositionPickUp.h"

#include "game/ai/path/cAIPositionPickUpWork.h"
#include "game/ai/resource/rAIPositionEvaluationFuncList.h"
#include "game/ai/resource/rAIWayPoint.h"

ZE_DTI_DEFINE(cAIPositionPickUp, cAIModule, 0, 0)

cAIPositionPickUp::cAIPositionPickUp(const char* name, cAIWayPoint* source, cAIPositionEvaluationFuncList* list)
    : cAIModule(name), mpSource(source), mpOwnList(list), mpFuncList(list) {}

cAIPositionPickUp::cAIPositionPickUp(const char* name, cAIWayPoint* source, rAIPositionEvaluationFuncList* resource)
    : cAIModule(name), mpSource(source) {
  setResource(resource);
}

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

const rAIWayPoint* cAIPositionPickUp::getWayPoints() const { return mpSource ? mpSource->getWayPoint() : nullptr; }

bool cAIPositionPickUp::pickUp(cAIPositionPickUpWork* work, const char* name) {
  const rAIWayPoint* points = getWayPoints();
  if (!work || !mpFuncList || !points) return false;
  work->prepareResults(points->getNodeNum());
  const cAIPositionEvaluationFunc* func = mpFuncList->findFunc(name);
  return func && evaluate(work, func);  // evaluate leaves the results sorted
}

bool cAIPositionPickUp::evaluate(cAIPositionPickUpWork* work, const cAIPositionEvaluationFunc* func) {
  if (!work) return false;
  work->mpPickUp = this;
  const rAIWayPoint* points = getWayPoints();
  if (!points || !work->mpSubject || !func) return false;
  const u32 n = points->getNodeNum();
  work->prepareResults(n);
  cAIPositionFilterObject* filter = func->getFilter();
  if (filter) filter->prepare(work);
  u32 kept = 0;
  for (u32 i = 0; i < n; ++i) {
    const rAIWayPoint::Node* node = points->getNode(i);
    if (!node) continue;
    if (filter && !filter->test(work, cAIPositionCandidate(*node))) continue;
    work->setResultNode(kept++, node);
  }
  work->setResultNum(kept);
  const u32 evaluations = func->getEvaluationNum();
  for (u32 e = 0; e < evaluations; ++e)
    if (cAIPositionEvaluationObject* evaluation = func->getEvaluation(e)) evaluation->prepare(work);
  for (u32 r = 0; r < kept; ++r) {
    cAIPositionPickUpWork::Result* entry = work->getResultEntry(r);
    if (!entry || !entry->mpNode) continue;
    const cAIPositionCandidate view(*entry->mpNode);
    u32 total = 0;  // wraps as the 32-bit sums do, without overflow
    for (u32 e = 0; e < evaluations; ++e)
      if (cAIPositionEvaluationObject* evaluation = func->getEvaluation(e))
        total += u32(evaluation->mWeight) * u32(evaluation->evaluate(work, view));
    entry->mTotal = s32(total);
  }
  work->sort();
  return true;
}
