// The position pick-up's work record.
#include "game/ai/path/cAIPositionPickUpWork.h"

#include <algorithm>
#include <new>

// Stores the candidates of a query in an array reused between queries and keeps a linked list of
// per-object records beside it. prepareResults starts a query by growing or clearing the array;
// the entries are then filled and counted from outside, and sort orders just the counted ones.
ZE_DTI_DEFINE(cAIPositionPickUpObjectWork, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIPositionPickUpWork, ZeObject, 0, 0)

cAIPositionPickUpWork::~cAIPositionPickUpWork() {
  delete[] mpResult;
  deleteObjectWorks();
}

const rAIWayPoint::Node* cAIPositionPickUpWork::getResult(u32 n) const {
  return n < mResultNum && n < mResultCapacity && mpResult ? mpResult[n].mpNode : nullptr;
}

bool cAIPositionPickUpWork::allocate(u32 n) {
  delete[] mpResult;
  mpResult = n ? new (std::nothrow) Result[n] : nullptr;
  // A failed allocation leaves capacity 0, so getResultEntry gives null and writes through
  // setResultNode are dropped.
  mResultCapacity = mpResult ? n : 0;
  mResultNum = 0;
  mResultTouched = 0;
  return mpResult || n == 0;
}

void cAIPositionPickUpWork::clear() {
  if (mpResult) std::fill(mpResult, mpResult + std::min(mResultTouched, mResultCapacity), Result());
  mResultNum = 0;
  mResultTouched = 0;
}

void cAIPositionPickUpWork::sort() {
  if (!mpResult) return;
  // setResultNum takes its count unchecked, so it is cut to the capacity here.
  std::sort(mpResult, mpResult + std::min(mResultNum, mResultCapacity),
            [](const Result& a, const Result& b) { return a.mTotal > b.mTotal; });
}

void cAIPositionPickUpWork::prepareResults(u32 n) {
  if (mResultCapacity < n)
    allocate(n);
  else
    clear();
}

// The list takes ownership: deleteObjectWorks deletes what is appended here.
cAIPositionPickUpObjectWork* cAIPositionPickUpWork::appendObjectWork(cAIPositionPickUpObjectWork* work) {
  if (!work) return nullptr;
  work->mpNext = nullptr;
  if (mpLastWork)
    mpLastWork->mpNext = work;
  else
    mpFirstWork = work;
  mpLastWork = work;
  return work;
}

cAIPositionPickUpObjectWork* cAIPositionPickUpWork::findObjectWork(const ZeObject* owner) const {
  // Records are searched in the order appended, so the first of two with the same owner wins.
  for (cAIPositionPickUpObjectWork* w = mpFirstWork; w; w = w->mpNext)
    if (w->mpOwner == owner) return w;
  return nullptr;
}

void cAIPositionPickUpWork::deleteObjectWorks() {
  for (cAIPositionPickUpObjectWork* w = mpFirstWork; w;) {
    cAIPositionPickUpObjectWork* next = w->mpNext;
    delete w;
    w = next;
  }
  mpFirstWork = mpLastWork = nullptr;
}
