// The animated model unit, as far as the resources that write into it need:
// the model it shows, its scale (from uCoord) and its part display bits.
#pragma once

#include "core/unit/uCoord.h"

class rModel;

class uModel : public uCoord {
  ZE_DTI_DECLARE(uModel)
public:
  static constexpr u32 kPartMax = 512;
  static constexpr u32 kPartWords = kPartMax / 32;

  uModel() = default;

  // Part display bit n (bit n mod 32 of word n / 32); numbers of 512 and
  // above read as hidden and are not written.
  bool getPartDisp(u32 n) const { return n < kPartMax && (mPartsDisp[n >> 5] >> (n & 31) & 1u); }
  void setPartDisp(bool on, u32 n) {
    if (n >= kPartMax) return;
    const u32 bit = 1u << (n & 31);
    mPartsDisp[n >> 5] = on ? (mPartsDisp[n >> 5] | bit) : (mPartsDisp[n >> 5] & ~bit);
  }
  void setAllPartsDisp(bool on) {
    for (u32& word : mPartsDisp) word = on ? ~0u : 0u;
  }

  rModel* mpModel = nullptr;  // not owned here
  u32 mPartsDisp[kPartWords] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u,
                                ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
};
