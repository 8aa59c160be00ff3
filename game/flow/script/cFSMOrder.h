// Scripted orders: a set of orders that a stage's state machines run. This
// form holds what the stage flow reads of it: the enable bit ("IsEnable").
#pragma once

#include "core/object/ZeObject.h"

class cFSMOrder : public ZeObject {
  ZE_DTI_DECLARE(cFSMOrder)
public:
  void registerProperties(ZePropertyList* list) override;

  bool getIsEnable() const { return (mFlag & 1) != 0; }
  // Only the low byte of the value counts.
  void setIsEnable(bool on) { mFlag = on ? u8(mFlag | 1) : u8(mFlag & ~1); }

  u8 mFlag = 0;
};
