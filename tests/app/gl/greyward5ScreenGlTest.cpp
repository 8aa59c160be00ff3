// The program's main system on the GL backend in the demo tree: a story
// session on stage 601, whose entry fades in from black (the presented
// picture brightens frame after frame while the fade's alpha falls), and
// whose opening event, started as a stage script starts it, shows the
// letterbox: the camera system's bars unit is shown and the picture keeps to
// the band, the rows above it one flat fill. (The event's own scene has no
// camera shot yet, so the band is dark and the bars in it are black on black.)
// In play, a radial blur and an afterimage, the opening's screen filters,
// are to change the presented picture (off for now). The pictures stay in
// the build folder to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/app/sApp.h"
#include "core/unit/sUnit.h"
#include "game/flow/area/aDemo.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/sEventPlayer.h"
#include "game/flow/system/sTransition.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/screen/uAfterimage.h"
#include "game/view/screen/uCinemaScope.h"
#include "game/view/screen/uZoneFilter.h"
#include "platform/os/Clock.h"
#include "game/view/screen/uFade.h"
#include "render/device/sRender.h"
#include "effect/model/uActorModel.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tests/game/flow/stage/StorySessionTestSupport.h"
#include "tools/art/preview/PngFile.h"
#include "tools/stage/StageWriter.h"

// The player of slot 0: a plain player unit under a class id of its own.
class tuScreenGlPlayer : public uPlayer {
  ZE_DTI_DECLARE(tuScreenGlPlayer)
public:
  tuScreenGlPlayer() = default;
};
ZE_DTI_DEFINE(tuScreenGlPlayer, uPlayer, 0, 0x0103F302)

namespace {

constexpr s32 kTestProgress = 1100;
// The move line the opening event places its screen filters on.
constexpr u32 kFilterLine = 4;
constexpr u32 kModelLine = 3;  // the stage model line, where the opening places its actor

class ScreenGl : public demogl::DemoStageGl {
protected:
  bool capture(std::vector<u8>* image, const char* name = nullptr) {
    sRender::get()->finishTranslation();
    gpu::GlControl* gl = gpu::glControl(sRender::get()->getDevice());
    if (!gl || !gl->readPresented(image, &mW, &mH)) return false;
    if (name) pngFile::write(std::string(GW_ART_PREVIEW_DIR) + "/screen_" + name + ".png", *image, mW, mH);
    return true;
  }
  // The mean of the channels over the pixel rows y0..y1 (0 to 255).
  f64 rowsMean(const std::vector<u8>& image, u32 y0, u32 y1) const {
    u64 sum = 0, n = 0;
    for (u32 y = y0; y < y1 && y < mH; ++y)
      for (u32 x = 0; x < mW; ++x, n += 3) {
        const u8* p = &image[(size_t(y) * mW + x) * 4];
        sum += u64(p[0]) + p[1] + p[2];
      }
    return n ? f64(sum) / f64(n) : 0.0;
  }

  // The spread of the channels over the pixel rows y0..y1 (0: one flat colour).
  u32 rowsSpread(const std::vector<u8>& image, u32 y0, u32 y1) const {
    u8 low = 255, high = 0;
    for (u32 y = y0; y < y1 && y < mH; ++y)
      for (u32 x = 0; x < mW; ++x)
        for (u32 c = 0; c < 3; ++c) {
          const u8 v = image[(size_t(y) * mW + x) * 4 + c];
          low = std::min(low, v);
          high = std::max(high, v);
        }
    return high >= low ? u32(high - low) : 0u;
  }

  // The mean over the picture of the channels' differences between two
  // pictures of the same size.
  f64 meanDifference(const std::vector<u8>& a, const std::vector<u8>& b) const {
    u64 sum = 0, n = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4, n += 3)
      for (u32 c = 0; c < 3; ++c) sum += u64(std::abs(s32(a[i + c]) - s32(b[i + c])));
    return n ? f64(sum) / f64(n) : 0.0;
  }
  // A story session on stage 601, in play (its fade-in starting).
  void play() {
    mApp.mbActive = true;
    ASSERT_NE(startMain(), nullptr);
    std::filesystem::create_directories(GW_ART_PREVIEW_DIR);
    sNoxArea* areas = sNoxArea::get();
    // (No picture of the boot and the stage's start is read.)
    setDrawn(false);
    ASSERT_TRUE(bootUntil([&] { return areas->isDemoArea() && areas->isDemoArea()->mInit; }));
    gametest::startStorySession(tuScreenGlPlayer::DTI.getId(), stagetool::kNewGameStage, kTestProgress);
    // From here a frame is a 60th of a second, however long it takes to draw.
    mClock.keepTimeOnThisThread();
    mClock.setStepPerRead(10000);
    mpMain->setClock(&mClock);
    framesUntil(6000, [&] { return areas->isGameArea() && areas->isGameArea()->isPlaying(); });
    ASSERT_TRUE(areas->isGameArea() && areas->isGameArea()->isPlaying());
    setDrawn(true);
  }

  u32 mW = 0, mH = 0;
};

TEST_F(ScreenGl, TheStageFadesInAndTheOpeningEventShowsTheLetterbox) {
  play();
  if (HasFatalFailure()) return;
  sNoxArea* areas = sNoxArea::get();

  // The fade in: its alpha falls and the picture brightens while it runs.
  std::vector<u8> image;
  std::vector<f64> means;
  std::vector<u32> alphas;
  for (u32 i = 0; i < 240 && sTransition::get()->isFading(); ++i) {
    const uFade* fade = sTransition::get()->getFade();
    alphas.push_back(fade ? fade->getAlpha() : 0);
    frame(true);
    ASSERT_TRUE(capture(&image, i == 1 ? "fade_early" : i == 6 ? "fade_later" : nullptr));
    means.push_back(rowsMean(image, 0, mH));
  }
  // (Part of the fade runs while the stage still starts.)
  ASSERT_GE(means.size(), 8u) << "no fade in over several frames after the stage started";
  EXPECT_FALSE(sTransition::get()->isFading()) << "the fade in did not end";
  EXPECT_TRUE(std::is_sorted(alphas.rbegin(), alphas.rend())) << "the alpha rose somewhere";
  EXPECT_GT(alphas.front(), 100u);
  EXPECT_GT(means.back(), means.front() + 40.0) << "the picture did not brighten";
  EXPECT_GT(means.back(), means[means.size() / 2]) << "half-way is as bright as the end";
  frames(5);
  ASSERT_TRUE(capture(&image, "before_event"));
  const f64 topBefore = rowsMean(image, 0, mH / 20);
  ASSERT_GT(rowsSpread(image, 0, mH / 20), 8u) << "the top of the picture is flat before the event";

  // The opening event: layout 7's band, the bars unit shown.
  sEventPlayer* events = sEventPlayer::get();
  const s32 row = sEventPlayer::findEventEntry(stagetool::kNewGameStage, 0);
  ASSERT_GE(row, 0);
  areas->isGameArea()->setEventMode(true);
  ASSERT_TRUE(events->requestEvent(row));
  framesUntil(600, [&] { return events->getState() == sEventPlayer::kPlay && events->getFrame() > 40; });
  frames(kDrawnFrames);
  ASSERT_EQ(events->getState(), sEventPlayer::kPlay);
  const uCinemaScope* bars = sNoxCamera::get()->getCinemaScope();
  ASSERT_NE(bars, nullptr) << "no letterbox unit";
  EXPECT_EQ(bars->mFlags & uCinemaScope::kShowBits, uCinemaScope::kShowBits);
  ASSERT_TRUE(capture(&image, "event"));
  const f64 topDuring = rowsMean(image, 0, mH / 20);
  EXPECT_EQ(rowsSpread(image, 0, mH / 20), 0u) << "the rows above the band are not one flat fill";
  EXPECT_NE(topDuring, topBefore);

  // The opening's camera looks at its actor: hidden, the picture changes
  // (the band's yard stays).
  cUnit* actor = nullptr;
  for (cUnit* u = sUnit::get()->getLine(kModelLine)->getTop(); u && !actor; u = u->mpNext)
    if (u->isAlive() && u->castTo<uActorModel>()) actor = u;
  ASSERT_NE(actor, nullptr);
  std::vector<u8> bare;
  frame(true);
  ASSERT_TRUE(capture(&image));
  actor->setVisible(false);
  frames(3);
  ASSERT_TRUE(capture(&bare, "event_no_actor"));
  actor->setVisible(true);
  const f64 actorShare = meanDifference(image, bare);
  // (Two plain frames differ by about 0.03; the thin figure covers little.)
  EXPECT_GT(actorShare, 0.2) << "the actor is not in the opening's view";
  EXPECT_GT(rowsSpread(bare, mH / 2 - mH / 10, mH / 2 + mH / 10), 8u) << "the band shows no yard";
  std::cout << "fade: " << means.size() << " frames, alpha " << alphas.front() << " to " << alphas.back()
            << ", mean " << means.front() << " to " << means.back() << "; top rows " << topBefore
            << " before the event, " << topDuring << " during it; the actor changes the picture by " << actorShare
            << "\n";
}

// The opening's filters over a picture of the yard (the opening's own band
// is dark until its scene has a camera shot): the radial blur, as the
// opening sets it, smears the picture; the afterimage lays a frame captured
// before the player moved over the picture after.
// Both sort by their pass numbers' render passes: the blur's default (5)
// into the filter pass after the scene, the afterimage's 6 into the screen
// pass (sorted by the number itself the blur drew before the scene, which
// covered it).
TEST_F(ScreenGl, TheRadialBlurAndTheAfterimageChangeThePicture) {
  play();
  if (HasFatalFailure()) return;
  framesUntil(240, [] { return !sTransition::get()->isFading(); });
  frames(10);
  std::vector<u8> plain, again, blurred;
  ASSERT_TRUE(capture(&plain, "filters_plain"));
  frame(true);
  ASSERT_TRUE(capture(&again));
  const f64 still = meanDifference(plain, again);

  auto* zone = new uZoneFilter;
  zone->mSamples = 12;
  zone->mBlurWidth = -0.08f;
  ASSERT_TRUE(sUnit::get()->addUnit(kFilterLine, zone));
  frames(3);
  ASSERT_TRUE(capture(&blurred, "filters_blur"));
  const f64 blur = meanDifference(plain, blurred);
  EXPECT_GT(blur, still + 2.0) << "the radial blur leaves the picture as it was";
  zone->setDraw(false);

  auto* afterimage = new uAfterimage;
  afterimage->mBlendRate = 0.5f;
  ASSERT_TRUE(sUnit::get()->addUnit(kFilterLine, afterimage));
  afterimage->capture();
  // (Drawn, each: the frame the afterimage copies is one of them.)
  for (u32 i = 0; i < 3; ++i) frame(true);
  // The player turned away: the picture changes, the captured one stays.
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  std::vector<u8> overlaid, bare;
  for (u32 i = 0; i < 20; ++i) {
    player->mQuat = ZeQuaternion{0, 0.7071068f, 0, 0.7071068f};
    frame(i + kDrawnFrames >= 20);
  }
  ASSERT_TRUE(capture(&overlaid, "filters_afterimage"));
  afterimage->setDraw(false);
  frames(3);
  ASSERT_TRUE(capture(&bare, "filters_after"));
  EXPECT_GT(meanDifference(overlaid, bare), still + 2.0) << "the afterimage lays nothing over the picture";
  std::cout << "filters: still " << still << ", blur " << blur << ", afterimage " << meanDifference(overlaid, bare)
            << "\n";
}

}  // namespace
