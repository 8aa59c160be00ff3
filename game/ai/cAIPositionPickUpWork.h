// The work record of one position pick-up: the subject the query is made for
// and one result per way point (its number and total score), sorted by total
// once the query ran. This form carries the table; the pick-up that fills it
// is not here yet.
#pragma once

#include <vector>

#include "core/object/ZeObject.h"

class cUnit;

class cAIPositionPickUpWork : public ZeObject {
  ZE_DTI_DECLARE(cAIPositionPickUpWork)
public:
  struct Result {
    u32 mWayPoint = 0;
    s32 mTotal = 0;
  };

  // One empty result per way point.
  void resizeResults(u32 n) { mResult.assign(n, Result()); }
  u32 getResultNum() const { return u32(mResult.size()); }
  const Result* getResult(u32 n) const { return n < mResult.size() ? &mResult[n] : nullptr; }

  cUnit* mpSubject = nullptr;  // read within the query only
  std::vector<Result> mResult;
};
