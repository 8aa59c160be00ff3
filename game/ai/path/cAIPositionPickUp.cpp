// Position pick-up of the AI system: the module, its list and the query run.
#include "game/ai/path/cAIPositionPickUp.h"

#include "game/ai/path/cAIPositionPickUpWork.h"
#include "game/ai/resource/rAIPositionEvaluationFuncList.h"
#include "game/ai/resource/rAIWayPoint.h"

// Answers a named query by running one evaluation function over the way points of the source
// module. pickUp looks the function up by name and hands it to evaluate, which readies the
// caller's work record, lets the filter or a plain copy choose the candidates, has the scores
// added and sorts the result. The list in use comes either from a held resource or from a plain
// pointer, and setting one drops the other.
ZE_DTI_DEFINE(cAIPositionPickUp, cAIModule, 0, 0)

cAIPositionPickUp::cAIPositionPickUp(const char* name, cAIWayPoint* source, cAIPositionEvaluationFuncList* list)
    : cAIModule(name), mpSource(source), mpOwnList(list), mpFuncList(list) {}

cAIPositionPickUp::cAIPositionPickUp(const char* name, cAIWayPoint* source, rAIPositionEvaluationFuncList* resource)
    : cAIModule(name), mpSource(source) {
  setResource(resource);
}

// mpFuncList is left alone here: it may be a resource's list or a borrowed one, while mpOwnList is
// null unless the list constructor set it.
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
  const cAIPositionEvaluationFunc* func = mpFuncList->findFunc(name);
  if (!func || !work->mpSubject) {  // the old results go all the same
    work->prepareResults(points->getNodeNum());
    return false;
  }
  return evaluate(work, func);  // evaluate leaves the results sorted
}

bool cAIPositionPickUp::evaluate(cAIPositionPickUpWork* work, const cAIPositionEvaluationFunc* func) {
  if (!work) return false;
  // Set ahead of the remaining checks, so a failed run changes it too, while the old results stay.
  work->mpPickUp = this;
  const rAIWayPoint* points = getWayPoints();
  if (!points || !work->mpSubject || !func) return false;
  const u32 n = points->getNodeNum();
  work->prepareResults(n);
  u32 kept = 0;
  if (cAIPositionFilterObject* filter = func->getFilter()) {
    filter->prepare(work);
    kept = filter->keepWayPoints(work, *points);
  } else {
    // Without a filter every node is kept. Null nodes are skipped without using up an entry, so
    // the results have no gaps.
    for (u32 i = 0; i < n; ++i)
      if (const rAIWayPoint::Node* node = points->getNode(i)) work->setResultNode(kept++, node);
  }
  work->setResultNum(kept);
  // Each evaluation scores every kept way point in one pass; the totals
  // start at 0 (the results were just cleared) and wrap as 32-bit sums do.
  const u32 evaluations = func->getEvaluationNum();
  // All evaluations are prepared before the first one adds scores, with the candidates and their
  // count already in place.
  for (u32 e = 0; e < evaluations; ++e)
    if (cAIPositionEvaluationObject* evaluation = func->getEvaluation(e)) evaluation->prepare(work);
  for (u32 e = 0; e < evaluations; ++e)
    if (cAIPositionEvaluationObject* evaluation = func->getEvaluation(e)) evaluation->addScores(work, kept);
  work->sort();
  return true;
}
