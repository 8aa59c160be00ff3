// What the single-enemy benchmarks share: the frame rate of one base frame
// per step over a throw-away resource root, and enemies and players made by
// their systems, with the enemy's action table built, both active.
#pragma once

#include <cstddef>

#include "bench/game/BenchPlainPlayer.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/player/uPlayer.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace enemybench {

// The seeded draws of the record makers: a linear congruential step.
inline u32 nextRandom(u32& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// A word of the pool's bits, each drawn on its own with a chance of 1 in `odds`.
template <size_t N>
u32 drawBits(const u32 (&pool)[N], u32 odds, u32& state) {
  u32 word = 0;
  for (u32 bit : pool) {
    const u32 draw = nextRandom(state) % odds;
    if (draw == 0) word |= bit;
  }
  return word;
}

inline void useRootAtBaseRate(const gametest::ModelRoot& root) {
  sResource::get()->setRootDirectory(root.string().c_str());
  sFps::get()->mDeltaSec = 1.0f / 30.0f;
  sFps::get()->mTimeSpeed = 1.0f;
}

// Null when the enemy system makes none.
template <class T>
T* makeEnemy() {
  auto* e = static_cast<T*>(sEnemy::get()->create(&T::DTI, sEnemy::kMoveLine, true, 1));
  if (!e) return nullptr;
  e->buildActionTable(e->getActionTable(), e->getActionCount());
  e->setState(cUnit::kStateActive);
  return e;
}

// A player of slot 1 with the given life; null when none is made.
inline uPlayer* makePlayer(s16 life) {
  uPlayer* p = sPlayer::get()->createPlayer(&uBenchPlainPlayer::DTI, 1);
  if (!p) return nullptr;
  p->setState(cUnit::kStateActive);
  p->mLife = p->mLifeMax = life;
  return p;
}

}  // namespace enemybench
