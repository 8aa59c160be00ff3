// Shape (morph target) blending of a model unit: sums the weight nodes into
// the per-target weights each frame and records the shape-blend sub-pass of
// a draw. Until the model variants build it out, it has no targets: it keeps
// its owner, the last delta-time factor it was updated with and how often a
// draw asked for its sub-pass, and records nothing; its property list (the
// model's "mShape" entry) is empty.
#pragma once

#include "core/object/ZeObject.h"

class cTrans;
class uModel;

class cShape : public ZeObject {
  ZE_DTI_DECLARE(cShape)
public:
  explicit cShape(uModel* owner = nullptr) : mpOwner(owner) {}

  void updateWeights(f32 deltaTime) {
    mLastDeltaTime = deltaTime;
    ++mUpdateCount;
  }

  // Records the shape-blend sub-pass into the draw context when the shape
  // needs one; without targets none is needed.
  void drawShapeBlend(cTrans* context) { ++mDrawCount; }

  uModel* mpOwner;
  f32 mLastDeltaTime = 0.0f;
  u32 mUpdateCount = 0;
  u32 mDrawCount = 0;
};
