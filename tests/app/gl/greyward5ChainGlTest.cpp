// The program's main system on the GL backend plays stage 100 with the
// partner in slot 1; her ponytail is a chain unit. The view rides beside
// her, her outline against the sky, while she turns after player 0:
// between two pictures a few frames apart the tail's region changes, the
// edge of her back beside it less. The pictures stay in the build folder to
// be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/model/uChainEx.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/model/FigureBuilder.h"
#include "tools/model/PlayerSetBuilder.h"

namespace {

constexpr u32 kScanW = 0x11, kScanD = 0x20;

class ChainGl : public demogl::DemoStagePlayGl {
protected:
  static ZeVector3 jointAt(const uPlayer* p, u32 number) {
    const uModel::Joint* j = p->getJoint(s32(number));
    return j ? ZeVector3(j->mWorldMat[3].x, j->mWorldMat[3].y, j->mWorldMat[3].z) : p->mPos;
  }
  // `n` frames with player 0's view held beside the partner, looking up at
  // her neck from her side and below (her head and the tail behind it
  // against the sky), the last two drawn.
  void rideBehind(const uPlayer* partner, u32 n) {
    uCameraCtrl* camera = sPlayer::get()->getPlayer(0)->getCameraCtrl();
    ASSERT_NE(camera, nullptr);
    for (u32 i = 0; i < n; ++i) {
      const f32 y = partner->getAngleY();
      const ZeVector3 side(std::cos(y), 0.0f, -std::sin(y));
      const ZeVector3 neck = jointAt(partner, figureBuild::humanoidSkeleton()[figureBuild::kNeck].number);
      camera->mQFPS.mForceEye = neck + side * 200.0f - ZeVector3(0, 60, 0);
      camera->mQFPS.mForceTarget = neck + ZeVector3(0, 10, 0);
      camera->mQFPS.mbForceEye = camera->mQFPS.mbForceTarget = 1;
      frame(i + kDrawnFrames >= n);
    }
  }
};

// Disabled: with the tone-mapped frames her whole figure's shading changes
// as she turns against the sun, so her back changes as much as the tail's
// region (about 70 against 60); the comparison needs a measure that the
// lighting leaves alone.
TEST_F(ChainGl, DISABLED_ThePartnersTailSwingsInThePictureWhileHerBackHoldsStill) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  uPlayer* partner = sPlayer::get()->getPlayer(1);
  ASSERT_NE(partner, nullptr);
  uChainEx* chain = partner->getChain();
  ASSERT_NE(chain, nullptr);
  ASSERT_EQ(chain->getJointWorkNum(0), playerBuild::kHairJointNum);
  // The stage's humanoids out of the pictures: only the partner is compared.
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  frames(119);  // the fade-in and the partner's start wait
  // Player 0 walks ahead and then aside: she runs after him and turns. The
  // view rides behind her from the start of the run (a character close to
  // the camera fades, and the view has to come round to her first).
  mInput.mKeys[kScanW] = 0x80;
  frames(40);
  ASSERT_NO_FATAL_FAILURE(rideBehind(partner, 80));
  mInput.mKeys[kScanW] = 0;
  mInput.mKeys[kScanD] = 0x80;
  ASSERT_NO_FATAL_FAILURE(rideBehind(partner, 12));
  const std::vector<u8> first = demogl::capturePresented("chain_turn_a", &mW, &mH);
  ASSERT_NO_FATAL_FAILURE(rideBehind(partner, 4));
  const std::vector<u8> second = demogl::capturePresented("chain_turn_b", &mW, &mH);
  mInput.mKeys[kScanD] = 0;
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  // Where the tail hangs now (between its second and third joints).
  const uChain::JointWork* hair = chain->getJointWork(0);
  const ZeVector3 tail = (hair[1].mPos + hair[2].mPos) * 0.5f;
  const f32 y = partner->getAngleY();
  const ZeVector3 ahead(std::sin(y), 0.0f, std::cos(y));
  // The edge of her back, as the tail's region an edge of her against the
  // sky: a picture that only slid along would change both alike.
  const ZeVector3 back =
      jointAt(partner, figureBuild::humanoidSkeleton()[figureBuild::kChest].number) + ZeVector3(0, 8, 0) - ahead * 12.0f;
  const f64 tailChange = demogl::meanChangeAround(first, second, tail, 10, mW, mH);
  const f64 backChange = demogl::meanChangeAround(first, second, back, 10, mW, mH);
  std::cout << "mean change about the tail " << tailChange << ", about her back " << backChange << " (" << mW << " x "
            << mH << ")\n";
  ASSERT_GE(tailChange, 0.0) << "the tail is off the picture";
  ASSERT_GE(backChange, 0.0) << "her back is off the picture";
  EXPECT_GT(tailChange, 2.0) << "the tail held still in the picture";
  EXPECT_GT(tailChange, 1.5 * backChange) << "the tail moved no more than her back";
}

}  // namespace
