// The program's main system on the GL backend plays stage 100 from the demo
// tree: the co-op gate stands in the west yard, its two wooden leaves shut
// between their posts before the camera ("coopgate_closed.png"); player 0
// and the partner take side 0's open prompts in front of it, push, and both
// leaves swing away from them and stay open ("coopgate_open.png"): where the
// leaves met, the yard behind shows through.
#include <gtest/gtest.h>

#include <vector>

#include "core/app/sApp.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/object/uOmCoopGate.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/work/cActionButton.h"
#include "game/view/camera/sNoxCamera.h"
#include "tests/app/PlacedObjectFinder.h"
#include "tests/app/gl/DemoStageGlFixture.h"

namespace {

class CoopGateGl : public demogl::DemoStagePlayGl {
protected:
  // Stage 100 in play, player 0 and the partner in front of the gate,
  // facing it, in their side-0 zones; the gate seen from behind them
  // ("coopgate_closed.png").
  void playBeforeTheGate() {
    ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", 100, 1100, &mClock));
    frames(120);  // the fade-in
    mpGate = apptest::findPlacedOfKind<uOm0893>();
    ASSERT_NE(mpGate, nullptr);
    mPlayers[0] = sPlayer::get()->getPlayer(0);
    mPlayers[1] = sPlayer::get()->getPlayer(1);
    ASSERT_TRUE(mPlayers[0] && mPlayers[1]);
    standAtTheGate();
    mClosed = captureHeld(eye(), target(), 20, "coopgate_closed", &mW, &mH);
    ASSERT_FALSE(mClosed.empty());
  }
  void standAtTheGate() {
    for (s32 slot = 0; slot < 2; ++slot) {
      mPlayers[slot]->mPos = mpGate->mPos + ZeVector3(slot == 0 ? -60.0f : 60.0f, 0, 85);
      mPlayers[slot]->setAngleY(3.14159265f);
    }
  }
  ZeVector3 eye() const { return mpGate->mPos + ZeVector3(0, 260, 620); }
  ZeVector3 target() const { return mpGate->mPos + ZeVector3(0, 120, 0); }
  // High on each leaf near where they meet, above the players' heads.
  ZeVector3 leafTop(s32 side) const { return mpGate->mPos + ZeVector3(side ? 40.0f : -40.0f, 215, 6); }

  uOm0893* mpGate = nullptr;
  uPlayer* mPlayers[2] = {};
  std::vector<u8> mClosed;
};

// Player 0 stands in the stage's layout: the gate is in his view and both
// leaves show their wood in the picture.
TEST_F(CoopGateGl, TheLeavesStandShutInPlayerZerosView) {
  ASSERT_NO_FATAL_FAILURE(playBeforeTheGate());
  const s32 view = sNoxCamera::get()->getViewOfPlayer(0);
  ASSERT_GE(view, 0);
  EXPECT_TRUE(mpGate->getTransView() & (1u << view)) << "the gate is out of player 0's view";
  for (s32 side = 0; side < 2; ++side) {
    f64 wood[3] = {};
    ASSERT_TRUE(demogl::meanColourAround(mClosed, leafTop(side), 5, mW, mH, wood)) << "the leaf is off the screen";
    EXPECT_GT(wood[0], wood[1]) << "no wood on leaf " << side;
    EXPECT_GT(wood[0] - wood[2], 50.0) << "no wood on leaf " << side;
  }
}

// Both push from side 0, the gate opens and rests open: the leaves' wood
// is gone from where they met ("coopgate_open.png").
TEST_F(CoopGateGl, TheLeavesSwingOpenAwayFromThePushers) {
  ASSERT_NO_FATAL_FAILURE(playBeforeTheGate());
  for (s32 slot = 0; slot < 2; ++slot) {
    cActionButton* open = mpGate->mOpenPrompt[slot][0];
    ASSERT_NE(open, nullptr) << slot;
    for (u32 i = 0; i < 30 && !open->mActive; ++i) {
      standAtTheGate();
      frames(1);
    }
    ASSERT_TRUE(open->mActive) << "player " << slot << "'s open prompt is not offered";
    open->execute(slot);
    frames(2);
  }
  framesUntil(900, [&] { return mpGate->mActionNo == uOmCoopGate::kActOpened; });
  ASSERT_EQ(mpGate->mActionNo, uOmCoopGate::kActOpened) << "the gate never opens";
  const std::vector<u8> open = captureHeld(eye(), target(), 40, "coopgate_open", &mW, &mH);
  ASSERT_FALSE(open.empty());
  for (s32 side = 0; side < 2; ++side) {
    const f64 change = demogl::meanChangeAround(mClosed, open, leafTop(side), 5, mW, mH);
    EXPECT_GT(change, 12.0) << "leaf " << side << "'s pixels did not move";
  }
}

}  // namespace
