// The work record of position pick-ups, owned by the caller and reused across
// queries: the querying unit, the kept way points with their total scores
// (best first once a query ran), and per-object records that filters and
// evaluations keep between queries.
#pragma once

#include "core/object/ZeObject.h"
#include "game/ai/resource/rAIWayPoint.h"

class cAIPositionPickUp;
class cUnit;

// What one filter or evaluation keeps in a work record (its owner).
class cAIPositionPickUpObjectWork : public ZeObject {
  ZE_DTI_DECLARE(cAIPositionPickUpObjectWork)
public:
  explicit cAIPositionPickUpObjectWork(const ZeObject* owner = nullptr) : mpOwner(owner) {}
  const ZeObject* mpOwner;
  cAIPositionPickUpObjectWork* mpNext = nullptr;
};

class cAIPositionPickUpWork : public ZeObject {
  ZE_DTI_DECLARE(cAIPositionPickUpWork)
public:
  struct Result {
    const rAIWayPoint::Node* mpNode = nullptr;
    s32 mTotal = 0;
  };

  cAIPositionPickUpWork() = default;
  ~cAIPositionPickUpWork() override;
  cAIPositionPickUpWork(const cAIPositionPickUpWork&) = delete;
  cAIPositionPickUpWork& operator=(const cAIPositionPickUpWork&) = delete;

  // The way point of result n; null at or past the count, or without storage.
  const rAIWayPoint::Node* getResult(u32 n) const;
  u32 getResultNum() const { return mResultNum; }
  u32 getResultCapacity() const { return mResultCapacity; }
  // Entry n below the capacity, else null.
  Result* getResultEntry(u32 n) {
    if (n >= mResultCapacity || !mpResult) return nullptr;
    if (n >= mResultTouched) mResultTouched = n + 1;
    return &mpResult[n];
  }
  void setResultNode(u32 n, const rAIWayPoint::Node* node) {
    if (Result* entry = getResultEntry(n)) entry->mpNode = node;
  }
  // n zeroed entries in place of the old ones, count 0; false (no storage)
  // when they cannot be had.
  bool allocate(u32 n);
  // Zeroes the entries, count 0.
  void clear();
  // Highest total first; equal totals in no set order.
  void sort();
  // Room for n entries: allocate when the capacity is smaller, else clear.
  void prepareResults(u32 n);
  void setResultNum(u32 n) { mResultNum = n; }

  // Per-object records, deleted with the work record.
  cAIPositionPickUpObjectWork* appendObjectWork(cAIPositionPickUpObjectWork* work);
  cAIPositionPickUpObjectWork* findObjectWork(const ZeObject* owner) const;
  void deleteObjectWorks();

  cUnit* mpSubject = nullptr;  // the querying unit, read within the query only
  const cAIPositionPickUp* mpPickUp = nullptr;  // the module that ran last

private:
  Result* mpResult = nullptr;
  u32 mResultCapacity = 0;
  u32 mResultNum = 0;
  // Entries past this one were never handed out since the last clear: still
  // zero, so a clear leaves them alone (a query over thousands of way points
  // that keeps a few clears a few).
  u32 mResultTouched = 0;
  cAIPositionPickUpObjectWork* mpFirstWork = nullptr;
  cAIPositionPickUpObjectWork* mpLastWork = nullptr;
};
