// The program's main system on the GL backend plays stage 100 with the
// partner in slot 1; her ponytail is a chain unit. The view rides beside
// her while she turns after player 0: the tail is drawn where the chain
// holds it as it swings. The pictures stay in the build folder to be looked
// at.
#include <gtest/gtest.h>

#include <algorithm>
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

// The tail is drawn where the chain holds it, and the chain swings it: three
// times as she turns, the pixel of the tail's upper half (between its first
// and second joints: the lower one hangs behind her backpack) is the hair's
// yellow, and about her neck, in her own facing frame (so that her turn
// alone does not count), the tail moved. The picture shows the units as the
// frame before its present left them (the scene is translated a frame
// behind), so the place is taken a frame before the picture.
TEST_F(ChainGl, ThePartnersTailIsDrawnWhereTheChainSwingsIt) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
  uPlayer* partner = sPlayer::get()->getPlayer(1);
  ASSERT_NE(partner, nullptr);
  uChainEx* chain = partner->getChain();
  ASSERT_NE(chain, nullptr);
  ASSERT_EQ(chain->getJointWorkNum(0), playerBuild::kHairJointNum);
  // The stage's humanoids out of the pictures: only the partner is looked at.
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  frames(119);  // the fade-in and the partner's start wait
  // Player 0 walks ahead and then aside: she runs after him and turns. The
  // view rides beside her from the start of the run (a character close to
  // the camera fades, and the view has to come round to her first).
  mInput.mKeys[kScanW] = 0x80;
  frames(40);
  ASSERT_NO_FATAL_FAILURE(rideBehind(partner, 80));
  mInput.mKeys[kScanW] = 0;
  mInput.mKeys[kScanD] = 0x80;
  const u32 neckJoint = figureBuild::humanoidSkeleton()[figureBuild::kNeck].number;
  std::vector<ZeVector3> own;
  for (u32 round = 0; round < 3; ++round) {
    ASSERT_NO_FATAL_FAILURE(rideBehind(partner, 11));
    const uChain::JointWork* hair = chain->getJointWork(0);
    const ZeVector3 tail = (hair[0].mPos + hair[1].mPos) * 0.5f;
    const ZeVector3 d = tail - jointAt(partner, neckJoint);
    const f32 y = partner->getAngleY();
    own.push_back(ZeVector3(d.x * std::cos(y) - d.z * std::sin(y), d.y, d.x * std::sin(y) + d.z * std::cos(y)));
    // Its place on a picture of 65536 x 65536, scaled to the real one below.
    constexpr u32 kFine = 65536;
    u32 fx = 0, fy = 0;
    const bool onScreen = demogl::pixelOfPoint(tail, kFine, kFine, &fx, &fy);
    ASSERT_NO_FATAL_FAILURE(rideBehind(partner, 1));
    const std::vector<u8> picture = demogl::capturePresented("chain_turn_" + std::to_string(round), &mW, &mH);
    ASSERT_FALSE(picture.empty());
    ASSERT_TRUE(onScreen) << "round " << round << ": the tail is off the picture";
    const u32 px = u32(u64(fx) * mW / kFine), py = u32(u64(fy) * mH / kFine);
    ASSERT_LT((size_t(py) * mW + px) * 4 + 2, picture.size());
    const u8* c = &picture[(size_t(py) * mW + px) * 4];
    std::cout << "round " << round << ": the tail's upper half reads " << u32(c[0]) << " " << u32(c[1]) << " "
              << u32(c[2]) << " at " << px << ", " << py << "\n";
    EXPECT_TRUE(c[0] > c[2] + 30 && c[1] > c[2] + 20) << "round " << round << ": no hair where the chain holds the tail";
  }
  mInput.mKeys[kScanD] = 0;
  f32 swing = 0.0f;
  for (const ZeVector3& o : own) swing = std::max(swing, (o - own[0]).length());
  std::cout << "the tail swung " << swing << " about her neck\n";
  EXPECT_GT(swing, 1.0f) << "the tail held still about her neck while she turned";
}

}  // namespace
