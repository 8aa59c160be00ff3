// Shape (morph target) blending of a model unit: sums the weight nodes into
// the per-target weights each frame. Until the model variants build it out,
// it keeps its owner and the last delta-time factor it was updated with; its
// property list (the model's "mShape" entry) is empty.
#pragma once

#include "core/object/ZeObject.h"

class uModel;

class cShape : public ZeObject {
  ZE_DTI_DECLARE(cShape)
public:
  explicit cShape(uModel* owner = nullptr) : mpOwner(owner) {}

  void updateWeights(f32 deltaTime) {
    mLastDeltaTime = deltaTime;
    ++mUpdateCount;
  }

  uModel* mpOwner;
  f32 mLastDeltaTime = 0.0f;
  u32 mUpdateCount = 0;
};
