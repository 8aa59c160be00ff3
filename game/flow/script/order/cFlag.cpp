// The bit set's words.
#include "game/flow/script/order/cFlag.h"

#include <cstring>

#include "core/ZeHeap.h"

ZE_DTI_DEFINE(cFlag, ZeObject, 0, 0)

cFlag::cFlag(u32 bitNum) : mBitNum(bitNum) {
  const u32 words = wordNumOf(bitNum);
  if (!words) return;
  mpBits = static_cast<u32*>(ZeHeap::allocGlobal(words * u32(sizeof(u32)), 16));
  // After a failed allocation mBitNum keeps the requested number, so users must go by getWordNum,
  // which then gives 0.
  if (mpBits) std::memset(mpBits, 0, words * sizeof(u32));
}

cFlag::~cFlag() { ZeHeap::freeGlobal(mpBits); }
