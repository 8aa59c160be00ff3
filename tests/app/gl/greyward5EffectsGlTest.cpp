// The program's main system on the GL backend plays stage 100 from the demo
// tree: the far corner's drifting motes, drawn by the GPU particle batch,
// seen from inside the corner's box as small round soft bright dots that
// move between frames, on the GPU and on the emulated path
// ("corner_motes.png", "corner_motes_later.png", "corner_motes_emulated.png",
// "corner_motes_hidden.png" with the motes' draw bit cleared); and the leaf
// shadow's shade on the east paving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "effect/particle/uProjectionEffect.h"
#include "effect/system/sGpuParticle.h"
#include "game/flow/stage/aStageBase.h"
#include "game/view/effect/uNoxEffect.h"
#include "game/view/light_linker/sLightLinker.h"
#include "render/shadow/uProjectionShadow.h"
#include "resource/uScheduler.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageEffects.h"
#include "tools/stage/StageWriter.h"

namespace {

// A connected patch of pixels a unit lights: its area, bounding box, peak
// lift and the mean lift of its rim (the patch's pixels with a neighbour
// outside it).
struct Dot {
  u32 mArea = 0;
  u32 mX0 = ~0u, mY0 = ~0u, mX1 = 0, mY1 = 0;
  s32 mPeak = 0;
  f64 mRim = 0;
  f64 cx = 0, cy = 0;
};

class EffectsGl : public demogl::DemoStagePlayGl {
protected:
  // The lift of each pixel: how much brighter `on` is than `off` over the
  // three colours (0 where it is not).
  static std::vector<s32> liftOf(const std::vector<u8>& on, const std::vector<u8>& off) {
    std::vector<s32> lift(on.size() / 4, 0);
    for (size_t i = 0; i < lift.size() && 4 * i + 3 < off.size(); ++i) {
      s32 d = 0;
      for (u32 c = 0; c < 3; ++c) d += s32(on[4 * i + c]) - s32(off[4 * i + c]);
      lift[i] = std::max(d, 0);
    }
    return lift;
  }
  // The 4-connected patches of pixels lifted by `threshold` or more.
  std::vector<Dot> dotsOf(const std::vector<s32>& lift, s32 threshold) const {
    std::vector<Dot> dots;
    std::vector<u8> seen(lift.size(), 0);
    std::vector<u32> stack;
    auto in = [&](s64 x, s64 y) {
      return x >= 0 && y >= 0 && x < s64(mW) && y < s64(mH) && lift[size_t(y) * mW + size_t(x)] >= threshold;
    };
    for (u32 y = 0; y < mH; ++y)
      for (u32 x = 0; x < mW; ++x) {
        const size_t first = size_t(y) * mW + x;
        if (seen[first] || !in(x, y)) continue;
        Dot d;
        u32 rimCount = 0;
        stack.assign(1, u32(first));
        seen[first] = 1;
        while (!stack.empty()) {
          const u32 i = stack.back();
          stack.pop_back();
          const s64 px = i % mW, py = i / mW;
          ++d.mArea;
          d.cx += f64(px), d.cy += f64(py);
          d.mX0 = std::min(d.mX0, u32(px)), d.mX1 = std::max(d.mX1, u32(px));
          d.mY0 = std::min(d.mY0, u32(py)), d.mY1 = std::max(d.mY1, u32(py));
          d.mPeak = std::max(d.mPeak, lift[i]);
          bool rim = false;
          const s64 next[4][2] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
          for (const auto& n : next) {
            if (!in(n[0], n[1])) {
              rim = true;
              continue;
            }
            const size_t j = size_t(n[1]) * mW + size_t(n[0]);
            if (!seen[j]) seen[j] = 1, stack.push_back(u32(j));
          }
          if (rim) d.mRim += f64(lift[i]), ++rimCount;
        }
        d.cx /= f64(d.mArea), d.cy /= f64(d.mArea);
        if (rimCount) d.mRim /= f64(rimCount);
        dots.push_back(d);
      }
    return dots;
  }
  // The patches of `lift` no larger than 30 x 30 pixels and of two pixels
  // or more: the small dots.
  std::vector<Dot> smallDots(const std::vector<s32>& lift) const {
    std::vector<Dot> small;
    for (const Dot& d : dotsOf(lift, kDotLift))
      if (d.mArea >= 2 && d.mX1 - d.mX0 < 30 && d.mY1 - d.mY0 < 30) small.push_back(d);
    return small;
  }
  static constexpr s32 kDotLift = 30;

  // The corner's area effect unit playing the motes.
  static uNoxEffect* cornerMotes() {
    const sLightLinker::AHEffUnit* corner = sLightLinker::get()->getAHEff(stagetool::kAreaCorner);
    return corner && corner->mEffNum ? corner->getEffect(0) : nullptr;
  }
};

// The far corner's motes seen from inside its box, turned into the corner:
// the eye stands in the box, so the box's projection fills the picture.
// Some 200 motes are alive once the cloud has built up for a few seconds;
// at least 30 read as small dots apart (the rest overlap or lie too far).
// Each is round and soft: it fills well under its box (a square fills all
// of it) and its rim is fainter than its middle. Half a second later most
// have moved. The emulated path draws the same records as batcher sprites:
// dots as well.
TEST_F(EffectsGl, TheCornersMotesDriftAsSmallRoundSoftDotsOnTheGpuAndTheEmulatedPath) {
  ASSERT_NO_FATAL_FAILURE(playWithoutCharacters());
  hideEffectsExcept("");
  const ZeVector3 eye(-courtyard::kHalfX + 190.0f, 150.0f, -courtyard::kHalfZ + 190.0f);
  const ZeVector3 target(-courtyard::kHalfX + 20.0f, 230.0f, -courtyard::kHalfZ + 20.0f);
  // The motes start once the eye is in the box; four seconds fill the cloud.
  ASSERT_TRUE(holdView(eye, target, 240, false));
  uNoxEffect* motes = cornerMotes();
  ASSERT_NE(motes, nullptr);
  ASSERT_NE(motes->getTransView() & 1u, 0u) << "the motes do not play in view 0";
  sGpuParticle* gpu = sGpuParticle::get();
  ASSERT_NE(gpu, nullptr);

  const std::vector<u8> shown = captureHeld(eye, target, 2, "corner_motes", &mW, &mH);
  const std::vector<u8> later = captureHeld(eye, target, 30, "corner_motes_later", &mW, &mH);
  gpu->mPrimEmulation = true;
  const std::vector<u8> emulated = captureHeld(eye, target, 2, "corner_motes_emulated", &mW, &mH);
  gpu->mPrimEmulation = false;
  motes->setDraw(false);
  const std::vector<u8> hidden = captureHeld(eye, target, 2, "corner_motes_hidden", &mW, &mH);
  motes->setDraw(true);
  ASSERT_FALSE(shown.empty());
  ASSERT_EQ(shown.size(), hidden.size());

  const std::vector<s32> lift = liftOf(shown, hidden), liftLater = liftOf(later, hidden);
  const std::vector<Dot> dots = smallDots(lift);
  EXPECT_GE(dots.size(), 30u) << "small bright dots in the corner";
  // Round and soft: the dots of 5 x 5 pixels and more.
  std::vector<f64> fills, rims;
  for (const Dot& d : dots)
    if (d.mX1 - d.mX0 >= 4 && d.mY1 - d.mY0 >= 4) {
      fills.push_back(f64(d.mArea) / f64((d.mX1 - d.mX0 + 1) * (d.mY1 - d.mY0 + 1)));
      rims.push_back(d.mRim / f64(d.mPeak));
    }
  ASSERT_GE(fills.size(), 5u) << "too few dots large enough to see their shape";
  std::nth_element(fills.begin(), fills.begin() + fills.size() / 2, fills.end());
  std::nth_element(rims.begin(), rims.begin() + rims.size() / 2, rims.end());
  const f64 fill = fills[fills.size() / 2], rim = rims[rims.size() / 2];
  std::cout << dots.size() << " dots, " << fills.size() << " of 5 x 5 or more: median fill " << fill
            << ", rim " << rim << " of the peak\n";
  EXPECT_LT(fill, 0.88) << "the dots fill their boxes: squares";
  EXPECT_LT(rim, 0.7) << "the dots' rims are as bright as their middles: flat";

  // Moved: most dots of the first picture have no dot of the later one
  // within a pixel of their middle.
  const std::vector<Dot> laterDots = smallDots(liftLater);
  u32 stayed = 0;
  for (const Dot& d : dots)
    stayed += std::any_of(laterDots.begin(), laterDots.end(), [&](const Dot& e) {
      return std::abs(e.cx - d.cx) <= 1.0 && std::abs(e.cy - d.cy) <= 1.0;
    });
  EXPECT_LT(stayed * 2, u32(dots.size())) << stayed << " of " << dots.size() << " dots stayed";
  EXPECT_GE(laterDots.size(), 30u) << "half a second later";

  ASSERT_EQ(emulated.size(), hidden.size());
  EXPECT_GE(smallDots(liftOf(emulated, hidden)).size(), 30u) << "on the emulated path";
}

// The leaf shadow: its leaves tumble over the east paving ("leaf_shadow.png")
// and its shadow unit casts their render target onto the paving under them.
// With the leaves drawn only into the target (its scene draw off, so that
// no leaf covers the paving the case reads), the paving under them is 5 %
// or more darker, against the paving just north of it, than with the
// shadow unit's draw bit cleared ("leaf_shade.png", "leaf_shade_hidden.png"),
// and half a second later without it, no darker ("..._hidden_later.png").
TEST_F(EffectsGl, TheLeafShadowsLeavesShadeThePavingUnderThem) {
  ASSERT_NO_FATAL_FAILURE(playWithoutCharacters());
  aStageBase* stage = aStageBase::getCurrent();
  uScheduler* scheduler = stage ? stage->getStageSchedulerUnit(0) : nullptr;
  ASSERT_NE(scheduler, nullptr);
  const s32 track = scheduler->findTrack(&cUnit::DTI, stagetool::kLeafShadowName);
  cUnit* found = track >= 0 ? scheduler->getUnit(u32(track)) : nullptr;
  auto* leaves = found ? found->castTo<uProjectionEffect>() : nullptr;
  ASSERT_NE(leaves, nullptr) << "no leaf shadow on the stage's scheduler";
  // The stage's effects start hidden in every case; this one shows.
  leaves->setDraw(true);
  ASSERT_NE(leaves->getRTTexture(), nullptr);
  uProjectionShadow* shadow = leaves->getProjectionShadow();
  ASSERT_NE(shadow, nullptr) << "no shadow unit";
  EXPECT_EQ(shadow->getTexture(), leaves->getRTTexture());

  const f32 x0 = stagetool::kLeafShadeX[0], x1 = stagetool::kLeafShadeX[1];
  const f32 z0 = stagetool::kLeafShadeZ[0], z1 = stagetool::kLeafShadeZ[1];
  const ZeVector3 eye(0.5f * (x0 + x1), 900.0f, z0 - 700.0f), target(0.5f * (x0 + x1), 0.0f, z1);
  captureHeld(eye, target, 60, "leaf_shadow", &mW, &mH);
  // The mean summed channels of the paving over an 8 x 8 grid of points
  // inside the box x in (a, b), z in (c, d); -1 with a point off the screen.
  auto paving = [&](const std::vector<u8>& image, f32 a, f32 b, f32 c, f32 d) {
    s64 sum = 0, n = 0;
    for (u32 i = 0; i < 8; ++i)
      for (u32 j = 0; j < 8; ++j) {
        u32 px = 0, py = 0;
        const ZeVector3 p(a + (b - a) * (f32(i) + 0.5f) / 8.0f, 0.0f, c + (d - c) * (f32(j) + 0.5f) / 8.0f);
        if (image.size() < size_t(mW) * mH * 4 || !demogl::pixelOfPoint(p, mW, mH, &px, &py)) return -1.0;
        const u8* t = &image[(size_t(py) * mW + px) * 4];
        sum += s64(t[0]) + t[1] + t[2], ++n;
      }
    return f64(sum) / f64(n);
  };
  // Under the leaves: inside the shade, clear of its edges. Beside: the
  // paving north of it, as wide.
  auto underOverBeside = [&](const std::vector<u8>& image) {
    const f64 under = paving(image, x0 + 40.0f, x1 - 40.0f, z0 + 40.0f, z1 - 40.0f);
    const f64 beside = paving(image, x0 + 40.0f, x1 - 40.0f, z1 + 40.0f, z1 + 200.0f);
    return under > 0 && beside > 0 ? under / beside : -1.0;
  };
  leaves->setSwitch(uProjectionEffect::kTransEffect, false);
  const std::vector<u8> shaded = captureHeld(eye, target, 4, "leaf_shade", &mW, &mH);
  shadow->setDraw(false);
  const std::vector<u8> bare = captureHeld(eye, target, 4, "leaf_shade_hidden", &mW, &mH);
  const std::vector<u8> bareLater = captureHeld(eye, target, 30, "leaf_shade_hidden_later", &mW, &mH);
  shadow->setDraw(true);
  leaves->setSwitch(uProjectionEffect::kTransEffect, true);
  // The paving's own pattern and light make the two boxes differ by
  // themselves: each ratio is read against the bare paving's.
  const f64 withShade = underOverBeside(shaded), without = underOverBeside(bare),
            withoutLater = underOverBeside(bareLater);
  std::cout << "under / beside: " << withShade << " shaded, " << without << " and " << withoutLater
            << " without the shadow\n";
  ASSERT_GT(withShade, 0.0) << "the paving off the screen";
  ASSERT_GT(without, 0.0);
  ASSERT_GT(withoutLater, 0.0);
  EXPECT_LE(withShade / without, 0.95) << "the paving under the leaves is not 5 % darker";
  EXPECT_GT(withoutLater / without, 0.95) << "darker later without the shadow";
  EXPECT_LT(withoutLater / without, 1.05);
}

}  // namespace
