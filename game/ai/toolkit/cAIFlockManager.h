// The flock module: the bodies that registered themselves this frame, kept in
// two buffers so that finders read what was registered between the two most
// recent moves while the next frame's bodies go into the other one.
#pragma once

#include "core/math/ZeVector.h"
#include "game/ai/toolkit/cAIModule.h"

class cAIFlockManager : public cAIModule {
  ZE_DTI_DECLARE(cAIFlockManager)
public:
  // One registered body, an upright cylinder: its base centre is mPos +
  // mLowerOffset, its top mPos.y + mUpperOffset.y.
  class ElementInfo : public ZeObject {
    ZE_DTI_DECLARE(ElementInfo)
  public:
    ZeVector3 mPos;
    ZeVector3 mLowerOffset;
    f32 mRadius = 0.0f;
    ZeVector3 mUpperOffset;
    u32 mSpare = 0;  // carried by addElementRecord, read by nobody here
    s32 mWeight = 0;

    f32 getBottom() const { return mPos.y + mLowerOffset.y; }
    f32 getTop() const { return mPos.y + mUpperOffset.y; }
  };

  explicit cAIFlockManager(const char* name = nullptr, u32 capacity = 0);
  ~cAIFlockManager() override;
  cAIFlockManager(const cAIFlockManager&) = delete;
  cAIFlockManager& operator=(const cAIFlockManager&) = delete;

  // Each fills the next record of the write buffer; false (nothing written)
  // once it holds `capacity` bodies this frame.
  bool addElement(const ZeVector3& position, f32 radius, f32 height, s32 weight);
  bool addElementSpan(const ZeVector3& position, f32 radius, f32 bottom, f32 top, s32 weight);
  bool addElementRecord(const ElementInfo& record);
  // Flips the buffers: the one written until now is what finders read.
  void move() override;

  u32 getCapacity() const { return mCapacity; }
  // The read buffer: the bodies registered between the two latest moves.
  u32 getElementNum() const { return mCount[1 - mWriteIndex]; }
  const ElementInfo* getElement(u32 n) const {
    return n < getElementNum() ? &mpBuffer[1 - mWriteIndex][n] : nullptr;
  }
  u32 getWriteCount() const { return mCount[mWriteIndex]; }

private:
  ElementInfo* nextRecord();

  u32 mCapacity;
  ElementInfo* mpBuffer[2] = {};
  u32 mCount[2] = {};
  u32 mWriteIndex = 0;
};
