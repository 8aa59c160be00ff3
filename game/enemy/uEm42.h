// Enemy 42 and its core: the boss whose weak parts the lock-on launcher
// locks onto (records only; their behaviour comes with the enemy itself).
#pragma once

#include "game/enemy/uEmKinds.h"

class uEm42 : public uEnemy, public uEmPartWords {
  ZE_DTI_DECLARE(uEm42)
public:
  static constexpr u32 kKindId = 0x03004200;
  uEm42() = default;
  cFSMOrder* createFsmOrder() override;  // a cFSMOrderEm42 bound to it
  GW_ENEMY_NET_SYNC()
};

// The core units of enemy 42 (no kind word of their own yet).
class uEm42Core : public uEnemy, public uEmPartWords {
  ZE_DTI_DECLARE(uEm42Core)
public:
  uEm42Core() = default;
  GW_ENEMY_NET_SYNC()
};
