// The character's shape-blend member: the model's shape blending fed by the
// resources the character loads (one shape resource and four target
// resources, each held by a reference of its own) and a choice of the
// target that is active in this frame.
#pragma once

#include "render/model/cShape.h"

class cShapeEx : public cShape {
  ZE_DTI_DECLARE(cShapeEx)
public:
  static constexpr s32 kNoTarget = 4;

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

  cResource* getShapeRes() const { return mpShapeRes.get(); }
  cResource* getTargetRes(u32 n) const { return n < kTargetNum ? mpTargetRes[n].get() : nullptr; }

  cResourceRef mpShapeRes;
  cResourceRef mpTargetRes[kTargetNum];
  s32 mActiveTarget = kNoTarget;
  bool mbActive = false;
};
