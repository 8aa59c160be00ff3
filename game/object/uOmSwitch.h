// The one-seat lever switch, the pulley switch and the stage truck, with only what the
// partner's stage routines read of them: the switch's state (1 on), the
// seat a player took (0 or 1; -1 none) and that player's number. Their own
// behaviour comes with the object kinds.
#pragma once

#include "game/object/uObjModel.h"

class uOmSwitch : public uObjModel {
  ZE_DTI_DECLARE(uOmSwitch)
public:
  static constexpr s32 kSeatNone = -1;
  s32 getSwitchState() const { return mSwitchState; }
  bool isOn() const { return getSwitchState() == 1; }
  // The switch counts as finished while it is on.
  bool getOmFlag() const override { return isOn(); }
  s32 mSwitchState = 0;
  s32 mSeat = kSeatNone;
  s32 mSeatPlayerNo = -1;
};

// The pulley switch: the routines read its current action (0 waiting, 5
// and 6 pulled part way and home).
class uOmSwitchPulley : public uObjModel {
  ZE_DTI_DECLARE(uOmSwitchPulley)
};

class uOm1303_Truck : public uObjModel {
  ZE_DTI_DECLARE(uOm1303_Truck)
};
