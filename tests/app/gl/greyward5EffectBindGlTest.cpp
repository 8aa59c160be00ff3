// The program's main system on the GL backend plays stage 100 from the demo
// tree: the effects bound to models and cameras and the effect beat's units.
// The hanging lamp's flame stays on its bulb while view 0's camera moves
// round it ("bind_lamp_N.png" against "bind_lamp_N_hidden.png"); the soot
// drifts dark before the lens ("bind_soot.png", "bind_soot_hidden.png");
// the goal's dust rises in the back building's doorway ("bind_dust.png",
// "bind_dust_hidden.png"); the fireworks' sparks burst in the upper half of
// a view from the yard up at the walkway deck after a launch
// ("bind_fireworks.png" against "bind_fireworks_before.png", taken while
// the generator sleeps).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "core/unit/sUnit.h"
#include "effect/set/uEffectEdit.h"
#include "effect/set/uEffectEmitter.h"
#include "effect/set/uEffectGenerator.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"
#include "game/flow/stage/aStageBase.h"
#include "game/view/light/uFlickerLight.h"
#include "render/light/sLight.h"
#include "resource/uScheduler.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageEffects.h"
#include "tools/stage/StageLamp.h"

namespace {

class EffectBindGl : public demogl::DemoStagePlayGl {
protected:
  // Stage 100 past its fade-in, its enemies not drawn, the stage's flicker
  // lights held where they stand (their pulse lights the paving and walls
  // round what a case reads), every effect hidden.
  void play() {
    ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
    frames(60);
    for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
      if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* player = sPlayer::get()->getPlayer(slot)) player->setDrawEnable(false);
    sLight* lights = sLight::get();
    for (u32 n = 0; lights && n < lights->getLightNum(); ++n)
      if (auto* flicker = lights->getLight(n)->castTo<uFlickerLight>()) {
        mHeldFlickers.push_back({flicker, flicker->mIntensitySpeed});
        flicker->mIntensitySpeed = 0.0f;
      }
    hideEffectsExcept("");
  }
  void TearDown() override {
    for (auto& [light, speed] : mHeldFlickers)
      if (uFlickerLight* flicker = light.get()) flicker->mIntensitySpeed = speed;
    mHeldFlickers.clear();
    demogl::DemoStagePlayGl::TearDown();
  }
  std::vector<std::pair<cUnitRef<uFlickerLight>, f32>> mHeldFlickers;

  static uScheduler* beat() {
    aStageBase* stage = aStageBase::getCurrent();
    uScheduler* scheduler = stage ? stage->getStageSchedulerUnit(0) : nullptr;
    const s32 track = scheduler ? scheduler->findTrack(&uScheduler::DTI, stagetool::kEffectBeatName) : -1;
    cUnit* unit = track >= 0 ? scheduler->getUnit(u32(track)) : nullptr;
    return unit ? unit->castTo<uScheduler>() : nullptr;
  }
  // Unrasterised frames until the beat's frame is `at`.
  bool toBeatFrame(u32 at) {
    uScheduler* b = beat();
    return b && framesUntil(2 * stagetool::kEffectBeatFrames + 10, [&] { return b->getFrame() == at; });
  }

  // The pixels of the x0..x1, y0..y1 rectangle that pass `keep` in `now`
  // and differ from `before` (a channel by more than 30): their count and
  // centroid.
  template <class Keep>
  s64 changed(const std::vector<u8>& before, const std::vector<u8>& now, s64 x0, s64 y0, s64 x1, s64 y1, Keep keep,
              f64* cx = nullptr, f64* cy = nullptr) const {
    if (now.size() < size_t(mW) * mH * 4 || before.size() != now.size()) return -1;
    s64 n = 0;
    f64 sx = 0, sy = 0;
    for (s64 y = std::max<s64>(0, y0); y <= y1 && y < s64(mH); ++y)
      for (s64 x = std::max<s64>(0, x0); x <= x1 && x < s64(mW); ++x) {
        const u8* a = &now[(size_t(y) * mW + size_t(x)) * 4];
        const u8* b = &before[(size_t(y) * mW + size_t(x)) * 4];
        if (std::abs(a[0] - b[0]) <= 30 && std::abs(a[1] - b[1]) <= 30 && std::abs(a[2] - b[2]) <= 30) continue;
        if (!keep(a)) continue;
        ++n;
        sx += f64(x), sy += f64(y);
      }
    if (cx) *cx = n ? sx / f64(n) : 0.0;
    if (cy) *cy = n ? sy / f64(n) : 0.0;
    return n;
  }
};

// The lamp's flame is bound to the lamp model: seen from three places round
// the lamp at the same distance, the centroid of its warm pixels (those it
// adds against the same view with it hidden) lies near the bulb's pixel, at
// the same offset from it within 8 px.
TEST_F(EffectBindGl, TheLampsFlameStaysOnItsBulbWhileTheCameraMoves) {
  ASSERT_NO_FATAL_FAILURE(play());
  using namespace stagetool;
  uEffectEdit* flame = nullptr;
  {
    aStageBase* stage = aStageBase::getCurrent();
    uScheduler* scheduler = stage->getStageSchedulerUnit(0);
    const s32 track = scheduler ? scheduler->findTrack(&cUnit::DTI, kLampFlameName) : -1;
    cUnit* unit = track >= 0 ? scheduler->getUnit(u32(track)) : nullptr;
    flame = unit ? unit->castTo<uEffectEdit>() : nullptr;
  }
  ASSERT_NE(flame, nullptr);
  const ZeVector3 bulb(kLampBeamPos[0] + kLampHang[0], kLampBeamPos[1] + kLampHang[1] - heldModels::kLampBulbCentre,
                       kLampBeamPos[2] + kLampHang[2]);
  const ZeVector3 eyes[3] = {bulb + ZeVector3(40.0f, -10.0f, -180.0f), bulb + ZeVector3(-120.0f, 30.0f, -140.0f),
                             bulb + ZeVector3(150.0f, -40.0f, -110.0f)};
  // The flame is drawn hanging from its particles on the bulb's foot (the
  // tongues stand on their cells' feet): its centroid lies some 25 px below
  // the bulb's middle in these views, the same in each while it follows.
  f64 firstX = 0, firstY = 0;
  for (u32 k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const std::string name = "bind_lamp_" + std::to_string(k);
    const ZeVector3 target = bulb + ZeVector3(0, 8.0f, 0);
    flame->setDraw(true);
    const std::vector<u8> lit = captureHeld(eyes[k], target, 20, name, &mW, &mH);
    flame->setDraw(false);
    const std::vector<u8> unlit = captureHeld(eyes[k], target, 2, name + "_hidden", &mW, &mH);
    u32 bx = 0, by = 0;
    ASSERT_TRUE(demogl::pixelOfPoint(bulb, mW, mH, &bx, &by)) << "the bulb is off the screen";
    f64 cx = 0, cy = 0;
    const s64 warm = changed(unlit, lit, s64(bx) - 60, s64(by) - 60, s64(bx) + 60, s64(by) + 60,
                             [](const u8* c) { return c[0] >= 200 && c[2] <= 150; }, &cx, &cy);
    std::cout << "view " << k << ": " << warm << " warm pixels, centroid " << cx - f64(bx) << ", " << cy - f64(by)
              << " px from the bulb\n";
    EXPECT_GE(warm, 30) << "no flame on the bulb";
    EXPECT_LE(std::hypot(cx - f64(bx), cy - f64(by)), 32.0) << "the flame is off its bulb";
    if (k == 0) {
      firstX = cx - f64(bx), firstY = cy - f64(by);
      continue;
    }
    EXPECT_LE(std::hypot(cx - f64(bx) - firstX, cy - f64(by) - firstY), 8.0) << "the flame does not follow its bulb";
  }
  flame->setDraw(true);
}

// The beat's emitters show: the soot's dark flakes before the lens against
// the sky, and a puff of dust at the goal 30 frames after a raise.
TEST_F(EffectBindGl, TheSootDriftsBeforeTheLensAndTheDustRisesAtTheGoal) {
  ASSERT_NO_FATAL_FAILURE(play());
  using namespace stagetool;
  ASSERT_NE(effectBeatUnit<uEffectEmitter>(kSootEmitterName), nullptr);
  ASSERT_NE(effectBeatUnit<uEffectEmitter>(kDustEmitterName), nullptr);
  // The sky over the yard's south wall from inside the yard.
  const ZeVector3 skyEye(0.0f, 150.0f, 300.0f), skyTarget(0.0f, 400.0f, -600.0f);
  hideEffectsExcept(kSootEmitterName);
  const std::vector<u8> sooty = captureHeld(skyEye, skyTarget, 40, "bind_soot", &mW, &mH);
  hideEffectsExcept("");
  const std::vector<u8> clean = captureHeld(skyEye, skyTarget, 2, "bind_soot_hidden", &mW, &mH);
  const s64 flakes = changed(clean, sooty, 0, 0, mW - 1, mH - 1,
                             [](const u8* c) { return c[0] < 90 && c[1] < 90 && c[2] < 90; });
  std::cout << "soot pixels " << flakes << "\n";
  EXPECT_GE(flakes, 20) << "no soot before the lens";

  // The goal in the back building's doorway, from the yard.
  const ZeVector3 goal(kDustPos[0], kDustPos[1], kDustPos[2]);
  const ZeVector3 dustEye = goal + ZeVector3(30.0f, 150.0f, -220.0f), dustTarget = goal + ZeVector3(0, 20.0f, 0);
  // 30 frames (15 of the beat's) after a raise at the picture.
  ASSERT_TRUE(toBeatFrame(1 + kDustBeatFrames - 10));
  hideEffectsExcept(kDustEmitterName);
  const std::vector<u8> dusty = captureHeld(dustEye, dustTarget, 50, "bind_dust", &mW, &mH);
  hideEffectsExcept("");
  const std::vector<u8> bare = captureHeld(dustEye, dustTarget, 2, "bind_dust_hidden", &mW, &mH);
  u32 gx = 0, gy = 0, tx = 0, ty = 0;
  ASSERT_TRUE(demogl::pixelOfPoint(goal, mW, mH, &gx, &gy)) << "the goal is off the screen";
  ASSERT_TRUE(demogl::pixelOfPoint(goal + ZeVector3(0, 80.0f, 0), mW, mH, &tx, &ty));
  const s64 h = s64(gy) - s64(ty);
  const s64 dust = changed(bare, dusty, s64(gx) - h, s64(ty), s64(gx) + h, s64(gy) + h / 4,
                           [](const u8* c) { return c[0] >= c[2]; });
  std::cout << "dust pixels " << dust << "\n";
  EXPECT_GE(dust, 40) << "no dust at the goal";
}

// After a launch the fireworks' sparks burn in the upper half of a view from
// the yard up at the walkway deck; before it (the generator asleep, its
// last bursts out) the same view has none.
TEST_F(EffectBindGl, TheFireworksBurstInTheUpperHalfAfterALaunch) {
  ASSERT_NO_FATAL_FAILURE(play());
  using namespace stagetool;
  ASSERT_NE(effectBeatUnit<uEffectGenerator>(kFireworksName), nullptr);
  const ZeVector3 deck(kFireworksPos[0], kFireworksPos[1], kFireworksPos[2]);
  const ZeVector3 eye = deck + ZeVector3(0.0f, -150.0f, -900.0f), target = deck + ZeVector3(0.0f, 120.0f, 0.0f);
  hideEffectsExcept(kFireworksName);
  ASSERT_TRUE(toBeatFrame(kEffectBeatFrames - 20));
  const std::vector<u8> before = captureHeld(eye, target, 20, "bind_fireworks_before", &mW, &mH);
  // 90 frames into the climb at the picture.
  ASSERT_TRUE(toBeatFrame(31));
  const std::vector<u8> after = captureHeld(eye, target, 30, "bind_fireworks", &mW, &mH);
  hideEffectsExcept("");
  auto spark = [](const u8* c) { return c[0] >= 220 && c[1] >= 150; };
  const s64 upper = changed(before, after, 0, 0, mW - 1, mH / 2 - 1, spark);
  const s64 lower = changed(before, after, 0, mH / 2, mW - 1, mH - 1, spark);
  std::cout << "spark pixels " << upper << " in the upper half, " << lower << " in the lower\n";
  EXPECT_GE(upper, 40) << "no sparks over the deck";
  EXPECT_GT(upper, 2 * lower) << "the sparks are not above";
}

}  // namespace
