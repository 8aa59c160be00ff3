// The flock module: this frame's flock members, kept in a fixed buffer.
#pragma once

#include "core/math/ZeVector.h"
#include "game/ai/toolkit/cAIModule.h"

class cAIFlockManager : public cAIModule {
  ZE_DTI_DECLARE(cAIFlockManager)
public:
  // One member of this frame's flock: where it stands, its two distances, a
  // vector the flock fills, and its life.
  struct Element {
    ZeVector3 mPos;
    f32 mValue1 = 0;
    ZeVector3 mVec;
    f32 mValue2 = 0;
    s32 mLife = 0;
  };
  static constexpr u32 kElementMax = 256;

  explicit cAIFlockManager(const char* name = nullptr, u32 value = 0) : cAIModule(name), mValue(value) {}
  u32 getValue() const { return mValue; }
  // Appends to the fixed buffer; false (nothing written) once it is full.
  bool addElement(const ZeVector3& pos, f32 value1, f32 value2, s32 life);
  u32 getElementNum() const { return mElementNum; }
  const Element* getElement(u32 n) const { return n < mElementNum ? &mElement[n] : nullptr; }
  // The frame's list starts empty again.
  void clearElements() { mElementNum = 0; }

private:
  u32 mValue;
  u32 mElementNum = 0;
  Element mElement[kElementMax];
};
