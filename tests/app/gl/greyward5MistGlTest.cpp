// The program's main system on the GL backend plays stage 114 from the demo
// tree, whose screen filters lay a misty evening over the courtyard: the
// colour fog pulls the far wall towards its grey-blue, the hue filter takes
// colour out of the paving, and the ground mist drifts. The pictures stay in
// the build folder (art_preview/mist_*.png).
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/manager/sEnemy.h"
#include "render/filter/uColorAdjustFilters.h"
#include "render/filter/uColorFogFilter.h"
#include "render/filter/uVolumeNoiseFilter.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageWriter.h"

namespace {

class MistGl : public demogl::DemoStagePlayGl {
protected:
  MistGl() { mbDrawEveryFrame = true; }
  void play() {
    ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kSecondStage, 1100, &mClock));
    frames(60);  // the fade-in
    for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
      if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  }
  template <class T>
  static T* mistUnit() {
    sUnit::MoveLine* units = sUnit::get()->getLine(stagetool::kMistLine);
    for (cUnit* unit = units ? units->getTop() : nullptr; unit; unit = unit->mpNext)
      if (unit->getDTI() == &T::DTI && unit->isAlive()) return static_cast<T*>(unit);
    return nullptr;
  }
  // Distance of a mean colour (0-255) from the fog's colour.
  static f64 fromFog(const f64 rgb[3]) {
    f64 d = 0;
    for (u32 k = 0; k < 3; ++k) {
      const f64 e = rgb[k] - stagetool::kMistFogColour[k] * 255.0;
      d += e * e;
    }
    return std::sqrt(d);
  }
  // Max minus min channel, averaged over a block round a world point.
  f64 saturationAround(const std::vector<u8>& image, const ZeVector3& p, u32 half) const {
    u32 px = 0, py = 0;
    if (!demogl::pixelOfPoint(p, mW, mH, &px, &py) || px < half || py < half || px + half >= mW ||
        py + half >= mH)
      return -1.0;
    f64 sum = 0;
    u32 n = 0;
    for (u32 y = py - half; y <= py + half; ++y)
      for (u32 x = px - half; x <= px + half; ++x, ++n) {
        const u8* c = &image[(size_t(y) * mW + x) * 4];
        sum += std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
      }
    return sum / n;
  }
  // Mean absolute change of the channels over a block round a world point.
  f64 changeAround(const std::vector<u8>& a, const std::vector<u8>& b, const ZeVector3& p, u32 half) const {
    u32 px = 0, py = 0;
    if (!demogl::pixelOfPoint(p, mW, mH, &px, &py) || px < half || py < half || px + half >= mW ||
        py + half >= mH)
      return -1.0;
    f64 sum = 0;
    u32 n = 0;
    for (u32 y = py - half; y <= py + half; ++y)
      for (u32 x = px - half; x <= px + half; ++x)
        for (u32 k = 0; k < 3; ++k, ++n) {
          const size_t i = (size_t(y) * mW + x) * 4 + k;
          sum += std::fabs(f64(a[i]) - f64(b[i]));
        }
    return sum / n;
  }
};

// The north wall seen from the south end is nearer the fog's colour than
// the same wall seen from close by, and than with the fog's draw bit
// cleared.
TEST_F(MistGl, TheColourFogPullsTheFarWallTowardsItsColour) {
  ASSERT_NO_FATAL_FAILURE(play());
  auto* fog = mistUnit<uColorFogFilter>();
  ASSERT_NE(fog, nullptr) << "no colour fog on the screen filters' line";
  const ZeVector3 wall(0.0f, 200.0f, courtyard::kHalfZ - 2.0f);
  const ZeVector3 farEye(0.0f, 200.0f, -courtyard::kHalfZ + 150.0f),
      nearEye(0.0f, 200.0f, courtyard::kHalfZ - 300.0f);
  const std::vector<u8> far = captureHeld(farEye, wall, 30, "mist_far_wall", &mW, &mH);
  ASSERT_FALSE(far.empty());
  f64 farRgb[3], nearRgb[3], clearRgb[3];
  ASSERT_TRUE(demogl::meanColourAround(far, wall, 10, mW, mH, farRgb)) << "the wall is off the screen";
  const std::vector<u8> near = captureHeld(nearEye, wall, 10, "mist_near_wall", &mW, &mH);
  ASSERT_TRUE(demogl::meanColourAround(near, wall, 10, mW, mH, nearRgb));
  fog->setDraw(false);
  const std::vector<u8> clear = captureHeld(farEye, wall, 10, "mist_far_wall_nofog", &mW, &mH);
  fog->setDraw(true);
  ASSERT_TRUE(demogl::meanColourAround(clear, wall, 10, mW, mH, clearRgb));
  std::cout << "far wall " << farRgb[0] << "," << farRgb[1] << "," << farRgb[2] << " (" << fromFog(farRgb)
            << " from the fog), near " << fromFog(nearRgb) << ", far without the fog " << fromFog(clearRgb)
            << "\n";
  EXPECT_LT(fromFog(farRgb), fromFog(nearRgb));
  EXPECT_LT(fromFog(farRgb), fromFog(clearRgb) - 2.0);
}

// The paving is less saturated than with the hue filter's draw bit cleared.
TEST_F(MistGl, TheHueFilterTakesColourOutOfThePaving) {
  ASSERT_NO_FATAL_FAILURE(play());
  auto* hsv = mistUnit<uHSVFilter>();
  ASSERT_NE(hsv, nullptr);
  const ZeVector3 eye(0.0f, 300.0f, -900.0f), paving(0.0f, 0.0f, -300.0f);
  const std::vector<u8> with = captureHeld(eye, paving, 10, "mist_paving", &mW, &mH);
  hsv->setDraw(false);
  const std::vector<u8> without = captureHeld(eye, paving, 10, "mist_paving_nohsv", &mW, &mH);
  hsv->setDraw(true);
  ASSERT_FALSE(with.empty() || without.empty());
  const f64 a = saturationAround(with, paving, 16), b = saturationAround(without, paving, 16);
  std::cout << "paving saturation " << a << " with the hue filter, " << b << " without\n";
  ASSERT_GE(a, 0.0) << "the paving is off the screen";
  EXPECT_LT(a, b);
}

// Two pictures a second apart of one held view east along the yard: the
// ground mist's drift changes the paving some way off between them, and
// without the mist (its draw bit cleared) the paving stays as it was. The
// motes drift over the same paving and are hidden for both pairs, so the
// change is the mist's own.
TEST_F(MistGl, TheGroundMistDrifts) {
  ASSERT_NO_FATAL_FAILURE(play());
  auto* mist = mistUnit<uNoiseFogFilter>();
  auto* motes = mistUnit<uVolumeNoiseFilter>();
  ASSERT_TRUE(mist && motes) << "no ground mist or motes on the screen filters' line";
  motes->setDraw(false);
  const ZeVector3 eye(200.0f, 150.0f, 0.0f), ground(1200.0f, 0.0f, 0.0f);
  const ZeVector3 target(courtyard::kHalfX, 60.0f, 0.0f);
  const std::vector<u8> a = captureHeld(eye, target, 10, "mist_ground_0", &mW, &mH);
  const std::vector<u8> b = captureHeld(eye, target, 60, "mist_ground_60", &mW, &mH);
  mist->setDraw(false);
  const std::vector<u8> c = captureHeld(eye, target, 2, "mist_ground_nomist_0", &mW, &mH);
  const std::vector<u8> d = captureHeld(eye, target, 60, "mist_ground_nomist_60", &mW, &mH);
  mist->setDraw(true);
  motes->setDraw(true);
  ASSERT_FALSE(a.empty() || b.empty() || c.empty() || d.empty());
  const f64 drift = changeAround(a, b, ground, 20), still = changeAround(c, d, ground, 20);
  std::cout << "change of the paving in a second: " << drift << " with the ground mist, " << still << " without\n";
  ASSERT_GE(drift, 0.0) << "the ground is off the screen";
  EXPECT_GT(drift, still + 1.0) << "the ground mist does not drift";
}

}  // namespace
