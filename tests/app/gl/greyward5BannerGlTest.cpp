// The program's main system on the GL backend plays stage 100 from the demo
// tree: the banner on the back building's front is a scrolling model whose
// picture runs along the cloth. Two pictures a second apart from a camera
// held before it ("banner.png", "banner_later.png") differ on the cloth far
// more than on the wall beside it. The banner is cloth too: with its
// picture held still ("banner_still.png", "banner_still_later.png") its
// lower half, swinging below the swaying rod, still changes far more than
// the wall beside it. The pictures stay in the build folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "core/app/sApp.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/uCameraCtrl.h"
#include "platform/input/Input.h"
#include "platform/os/Clock.h"
#include "core/unit/sUnit.h"
#include "game/view/model/uScrModel.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/stage/StageBanner.h"

namespace {

class BannerGl : public demogl::DemoStagePlayGl {
protected:
  f64 changeAround(const std::vector<u8>& a, const std::vector<u8>& b, const ZeVector3& p) const {
    return demogl::meanChangeAround(a, b, p, 10, mW, mH);
  }
  static uScrModelUV* banner() {
    sUnit::MoveLine* line = sUnit::get()->getLine(stagetool::kScrModelLine);
    for (cUnit* unit = line ? line->getTop() : nullptr; unit; unit = unit->mpNext)
      if (auto* model = unit->castTo<uScrModelUV>()) return model;
    return nullptr;
  }
};

TEST_F(BannerGl, TheBannersPictureRunsAlongTheCloth) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  frames(120);  // the fade-in
  // The humanoids stay out of the picture.
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  using namespace stagetool;
  const ZeVector3 middle(0.5f * (kBannerRect[0] + kBannerRect[1]), 0.5f * (kBannerRect[2] + kBannerRect[3]), kBannerZ);
  const ZeVector3 eye = middle + ZeVector3(150.0f, -60.0f, -650.0f);
  const std::vector<u8> first = captureHeld(eye, middle, 30, "banner", &mW, &mH);
  ASSERT_FALSE(first.empty());
  const std::vector<u8> later = captureHeld(eye, middle, 60, "banner_later", &mW, &mH);
  ASSERT_FALSE(later.empty());
  // Along the cloth's middle, and along the wall below it.
  f64 cloth = 0.0, wall = 0.0;
  for (const f32 along : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
    const f32 x = kBannerRect[0] + along * (kBannerRect[1] - kBannerRect[0]);
    cloth += changeAround(first, later, ZeVector3(x, middle.y, kBannerZ)) / 5.0;
    wall += changeAround(first, later, ZeVector3(x, kBannerRect[2] - 120.0f, kBannerZ + 5.0f)) / 5.0;
  }
  std::cout << "mean change on the cloth " << cloth << ", on the wall " << wall << "\n";
  ASSERT_GE(cloth, 0.0) << "the banner is off the screen";
  ASSERT_GE(wall, 0.0);
  EXPECT_GT(cloth, 6.0) << "the banner's picture did not move";
  EXPECT_GT(cloth, 3.0 * wall + 2.0);
}

TEST_F(BannerGl, TheClothsLowerBandSwingsWithItsPictureHeldStill) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  frames(120);  // the fade-in
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  uScrModelUV* model = banner();
  ASSERT_NE(model, nullptr);
  model->mSpeedUV0 = ZeVector2(0, 0);
  using namespace stagetool;
  const ZeVector3 middle(0.5f * (kBannerRect[0] + kBannerRect[1]), 0.5f * (kBannerRect[2] + kBannerRect[3]), kBannerZ);
  const ZeVector3 eye = middle + ZeVector3(150.0f, -60.0f, -650.0f);
  const std::vector<u8> first = captureHeld(eye, middle, 30, "banner_still", &mW, &mH);
  ASSERT_FALSE(first.empty());
  const std::vector<u8> later = captureHeld(eye, middle, 60, "banner_still_later", &mW, &mH);
  ASSERT_FALSE(later.empty());
  // Along the cloth's lower half, on its third row of joints (the rows
  // below lag further behind the rod and move less), and along the wall
  // left of it.
  const f32 band = kBannerRect[2] + 0.5f * (kBannerRect[3] - kBannerRect[2]);
  f64 cloth = 0.0, wall = 0.0;
  for (const f32 along : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
    const f32 x = kBannerRect[0] + along * (kBannerRect[1] - kBannerRect[0]);
    cloth += changeAround(first, later, ZeVector3(x, band, kBannerZ)) / 5.0;
    wall += changeAround(first, later, ZeVector3(kBannerRect[0] - 40.0f - 60.0f * along, band, kBannerZ + 5.0f)) / 5.0;
  }
  std::cout << "mean change on the cloth's lower band " << cloth << ", on the wall " << wall << "\n";
  ASSERT_GE(cloth, 0.0) << "the banner is off the screen";
  ASSERT_GE(wall, 0.0);
  EXPECT_GT(cloth, 2.5) << "the banner's lower band did not move";
  EXPECT_GT(cloth, 3.0 * wall + 2.0);
}

}  // namespace
