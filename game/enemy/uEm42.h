// Enemy 42 and its core: the boss whose weak parts the lock-on launcher
// locks onto (records only; their behaviour comes with the enemy itself).
#pragma once

#include "game/enemy/uEmKindBase.h"

class uEm42Core;

// Its exposed flags: bit 0 its weak part open to a shot. Its four cores are
// units of their own. Its actions keep both.
class uEm42 : public uEnemy {
  ZE_DTI_DECLARE(uEm42)
public:
  static constexpr u32 kKindId = 0x03004200;
  static constexpr u32 kCoreNum = 4;
  uEm42() = default;
  cFSMOrder* createFsmOrder() override;  // a cFSMOrderEm42 bound to it
  u32 mExposedFlags = 0;
  cUnitRef<uEm42Core> mpCore[kCoreNum];
  GW_ENEMY_NET_SYNC()
};

// The core units of enemy 42 (no kind word of their own yet). Exposed flag
// bit 7: the core shows the spot the lock-on bomb sticks to.
class uEm42Core : public uEnemy {
  ZE_DTI_DECLARE(uEm42Core)
public:
  uEm42Core() = default;
  u32 mExposedFlags = 0;
  GW_ENEMY_NET_SYNC()
};

// What enemy 42 splits into. Only what the co-op layer needs of them so far:
// their classes, the parent each came from and the slime's state the host's
// split record carries. The family's sync records carry the enemy's two
// sync words (for the slime its leap: mSyncValue holds the distance's f32
// bits).
class uEm42Slime : public uEnemy {
  ZE_DTI_DECLARE(uEm42Slime)
public:
  static constexpr u32 kKindId = 0x03004202;
  uEm42Slime() = default;
  cUnitRef<uEm42> mpParent;
  u8 mSplitByte = 0;
  u8 mbSplitFlag = 0;
  u32 mSplitWord[2] = {};
  GW_ENEMY_NET_SYNC()
};

class uEm42Tentacle : public uEnemy {
  ZE_DTI_DECLARE(uEm42Tentacle)
public:
  static constexpr u32 kKindId = 0x03004203;
  uEm42Tentacle() = default;
  cUnitRef<uEm42> mpParent;
  GW_ENEMY_NET_SYNC()
};
