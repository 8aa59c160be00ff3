// The item box screen over a story session: the slide and its ease, the
// id maps by state, the panels a session gives, the opening fade, a whole
// arrangement by keys with the computer partner, the finish with a network
// partner, the partner's records and his leaving.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/app/sApp.h"
#include "core/io/ZeMemoryStream.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/flow/system/sStorage.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/sId.h"
#include "game/interface/screen/uIdItemBox00.h"
#include "game/net/cNetRecord.h"
#include "game/net/cNetRecordItemBox.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/sound/sNoxSound.h"
#include "input/sMouse.h"
#include "render/prim/sPrim.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/interface/screen/ScreenTestWorld.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/formats/FormatBytes.h"
#include "tools/interface/IdmWriter.h"
#include "tools/interface/ItemBoxLayout.h"
#include "tools/interface/LayoutWriter.h"

namespace {

using namespace gametest;
using Box = uIdItemBox00;

constexpr u32 kBoxDecide = 0x4000, kBoxCancel = 0x2000;
constexpr u32 kBoxUp = 0x10, kBoxRight = 0x20, kBoxDown = 0x40, kBoxLeft = 0x80;

class ItemBoxScreen : public GameWorld {
protected:
  void SetUp() override {
    GameWorld::SetUp();
    startStorySession();
    game().setUserIndex(0, 0);
    game().setUserIndex(1, -1);
    mpPad = sNoxPad::get();
    mpPad->mDecideButton = kBoxDecide;
    mpPad->mCancelButton = kBoxCancel;
    mpPad->mInputKind = sNoxPad::kInputPad;
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    for (cPlayerInfo::Block block : {cPlayerInfo::kLive, cPlayerInfo::kCheckpoint})
      for (auto& player : live().mPlayer.block(block).mItem)
        for (cPlayerInfo::Item& item : player) item = cPlayerInfo::Item();
    for (cSystemInfo::StockEntry& s : info().getLiveSystemInfo().mLive.mStock) s = cSystemInfo::StockEntry();
  }
  void TearDown() override {
    mBox.reset();
    cNetRecord::setSlotMemberQuery(nullptr);
    cNetRecord::setPresenceQuery(nullptr);
    game().mOnlineSession = 0;
    game().setControlKind(1, cGameSys::kControlComputer);
    GameWorld::TearDown();
  }
  // Member 1 plays slot 1 over the network.
  static u8 boxPartnerMember(s32 slot) { return slot == 1 ? 1 : 0; }
  void coopPartner() {
    game().mOnlineSession = 1;
    game().mActiveMask = 3;
    game().setControlKind(1, cGameSys::kControlNetwork);
    cNetRecord::setSlotMemberQuery(&boxPartnerMember);
    cNetRecord::setPresenceQuery(&boxPartnerPresent);
  }
  static bool boxPartnerPresent(u8 member) { return member == 1; }
  cPlayerInfo::Item& slot(s32 player, s32 n, s32 set = 0) {
    return live().mPlayer.block(set ? cPlayerInfo::kCheckpoint : cPlayerInfo::kLive).mItem[player][n];
  }
  void put(s32 player, s32 n, u32 id, s32 count, s32 set = 0) {
    slot(player, n, set) = cPlayerInfo::Item();
    slot(player, n, set).mId = id;
    slot(player, n, set).mCount = count;
    slot(player, n, set).mSlotNo = u32(n);
  }
  Box& open() {
    mBox = std::make_unique<Box>();
    mBox->init();
    return *mBox;
  }
  void step(u32 trg = 0) {
    for (u32& w : mpPad->mTrg) w = 0;
    mpPad->mTrg[0] = trg;
    mBox->move();
    for (u32& w : mpPad->mTrg) w = 0;
  }
  // Moves without input until the panel reaches the state (and sub-step).
  bool settle(s32 panel, u8 state, s32 subStep = -1, s32 limit = 90) {
    for (s32 i = 0; i < limit; ++i) {
      const Box::cItemBoxPanel& p = mBox->mPanel[panel];
      if (p.mState == state && (subStep < 0 || p.mSubStep == subStep)) return true;
      step();
    }
    return false;
  }
  // From the top menu: "finish", yes, and the wait for the partner.
  bool finishAndWait() {
    if (!settle(0, Box::kStateTopMenu, 10)) return false;
    step(kBoxDown);
    step(kBoxDecide);
    if (!settle(0, Box::kStateFinish, 1)) return false;
    step(kBoxDecide);
    return settle(0, Box::kStateFinish, 20);
  }

  sNoxPad* mpPad = nullptr;
  std::unique_ptr<Box> mBox;
};

TEST(ItemBoxSlide, EaseOffsetsPositionsAndFrameAlpha) {
  EXPECT_EQ(Box::ease(-0.1f), 0.0f);
  EXPECT_EQ(Box::ease(1.0f), 1.0f);
  EXPECT_LT(Box::ease(0.0f), 0.001f) << "the first sample of the bell is tiny";
  EXPECT_NEAR(Box::ease(0.5f), 0.5f, 0.04f);
  EXPECT_LT(Box::ease(0.25f), Box::ease(0.26f) + 1e-6f);
  EXPECT_EQ(Box::slideOffset(0, 0.0f) <= -639.0f, true);
  EXPECT_EQ(Box::slideOffset(0, 0.26f), 0.0f);
  EXPECT_EQ(Box::slideOffset(1, 0.26f), 0.0f);
  EXPECT_GE(Box::slideOffset(1, 0.0f), 639.0f);
  const struct {
    f32 mSum;
    s32 mX0, mX1, mShared;
  } cases[] = {{0, 276, 786, 423}, {640, 664, 912, 680}, {-640, 150, 398, 168}, {320, 470, 849, 551}};
  for (const auto& c : cases) {
    EXPECT_EQ(Box::panelX(0, c.mSum), c.mX0) << c.mSum;
    EXPECT_EQ(Box::panelX(1, c.mSum), c.mX1) << c.mSum;
    EXPECT_EQ(Box::sharedStockX(c.mSum), c.mShared) << c.mSum;
  }
  EXPECT_EQ(Box::frameAlpha(0, 640), 255);
  EXPECT_EQ(Box::frameAlpha(0, 0), 0);
  EXPECT_EQ(Box::frameAlpha(-320, 320), 255) << "at most 255";
  EXPECT_EQ(Box::frameAlpha(0, 320), 127);
}

// The top menu's entries: white while the panel works, grey from its
// finish question on; the shop entry of a panel without the stock right
// keeps only the word's top two bytes; the chosen entry shows the cursor.
TEST(ItemBoxTopMenu, EntryColoursFollowTheReadyStateAndTheStockRight) {
  const struct {
    u8 mReady, mStockRight;
    s32 mEntry, mChosen;
    u32 mWord;
  } cases[] = {
      {Box::kReadyWorking, 2, 0, 2, 0xFFFFFFFFu},  {Box::kReadyInStock, 2, 1, 2, 0xFFFFFFFFu},
      {Box::kReadyAsking, 2, 0, 1, 0xFF2F2F2Fu},   {Box::kReadyDone, 1, 2, 0, 0xFF2F2F2Fu},
      {Box::kReadyWorking, 1, 1, 0, 0xFFFF0000u},  {Box::kReadyFinished, 1, 1, 0, 0xFF2F0000u},
      {Box::kReadyWorking, 2, 1, 1, 0xFF00C0FFu},  {Box::kReadyAsking, 2, 2, 2, 0xFF00C0FFu},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Box::topEntryWord(c.mReady, c.mStockRight, c.mEntry, c.mChosen), c.mWord)
        << "ready " << int(c.mReady) << " right " << int(c.mStockRight) << " entry " << c.mEntry;
}

TEST(ItemBoxMaps, EachStateTakesItsMapsAndTheCoopForms) {
  const struct {
    u8 mState;
    s32 mPanel;
    bool mbCoop;
    s32 mSlot, mMap;
  } cases[] = {
      {Box::kStateTopMenu, 0, false, 0, 21},  {Box::kStateTopMenu, 1, true, 0, 208},
      {Box::kStateGrid, 0, false, 0, 27},     {Box::kStateGrid, 1, true, 0, 221},
      {Box::kStateGrid, 0, true, 1, 220},     {Box::kStateGrid, 1, false, 1, 29},
      {Box::kStateMove, 1, true, 0, 221},     {Box::kStateStock, 0, true, 1, 219},
      {Box::kStateStockMenu, 1, true, 0, 224}, {Box::kStateBuy, 1, false, 0, 207},
      {Box::kStateSell, 1, false, 0, 212},    {Box::kStateUpgrade, 0, false, 0, 34},
      {Box::kStateDetails, 1, true, 0, 38},   {Box::kStateFinish, 1, false, 0, 209},
      {Box::kStateNotice, 0, false, 0, 0},    {Box::kStateTopMenu, 0, false, 1, 0},
      {Box::kStateNum, 0, false, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Box::getStateMap(c.mState, c.mPanel, c.mbCoop, c.mSlot), c.mMap)
        << int(c.mState) << " " << c.mPanel << " " << c.mbCoop << " " << c.mSlot;
}

// The start-up's arrangement: the person in slot 0, the computer in slot 1.
TEST_F(ItemBoxScreen, OnePersonAndTheComputerShareOneStockAndThePersonHasTheShopRight) {
  Box& box = open();
  const Box::cItemBoxPanel& p0 = box.mPanel[0];
  const Box::cItemBoxPanel& p1 = box.mPanel[1];
  EXPECT_EQ(p0.mSlot, 4);
  EXPECT_EQ(p0.mState, Box::kStateTopMenu);
  EXPECT_EQ(p0.mWindowTimer, Box::kWindowSeconds);
  EXPECT_EQ(p0.mPad, 0);
  EXPECT_EQ(p0.mStockRight, 2) << "nobody signed in: the active pad's panel";
  EXPECT_EQ(p1.mSlot, -1);
  EXPECT_EQ(p1.mStockList, 0);
  EXPECT_EQ(p1.mIndex, 1);
  EXPECT_EQ(box.mbSharedStock, 1);
  EXPECT_EQ(box.mStockXNow[0], Box::kSharedStockX);
  EXPECT_EQ(box.mActiveCount, 1);
  EXPECT_EQ(sNoxNetwork::get()->getItemBoxReceiver() != nullptr, true);
  // The fade: 255 once 0.25 s have passed.
  step();
  EXPECT_EQ(box.mRno, Box::kRoutineFade);
  for (s32 i = 0; i < 7; ++i) step();
  EXPECT_EQ(box.mRno, Box::kRoutineFade);
  EXPECT_EQ(box.mScreenAlpha, 238);
  step();
  EXPECT_EQ(box.mRno, Box::kRoutineRun);
  EXPECT_EQ(box.mScreenAlpha, 255);
  mBox.reset();
  EXPECT_EQ(sNoxNetwork::get()->getItemBoxReceiver(), nullptr) << "the registration goes with the screen";
}

// Arrange, cross into the computer partner's grid, swap his grenades into
// an own slot, put them into the stock, take them back, finish with yes;
// the screen ends and a new one shows the arrangement kept.
TEST_F(ItemBoxScreen, AnArrangementByKeysWithTheComputerPartner) {
  put(0, 1, 258, 30);
  put(0, 0, 513, 20);
  put(1, 1, 258, 30);
  put(1, 0, 513, 31);
  put(1, 2, 266, 3);
  Box& box = open();
  Box::cItemBoxPanel& p = box.mPanel[0];
  ASSERT_TRUE(settle(0, Box::kStateTopMenu, 10));
  step(kBoxDecide);  // arrange
  ASSERT_TRUE(settle(0, Box::kStateGrid));
  EXPECT_EQ(p.mActivity, Box::kActivityArrange);
  EXPECT_EQ(p.mSlot, 4);
  for (u32 key : {kBoxRight, kBoxRight}) step(key);
  EXPECT_EQ(p.mGrid, 1) << "across into the partner's grid";
  EXPECT_EQ(p.mSlot, 3);
  for (u32 key : {kBoxUp, kBoxRight, kBoxRight}) step(key);
  EXPECT_EQ(p.mSlot, 2);
  step(Box::kBitMove);
  EXPECT_EQ(p.mState, Box::kStateMove);
  for (u32 key : {kBoxLeft, kBoxLeft, kBoxLeft}) step(key);
  EXPECT_EQ(p.mGrid, 0);
  EXPECT_EQ(p.mSlot, 2);
  step(kBoxDecide);
  EXPECT_EQ(p.mState, Box::kStateGrid);
  EXPECT_EQ(slot(0, 2).mId, 266u);
  EXPECT_EQ(slot(0, 2).mCount, 3);
  EXPECT_EQ(slot(1, 2).mId, 0u);
  EXPECT_EQ(box.mItem[0][2].mId, 266);
  // Into the stock from the slot menu (its first entry).
  step(kBoxDecide);
  ASSERT_EQ(p.mState, Box::kStateSlotMenu);
  EXPECT_EQ(p.mMenu[0], Box::kMenuToStock);
  step(kBoxDecide);
  EXPECT_EQ(p.mState, Box::kStateGrid);
  EXPECT_EQ(slot(0, 2).mId, 0u);
  ASSERT_EQ(box.mStock[0].mCount[0], 1);
  EXPECT_EQ(box.mStock[0].mEntry[0][0].mId, 266);
  EXPECT_EQ(box.mStock[0].mEntry[0][0].mCount, 3);
  // Down out of the grid into the stock; take them back to player 1.
  for (u32 key : {kBoxDown, kBoxDown, kBoxDown}) step(key);
  ASSERT_EQ(p.mState, Box::kStateStock);
  EXPECT_EQ(p.mReady, Box::kReadyInStock);
  step(kBoxDecide);
  ASSERT_EQ(p.mState, Box::kStateStockMenu);
  ASSERT_EQ(p.mMenuCount, 3) << "one panel with the shared stock: to player 1 and to player 2, then sell";
  EXPECT_EQ(p.mMenu[2], Box::kMenuSell);
  step(kBoxDecide);
  EXPECT_EQ(p.mState, Box::kStateStock);
  EXPECT_EQ(box.mStock[0].mCount[0], 0);
  EXPECT_EQ(slot(0, 3).mId, 266u) << "the first free slot of a weapon id's preference";
  EXPECT_EQ(slot(0, 3).mCount, 3);
  // Back out and finish.
  step(kBoxCancel);
  EXPECT_EQ(p.mState, Box::kStateGrid);
  step(kBoxCancel);
  ASSERT_TRUE(settle(0, Box::kStateTopMenu, 10));
  step(kBoxDown);
  EXPECT_EQ(p.mTopChoice, 1) << "the shop is offered to the panel with the stock right";
  step(kBoxDown);
  EXPECT_EQ(p.mTopChoice, 2);
  step(kBoxDecide);
  ASSERT_TRUE(settle(0, Box::kStateFinish, 1));
  step(kBoxDecide);  // yes
  ASSERT_TRUE(settle(0, Box::kStateDone));
  EXPECT_EQ(p.mReady, Box::kReadyDone);
  for (s32 i = 0; i < 30 && !box.mDone; ++i) step();
  EXPECT_EQ(box.mDone, 1);
  EXPECT_EQ(box.mExitCode, 0);
  EXPECT_TRUE(box.hasChanged());
  EXPECT_EQ(slot(0, 0).mEquip + slot(0, 1).mEquip, 1u) << "the item first in order is equipped";
  EXPECT_EQ(slot(0, 1).mEquip, 1u);
  for (s32 n = 0; n < Box::kSlotNum; ++n) EXPECT_EQ(slot(0, n).mSlotNo, u32(n)) << "written back by index";
  Box& again = open();
  EXPECT_EQ(again.mItem[0][3].mId, 266);
  EXPECT_EQ(again.mItem[0][3].mCount, 3);
  EXPECT_EQ(again.mItem[1][2].mId, 0);
}

// The top menu: cancel puts the cursor on "finish" without choosing it, and
// up and down wrap round the three entries.
TEST_F(ItemBoxScreen, CancelOnTheTopMenuPointsAtFinishAndTheCursorWraps) {
  Box& box = open();
  Box::cItemBoxPanel& p = box.mPanel[0];
  ASSERT_TRUE(settle(0, Box::kStateTopMenu, 10));
  EXPECT_EQ(p.mTopChoice, 0);
  step(kBoxCancel);
  EXPECT_EQ(p.mTopChoice, 2);
  step();
  EXPECT_EQ(p.mState, Box::kStateTopMenu) << "cancel chooses nothing";
  EXPECT_EQ(p.mSubStep, 10);
  step(kBoxDown);
  EXPECT_EQ(p.mTopChoice, 0) << "down from the last entry wraps to the first";
  step(kBoxUp);
  EXPECT_EQ(p.mTopChoice, 2);
  step(kBoxUp);
  EXPECT_EQ(p.mTopChoice, 1) << "the panel with the stock right is offered the shop";
}

// The keyboard's keys in the grid do what the pad's buttons do: move,
// details, sell, upgrade and the two stock pages; in the stock, tab turns
// the page.
TEST_F(ItemBoxScreen, TheKeyboardsKeysTakeThePadsPlaces) {
  const struct {
    s32 mKey;
    u8 mState;
    s32 mPage;  // the stock page after the key, -1 not looked at
  } cases[] = {
      {Box::kKeyMove, Box::kStateMove, -1},     {Box::kKeyDetails, Box::kStateDetails, -1},
      {Box::kKeySell, Box::kStateSell, -1},     {Box::kKeyUpgrade, Box::kStateUpgrade, -1},
      {Box::kKeyPagePrev, Box::kStateStock, 0}, {Box::kKeyPageNext, Box::kStateStock, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mKey);
    put(0, 4, 258, 30);
    Box& box = open();
    Box::cItemBoxPanel& p = box.mPanel[0];
    ASSERT_TRUE(settle(0, Box::kStateTopMenu, 10));
    step(kBoxDecide);
    ASSERT_TRUE(settle(0, Box::kStateGrid));
    ASSERT_EQ(p.mSlot, 4);
    // The keys count while the keyboard is the input.
    mpPad->mInputKind = sNoxPad::kInputKeyboardMouse;
    mpPad->setKeyPressed(c.mKey, true);
    step();
    mpPad->setKeyPressed(c.mKey, false);
    EXPECT_EQ(p.mState, c.mState);
    if (c.mPage >= 0) {
      EXPECT_EQ(box.mStock[p.mStockList].mPage, c.mPage);
    }
    if (c.mKey == Box::kKeyPageNext) {
      mpPad->setKeyPressed(Box::kKeyTab, true);
      step();
      mpPad->setKeyPressed(Box::kKeyTab, false);
      EXPECT_EQ(box.mStock[p.mStockList].mPage, 0) << "tab turns the page back";
    }
    mpPad->mInputKind = sNoxPad::kInputPad;
    mBox.reset();
  }
}

// With a network partner the cursor stays in its own grid, finishing waits
// for him, and a partner who already finished lets the panel go at once.
TEST_F(ItemBoxScreen, FinishingWithANetworkPartner) {
  coopPartner();
  put(0, 2, 258, 30);
  Box& box = open();
  Box::cItemBoxPanel& p = box.mPanel[0];
  const Box::cItemBoxPanel& partner = box.mPanel[1];
  EXPECT_EQ(partner.mbRemote, 1);
  EXPECT_EQ(partner.mSlot, 4);
  ASSERT_TRUE(settle(0, Box::kStateTopMenu, 10));
  step(kBoxDecide);
  ASSERT_TRUE(settle(0, Box::kStateGrid));
  for (u32 key : {kBoxRight, kBoxRight, kBoxRight}) step(key);
  EXPECT_EQ(p.mGrid, 0) << "no crossing into a person's grid";
  EXPECT_EQ(p.mSlot, 5);
  step(kBoxCancel);
  ASSERT_TRUE(settle(0, Box::kStateTopMenu, 10));
  step(kBoxDown);
  step(kBoxDecide);
  ASSERT_TRUE(settle(0, Box::kStateFinish, 1));
  const u32 sent = box.mSentCount;
  step(kBoxDecide);
  ASSERT_TRUE(settle(0, Box::kStateFinish, 20));
  EXPECT_EQ(p.mReady, Box::kReadyFinished);
  EXPECT_EQ(box.mSentCount, sent + 1) << "action 8";
  EXPECT_EQ(sNoxNetwork::get()->getSentItemBoxRecord()[1], cItemBoxRecord::kFinish);
  // Withdraw: back to the top menu, its window shown.
  step(kBoxCancel);
  EXPECT_EQ(sNoxNetwork::get()->getSentItemBoxRecord()[1], cItemBoxRecord::kWithdraw);
  step();
  EXPECT_EQ(p.mState, Box::kStateTopMenu);
  EXPECT_EQ(p.mSubStep, 10);
  EXPECT_EQ(p.mTopChoice, 2);
  EXPECT_EQ(p.mReady, Box::kReadyWorking);
  // The partner finishes first; our yes then ends at once.
  u8 record[28] = {1, cItemBoxRecord::kFinish, 255, 255};
  box.receiveRecord(1, record, sizeof record);
  EXPECT_EQ(partner.mReady, Box::kReadyFinished);
  step(kBoxDecide);
  ASSERT_TRUE(settle(0, Box::kStateFinish, 1));
  step(kBoxDecide);
  ASSERT_TRUE(settle(0, Box::kStateDone));
  EXPECT_EQ(sNoxNetwork::get()->getSentItemBoxRecord()[1], cItemBoxRecord::kDone);
  EXPECT_FALSE(box.mDone) << "the partner is not done yet";
  record[1] = cItemBoxRecord::kDone;
  box.receiveRecord(1, record, sizeof record);
  for (s32 i = 0; i < 30 && !box.mDone; ++i) step();
  EXPECT_EQ(box.mDone, 1);
}

// A partner's panel (either slot) on a box drawn from the demo tree's
// layout: his window stays in beside the own one, and it shows his state
// line, not the top menu's entries and cursor, which are the own panel's.
TEST_F(ItemBoxScreen, APartnersPanelStandsBesideTheOwnWithoutATopMenu) {
  gametest::ModelRoot root;
  const std::filesystem::path folder = std::filesystem::path(root.string()) / "nativePC" / "id" / "jpn" / "itembox";
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(writeFormatFile((folder / "itembox_360.lsp").string(), layoutWriter::build(itemBoxLayout::rows())));
  ASSERT_TRUE(writeFormatFile((folder / "itembox_tex.tex").string(), itemBoxLayout::texture()));
  const std::string savedRoot = sResource::get()->getRootDirectory();
  sResource::get()->setRootDirectory(root.string().c_str());
  for (const s32 partner : {0, 1}) {
    const s32 own = partner ^ 1;
    coopPartner();
    game().setControlKind(partner, cGameSys::kControlNetwork);
    game().setUserIndex(partner, -1);
    game().setControlKind(own, cGameSys::kControlLocal);
    game().setUserIndex(own, 0);
    Box& box = open();
    ASSERT_NE(box.findNode("top_000"), nullptr) << "the layout is loaded";
    ASSERT_EQ(box.mPanel[partner].mbRemote, 1);
    ASSERT_TRUE(settle(own, Box::kStateTopMenu, 10)) << partner;
    for (s32 i = 0; i < 15; ++i) step();
    EXPECT_EQ(box.mPanelXNow[0], Box::kPanelX[0]) << partner << ": both windows in";
    EXPECT_EQ(box.mPanelXNow[1], Box::kPanelX[1]) << partner;
    const auto shown = [&](s32 node) {
      char name[16];
      std::snprintf(name, sizeof name, "top_%03x", node);
      const cSprite* sprite = box.findNode(name);
      return sprite && sprite->mIsDisp;
    };
    for (s32 e = 0; e < 3; ++e) {
      EXPECT_TRUE(shown(own * 3 + e)) << partner << " own entry " << e;
      EXPECT_FALSE(shown(partner * 3 + e)) << partner << " partner's entry " << e;
    }
    EXPECT_TRUE(shown(6 + own)) << partner << " own cursor";
    EXPECT_FALSE(shown(6 + partner)) << partner << " partner's cursor";
    mBox.reset();
  }
  game().setControlKind(0, cGameSys::kControlLocal);
  game().setUserIndex(0, 0);
  game().setUserIndex(1, -1);
  sResource::get()->setRootDirectory(savedRoot.c_str());
}

// A record is taken only from the panel the sender plays and only when it
// passes the record's checks; then it writes the partner's slots.
TEST_F(ItemBoxScreen, ThePartnersRecordsAreCheckedThenApplied) {
  coopPartner();
  Box& box = open();
  const struct {
    const char* mName;
    u8 mMember, mPanel, mAction, mSlot;
    s16 mId, mCount;
    bool mbApplied;
  } cases[] = {
      {"the partner's slot", 1, 1, cItemBoxRecord::kSlot, 3, 266, 4, true},
      {"for the local panel", 0, 0, cItemBoxRecord::kSlot, 3, 266, 2, false},
      {"another member's panel", 0, 1, cItemBoxRecord::kSlot, 3, 266, 2, false},
      {"slot beyond the grid", 1, 1, cItemBoxRecord::kSlot, 9, 266, 2, false},
      {"unknown id", 1, 1, cItemBoxRecord::kSlot, 3, 4000, 2, false},
      {"count beyond capacity", 1, 1, cItemBoxRecord::kSlot, 3, 266, 999, false},
      {"action 11", 1, 1, 11, 3, 266, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    put(1, 3, 0, 0, 1);
    u8 record[28] = {c.mPanel, c.mAction, c.mSlot, 255};
    record[4] = u8(c.mId), record[5] = u8(u16(c.mId) >> 8);
    record[8] = u8(c.mCount), record[9] = u8(u16(c.mCount) >> 8);
    box.receiveRecord(c.mMember, record, sizeof record);
    EXPECT_EQ(slot(1, 3, 1).mId, c.mbApplied ? 266u : 0u);
    if (c.mbApplied) {
      EXPECT_EQ(box.mItem[1][3].mId, 266);
      EXPECT_EQ(slot(1, 3, 1).mCount, c.mCount);
    }
  }
  // The partner's activity shows on his panel.
  u8 activity[28] = {1, cItemBoxRecord::kActivity, Box::kActivityShop, 255};
  box.receiveRecord(1, activity, sizeof activity);
  EXPECT_EQ(box.mPanel[1].mActivity, Box::kActivityShop);
}

// A partner who leaves while the local panel waits for him: his panel is
// the computer's, done at once, and the screen ends.
TEST_F(ItemBoxScreen, APartnerWhoLeavesLetsTheWaitingPanelFinish) {
  coopPartner();
  Box& box = open();
  ASSERT_TRUE(finishAndWait());
  game().setControlKind(1, cGameSys::kControlComputer);
  game().mOnlineSession = 0;
  step();
  EXPECT_EQ(box.mPanel[1].mbRemote, 0);
  EXPECT_EQ(box.mPanel[1].mReady, Box::kReadyDone);
  EXPECT_EQ(box.mbSharedStock, 1);
  EXPECT_EQ(game().mSessionState, 1);
  for (s32 i = 0; i < 30 && !box.mDone; ++i) step();
  EXPECT_EQ(box.mDone, 1);
}

// In co-op the finish wait releases a partner who never answers.
TEST_F(ItemBoxScreen, TheFinishWaitReleasesASilentPartner) {
  coopPartner();
  Box& box = open();
  ASSERT_TRUE(finishAndWait());
  EXPECT_FALSE(settle(0, Box::kStateDone, -1, 60 * 30)) << "not before 60.99 s";
  EXPECT_LT(box.mFinishWait, 1.0f);
  EXPECT_TRUE(settle(0, Box::kStateDone, -1, 2 * 30));
  EXPECT_EQ(sNoxNetwork::get()->getSentItemBoxRecord()[1], cItemBoxRecord::kDone);
}

// Refused actions play 65 and change nothing: an empty slot's menu, move,
// sell, upgrade and details.
TEST_F(ItemBoxScreen, RefusedActionsPlayTheirSoundAndChangeNothing) {
  put(0, 1, 258, 30);
  Box& box = open();
  ASSERT_TRUE(settle(0, Box::kStateTopMenu, 10));
  step(kBoxDecide);
  ASSERT_TRUE(settle(0, Box::kStateGrid));
  ASSERT_EQ(box.mPanel[0].mSlot, 4);
  for (u32 trg : {kBoxDecide, Box::kBitMove, Box::kBitSell, Box::kBitUpgrade, Box::kBitDetails}) {
    sNoxSound::get()->mLastSystemSe = -1;
    step(trg);
    EXPECT_EQ(sNoxSound::get()->mLastSystemSe, 65) << std::hex << trg;
    EXPECT_EQ(box.mPanel[0].mState, Box::kStateGrid) << std::hex << trg;
  }
  EXPECT_EQ(slot(0, 1).mId, 258u);
  EXPECT_EQ(box.mSentCount, 0u) << "offline: nothing goes out";
}

// The cells' pictures come from nodes the screen finds once for its layout:
// when the layout loses the picture, or is bound anew, the next frame draws
// from what the layout holds then (a kept pointer to the lost node would be
// a freed sprite).
TEST_F(ItemBoxScreen, TheCellsPicturesFollowTheLayoutWhenItChanges) {
  gametest::ModelRoot root;
  const std::filesystem::path folder = std::filesystem::path(root.string()) / "nativePC" / "id" / "jpn" / "itembox";
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(ArcWriter::writeFile((folder / "itembox_360.lsp").string(), layoutWriter::build(itemBoxLayout::rows())));
  ASSERT_TRUE(ArcWriter::writeFile((folder / "itembox_tex.tex").string(), itemBoxLayout::texture()));
  sResource::get()->setRootDirectory(root.string().c_str());
  put(0, 1, 258, 30);
  Box& box = open();
  ASSERT_TRUE(settle(0, Box::kStateTopMenu, 10));
  char name[16];
  std::snprintf(name, sizeof name, "item_%03x", Box::getIconImage(258) & 0xFFFu);
  const auto cellShowsPicture = [&] {
    const cSprite* cell = box.findNode("slot_001");
    const cSprite* picture = box.findNode(name);
    return cell && cell->mIsDisp && picture && cell->getTexture() == picture->getTexture() &&
           cell->mImageRect.left == picture->mImageRect.left && cell->mImageRect.top == picture->mImageRect.top;
  };
  ASSERT_TRUE(cellShowsPicture()) << "the kit's layout gives the handgun's picture";
  cLayoutSprite* layout = box.getLayout();
  ASSERT_NE(layout, nullptr);
  const s32 pictureIndex = layout->getSpriteIndex(box.findNode(name));
  layout->eraseSprite(pictureIndex);
  step();
  EXPECT_FALSE(box.findNode("slot_001")->mIsDisp) << "no picture: the cell's icon mark is drawn instead";
  // Bound anew: the new layout's nodes, its picture back.
  ASSERT_TRUE(box.loadLayout(Box::kBoxLayoutSlot, Box::kBoxLayoutPath, Box::kBoxRootPri, uIdBase::kLayoutOptional));
  ASSERT_NE(box.getLayout(), layout);
  step();
  EXPECT_TRUE(cellShowsPicture());
  box.releaseLayout();
  step();
}

// The mouse on the box: the demo tree's id maps, the keyboard and mouse as
// the active input, and a pointer moved each frame (the id system's update
// runs after the screen's move, as in a frame of the game).
class ItemBoxMouse : public ItemBoxScreen {
protected:
  void SetUp() override {
    ItemBoxScreen::SetUp();
    mApp.mbActive = true;
    main().updateWindowState();
    main().mSystemFlag = 0;
    sPrim::get()->mScreenLayout = 0;  // the pointer is in layout units
    mpPad->mMouseUsed = true;
    mpPad->mInputKind = sNoxPad::kInputKeyboardMouse;
    const std::vector<u8> bytes = idmWriter::build(idmWriter::menu());
    ZeMemoryStream stream(const_cast<u8*>(bytes.data()), u32(bytes.size()), ZeMemoryStream::kReadable);
    auto* list = new sId::rIdMapList;
    ASSERT_TRUE(list->load(&stream));
    sId::get()->setIdMapList(list);
    list->release();
  }
  void TearDown() override {
    sId::get()->clearIdMapList();
    ItemBoxScreen::TearDown();
  }
  // Frames with the pointer at a layout point (the buttons held as given).
  void pointAt(itemBoxGeometry::Point at, u32 held = 0, u32 frames = 2) {
    for (u32 i = 0; i < frames; ++i) {
      screenTest::setMouseFrame(at.x, at.y, held);
      step();
      sId::get()->move();
    }
  }
  // A press and a release on the point: a click, which the screen takes in
  // the frame after the update that saw the release.
  void clickAt(itemBoxGeometry::Point at) {
    pointAt(at, 1, 1);
    pointAt(at, 0, 1);
    step();
  }

  sApp mApp;
};

// With the computer partner the one open panel slides towards the middle,
// and his grid with it by another amount: the pointer on a drawn cell picks
// that cell in either grid, and a click on a drawn top-menu entry takes it.
TEST_F(ItemBoxMouse, APointerOnADrawnCellOrEntryPicksItAfterTheSlide) {
  namespace geo = itemBoxGeometry;
  put(0, 1, 258, 30);
  Box& box = open();
  const Box::cItemBoxPanel& p = box.mPanel[0];
  ASSERT_TRUE(settle(0, Box::kStateTopMenu, 10));
  const s32 windowX = box.mPanelXNow[0] + Box::kWindowOffset;
  ASSERT_NE(windowX, geo::kWindowX[0]) << "the panel stands slid";
  // Hovering moves the top menu's choice; a click on "finish" takes it.
  pointAt({windowX, geo::kTopMenuY[2]});
  EXPECT_EQ(p.mTopChoice, 2);
  pointAt({windowX, geo::kTopMenuY[0]});
  EXPECT_EQ(p.mTopChoice, 0);
  clickAt({windowX, geo::kTopMenuY[0]});
  ASSERT_TRUE(settle(0, Box::kStateGrid));
  for (s32 i = 0; i < 12; ++i) step();  // the arranging sub-window slides in
  ASSERT_EQ(box.subWindowSlide(p, Box::kActivityArrange), 0);
  const s32 own = box.gridLeft(p, 0), partner = box.gridLeft(p, 1);
  ASSERT_NE(own - geo::kGridX[0], partner - geo::kGridX[1]) << "the two grids slid by different amounts";
  const struct {
    s32 mLeft, mSlot, mGrid;
  } cells[] = {{own, 5, 0}, {partner, 7, 1}, {own, 0, 0}, {partner, 2, 1}, {own, 8, 0}};
  for (const auto& c : cells) {
    pointAt(geo::slotCentreAt(c.mLeft, c.mSlot));
    EXPECT_EQ(p.mGrid, c.mGrid) << "slot " << c.mSlot;
    EXPECT_EQ(p.mSlot, c.mSlot) << "grid " << c.mGrid;
  }
  // Between the grids the cursor stays where it was.
  pointAt({own + 3 * geo::kCellPitch + 10, geo::kGridY + 10});
  EXPECT_EQ(p.mGrid, 0);
  EXPECT_EQ(p.mSlot, 8);
}

// With a network partner the cursor keeps to its own grid: the pointer on
// the partner's drawn cells does not take it across.
TEST_F(ItemBoxMouse, APointerOnAPersonsGridDoesNotCross) {
  coopPartner();
  Box& box = open();
  const Box::cItemBoxPanel& p = box.mPanel[0];
  ASSERT_TRUE(settle(0, Box::kStateTopMenu, 10));
  clickAt({box.mPanelXNow[0] + Box::kWindowOffset, itemBoxGeometry::kTopMenuY[0]});
  ASSERT_TRUE(settle(0, Box::kStateGrid));
  for (s32 i = 0; i < 12; ++i) step();
  pointAt(itemBoxGeometry::slotCentreAt(box.gridLeft(p, 0), 6));
  EXPECT_EQ(p.mSlot, 6);
  pointAt(itemBoxGeometry::slotCentreAt(box.gridLeft(p, 1), 1));
  EXPECT_EQ(p.mGrid, 0);
  EXPECT_EQ(p.mSlot, 6);
}

// A second local panel on the keyboard and mouse: the slot menu's and the
// stock menu's maps, written where panel 0's menus stand, move to panel 1's
// window; a pointer on a drawn row takes that row.
TEST_F(ItemBoxMouse, TheSecondPanelsMenusTakeThePointerOnTheirDrawnRows) {
  namespace geo = itemBoxGeometry;
  game().setUserIndex(0, 1);
  game().setUserIndex(1, 0);
  put(1, 4, 266, 3);  // stacks: the slot menu lists give
  Box& box = open();
  const Box::cItemBoxPanel& p = box.mPanel[1];
  ASSERT_EQ(p.mPad, 0);
  ASSERT_TRUE(settle(1, Box::kStateTopMenu, 10));
  clickAt({box.mPanelXNow[1] + Box::kWindowOffset, geo::kTopMenuY[0]});
  ASSERT_TRUE(settle(1, Box::kStateGrid));
  for (s32 i = 0; i < 12; ++i) step();
  clickAt(geo::slotCentreAt(box.gridLeft(p, 1), 4));
  ASSERT_EQ(p.mSlot, 4);
  for (u32& w : mpPad->mTrg) w = 0;
  mpPad->mTrg[0] = kBoxDecide;
  mBox->move();
  mpPad->mTrg[0] = 0;
  ASSERT_EQ(p.mState, Box::kStateSlotMenu);
  ASSERT_GE(p.mMenuCount, 3);
  const s32 rowX = box.mPanelXNow[1] + Box::kWindowOffset;
  ASSERT_GT(rowX, 640) << "panel 1's window";
  for (s32 row : {2, 0, 1}) {
    pointAt({rowX, geo::kSlotMenuY + row * geo::kMenuRowPitch});
    EXPECT_EQ(p.mMenuCursor, row) << "slot menu row " << row;
  }
  // Into the stock from the first row, then the stock menu's row.
  clickAt({rowX, geo::kSlotMenuY});
  ASSERT_EQ(p.mState, Box::kStateGrid);
  ASSERT_EQ(box.mStock[0].mCount[0], 1);
  for (u32 key : {kBoxDown, kBoxDown}) step(key);  // from the middle row out of the grid
  ASSERT_EQ(p.mState, Box::kStateStock);
  step(kBoxDecide);
  ASSERT_EQ(p.mState, Box::kStateStockMenu);
  // Two panels: of the players only the own one is offered (the shop's sell row may follow).
  ASSERT_GE(p.mMenuCount, 1);
  EXPECT_EQ(p.mMenu[0], Box::kMenuToPlayer2);
  for (s32 row = 1; row < p.mMenuCount; ++row) EXPECT_NE(p.mMenu[row], Box::kMenuToPlayer1) << "row " << row;
  sNoxSound::get()->mLastSystemSe = -1;
  clickAt({rowX, geo::kStockMenuY});
  EXPECT_EQ(p.mState, Box::kStateStock) << "taken back";
  EXPECT_EQ(box.mStock[0].mCount[0], 0);
  s32 held = 0;
  for (s32 n = 0; n < Box::kSlotNum; ++n) held += slot(1, n).mId == 266u ? 1 : 0;
  EXPECT_EQ(held, 1);
}

// The stock window under the mouse: a click on a stock cell from the grid
// opens the stock there; the wheel over the cells, the down arrow, a press
// beside the thumb and a drag of the thumb scroll by rows within the 54
// places; a page tab turns the page; a click on a grid slot goes back.
TEST_F(ItemBoxMouse, TheStockWindowScrollsByWheelArrowBarAndThumb) {
  namespace geo = itemBoxGeometry;
  constexpr u16 kIds[30] = {262, 263, 264, 266, 310, 316, 317, 318, 513, 514, 515, 516, 521, 518, 519,
                            520, 526, 527, 528, 772, 773, 774, 775, 777, 1047, 1056, 1048, 1059, 1060, 1049};
  for (u32 n = 0; n < 30; ++n) {
    info().getLiveSystemInfo().mLive.mStock[n].mId = kIds[n];
    info().getLiveSystemInfo().mLive.mStock[n].mCount = 1;
  }
  put(0, 1, 258, 30);
  Box& box = open();
  const Box::cItemBoxPanel& p = box.mPanel[0];
  const Box::StockList& s = box.mStock[0];
  ASSERT_EQ(s.mCount[0], 30);
  ASSERT_TRUE(settle(0, Box::kStateTopMenu, 10));
  clickAt({box.mPanelXNow[0] + Box::kWindowOffset, geo::kTopMenuY[0]});
  ASSERT_TRUE(settle(0, Box::kStateGrid));
  for (s32 i = 0; i < 12; ++i) step();
  const s32 left = box.stockLeft(p), barX = left + geo::kStockBarX;
  clickAt(geo::stockCellCentre(left, 8));
  ASSERT_EQ(p.mState, Box::kStateStock);
  EXPECT_EQ(p.mStockCursor, 8);
  EXPECT_EQ(p.mReady, Box::kReadyInStock);
  const auto wheelAt = [&](geo::Point at, s32 delta) {
    sMouse::get()->mWheel = delta;
    pointAt(at, 0, 1);
    sMouse::get()->mWheel = 0;
    pointAt(at, 0, 1);
  };
  wheelAt(geo::stockCellCentre(left, 8), -1);
  EXPECT_EQ(s.mFirst, 6) << "the wheel down a row";
  EXPECT_EQ(p.mStockCursor, 8) << "the cursor keeps its cell";
  const geo::Point down{barX, geo::kStockY + geo::kStockArrowDownY};
  pointAt(down, 1, 2);
  pointAt(down, 0, 2);
  EXPECT_EQ(s.mFirst, 12) << "the down arrow";
  const geo::Point belowThumb{barX, geo::kStockY + geo::kStockBarTop + geo::kStockBarHeight - 4};
  pointAt(belowThumb, 1, 2);
  pointAt(belowThumb, 0, 2);
  EXPECT_EQ(s.mFirst, 18) << "a press below the thumb";
  const s32 thumb = geo::stockThumbCentreY(s.mFirst);
  pointAt({barX, thumb}, 1, 2);
  pointAt({barX, thumb - 2 * 16}, 1, 3);
  pointAt({barX, thumb - 2 * 16}, 0, 2);
  EXPECT_EQ(s.mFirst, 6) << "the thumb dragged up by two rows";
  pointAt({barX, thumb + 10 * 16}, 0, 2);
  EXPECT_EQ(s.mFirst, 6) << "the drag ended with the release";
  for (s32 i = 0; i < 8; ++i) wheelAt(geo::stockCellCentre(left, 2), -1);
  EXPECT_EQ(s.mFirst, 36) << "the last window of the 54 places";
  clickAt({left + geo::kStockTabX[1], geo::kStockY + geo::kStockTabY});
  EXPECT_EQ(s.mPage, 1);
  EXPECT_EQ(s.mFirst, 0) << "a new page starts at its top";
  clickAt(geo::slotCentreAt(box.gridLeft(p, 0), 7));
  EXPECT_EQ(p.mState, Box::kStateGrid);
  EXPECT_EQ(p.mSlot, 7);
  EXPECT_EQ(p.mReady, Box::kReadyWorking);
}

// A slot dragged with the mouse: dropped on another slot it changes places
// with it, dropped over the stock window it goes into the stock, dropped
// anywhere else nothing moves.
TEST_F(ItemBoxMouse, ADraggedSlotSwapsGoesIntoTheStockOrStays) {
  namespace geo = itemBoxGeometry;
  put(0, 0, 258, 10);
  put(0, 1, 266, 3);
  Box& box = open();
  const Box::cItemBoxPanel& p = box.mPanel[0];
  ASSERT_TRUE(settle(0, Box::kStateTopMenu, 10));
  clickAt({box.mPanelXNow[0] + Box::kWindowOffset, geo::kTopMenuY[0]});
  ASSERT_TRUE(settle(0, Box::kStateGrid));
  for (s32 i = 0; i < 12; ++i) step();
  const auto cell = [&](s32 n) { return geo::slotCentreAt(box.gridLeft(p, 0), n); };
  const auto drag = [&](geo::Point from, geo::Point to) {
    pointAt(from, 0, 1);
    pointAt(from, 1, 2);
    pointAt(to, 1, 2);
    pointAt(to, 0, 2);
  };
  drag(cell(0), cell(2));
  EXPECT_EQ(p.mState, Box::kStateGrid);
  EXPECT_EQ(slot(0, 2).mId, 258u) << "swapped by the drop";
  EXPECT_EQ(slot(0, 0).mId, 0u);
  EXPECT_EQ(p.mSlot, 2);
  drag(cell(1), geo::stockCellCentre(box.stockLeft(p), 3));
  EXPECT_EQ(p.mState, Box::kStateGrid);
  EXPECT_EQ(slot(0, 1).mId, 0u) << "dropped into the stock";
  ASSERT_EQ(box.mStock[0].mCount[0], 1);
  EXPECT_EQ(box.mStock[0].mEntry[0][0].mId, 266);
  sNoxSound::get()->mLastSystemSe = -1;
  drag(cell(2), {640, 700});
  EXPECT_EQ(p.mState, Box::kStateGrid);
  EXPECT_EQ(slot(0, 2).mId, 258u) << "dropped beside everything: it stays";
  EXPECT_EQ(p.mSlot, 2);
  EXPECT_EQ(sNoxSound::get()->mLastSystemSe, 64);
}

// A member dropping in while the box is open, over an open session: his
// join shows notice 20 and ends the screen with the first session-change
// byte; if he goes before it is read, notice 22 takes the byte back and
// the box goes on. Taken in (host), notice 19 shows for three seconds; his
// leaving afterwards shows notice 21 and sets the second byte.
class ItemBoxDropIn : public ItemBoxScreen {
protected:
  void SetUp() override {
    ItemBoxScreen::SetUp();
    mpNet = sNoxNetwork::get();
    ASSERT_NE(mpNet, nullptr);
    ASSERT_TRUE(mpNet->openSession(0, 0));
  }
  void TearDown() override {
    if (mpNet) mpNet->clearSessionState();
    game().mSessionState = cGameSys::kSessionWaiting;
    game().mFinishedMask = 0;
    mStorage.reset();
    ItemBoxScreen::TearDown();
  }
  void join() {
    u8 record[sNoxNetwork::kMemberRecordBytes] = {'G', 'u', 'e', 's', 't'};
    ASSERT_TRUE(mpNet->addMember(1, record));
  }
  // Frames until the screen's routine is the one asked for.
  bool until(u8 routine, s32 limit = 120) {
    for (s32 i = 0; i < limit && mBox->mRno != routine; ++i) step();
    return mBox->mRno == routine;
  }
  // Member 1 has taken over slot 1 (the mask's bit), whose own settings
  // are value C 7 (the system record's word) and value D 11 (slot 0's).
  void memberInSlotOne(s32 state) {
    storage().mPresenceIndex = 0;
    join();
    game().mJoinMember = 1;
    game().mSessionState = state;
    game().mFinishedMask = 2;
    info().getLiveSystemInfo().mLive.mSlotWord[1] = 7;
    game().setSlotValueC(1, 3), game().setSlotValueD(1, 40);
    game().setSlotValueC(0, 2), game().setSlotValueD(0, 11);
  }
  // The storage system the presence goes to (the world's, else our own).
  sStorage& storage() {
    if (!sStorage::getBase()) mStorage = std::make_unique<sStorage>();
    return *sStorage::getBase();
  }
  sNoxNetwork* mpNet = nullptr;
  std::unique_ptr<sStorage> mStorage;
};

TEST_F(ItemBoxDropIn, AJoiningMemberEndsTheScreenOrIsTakenBackWhenHeGoes) {
  game().mSessionState = 1;
  join();
  Box& box = open();
  ASSERT_TRUE(until(Box::kRoutineDropNotice));
  EXPECT_EQ(box.mBoxKind, 20);
  EXPECT_EQ(box.mConfirm[0], 1);
  EXPECT_EQ(game().mSessionState, 2);
  EXPECT_EQ(game().mJoinMember, 1);
  EXPECT_EQ(game().mSessionSettings[0], 'G') << "his settings record";
  step(kBoxDecide);
  EXPECT_EQ(box.mRno, Box::kRoutineDropNotice) << "half a second before a key is taken";
  // He goes before the notice is read: the join is taken back.
  mpNet->onMemberLeft(1);
  ASSERT_TRUE(until(Box::kRoutineDropBack));
  EXPECT_EQ(box.mBoxKind, 22);
  EXPECT_EQ(box.mConfirm[0], 0);
  EXPECT_EQ(game().mSessionState, 1) << "looking again";
  for (s32 i = 0; i < 20; ++i) step();
  step(kBoxDecide);
  EXPECT_EQ(box.mRno, Box::kRoutineRun) << "no session change: the box goes on";
  EXPECT_EQ(box.mBoxKind, 0);
  // He comes back and the notice is read: the screen ends for the restart.
  join();
  ASSERT_TRUE(until(Box::kRoutineDropNotice));
  for (s32 i = 0; i < 20; ++i) step();
  step(kBoxDecide);
  ASSERT_TRUE(until(Box::kRoutineEnded));
  step();
  EXPECT_EQ(box.mDone, 1);
  EXPECT_EQ(box.mConfirm[0], 1);
}

// A joining member who takes a player slot while the notice is up is taken
// in: the exchange marks his slot in the session's slot mask and the box
// announces him.
TEST_F(ItemBoxDropIn, AJoiningMemberWhoTakesASlotIsTakenIn) {
  game().mSessionState = 1;
  join();
  Box& box = open();
  ASSERT_TRUE(until(Box::kRoutineDropNotice));
  ASSERT_EQ(game().mSessionState, 2);
  step();
  EXPECT_EQ(game().mSessionState, 2) << "no slot yet: still joining";
  mpNet->assignPlayerSlot(1, 1);
  ASSERT_TRUE(until(Box::kRoutineDropJoin));
  EXPECT_EQ(box.mBoxKind, 19);
  EXPECT_EQ(game().mFinishedMask, 2u) << "slot 1's bit";
  EXPECT_EQ(game().mSessionState, 5) << "the host: the member plays";
}

// The slot the member had taken over (slot 1, the mask's first bit) gets
// its local settings back when he leaves: value C from the system record's
// word for it, value D from the other slot; the presence says "alone".
TEST_F(ItemBoxDropIn, AMemberTakenInIsAnnouncedAndHisLeavingEndsTheScreen) {
  memberInSlotOne(cGameSys::kSessionTakenIn);
  Box& box = open();
  ASSERT_TRUE(until(Box::kRoutineDropJoin));
  EXPECT_EQ(box.mBoxKind, 19);
  EXPECT_EQ(game().mSessionState, 5) << "the host: the member plays";
  s32 frames = 0;
  while (box.mRno == Box::kRoutineDropJoin && frames < 200) {
    step();
    ++frames;
  }
  EXPECT_EQ(box.mRno, Box::kRoutineRun);
  EXPECT_NEAR(frames, 90, 2) << "three seconds at 30 frames";
  for (s32 i = 0; i < 10; ++i) step();
  EXPECT_EQ(box.mRno, Box::kRoutineRun) << "while he is there nothing happens";
  mpNet->onMemberLeft(1);
  ASSERT_TRUE(until(Box::kRoutineDropNotice));
  EXPECT_EQ(box.mBoxKind, 21);
  EXPECT_EQ(box.mConfirm[1], 1);
  EXPECT_EQ(game().mFinishedMask, 0u);
  EXPECT_EQ(game().mSessionState, cGameSys::kSessionWaiting);
  EXPECT_EQ(game().mSlotValueC[1], 7);
  EXPECT_EQ(game().mSlotValueD[1], 11);
  EXPECT_EQ(game().mSlotValueC[0], 2) << "only the mask's first slot";
  EXPECT_EQ(storage().mPresenceIndex, 3);
  for (s32 i = 0; i < 20; ++i) step();
  step(kBoxDecide);
  ASSERT_TRUE(until(Box::kRoutineEnded));
}

// A key pressed while a drop-in notice waits out its half second (frames
// of the frame clock's border, however slow the machine) is kept and taken
// when the wait is out, for the notice it was pressed on only: the join's
// Enter pressed at once ends the screen for the restart; one pressed on a
// notice that was replaced before its wait ended leaves the next notice up;
// the taken-in notice ends at its half second instead of its three.
TEST_F(ItemBoxDropIn, AKeyPressedWhileANoticeWaitsIsTakenWhenTheWaitIsOut) {
  game().mSessionState = 1;
  join();
  Box& box = open();
  ASSERT_TRUE(until(Box::kRoutineDropNotice));
  step(kBoxDecide);
  mpNet->onMemberLeft(1);
  ASSERT_TRUE(until(Box::kRoutineDropBack));
  for (s32 i = 0; i < 45; ++i) step();
  EXPECT_EQ(box.mRno, Box::kRoutineDropBack) << "the join's key is not the next notice's";
  EXPECT_EQ(box.mBoxKind, 22);
  step(kBoxDecide);
  ASSERT_EQ(box.mRno, Box::kRoutineRun);
  join();
  ASSERT_TRUE(until(Box::kRoutineDropNotice));
  step(kBoxDecide);
  s32 frames = 1;
  for (; box.mRno == Box::kRoutineDropNotice && frames < 200; ++frames) step();
  EXPECT_EQ(box.mRno, Box::kRoutineClose) << "the Enter pressed at once is taken";
  EXPECT_NEAR(frames, 16, 1) << "when half a second of 30 frames is out";
  EXPECT_EQ(box.mBoxKind, 0);
  EXPECT_EQ(box.mConfirm[0], 1);
  ASSERT_TRUE(until(Box::kRoutineEnded));
}

TEST_F(ItemBoxDropIn, AKeyPressedOnTheTakenInNoticeEndsItAtHalfASecond) {
  memberInSlotOne(cGameSys::kSessionTakenIn);
  Box& box = open();
  ASSERT_TRUE(until(Box::kRoutineDropJoin));
  step();
  step(kBoxCancel);
  s32 frames = 2;
  for (; box.mRno == Box::kRoutineDropJoin && frames < 200; ++frames) step();
  EXPECT_EQ(box.mRno, Box::kRoutineRun);
  EXPECT_NEAR(frames, 15, 1) << "half a second, not three";
}

// The session ends (status 0x2000) while a taken-in member plays: the
// host's decide on the notice ends the exchange as his leaving would (his
// slot's settings back, the presence "alone", the second session-change
// byte set), clears the session state and closes the box with the
// arrangement written back.
TEST_F(ItemBoxDropIn, AnEndedSessionGivesTheJoinedMembersSlotBack) {
  memberInSlotOne(cGameSys::kSessionPlaying);
  Box& box = open();
  ASSERT_TRUE(until(Box::kRoutineRun));
  main().setStatusFlag(0x2000);
  ASSERT_TRUE(until(Box::kRoutineSessionNotice));
  EXPECT_EQ(box.mBoxKind, 33);
  step(kBoxDecide);
  step();
  EXPECT_EQ(box.mRno, Box::kRoutineClose);
  EXPECT_EQ(box.mConfirm[1], 1);
  EXPECT_EQ(game().mSessionState, cGameSys::kSessionNone);
  EXPECT_EQ(game().mFinishedMask, 0u);
  EXPECT_EQ(game().mSlotValueC[1], 7);
  EXPECT_EQ(game().mSlotValueD[1], 11);
  EXPECT_EQ(storage().mPresenceIndex, 3);
  main().clearStatusFlag(0x2000);
}

// The other two session notices: a guest whose host has gone (30) asks
// again (23) and then closes the box as cancelled, both session-change
// bytes clear; a host whose session dropped (32) goes on with the box once
// the notice is taken.
TEST_F(ItemBoxDropIn, AGuestWhoseHostWentCancelsTheBoxAndADroppedHostGoesOn) {
  mpNet->clearSessionState();
  ASSERT_TRUE(mpNet->openSession(1, 0));
  u8 record[sNoxNetwork::kMemberRecordBytes] = {'H', 'o', 's', 't'};
  ASSERT_TRUE(mpNet->addMember(0, record));
  game().mSessionState = cGameSys::kSessionNone;  // no drop-in watch: only the notice
  Box& box = open();
  ASSERT_TRUE(until(Box::kRoutineRun));
  mpNet->onMemberLeft(0);  // the host: co-op play has ended for this guest
  ASSERT_TRUE(until(Box::kRoutineSessionNotice));
  EXPECT_EQ(box.mBoxKind, 30);
  step(kBoxDecide);
  EXPECT_EQ(box.mBoxKind, 23) << "the member words differ: asked again";
  step();
  EXPECT_EQ(box.mRno, Box::kRoutineSessionNotice) << "only a decide goes on";
  step(kBoxDecide);
  step();
  EXPECT_EQ(box.mRno, Box::kRoutineClose);
  EXPECT_EQ(box.mExitCode, 1);
  EXPECT_EQ(box.mConfirm[0] | box.mConfirm[1], 0);
  EXPECT_EQ(game().mSessionState, cGameSys::kSessionNone);
  mBox.reset();

  mpNet->clearSessionState();
  ASSERT_TRUE(mpNet->openSession(0, 0));
  game().mSessionState = cGameSys::kSessionWaiting;
  Box& host = open();
  ASSERT_TRUE(until(Box::kRoutineRun));
  mpNet->onSessionDropped(-5);
  ASSERT_TRUE(until(Box::kRoutineSessionNotice));
  EXPECT_EQ(host.mBoxKind, 32);
  step(kBoxDecide);
  step();
  EXPECT_EQ(host.mRno, Box::kRoutineRun) << "no session change: the box goes on";
  EXPECT_EQ(host.mBoxKind, 0);
  EXPECT_EQ(host.mExitCode, 0);
  EXPECT_EQ(game().mSessionState, cGameSys::kSessionNone);
}

}  // namespace
