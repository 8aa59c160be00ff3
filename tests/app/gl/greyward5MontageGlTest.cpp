// The program's main system on the GL backend plays stage 100 from the demo
// tree. The humanoid of enemy list 6 placed with montage number 100 (a
// number that names no entry of its montage) draws its helmet and pack (the
// parts of its montage's keys 1 and 14), and they go when the test hides
// those parts: its bald head shows where the helmet was and its back is bare
// ("montage_100.png", "montage_100_bare.png", "montage_100_back.png",
// "montage_100_back_bare.png"). And the level's
// surfaces draw with their normal and gloss maps: the paving's picture
// changes when the settings turn the maps off ("surface_maps.png",
// "surface_maps_flat.png"). The pictures stay in the build folder.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <vector>

#include "core/app/sApp.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/manager/sEnemy.h"
#include "platform/input/Input.h"
#include "platform/os/Clock.h"
#include "render/shader/sShader.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/model/EnemyFigures.h"
#include "tools/model/FigureBuilder.h"
#include "tools/stage/StageEnemies.h"

namespace {

class MontageGl : public demogl::DemoStagePlayGl {};

TEST_F(MontageGl, MontageHundredsHumanoidDrawsItsHelmetAndPackUntilTheyAreHidden) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  frames(30);
  const stagetool::StageDressedEnemyRow& row = stagetool::kStageEnemyRows2[1];
  ASSERT_EQ(row.mMontageNo, 100u);
  uEm10* hidden = nullptr;
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uEm10* em = sEnemy::get()->getWork(n) ? sEnemy::get()->getWork(n)->castTo<uEm10>() : nullptr)
      if (std::hypot(em->mPos.x - row.mPlace.mPos[0], em->mPos.z - row.mPlace.mPos[2]) < 300.0f) hidden = em;
  ASSERT_NE(hidden, nullptr);
  ASSERT_TRUE(hidden->getPartDisp(stagetool::kEnemyKeyPart1));
  ASSERT_TRUE(hidden->getPartDisp(stagetool::kEnemyKeyPart14));
  // Each view: the picture as placed, a control picture a few frames later
  // (the idle's own motion must change little), then the picture with the
  // parts hidden, at a point on the helmet (from ahead: it faces -z; olive
  // over skin) or on the pack (from behind; tan over the olive uniform, a
  // smaller change); then the parts are shown again.
  const ZeVector3 at = hidden->mPos;
  const auto view = [&](const ZeVector3& eye, const ZeVector3& target, const std::function<ZeVector3()>& point,
                        const std::string& name, const char* what, f64 least) {
    SCOPED_TRACE(name);
    const std::vector<u8> geared = captureHeld(eye, target, 60, name, &mW, &mH);
    ASSERT_FALSE(geared.empty());
    const ZeVector3 p = point();
    const std::vector<u8> control = captureHeld(eye, target, 4, name + "_control", &mW, &mH);
    hidden->setPartDisp(false, stagetool::kEnemyKeyPart1);
    hidden->setPartDisp(false, stagetool::kEnemyKeyPart14);
    const std::vector<u8> bare = captureHeld(eye, target, 4, name + "_bare", &mW, &mH);
    hidden->setPartDisp(true, stagetool::kEnemyKeyPart1);
    hidden->setPartDisp(true, stagetool::kEnemyKeyPart14);
    const f64 still = demogl::meanChangeAround(geared, control, p, 2, mW, mH);
    const f64 change = demogl::meanChangeAround(geared, bare, p, 2, mW, mH);
    std::cout << name << ": change at the " << what << " " << change << ", control " << still << "\n";
    EXPECT_GE(still, 0.0) << "the point is off the picture";
    EXPECT_LT(still, 8.0) << "the picture changes by itself there: the test shows nothing";
    EXPECT_GT(change, least) << "the " << what << " was not drawn when shown, or drawn while hidden";
  };
  const auto helmetTop = [&] {
    const ZeMatrix& head = hidden->getJointMatrix(figureBuild::kEnemyHeadNumber);
    return ZeVector3(head.m[3].x, head.m[3].y + 17.0f, head.m[3].z);
  };
  // The pack's middle, 12 cm behind the chest joint and a little above it.
  const f32 scale = enemyFigures::humanoidLook(enemyFigures::kEm10).scale;
  const auto packMiddle = [&] {
    const ZeMatrix& chest = hidden->getJointMatrix(figureBuild::humanoidSkeleton()[figureBuild::kChest].number);
    return chest.transformPoint(ZeVector3(0.0f, 3.0f * scale, -12.0f * scale));
  };
  view(at + ZeVector3(-70.0f, 165.0f, -190.0f), at + ZeVector3(0.0f, 130.0f, 0.0f), helmetTop, "montage_100", "helmet", 20.0);
  view(at + ZeVector3(60.0f, 150.0f, 200.0f), at + ZeVector3(0.0f, 120.0f, 0.0f), packMiddle, "montage_100_back", "pack", 10.0);
}

TEST_F(MontageGl, TheLevelsSurfacesDrawWithTheirNormalAndGlossMaps) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  frames(30);
  // Looking down on the paving near the yard's middle.
  const ZeVector3 eye(-600.0f, 260.0f, -300.0f), target(-600.0f, 0.0f, 150.0f);
  const std::vector<u8> mapped = captureHeld(eye, target, 60, "surface_maps", &mW, &mH);
  ASSERT_FALSE(mapped.empty());
  sShader* shader = sShader::get();
  ASSERT_NE(shader, nullptr);
  shader->mNormalMapping = false;
  shader->mSpecular = false;
  const std::vector<u8> flat = captureHeld(eye, target, 4, "surface_maps_flat", &mW, &mH);
  shader->mNormalMapping = shader->mSpecular = true;
  ASSERT_EQ(flat.size(), mapped.size());
  // The lower half of the picture: the paving before the camera.
  u32 changed = 0, all = 0;
  for (u32 y = mH / 2; y < mH; ++y)
    for (u32 x = 0; x < mW; ++x, ++all) {
      const size_t i = (size_t(y) * mW + x) * 4;
      s32 d = 0;
      for (u32 c = 0; c < 3; ++c) d += std::abs(s32(mapped[i + c]) - s32(flat[i + c]));
      changed += d > 6 ? 1u : 0u;
    }
  std::cout << "pixels changed by the maps " << changed << " of " << all << "\n";
  EXPECT_GT(changed, all / 4) << "the paving looks the same with and without its maps";
}

}  // namespace
