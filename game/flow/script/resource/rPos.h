// A list of named positions a pawn takes from its resource table. This form
// holds the positions built in code; the file loader is not here yet.
#pragma once

#include <vector>

#include "core/math/ZeVector.h"
#include "resource/cResource.h"

class rPos : public cResource {
  ZE_DTI_DECLARE(rPos)
public:
  rPos() = default;
  u32 getPosNum() const { return u32(mPos.size()); }
  // Position n; null past the count.
  const ZeVector3* getPos(u32 n) const { return n < mPos.size() ? &mPos[n] : nullptr; }
  void addPos(const ZeVector3& pos) { mPos.push_back(pos); }

private:
  std::vector<ZeVector3> mPos;
};
