// The program's main system on the GL backend plays stage 100 from the demo
// tree: the HUD embers rise from the bottom edge of the screen. With every
// other effect's draw off, the bottom 15% of the screen holds at least 500
// warm pixels (red 180 or more, blue 100 or less) with "hud_embers" drawn
// and fewer than 20 with its draw bit cleared, the start message's words
// still read by OCR under them. The noticeboard on the north wall shows
// "board_fx"'s render targets: its pixels change by a mean of 3 levels or
// more between frames 20 apart while the sparks play, and not at all while
// the effect sleeps. The pictures ("hud_embers.png", "hud_embers_off.png",
// "noticeboard*.png") stay in the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "core/unit/sUnit.h"
#include "effect/set/uEffectEdit.h"
#include "effect/twod/uEffect2D.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/stage/aStageBase.h"
#include "game/view/model/uScrModel.h"
#include "resource/uScheduler.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/stage/StageEffects.h"

namespace {

class Effect2DGl : public demogl::DemoStagePlayGl {
protected:
  template <class T>
  static T* scheduled(const char* name) {
    aStageBase* stage = aStageBase::getCurrent();
    uScheduler* scheduler = stage ? stage->getStageSchedulerUnit(0) : nullptr;
    const s32 track = scheduler ? scheduler->findTrack(&cUnit::DTI, name) : -1;
    cUnit* unit = track >= 0 ? scheduler->getUnit(u32(track)) : nullptr;
    return unit ? unit->castTo<T>() : nullptr;
  }
  static uEffect2D* embers() { return scheduled<uEffect2D>(stagetool::kHudEmbersName); }
  // Only that effect drawn, with the enemies and the brazier's fire hidden.
  void showEffectAlone(const char* name) {
    for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
      if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
    demogl::DemoStageGl::hideEffectsExcept(name);
    drawEffectSets(false);
  }
  // The mean change of the pixels flagged in `mask` between two pictures.
  static f64 meanChange(const std::vector<u8>& a, const std::vector<u8>& b, const std::vector<bool>& mask) {
    f64 sum = 0;
    size_t n = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
      if (!mask[i]) continue;
      for (u32 c = 0; c < 3; ++c) sum += std::abs(s32(a[i * 4 + c]) - s32(b[i * 4 + c]));
      n += 3;
    }
    return n ? sum / f64(n) : 0.0;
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
  showEffectAlone(stagetool::kHudEmbersName);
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
  // Over the interface, not in its way: the start message's words read.
  const std::string text = demogl::readWindowLines(on, mW, mH, "hud_embers_text");
  std::cout << "the words under the embers: " << text;
  EXPECT_NE(text.find("mission start"), std::string::npos) << text;
  EXPECT_NE(text.find("good luck"), std::string::npos) << text;
}

TEST_F(Effect2DGl, TheNoticeboardsSparksMoveUntilTheEffectSleeps) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  showEffectAlone(stagetool::kBoardFxName);
  uEffect2D* fx = scheduled<uEffect2D>(stagetool::kBoardFxName);
  ASSERT_NE(fx, nullptr) << "no \"board_fx\" on the stage's scheduler";
  uScrModel* panel = scheduled<uScrModel>(stagetool::kNoticeboardName);
  ASSERT_NE(panel, nullptr) << "no noticeboard on the stage's scheduler";
  fx->setDraw(true);  // the fixture holds the stage's effects off
  // Under the walkway, square on to the board.
  const f32* at = stagetool::kNoticeboardPos;
  const ZeVector3 eye(at[0], at[1], at[2] - 260.0f), target(at[0], at[1], at[2]);
  const std::vector<u8> first = captureHeld(eye, target, 40, "noticeboard", &mW, &mH);
  const std::vector<u8> later = captureHeld(eye, target, 20, "noticeboard_later", &mW, &mH);
  // The board's pixels: those that change when the panel is hidden.
  panel->setDraw(false);
  const std::vector<u8> bare = captureHeld(eye, target, 2, "noticeboard_hidden", &mW, &mH);
  panel->setDraw(true);
  ASSERT_FALSE(first.empty() || later.empty() || bare.empty());
  std::vector<bool> board(size_t(mW) * mH);
  size_t boardPixels = 0;
  for (size_t i = 0; i < board.size(); ++i) {
    s32 d = 0;
    for (u32 c = 0; c < 3; ++c) d += std::abs(s32(later[i * 4 + c]) - s32(bare[i * 4 + c]));
    boardPixels += board[i] = d > 24;
  }
  EXPECT_GT(boardPixels, size_t(mW) * mH / 5) << "the board fills a good part of the view";
  const f64 playing = meanChange(first, later, board);
  fx->setSleep(true);
  // Asleep pictures are of frames drawn whole: a held view's unrasterised
  // frames would run the clears of the passes still under way without their
  // draws (leaving the targets cleared), and their dark frames move the
  // exposure, so two pictures apart by such frames differ without a spark.
  const auto drawnWhole = [&](const char* file) {
    std::vector<u8> image;
    for (u32 i = 0; i < 3; ++i) image = captureHeld(eye, target, kDrawnFrames, file, &mW, &mH);
    return image;
  };
  const std::vector<u8> asleep = drawnWhole("noticeboard_asleep");
  const std::vector<u8> asleepLater = drawnWhole("noticeboard_asleep_later");
  fx->setSleep(false);
  ASSERT_FALSE(asleep.empty() || asleepLater.empty());
  const f64 sleeping = meanChange(asleep, asleepLater, board);
  std::cout << boardPixels << " board pixels; mean change " << playing << " playing (20 frames apart), " << sleeping
            << " asleep (6 frames apart)\n";
  EXPECT_GE(playing, 3.0);
  EXPECT_EQ(sleeping, 0.0);
  // Asleep, the board keeps the last picture its targets took: about as
  // bright as while it played, not dark.
  const auto brightness = [&](const std::vector<u8>& image) {
    f64 sum = 0;
    size_t n = 0;
    for (size_t i = 0; i < board.size(); ++i)
      if (board[i]) sum += image[i * 4] + image[i * 4 + 1] + image[i * 4 + 2], n += 3;
    return n ? sum / f64(n) : 0.0;
  };
  std::cout << "board brightness " << brightness(later) << " playing, " << brightness(asleepLater) << " asleep\n";
  EXPECT_GE(brightness(asleepLater), 0.7 * brightness(later)) << "the sleeping board went dark";
}

}  // namespace
