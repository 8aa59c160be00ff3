// The AI toolkit's finder object: each player control unit owns one. Made
// with argument 0 it holds the value 100 and nothing else; the finding
// itself belongs to the toolkit's flock work.
#pragma once

#include "core/object/ZeObject.h"

class cAIFlockFinder : public ZeObject {
  ZE_DTI_DECLARE(cAIFlockFinder)
public:
  static constexpr s32 kValueStart = 100;
  explicit cAIFlockFinder(s32 arg = 0) : mArg(arg) {}
  s32 mArg = 0;
  s32 mValue = kValueStart;
  s32 mWord[6] = {};
};
