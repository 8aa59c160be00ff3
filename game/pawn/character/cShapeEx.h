// The character's shape-blend member: the model's shape blending fed by the
// resources the character loads (one shape resource and four target
// resources, each held by a reference of its own) and a choice of the
// target that is active in this frame.
#pragma once

#include "render/model/cShape.h"
#include "resource/cResourceRef.h"

class cResource;

class cShapeEx : public cShape {
  ZE_DTI_DECLARE(cShapeEx)
public:
  static constexpr u32 kTargetNum = 4;
  static constexpr s32 kNoTarget = 4;
  // Activation flag: the activated target blends in mode 1 (kAttrNoBlend: mode 2).
  static constexpr u16 kAttrBlendAdd = 0x1;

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

  cShapeEx() = default;
  // Members come from the "Unit" heap, 32-byte aligned; null when it is full.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  // Each slot takes its new resource before it gives back the old one.
  void setResources(cResource* shape, cResource* target0, cResource* target1, cResource* target2,
                    cResource* target3);
  // Hands the held shape and target `index` to the blending, with `flags` as
  // its control flags; answers the target's entry (null for an index outside 0-3).
  Target* activateTarget(s32 index, u16 flags);
  // The blending gets no shape and no targets; the held resources stay.
  void deactivate();
  void clearActive() { mbActive = false; }

  // Target slot n's resource (n 0-3; others are ignored). A shape resource
  // gives the slot its first group's part, size and maps; anything else
  // leaves the slot's entry empty.
  void setTargetResource(u32 n, cResource* resource);
  cResource* getTargetResource(u32 n) const { return n < kTargetNum ? mTargetResource[n].get() : nullptr; }
  Target* getTarget(u32 n) { return n < kTargetNum ? &mTarget[n] : nullptr; }
  // The slot whose part is `part` and which holds a resource; null while the
  // blending is disabled or when none matches.
  Target* findSlot(u32 part);
  // The same slot, only while double-buffered and enabled with the second
  // set in place and not just made.
  Target* findActiveSlot(u32 part);

  cResource* getShapeRes() const { return mpShapeRes.get(); }
  cResource* getTargetRes(u32 n) const { return n < kTargetNum ? mpTargetRes[n].get() : nullptr; }

  cResourceRef mpShapeRes;
  cResourceRef mpTargetRes[kTargetNum];
  s32 mActiveTarget = kNoTarget;
  bool mbActive = false;

private:
  cResourceRef mTargetResource[kTargetNum];
  Target mTarget[kTargetNum];
};
