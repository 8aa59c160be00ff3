// A character's or weapon's chain unit: a chain made for its owner from the
// owner's chain resource and added to a move line. Its extended step
// follows the reset when the owner puts the chain back on its pose.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "render/model/uChain.h"

class rChain;
class uNoxModel;

class uChainEx : public uChain {
  ZE_DTI_DECLARE(uChainEx)
public:
  uChainEx() = default;

  // A chain unit for the owner, added to the move line; null when the unit
  // cannot be made or the line cannot take it.
  static uChainEx* createAttached(rChain* chain, uNoxModel* owner, u32 line, s32 value);
  // An owned chain (its fix bit set) in place of the one `held` names, which
  // is let go first; `held` names the new one (none when it cannot be made).
  static uChainEx* replaceOwned(cUnitRef<uChainEx>& held, rChain* chain, uNoxModel* owner, u32 line, s32 value);
  // Lets an owned chain go: its fix bit cleared, killed; nothing for null.
  static void releaseOwned(uChainEx* chain);
  // The step that settles the chain right after a reset.
  virtual void stepExtended() { ++mStepExCount; }

  // What its owner asks of it: the blend ratio toward the motion's pose and
  // the two chain weights (1.0 each after a reset).
  void setWeights(f32 a, f32 b) {
    mWeight[0] = a;
    mWeight[1] = b;
  }
  void resetWeights() { setWeights(1.0f, 1.0f); }
  f32 mBlendRatio = 0.0f;
  f32 mWeight[2] = {1.0f, 1.0f};

  s32 mValue = 0;
  f32 mExtValue = 0.0f;  // the first extension value; objects that carry a rider zero it
  u32 mStepExCount = 0;
};
