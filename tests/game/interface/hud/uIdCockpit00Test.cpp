// The HUD unit: its node table over the cockpit layout, the node operations'
// bounds, when it is shown, the view layouts, the cues, the frame's early
// end, and its life with the player that makes it.
#include <set>
#include <string>

#include "core/io/ZeMemoryStream.h"
#include "game/interface/base/cLayoutSprite.h"
#include "game/interface/base/uLayoutSpr.h"
#include "tests/game/interface/hud/CockpitTestSupport.h"
#include "tests/game/view/camera/tCameraViews.h"

// Puts a HUD unit into a small game world, changes what the HUD reads and checks what a frame
// makes of it. A fixture test creates its players, lets makeHud bind the cockpit layout, changes
// the session, camera or player, and calls frame so that the HUD takes the new state in. The
// results are read back from the HUD's fields, from its layout slot, from the sound manager and,
// by name, from the sprites through node. Tables of cases drive the tests of visibility, view
// layout and cues. The closing tests leave the HUD's making and ending to the unit manager, or
// take its layout away.
ZE_DTI_DEFINE(tuCockpitPlayer, uPlayer, 0, 0x0103F200)

namespace {

using cockpittest::CockpitWorld;

// Names at indices the layout's groups fix, written out by hand.
struct NameAt {
  s32 mIndex;
  const char* mName;
};
// Samples are spread from index 0 to 596, so a name added or dropped between two of them shifts
// the later ones: one extra entry after 117 would move "1p_name_birth" from 143 to 144. Indices
// 587 and 588 are not listed because they have no name.
constexpr NameAt kNamesAt[] = {
    {0, "SysRoot"},          {1, "null"},           {97, "wp35_empty"},       {110, "number_10"},
    {117, "2p_mugen"},       {143, "1p_name_birth"}, {171, "2p_name_birth"},  {194, "2p_gauge02_death"},
    {195, "2p_gauge01_death"}, {212, "2p_name_death"}, {222, "2p_empty"},     {250, "2p_laser05"},
    {274, "2p_item21"},      {293, "comma02"},      {304, "num_0"},           {336, "request_item"},
    {362, "keyitem04"},      {376, "emotion14"},    {381, "w"},               {390, "file00"},
    {414, "2p_item22"},      {437, "pass_1p_full"}, {460, "pass_2p_full"},    {476, "treasure_03"},
    {509, "attention27"},    {521, "2p_overheat05"}, {541, "it0453"},         {573, "om08fa"},
    {580, "it0607"},         {586, "emotion06"},    {589, "aim1"},            {596, "aim8"},
};

TEST(CockpitNodeNames, AreTheLayoutsNamesInTheirOrder) {
  for (const NameAt& n : kNamesAt) {
    ASSERT_NE(uIdCockpit00::getNodeName(n.mIndex), nullptr) << n.mIndex;
    EXPECT_STREQ(uIdCockpit00::getNodeName(n.mIndex), n.mName) << n.mIndex;
  }
  // The set merges equal names, so the count below also proves that no name occurs twice.
  std::set<std::string> names;
  for (s32 n = 0; n < uIdCockpit00::kNodeNum; ++n)
    if (const char* name = uIdCockpit00::getNodeName(n)) names.insert(name);
  EXPECT_EQ(names.size(), 595u);  // 597 entries, two of them the HUD's own copies
  EXPECT_EQ(uIdCockpit00::getNodeName(587), nullptr);
  EXPECT_EQ(uIdCockpit00::getNodeName(588), nullptr);
  // One past the last index and a negative index have to give null, not a read outside the table.
  EXPECT_EQ(uIdCockpit00::getNodeName(597), nullptr);
  EXPECT_EQ(uIdCockpit00::getNodeName(-1), nullptr);
}

TEST_F(CockpitWorld, BindingLooksEveryNodeUpAndPreparesTheSpecialOnes) {
  uIdCockpit00* hud = makeHud(makePlayer(0));
  // Player slot 0 uses layout slot 15; player slot 1 uses 16.
  cLayoutSprite* layout = mLayouts->getSlotLayout(15);
  ASSERT_NE(layout, nullptr);
  for (s32 n = 0; n < uIdCockpit00::kNodeNum; ++n) {
    const char* name = uIdCockpit00::getNodeName(n);
    // Skips the two icon copies, which the name table answers with null; they are checked on their
    // own below.
    if (!name) continue;
    ASSERT_NE(hud->getNode(n), nullptr) << name;
    EXPECT_STREQ(hud->getNode(n)->mName.getText(), name);
  }
  EXPECT_EQ(hud->getNode(0), layout->findSysRoot());
  EXPECT_EQ(hud->getNode(0)->mPri, 192u);
  // The icon copies are the HUD's own sprites, copies of "it0201" and "2p_item".
  for (s32 copy : {587, 588}) {
    cSprite* s = hud->getNode(copy);
    ASSERT_NE(s, nullptr);
    // An index of -1 means the layout does not list this sprite, although the copy carries the
    // name of one that it does.
    EXPECT_EQ(layout->getSpriteIndex(s), -1);
  }
  EXPECT_STREQ(hud->getNode(587)->mName.getText(), "it0201");
  EXPECT_STREQ(hud->getNode(588)->mName.getText(), "2p_item");
  EXPECT_EQ(hud->getNode(359)->mPass, 13u);
  EXPECT_FALSE(hud->getNode(359)->mbTransZ);
  EXPECT_EQ(hud->getNode(363)->mPri, 0xFFFFFFFFu);
  EXPECT_EQ(hud->getNode(390)->mPri, 63u);
  // The slot's unit does not advance frames by itself.
  EXPECT_TRUE(mLayouts->getSlotUnit(15)->mPause);
  EXPECT_TRUE(mLayouts->getSlotUnit(15)->mStop);
}

// The demo tree's document, read back as the resource manager reads it.
TEST_F(CockpitWorld, TheDemoTreesCockpitDocumentHoldsEveryNode) {
  // Makes a round trip: the rows become document bytes, and load reads them back through a
  // read-only stream.
  std::vector<u8> bytes = layoutWriter::build(cockpitLayout::rows());
  ASSERT_FALSE(bytes.empty());
  ZeMemoryStream stream(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  auto* loaded = new rLayoutSpr;
  ASSERT_TRUE(loaded->load(&stream));
  // The cockpit's nodes but its two icon copies, then the vehicle HUD's own icons.
  EXPECT_EQ(loaded->mLayoutSpr.getSpriteNum(), 595u + 22u);
  uIdCockpit00* hud = makeHud(makePlayer(0));
  // Replaces the layout that makeHud bound, so the table has to be filled again from the loaded
  // document.
  hud->bindLayout(loaded);
  // The test gives up its own reference here and reads the nodes afterwards, so the bound layout
  // has to outlive this release.
  loaded->release();
  for (s32 n = 0; n < uIdCockpit00::kNodeNum; ++n) EXPECT_NE(hud->getNode(n), nullptr) << n;
  EXPECT_EQ(node(hud, "1p_gauge05_birth")->mSprRect, (ZeRect{0, -6, 80, 6}));
  EXPECT_EQ(node(hud, "1p_gauge05_birth")->mpParent, node(hud, "1p_null"));
}

TEST_F(CockpitWorld, NodesTheLayoutLacksAreNullAndEveryOperationSkipsThem) {
  // A layout of the root and "null" only.
  auto* small = new rLayoutSpr;
  std::vector<layoutWriter::SpriteRow> rows = cockpitLayout::rows();
  // Rows 0 and 1 are what stays, matching indices 0 and 1 of the node table.
  rows.resize(2);
  ASSERT_TRUE(layoutWriter::fill(small, rows));
  uIdCockpit00* hud = makeHud(makePlayer(0));
  hud->bindLayout(small);
  small->release();
  EXPECT_NE(hud->getNode(1), nullptr);
  // The copies 587 and 588 are null as well: without "it0201" and "2p_item" in the layout there is
  // nothing to copy.
  for (s32 n : {2, 4, 99, 359, 363, 390, 587, 588, 596}) EXPECT_EQ(hud->getNode(n), nullptr) << n;
  // Out-of-range indices and missing nodes are skipped; a list ends at -1.
  for (s32 n : {-1, 2, 587, 597, 100000}) {
    hud->setNodeDisp(n, true);
    hud->setNodeFrame(n, 3);
    hud->setNodePos(n, 1, 2, 1, 3);
    hud->setNodeScale(n, 2);
    hud->setNodeColor(n, 0x123456);
    hud->setNodeY(n, 5);
    hud->calcNodeMatrix(n);
  }
  // Index 0 stands behind the terminator on purpose. It is a node that exists, so a loop running
  // past -1 would show and move the root, and the checks below would fail.
  const s32 list[] = {1, -1, 0};
  // Both flags are cleared first, so a flag that is set afterwards can only come from
  // setNodesDisp.
  hud->getNode(1)->mIsDisp = false;
  hud->getNode(0)->mIsDisp = false;
  hud->setNodesDisp(list, true);
  EXPECT_TRUE(hud->getNode(1)->mIsDisp);
  EXPECT_FALSE(hud->getNode(0)->mIsDisp);
  hud->setNodesPos(list, 7, 8);
  EXPECT_EQ(hud->getNode(1)->mPos.x, 7.0f);
  EXPECT_EQ(hud->getNode(0)->mPos.x, 0.0f);
  // Whole frames have to run too, not just single operations, with two nodes in the table and the
  // rest null.
  frames(hud, 3);
}

TEST_F(CockpitWorld, NodeOperationsSetWhatTheyName) {
  uIdCockpit00* hud = makeHud(makePlayer(0));
  cSprite* s = hud->getNode(1);
  // The alpha of 0x80 is there to be kept: setNodeColor replaces the lower 24 bits only, so
  // 0x80FFFFFF becomes 0x80123456.
  s->mColor = 0x80FFFFFF;
  hud->setNodeColor(1, 0x123456);
  EXPECT_EQ(s->mColor, 0x80123456u);
  // The fourth argument turns depth on. With 1 the z of 30 is stored, mbTransZ is set and the pass
  // is 4; with 0, as in the next call, z becomes 0 although 30 is passed, the flag is cleared and
  // the pass is 13.
  hud->setNodePos(1, 10, 20, 1, 30);
  EXPECT_EQ(s->mPos, ZeVector3(10, 20, 30));
  EXPECT_TRUE(s->mbTransZ);
  EXPECT_EQ(s->mPass, 4u);
  hud->setNodePos(1, 11, 21, 0, 30);
  EXPECT_EQ(s->mPos, ZeVector3(11, 21, 0));
  EXPECT_FALSE(s->mbTransZ);
  EXPECT_EQ(s->mPass, 13u);
  hud->setNodeScale(1, 0.5f);
  EXPECT_EQ(s->mScale.x, 0.5f);
  EXPECT_EQ(s->mScale.y, 0.5f);
  hud->setAllNodesDisp(true);
  for (s32 n = 0; n < uIdCockpit00::kNodeNum; ++n)
    if (cSprite* any = hud->getNode(n)) {
      EXPECT_TRUE(any->mIsDisp) << n;
    }
}

// ---- When the HUD shows

struct HiddenCase {
  const char* mWhat;
  // A lambda without captures converts to this plain pointer, so a case reaches the world through
  // these arguments alone: session, info manager, player, partner and camera.
  void (*mApply)(cGameSys&, sInfoMan&, uPlayer& player, uPlayer& partner, sNoxCamera&);
  bool mShown;
};
// Several cases come in pairs that mark where a rule ends. Stage 109 hides the HUD and stage 100
// does not; a dead partner hides it except in versus; the player's own camera matters and the
// partner's does not.
const HiddenCase kHiddenCases[] = {
    {"playing", [](cGameSys&, sInfoMan&, uPlayer&, uPlayer&, sNoxCamera&) {}, true},
    {"stage 109", [](cGameSys&, sInfoMan& i, uPlayer&, uPlayer&, sNoxCamera&) { i.getLiveGameInfo().mProgress.mStage = 109; }, false},
    {"stage 100", [](cGameSys&, sInfoMan& i, uPlayer&, uPlayer&, sNoxCamera&) { i.getLiveGameInfo().mProgress.mStage = 100; }, true},
    {"dead player", [](cGameSys&, sInfoMan&, uPlayer& p, uPlayer&, sNoxCamera&) { p.mLife = 0; }, false},
    {"dead status", [](cGameSys&, sInfoMan&, uPlayer& p, uPlayer&, sNoxCamera&) { p.mStatus |= 0x2; }, false},
    {"dead partner", [](cGameSys&, sInfoMan&, uPlayer&, uPlayer& q, sNoxCamera&) { q.mLife = -5; }, false},
    {"partner dead status", [](cGameSys&, sInfoMan&, uPlayer&, uPlayer& q, sNoxCamera&) { q.mStatus |= 0x2; }, false},
    {"dead partner in versus",
     [](cGameSys& g, sInfoMan&, uPlayer&, uPlayer& q, sNoxCamera&) {
       g.mPlayMode = cGameSys::kModeVersus;
       q.mLife = 0;
     },
     true},
    {"computer player", [](cGameSys&, sInfoMan&, uPlayer& p, uPlayer&, sNoxCamera&) { p.mControlKind = 1; }, false},
    {"remote player", [](cGameSys&, sInfoMan&, uPlayer& p, uPlayer&, sNoxCamera&) { p.mControlKind = 2; }, false},
    {"hide byte", [](cGameSys& g, sInfoMan&, uPlayer&, uPlayer&, sNoxCamera&) { g.mHudHide = 1; }, false},
    {"own camera not shown", [](cGameSys&, sInfoMan&, uPlayer& p, uPlayer&, sNoxCamera& c) { tcameraviews::showOwnCamera(c, p, false); }, false},
    {"partner's camera not shown", [](cGameSys&, sInfoMan&, uPlayer&, uPlayer& q, sNoxCamera& c) { tcameraviews::showOwnCamera(c, q, false); }, true},
};

TEST_F(CockpitWorld, ShowsOnlyForALiveLocalPlayerWhoseCameraIsOnScreen) {
  for (const HiddenCase& c : kHiddenCases) {
    SCOPED_TRACE(c.mWhat);
    // The cases change shared session, camera and player state, so each starts from a new world.
    reset();
    uPlayer* p = makePlayer(0);
    uPlayer* q = makePlayer(1);
    pair(p, q);
    uIdCockpit00* hud = makeHud(p);
    // Applied after makeHud, so the HUD has to notice the change in its next frame and not just
    // when it is made.
    c.mApply(*mSession, *mInfo, *p, *q, *mCamera);
    frame(hud);
    EXPECT_EQ(hud->mShown, c.mShown);
    EXPECT_EQ(mLayouts->isSlotShown(15), c.mShown);
    if (!c.mShown) {
      // Hiding the slot is not enough: the nodes' own display flags have to be off too.
      EXPECT_EQ(countShown(hud), 0);
    }
    TearDown();
  }
}

TEST_F(CockpitWorld, AHudWithoutAPlayerOrWithADeletedOneShowsNothing) {
  uPlayer* p = makePlayer(0);
  uIdCockpit00* hud = makeHud(p);
  frame(hud);
  EXPECT_TRUE(hud->mShown);
  mUnits->removeUnit(p);
  delete p;
  // No frame has run since the deletion, so the HUD's reference clears by itself; a raw pointer
  // would dangle here.
  EXPECT_EQ(hud->getPlayer(), nullptr);
  frame(hud);
  EXPECT_FALSE(hud->mShown);
  EXPECT_EQ(hud->getPlayer(), nullptr);
}

TEST_F(CockpitWorld, APartnerIsHeldOnlyWhileItIsAPlayer) {
  uPlayer* p = makePlayer(0);
  uPlayer* q = makePlayer(1);
  uIdCockpit00* hud = makeHud(p);
  EXPECT_EQ(hud->getPartner(), nullptr);
  // The pair is made after the HUD, so the partner has to be picked up during a frame.
  pair(p, q);
  frame(hud);
  EXPECT_EQ(hud->getPartner(), q);
  q->setFix(false);
  q->kill();
  frame(hud);
  EXPECT_EQ(hud->getPartner(), nullptr);
  EXPECT_EQ(hud->getPlayer(), p);
}

// ---- View layouts

struct LayoutCase {
  u8 mSide;
  s32 mScene;
  s32 mView;
  bool mPartner;
  // The expected layout row. It only labels the trace; a wrong row shows up in the positions and
  // scales.
  s32 mH;
  f32 mMoney[3];  // x, y, scale of "null_money"
  f32 mNull[3];   // of "null"
};
// Over these cases the row is the side, plus 2 in split view, plus 2 more for view 1: side 1,
// scene 1, view 1 gives 1 + 2 + 2 = 5. The last two cases share row 5 and differ by the partner,
// who moves "null" from x 44 to 54 and leaves "null_money" at 8.
const LayoutCase kLayoutCases[] = {
    {0, 0, 0, false, 0, {1024, 360, 1}, {944, 398, 1}},
    {1, 0, 0, true, 1, {96, 360, 1}, {144, 398, 1}},
    {0, 1, 0, true, 2, {660, 128, 0.8f}, {614, 160, 0.7f}},
    {1, 1, 0, false, 3, {8, 128, 0.8f}, {44, 160, 0.7f}},
    {0, 1, 1, false, 4, {660, 94, 0.8f}, {624, 125, 0.7f}},
    {1, 1, 1, false, 5, {8, 94, 0.8f}, {44, 125, 0.7f}},
    {1, 1, 1, true, 5, {8, 94, 0.8f}, {54, 125, 0.7f}},
};

TEST_F(CockpitWorld, TheLayoutRowFollowsSideSplitAndView) {
  for (const LayoutCase& c : kLayoutCases) {
    SCOPED_TRACE(c.mH);
    reset();
    uPlayer* p = makePlayer(0);
    p->mSideFlag = c.mSide;
    if (c.mPartner) pair(p, makePlayer(1));
    mSession->mSceneState = c.mScene;
    tcameraviews::setPlayerView(*mCamera, 0, c.mView);
    uIdCockpit00* hud = makeHud(p);
    frame(hud);
    const cSprite* money = node(hud, "null_money");
    EXPECT_EQ(money->mPos, ZeVector3(c.mMoney[0], c.mMoney[1], 0));
    EXPECT_EQ(money->mScale.x, c.mMoney[2]);
    const cSprite* null = node(hud, "null");
    EXPECT_EQ(null->mPos, ZeVector3(c.mNull[0], c.mNull[1], 0));
    EXPECT_EQ(null->mScale.x, c.mNull[2]);
    EXPECT_EQ(hud->mHudScale, c.mScene ? 0.7f : 1.0f);
    EXPECT_EQ(hud->getTransView(), 1u);  // player slot 0 in either view
    // The width and height are compared, not the corners: 1280 by 1280 in the full view, 800 by
    // 360 in split view.
    const ZeRect backdrop = node(hud, "file00")->mSprRect;
    EXPECT_EQ(backdrop.right - backdrop.left, c.mScene ? 800 : 1280);
    EXPECT_EQ(backdrop.bottom - backdrop.top, c.mScene ? 360 : 1280);
  }
}

TEST_F(CockpitWorld, SplitViewMasksTheSlotToThePlayersView) {
  uPlayer* p = makePlayer(0);
  uPlayer* q = makePlayer(1);
  q->mSideFlag = 1;
  mSession->mSceneState = 1;
  uIdCockpit00* hud = makeHud(q);
  // Set after the HUD is made, so the frame below has to take in the new view.
  tcameraviews::setPlayerView(*mCamera, 1, 1);
  frame(hud);
  // The mask holds one bit for the player's slot: slot 1 gives 1 << 1 = 2, while slot 0 gives 1 in
  // either view.
  EXPECT_EQ(hud->getTransView(), 2u);
  EXPECT_EQ(mLayouts->getSlotViewportMask(16), 2u);
  EXPECT_EQ(hud->mLayoutSlot, 16);
  // The edge anchors of the partner marker: split view, side 1.
  EXPECT_EQ(node(hud, "null_attention02")->mPos, ZeVector3(736, 176, 0));
  EXPECT_EQ(node(hud, "null_attention02")->mScale.x, 0.7f);
  // "null_count" takes its second row outside score attack of kind 0 …
  EXPECT_EQ(node(hud, "null_count")->mPos, ZeVector3(400, 30, 0));
  // … and its first in it.
  mSession->mPlayMode = cGameSys::kModeSkirm;
  mSession->mPlayKind = 0;
  // Called directly, without a frame, so the step from y 30 to y 10 comes from relayout alone.
  hud->relayout();
  EXPECT_EQ(node(hud, "null_count")->mPos, ZeVector3(400, 10, 0));
  EXPECT_EQ(hud->getPlayer(), q);
  EXPECT_NE(p, q);
}

TEST_F(CockpitWorld, AChangeOfSceneViewOrBackBufferLaysOutAgainInTheSameFrame) {
  uPlayer* p = makePlayer(0);
  uIdCockpit00* hud = makeHud(p);
  frame(hud);
  cSprite* money = node(hud, "null_money");
  EXPECT_EQ(money->mPos.x, 1024.0f);
  // Moved by hand: only a relayout puts it back.
  money->mPos.x = 1;
  frame(hud);
  EXPECT_EQ(money->mPos.x, 1.0f);
  mSession->mSceneState = 1;
  frame(hud);
  EXPECT_EQ(money->mPos.x, 660.0f);
  // Going from view 0 to view 1 keeps x at 660 and moves y from 128 to 94, so y is the value that
  // proves the new layout.
  tcameraviews::setPlayerView(*mCamera, 0, 1);
  frame(hud);
  EXPECT_EQ(money->mPos.x, 660.0f);
  EXPECT_EQ(money->mPos.y, 94.0f);
  // The same trick once more: the value survives because nothing changed, which shows that the HUD
  // remembers the new scene and view.
  money->mPos.x = 1;
  frame(hud);
  EXPECT_EQ(money->mPos.x, 1.0f);
}

TEST_F(CockpitWorld, AViewIndexOutsideTheEightViewsEndsTheFrame) {
  uPlayer* p = makePlayer(0);
  uIdCockpit00* hud = makeHud(p);
  frame(hud);
  // A panel step that stays the same shows that the frame ended before the panel advanced.
  const u8 step = hud->mPanelStep;
  // The nearest values on either side of the valid range 0 to 7.
  for (s32 view : {-1, 8}) {
    tcameraviews::setPlayerView(*mCamera, 0, view);
    frame(hud);
    EXPECT_EQ(hud->mPanelStep, step);
    // Ending early must not leave nodes of the previous frame on screen.
    EXPECT_EQ(countShown(hud), 0);
  }
}

// ---- Cues

struct CueCase {
  s32 mScene;
  s32 mView;
  s32 mHalf;
  s32 mPlayed;  // -1: none
};
// The base cue is 39. In the full view the partner half adds 400, giving 439; in split view the
// second view adds 200, giving 239. The partner half is silent in both split cases, whichever the
// view.
const CueCase kCueCases[] = {
    {0, 0, 0, 39}, {0, 0, 1, 439}, {1, 0, 0, 39}, {1, 1, 0, 239}, {1, 0, 1, -1}, {2, 1, 1, -1},
};

TEST_F(CockpitWorld, CuesOfThePartnerHalfAndOfTheSecondViewAreShifted) {
  uIdCockpit00* hud = makeHud(makePlayer(0));
  for (const CueCase& c : kCueCases) {
    mSession->mSceneState = c.mScene;
    // Written straight into the HUD; no frame runs in this loop that could set it again from the
    // camera.
    hud->mViewIndex = c.mView;
    // Cleared so that a silent case cannot pass or fail on the cue left by the case before.
    mSound->mLastSystemSe = -1;
    // The count catches a cue played twice, which the last cue's number alone would not show.
    const u32 before = mSound->mSystemSeNum;
    hud->playSe(c.mHalf, 39);
    EXPECT_EQ(mSound->mLastSystemSe, c.mPlayed) << c.mScene << c.mView << c.mHalf;
    EXPECT_EQ(mSound->mSystemSeNum - before, c.mPlayed < 0 ? 0u : 1u);
    if (c.mPlayed >= 0) {
      EXPECT_EQ(mSound->mpLastSystemSeTarget, hud);
    }
  }
}

// ---- Life with the player

TEST_F(CockpitWorld, ThePlayerMakesItsHudOnLine27AndEndsItWithItself) {
  uPlayer* p = makePlayer(1);
  p->mSideFlag = 1;
  // The player makes the HUD during this update; makeHud is not used, so no layout is bound by
  // hand.
  mUnits->move();
  uIdCockpit00* hud = p->mpIdCockpit.get();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->getMoveLine(), 27u);
  EXPECT_TRUE(hud->isFix());
  EXPECT_EQ(hud->mPlayerSlot, 1);
  EXPECT_EQ(hud->mRightSide, 1);
  EXPECT_EQ(hud->getPlayer(), p);
  mUnits->move();
  // No layout resource: the table stays empty and nothing shows.
  EXPECT_EQ(hud->mLayoutSlot, 16);
  EXPECT_EQ(hud->getNode(0), nullptr);
  // Taken while the HUD lives. Once the unit is gone the handle reads null, where the plain
  // pointer could no longer be used.
  const cUnitHandle handle(hud);
  mUnits->removeUnit(p);
  delete p;
  // The HUD does not have to vanish at the moment of the deletion; it has four updates to end and
  // be removed.
  for (int i = 0; i < 4; ++i) mUnits->move();
  EXPECT_EQ(handle.get(), nullptr);
}

TEST_F(CockpitWorld, ALayoutReleasedElsewhereEmptiesTheTable) {
  uIdCockpit00* hud = makeHud(makePlayer(0));
  frame(hud);
  EXPECT_NE(hud->getNode(1), nullptr);
  // The layout manager frees the slot without telling the HUD through a call here, so the HUD has
  // to find out in its next frame.
  mLayouts->releaseSlot(15);
  frame(hud);
  // Old entries would point at sprites of the released layout. The HUD's own copies at 587 and 588
  // have to go as well.
  for (s32 n = 0; n < uIdCockpit00::kNodeNum; ++n) ASSERT_EQ(hud->getNode(n), nullptr) << n;
}

}  // namespace
