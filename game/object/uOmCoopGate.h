// The heavy gate that players open together: the base the concrete gates
// derive from. Its pushing and opening come with the co-op objects; here only
// its class record, which the scripted gate order tests for.
#pragma once

#include "game/object/uObjModel.h"

class uOmCoopGate : public uObjModel {
  ZE_DTI_DECLARE(uOmCoopGate)
public:
  uOmCoopGate() = default;
  cFSMOrder* createFsmOrder() override;  // a cFSMOrderCoopGate bound to it

  // ---- What the stage scripts reach
  // The gate stands ready to be opened while its sub-routine is 2.
  static constexpr u8 kSubReady = 2;
  u8 getSubRoutine() const { return u8(mRno >> 8 & 0xff); }
  // The script bit: bit 4 of the engaged-player mask, above the four player
  // bits, so the gate opens with no player pushing it.
  static constexpr u8 kScriptBit = 0x10;
  void setScriptBit(bool on) { mPlayerMask = u8(on ? mPlayerMask | kScriptBit : mPlayerMask & ~kScriptBit); }
  bool isScriptBit() const { return mPlayerMask & kScriptBit; }
};
