// The vehicle HUD: the jeep making the seats' HUDs, when it shows, the
// jeep's lagging life, the gauge's colour and danger states with their cues
// and accent in the same frame, an empty gauge without a maximum, the
// weapon icon table and the view layouts.
#include <memory>
#include <string_view>
#include <vector>

#include "game/flow/area/aGame.h"
#include "game/flow/manager/sItem.h"
#include "game/interface/hud/uIdCockpit00Frame.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/flow/manager/sObjModel.h"
#include "game/interface/hud/uIdCockpit01.h"
#include "game/object/uOmJeep.h"
#include "game/interface/base/cLayoutSprite.h"
#include "tests/game/interface/hud/CockpitTestSupport.h"

namespace {

using cockpittest::CockpitWorld;

// Steps a vehicle HUD by hand beside a jeep in a running area and reads back its record, nodes and
// cues. A test writes the jeep's life or the player's inventory, step lets the HUD copy that into
// mPlug.mRecord and set its nodes from it, and vnode and shown read the outcome. Weapons are put
// together in two calls: equip fills an inventory entry, then giveUnit attaches a unit to it. The
// fixture owns the HUDs it makes, and TearDown undoes the set-up from the weapon units back to the
// base world. One plain test feeds the heat gauge's state function without this world.
class VehicleHud : public CockpitWorld {
protected:
  // The order matters: the base world comes first, and the jeep has to be active before
  // makeVehicleHud, because setVehicle refuses one that is not.
  void SetUp() override {
    CockpitWorld::SetUp();
    mObjects = std::make_unique<sObjModel>();
    mpGame = std::make_unique<aGame>();
    // The area is marked as initialised and in play by hand, which the HUD needs before it shows
    // anything.
    mpGame->mInit = true;
    mpGame->setState(aGame::kStatePlay);
    mpPlayer = makePlayer(0);
    mpJeep = static_cast<uOmJeep*>(mObjects->create(&uOm1304::DTI, sObjModel::kMoveLine, true, 1));
    ASSERT_NE(mpJeep, nullptr);
    mpJeep->setState(cUnit::kStateActive);
    mObjects->update();  // the jeep joins the work list
    // Full life, set before the HUD is made, so the shown life starts at 1200. One percent is 12
    // points.
    mpJeep->mLife = 1200;
    mpJeep->mLifeMax = 1200;
    mpHud = makeVehicleHud(mpPlayer, 0);
  }
  void TearDown() override {
    // Only tests that gave units made the manager; their player still lives.
    if (mItemUnits)
      for (s32 n = 0; n < cItemManager::kItemNum; ++n) mpPlayer->mItemManager.getEntry(n)->mpUnit.clear();
    // Goes after the inventory references are cleared, so no entry still refers to a unit when its
    // manager goes.
    mItemUnits.reset();
    // The HUDs refer to the jeep and the player, so they are deleted before the object manager and
    // the base world.
    for (uIdCockpit01* hud : mVehicleHuds) delete hud;
    mVehicleHuds.clear();
    mpGame.reset();
    mObjects.reset();
    CockpitWorld::TearDown();
  }
  // A seat's HUD as the jeep makes it, with the cockpit layout bound.
  uIdCockpit01* makeVehicleHud(uPlayer* player, s32 seat) {
    auto* hud = new uIdCockpit01;
    // Stored before the checks, so TearDown deletes the HUD even when one of them fails.
    mVehicleHuds.push_back(hud);
    EXPECT_TRUE(hud->setVehicle(mpJeep));
    EXPECT_TRUE(hud->setPlayer(player));
    hud->mSeat = u8(seat);
    // Follows the seat and comes before the binding, because init settles the layout slot: 79 for
    // seat 0 and 80 for seat 1.
    hud->init();
    hud->bindLayout(mpResource);
    hud->relayout();
    if (uLayoutSpr* unit = mLayouts->getSlotUnit(hud->mLayoutSlot)) unit->setState(cUnit::kStateActive);
    return hud;
  }
  // Each pass is one frame: the matrix flags are reset, then the HUD moves. Neither the jeep nor
  // the unit manager runs, so the jeep's life changes only where a test writes it.
  void step(uIdCockpit01* hud, s32 n = 1) {
    for (s32 i = 0; i < n; ++i) {
      mLayouts->resetMatrixFlags();
      hud->move();
    }
  }
  // Searches the name table from the start. Entries without a name are tested first, since a
  // string view cannot be compared with a null pointer. The result is null when the name is not in
  // the table or the layout lacks the node.
  cSprite* vnode(uIdCockpit01* hud, std::string_view name) {
    for (s32 n = 0; n < uIdCockpit01::kNodeNum; ++n)
      if (const char* s = uIdCockpit01::getNodeName(n); s && name == s) return hud->getNode(n);
    return nullptr;
  }
  // A node that is not found counts as not shown, so false alone does not tell a hidden node from
  // an absent one.
  bool shown(uIdCockpit01* hud, std::string_view name) {
    const cSprite* s = vnode(hud, name);
    return s && s->mIsDisp;
  }
  // A live entry of the player's inventory.
  cItem* equip(s32 n, u32 id, s32 num, s32 max, u32 slotNo, u32 equipType) {
    // Fills the entry in place and leaves its mpUnit untouched, so a second call for the same
    // index changes the counts and keeps the weapon unit.
    cItem* e = mpPlayer->mItemManager.getEntry(n);
    e->Alive = true, e->Id = id, e->Num = num, e->Max = max, e->SlotNo = slotNo, e->EquipType = equipType;
    return e;
  }
  // Gives the entry a weapon unit the item manager manages.
  uWeapon* giveUnit(cItem* e) {
    // Made on first use; TearDown takes its presence as the sign that entries may hold units.
    if (!mItemUnits) mItemUnits = std::make_unique<sItem>();
    uItem* unit = mItemUnits->createByClass(&uWeapon::DTI, 0);
    EXPECT_NE(unit, nullptr);
    mItemUnits->update();
    e->mpUnit = unit;
    return unit ? unit->castTo<uWeapon>() : nullptr;
  }
  // Rises the panel fully: the jeep active raises it, 60 frames end the rise.
  void rise(uIdCockpit01* hud) { step(hud, 61); }

public:
  // These members are public because the lambdas in the visibility cases reach them through a
  // VehicleHud reference, which protected access would not allow.
  std::unique_ptr<sObjModel> mObjects;
  std::unique_ptr<aGame> mpGame;
  uPlayer* mpPlayer = nullptr;
  uOmJeep* mpJeep = nullptr;
  uIdCockpit01* mpHud = nullptr;
  // Owning raw pointers, deleted in TearDown.
  std::vector<uIdCockpit01*> mVehicleHuds;
  std::unique_ptr<sItem> mItemUnits;
};

TEST_F(VehicleHud, TheJeepMakesOneHudASeatOnceAndKillsThemWhenItGoes) {
  // Made before makeHuds, so that seat 1 has a player to take.
  uPlayer* partner = makePlayer(1);
  mpJeep->makeHuds();
  // The repeated call has to add nothing; the unit count of 2 below would otherwise be higher.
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
  // The fixture's own HUD was created with plain new and never given to the unit manager, so it
  // does not count here.
  EXPECT_EQ(mUnits->getLine(uIdCockpit01::kMoveLine)->getUnitNum(), 2u);
  seat0->init();
  EXPECT_EQ(seat0->mLayoutSlot, 79);
  seat1->init();
  EXPECT_EQ(seat1->mLayoutSlot, 80);
  // These references clear when a unit is deleted, so they can be asked after the clean-up, when
  // seat0 and seat1 may no longer be used.
  cUnitRef<uIdCockpit01> held[2];
  held[0] = seat0;
  held[1] = seat1;
  mpJeep->kill();
  mUnits->cleanup();  // the jeep goes, and kills its HUDs
  // A second pass is needed because the HUDs are killed only while the first one runs.
  mUnits->cleanup();
  EXPECT_EQ(held[0].get(), nullptr);
  EXPECT_EQ(held[1].get(), nullptr);
}

TEST_F(VehicleHud, SetVehicleAndSetPlayerRefuseWhatIsNotOne) {
  uIdCockpit01 hud;
  EXPECT_FALSE(hud.setVehicle(nullptr));
  EXPECT_FALSE(hud.setPlayer(nullptr));
  // The same jeep was accepted in SetUp, so the refusal comes from its state alone.
  mpJeep->setState(cUnit::kStateInit);
  EXPECT_FALSE(hud.setVehicle(mpJeep));
  EXPECT_EQ(hud.getVehicle(), nullptr);
}

TEST_F(VehicleHud, ItShowsOnlyInARunningAreaWithTheJeepActiveForALocalPlayer) {
  // Shows first that the HUD is visible without any change, so the empty counts below mean
  // something.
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
    // Restores the world between cases; otherwise the area removed by the second case would still
    // be missing in the third.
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
  // A reference into the live record, so it shows the new values after every step.
  const uIdCockpit01::Record& r = mpHud->mPlug.mRecord;
  EXPECT_EQ(r.mLagHold, 5);
  mpJeep->mLife = 1180;
  std::vector<s32> shownLife;
  for (s32 i = 0; i < 9; ++i) {
    step(mpHud);
    shownLife.push_back(r.mShownLife);
  }
  // The hold of 5 gives four still frames and the first move on the fifth: 1195, then 1190, 1185
  // and 1180. There it has met the real life and stays.
  EXPECT_EQ(shownLife, (std::vector<s32>{1200, 1200, 1200, 1200, 1195, 1190, 1185, 1180, 1180}));
  // Catching up sets the hold for the next loss to 10, twice the first one.
  EXPECT_EQ(r.mLagHold, 10);
  mpJeep->mLife = 1170;
  shownLife.clear();
  for (s32 i = 0; i < 12; ++i) {
    step(mpHud);
    shownLife.push_back(r.mShownLife);
  }
  // With a hold of 10 nine frames stand still; the tenth shows 1175 and the eleventh 1170.
  EXPECT_EQ(shownLife, (std::vector<s32>{1180, 1180, 1180, 1180, 1180, 1180, 1180, 1180, 1180, 1175, 1170, 1170}));
  mpJeep->mLife = 1182;
  step(mpHud);
  EXPECT_EQ(r.mShownLife, 1175) << "healing rises five a frame at once";
}

TEST_F(VehicleHud, StatesAndColoursByWholePercent) {
  // Percentages are cut to whole numbers. 1199 of 1200 is 99 %, so it loses the full-life colour
  // 3; 312 is 26 % and still normal, while 311 is 25.9 %, cut to 25, and counts as danger. Life
  // above the maximum is treated as full. A maximum of zero or less gives state 0 and colour 0,
  // with no division by it.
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
  // Both cues start in the entry frame. Cue 35 is the last one heard, so 33 went before it.
  EXPECT_EQ(mSound->mSystemSeNum, before + 2) << "cues 33 and 35";
  EXPECT_EQ(mSound->mLastSystemSe, 35);
  EXPECT_TRUE(shown(mpHud, "1p_dying_mark"));
  EXPECT_TRUE(shown(mpHud, "1p_dying_hamon01"));
  EXPECT_TRUE(shown(mpHud, "1p_cockpit04_birth")) << "the accent";
  std::vector<s32> cues;
  // Starts at 1 because the accent was already on screen in the entry frame above.
  s32 accentFrames = 1;
  for (s32 i = 0; i < 71; ++i) {
    const u32 n = mSound->mSystemSeNum;
    step(mpHud);
    // Notes one cue for a frame in which the count rose, so the list holds the repeats of cue 34
    // in their order.
    if (mSound->mSystemSeNum != n) cues.push_back(mSound->mLastSystemSe);
    if (shown(mpHud, "1p_cockpit04_birth")) ++accentFrames;
  }
  EXPECT_EQ(cues, (std::vector<s32>{34, 34}));
  EXPECT_EQ(accentFrames, 20);
  // One percent above the limit is enough to leave danger, which hides the mark and sets the step
  // back to 0.
  mpJeep->mLife = 312;  // 26 %
  step(mpHud);
  EXPECT_FALSE(shown(mpHud, "1p_dying_mark"));
  EXPECT_EQ(mpHud->mDanger.mStep, 0);
}

TEST_F(VehicleHud, SplitViewCuesComeFromTheFirstViewsHudOnly) {
  mSession->mSceneState = 1;
  uPlayer* partner = makePlayer(1);
  uIdCockpit01* other = makeVehicleHud(partner, 1);
  // Gives player 0 the first view and player 1 the second, which the check of mViewIndex confirms
  // for the latter.
  tcameraviews::keyViewsInOrder(*mCamera);
  mpJeep->mLife = 200;
  const u32 before = mSound->mSystemSeNum;
  // The second view's HUD goes first, while the count is still untouched. It enters danger, as its
  // step of 1 shows, and yet plays nothing.
  step(other, 2);
  EXPECT_EQ(other->mViewIndex, 1);
  EXPECT_EQ(other->mDanger.mStep, 1);
  EXPECT_EQ(mSound->mSystemSeNum, before);
  step(mpHud, 2);
  // The first view's HUD then plays the two entry cues, so the pair is heard once for both views.
  EXPECT_EQ(mSound->mSystemSeNum, before + 2);
}

TEST_F(VehicleHud, TheGaugeTurnsAFullCircleAndIsEmptyWithoutAMaximum) {
  // The names 01, 03, 05 and 07 are the life gauge's quarters 0 to 3. Lost life empties them from
  // quarter 0 on.
  cSprite* q0 = vnode(mpHud, "1p_gauge01_birth");
  cSprite* q3 = vnode(mpHud, "1p_gauge07_birth");
  ASSERT_TRUE(q0 && q3);
  // The lost share sets the angle: (1 - 900 / 1200) * 360 = 90. Quarter 0 is therefore wholly
  // empty and hidden.
  mpJeep->mLife = 900;  // end at 90 degrees: quarter 1 turns, 2 and 3 lie at 0
  rise(mpHud);
  EXPECT_FALSE(q0->mIsDisp);
  EXPECT_TRUE(shown(mpHud, "1p_gauge03_birth"));
  EXPECT_FLOAT_EQ(vnode(mpHud, "1p_gauge03_birth")->mRot.z, 0.0f);
  EXPECT_FLOAT_EQ(q3->mRot.z, 0.0f);
  EXPECT_EQ(q3->mColor >> 24, 255u);
  mpJeep->mLife = 800;
  // Without a maximum the arc's end goes to 360 degrees, as with no life left, whatever mLife
  // holds; the state still stays 0 and does not turn to danger.
  mpJeep->mLifeMax = 0;
  step(mpHud);
  EXPECT_EQ(mpHud->mPlug.mRecord.mState, 0);
  EXPECT_TRUE(q3->mIsDisp) << "the last quarter holds the end of 360";
  EXPECT_FLOAT_EQ(q3->mRot.z, -90.0f);
  EXPECT_FALSE(vnode(mpHud, "1p_gauge05_birth")->mIsDisp);
  EXPECT_FALSE(shown(mpHud, "1p_cockpit03_birth")) << "no full-life glow";
}

// A loss not yet shown draws the damage arc (the second quarter set, in its
// own colour) behind the life's; full life adds the glow.
TEST_F(VehicleHud, TheDamageArcAndTheFullLifeGlow) {
  rise(mpHud);
  const cSprite* glow = vnode(mpHud, "1p_cockpit03_birth");
  ASSERT_NE(glow, nullptr);
  EXPECT_TRUE(glow->mIsDisp);
  // The mask picks red and blue, which both have to be 0.
  EXPECT_EQ(glow->mColor & 0xFF00FF, 0u) << "green only";
  EXPECT_GE((glow->mColor >> 8) & 0xFF, 160u);
  // The glow's alpha is scaled to 100 and not to 255, so it stays faint with the panel fully up.
  EXPECT_NEAR(f32(glow->mColor >> 24), mpHud->mPanelAlpha * 100.0f, 1.0f);
  mpJeep->mLife = 960;  // 80 %: the life ends at 72 degrees
  // Losing 240 points at 5 a frame takes 48 frames, so even with a hold of ten the shown life has
  // caught up within 60.
  step(mpHud, 60);  // the hold, then 5 a frame
  ASSERT_EQ(mpHud->mPlug.mRecord.mShownLife, 960);
  mpJeep->mLife = 480;  // the life ends at 216, the shown life still at 72
  // A single frame is still inside the hold, so the shown life stays at 960 while the real one is
  // 480. The arc from 72 to 216 degrees is the damage.
  step(mpHud);
  EXPECT_FALSE(glow->mIsDisp);
  ASSERT_EQ(mpHud->mPlug.mRecord.mShownLife, 960);
  // The first quarter of the damage set holds the angle 72; the life's quarter 2, from 180 to 270
  // degrees, holds 216.
  const cSprite* damage = vnode(mpHud, "1p_gauge02_birth");
  const cSprite* life = vnode(mpHud, "1p_gauge05_birth");
  ASSERT_TRUE(damage && life);
  EXPECT_TRUE(damage->mIsDisp);
  EXPECT_EQ(damage->mColor & 0xFFFFFF, 0xC33612u);
  EXPECT_NEAR(f32(damage->mColor >> 24), mpHud->mPanelAlpha * 255.0f, 1.0f);
  EXPECT_TRUE(life->mIsDisp);
  EXPECT_NE(life->mColor & 0xFFFFFF, 0xC33612u);
}

TEST_F(VehicleHud, TheWeaponIconComesFromTheVehicleTable) {
  // Different ids may share one icon, as 0x101 and 0x10E do with the knife.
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
  // Gaps between known ids give -1 like ids outside the table, so a caller has to test the result
  // before using it as a node index.
  for (s32 id : {0x100, 0x10C, 0x12C, 0x503, -1}) EXPECT_EQ(uIdCockpit01::iconNodeOf(id), -1) << id;
  rise(mpHud);
  EXPECT_EQ(mpHud->mPlug.mRecord.mEmpty, 1);
  EXPECT_EQ(mpHud->mIconNode, -1) << "no weapon, no icon";
  EXPECT_TRUE(shown(mpHud, "1p_empty"));
  // A handgun with its unit: white while it has rounds, grey when it and
  // the stock are out; the alpha is the panel's.
  cItem* gun = equip(0, 0x102, 7, 10, 0, 1);
  // The unit is needed for the grey case below: without one an entry is never counted as empty.
  giveUnit(gun);
  // Half alpha tells a scaled icon from one with a fixed 255. The step may move the panel's alpha
  // on, so the check compares with its current value and allows 1 for rounding.
  mpHud->mPanelAlpha = 0.5f;
  step(mpHud);
  const cSprite* icon = vnode(mpHud, "1p_Handgun");
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->mIsDisp);
  EXPECT_EQ(icon->mColor & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_NEAR(f32(icon->mColor >> 24), mpHud->mPanelAlpha * 255.0f, 1.0f);
  EXPECT_FALSE(shown(mpHud, "1p_empty"));
  // The inventory holds no rounds in this test, so clearing the loaded count puts the stock out as
  // well.
  gun->Num = 0;
  step(mpHud);
  EXPECT_TRUE(icon->mIsDisp);
  EXPECT_EQ(icon->mColor & 0xFFFFFF, 0x808080u);
  EXPECT_TRUE(shown(mpHud, "1p_empty"));
}

// The weapon is read as the cockpit reads it, with the summed capacity: over
// the ammunition with a unit, over the weapon's own id without one.
TEST_F(VehicleHud, TheWeaponRecordFollowsTheCockpitsRules) {
  const uIdCockpit01::Record& r = mpHud->mPlug.mRecord;
  cItem* gun = equip(0, 0x102, 7, 10, 0, 1);
  // Not equipped, this entry is only the stock of rounds for the handgun. It is ignored while the
  // handgun has no unit: the stock reads 7 of 10, not 30 of 50.
  equip(2, 0x201, 30, 50, 2, 0);
  step(mpHud);
  EXPECT_EQ(r.mWeaponId, 0x102);
  EXPECT_EQ(r.mHasUnit, 0);
  EXPECT_EQ(r.mStock, 7) << "without a unit, over the handgun itself";
  EXPECT_EQ(r.mStockMax, 10);
  gun->Num = 0;
  // Now both the handgun and its rounds are at 0, and still mEmpty stays 0 for want of a unit.
  equip(2, 0x201, 0, 50, 2, 0);
  step(mpHud);
  EXPECT_EQ(r.mEmpty, 0) << "without a unit the entry is never empty";
  gun->Num = 7;
  equip(2, 0x201, 30, 50, 2, 0);
  // From here on the stock switches from the handgun's own id to that of its rounds, 0x201.
  giveUnit(gun);
  step(mpHud);
  EXPECT_EQ(r.mHasUnit, 1);
  EXPECT_EQ(r.mAmmoId, 0x201);
  EXPECT_EQ(r.mLoaded, 7);
  EXPECT_EQ(r.mStock, 30) << "with a unit, over the rounds";
  EXPECT_EQ(r.mStockMax, 50);
  // The knife in hand: the second equip is read; without one the last
  // values stay, icon included.
  cItem* knife = equip(1, 0x101, 1, 1, 9, 1);
  // Equip type 2 marks the second equip, which is read because the knife holds type 1.
  gun->EquipType = 2;
  step(mpHud);
  EXPECT_EQ(r.mWeaponId, 0x102);
  EXPECT_EQ(r.mLoaded, 7);
  // Now the knife is the only equipped entry. It is not read itself, so the record keeps the
  // handgun's values.
  gun->EquipType = 0;
  step(mpHud);
  EXPECT_EQ(r.mWeaponId, 0x102);
  EXPECT_EQ(r.mEmpty, 0);
  EXPECT_EQ(r.mStockMax, 50);
  EXPECT_TRUE(shown(mpHud, "1p_Handgun"));
  EXPECT_FALSE(shown(mpHud, "1p_empty"));
  // A unit on an entry that is no weapon leaves loaded, capacity and the
  // rounds alone.
  knife->Alive = false;
  cItem* spray = equip(3, 0x304, 2, 3, 3, 1);
  giveUnit(spray);
  step(mpHud);
  EXPECT_EQ(r.mWeaponId, 0x304);
  EXPECT_EQ(r.mLoaded, 7);
  // Still the handgun's capacity, although the weapon id above is already the spray's.
  EXPECT_EQ(r.mCapacity, 10);
  EXPECT_EQ(r.mAmmoId, 0x201);
  EXPECT_EQ(r.mStockMax, 50);
}

// The entry frame shows the full gauge; the loop and its empty gauge follow
// in the frames after, the leaving frame included.
TEST_F(VehicleHud, TheHeatGaugeShowsTheFullGaugeOnTheFrameItOverheats) {
  cItem* gun = equip(0, 0x102, 7, 10, 0, 1);
  uWeapon* unit = giveUnit(gun);
  ASSERT_NE(unit, nullptr);
  unit->Enable = 1;
  // TimerNow is a share of 1, and the gauge's frame is a hundred times it, so 0.4 gives frame 40.
  unit->TimerNow = 0.4f;
  rise(mpHud);
  const cSprite* gauge = vnode(mpHud, "1p_overheat05");
  ASSERT_NE(gauge, nullptr);
  EXPECT_FLOAT_EQ(gauge->mFrame, 40.0f);
  EXPECT_TRUE(shown(mpHud, "1p_overheat06")) << "cooling";
  EXPECT_EQ(gauge->mColor, 0xFF800000u);
  // Now marks the weapon as overheated; the HUD changes its heat state in the next step.
  unit->Now = 1;
  unit->TimerNow = 1.0f;
  step(mpHud);
  EXPECT_EQ(mpHud->mHeatState, 1);
  EXPECT_FLOAT_EQ(gauge->mFrame, 100.0f) << "the entry frame";
  EXPECT_FALSE(shown(mpHud, "1p_overheat01"));
  step(mpHud);
  EXPECT_FLOAT_EQ(gauge->mFrame, 0.0f);
  EXPECT_TRUE(shown(mpHud, "1p_overheat01"));
  // Entering set the timer to 0, and this first frame of the loop added 1.
  EXPECT_FLOAT_EQ(mpHud->mHeatTimer, 1.0f);
  unit->Now = 0;
  step(mpHud);
  EXPECT_EQ(mpHud->mHeatState, 0);
  EXPECT_FLOAT_EQ(gauge->mFrame, 0.0f);
  EXPECT_TRUE(shown(mpHud, "1p_overheat01"));
  step(mpHud);
  EXPECT_FLOAT_EQ(gauge->mFrame, 100.0f) << "TimerNow 1, cooling";
  EXPECT_FALSE(shown(mpHud, "1p_overheat01"));
}

// Both forms frame by frame: (state, overheated) → value, loop, cooling.
TEST(HudHeatForm, EntryLoopAndExitOfBothForms) {
  // In state 0 the timer is left alone, and cooling is reported by the plain form only. Entry
  // gives value 1 and sets the timer to 0. While hot the plain form shows 0, the charge form 1 -
  // 0.25 = 0.75, and the timer grows by the step of 1. It wraps at 13: 12 + 1 gives 0, and 12.5 +
  // 1 = 13.5 gives 0.5. The exit frame returns to state 0 but still loops, with value 0.
  const struct {
    bool mCharge;
    u8 mState;
    bool mHot;
    f32 mTimer;
    u8 mNextState;
    f32 mValue;
    bool mLoop, mCool;
    f32 mNextTimer;
  } cases[] = {
      {false, 0, false, 5, 0, 0.25f, false, true, 5},  {false, 0, true, 5, 1, 1, false, false, 0},
      {false, 1, true, 5, 1, 0, true, false, 6},       {false, 1, true, 12, 1, 0, true, false, 0},
      {false, 1, false, 5, 0, 0, true, false, 6},      {true, 0, false, 5, 0, 0.25f, false, false, 5},
      {true, 0, true, 5, 1, 1, false, false, 0},       {true, 1, true, 5, 1, 0.75f, true, false, 6},
      {true, 1, true, 12.5f, 1, 0.75f, true, false, 0.5f}, {true, 1, false, 5, 0, 0, true, false, 6},
  };
  for (const auto& c : cases) {
    // Copies, because heatForm writes the next state and timer back through the pointers and the
    // cases are const.
    u8 state = c.mState;
    f32 timer = c.mTimer;
    const cockpit::HeatFrame out = cockpit::heatForm(&state, &timer, c.mHot, 0.25f, 1.0f, c.mCharge);
    SCOPED_TRACE(testing::Message() << c.mCharge << " " << int(c.mState) << " " << c.mHot << " " << c.mTimer);
    EXPECT_EQ(state, c.mNextState);
    EXPECT_FLOAT_EQ(out.mValue, c.mValue);
    EXPECT_EQ(out.mLoop, c.mLoop);
    EXPECT_EQ(out.mCool, c.mCool);
    EXPECT_FLOAT_EQ(timer, c.mNextTimer);
  }
}

TEST_F(VehicleHud, TheLayoutFollowsTheSeatAndTheView) {
  EXPECT_FLOAT_EQ(vnode(mpHud, "null")->mPos.x, 944.0f);
  EXPECT_FLOAT_EQ(vnode(mpHud, "aim")->mPos.x, 640.0f);
  // No relayout is called here; the step has to notice the changed scene by itself.
  mSession->mSceneState = 1;
  step(mpHud);
  EXPECT_FLOAT_EQ(vnode(mpHud, "null")->mPos.x, 650.0f);
  EXPECT_FLOAT_EQ(vnode(mpHud, "null")->mScale.x, 0.7f);
  EXPECT_FLOAT_EQ(vnode(mpHud, "null_1p_item")->mPos.y, 289.0f);
  EXPECT_FLOAT_EQ(vnode(mpHud, "aim")->mPos.y, 180.0f);
  EXPECT_EQ(mLayouts->getSlotViewportMask(mpHud->mLayoutSlot), 1);
  uPlayer* partner = makePlayer(1);
  // Made while the view is already split, so its positions come from the layout pass in
  // makeVehicleHud, before any step.
  uIdCockpit01* other = makeVehicleHud(partner, 1);
  EXPECT_FLOAT_EQ(vnode(other, "null")->mPos.x, 20.0f);
  EXPECT_FLOAT_EQ(vnode(other, "1p_null_name")->mPos.x, -80.0f);
  EXPECT_EQ(mLayouts->getSlotViewportMask(other->mLayoutSlot), 2);
  // This status bit brings up the "aim" node.
  mpPlayer->mStatus |= 0x4;
  step(mpHud);
  EXPECT_TRUE(shown(mpHud, "aim"));
  // Asked of the layout itself, since vnode finds only names from the vehicle HUD's own table.
  const cSprite* help = mLayouts->getSlotLayout(mpHud->mLayoutSlot)->findSprite(ZeString("1p_help01"));
  ASSERT_NE(help, nullptr);
  EXPECT_FALSE(help->mIsDisp) << "the cockpit's other names stay hidden";
}

}  // namespace
