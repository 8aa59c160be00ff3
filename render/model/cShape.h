// Shape (morph target) blending of a model unit: sums the weight nodes into
// the per-target weights each frame and records the shape-blend sub-pass of
// a draw. This form holds the shape resource, four target slots with the
// resource each holds, the control flags and the slots' blend entries that
// the per-primitive map lookup reads; it keeps its owner, the last
// delta-time factor it was updated with and how often a draw asked for its
// sub-pass. The weight animations and the blend pass itself come with the
// shape blending of the model variants.
#pragma once

#include "core/object/ZeObject.h"
#include "render/trans/cTrans.h"
#include "resource/cResourceRef.h"

class cResource;
class uModel;

class cShape : public ZeObject {
  ZE_DTI_DECLARE(cShape)
public:
  static constexpr u32 kTargetNum = 4;
  // "mAttr" bits.
  enum Attr : u16 {
    kAttrBlendAdd = 0x1,   // a target activated with it blends in mode 1
    kAttrNoBlend = 0x2,    // no blend pass; as an activation flag, blend mode 2
    kAttrDouble = 0x4,     // double-buffered: the previous maps stay readable
    kAttrDisable = 0x8,    // no update, no pass, and primitives find no map
  };
  // "mState" bits.
  enum State : u16 {
    kStateUpdated = 0x1,    // weights updated since the last blend pass
    kStateSecondNew = 0x2,  // the second map set was just made
  };

  // One target slot: the resource it holds and the entry the primitives read.
  struct Target {
    u16 mBlendMode = 0;
    u8 mFlag = 0;
    cTrans::TextureBase* mpMap[2] = {nullptr, nullptr};
    u8 mBufferBit = 0;  // picks, with the renderer's buffer index, the current map
    u16 mWidth = 0;
    u16 mHeight = 0;
    u32 mPart = 0;       // the model part whose primitives read this target
    u32 mUsedFrame = 0;  // frame number in which the map is read next
    // The map a draw reads for the renderer's buffer index.
    cTrans::TextureBase* getMap(u32 bufferIndex) const { return mpMap[(mBufferBit & bufferIndex) & 1]; }
  };

  explicit cShape(uModel* owner = nullptr) : mpOwner(owner) {}

  // Double-buffered, every update swaps each target's two maps.
  void updateWeights(f32 deltaTime) {
    mLastDeltaTime = deltaTime;
    ++mUpdateCount;
    if (!(mAttr & kAttrDouble) || !mbSecondSet) return;
    for (Target& target : mTarget) target.mBufferBit ^= 1;
    mState &= u16(~kStateSecondNew);
  }

  // Records the shape-blend sub-pass into the draw context when the shape
  // needs one; without weight animations none is needed.
  void drawShapeBlend(cTrans* context) { ++mDrawCount; }

  // The shape resource (null: none); a new one restarts the state bits.
  void setShape(cResource* shape);
  cResource* getShape() const { return mShapeResource.get(); }
  // Target slot n's resource (n 0-3; others are ignored). A shape resource
  // gives the slot its first target's part, size and maps; anything else
  // leaves the slot's entry empty.
  void setTargetResource(u32 n, cResource* resource);
  cResource* getTargetResource(u32 n) const { return n < kTargetNum ? mTargetResource[n].get() : nullptr; }
  // "mAttr": switching kAttrDouble on marks the second set as just made, off drops it.
  void setFlags(u16 flags);
  u16 getFlags() const { return mAttr; }
  u16 getState() const { return mState; }
  bool hasSecondSet() const { return mbSecondSet; }

  Target* getTarget(u32 n) { return n < kTargetNum ? &mTarget[n] : nullptr; }
  // The slot whose part is `part` and which holds a resource; null while
  // disabled or when none matches.
  Target* findTarget(u32 part);
  // The same slot, only while double-buffered and enabled with its second
  // set in place and not just made.
  Target* findActiveTarget(u32 part);

  uModel* mpOwner;
  f32 mLastDeltaTime = 0.0f;
  u32 mUpdateCount = 0;
  u32 mDrawCount = 0;

private:
  cResourceRef mShapeResource;
  cResourceRef mTargetResource[kTargetNum];
  Target mTarget[kTargetNum];
  u16 mAttr = 0;
  u16 mState = kStateUpdated;
  bool mbSecondSet = false;
};
