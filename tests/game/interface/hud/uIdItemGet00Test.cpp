// The key-item notice: the key-item table, the routine's wait and show with
// the closing presses only while it shows, the request flag's end, the ends
// at once when play or the co-op link stops, and the message by view.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/interface/hud/uIdItemGet00.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "render/prim/sPrim.h"
#include "render/trans/cTrans.h"
#include "tests/game/interface/base/MessageTestSupport.h"
#include "tests/game/interface/screen/ScreenTestWorld.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace {

constexpr f32 kNoticeStep = 0.05f;
constexpr u32 kKeyCard = 0x503;

class ItemGet : public screenTest::ScreenWorld, public messageTest::Fixture {
protected:
  void SetUp() override {
    ScreenWorld::SetUp();
    mpGame = std::make_unique<aGame>();
    mpGame->mInit = true;
    mpGame->setState(aGame::kStatePlay);
    sFps::get()->mDeltaSec = kNoticeStep;
    mMain.mSystemFlag = 0;
    mMain.clearStatusFlag(0x2000 | 0x20000000u);
    mMain.setStatusFlag(uIdItemGet00::kStatusRequest);
    game().mOnlineSession = 0;
  }
  void TearDown() override {
    mpNotice.reset();
    mpGame.reset();
    sNoxNetwork::get()->clearSessionState();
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
  // The notice places the model from the item's preview record but takes no
  // scale from it (the model unit has none): every key item's holds 1.
  u32 keyItems = 0;
  for (u32 id = 0x500; id < 0x520; ++id) {
    if (!uIdItemGet00::getModelPath(id)) continue;
    ++keyItems;
    if (const f32* view = sActionButton::getItemViewRecord(id)) {
      EXPECT_EQ(view[9], 1.0f) << std::hex << id;
    }
  }
  EXPECT_EQ(keyItems, uIdItemGet00::kKeyItemNum);
}

// 0.15 s of wait (presses do nothing yet), then up to 2 s; a skip button
// (0x8001, whatever decide and cancel are set to) or the request flag
// cleared end the show in that frame.
TEST_F(ItemGet, ClosesOnlyWhileItShowsByAPressOrTheRequestCleared) {
  struct Case {
    const char* what;
    u32 trg;
    bool clearRequest;
    s32 showFrames;  // frames of routine 2 until it ends
  };
  const Case cases[] = {
      {"timed out", 0, false, 40},
      {"skip 0x8000", 0x8000, false, 1},
      {"skip 0x0001", 0x0001, false, 1},
      {"request cleared", 0, true, 1},
      {"decide", screenTest::kDecide, false, 40},
      {"cancel", screenTest::kCancel, false, 40},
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
  enum Stop { kSystemPause, kSystemStop, kSessionDropped, kLeaving, kNotInPlay, kNoArea, kLinkLost, kPeerLeft };
  const struct {
    const char* what;
    Stop stop;
  } cases[] = {
      {"system pause bit", kSystemPause}, {"system bit 0x100", kSystemStop}, {"session dropped", kSessionDropped},
      {"leaving play", kLeaving},         {"no game in play", kNotInPlay},   {"no game area", kNoArea},
      {"co-op link lost", kLinkLost},     {"the peer left", kPeerLeft},
  };
  for (const auto& c : cases) {
    SetUp();
    // A co-op session with its peer, for the network's cases.
    sNoxNetwork& net = *sNoxNetwork::get();
    ASSERT_TRUE(net.openSession(0, 0, &nettest::sentLog())) << c.what;
    const u8 record[sNoxNetwork::kMemberRecordBytes] = {'P', 'e', 'e', 'r'};
    ASSERT_TRUE(net.addMember(1, record)) << c.what;
    game().mOnlineSession = 0;
    make(0x101);
    step();
    ASSERT_EQ(mpNotice->mDone, 0) << c.what << ": the session alone ends nothing";
    switch (c.stop) {
      case kSystemPause: mMain.mSystemFlag = 0x400; break;
      case kSystemStop: mMain.mSystemFlag = 0x100; break;
      case kLinkLost: net.onNetworkDown(7); break;
      case kPeerLeft: net.onMemberLeft(1); break;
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

// The message by view (full, split first, split second): its glyph size,
// centred on the view, its y for one line or two; the floor dimmed. Without
// the render target no picture square is drawn, key item or not.
TEST_F(ItemGet, DrawsTheMessageByViewAndItsLineCount) {
  struct Case {
    s32 scene;
    u32 viewport;
    const char* text;
    s32 centreX, y, size;
  };
  const Case cases[] = {
      {0, 0, "AB", 640, 605, 40},   {0, 0, "AB\nCD", 640, 560, 40}, {1, 0, "AB", 400, 322, 35},
      {1, 0, "AB\nCD", 400, 282, 35}, {1, 1, "AB", 400, 250, 35},   {1, 1, "AB\nCD", 400, 210, 35},
  };
  std::vector<u8> arena(1u << 18);
  u8* base = arena.data() + (16 - reinterpret_cast<std::uintptr_t>(arena.data()) % 16) % 16;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.scene) + "/" + std::to_string(c.viewport) + " " + c.text);
    std::vector<std::vector<u32>> messages(400 - 32, {messageTest::glyph(282)});
    messages[uIdItemGet00::kMessage] = msgWriter::text(c.text);
    ASSERT_TRUE(open(0, messageTest::tableOf(messages, 400)));
    game().mSceneState = c.scene;
    for (const u32 id : {kKeyCard, 0x101u}) {
      make(id);
      for (s32 i = 0; i < 4; ++i) step();
      ASSERT_EQ(mpNotice->mRno, uIdItemGet00::kShow);
      cTrans trans;
      trans.beginFrame(base, (1u << 18) - 16, nullptr, nullptr, 0, 0, nullptr, nullptr, 0, 0);
      trans.beginScene(0, 0);
      trans.mViewportNo = c.viewport;
      sPrim* prim = sPrim::get();
      prim->beginFrame();
      mSystem.beginFrame();
      mpNotice->draw(&trans);
      EXPECT_EQ(prim->getContext(0)->mItemNum, 1u) << std::hex << id << ": the dim alone";
      const sMessage::Command* glyphs = mSystem.getCommands(0);
      const u32 count = mSystem.getCommandCount(0);
      ASSERT_EQ(count, std::strlen(c.text) == 2 ? 2u : 4u) << std::hex << id;
      EXPECT_EQ(glyphs[0].rect.y, f32(c.y));
      EXPECT_EQ(glyphs[0].rect.h, f32(c.size));
      const sMessage::Command& last = glyphs[count - 1];
      EXPECT_NEAR((glyphs[0].rect.x + last.rect.x + last.rect.w) / 2, c.centreX, 1.0f);
    }
  }
  game().mSceneState = 0;
}

}  // namespace
