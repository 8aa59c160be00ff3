// The flock module's fixed member buffer.
#include "game/ai/toolkit/cAIFlockManager.h"

ZE_DTI_DEFINE(cAIFlockManager, cAIModule, 0, 0)

bool cAIFlockManager::addElement(const ZeVector3& pos, f32 value1, f32 value2, s32 life) {
  if (mElementNum >= kElementMax) return false;
  Element& e = mElement[mElementNum++];
  e.mPos = pos;
  e.mValue1 = value1;
  e.mVec = ZeVector3(0, 0, 0);
  e.mValue2 = value2;
  e.mLife = life;
  return true;
}
