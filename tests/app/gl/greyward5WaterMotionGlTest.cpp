// Stage 100's moving water on the GL backend: the gutter along the east
// wall shows a pattern that moves along it (its pixels, those that change
// when the gutter is hidden, change between two pictures half a second
// apart, far more than the rest of the picture does); the fountain's water
// changes between two such pictures far more than its curb does, and much
// less once its rain and edge waves stop. On stage 114 the water flooding
// the loading dock covers more of a grazing view of its top at high tide
// than at low tide. From over the walkway the sea shows beyond the north
// wall, in its colour, and moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sTransition.h"
#include "game/pawn/player/uPlayer.h"
#include "render/water/uFlatWater.h"
#include "render/water/uFlowingWater.h"
#include "render/water/uInteractiveWater.h"
#include "render/water/uOceanWater.h"
#include "tests/app/gl/DemoStageGlFixture.h"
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
  void play(s32 stage = stagetool::kStageNo) {
    mbBootOnClock = true;
    ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stage, 1100, &mClock));
    mpPlayer = sPlayer::get()->getPlayer(0);
    ASSERT_NE(mpPlayer, nullptr);
    frames(90);
    ASSERT_FALSE(sTransition::get()->isFading());
    // The players and the humanoids stay out of the pictures.
    for (u32 slot = 0; slot < 2; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->setDraw(false);
    for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
      if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  }
  // The picture after `n` frames of the camera held at `eye` towards `target`.
  std::vector<u8> look(const ZeVector3& eye, const ZeVector3& target, u32 n, const std::string& file) {
    return captureHeld(eye, target, n, file, &mW, &mH);
  }
  // The pixels that change by more than 24 when `unit` is hidden for a frame.
  std::vector<size_t> pixelsOf(cUnit* unit, const std::vector<u8>& shown, const ZeVector3& eye,
                               const ZeVector3& target, const std::string& file) {
    unit->setDraw(false);
    const std::vector<u8> hidden = look(eye, target, 2, file);
    unit->setDraw(true);
    std::vector<size_t> out;
    for (size_t i = 0; i + 3 < shown.size() && i + 3 < hidden.size(); i += 4) {
      s32 change = 0;
      for (u32 c = 0; c < 3; ++c) change += std::abs(s32(shown[i + c]) - s32(hidden[i + c]));
      if (change > 24) out.push_back(i);
    }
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
};

TEST_F(WaterMotionGl, TheGutterFlowsAlongItself) {
  play();
  if (HasFatalFailure()) return;
  using namespace stagetool;
  cUnit* gutter = unitOf(uFlowingWater::DTI);
  ASSERT_NE(gutter, nullptr);
  // From the west, above the paving, down along the gutter's middle.
  const ZeVector3 eye(kGutterX0 - 260.0f, 220.0f, -300.0f), at(kGutterX0 + 50.0f, 0.0f, 0.0f);
  const std::vector<u8> before = look(eye, at, 60, "water_gutter");
  const std::vector<size_t> water = pixelsOf(gutter, before, eye, at, "water_gutter_hidden");
  ASSERT_GT(water.size(), 500u) << "the gutter is not in the picture";
  const std::vector<u8> later = look(eye, at, 30, "water_gutter_later");
  const f64 inside = meanChange(before, later, water, false), rest = meanChange(before, later, water, true);
  std::printf("gutter: %zu pixels, mean change %.2f inside, %.2f elsewhere\n", water.size(), inside, rest);
  EXPECT_GT(inside, 2.0);
  EXPECT_GT(inside, 4.0 * rest);
}

// From over the walkway along the north wall, looking north over its top:
// the band beyond the wall is the sea (its pixels change when it is
// hidden), in its own colour (bluer than it is red), and its waves move it
// between two pictures half a second apart. (The target is just beyond the
// wall's top: the play camera keeps its eye in the target's sight.)
TEST_F(WaterMotionGl, TheSeaShowsBeyondTheNorthWallAndMoves) {
  play();
  if (HasFatalFailure()) return;
  using namespace courtyard;
  cUnit* sea = unitOf(uOceanWater::DTI);
  ASSERT_NE(sea, nullptr);
  const ZeVector3 eye(0.0f, kWallHeight + 250.0f, kHalfZ - 300.0f), at(0.0f, kWallHeight + 50.0f, kHalfZ + 300.0f);
  const std::vector<u8> before = look(eye, at, 60, "water_sea");
  const std::vector<size_t> water = pixelsOf(sea, before, eye, at, "water_sea_hidden");
  ASSERT_GT(water.size(), 500u) << "the sea is not in the picture";
  f64 red = 0, blue = 0;
  for (size_t i : water) red += before[i + 0], blue += before[i + 2];
  const std::vector<u8> later = look(eye, at, 30, "water_sea_later");
  const f64 inside = meanChange(before, later, water, false), rest = meanChange(before, later, water, true);
  std::printf("sea: %zu pixels, red %.1f blue %.1f, mean change %.2f inside, %.2f elsewhere\n", water.size(),
              red / f64(water.size()), blue / f64(water.size()), inside, rest);
  EXPECT_GT(blue, red) << "the band is not the sea's colour";
  EXPECT_GT(inside, 1.0);
  EXPECT_GT(inside, 4.0 * rest);
}

TEST_F(WaterMotionGl, TheDockWaterRisesWithTheTide) {
  play(stagetool::kSecondStage);
  if (HasFatalFailure()) return;
  using namespace stagetool;
  auto* water = static_cast<uFlatWater*>(unitOf(uFlatWater::DTI));
  ASSERT_NE(water, nullptr);
  // From above the dock's east edge towards the west wall, which the flood
  // meets: a higher tide meets it higher up, nearer the top of the picture.
  const f32 top = courtyard::kDockTop + kDockFloodDepth;
  const ZeVector3 eye(-1400.0f, top + 150.0f, -900.0f), at(-1950.0f, top, -900.0f);
  look(eye, at, 60, "water_dock_settle");
  // The tide's top and bottom: a quarter and three quarters of its cycle;
  // the timer moves 0.01 a frame, so each picture is taken about its phase.
  const f32 cycle = 1.0f / kDockTideFreq;
  const auto edgeRow = [&](f32 phase, const char* name) -> s64 {
    water->mTimer = phase * cycle - 0.15f;
    const std::vector<u8> shown = look(eye, at, 30, name);
    const std::vector<size_t> pixels = pixelsOf(water, shown, eye, at, std::string(name) + "_hidden");
    // The water's highest row across the middle fifth of the picture: the
    // first row where the water holds a third of the fifth's width, so that
    // the stage's drifting motes and haze, which also differ between the
    // pictures, do not count as water.
    std::vector<u32> perRow(mH, 0);
    for (size_t i : pixels) {
      const u32 x = u32(i / 4 % mW), y = u32(i / 4 / mW);
      if (x * 5 >= mW * 2 && x * 5 < mW * 3 && y < mH) ++perRow[y];
    }
    s64 row = s64(mH);
    for (u32 y = 0; y < mH && row == s64(mH); ++y)
      if (perRow[y] * 15 >= mW) row = s64(y);
    std::printf("dock water at phase %.2f: %zu pixels, its edge at row %lld\n", phase, pixels.size(),
                static_cast<long long>(row));
    return row;
  };
  const s64 high = edgeRow(0.25f, "water_dock_high"), low = edgeRow(0.75f, "water_dock_low");
  ASSERT_LT(high, s64(mH)) << "the dock's water is not in the picture";
  EXPECT_LE(high + 2, low);
}

TEST_F(WaterMotionGl, TheFountainRipplesWithRainAndEdgeWaves) {
  play();
  if (HasFatalFailure()) return;
  using namespace courtyard;
  auto* fountain = static_cast<uInteractiveWater*>(unitOf(uInteractiveWater::DTI));
  ASSERT_NE(fountain, nullptr);
  // South of the basin, above its curb, down over the water towards the
  // basin's north curb: the water mirrors the north wall beyond it.
  const f32 cx = (kFountainX0 + kFountainX1) * 0.5f;
  const ZeVector3 eye(cx, 260.0f, kFountainZ0 - 260.0f), at(cx, kFountainWater, (kFountainZ0 + kFountainZ1) * 0.5f);
  // The play camera keeps its eye in its player's sight, pushed in front
  // of whatever stands between (from the start, the placed door): player 0
  // stands south-west of the eye, out of the picture, clear of the basin
  // and of the co-op chest under the eye. (Held there for a few frames: its
  // first move is swept from where it stood, and stops at what lies between.)
  for (u32 i = 0; i < 10; ++i) {
    mpPlayer->mPos = ZeVector3(kFountainX0 - 250.0f, 0.0f, kFountainZ0 - 400.0f);
    frames(1);
  }
  const std::vector<u8> before = look(eye, at, 30, "water_fountain");
  ASSERT_LT((mpPlayer->getCameraCtrl()->mCameraPos - eye).length(), 5.0f)
      << "the camera's eye is kept off the held eye";
  const std::vector<size_t> water = pixelsOf(fountain, before, eye, at, "water_fountain_hidden");
  ASSERT_GT(water.size(), 2000u) << "the fountain is not in the picture";
  // The curb's top: the pixels of points along its four sides.
  std::vector<size_t> curb;
  const f32 c = kPoolCurb * 0.5f;
  for (u32 k = 0; k < 40; ++k) {
    const f32 t = (f32(k) + 0.5f) / 40.0f, x = kFountainX0 + (kFountainX1 - kFountainX0) * t,
              z = kFountainZ0 + (kFountainZ1 - kFountainZ0) * t;
    for (const ZeVector3& p : {ZeVector3(x, kPoolCurb, kFountainZ0 - c), ZeVector3(x, kPoolCurb, kFountainZ1 + c),
                               ZeVector3(kFountainX0 - c, kPoolCurb, z), ZeVector3(kFountainX1 + c, kPoolCurb, z)}) {
      u32 px = 0, py = 0;
      if (demogl::pixelOfPoint(p, mW, mH, &px, &py)) curb.push_back((size_t(py) * mW + px) * 4);
    }
  }
  ASSERT_GT(curb.size(), 60u) << "the curb is not in the picture";
  // The wave field steps once a rasterised frame, on the graphics side:
  // frames left unrasterised would freeze it between the pictures.
  mbDrawEveryFrame = true;
  look(eye, at, 30, "water_fountain_warm");
  const auto change = [&](const char* name) {
    const std::vector<u8> first = look(eye, at, 30, std::string(name) + "_a");
    const std::vector<u8> later = look(eye, at, 30, std::string(name) + "_b");
    const f64 inside = meanChange(first, later, water, false), onCurb = meanChange(first, later, curb, false);
    std::printf("fountain %s: %zu pixels, mean change %.2f inside, %.2f on the curb\n", name, water.size(), inside,
                onCurb);
    return std::pair<f64, f64>(inside, onCurb);
  };
  const auto [rippling, curbChange] = change("water_fountain_rain");
  EXPECT_GT(rippling, 2.0);
  EXPECT_GT(rippling, 4.0 * curbChange);
  // With the rain and the edge waves off the rings die down.
  fountain->mDestinyOfRain = 0;
  fountain->mWaveHeight = 0.0f;
  look(eye, at, 90, "water_fountain_settle");
  const f64 still = change("water_fountain_calm").first;
  EXPECT_LT(still * 1.5, rippling);
}

}  // namespace
