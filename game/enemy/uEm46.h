// The gimmick enemy (its class record is defined with the other kinds).
#pragma once

#include "game/enemy/uEmKindBase.h"

// The gimmick enemy that other members drive by event: the event byte its
// owner's event sets on every copy and its two kind timers (values as the
// owner sets them; its own work reads them).
class uEm46 : public uEnemy {
  ZE_DTI_DECLARE(uEm46)
public:
  static constexpr u32 kKindId = 0x03004600;
  static constexpr s32 kTimerNum = 2;
  uEm46() = default;
  void setTimer(s32 n, s32 value) override {
    if (n >= 0 && n < kTimerNum) mTimer[n] = value;
  }
  u8 mEventByte = 0;
  s32 mTimer[kTimerNum] = {};
  GW_ENEMY_NET_SYNC()
};
