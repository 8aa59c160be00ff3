// Stage 100's moving water on the GL backend: the gutter along the east
// wall shows a pattern that moves along it (its pixels, those that change
// when the gutter is hidden, change between two pictures half a second
// apart, far more than the rest of the picture does), and the fountain's
// basin changes more between two such pictures than its curb does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sTransition.h"
#include "game/pawn/player/uPlayer.h"
#include "render/device/sRender.h"
#include "render/water/uFlowingWater.h"
#include "render/water/uInteractiveWater.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/art/preview/PngFile.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageUnits.h"
#include "tools/stage/StageWriter.h"

namespace {

class WaterMotionGl : public demogl::DemoStagePlayGl {
protected:
  static cUnit* unitOf(const ZeDTI& dti) {
    for (u32 line = 0; line < sUnit::kLineNum; ++line)
      for (cUnit* unit = sUnit::get()->getLine(line)->getTop(); unit; unit = unit->mpNext)
        if (unit->getDTI() == &dti && unit->isAlive()) return unit;
    return nullptr;
  }
  void present(u32 n) {
    frames(n);
    sRender::get()->finishTranslation();
    ASSERT_TRUE(gl()->readPresented(&mImage, &mWidth, &mHeight));
    if (const char* shot = std::getenv("GW_WATER_GL_SHOT"))
      pngFile::write(std::string(shot) + std::to_string(mShots++) + ".png", mImage, mWidth, mHeight);
  }
  void play() {
    mbBootOnClock = true;
    ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kStageNo, 1100, &mClock));
    mpPlayer = sPlayer::get()->getPlayer(0);
    ASSERT_NE(mpPlayer, nullptr);
    frames(90);
    ASSERT_FALSE(sTransition::get()->isFading());
    // The humanoids stay out of the pictures.
    for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
      if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  }
  // Frames with the player held at (x, 0, z) facing along `yaw`.
  void hold(f32 x, f32 z, f32 yaw, u32 n) {
    for (u32 i = 0; i < n; ++i) {
      mpPlayer->mPos = ZeVector3(x, 0, z);
      mpPlayer->mQuat = ZeQuaternion(0, std::sin(yaw * 0.5f), 0, std::cos(yaw * 0.5f));
      frame(i + kDrawnFrames >= n);
    }
  }
  // The pixels that change by more than 24 when `unit` is hidden for a frame.
  std::vector<size_t> pixelsOf(cUnit* unit, f32 x, f32 z, f32 yaw) {
    const std::vector<u8> shown = mImage;
    unit->setDraw(false);
    hold(x, z, yaw, 2);
    present(1);
    unit->setDraw(true);
    std::vector<size_t> out;
    for (size_t i = 0; i + 3 < shown.size(); i += 4) {
      s32 change = 0;
      for (u32 c = 0; c < 3; ++c) change += std::abs(s32(shown[i + c]) - s32(mImage[i + c]));
      if (change > 24) out.push_back(i);
    }
    mImage = shown;
    return out;
  }
  // The mean change of the pixels `at` (all others when `outside`) between
  // two pictures.
  static f64 meanChange(const std::vector<u8>& a, const std::vector<u8>& b, const std::vector<size_t>& at,
                        bool outside) {
    std::vector<bool> in(a.size() / 4, false);
    for (size_t i : at) in[i / 4] = true;
    f64 sum = 0;
    size_t n = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4) {
      if (in[i / 4] == outside) continue;
      for (u32 c = 0; c < 3; ++c) sum += std::abs(s32(a[i + c]) - s32(b[i + c]));
      ++n;
    }
    return n ? sum / f64(n) : 0.0;
  }

  uPlayer* mpPlayer = nullptr;
  std::vector<u8> mImage;
  u32 mWidth = 0, mHeight = 0, mShots = 0;
};

TEST_F(WaterMotionGl, TheGutterFlowsAndTheFountainRipples) {
  play();
  if (HasFatalFailure()) return;
  using namespace stagetool;
  cUnit* gutter = unitOf(uFlowingWater::DTI);
  ASSERT_NE(gutter, nullptr);
  // West of the gutter's middle, facing east along +x: the gutter runs
  // across the picture in front of the wall.
  const f32 x = kGutterX0 - 250.0f, z = (kGutterZ0 + kGutterZ1) * 0.5f, east = 1.5707963f;
  hold(x, z, east, 90);
  present(1);
  const std::vector<size_t> water = pixelsOf(gutter, x, z, east);
  ASSERT_GT(water.size(), 500u) << "the gutter is not in the picture";
  const std::vector<u8> before = mImage;
  hold(x, z, east, 30);
  present(1);
  const f64 inside = meanChange(before, mImage, water, false), rest = meanChange(before, mImage, water, true);
  std::printf("gutter: %zu pixels, mean change %.2f inside, %.2f elsewhere\n", water.size(), inside, rest);
  EXPECT_GT(inside, 2.0);
  EXPECT_GT(inside, 4.0 * rest);

  cUnit* fountain = unitOf(uInteractiveWater::DTI);
  ASSERT_NE(fountain, nullptr);
  // South of the basin looking north over it.
  using namespace courtyard;
  const f32 fx = (kFountainX0 + kFountainX1) * 0.5f, fz = kFountainZ0 - 260.0f, north = 0.0f;
  hold(fx, fz, north, 90);
  present(1);
  const std::vector<size_t> basin = pixelsOf(fountain, fx, fz, north);
  ASSERT_GT(basin.size(), 500u) << "the fountain is not in the picture";
  const std::vector<u8> first = mImage;
  hold(fx, fz, north, 30);
  present(1);
  const f64 rings = meanChange(first, mImage, basin, false), around = meanChange(first, mImage, basin, true);
  std::printf("fountain: %zu pixels, mean change %.2f inside, %.2f elsewhere\n", basin.size(), rings, around);
  EXPECT_GT(rings, 4.0 * around);
}

}  // namespace
