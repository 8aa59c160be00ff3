// Stage 100's pool on the GL backend: over the pool towards the north wall
// its pixels (those that change when the pool is hidden) differ by more than
// 10 on average from the same view with its dynamic reflection off, which
// then mirrors the environment cube its texture blend renders; and its
// ripples move them between two pictures half a second apart, far more than
// the rest of the picture (its curb and walls) changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sTransition.h"
#include "game/pawn/player/uPlayer.h"
#include "render/water/uRefWater.h"
#include "render/water/uTextureBlend.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageWriter.h"

namespace {

class WaterGl : public demogl::DemoStagePlayGl {
protected:
  static cUnit* unitOf(const ZeDTI& dti) {
    for (u32 line = 0; line < sUnit::kLineNum; ++line)
      for (cUnit* unit = sUnit::get()->getLine(line)->getTop(); unit; unit = unit->mpNext)
        if (unit->getDTI() == &dti && unit->isAlive()) return unit;
    return nullptr;
  }
};

TEST_F(WaterGl, ThePoolsReflectionShowsAgainstItsEnvironmentCube) {
  mbBootOnClock = true;
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kStageNo, 1100, &mClock));
  frames(90);
  ASSERT_FALSE(sTransition::get()->isFading());
  for (u32 slot = 0; slot < 2; ++slot)
    if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->setDraw(false);
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  auto* pool = static_cast<uRefWater*>(unitOf(uRefWater::DTI));
  ASSERT_NE(pool, nullptr);
  ASSERT_NE(unitOf(uTextureBlend::DTI), nullptr) << "no texture blend on the stage";
  using namespace courtyard;
  const f32 cx = (kPoolX0 + kPoolX1) * 0.5f;
  const ZeVector3 eye(cx, 200.0f, kPoolZ0 - 150.0f), at(cx, kPoolWater, kPoolZ1 + 200.0f);
  const std::vector<u8> shown = captureHeld(eye, at, 60, "water_pool", &mW, &mH);
  const std::vector<u8> later = captureHeld(eye, at, 30, "water_pool_later", &mW, &mH);
  pool->setDraw(false);
  const std::vector<u8> hidden = captureHeld(eye, at, 2, "water_pool_hidden", &mW, &mH);
  pool->setDraw(true);
  pool->setDynamicReflection(false);
  const std::vector<u8> cube = captureHeld(eye, at, 2, "water_pool_cube", &mW, &mH);
  pool->setDynamicReflection(true);
  ASSERT_EQ(shown.size(), hidden.size());
  ASSERT_EQ(shown.size(), cube.size());
  ASSERT_EQ(shown.size(), later.size());
  f64 sum = 0, moved[2] = {0, 0};
  size_t n = 0, counted[2] = {0, 0};
  for (size_t i = 0; i + 3 < shown.size(); i += 4) {
    s32 change = 0;
    for (u32 c = 0; c < 3; ++c) change += std::abs(s32(shown[i + c]) - s32(hidden[i + c]));
    const bool water = change > 24;
    for (u32 c = 0; c < 3; ++c) moved[water] += std::abs(s32(shown[i + c]) - s32(later[i + c]));
    ++counted[water];
    if (!water) continue;
    for (u32 c = 0; c < 3; ++c) sum += std::abs(s32(shown[i + c]) - s32(cube[i + c]));
    ++n;
  }
  ASSERT_GT(n, 500u) << "the pool is not in the picture";
  std::printf("pool: %zu pixels, mean change %.2f from the reflection to the cube\n", n, sum / f64(n) / 3.0);
  EXPECT_GT(sum / f64(n) / 3.0, 10.0);
  const f64 inside = moved[1] / f64(counted[1]), rest = counted[0] ? moved[0] / f64(counted[0]) : 0.0;
  std::printf("pool: mean change %.2f inside and %.2f elsewhere over half a second\n", inside, rest);
  EXPECT_GT(inside, 1.0) << "the pool's ripples do not move";
  EXPECT_GT(inside, 4.0 * rest);
}

}  // namespace
