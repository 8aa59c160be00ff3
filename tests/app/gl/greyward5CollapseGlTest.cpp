// Stage 301's collapse escape on the GL backend: player 0 stood in the start
// zone of the walkway course starts the opening cut; in leg 1 the run camera
// follows the runners (two pictures a few frames apart differ, and player 0
// is on the screen in both), and a pole standing in view topples: its
// yellow band, seen high before, is gone from there after. A leg lost to
// too few presses ends in player 0's fall and the game over. The pictures
// stay in the build folder to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/flow/area/aGame.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/resource/rPos.h"
#include "game/object/collapse/uOmCollapsePole.h"
#include "game/object/collapse/uOma004_Collapse.h"
#include "game/pawn/player/uPlayer.h"
#include "render/camera/sCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/model/BeltModels.h"
#include "tools/stage/StageCollapse.h"

namespace {

class CollapseGl : public demogl::DemoStagePlayGl {
protected:
  // The band's middle under the pole's top, in the world, by its joint.
  static ZeVector3 bandOf(uOmCollapsePole* pole) {
    const f32 band[3] = {0.0f, beltModels::kPoleHeight - 60.0f, 0.0f};
    return demogl::pointInFrame(pole->getJointMatrix(beltModels::kPoleJoint), band);
  }
  // The picture's scene rows: inside the event's dark bars at the top and
  // bottom (rows of one dark grey), which the view's projection fills.
  void sceneRows(const std::vector<u8>& image, u32* top, u32* bottom) const {
    const auto bar = [&](u32 y) {
      const u8* first = &image[size_t(y) * mW * 4];
      if (first[0] > 90) return false;
      for (u32 x = 0; x < mW; ++x)
        for (u32 k = 0; k < 3; ++k)
          if (first[(size_t(x)) * 4 + k] != first[k]) return false;
      return true;
    };
    *top = 0, *bottom = mH;
    while (*top + 1 < mH && bar(*top)) ++*top;
    while (*bottom > *top + 1 && bar(*bottom - 1)) --*bottom;
  }
  // Whether the 5 x 5 square about the point's pixel (in the scene rows) is
  // the band's yellow; its row.
  bool yellowAt(const std::vector<u8>& image, const ZeVector3& p, u32* row) const {
    const sCamera::Viewport* vp = sCamera::get()->getViewport(0);
    const ZeMatrix m = vp->mView * vp->mProj;
    f32 c[4];
    for (int k = 0; k < 4; ++k)
      c[k] = p.x * (&m.m[0].x)[k] + p.y * (&m.m[1].x)[k] + p.z * (&m.m[2].x)[k] + (&m.m[3].x)[k];
    if (c[3] <= 0.0f || image.size() < size_t(mW) * mH * 4) return false;
    const f32 x = c[0] / c[3], y = c[1] / c[3];
    if (x < -0.95f || x > 0.95f || y < -0.95f || y > 0.95f) return false;
    u32 top = 0, bottom = 0;
    sceneRows(image, &top, &bottom);
    const u32 px = u32((x * 0.5f + 0.5f) * f32(mW));
    *row = top + u32((0.5f - y * 0.5f) * f32(bottom - top));
    if (px < 2 || px + 2 >= mW || *row < top + 2 || *row + 2 >= bottom) return false;
    f64 rgb[3] = {0, 0, 0};
    for (u32 yy = *row - 2; yy <= *row + 2; ++yy)
      for (u32 xx = px - 2; xx <= px + 2; ++xx)
        for (u32 k = 0; k < 3; ++k) rgb[k] += image[(size_t(yy) * mW + xx) * 4 + k] / 25.0;
    return rgb[0] > 60.0 && rgb[1] > 0.55 * rgb[0] && rgb[2] < 0.45 * rgb[0];
  }

  // Stage 301 at progress 6200, player 0 stood in the start zone, until
  // leg 1 starts.
  void startLegOne() {
    ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kCollapseStage, 6200, &mClock));
    uNoxModel* unit =
        sObjModel::get()->findBySetNo(u8(stagetool::kCollapseDirectorGroup), stagetool::kCollapseDirectorSetNo);
    mpDirector = unit ? unit->castTo<uOma004_Collapse>() : nullptr;
    mpPlayer = sPlayer::get()->getPlayer(0);
    ASSERT_TRUE(mpDirector && mpPlayer) << "no director at 79/0";
    // The pair's two builds (the player setup gives every player build 1).
    mpPlayer->mCharacterByte = 0;
    mpPlayer->setPosChecked(ZeVector3(stagetool::kCourseX, stagetool::kCourseTop, 23500.0f));
    mpPlayer->syncWarpPosition(true, true);
    ASSERT_TRUE(framesUntil(300, [&] { return mpDirector->mActionNo == uOma004_Collapse::kActRun[0]; }))
        << "leg 1 never starts: action " << mpDirector->mActionNo;
  }
  uOma004_Collapse* mpDirector = nullptr;
  uPlayer* mpPlayer = nullptr;
};

TEST_F(CollapseGl, InLegOneTheRunCameraMovesAndAPoleInViewFalls) {
  ASSERT_NO_FATAL_FAILURE(startLegOne());
  uOma004_Collapse* director = mpDirector;
  uPlayer* player = mpPlayer;
  // The runners keep up: a press every other frame (the run prompt's
  // answer, as a mash of its button calls it).
  u32 tick = 0;
  const auto mash = [&] {
    if (++tick % 2 == 0) uOma004_Collapse::onRunPress(director, 0);
  };
  for (u32 f = 0; f < 20; ++f) mash(), frame(false);
  frames(2);
  const std::vector<u8> first = demogl::capturePresented("collapse_leg1_a", &mW, &mH);
  u32 px = 0, py = 0;
  const ZeVector3 chest = player->mPos + ZeVector3(0.0f, 120.0f, 0.0f);
  EXPECT_TRUE(demogl::pixelOfPoint(chest, mW, mH, &px, &py)) << "player 0 is off the first picture";
  for (u32 f = 0; f < 8; ++f) mash(), frame(f + 2 >= 8);
  const std::vector<u8> second = demogl::capturePresented("collapse_leg1_b", &mW, &mH);
  ASSERT_FALSE(first.empty() || second.empty());
  EXPECT_GT(demogl::meanDifference(first, second), 2.0) << "the run camera stands still";
  EXPECT_TRUE(demogl::pixelOfPoint(player->mPos + ZeVector3(0.0f, 120.0f, 0.0f), mW, mH, &px, &py))
      << "player 0 is off the second picture";

  // With the run camera let go of player 0's view, his own camera follows
  // him along the walkway: a standing pole ahead whose band shows, then its
  // fall as the runners pass it. In the picture after, the band lies low
  // and the place it stood shows no band.
  if (uCameraCtrl* camera = player->getCameraCtrl(); camera && director->mCameraDriver[0].mHandle) {
    camera->removeCallback(director->mCameraDriver[0].mHandle);
    director->mCameraDriver[0].mHandle = 0;
  }
  for (u32 f = 0; f < 10; ++f) mash(), frame(f + 2 >= 10);
  const std::vector<u8> standing = demogl::capturePresented("collapse_pole_standing", &mW, &mH);
  ASSERT_FALSE(standing.empty());
  uOmCollapsePole* watched = nullptr;
  u32 lowRow = 0;
  // The farthest such pole: its fall lands nearest the picture's middle.
  for (s32 no = stagetool::kCollapseLeftPoles[0]; no <= stagetool::kCollapseRightPoles[1]; ++no)
    if (uNoxModel* u = sObjModel::get()->findBySetNo(u8(stagetool::kCollapsePoleGroup), s16(no)))
      if (auto* pole = u->castTo<uOmCollapsePole>(); pole && !pole->mbDown && pole->mPos.z > director->mPos.z + 650.0f &&
                                                     pole->mPos.z < stagetool::kLeg2Z - 200.0f &&
                                                     (!watched || pole->mPos.z > watched->mPos.z)) {
        u32 row = 0;
        if (yellowAt(standing, bandOf(pole), &row)) watched = pole;
      }
  ASSERT_TRUE(watched) << "no standing pole's band ahead in the picture";
  ASSERT_TRUE(framesUntil(400, [&] {
    mash();
    return watched->mStep == 3 && watched->mMotion[0].mFrame >= f32(stagetool::kCollapsePoleFallFrames - 2);
  })) << "pole " << watched->mSetNo << " never fell";
  frames(2);
  const std::vector<u8> fallen = demogl::capturePresented("collapse_pole_fallen", &mW, &mH);
  const ZeVector3 low = bandOf(watched);
  EXPECT_LT(low.y - watched->mPos.y, 60.0f) << "the band is still high";
  const f32 top[3] = {0.0f, beltModels::kPoleHeight - 60.0f, 0.0f};
  const ZeVector3 stood = demogl::pointInFrame(watched->mWorldMat, top);
  // Where it stood the picture shows no band now (that place may have left
  // the picture's top as the runners came up); where it lies, when the view
  // reaches it and nothing stands before it, the band lies lower.
  u32 stoodRow = 0;
  EXPECT_FALSE(yellowAt(fallen, stood, &stoodRow)) << "the band still shows where it stood";
  if (yellowAt(fallen, low, &lowRow)) {
    EXPECT_GT(lowRow, stoodRow) << "the band did not come down the picture";
  }
}

// Without a press player 0 falls behind in leg 1: the host fails him, he
// plays his fall and dies, and the game goes to its game over (pictures of
// both; the event camera's view of the fall is not where the fall's record
// stands him yet).
TEST_F(CollapseGl, ALegLostToTooFewPressesEndsInTheFallAndTheGameOver) {
  ASSERT_NO_FATAL_FAILURE(startLegOne());
  uOma004_Collapse* director = mpDirector;
  uPlayer* player = mpPlayer;
  ASSERT_TRUE(framesUntil(600, [&] { return director->mActionNo != uOma004_Collapse::kActRun[0]; }));
  ASSERT_EQ(director->mActionNo, uOma004_Collapse::kActFailedRun0);
  ASSERT_TRUE(framesUntil(10, [&] { return player->isDead(); })) << "player 0 lives on";
  EXPECT_EQ(player->mMotion[0].mMotionNo, 0xF09u) << "not his fall";
  frames(20);
  const std::vector<u8> fall = demogl::capturePresented("collapse_failed_fall", &mW, &mH);
  ASSERT_FALSE(fall.empty());
  u32 top = 0, bottom = 0;
  sceneRows(fall, &top, &bottom);
  EXPECT_GT(bottom, top + mH / 2) << "no scene in the fall's picture";
  aGame* game = aGame::get();
  ASSERT_TRUE(game);
  EXPECT_TRUE(framesUntil(60 * 20, [&] { return game->getState() == aGame::kStateGameOver; }))
      << "the game never goes to its game over: state " << game->getState();
  frames(2);
  EXPECT_FALSE(demogl::capturePresented("collapse_game_over", &mW, &mH).empty());
}

}  // namespace
