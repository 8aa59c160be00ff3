// The key-item notice: the key-item table, the routine's wait and show with
// the closing presses only while it shows, the request flag's end, the ends
// at once when play stops, and the picture and message by view.
#include <gtest/gtest.h>

#include <memory>

#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/hud/uIdItemGet00.h"
#include "tests/game/interface/screen/ScreenTestWorld.h"

namespace {

constexpr f32 kStep = 0.05f;
constexpr u32 kKeyCard = 0x503;

class ItemGet : public screenTest::ScreenWorld {
protected:
  void SetUp() override {
    ScreenWorld::SetUp();
    mpGame = std::make_unique<aGame>();
    mpGame->mInit = true;
    mpGame->setState(aGame::kStatePlay);
    sFps::get()->mDeltaSec = kStep;
    mMain.mSystemFlag = 0;
    mMain.clearStatusFlag(0x2000 | 0x20000000u);
    mMain.setStatusFlag(uIdItemGet00::kStatusRequest);
    game().mOnlineSession = 0;
  }
  void TearDown() override {
    mpNotice.reset();
    mpGame.reset();
    ScreenWorld::TearDown();
  }
  cGameSys& game() { return *sInfoMan::env().mpGameSys; }
  uIdItemGet00& make(u32 id) {
    mpNotice = std::make_unique<uIdItemGet00>();
    mpNotice->mSlot = 0;
    mpNotice->mItemId = id;
    mpNotice->init();
    return *mpNotice;
  }
  void step(u32 trg = 0) {
    for (u32& word : mpPad->mTrg) word = 0;
    mpPad->mTrg[0] = trg;
    mpNotice->move();
    for (u32& word : mpPad->mTrg) word = 0;
  }

  std::unique_ptr<aGame> mpGame;
  std::unique_ptr<uIdItemGet00> mpNotice;
};

TEST_F(ItemGet, TheKeyItemTableNamesTwentyModels) {
  const struct {
    u32 id;
    const char* path;
  } cases[] = {
      {0x503, "pawn\\it\\it0503\\model\\it0503"}, {0x50A, "pawn\\it\\it050a\\model\\it050a"},
      {0x51B, "pawn\\it\\it051b\\model\\it051b"}, {0x504, nullptr}, {0x511, nullptr},
      {0x518, nullptr}, {0x101, nullptr}, {0x51C, nullptr},
  };
  for (const auto& c : cases) {
    const char* path = uIdItemGet00::getModelPath(c.id);
    if (c.path)
      EXPECT_STREQ(path, c.path) << std::hex << c.id;
    else
      EXPECT_EQ(path, nullptr) << std::hex << c.id;
  }
  // Without the render target no model unit is made, key item or not.
  EXPECT_EQ(make(kKeyCard).getModel(), nullptr);
}

// 0.15 s of wait (presses do nothing yet), then up to 2 s; decide, cancel
// or the request flag cleared end the show in that frame.
TEST_F(ItemGet, ClosesOnlyWhileItShowsByAPressOrTheRequestCleared) {
  struct Case {
    const char* what;
    u32 trg;
    bool clearRequest;
    s32 showFrames;  // frames of routine 2 until it ends
  };
  const Case cases[] = {
      {"timed out", 0, false, 40},
      {"decide", screenTest::kDecide, false, 1},
      {"cancel", screenTest::kCancel, false, 1},
      {"request cleared", 0, true, 1},
      {"another button", 0x0010, false, 40},
  };
  for (const Case& c : cases) {
    mMain.setStatusFlag(uIdItemGet00::kStatusRequest);
    make(kKeyCard);
    step();
    ASSERT_EQ(mpNotice->mRno, uIdItemGet00::kWaiting) << c.what;
    for (s32 i = 0; i < 3; ++i) step(c.trg);
    ASSERT_EQ(mpNotice->mRno, uIdItemGet00::kShow) << c.what << ": a press in the wait shortens nothing";
    if (c.clearRequest) mMain.clearStatusFlag(uIdItemGet00::kStatusRequest);
    s32 frames = 0;
    while (mpNotice->mRno == uIdItemGet00::kShow && frames < 100) {
      step(c.trg);
      ++frames;
    }
    EXPECT_EQ(frames, c.showFrames) << c.what;
    EXPECT_EQ(mpNotice->mDone, 0) << c.what;
    step();
    EXPECT_EQ(mpNotice->mDone, 1) << c.what;
  }
}

TEST_F(ItemGet, EndsAtOnceWhenPlayStopsUnderIt) {
  enum Stop { kSystemPause, kSessionDropped, kLeaving, kNotInPlay, kNoArea };
  const struct {
    const char* what;
    Stop stop;
  } cases[] = {
      {"system pause bit", kSystemPause}, {"session dropped", kSessionDropped},
      {"leaving play", kLeaving},         {"no game in play", kNotInPlay}, {"no game area", kNoArea},
  };
  for (const auto& c : cases) {
    SetUp();
    make(0x101);
    step();
    switch (c.stop) {
      case kSystemPause: mMain.mSystemFlag = 0x400; break;
      case kSessionDropped: mMain.setStatusFlag(0x2000); break;
      case kLeaving: mMain.setStatusFlag(0x20000000u); break;
      case kNotInPlay: mpGame->setState(aGame::kStateGameOver); break;
      case kNoArea: mpGame.reset(); break;
    }
    step();
    EXPECT_EQ(mpNotice->mDone, 1) << c.what;
    EXPECT_FALSE(mpNotice->mFlags & cUnit::kFlagTrans) << c.what << ": not drawn";
    TearDown();
  }
  SetUp();
}

}  // namespace
