// The program's main system on the GL backend plays stage 100 from the demo
// tree: the HUD embers rise from the bottom edge of the screen. With every
// other effect's draw off, the bottom 15% of the screen holds at least 500
// warm pixels (red 180 or more, blue 100 or less) with "hud_embers" drawn
// and fewer than 20 with its draw bit cleared. The pictures
// ("hud_embers.png", "hud_embers_off.png") stay in the build folder.
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <vector>

#include "core/unit/sUnit.h"
#include "effect/set/uEffectEdit.h"
#include "effect/twod/uEffect2D.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/stage/aStageBase.h"
#include "resource/uScheduler.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/stage/StageEffects.h"

namespace {

class Effect2DGl : public demogl::DemoStagePlayGl {
protected:
  static uEffect2D* embers() {
    aStageBase* stage = aStageBase::getCurrent();
    uScheduler* scheduler = stage ? stage->getStageSchedulerUnit(0) : nullptr;
    const s32 track = scheduler ? scheduler->findTrack(&cUnit::DTI, stagetool::kHudEmbersName) : -1;
    cUnit* unit = track >= 0 ? scheduler->getUnit(u32(track)) : nullptr;
    return unit ? unit->castTo<uEffect2D>() : nullptr;
  }
  // The effect set units on the effect line (the brazier) drawn or not.
  static void drawEffectSets(bool on) {
    sUnit::MoveLine* line = sUnit::get()->getLine(stagetool::kBrazierFxLine);
    for (cUnit* unit = line ? line->getTop() : nullptr; unit; unit = unit->mpNext)
      if (unit->castTo<uEffectEdit>()) unit->setDraw(on);
  }
  // Warm pixels in the bottom 15% of the picture.
  s64 warmAtTheBottom(const std::vector<u8>& image) const {
    s64 n = 0;
    for (u32 y = mH - mH * 15 / 100; y < mH; ++y)
      for (u32 x = 0; x < mW; ++x) {
        const u8* c = &image[(size_t(y) * mW + x) * 4];
        n += c[0] >= 180 && c[2] <= 100;
      }
    return n;
  }
};

TEST_F(Effect2DGl, TheHudEmbersRiseFromTheBottomEdge) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  frames(120);  // the fade-in
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  demogl::DemoStageGl::hideEffectsExcept(stagetool::kHudEmbersName);
  drawEffectSets(false);
  uEffect2D* fx = embers();
  ASSERT_NE(fx, nullptr) << "no \"hud_embers\" on the stage's scheduler";
  fx->setDraw(true);  // the fixture holds the screen effects off
  // Up at the wall over the yard: nothing warm of the stage's own (the
  // coin and the brazier's bowl lie below the view).
  const ZeVector3 eye(0.0f, 220.0f, 300.0f), target(0.0f, 520.0f, 1500.0f);
  const std::vector<u8> on = captureHeld(eye, target, 20, "hud_embers", &mW, &mH);
  ASSERT_FALSE(on.empty());
  fx->setDraw(false);
  const std::vector<u8> off = captureHeld(eye, target, 4, "hud_embers_off", &mW, &mH);
  fx->setDraw(true);
  drawEffectSets(true);
  ASSERT_FALSE(off.empty());
  const s64 warm = warmAtTheBottom(on), cold = warmAtTheBottom(off);
  std::cout << "warm pixels at the bottom: " << warm << " with the embers, " << cold << " without\n";
  EXPECT_GE(warm, 500);
  EXPECT_LT(cold, 20);
}

}  // namespace
