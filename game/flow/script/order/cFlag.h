// A general bit set: whole u32 words that its users read and write directly
// (the navigation node pick-up marks nodes in one). All bits start clear.
#pragma once

#include "core/object/ZeObject.h"

class cFlag : public ZeObject {
  ZE_DTI_DECLARE(cFlag)
public:
  static constexpr u32 kDefaultBitNum = 256;
  cFlag() : cFlag(kDefaultBitNum) {}
  // (n - 1) / 32 + 1 words; no bits at all hold no words.
  explicit cFlag(u32 bitNum);
  ~cFlag() override;
  cFlag(const cFlag&) = delete;
  cFlag& operator=(const cFlag&) = delete;

  static u32 wordNumOf(u32 bitNum) { return bitNum ? (bitNum - 1) / 32 + 1 : 0; }
  u32 getWordNum() const { return mpBits ? wordNumOf(mBitNum) : 0; }

  u32* mpBits = nullptr;  // owned, 16-byte aligned; null when allocation failed
  u32 mBitNum = 0;
};
