// The vehicle HUD: the jeep making the seats' HUDs, when it shows, the
// jeep's lagging life, the gauge's colour and danger states with their cues
// and accent in the same frame, an empty gauge without a maximum, the
// weapon icon table and the view layouts.
#include <memory>
#include <string_view>
#include <vector>

#include "game/flow/area/aGame.h"
#include "game/flow/manager/sObjModel.h"
#include "game/interface/hud/uIdCockpit01.h"
#include "game/object/uOmJeep.h"
#include "game/interface/base/cLayoutSprite.h"
#include "tests/game/interface/hud/CockpitTestSupport.h"

namespace {

using cockpittest::CockpitWorld;

class VehicleHud : public CockpitWorld {
protected:
  void SetUp() override {
    CockpitWorld::SetUp();
    mObjects = std::make_unique<sObjModel>();
    mpGame = std::make_unique<aGame>();
    mpGame->mInit = true;
    mpGame->setState(aGame::kStatePlay);
    mpPlayer = makePlayer(0);
    mpJeep = static_cast<uOmJeep*>(mObjects->create(&uOmJeep::DTI, sObjModel::kMoveLine, true, 1));
    ASSERT_NE(mpJeep, nullptr);
    mpJeep->setState(cUnit::kStateActive);
    mObjects->update();  // the jeep joins the work list
    mpJeep->mLife = 1200;
    mpJeep->mLifeMax = 1200;
    mpHud = makeVehicleHud(mpPlayer, 0);
  }
  void TearDown() override {
    for (uIdCockpit01* hud : mVehicleHuds) delete hud;
    mVehicleHuds.clear();
    mpGame.reset();
    mObjects.reset();
    CockpitWorld::TearDown();
  }
  // A seat's HUD as the jeep makes it, with the cockpit layout bound.
  uIdCockpit01* makeVehicleHud(uPlayer* player, s32 seat) {
    auto* hud = new uIdCockpit01;
    mVehicleHuds.push_back(hud);
    EXPECT_TRUE(hud->setVehicle(mpJeep));
    EXPECT_TRUE(hud->setPlayer(player));
    hud->mSeat = u8(seat);
    hud->init();
    hud->bindLayout(mpResource);
    hud->relayout();
    if (uLayoutSpr* unit = mLayouts->getSlotUnit(hud->mLayoutSlot)) unit->setState(cUnit::kStateActive);
    return hud;
  }
  void step(uIdCockpit01* hud, s32 n = 1) {
    for (s32 i = 0; i < n; ++i) {
      mLayouts->resetMatrixFlags();
      hud->move();
    }
  }
  cSprite* vnode(uIdCockpit01* hud, std::string_view name) {
    for (s32 n = 0; n < uIdCockpit01::kNodeNum; ++n)
      if (const char* s = uIdCockpit01::getNodeName(n); s && name == s) return hud->getNode(n);
    return nullptr;
  }
  bool shown(uIdCockpit01* hud, std::string_view name) {
    const cSprite* s = vnode(hud, name);
    return s && s->mIsDisp;
  }
  // Rises the panel fully: the jeep active raises it, 60 frames end the rise.
  void rise(uIdCockpit01* hud) { step(hud, 61); }

public:
  std::unique_ptr<sObjModel> mObjects;
  std::unique_ptr<aGame> mpGame;
  uPlayer* mpPlayer = nullptr;
  uOmJeep* mpJeep = nullptr;
  uIdCockpit01* mpHud = nullptr;
  std::vector<uIdCockpit01*> mVehicleHuds;
};

TEST_F(VehicleHud, TheJeepMakesOneHudASeatOnceAndKillsThemWhenItGoes) {
  uPlayer* partner = makePlayer(1);
  mpJeep->makeHuds();
  mpJeep->makeHuds();
  uIdCockpit01* seat0 = mpJeep->getHud(0);
  uIdCockpit01* seat1 = mpJeep->getHud(1);
  ASSERT_NE(seat0, nullptr);
  ASSERT_NE(seat1, nullptr);
  EXPECT_EQ(mpJeep->getHud(2), nullptr);
  EXPECT_EQ(seat0->mSeat, 0);
  EXPECT_EQ(seat1->mSeat, 1);
  EXPECT_EQ(seat0->getPlayer(), mpPlayer);
  EXPECT_EQ(seat1->getPlayer(), partner);
  EXPECT_EQ(seat0->getVehicle(), mpJeep);
  EXPECT_TRUE(seat0->isFix());
  EXPECT_EQ(mUnits->getLine(uIdCockpit01::kMoveLine)->getUnitNum(), 2u);
  seat0->init();
  EXPECT_EQ(seat0->mLayoutSlot, 79);
  seat1->init();
  EXPECT_EQ(seat1->mLayoutSlot, 80);
  cUnitRef<uIdCockpit01> held[2];
  held[0] = seat0;
  held[1] = seat1;
  mpJeep->kill();
  mUnits->cleanup();  // the jeep goes, and kills its HUDs
  mUnits->cleanup();
  EXPECT_EQ(held[0].get(), nullptr);
  EXPECT_EQ(held[1].get(), nullptr);
}

TEST_F(VehicleHud, SetVehicleAndSetPlayerRefuseWhatIsNotOne) {
  uIdCockpit01 hud;
  EXPECT_FALSE(hud.setVehicle(nullptr));
  EXPECT_FALSE(hud.setPlayer(nullptr));
  mpJeep->setState(cUnit::kStateInit);
  EXPECT_FALSE(hud.setVehicle(mpJeep));
  EXPECT_EQ(hud.getVehicle(), nullptr);
}

TEST_F(VehicleHud, ItShowsOnlyInARunningAreaWithTheJeepActiveForALocalPlayer) {
  step(mpHud, 2);
  ASSERT_TRUE(mpHud->mShown);
  EXPECT_TRUE(shown(mpHud, "1p_vehicle_birth"));
  const struct {
    const char* mWhy;
    void (*mApply)(VehicleHud&);
  } cases[] = {
      {"area not in play", [](VehicleHud& t) { t.mpGame->setState(aGame::kStateGameOver); }},
      {"no area", [](VehicleHud& t) { t.mpGame.reset(); }},
      {"jeep inactive", [](VehicleHud& t) { t.mpJeep->setState(cUnit::kStateInit); }},
      {"remote player", [](VehicleHud& t) { t.mpPlayer->mControlKind = cGameSys::kControlNetwork; }},
  };
  for (const auto& c : cases) {
    reset();
    c.mApply(*this);
    step(mpHud, 3);
    s32 anyShown = 0;
    for (s32 n = 0; n < uIdCockpit01::kNodeNum; ++n)
      if (const cSprite* s = mpHud->getNode(n); s && s->mIsDisp) ++anyShown;
    EXPECT_EQ(anyShown, 0) << c.mWhy;
  }
}

TEST_F(VehicleHud, TheShownLifeHoldsFiveFramesFirstThenTenAndMovesFiveAFrame) {
  const uIdCockpit01::Record& r = mpHud->mPlug.mRecord;
  EXPECT_EQ(r.mLagHold, 5);
  mpJeep->mLife = 1180;
  std::vector<s32> shownLife;
  for (s32 i = 0; i < 9; ++i) {
    step(mpHud);
    shownLife.push_back(r.mShownLife);
  }
  EXPECT_EQ(shownLife, (std::vector<s32>{1200, 1200, 1200, 1200, 1195, 1190, 1185, 1180, 1180}));
  EXPECT_EQ(r.mLagHold, 10);
  mpJeep->mLife = 1170;
  shownLife.clear();
  for (s32 i = 0; i < 12; ++i) {
    step(mpHud);
    shownLife.push_back(r.mShownLife);
  }
  EXPECT_EQ(shownLife, (std::vector<s32>{1180, 1180, 1180, 1180, 1180, 1180, 1180, 1180, 1180, 1175, 1170, 1170}));
  mpJeep->mLife = 1182;
  step(mpHud);
  EXPECT_EQ(r.mShownLife, 1175) << "healing rises five a frame at once";
}

TEST_F(VehicleHud, StatesAndColoursByWholePercent) {
  const struct {
    s32 mLife, mMax, mState, mColour;
  } cases[] = {{1200, 1200, 0, 3}, {1300, 1200, 0, 3}, {1199, 1200, 0, 0}, {312, 1200, 0, 0}, {311, 1200, 3, 1},
               {300, 1200, 3, 1}, {0, 1200, 3, 1},    {500, 0, 0, 0},      {500, -4, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(uIdCockpit01::stateOf(c.mLife, c.mMax), c.mState) << c.mLife << "/" << c.mMax;
    EXPECT_EQ(uIdCockpit01::colourStateOf(c.mLife, c.mMax), c.mColour) << c.mLife << "/" << c.mMax;
  }
}

TEST_F(VehicleHud, EnteringDangerStartsRippleCuesAndAccentInOneFrame) {
  rise(mpHud);
  const u32 before = mSound->mSystemSeNum;
  mpJeep->mLife = 300;
  step(mpHud);
  EXPECT_EQ(mpHud->mPlug.mRecord.mState, uIdCockpit01::kStateDanger);
  EXPECT_EQ(mSound->mSystemSeNum, before + 2) << "cues 33 and 35";
  EXPECT_EQ(mSound->mLastSystemSe, 35);
  EXPECT_TRUE(shown(mpHud, "1p_dying_mark"));
  EXPECT_TRUE(shown(mpHud, "1p_dying_hamon01"));
  EXPECT_TRUE(shown(mpHud, "1p_cockpit04_birth")) << "the accent";
  std::vector<s32> cues;
  s32 accentFrames = 1;
  for (s32 i = 0; i < 71; ++i) {
    const u32 n = mSound->mSystemSeNum;
    step(mpHud);
    if (mSound->mSystemSeNum != n) cues.push_back(mSound->mLastSystemSe);
    if (shown(mpHud, "1p_cockpit04_birth")) ++accentFrames;
  }
  EXPECT_EQ(cues, (std::vector<s32>{34, 34}));
  EXPECT_EQ(accentFrames, 20);
  mpJeep->mLife = 312;  // 26 %
  step(mpHud);
  EXPECT_FALSE(shown(mpHud, "1p_dying_mark"));
  EXPECT_EQ(mpHud->mDanger.mStep, 0);
}

TEST_F(VehicleHud, SplitViewCuesComeFromTheFirstViewsHudOnly) {
  mSession->mSceneState = 1;
  uPlayer* partner = makePlayer(1);
  uIdCockpit01* other = makeVehicleHud(partner, 1);
  tcameraviews::keyViewsInOrder(*mCamera);
  mpJeep->mLife = 200;
  const u32 before = mSound->mSystemSeNum;
  step(other, 2);
  EXPECT_EQ(other->mViewIndex, 1);
  EXPECT_EQ(other->mDanger.mStep, 1);
  EXPECT_EQ(mSound->mSystemSeNum, before);
  step(mpHud, 2);
  EXPECT_EQ(mSound->mSystemSeNum, before + 2);
}

TEST_F(VehicleHud, TheGaugeTurnsAFullCircleAndIsEmptyWithoutAMaximum) {
  cSprite* q0 = vnode(mpHud, "1p_gauge01_birth");
  cSprite* q3 = vnode(mpHud, "1p_gauge07_birth");
  ASSERT_TRUE(q0 && q3);
  mpJeep->mLife = 900;  // end at 90 degrees: quarter 1 turns, 2 and 3 lie at 0
  rise(mpHud);
  EXPECT_FALSE(q0->mIsDisp);
  EXPECT_TRUE(shown(mpHud, "1p_gauge03_birth"));
  EXPECT_FLOAT_EQ(vnode(mpHud, "1p_gauge03_birth")->mRot.z, 0.0f);
  EXPECT_FLOAT_EQ(q3->mRot.z, 0.0f);
  EXPECT_EQ(q3->mColor >> 24, 255u);
  mpJeep->mLife = 800;
  mpJeep->mLifeMax = 0;
  step(mpHud);
  EXPECT_EQ(mpHud->mPlug.mRecord.mState, 0);
  EXPECT_TRUE(q3->mIsDisp) << "the last quarter holds the end of 360";
  EXPECT_FLOAT_EQ(q3->mRot.z, -90.0f);
  EXPECT_FALSE(vnode(mpHud, "1p_gauge05_birth")->mIsDisp);
  EXPECT_FALSE(shown(mpHud, "1p_cockpit03_birth")) << "no full-life glow";
}

TEST_F(VehicleHud, TheWeaponIconComesFromTheVehicleTable) {
  const struct {
    s32 mId;
    const char* mNode;
  } cases[] = {{0x101, "1p_Knife"}, {0x10E, "1p_Knife"},  {0x11F, "1p_Handgun"}, {0x115, "1p_Machinegun"},
               {0x10D, "1p_rocket"}, {0x209, "1p_Magnum_bullet"}, {0x12E, "wp2e"}, {0x304, "1p_Spray"}};
  for (const auto& c : cases) {
    const s32 n = uIdCockpit01::iconNodeOf(c.mId);
    ASSERT_GE(n, 0) << c.mId;
    EXPECT_STREQ(uIdCockpit01::getNodeName(n), c.mNode) << c.mId;
  }
  for (s32 id : {0x100, 0x10C, 0x12C, 0x503, -1}) EXPECT_EQ(uIdCockpit01::iconNodeOf(id), -1) << id;
  rise(mpHud);
  mpHud->mPlug.mRecord.mWeaponId = 0x102;
  mpHud->mPlug.mRecord.mEmpty = 0;
  mpHud->mIconNode = -1;
  // The record is refreshed from the player each frame: with no weapon it
  // is empty, so the icon is grey.
  step(mpHud);
  EXPECT_EQ(mpHud->mPlug.mRecord.mEmpty, 1);
  EXPECT_EQ(mpHud->mIconNode, -1) << "no weapon, no icon";
  EXPECT_TRUE(shown(mpHud, "1p_empty"));
}

TEST_F(VehicleHud, TheLayoutFollowsTheSeatAndTheView) {
  EXPECT_FLOAT_EQ(vnode(mpHud, "null")->mPos.x, 944.0f);
  EXPECT_FLOAT_EQ(vnode(mpHud, "aim")->mPos.x, 640.0f);
  mSession->mSceneState = 1;
  step(mpHud);
  EXPECT_FLOAT_EQ(vnode(mpHud, "null")->mPos.x, 650.0f);
  EXPECT_FLOAT_EQ(vnode(mpHud, "null")->mScale.x, 0.7f);
  EXPECT_FLOAT_EQ(vnode(mpHud, "null_1p_item")->mPos.y, 289.0f);
  EXPECT_FLOAT_EQ(vnode(mpHud, "aim")->mPos.y, 180.0f);
  EXPECT_EQ(mLayouts->getSlotViewportMask(mpHud->mLayoutSlot), 1);
  uPlayer* partner = makePlayer(1);
  uIdCockpit01* other = makeVehicleHud(partner, 1);
  EXPECT_FLOAT_EQ(vnode(other, "null")->mPos.x, 20.0f);
  EXPECT_FLOAT_EQ(vnode(other, "1p_null_name")->mPos.x, -80.0f);
  EXPECT_EQ(mLayouts->getSlotViewportMask(other->mLayoutSlot), 2);
  mpPlayer->mStatus |= 0x4;
  step(mpHud);
  EXPECT_TRUE(shown(mpHud, "aim"));
  const cSprite* help = mLayouts->getSlotLayout(mpHud->mLayoutSlot)->findSprite(ZeString("1p_help01"));
  ASSERT_NE(help, nullptr);
  EXPECT_FALSE(help->mIsDisp) << "the cockpit's other names stay hidden";
}

}  // namespace
