// The flock module's two registration buffers.
#include "game/ai/toolkit/cAIFlockManager.h"

// Collects bodies into two arrays allocated once, so registering one only fills the next slot.
// Writers use mpBuffer[mWriteIndex] and readers the other; move swaps the roles. A body therefore
// becomes readable at the next move and must be registered again to appear after the following
// one.
ZE_DTI_DEFINE(cAIFlockManager, cAIModule, 0, 0)
ZE_DTI_DEFINE(cAIFlockManager::ElementInfo, ZeObject, 0, 0)

cAIFlockManager::cAIFlockManager(const char* name, u32 capacity) : cAIModule(name), mCapacity(capacity) {
  for (ElementInfo*& buffer : mpBuffer) buffer = capacity ? new ElementInfo[capacity] : nullptr;
  // Without its buffers the module registers nothing.
  if (capacity && (!mpBuffer[0] || !mpBuffer[1])) mCapacity = 0;
}

cAIFlockManager::~cAIFlockManager() {
  for (ElementInfo* buffer : mpBuffer) delete[] buffer;
}

cAIFlockManager::ElementInfo* cAIFlockManager::nextRecord() {
  u32& count = mCount[mWriteIndex];
  if (count >= mCapacity) return nullptr;
  return &mpBuffer[mWriteIndex][count++];
}

bool cAIFlockManager::addElement(const ZeVector3& position, f32 radius, f32 height, s32 weight) {
  return addElementSpan(position, radius, 0.0f, height, weight);
}

bool cAIFlockManager::addElementSpan(const ZeVector3& position, f32 radius, f32 bottom, f32 top, s32 weight) {
  ElementInfo* e = nextRecord();
  if (!e) return false;
  // mSpare keeps what the slot last held, since only addElementRecord writes it.
  e->mPos = position;
  e->mLowerOffset = ZeVector3(0.0f, bottom, 0.0f);
  e->mRadius = radius;
  e->mUpperOffset = ZeVector3(0.0f, top, 0.0f);
  e->mWeight = weight;
  return true;
}

bool cAIFlockManager::addElementRecord(const ElementInfo& record) {
  ElementInfo* e = nextRecord();
  if (!e) return false;
  e->mPos = record.mPos;
  e->mLowerOffset = record.mLowerOffset;
  e->mRadius = record.mRadius;
  e->mUpperOffset = record.mUpperOffset;
  e->mSpare = record.mSpare;
  e->mWeight = record.mWeight;
  return true;
}

void cAIFlockManager::move() {
  mWriteIndex = 1 - mWriteIndex;
  // Only the count is reset; old records stay until new ones overwrite them.
  mCount[mWriteIndex] = 0;
}
