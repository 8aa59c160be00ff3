// Stage 100 from the demo tree on the GL backend: above the walls, in the
// players' first view, the sky model's dome mixes the day and the dusk
// gradient by its mLerp: every point lies between the picture of the day
// gradient alone (mLerp 0) and the dusk one's (1), apart from the day's,
// still blue and not the viewport's clear colour.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/app/sApp.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/area/aGame.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "render/camera/sCamera.h"
#include "render/device/sRender.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tests/game/flow/stage/StorySessionTestSupport.h"
#include "core/unit/sUnit.h"
#include "render/model/uModelSky.h"
#include "tools/stage/StageUnits.h"
#include "tools/stage/StageWriter.h"

// The player of slot 0: a plain player unit under a class id of its own.
class tuSkyGlPlayer : public uPlayer {
  ZE_DTI_DECLARE(tuSkyGlPlayer)
public:
  tuSkyGlPlayer() = default;
};
ZE_DTI_DEFINE(tuSkyGlPlayer, uPlayer, 0, 0x0103F303)

namespace {

constexpr s32 kSkyTestProgress = 1100;

class SkyGl : public demogl::DemoStageGl {
protected:
  bool capture() {
    setDrawn(true);
    mpMain->move();
    sRender::get()->finishTranslation();
    return gl()->readPresented(&mImage, &mWidth, &mHeight);
  }
  std::vector<u8> mImage;
  u32 mWidth = 0, mHeight = 0;
};

TEST_F(SkyGl, TheDomeMixesTheDayAndTheDuskGradient) {
  mApp.mbActive = true;
  ASSERT_NE(startMain(), nullptr);
  setDrawn(false);  // no picture of the boot is read
  sNoxArea* areas = sNoxArea::get();
  ASSERT_TRUE(bootUntil([&] { return areas->isDemoArea() && areas->isDemoArea()->mInit; }));
  gametest::startStorySession(tuSkyGlPlayer::DTI.getId(), stagetool::kStageNo, kSkyTestProgress);
  ASSERT_TRUE(bootUntil([&] { return areas->isGameArea() && areas->isGameArea()->isPlaying(); }));
  // The views' exposure adapts to the drawn frames of the fade-in.
  setDrawn(true);
  for (u32 i = 0; i < 90; ++i) mpMain->move();
  uModelSky* sky = nullptr;
  for (cUnit* u = sUnit::get()->getLine(stagetool::kScrModelLine)->getTop(); u && !sky; u = u->mpNext)
    sky = u->castTo<uModelSky>();
  ASSERT_NE(sky, nullptr);
  // The dome's own colours: the stage's light scattering and sun glow, which
  // tint and brighten the sky over it, are off for the case, and so are the
  // glare and the light links' bloom, which take its bright band, and the
  // stage's rains, whose drops cross the top rows.
  hideLensLight();
  holdGlow();
  hideRains();
  // So are the effect beat's: the soot before the lens and the fireworks
  // cross the sky.
  hideEffectBeatExcept("");
  EXPECT_EQ(sky->mLerp, stagetool::kSkyLerp);
  // The top rows' pixels at a lerp: a row of points across the picture above the walls.
  const auto topRow = [&](f32 lerp, std::vector<s32>* out) {
    sky->mLerp = lerp;
    for (u32 i = 0; i < 4; ++i)
      if (!capture()) return false;
    out->clear();
    for (u32 i = 1; i < 13; ++i) {
      const u8* c = &mImage[(size_t(mHeight / 20) * mWidth + mWidth * i / 16) * 4];
      out->insert(out->end(), {c[0], c[1], c[2]});
    }
    return true;
  };
  std::vector<s32> day, dusk, mixed;
  ASSERT_TRUE(topRow(0.0f, &day));
  ASSERT_TRUE(topRow(1.0f, &dusk));
  ASSERT_TRUE(topRow(stagetool::kSkyLerp, &mixed));
  const u32 clear = sCamera::get()->getViewport(0)->mClearColor;
  const s32 clearRgb[3] = {s32(u8(clear >> 16)), s32(u8(clear >> 8)), s32(u8(clear))};
  u32 between = 0, cleared = 0, apart = 0, blue = 0;
  for (size_t i = 0; i < mixed.size(); i += 3) {
    bool inside = true;
    s32 fromDay = 0, clearDistance = 0;
    for (u32 k = 0; k < 3; ++k) {
      const s32 lo = std::min(day[i + k], dusk[i + k]) - 3, hi = std::max(day[i + k], dusk[i + k]) + 3;
      inside = inside && mixed[i + k] >= lo && mixed[i + k] <= hi;
      fromDay = std::max(fromDay, std::abs(mixed[i + k] - day[i + k]));
      clearDistance += std::abs(mixed[i + k] - clearRgb[k]);
    }
    between += inside;
    apart += fromDay > 6;
    cleared += clearDistance < 12;
    blue += mixed[i + 2] >= mixed[i] + 40;
  }
  const u32 points = u32(mixed.size() / 3);
  EXPECT_EQ(between, points) << "the mixed sky lies between the day and the dusk gradient";
  EXPECT_EQ(apart, points) << "the mixed sky is not the day gradient alone";
  EXPECT_EQ(blue, points) << "the mixed sky still reads blue";
  EXPECT_EQ(cleared, 0u) << "the clear colour";
}

}  // namespace
