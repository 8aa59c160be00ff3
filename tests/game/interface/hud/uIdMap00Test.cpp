// The player's map overlay: its marker geometry, floors and stage rows, the
// open state with its sounds, and the markers and picture layers placed
// from a floor table over the demo kit's icon layout.
#include <cmath>
#include <iterator>
#include <memory>

#include "game/flow/script/resource/rGoalPos.h"
#include "game/interface/hud/uIdCockpit00Frame.h"
#include "game/interface/hud/uIdMap00.h"
#include "game/interface/hud/uIdSubScreen00.h"
#include "game/object/uOm0927_Crane.h"
#include "game/object/uOmBoatAir.h"
#include "game/pawn/player/cPad.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/view/camera/uCameraCtrl.h"
#include "tests/game/interface/hud/CockpitTestSupport.h"
#include "tools/interface/OverlayLayouts.h"

namespace {

using cockpittest::CockpitWorld;

TEST(MapGeometry, MarkersBeyondTheWindowMoveOntoItsEdgeWithTheirArrow) {
  struct Case {
    f32 mDx, mDy, mRotation;
    f32 mX, mY;
    s32 mSide;
    f32 mAngle;
  };
  // Window 100 x 60 inside its inset; zoom 2. Map up is screen up at
  // rotation 0; a quarter turn brings the map's +x up.
  constexpr f32 kHalfPi = 1.5707964f;
  const Case cases[] = {
      {10, -5, 0, 20, -10, 0, 0},         // inside, scaled by the zoom
      {0, -200, 0, 0, -30, 1, 0},         // straight ahead: the top edge, turned 0
      {200, 0, 0, 50, 0, 4, 90},          // to the right: the right edge, turned 90
      {-200, 0, 0, -50, 0, 3, -90},       // left
      {0, 200, 0, 0, 30, 2, 180},         // behind: the bottom
      {100, -100, 0, 30, -30, 1, 0},      // a corner: left/right first, then top
      {200, 0, -kHalfPi, 0, -30, 1, 0},   // the map turned: +x now ahead
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mDx << " " << c.mDy << " " << c.mRotation);
    const uIdMap00::Placed p = uIdMap00::placeOffset(c.mDx, c.mDy, -c.mRotation, 2.0f, 50.0f, 30.0f);
    EXPECT_NEAR(p.mX, c.mX, 1e-3f);
    EXPECT_NEAR(p.mY, c.mY, 1e-3f);
    EXPECT_EQ(p.mSide, c.mSide);
    EXPECT_EQ(uIdMap00::edgeAngle(p.mSide), c.mAngle);
  }
  // The picture's texture corners turn the other way: a window point maps
  // back onto the map point a marker there stands for.
  f32 u = 0, v = 0;
  uIdMap00::windowToMap(0, -30, -kHalfPi, 0.5f, 100, 100, &u, &v);
  EXPECT_EQ(u, 115.0f);
  EXPECT_EQ(v, 100.0f);
}

TEST(MapGeometry, FloorsHeadingsAndTheStageRows) {
  const uIdMap00::Floor floors[] = {
      {1, 1, 0, 0, 0, 100, 100, 0},
      {2, 2, 300, 0, 0, 100, 100, 1},
      {uIdMap00::kFloorEnd, 0, 0, 0, 0, 0, 0, 0},
  };
  EXPECT_EQ(uIdMap00::floorOf(floors, -50), 0u);
  EXPECT_EQ(uIdMap00::floorOf(floors, 299.9f), 0u);
  EXPECT_EQ(uIdMap00::floorOf(floors, 300), 1u);  // the border height: the upper floor
  EXPECT_EQ(uIdMap00::floorOf(floors, 5000), 1u);
  EXPECT_EQ(uIdMap00::floorOf(nullptr, 5), 0u);

  const uIdMap00::StageRow& yard = uIdMap00::findStage(100);
  EXPECT_EQ(yard.mZoom, 1.0f);
  EXPECT_EQ(yard.mpFloors[0].mOriginX, 4400.0f);
  EXPECT_EQ(yard.mpFloors[0].mExtentX, 9100.0f);
  EXPECT_EQ(yard.mpFloors[0].mExtentZ, 8400.0f);
  EXPECT_EQ(yard.mpFloors[1].mId, uIdMap00::kFloorEnd);
  const uIdMap00::StageRow& unlisted = uIdMap00::findStage(601);
  EXPECT_EQ(unlisted.mpFloors, uIdMap00::findStage(105).mpFloors);
  EXPECT_EQ(unlisted.mZoom, 1.5f);

  constexpr f32 kPi = 3.1415927f;
  EXPECT_NEAR(uIdMap00::headingOf(ZeVector3(0, 0, 1)), -kPi, 1e-5f);  // pi wraps to -pi
  EXPECT_NEAR(uIdMap00::headingOf(ZeVector3(1, 0, 0)), -kPi / 2, 1e-5f);
  EXPECT_NEAR(uIdMap00::headingOf(ZeVector3(0, 0, -1)), 0, 1e-5f);
}

// The stage table lists its 52 stages in order with zooms of 1.0-1.5 in
// tenths; the special stages keep out of it and have their floor sets.
TEST(MapTables, TheStageTableAndTheSpecialStagesSets) {
  const s32 listed[] = {100, 102, 103, 104, 105, 106, 107, 108, 113, 114, 115, 116, 117, 118, 119, 201, 202, 203,
                        205, 207, 209, 300, 301, 302, 303, 304, 305, 307, 308, 309, 310, 311, 312, 313, 314, 315,
                        316, 400, 401, 402, 403, 404, 405, 406, 407, 501, 503, 504, 505, 506, 511, 512};
  ASSERT_EQ(uIdMap00::stageRowNum(), std::size(listed));
  for (u32 n = 0; n < std::size(listed); ++n) {
    const uIdMap00::StageRow& row = uIdMap00::stageRow(n);
    EXPECT_EQ(row.mStage, listed[n]);
    EXPECT_EQ(&uIdMap00::findStage(listed[n]), &row) << listed[n];
    const f32 tenths = row.mZoom * 10.0f;
    EXPECT_TRUE(tenths >= 10.0f && tenths <= 15.0f && std::fabs(tenths - std::round(tenths)) < 1e-4f) << row.mZoom;
    ASSERT_NE(row.mpFloors, nullptr);
  }
  EXPECT_EQ(uIdMap00::stageRow(uIdMap00::stageRowNum()).mStage, -1);  // the end row
  auto floors = [](s32 stage) {
    const uIdMap00::Floor* f = uIdMap00::findStage(stage).mpFloors;
    u32 n = 0;
    while (f[n].mId != uIdMap00::kFloorEnd) ++n;
    return n;
  };
  EXPECT_EQ(floors(100), 1u);
  EXPECT_EQ(floors(102), 2u);
  EXPECT_EQ(uIdMap00::findStage(102).mZoom, 1.5f);
  EXPECT_EQ(floors(501), 6u);
  EXPECT_EQ(uIdMap00::findStage(501).mZoom, 1.2f);
  // An unlisted stage takes stage 105's floors at the starting zoom.
  EXPECT_EQ(uIdMap00::findStage(200).mpFloors, uIdMap00::findStage(105).mpFloors);
  EXPECT_EQ(uIdMap00::findStage(-7).mZoom, 1.5f);

  // Each row says what picks its set, whether its lower layers share the
  // current floor's colour, and which placed object it follows.
  struct SetCase {
    s32 mStage;
    u8 mKind;
    u32 mSets;
    f32 mZoom;
    u8 mRule;
    u8 mOneColour;
    uIdMap00::SpecialPlace mSpecial;
  };
  const SetCase sets[] = {
      {200, uIdMap00::kSetsByBoat, 9, 1.0f, uIdMap00::kRuleNone, 0, {3, 0, 12, &uOmBoatAir::DTI}},
      {204, uIdMap00::kSetsByFlags, 3, 1.3f, uIdMap00::kRuleNone, 0, {0, 0, 0, nullptr}},
      {500, uIdMap00::kSetsByStage, 2, 1.1f, uIdMap00::kRuleCrane, 0, {2, 0, 110, &uOm0927_Crane::DTI}},
      {508, uIdMap00::kSetsByStage, 8, 1.5f, uIdMap00::kRuleQueries, 1, {0, 0, 0, nullptr}},
  };
  for (const SetCase& c : sets) {
    const uIdMap00::FloorSets* found = uIdMap00::findFloorSets(c.mStage);
    ASSERT_NE(found, nullptr) << c.mStage;
    EXPECT_EQ(found->mKind, c.mKind);
    EXPECT_EQ(found->mSetNum, c.mSets);
    EXPECT_EQ(found->mZoom, c.mZoom);
    EXPECT_EQ(found->mRule, c.mRule);
    EXPECT_EQ(found->mOneColour, c.mOneColour);
    EXPECT_EQ(found->mSpecial.mpClass, c.mSpecial.mpClass);
    if (c.mSpecial.mpClass) {
      EXPECT_EQ(found->mSpecial.mStage, c.mSpecial.mStage);
      EXPECT_EQ(found->mSpecial.mRoom, c.mSpecial.mRoom);
      EXPECT_EQ(found->mSpecial.mNumber, c.mSpecial.mNumber);
    }
    for (u32 set = 0; set < c.mSets; ++set) {
      ASSERT_NE(found->mpSets[set], nullptr);
      EXPECT_EQ(found->mpSets[set][0].mSprite, set + 1) << c.mStage << " set " << set;
      EXPECT_EQ(found->mpSets[set][1].mId, uIdMap00::kFloorEnd);
    }
  }
  for (s32 stage : {100, 107, 109, 501, 601}) EXPECT_EQ(uIdMap00::findFloorSets(stage), nullptr) << stage;
}

// Which set a frame shows: the boat's state nibble (11 as 6, 13 as 0, 14
// as 1; others, bit 8 or forced open give the fixed picture), flags 10 and
// 11, the crane's state byte, and stage 508's two queries with flag 64.
TEST(MapTables, TheFloorSetFollowsTheBoatTheFlagsTheCraneAndTheQueries) {
  struct Case {
    s32 mStage;
    uIdMap00::SetInput mIn;
    u32 mSet;
    u8 mFixed;
  };
  auto boat = [](u32 word, u8 forced = 0) {
    uIdMap00::SetInput in;
    in.mBoatState = word;
    in.mForced = forced;
    return in;
  };
  auto flags = [](u8 f10, u8 f11, u8 f64 = 0) {
    uIdMap00::SetInput in;
    in.mFlag10 = f10, in.mFlag11 = f11, in.mFlag64 = f64;
    return in;
  };
  auto crane = [](u8 state) {
    uIdMap00::SetInput in;
    in.mCraneState = state;
    return in;
  };
  auto queries = [](u8 a, u8 b, u8 f64) {
    uIdMap00::SetInput in;
    in.mQuery[0] = a, in.mQuery[1] = b, in.mFlag64 = f64;
    return in;
  };
  const Case cases[] = {
      {200, boat(0x0000), 1, 0},    {200, boat(0x1000), 2, 0},    {200, boat(0x6000), 7, 0},
      {200, boat(0xB000), 7, 0},    {200, boat(0xD000), 1, 0},    {200, boat(0xE000), 2, 0},
      {200, boat(0x2000), 0, 1},    {200, boat(0xF000), 0, 1},    {200, boat(0x0100), 0, 1},
      {200, boat(0x1000, 1), 0, 1}, {204, flags(1, 1), 1, 0},     {204, flags(0, 1), 2, 0},
      {204, flags(0, 0, 1), 0, 1},  {500, crane(4), 1, 0},        {500, crane(3), 0, 0},
      {500, crane(0), 0, 0},        {508, queries(0, 0, 0), 0, 0}, {508, queries(1, 0, 0), 1, 0},
      {508, queries(0, 1, 0), 2, 0}, {508, queries(1, 1, 1), 7, 0}, {508, queries(0, 0, 1), 4, 0},
  };
  for (const Case& c : cases) {
    const uIdMap00::SetChoice choice = uIdMap00::chooseFloorSet(*uIdMap00::findFloorSets(c.mStage), c.mIn);
    EXPECT_EQ(choice.mSet, c.mSet) << c.mStage << " boat " << std::hex << c.mIn.mBoatState;
    EXPECT_EQ(choice.mFixed, c.mFixed) << c.mStage << " boat " << std::hex << c.mIn.mBoatState;
  }
}

TEST(MapTracker, SlotsTakeUnitsAndGiveThemBack) {
  uIdMap00 map;
  cUnit a, b;
  EXPECT_EQ(map.setTrackedUnit(&a, 0), &a);
  map.setTrackedUnit(&b, 1);
  map.setTrackedUnit(&b, 2);  // ignored
  EXPECT_EQ(map.getTracked(0), &a);
  EXPECT_EQ(map.getTracked(1), &b);
  EXPECT_EQ(map.removeTrackedUnit(&b), 1u);
  EXPECT_EQ(map.removeTrackedUnit(&b), 2u);
  EXPECT_EQ(map.removeTrackedUnit(nullptr), 0u);
  EXPECT_EQ(map.getTracked(1), nullptr);
}

class MapOverlay : public CockpitWorld {
protected:
  void SetUp() override {
    CockpitWorld::SetUp();
    mpPlayer = makePlayer(0);
    mpIcons = new rLayoutSpr;
    ASSERT_TRUE(layoutWriter::fill(mpIcons, overlayLayouts::mapIcons()));
    mIntel = std::make_unique<uPlIntel>();
    mpPlayer->mpPlIntel = mIntel.get();
    mpPad = mpPlayer->getIntelPad();
    ASSERT_NE(mpPad, nullptr);
    // The camera looks down -z: heading 0.
    uCameraCtrl* camera = mpPlayer->getCameraCtrl();
    ASSERT_NE(camera, nullptr);
    camera->mCameraPos = ZeVector3(0, 200, 700);
    camera->mTargetPos = ZeVector3(0, 200, 0);
    mpMap = new uIdMap00;
    mpMap->setPlayer(0);
    mpMap->mpOwner = mpPlayer;
    mpMap->init();
    mLayouts->bindSlot(mpIcons, uIdMap00::kSlotIcons, nullptr);
    mpMap->mRno = 1;
  }
  void TearDown() override {
    delete mpMap;
    mpMap = nullptr;
    if (mpPlayer) mpPlayer->mpPlIntel.clear();
    if (mpIcons) mpIcons->release();
    mpIcons = nullptr;
    if (mpPictures) mpPictures->release();
    mpPictures = nullptr;
    CockpitWorld::TearDown();
  }
  // One frame with the button's trigger (t) and held (h) bits.
  void step(bool pressed, bool held) {
    mpPad->Trg = pressed ? uIdMap00::kButton : 0;
    mpPad->On = held ? uIdMap00::kButton : 0;
    mLayouts->resetMatrixFlags();
    mpMap->move();
  }
  bool shows(s32 n) {
    const cSprite* s = mpMap->icon(n);
    return s && s->mIsDisp;
  }
  // A stage's map layout in slot A (any layout with sprites 1 and 2 will
  // do) and the map's floors set up from it for the stage.
  cLayoutSprite* setUpStage(s32 stage) {
    mpPictures = new rLayoutSpr;
    if (!layoutWriter::fill(mpPictures, overlayLayouts::mapIcons()) ||
        !mLayouts->bindSlot(mpPictures, uIdMap00::kSlotPicture, nullptr))
      return nullptr;
    cLayoutSprite* pictures = mpMap->pictureLayout();
    if (pictures) mpMap->setUpFloors(stage, *pictures);
    return pictures;
  }

  uPlayer* mpPlayer = nullptr;
  std::unique_ptr<uPlIntel> mIntel;
  cPad* mpPad = nullptr;
  rLayoutSpr* mpIcons = nullptr;
  rLayoutSpr* mpPictures = nullptr;
  uIdMap00* mpMap = nullptr;
};

TEST_F(MapOverlay, TheButtonTogglesTheMapWithOneSoundEachWayAndTheSessionKeepsTheState) {
  step(false, false);
  EXPECT_FALSE(mpMap->mShown);
  const u32 before = mSound->mSystemSeNum;
  step(true, true);
  EXPECT_TRUE(mpMap->mShown);
  EXPECT_EQ(mSound->mLastSystemSe, 84);
  EXPECT_TRUE(shows(uIdMap00::kWindow));
  EXPECT_EQ(mSession->getExtraByte(0), 1);
  step(false, true);
  step(false, false);
  EXPECT_TRUE(mpMap->mShown);  // a toggle: letting go keeps it open
  EXPECT_EQ(mSound->mSystemSeNum, before + 1);
  step(true, true);
  EXPECT_FALSE(mpMap->mShown);
  EXPECT_EQ(mSound->mLastSystemSe, 85);
  EXPECT_EQ(mSound->mSystemSeNum, before + 2);
  EXPECT_FALSE(shows(uIdMap00::kWindow));
  EXPECT_EQ(mSession->getExtraByte(0), 0);
  // HUD style 1 has its own pair.
  mpMap->mHudStyle = 1;
  step(true, true);
  EXPECT_EQ(mSound->mLastSystemSe, 284);
}

TEST_F(MapOverlay, HoldModeShowsWhileHeldAndForcedOpenWinsUntilThePress) {
  mpMap->mToggleMode = 0;
  step(true, true);
  EXPECT_TRUE(mpMap->mShown);
  const u32 before = mSound->mSystemSeNum;
  step(false, false);
  EXPECT_FALSE(mpMap->mShown);
  EXPECT_EQ(mSound->mLastSystemSe, 85);
  step(false, false);
  EXPECT_EQ(mSound->mSystemSeNum, before + 1);  // closing plays once

  mpMap->mToggleMode = 1;
  mpMap->mSwitch[uIdMap00::kSwitchForce] = 1;
  step(false, false);
  EXPECT_TRUE(mpMap->mShown);
  step(true, true);  // the press clears the forced state and closes
  EXPECT_FALSE(mpMap->mShown);
  EXPECT_EQ(mpMap->mSwitch[uIdMap00::kSwitchForce], 0);
  mpMap->mSwitch[uIdMap00::kSwitchLock] = 1;
  step(true, true);
  EXPECT_FALSE(mpMap->mShown);  // locked: the press changes nothing
}

// The window sits on the anchor of its view number and HUD style, scaled
// 0.6 in split views; the second split kind's views (3-4) take the first
// kind's anchors.
TEST_F(MapOverlay, TheWindowFollowsTheViewsAnchor) {
  struct Case {
    s32 mSceneState;
    u8 mStyle;
    s32 mAnchor;
    f32 mScale;
  };
  const Case cases[] = {{0, 0, 102, 1.0f}, {0, 1, 103, 1.0f}, {1, 0, 104, 0.6f}, {1, 1, 106, 0.6f}, {2, 0, 104, 0.6f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mSceneState << " " << int(c.mStyle));
    mSession->mSceneState = c.mSceneState;
    mpMap->mHudStyle = c.mStyle;
    if (!mpMap->mShown) step(true, true);
    step(false, false);
    ASSERT_TRUE(mpMap->mShown);
    const cSprite* window = mpMap->icon(uIdMap00::kWindowRoot);
    const cSprite* anchor = mpMap->icon(c.mAnchor);
    EXPECT_EQ(window->mPos.x, anchor->mPos.x);
    EXPECT_EQ(window->mScale.x, c.mScale);
  }
}

TEST_F(MapOverlay, StoppedPlayersAndOtherCamerasKeepTheMapShut) {
  mpPlayer->mStatus |= 0x100;
  step(true, true);
  EXPECT_FALSE(mpMap->mShown);
  mpPlayer->mStatus &= ~0x100u;
  tcameraviews::showOwnCamera(*mCamera, *mpPlayer, false);
  step(true, true);
  EXPECT_FALSE(mpMap->mShown);
  tcameraviews::showOwnCamera(*mCamera, *mpPlayer, true);
  step(true, true);  // presses while unavailable were not counted
  EXPECT_TRUE(mpMap->mShown);
  EXPECT_EQ(mpMap->getTransView(), 1u);
}

// Each of the player's four blocking conditions keeps the map shut against
// the press; the suppress byte stops it whole; the camera's force byte shows
// it without a press, but not past a blocking condition. Carried-object modes
// other than 1 block nothing.
TEST_F(MapOverlay, ThePlayersBlockersSuppressAndTheCamerasForceDecideTheMap) {
  struct Case {
    const char* mName;
    u8 mGrabbed;
    u32 mStatus;
    s32 mBusy;
    s32 mCarry;
    u8 mSuppress;
    u8 mForce;
    bool mPress;
    bool mShown;
  };
  const Case cases[] = {
      {"free", 0, 0, 0, 0, 0, 0, true, true},
      {"grabbed", 1, 0, 0, 0, 0, 0, true, false},
      {"status 0x100", 0, 0x100, 0, 0, 0, 0, true, false},
      {"other status bits", 0, 0x40, 0, 0, 0, 0, true, true},
      {"busy", 0, 0, 3, 0, 0, 0, true, false},
      {"carrying, mode 1", 0, 0, 0, 1, 0, 0, true, false},
      {"carrying, mode 2", 0, 0, 0, 2, 0, 0, true, true},
      {"suppressed", 0, 0, 0, 0, 1, 0, true, false},
      {"forced, no press", 0, 0, 0, 0, 0, 1, false, true},
      {"forced, pressed", 0, 0, 0, 0, 0, 1, true, true},
      {"forced but busy", 0, 0, 5, 0, 0, 1, false, false},
      {"forced but suppressed", 0, 0, 0, 0, 1, 1, false, false},
  };
  uCameraCtrl* camera = mpPlayer->getCameraCtrl();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    mpMap->mToggle = 0;
    mpMap->mShown = 0;
    mpPlayer->mbGrabbed = c.mGrabbed;
    mpPlayer->mStatus = c.mStatus;
    mpPlayer->mBusyWord = c.mBusy;
    mpPlayer->mCarryMode = c.mCarry;
    mpPlayer->mbMapSuppress = c.mSuppress;
    camera->mbMapForce = c.mForce;
    step(c.mPress, c.mPress);
    EXPECT_EQ(mpMap->mShown != 0, c.mShown);
    EXPECT_EQ(shows(uIdMap00::kWindow), c.mShown);
    // A forced map leaves the toggle alone: the press was not read.
    if (c.mForce) {
      EXPECT_EQ(mpMap->mToggle, 0);
    }
  }
}

// An open map hidden by a grab or another camera keeps its closed byte: no
// closing sound then, no opening sound when it shows again, and the next
// press closes it with its one sound.
TEST_F(MapOverlay, AnOpenMapHiddenAndShownAgainPlaysNoSound) {
  step(true, true);
  ASSERT_TRUE(mpMap->mShown);
  const u32 before = mSound->mSystemSeNum;
  for (bool grabbed : {true, false}) {
    SCOPED_TRACE(grabbed ? "grabbed" : "other camera");
    if (grabbed) mpPlayer->mStatus |= 0x100;
    else tcameraviews::showOwnCamera(*mCamera, *mpPlayer, false);
    step(false, false);
    EXPECT_FALSE(mpMap->mShown);
    EXPECT_FALSE(shows(uIdMap00::kWindow));
    EXPECT_EQ(mpMap->mClosed, 0);
    mpPlayer->mStatus &= ~0x100u;
    tcameraviews::showOwnCamera(*mCamera, *mpPlayer, true);
    step(false, false);
    EXPECT_TRUE(mpMap->mShown);
    EXPECT_EQ(mSound->mSystemSeNum, before);
  }
  step(true, true);
  EXPECT_FALSE(mpMap->mShown);
  EXPECT_EQ(mSound->mLastSystemSe, 85);
  EXPECT_EQ(mSound->mSystemSeNum, before + 1);
}

// A floor table over a 200 x 200 picture, the player in its middle at
// heading 0 (facing -z): the other player ahead beyond the window lands on
// the top edge as an arrow; the current floor's picture is the first layer, the floor below it
// (kept beneath) the second.
TEST_F(MapOverlay, MarkersAndLayersFollowTheFloorTable) {
  static const uIdMap00::Floor kFloors[] = {
      {1, 0, 0, -1000, -1000, 2000, 2000, 1},
      {2, 0, 300, -1000, -1000, 2000, 2000, 0},
      {uIdMap00::kFloorEnd, 0, 0, 0, 0, 0, 0, 0},
  };
  cSprite picture;
  picture.mImageRect = ZeRect{0, 0, 200, 200};
  mpMap->mpFloors = kFloors;
  mpMap->mpFloorSprite[0] = mpMap->mpFloorSprite[1] = &picture;
  mpMap->mFloorNum = 2;
  mpMap->mZoom = mpMap->mOverlayZoom = 1.0f;
  cSprite* same = mpMap->icon(68);
  cSprite* edge = mpMap->icon(80);
  ASSERT_TRUE(same && edge);
  mpMap->mPlayerMarkNum = 2;
  mpMap->mPlayerMark[0].mpSame = same;
  mpMap->mPlayerMark[1].mpSame = mpMap->icon(69);
  mpMap->mPlayerMark[1].mpOther = mpMap->icon(78);
  mpMap->mPlayerMark[1].mpEdge = edge;
  uPlayer* other = makePlayer(1);
  ASSERT_NE(other, nullptr);
  mpPlayer->mPos = ZeVector3(0, 350, 0);  // on floor 2
  other->mPos = ZeVector3(0, 0, -2000);   // far ahead, down on floor 1
  step(true, true);
  ASSERT_TRUE(mpMap->mShown);
  EXPECT_EQ(mpMap->mFloor, 1u);
  EXPECT_EQ(mpMap->mMapX, 100.0f);
  EXPECT_EQ(mpMap->mMapY, 100.0f);
  EXPECT_TRUE(same->mIsDisp);
  ASSERT_TRUE(edge->mIsDisp);
  const cSprite* window = mpMap->icon(uIdMap00::kWindow);
  EXPECT_EQ(edge->mRot.z, 0.0f);
  EXPECT_NEAR(edge->mPos.y, window->mPos.y + f32(window->mSprRect.top) + 4.0f, 1e-3f);
  ASSERT_EQ(mpMap->mLayerNum, 2u);
  EXPECT_EQ(mpMap->mLayer[0].mColour, 0xDCB17F5Du);
  EXPECT_EQ(mpMap->mLayer[1].mColour, 0xDC73583Fu);
  // Corner 0 (top left of the window) in texels: heading 0 keeps it up
  // and to the left of the player's point.
  const f32 halfW = f32(window->mSprRect.right - window->mSprRect.left) / 2.0f;
  const f32 halfH = f32(window->mSprRect.bottom - window->mSprRect.top) / 2.0f;
  EXPECT_NEAR(mpMap->mLayer[0].mU[0], 100.0f - halfW, 1.0f);
  EXPECT_NEAR(mpMap->mLayer[0].mV[0], 100.0f - halfH, 1.0f);
  mpMap->mpFloorSprite[0] = mpMap->mpFloorSprite[1] = nullptr;
}

// The goal list's point markers (kinds 1-4) get copies of their kinds'
// icons; a copy shows at its point while that lies inside the window on
// the player's floor and its entry is active.
TEST_F(MapOverlay, PointMarkersShowTheirKindsIconsInsideTheWindow) {
  static const uIdMap00::Floor kFloors[] = {
      {1, 0, 0, -1000, -1000, 2000, 2000, 0},
      {uIdMap00::kFloorEnd, 0, 0, 0, 0, 0, 0, 0},
  };
  cSprite picture;
  picture.mImageRect = ZeRect{0, 0, 200, 200};  // 0.1 texels per unit
  mpMap->mpFloors = kFloors;
  mpMap->mpFloorSprite[0] = &picture;
  mpMap->mFloorNum = 1;
  mpMap->mZoom = mpMap->mOverlayZoom = 1.0f;
  sInfoMan::get()->getLiveGameInfo().mProgress.mProgress = 100;
  const struct {
    u8 mKind;
    ZeVector3 mPos;
    u32 mFrom;  // first scenario number of the entry
  } entries[] = {
      {0, {0, 0, -200}, 0},     // the goal: no copy
      {1, {300, 0, 0}, 0},      // 30 texels right of the player
      {3, {0, 0, 5000}, 0},     // beyond the window
      {7, {0, 0, 100}, 0},      // no point kind: no copy
      {2, {-100, 0, 0}, 200},   // not active yet
  };
  rGoalPos goals;
  for (const auto& e : entries) {
    auto* goal = new cGoalPos;
    goal->mMarkType = e.mKind;
    goal->mPos = e.mPos;
    goal->mSceNoFrom = e.mFrom;
    ASSERT_TRUE(goals.addGoal(goal));
  }
  mpMap->setUpGoals(&goals);
  EXPECT_EQ(mpMap->mGoalNum, 5u);
  ASSERT_EQ(mpMap->mPointCopyNum, 3u);
  const s32 icons[3] = {72, 74, 100};
  for (u32 n = 0; n < 3; ++n) EXPECT_EQ(mpMap->mPointCopy[n].mColor, mpMap->icon(icons[n])->mColor) << n;
  mpPlayer->mPos = ZeVector3(0, 0, 0);
  step(true, true);
  ASSERT_TRUE(mpMap->mShown);
  const cSprite* window = mpMap->icon(uIdMap00::kWindow);
  const cSprite& near = mpMap->mPointCopy[0];
  EXPECT_TRUE(mpMap->mPointShown[0]);
  EXPECT_TRUE(near.mIsDisp) << "a shown copy the draw skips";
  EXPECT_NEAR(near.mPos.x, window->mPos.x + 30.0f, 1e-3f);
  EXPECT_NEAR(near.mPos.y, window->mPos.y, 1e-3f);
  EXPECT_FALSE(mpMap->mPointShown[1]) << "beyond the window";
  EXPECT_FALSE(mpMap->mPointShown[2]) << "not active";
  mpMap->setUpGoals(nullptr);
  mpMap->mpFloorSprite[0] = nullptr;
}

// A stage's goal list longer than the map's table: the first sixteen records
// are kept in their order, the rest left out.
TEST_F(MapOverlay, GoalRecordsPastSixteenAreLeftOut) {
  rGoalPos goals;
  for (s32 n = 0; n < 20; ++n) {
    auto* goal = new cGoalPos;
    goal->mMarkType = 0;
    goal->mPos = ZeVector3(f32(n) * 10.0f, 0, 0);
    ASSERT_TRUE(goals.addGoal(goal)) << n;
  }
  ASSERT_EQ(goals.getGoalNum(), 20u);
  mpMap->setUpGoals(&goals);
  ASSERT_EQ(mpMap->mGoalNum, uIdMap00::kGoalMax);
  for (u32 n = 0; n < uIdMap00::kGoalMax; ++n) EXPECT_EQ(mpMap->mGoal[n].mpEntry, goals.getGoal(n)) << n;
  mpMap->setUpGoals(nullptr);
  EXPECT_EQ(mpMap->mGoalNum, 0u);
}

// A special stage's set is chosen every frame: stage 500's crane at state 4
// shows its second set's picture as the scrolling layer.
TEST_F(MapOverlay, TheSpecialStagesSetDecidesTheFloors) {
  cSprite pictures[2];
  for (cSprite& p : pictures) p.mImageRect = ZeRect{0, 0, 256, 256};
  mpMap->mpSets = uIdMap00::findFloorSets(500);
  ASSERT_NE(mpMap->mpSets, nullptr);
  for (u32 set = 0; set < 2; ++set) {
    mpMap->mSetFloorNum[set] = 1;
    mpMap->mpSetSprite[set][0] = &pictures[set];
  }
  uOm0927_Crane crane;
  mpMap->mpSpecial = &crane;
  step(true, true);
  ASSERT_TRUE(mpMap->mShown);
  EXPECT_EQ(mpMap->mSet, 0u);
  EXPECT_FALSE(mpMap->mFixedPicture);
  EXPECT_EQ(mpMap->mpFloors, mpMap->mpSets->mpSets[0]);
  ASSERT_EQ(mpMap->mLayerNum, 1u);
  EXPECT_EQ(mpMap->mLayer[0].mpPicture, &pictures[0]);
  crane.mCraneState = 4;
  step(false, false);
  EXPECT_EQ(mpMap->mSet, 1u);
  ASSERT_EQ(mpMap->mLayerNum, 1u);
  EXPECT_EQ(mpMap->mLayer[0].mpPicture, &pictures[1]);

  for (u32 set = 0; set < 2; ++set) mpMap->mpSetSprite[set][0] = nullptr;
  mpMap->mpFloorSprite[0] = nullptr;
  mpMap->mpSpecial.clear();
}

// Stage 204 without either flag shows the fixed picture (slot A's sprite
// 1) at the window: no layers, the compass at 0, and the markers on the
// picture at its place plus their map point, the own one turned by the
// negative heading.
TEST_F(MapOverlay, TheFixedPictureCarriesTheMarkersAtTheirMapPoints) {
  cLayoutSprite* pictures = setUpStage(204);
  ASSERT_NE(pictures, nullptr);
  cSprite* fixed = pictures->getSprite(1);
  ASSERT_EQ(mpMap->mpFixedSprite, fixed);
  ASSERT_EQ(mpMap->mpSetSprite[0][0], fixed);  // set 0's floor is the fixed picture
  fixed->mImageRect = ZeRect{0, 0, 200, 100};
  mpMap->mPlayerMarkNum = 2;
  mpMap->mPlayerMark[0].mpSame = mpMap->icon(68);
  mpMap->mPlayerMark[1].mpSame = mpMap->icon(69);
  mpMap->mPlayerMark[1].mpOther = mpMap->icon(78);
  mpMap->mPlayerMark[1].mpEdge = mpMap->icon(80);
  uPlayer* other = makePlayer(1);
  ASSERT_NE(other, nullptr);
  // Set 0's floor covers x -2000..2000 and z -1500..1500: the player a
  // quarter in from the right, the partner at the top left corner.
  mpPlayer->mPos = ZeVector3(1000, 0, 0);
  other->mPos = ZeVector3(-2000, 0, -1500);
  // The camera looks along +x: heading -90 degrees.
  uCameraCtrl* camera = mpPlayer->getCameraCtrl();
  camera->mCameraPos = ZeVector3(-700, 200, 0);
  camera->mTargetPos = ZeVector3(0, 200, 0);
  step(true, true);
  ASSERT_TRUE(mpMap->mShown);
  EXPECT_TRUE(mpMap->mFixedPicture);
  EXPECT_EQ(mpMap->mSet, 0u);
  EXPECT_EQ(mpMap->mLayerNum, 0u);
  EXPECT_EQ(mpMap->icon(uIdMap00::kCompass)->mRot.z, 0.0f);
  EXPECT_TRUE(fixed->mIsDisp);
  const cSprite* root = mpMap->icon(uIdMap00::kWindowRoot);
  const cSprite* window = mpMap->icon(uIdMap00::kWindow);
  EXPECT_EQ(fixed->mPos.x, root->mPos.x + window->mPos.x * root->mScale.x);
  EXPECT_EQ(fixed->mPos.y, root->mPos.y + window->mPos.y * root->mScale.y);
  const cSprite* own = mpMap->icon(68);
  ASSERT_TRUE(own->mIsDisp);
  EXPECT_NEAR(own->mPos.x, fixed->mPos.x + 150.0f, 1e-3f);
  EXPECT_NEAR(own->mPos.y, fixed->mPos.y + 50.0f, 1e-3f);
  EXPECT_NEAR(own->mRot.z, 90.0f, 1e-3f);
  const cSprite* partner = mpMap->icon(69);
  ASSERT_TRUE(partner->mIsDisp);
  EXPECT_NEAR(partner->mPos.x, fixed->mPos.x, 1e-3f);
  EXPECT_NEAR(partner->mPos.y, fixed->mPos.y, 1e-3f);
}

// Stage 107's picture does not scroll: its own sprite plays on the 5-frame
// cycle and the blink on the 19-frame one; no marker and no layer is placed.
TEST_F(MapOverlay, StageOneHundredSevensPictureRunsItsCyclesAndPlacesNothing) {
  cLayoutSprite* pictures = setUpStage(107);
  ASSERT_NE(pictures, nullptr);
  cSprite* picture = pictures->getSprite(2);
  ASSERT_EQ(mpMap->mpNoScrollSprite, picture);
  EXPECT_TRUE(mpMap->mNoScroll);
  mpMap->mPlayerMarkNum = 2;
  mpMap->mPlayerMark[0].mpSame = mpMap->icon(68);
  step(true, true);
  ASSERT_TRUE(mpMap->mShown);
  // Past both cycles' lengths, so a frame that did not wrap, or wrapped at
  // the other length, shows.
  for (u32 i = 0; i < 24; ++i) step(false, false);
  ASSERT_GT(mpMap->mOpenClock, 19.0f);
  EXPECT_TRUE(picture->mIsDisp);
  EXPECT_TRUE(shows(uIdMap00::kBlink));
  EXPECT_FALSE(shows(68)) << "a marker was placed";
  EXPECT_EQ(mpMap->mLayerNum, 0u);
  // The frame is set before the clock advances: the frame before's clock.
  const f32 drawnAt = mpMap->mOpenClock - cockpit::deltaFrame();
  EXPECT_NEAR(picture->mFrame, std::fmod(drawnAt, 5.0f), 1e-4f);
  EXPECT_NEAR(mpMap->icon(uIdMap00::kBlink)->mFrame, std::fmod(drawnAt, 19.0f), 1e-4f);
}

}  // namespace
