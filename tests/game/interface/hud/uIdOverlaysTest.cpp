// The player's scope overlay and map sub-screen controller.
#include <memory>
#include <vector>

#include "core/object/ZePropertyList.h"
#include "game/flow/stage/aStageBase.h"
#include "game/interface/hud/uIdScope00.h"
#include "game/interface/hud/uIdSubScreen00.h"
#include "game/interface/hud/uIdSaving00.h"
#include "game/pawn/player/cPad.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/area/sNoxArea.h"
#include "resource/rScheduler.h"
#include "resource/sResource.h"
#include "resource/uScheduler.h"
#include "tests/render/camera/CamMotionListTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/SdlWriter.h"
#include "tests/game/interface/base/MessageTestSupport.h"
#include "tests/game/interface/hud/CockpitTestSupport.h"
#include "tools/interface/OverlayLayouts.h"

// The unit a night-scope timeline brings into play.
class tNightScopeUnit : public cUnit {
  ZE_DTI_DECLARE(tNightScopeUnit)
};
ZE_DTI_DEFINE(tNightScopeUnit, cUnit, 0, 0)

// A stage area that is ready as soon as it starts, under a host that does nothing.
class tSubScreenHost : public cArea {
  ZE_DTI_DECLARE(tSubScreenHost)
public:
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override {}
};
ZE_DTI_DEFINE(tSubScreenHost, cArea, 0, 0)
class tSubScreenStage : public aStageBase {
  ZE_DTI_DECLARE(tSubScreenStage)
public:
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override {}
  ZeDTI* getHostArea() override { return &tSubScreenHost::DTI; }
};
ZE_DTI_DEFINE(tSubScreenStage, aStageBase, 0, 0)

namespace {

using cockpittest::CockpitWorld;

class Overlays : public CockpitWorld {
protected:
  void SetUp() override {
    CockpitWorld::SetUp();
    mpPlayer = makePlayer(0);
    mpScopeLayout = new rLayoutSpr;
    ASSERT_TRUE(layoutWriter::fill(mpScopeLayout, overlayLayouts::scope()));
  }
  void TearDown() override {
    if (mpPlayer) mpPlayer->mpPlIntel.clear();
    delete mpScope;
    delete mpSub;
    mpScope = nullptr;
    mpSub = nullptr;
    if (mpScopeLayout) mpScopeLayout->release();
    mpScopeLayout = nullptr;
    CockpitWorld::TearDown();
    // The units (a scheduler among them) are gone: their resources go last.
    if (mpNightTimeline) mpNightTimeline->release();
    mpNightTimeline = nullptr;
    mResources.reset();
  }
  // A resource manager holding a ten-frame night-scope timeline of one unit track.
  void makeNightTimeline() {
    mResources = std::make_unique<sResource>(sResource::kRingSize, 1);
    SdlWriter w;
    w.frameWord = 10;
    w.tracks = {{2, 0, 3, "night", tNightScopeUnit::DTI.getId(), {}, {}}};
    mpNightTimeline = static_cast<rScheduler*>(
        mResources->createArchivedResource(&rScheduler::DTI, uIdScope00::kNightScopePath, 0, 0));
    ASSERT_NE(mpNightTimeline, nullptr);
    ASSERT_TRUE(loadBytes(*mpNightTimeline, w.build()));
  }
  uScheduler* nightScope() const {
    cUnit* unit = mpScope ? mpScope->mpNightScope.get() : nullptr;
    return unit ? unit->castTo<uScheduler>() : nullptr;
  }
  // A drawable scope unit of player 0, its layout bound by hand.
  uIdScope00* makeScope() {
    mpScope = new uIdScope00;
    mpScope->mPlayerNo = 0;
    mpScope->mpOwner = mpPlayer;
    mpScope->init();
    mLayouts->bindSlot(mpScopeLayout, mpScope->mSlot, nullptr);
    mpScope->setState(cUnit::kStateActive);
    mpScope->setVisible(true);
    mpScope->setDraw(true);
    return mpScope;
  }
  bool scopeShows(const char* name) {
    const cSprite* s = mpScope->findNode(name);
    return s && s->mIsDisp;
  }
  cItem* hold(u32 id) {
    cItem* e = mpPlayer->mItemManager.getEntry(0);
    e->Alive = true, e->Id = id, e->Num = 1, e->SlotNo = 0, e->EquipType = 1;
    return e;
  }

  // Player 0's sub-screen, running (state 1), with a pad holding `held`.
  cPad* makeSubScreen(u32 held) {
    mpSub = new uIdSubScreen00;
    mpSub->mPlayerNo = 0;
    mpSub->mpOwner = mpPlayer;
    mpSub->init();
    mpSub->mRno = 1;
    mpIntel = std::make_unique<uPlIntel>();
    mpPlayer->mpPlIntel = mpIntel.get();
    cPad* pad = mpPlayer->getIntelPad();
    if (pad) pad->On = held;
    return pad;
  }

  uPlayer* mpPlayer = nullptr;
  std::unique_ptr<uPlIntel> mpIntel;
  std::unique_ptr<sResource> mResources;
  rScheduler* mpNightTimeline = nullptr;
  rLayoutSpr* mpScopeLayout = nullptr;
  uIdScope00* mpScope = nullptr;
  uIdSubScreen00* mpSub = nullptr;
};

TEST_F(Overlays, TheScopeShowsItsFrameAndTheRiflesMarksInScopeView) {
  makeScope();
  EXPECT_EQ(mpScope->mSlot, 75);
  hold(261);
  mpScope->move();
  EXPECT_FALSE(mpScope->mShown);  // not in scope view
  mpPlayer->mbScopeView = 1;
  mpScope->move();
  ASSERT_TRUE(mpScope->mShown);
  for (const char* n : {"scope_01", "scope_06", "cinesco_01", "cinesco_02", "scope_07", "scope_11"})
    EXPECT_TRUE(scopeShows(n)) << n;
  for (const char* n : {"scope_12", "scope_25", "scope_51", "r_up", "scope_43"}) EXPECT_FALSE(scopeShows(n)) << n;
  const cSprite* centre = mpScope->findNode("null_single");
  EXPECT_EQ(centre->mPos.x, 640.0f);
  EXPECT_EQ(centre->mScale.x, 1.0f);
  // Split screen: the view's centre at half scale and the split marks.
  mSession->mSceneState = 1;
  mpScope->move();
  EXPECT_EQ(centre->mPos.x, 400.0f);
  EXPECT_EQ(centre->mScale.x, 0.5f);
  EXPECT_TRUE(scopeShows("scope_43"));
  // Scene states 2 and up show nothing.
  mSession->mSceneState = 2;
  mpScope->move();
  EXPECT_FALSE(mpScope->mShown);
  EXPECT_FALSE(scopeShows("scope_01"));
}

TEST_F(Overlays, TheScopesClocksWrap) {
  makeScope();
  for (s32 i = 0; i < 70; ++i) mpScope->move();  // 70 thirtieths of a second
  EXPECT_LT(mpScope->mClock[0], 0.5f);
  EXPECT_NEAR(mpScope->mClock[1], 70.0f / 30.0f, 1e-3f);
  EXPECT_LT(mpScope->mClock[2], 0.5f);
}

// On stage 506 the scope plays the night-scope timeline on line 26; its
// units move and draw only while the scope shows and the player's night
// vision is on, in the scope's views; the scope's kill and its deletion end it.
TEST_F(Overlays, OnTheNightStageTheScopesTimelineShowsWhileNightVisionIsOn) {
  makeNightTimeline();
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 114;
  makeScope();
  EXPECT_EQ(nightScope(), nullptr) << "another stage has none";
  delete mpScope;
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = uIdScope00::kNightScopeStage;
  makeScope();
  uScheduler* scheduler = nightScope();
  ASSERT_NE(scheduler, nullptr);
  EXPECT_EQ(scheduler->getScheduler(), mpNightTimeline);
  EXPECT_EQ(scheduler->getMoveLine(), 26u);
  scheduler->setState(cUnit::kStateActive);
  scheduler->applyFrame(true);
  cUnit* unit = scheduler->getUnit(0);
  ASSERT_NE(unit, nullptr);
  ASSERT_NE(unit->castTo<tNightScopeUnit>(), nullptr);
  constexpr u32 kBits = 0xc00;
  mpScope->setTransView(0x4);
  mpScope->move();
  EXPECT_FALSE(mpScope->mShown);
  EXPECT_EQ(unit->mFlags & kBits, 0u);
  EXPECT_EQ(unit->getTransView(), 0x4u);
  mpPlayer->mbScopeView = 1;
  mpScope->move();
  EXPECT_TRUE(mpScope->mShown);
  EXPECT_EQ(unit->mFlags & kBits, 0u) << "night vision off";
  mpPlayer->mbNightVision = 1;
  mpScope->move();
  EXPECT_EQ(unit->mFlags & kBits, kBits);
  EXPECT_EQ(unit->getTransView(), 0x4u);
  mpPlayer->mbScopeView = 0;
  mpScope->move();
  EXPECT_EQ(unit->mFlags & kBits, 0u) << "the scope left";
  // Kept by its player, the scope lives on; its timeline ends all the same.
  mpScope->setFix(true);
  mpScope->kill();
  EXPECT_EQ(mpScope->getState(), u32(cUnit::kStateActive));
  EXPECT_EQ(scheduler->getState(), u32(cUnit::kStateKill));
  EXPECT_EQ(nightScope(), nullptr);
  // A new one ends with the scope's deletion.
  delete mpScope;
  makeScope();
  scheduler = nightScope();
  ASSERT_NE(scheduler, nullptr);
  delete mpScope;
  mpScope = nullptr;
  EXPECT_EQ(scheduler->getState(), u32(cUnit::kStateKill));
}

// A scheduler that ended on its own is forgotten by the scope's next frame.
TEST_F(Overlays, TheScopeForgetsANightTimelineThatEnded) {
  makeNightTimeline();
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = uIdScope00::kNightScopeStage;
  makeScope();
  ASSERT_NE(nightScope(), nullptr);
  mpScope->mpNightScope.get()->setState(cUnit::kStateKill);
  mpScope->move();
  EXPECT_EQ(mpScope->mpNightScope.get(), nullptr);
}

// A scope unit is killed only when it is not kept by its player.
TEST_F(Overlays, TheScopeIsKilledOnlyWhenNotKept) {
  makeScope();
  mpScope->setFix(true);
  mpScope->kill();
  EXPECT_EQ(mpScope->getState(), u32(cUnit::kStateActive));
  mpScope->setFix(false);
  mpScope->kill();
  EXPECT_EQ(mpScope->getState(), u32(cUnit::kStateKill));
}

// The sub-screen waits for the stage, then follows the held button; the
// open ring and the player's hold byte keep it hidden, the hold word keeps
// it as it was.
TEST_F(Overlays, TheSubScreenFollowsTheHeldButtonUnlessTheRingIsOpen) {
  mpSub = new uIdSubScreen00;
  mpSub->mPlayerNo = 0;
  mpSub->mpOwner = mpPlayer;
  mpSub->init();
  EXPECT_EQ(mpSub->mSlot, 49);
  mpSub->mRno = 1;
  auto intel = std::make_unique<uPlIntel>();
  mpPlayer->mpPlIntel = intel.get();
  cPad* pad = mpPlayer->getIntelPad();
  ASSERT_NE(pad, nullptr);
  pad->On = uIdSubScreen00::kButton;
  mpSub->move();
  EXPECT_TRUE(mpSub->mShown);
  EXPECT_EQ(mpSub->getTransView(), 1u);
  pad->On = 0;
  mpSub->move();
  EXPECT_FALSE(mpSub->mShown);
  pad->On = uIdSubScreen00::kButton;
  mpPlayer->mpOpeWepSlot->mRingOpen = 1;
  mpSub->move();
  EXPECT_FALSE(mpSub->mShown);
  // The player's hold byte hides it; while the hold word is set the screen
  // keeps what it showed, even with the button let go.
  mpPlayer->mpOpeWepSlot->mRingOpen = 0;
  mpPlayer->mbHold = 1;
  mpSub->move();
  EXPECT_FALSE(mpSub->mShown);
  mpPlayer->mbHold = 0;
  mpSub->move();
  EXPECT_TRUE(mpSub->mShown);
  mpPlayer->mHoldWord = 0x100;
  pad->On = 0;
  mpSub->move();
  EXPECT_TRUE(mpSub->mShown);
  mpPlayer->mHoldWord = 0;
  mpSub->move();
  EXPECT_FALSE(mpSub->mShown);
  mpPlayer->mpPlIntel.clear();
}

// A camera motion on the player's camera stops the sub-screen: it keeps
// what it showed until the ride camera ends.
TEST_F(Overlays, TheSubScreenKeepsItsStateWhileTheCameraPlaysAMotion) {
  cPad* pad = makeSubScreen(uIdSubScreen00::kButton);
  ASSERT_NE(pad, nullptr);
  uCameraCtrl* camera = mpPlayer->getCameraCtrl();
  ASSERT_NE(camera, nullptr);
  CamMotionListHolder motions(1);
  motions.list->setCut(0, 0, {{{0, 0, 0}, {0, 0, 100}, {0, 0, 0, 1}, 50.0f}});
  camera->startRideCamera(motions.list, 0);
  ASSERT_TRUE(camera->isPlayingMotion());
  EXPECT_FALSE(mpSub->canShow());
  mpSub->move();
  EXPECT_FALSE(mpSub->mShown);
  camera->endRideCamera();
  EXPECT_FALSE(camera->isPlayingMotion());
  mpSub->move();
  EXPECT_TRUE(mpSub->mShown);
  camera->startRideCamera(motions.list, 0);
  pad->On = 0;
  mpSub->move();
  EXPECT_TRUE(mpSub->mShown) << "kept while the motion plays";
  camera->endRideCamera();
  mpSub->move();
  EXPECT_FALSE(mpSub->mShown);
}

// The sub-screen waits in state 0 until the stage area is ready; a player
// without a view leaves the masks as they were.
TEST_F(Overlays, TheSubScreenRunsOnceTheStageIsReadyAndMasksOnlyItsPlayersView) {
  cPad* pad = makeSubScreen(uIdSubScreen00::kButton);
  ASSERT_NE(pad, nullptr);
  mpSub->mRno = 0;
  // The map's icons bound by hand: the slot takes the view mask.
  auto* icons = new rLayoutSpr;
  ASSERT_TRUE(layoutWriter::fill(icons, overlayLayouts::mapIcons()));
  mLayouts->bindSlot(icons, mpSub->mSlot, nullptr);
  icons->release();
  sNoxArea areas;
  areas.requestArea(nullptr);
  mpSub->move();
  EXPECT_EQ(mpSub->mRno, 0u);
  areas.requestArea("tSubScreenStage");
  for (s32 i = 0; i < 4 && !areas.isStageAreaReady(); ++i) areas.move();
  ASSERT_TRUE(areas.isStageAreaReady());
  mpSub->move();
  EXPECT_EQ(mpSub->mRno, 1u);
  EXPECT_FALSE(mpSub->mShown) << "the frame that starts it only starts it";
  tcameraviews::setPlayerView(*mCamera, 0, 2);
  mpSub->move();
  EXPECT_TRUE(mpSub->mShown);
  EXPECT_EQ(mpSub->mViewIndex, 2);
  EXPECT_EQ(mpSub->getTransView(), 4u);
  EXPECT_EQ(mLayouts->getSlotViewportMask(49), 4u);
  tcameraviews::setPlayerView(*mCamera, 0, -1);
  mpSub->move();
  EXPECT_TRUE(mpSub->mShown);
  EXPECT_EQ(mpSub->mViewIndex, 2);
  EXPECT_EQ(mpSub->getTransView(), 4u);
  EXPECT_EQ(mLayouts->getSlotViewportMask(49), 4u);
  areas.endAll();
}

TEST_F(Overlays, TheSubScreensDisplaySizesAndScaleAreProperties) {
  uIdSubScreen00 sub;
  ZePropertyList list;
  sub.registerProperties(&list);
  const struct {
    const char* name;
    u16 type;
    const void* at;
  } rows[] = {
      {"mPlNo", ZeProperty::kS32, &sub.mPlayerNo},
      {"mScreenType", ZeProperty::kU8, &sub.mScreenType},
      {"mMapDataNo", ZeProperty::kU8, &sub.mMapDataNo},
      {"mMapDispTexSize", ZeProperty::kSize, sub.mMapDispTexSize},
      {"mMapDispSize", ZeProperty::kSize, sub.mMapDispSize},
      {"mMapDispScale", ZeProperty::kFloat2, sub.mMapDispScale},
  };
  for (const auto& row : rows) {
    const ZeProperty* p = list.findByName(row.name);
    ASSERT_NE(p, nullptr) << row.name;
    EXPECT_EQ(p->mType, row.type) << row.name;
    EXPECT_EQ(p->mpValue, row.at) << row.name;
  }
  EXPECT_NE(list.findByName("mRno"), nullptr) << "after the unit's own";
}

// The saving notice fades in over a tenth of a second, holds until the
// writer's done byte, fades out and goes; one with nothing to write goes at
// once, unseen.
TEST_F(Overlays, TheSavingNoticeFadesInHoldsAndFadesOutAfterTheWrite) {
  auto unseen = std::make_unique<uIdSaving00>();
  unseen->setState(cUnit::kStateActive);
  unseen->move();
  EXPECT_EQ(unseen->getState(), u32(cUnit::kStateKill));
  auto notice = std::make_unique<uIdSaving00>();
  notice->mSlot = 1;
  notice->mWillWrite = 1;
  notice->setState(cUnit::kStateActive);
  notice->init();
  s32 frames = 0;
  while (notice->mRno != 2 && frames < 20) notice->move(), ++frames;
  EXPECT_EQ(frames, 4);  // routine 0, then three thirtieths of a second
  EXPECT_NEAR(notice->mFade, 0.1f, 1e-6f);
  for (s32 i = 0; i < 30; ++i) notice->move();
  EXPECT_EQ(notice->mRno, 2);
  EXPECT_EQ(notice->placeIndex(), 1);
  notice->mDone = 1;
  for (frames = 0; notice->getState() == cUnit::kStateActive && frames < 20; ++frames) notice->move();
  EXPECT_EQ(notice->getState(), u32(cUnit::kStateKill));
  EXPECT_EQ(frames, 4);  // routine 3 entered, then three frames of fade out
}

// Twelve letters show one by one over 1.2 s, all twelve stay 1 s, then the
// reveal starts again from none.
TEST_F(Overlays, TheSavingLettersAppearEveryTenthOfASecondAndRestartAfterTheHold) {
  uIdSaving00 notice;
  notice.mLength = 12;
  constexpr f32 kFrame = 1.0f / 30.0f;
  notice.stepReveal(kFrame);
  EXPECT_EQ(notice.mReveal, 1);
  EXPECT_EQ(notice.mShownLetters, 0);
  std::vector<s32> shownAt;
  s32 frames = 0;
  while (notice.mReveal == 1 && frames < 100) {
    const s32 before = notice.mShownLetters;
    notice.stepReveal(kFrame);
    ++frames;
    if (notice.mShownLetters != before) shownAt.push_back(frames);
  }
  EXPECT_EQ(frames, 36) << "1.2 s";
  EXPECT_EQ(notice.mShownLetters, 12);
  EXPECT_EQ(shownAt, (std::vector<s32>{3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36}));
  EXPECT_EQ(notice.mReveal, 2);
  for (frames = 0; notice.mReveal == 2 && frames < 100; ++frames) notice.stepReveal(kFrame);
  EXPECT_NEAR(frames, 30, 1) << "held 1 s";
  EXPECT_EQ(notice.mShownLetters, 12);
  notice.stepReveal(kFrame);
  EXPECT_EQ(notice.mReveal, 1);
  EXPECT_EQ(notice.mShownLetters, 0);
}

// The notice's words once all are shown, by side and split: the left side
// starts at 128 (14 split), the right ends at 1152 (786 split) whatever the
// message's length, on the rows of 187 (147 and 83 split).
class SavingTexts : public Overlays, public messageTest::Fixture {};

TEST_F(SavingTexts, TheWordsStartOrEndAtTheirSidesPlace) {
  std::vector<std::vector<u32>> texts(1800 - 32, {messageTest::glyph(282)});
  texts[uIdSaving00::kMessageBase] = msgWriter::text("SAVING");
  texts[uIdSaving00::kMessageBase + 1] = msgWriter::text("SAVE");
  ASSERT_TRUE(open(0, messageTest::tableOf(texts, 1800)));
  tcameraviews::setPlayerView(*mCamera, 1, 1);
  const struct {
    s32 side, scene;
    bool right;
    f32 x, y;
  } cases[] = {{0, 0, false, 128, 187}, {1, 0, true, 1152, 187}, {0, 1, false, 14, 147}, {1, 1, true, 786, 83}};
  for (const auto& c : cases)
    for (s32 variant : {0, 1}) {
      mSession->mSceneState = c.scene;
      uIdSaving00 notice;
      notice.mSlot = c.side;
      notice.mVariant = variant;
      notice.mWillWrite = 1;
      notice.setState(cUnit::kStateActive);
      notice.init();
      for (s32 i = 0; i < 60 && notice.mReveal != 2; ++i) notice.move();
      ASSERT_EQ(notice.mReveal, 2) << c.side << " " << c.scene;
      EXPECT_EQ(notice.placeIndex(), c.side + 2 * c.scene);
      mSystem.beginFrame();
      notice.draw(nullptr);
      const u32 n = mSystem.getCommandCount(0);
      const sMessage::Command* drawn = mSystem.getCommands(0);
      ASSERT_EQ(n, variant == 0 ? 6u : 4u) << c.side << " " << c.scene;
      const f32 edge = c.right ? drawn[n - 1].rect.x + drawn[n - 1].rect.w : drawn[0].rect.x;
      EXPECT_NEAR(edge, c.x, 1.0f) << c.side << " " << c.scene << " " << variant;
      EXPECT_EQ(drawn[0].rect.y, c.y) << c.side << " " << c.scene;
      notice.mDone = 1;
    }
  mSession->mSceneState = 0;
}

}  // namespace
