// The pooled shell unit: the case a weapon ejects when it fires. The shell
// manager keeps a fixed pool of them; weapon code sets the in-use byte while a
// shell flies or lies, and the reset puts it back into the pool.
#pragma once

#include <atomic>

#include "game/pawn/weapon/uWeapon.h"

class uWpShellCommon : public uWeapon {
  ZE_DTI_DECLARE(uWpShellCommon)
public:
  static constexpr u32 kKindId = 0x07012B00;
  uWpShellCommon() = default;

  // Back into the pool: free, not moved, not drawn (its stuck-on decals and
  // effects would stop here).
  virtual void reset() {
    mbInUse.store(0, std::memory_order_relaxed);
    setMove(false);
    setDraw(false);
  }

  u32 mSerial = 0;  // numbered by the shell manager
  // Written by the weapon that holds the shell (on a job thread while units
  // move), read by the manager's search.
  std::atomic<u8> mbInUse{0};
};
