// The program's main system on the GL backend plays stage 100 from the demo
// tree: the banner on the back building's front is a scrolling model whose
// picture runs along the cloth. Two pictures a second apart from a camera
// held before it ("banner.png", "banner_later.png") differ on the cloth far
// more than on the wall beside it. The pictures stay in the build folder.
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
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/stage/StageBanner.h"

namespace {

class BannerGl : public demogl::DemoStagePlayGl {
protected:
  f64 changeAround(const std::vector<u8>& a, const std::vector<u8>& b, const ZeVector3& p) const {
    return demogl::meanChangeAround(a, b, p, 10, mW, mH);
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

}  // namespace
