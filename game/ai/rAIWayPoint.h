// Way-point resources ("way"): the numbered positions of a stage that the
// position pick-up takes as its candidates. Kept as the file's bytes.
#pragma once

#include "resource/cImageResource.h"

class rAIWayPoint : public cImageResource {
  ZE_DTI_DECLARE(rAIWayPoint)
public:
  static constexpr const char* kExtension = "way";
  rAIWayPoint() { mAttr = 0x12; }
  const char* getExtension() override { return kExtension; }
};
