// Goal-position lists ("glp"): the goal markers of the map display, each
// valid for a range of scenario numbers. Kept as the file's bytes.
#pragma once

#include "resource/cImageResource.h"

class rGoalPos : public cImageResource {
  ZE_DTI_DECLARE(rGoalPos)
public:
  static constexpr const char* kExtension = "glp";
  rGoalPos() { mAttr = 0x12; }
  const char* getExtension() override { return kExtension; }
};
