// The dead body lying on a stage: what its placement record and its scripted
// order set reach of it (montage number, script state, fix flags). Its own
// motion and pose logic come with the object kinds.
#pragma once

#include "game/object/uObjModel.h"

class uOmDead : public uObjModel {
  ZE_DTI_DECLARE(uOmDead)
public:
  uOmDead() = default;
  cFSMOrder* createFsmOrder() override;  // a cFSMOrderDead bound to it
  // Script states the "DeadSet" order writes: -1 entered, 1 to 4 by its
  // kind, 5 while the body is not active yet.
  s32 mScriptState = 0;
  u32 mFixFlag = 0;
  // The pose number kept within the body's montage set (in signed 32-bit
  // arithmetic: the hundreds kept, the rest below the set's count; below -1
  // gives -1); a body without a set (count 0) stores it as it is.
  void setMontageNo(s32 n);
  s32 mMontageNo = -1;
  s32 mMontageSetNum = 0;
};
