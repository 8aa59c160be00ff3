// The layout selector: views without layouts, entering and leaving
// overlapping layouts, sleep, and the move table's delay, order and length.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/scenario/cSetInfo.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/resource/rLotSelector.h"
#include "game/flow/script/resource/rLotSelectorMove.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/object/uObjModel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "platform/os/Clock.h"
#include "tests/game/flow/manager/sObjModelTestWorld.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/view/camera/tCameraViews.h"

// Declares and registers a bare uObjModel subclass under the given id word. The class adds no
// behaviour, so what the tests see on its objects comes from uObjModel and the layout selector.
#define OM_LOT_TEST_CLASS(Name, word)  \
  class Name : public uObjModel {      \
    ZE_DTI_DECLARE(Name)               \
  public:                              \
    Name() = default;                  \
  };                                   \
  ZE_DTI_DEFINE(Name, uObjModel, 0, word)

// placeObjects writes this class name as a string into its set infos, so renaming the class means
// changing that string too.
OM_LOT_TEST_CLASS(uOmLotTest, 0x06000680u)

namespace {

// Borrowed pointers, one per player slot. The table outlives each test, so a test that puts its
// own player in a slot must take it out before that player is destroyed.
uPlayer* gLotTestPlayers[4] = {};
// The hook that cAreaHit asks for players. A slot outside 0-3 gives null, the same answer as an
// empty slot.
cUnit* lotTestPlayerOf(s32 slot) { return slot >= 0 && slot < 4 ? gLotTestPlayers[slot] : nullptr; }

// Builds a sphere centred on the x axis. Callers release() the pointer as they hand it to a list
// or record, which then holds the raw shape.
std::unique_ptr<AreaHitShape> lotSphere(f32 x, f32 radius) {
  auto shape = std::make_unique<AHShapeSphere>();
  shape->mCenterPos = ZeVector3(x, 0, 0);
  shape->mRadius = radius;
  return shape;
}

struct LotSelectorWorld : objmodeltest::MainWorld {
  // Read while members are initialised, before the constructor body installs the test hook, so the
  // destructor can put back whatever hook was there earlier.
  cAreaHit::PlayerFunc mSavedPlayerFunc = cAreaHit::getPlayerFunc();
  std::unique_ptr<uPlayer> mPlayer{new uPlayer};

  LotSelectorWorld() {
    gLotTestPlayers[0] = mPlayer.get();
    cAreaHit::setPlayerFunc(lotTestPlayerOf);
    // Views 0-3 show players 0-3, as a four-view layout leaves them.
    tcameraviews::keyViewsInOrder(*sNoxCamera::get());
    // One frame per move, so frames(n) advances the selector's frame timer by exactly n.
    sFps::get()->mDeltaFrame = 1.0f;
    om().mbActive = 1;
  }
  // The slot is emptied in the body, before the member mPlayer frees the player it points to.
  ~LotSelectorWorld() override {
    cAreaHit::setPlayerFunc(mSavedPlayerFunc);
    gLotTestPlayers[0] = nullptr;
  }

  sObjModel& om() { return *sObjModel::get(); }
  sObjModel::LotSelector& lot() { return om().getLotSelector(); }

  // One placement list of n test objects, spawned, standing at the x given.
  std::vector<uObjModel*> placeObjects(std::initializer_list<f32> xs) {
    rLayout* layout = new rLayout;
    layout->setPath("stage/s100/obj_id000");
    for (f32 x : xs) {
      cSetInfoCoord* info = new cSetInfoCoord;
      info->mPosition = ZeVector3(x, 0, 0);
      layout->addSetInfo(new rLayout::SetInfo("uOmLotTest", info));
    }
    // The layout is handed over before release drops the local reference. The spawns below name
    // list 0, so the helper is meant to be called once per test, and the returned units stand in
    // the order of the x values.
    om().entrySetList(layout);
    layout->release();
    std::vector<uObjModel*> units;
    for (s32 no = 0; no < s32(xs.size()); ++no) {
      uObjModel* unit = om().spawnFromSet(0, no)->castTo<uObjModel>();
      unit->mLife = 1;
      units.push_back(unit);
    }
    return units;
  }
  // Runs only the object manager's move. The area hits are not updated here, so an mResult written
  // by a test stays until the test changes it.
  void frames(s32 n) {
    for (s32 i = 0; i < n; ++i) om().move();
  }
};

using LotSelectorViews = LotSelectorWorld;
using LotSelectorMove = LotSelectorWorld;

// Two layouts overlapping on x 50-100; one area hit per layout.
struct LotSelectorLayouts : LotSelectorWorld {
  rLotSelector* mResource = new rLotSelector;
  std::vector<uObjModel*> mUnits;  // at x 20 (layout 0), 75 (both), 130 (layout 1), 500 (none)

  void SetUp() override {
    mUnits = placeObjects({20, 75, 130, 500});
    // Layout 0 spans x -5 to 105 (50 ± 55) and layout 1 spans 70 to 150 (110 ± 40). Objects at 20
    // and 75 fall in the first, 75 and 130 in the second, and 500 in neither.
    for (f32 x : {50.0f, 110.0f}) {
      auto* list = new LOTAreaList;
      list->addArea(lotSphere(x, x == 50.0f ? 55.0f : 40.0f).release());
      mResource->addAreaList(list);
    }
    // Three records for two layouts: record 0 leads to list 0, records 1 and 2 to list 1. Only 0
    // and 2 carry a shape, so area hit 0 belongs to layout 0 and area hit 1 to layout 1.
    for (u32 n = 0; n < 3; ++n) {
      auto* record = new LOTAreaNo;
      if (n != 1) record->setAH(lotSphere(0, 10).release());  // record 1: no shape, no area hit
      record->LOTListNo = n == 0 ? 0 : 1;
      mResource->addAreaNo(record);
    }
    // The selector gets the resource before the fixture drops its own reference. Nothing uses
    // mResource after the release.
    lot().setLotSelectorResource(mResource);
    mResource->release();
    frames(1);
    lot().build(&om());
    // With no player reported inside an area hit, evaluating each unit against the built layouts
    // leaves its view mask at 0, the starting point of the tests below.
    for (uObjModel* unit : mUnits) lot().evaluateUnit(unit);
  }
  // Views of the four objects as one number per object.
  std::vector<u32> views() const {
    std::vector<u32> out;
    // The value is a bit mask with one bit per view: 1 is view 0, 3 is views 0 and 1, 4 is view 2.
    for (uObjModel* unit : mUnits) out.push_back(unit->getTransView());
    return out;
  }
};

TEST_F(LotSelectorViews, WithoutLayoutsEveryPlacedObjectIsInViewsZeroAndOne) {
  std::vector<uObjModel*> units = placeObjects({0, 10});
  frames(1);
  for (uObjModel* unit : units) EXPECT_EQ(unit->getTransView(), 3u);
  // Clearing the mask by hand shows who writes it: three more updates leave it at 0, while a
  // direct evaluateUnit sets it back to 3.
  units[0]->setTransView(0);
  frames(3);  // only the first update sets them
  EXPECT_EQ(units[0]->getTransView(), 0u);
  lot().evaluateUnit(units[0]);
  EXPECT_EQ(units[0]->getTransView(), 3u);
  EXPECT_TRUE(units[1]->mFlags & cUnit::kFlagMove);
}

TEST_F(LotSelectorLayouts, BuildListsEachLayoutsObjectsAndMakesItsAreaHits) {
  ASSERT_EQ(lot().getLotNum(), 2);
  ASSERT_EQ(lot().getLotAreaHitNum(), 3);
  EXPECT_EQ(lot().getLot(0)->mNodes.size(), 2u);
  EXPECT_EQ(lot().getLot(1)->mNodes.size(), 2u);
  // Layout 0 holds objects 0 (x 20) and 1 (x 75), and the later one comes first.
  EXPECT_EQ(lot().getLot(0)->mNodes[0].mNo, 1);  // newest first
  // Three area records but two area hits, because record 1 has no shape to make one from.
  EXPECT_EQ(sAreaHit::get()->getNum(), 2u);
  EXPECT_EQ(views(), (std::vector<u32>{0, 0, 0, 0}));
}

// mLotCounter[slot] counts the layouts holding the object that the player is inside, and the view
// bit goes only when the count is back at 0. For the object at 75 the count runs 1, 2, 1, 0, so
// its view stays on through the third step.
TEST_F(LotSelectorLayouts, ObjectInTwoLayoutsKeepsItsViewUntilBothAreLeft) {
  cAreaHit* hit0 = sAreaHit::get()->getAreaHit(0);
  cAreaHit* hit1 = sAreaHit::get()->getAreaHit(1);
  hit0->mResult = 1;  // slot 0 inside layout 0
  frames(1);
  EXPECT_EQ(views(), (std::vector<u32>{1, 1, 0, 0}));
  hit1->mResult = 1;  // and in layout 1
  frames(1);
  EXPECT_EQ(views(), (std::vector<u32>{1, 1, 1, 0}));
  EXPECT_EQ(mUnits[1]->mLotCounter[0], 2);
  hit0->mResult = 0;  // left layout 0 only
  frames(1);
  EXPECT_EQ(views(), (std::vector<u32>{0, 1, 1, 0}));
  EXPECT_EQ(mUnits[1]->mLotCounter[0], 1);
  hit1->mResult = 0;
  frames(1);
  EXPECT_EQ(views(), (std::vector<u32>{0, 0, 0, 0}));
  EXPECT_EQ(lot().getLot(1)->mState[0], sObjModel::LotSelector::kLotOutside);
  // A unit evaluated afresh while the player stands in layout 1.
  hit1->mResult = 1;
  frames(1);
  mUnits[1]->setTransView(0);
  // A planted wrong count. Ending at 1 rather than 8 proves that evaluateUnit counts afresh
  // instead of adding to the old value.
  mUnits[1]->mLotCounter[0] = 7;
  lot().evaluateUnit(mUnits[1]);
  EXPECT_EQ(mUnits[1]->getTransView(), 1u);
  EXPECT_EQ(mUnits[1]->mLotCounter[0], 1);
}

// Without the area-hit player hook the selector takes the players of the
// player manager's slots, as the game runs it.
TEST_F(LotSelectorLayouts, PlayersOfThePlayerManagerEnterAndLeaveWithoutTheHook) {
  cAreaHit::setPlayerFunc(nullptr);
  uPlayer* player = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 0);
  ASSERT_NE(player, nullptr);
  // With this on, entering a layout also sets the move flag of its objects and leaving clears it.
  lot().mbWakeUnits = true;
  sAreaHit::get()->getAreaHit(0)->mResult = 1;
  frames(1);
  EXPECT_EQ(views(), (std::vector<u32>{1, 1, 0, 0}));
  EXPECT_TRUE(mUnits[0]->mFlags & cUnit::kFlagMove);
  sAreaHit::get()->getAreaHit(0)->mResult = 0;
  frames(1);
  EXPECT_EQ(views(), (std::vector<u32>{0, 0, 0, 0}));
  EXPECT_FALSE(mUnits[0]->mFlags & cUnit::kFlagMove);
  // Takes effect at once, with no frame between the call and the check.
  lot().setDispAll(true);
  EXPECT_EQ(views(), (std::vector<u32>{1, 1, 1, 0}));
  sPlayer::get()->removePlayer(player);
}

TEST_F(LotSelectorLayouts, PlayerViewAndWakeFollowTheLayouts) {
  // Player 0 now looks through view 2, so the mask becomes 1 << 2 = 4 although the player slot is
  // still 0.
  tcameraviews::setPlayerView(*sNoxCamera::get(), 0, 2);
  lot().mbWakeUnits = true;
  sAreaHit::get()->getAreaHit(0)->mResult = 1;
  frames(1);
  EXPECT_EQ(mUnits[0]->getTransView(), 4u);
  EXPECT_TRUE(mUnits[0]->mFlags & cUnit::kFlagMove);
  sAreaHit::get()->getAreaHit(0)->mResult = 0;
  frames(1);
  EXPECT_EQ(mUnits[0]->getTransView(), 0u);
  EXPECT_FALSE(mUnits[0]->mFlags & cUnit::kFlagMove);
  tcameraviews::setPlayerView(*sNoxCamera::get(), 0, 0);
}

TEST_F(LotSelectorLayouts, ObjectStaysAwakeWhileAnotherPlayerStillSeesIt) {
  std::unique_ptr<uPlayer> partner(new uPlayer);
  gLotTestPlayers[1] = partner.get();
  lot().mbWakeUnits = true;
  // Bits 0 and 1 of the result stand for slots 0 and 1, whose views 0 and 1 give the mask 3. When
  // slot 1 leaves, mask 1 remains, and the object may not be put to sleep until the mask is empty.
  sAreaHit::get()->getAreaHit(0)->mResult = 3;  // slots 0 and 1 inside layout 0
  frames(1);
  EXPECT_EQ(mUnits[0]->getTransView(), 3u);
  sAreaHit::get()->getAreaHit(0)->mResult = 1;  // slot 1 left
  frames(1);
  EXPECT_EQ(mUnits[0]->getTransView(), 1u);
  EXPECT_TRUE(mUnits[0]->mFlags & cUnit::kFlagMove);
  // The partner dies with this test and the fixture's destructor clears only slot 0, so slot 1 has
  // to be emptied here.
  gLotTestPlayers[1] = nullptr;
}

TEST_F(LotSelectorLayouts, ComputerPartnerCountsOnlyWhenItsViewIsAccepted) {
  // The camera system knows the players of the player system.
  uPlayer* partner = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 0);
  ASSERT_NE(partner, nullptr);
  gLotTestPlayers[0] = partner;
  partner->mControlKind = 1;
  tcameraviews::showOwnCamera(*sNoxCamera::get(), *partner, true);
  // The area hit reports slot 0 from here to the end. Only the camera call below changes, so the
  // views that appear later come from that alone.
  sAreaHit::get()->getAreaHit(0)->mResult = 1;
  frames(1);
  EXPECT_EQ(views(), (std::vector<u32>{0, 0, 0, 0}));
  tcameraviews::showOwnCamera(*sNoxCamera::get(), *partner, false);
  frames(1);
  EXPECT_EQ(views(), (std::vector<u32>{1, 1, 0, 0}));
  gLotTestPlayers[0] = mPlayer.get();
}

TEST_F(LotSelectorLayouts, SleepFreezesTheViews) {
  lot().setSleep(true);
  sAreaHit::get()->getAreaHit(0)->mResult = 1;
  frames(3);
  EXPECT_EQ(views(), (std::vector<u32>{0, 0, 0, 0}));
  lot().setSleep(false);
  frames(1);
  EXPECT_EQ(views(), (std::vector<u32>{1, 1, 0, 0}));
  lot().setSleep(true);
  sAreaHit::get()->getAreaHit(0)->mResult = 0;
  // A leave and an entry while asleep. Awake, the views would become 0, 1, 1, 0; asleep, they keep
  // the values from before.
  sAreaHit::get()->getAreaHit(1)->mResult = 1;
  frames(3);
  EXPECT_EQ(views(), (std::vector<u32>{1, 1, 0, 0}));
}

TEST_F(LotSelectorLayouts, DispAllShowsEveryLayoutToEveryPlayer) {
  lot().setDispAll(true);
  // Only slot 0 holds a player, so the mask is 1. The object at 500 lies in no layout and stays at
  // 0 even now.
  EXPECT_EQ(views(), (std::vector<u32>{1, 1, 1, 0}));
  EXPECT_EQ(mUnits[1]->mLotCounter[0], 2);
  frames(2);  // the update does nothing while it is on
  EXPECT_EQ(views(), (std::vector<u32>{1, 1, 1, 0}));
  lot().setDispAll(false);
  frames(1);  // the reset request recomputes from the area hits: nobody inside
  EXPECT_EQ(views(), (std::vector<u32>{0, 0, 0, 0}));
}

TEST_F(LotSelectorLayouts, AreaHitsTheSystemDestroyedAreNeverRead) {
  // Destroys the area hits while the selector still has its layouts built. The updates and the
  // clear that follow must cope with them being gone.
  sAreaHit::get()->cleanup();
  frames(2);
  EXPECT_EQ(views(), (std::vector<u32>{0, 0, 0, 0}));
  lot().clear();
  EXPECT_FALSE(lot().LosEnable);
}

// ---- Move table

struct LotSelectorMoveTable : LotSelectorWorld {
  std::vector<uObjModel*> mUnits;
  rLotSelectorMove* mResource = new rLotSelectorMove;
  // (record id, key) pairs of the stage, ended by id -1.
  std::vector<s32> mStageKeys;

  // The radius of 1 makes the record reach only an object standing at x; the tests place theirs at
  // least 10 apart. `show` decides whether the record shows or hides it.
  void addRecord(u32 id, f32 x, bool show) {
    auto* record = new LOMList;
    record->mSceNo = id;
    record->addArea(lotSphere(x, 1).release());
    record->mEnableList[0] = show;
    mResource->addList(record);
  }
  // Call after the last addRecord, since it ends the key table and gives up the fixture's
  // reference to the resource. The selector is handed the vector's raw data, so mStageKeys must
  // not grow afterwards.
  void start() {
    mStageKeys.push_back(-1);
    mStageKeys.push_back(0);
    lot().setStageMoveKeys(mStageKeys.data());
    lot().setLotSelectorMoveResource(mResource);
    mResource->release();
    frames(1);
    lot().build(&om());
  }
  void setProgress(s32 n) { sInfoMan::get()->getLiveGameInfo().mProgress.mProgress = n; }
};

TEST_F(LotSelectorMoveTable, FirstRecordAfterTheDelayAndAnUnknownIdNever) {
  mUnits = placeObjects({10, 20, 30});
  addRecord(500, 10, false);  // first: key 0 whatever its id
  addRecord(77, 20, false);   // id not in the stage's table: sorts last
  addRecord(9, 30, false);
  mStageKeys = {9, 1500};
  setProgress(2000);
  start();
  // Sorted by threshold the records are 500 (key 0), 9 (1500) and 77 (0xFFFFFFFF).
  ASSERT_EQ(lot().getMoveEntryNum(), 3);
  EXPECT_EQ(lot().getMoveEntry(1)->mThreshold, 1500u);
  EXPECT_EQ(lot().getMoveEntry(2)->mThreshold, 0xFFFFFFFFu);
  // The timer counts 10 frames down to 0 and past it before anything applies.
  frames(11);
  EXPECT_EQ(lot().LomIndex, 0);
  EXPECT_FALSE(mUnits[0]->OmFlag & uObjModel::kOmHidden);
  frames(1);
  // Progress 2000 has passed 0 and 1500, so both records apply in the same frame and LomIndex, the
  // number applied so far, goes from 0 to 2.
  EXPECT_EQ(lot().LomIndex, 2);
  EXPECT_TRUE(mUnits[0]->OmFlag & uObjModel::kOmHidden);
  EXPECT_FALSE(mUnits[0]->mFlags & cUnit::kFlagTrans);
  EXPECT_FALSE(mUnits[1]->OmFlag & uObjModel::kOmHidden);
  EXPECT_TRUE(mUnits[2]->OmFlag & uObjModel::kOmHidden);
  // Even the largest signed progress is below the unsigned threshold 0xFFFFFFFF, so record 77
  // stays waiting.
  setProgress(0x7fffffff);
  frames(5);
  EXPECT_EQ(lot().LomIndex, 2);
  EXPECT_FALSE(mUnits[1]->OmFlag & uObjModel::kOmHidden);
}

TEST_F(LotSelectorMoveTable, ThresholdsWaitForTheProgressAndUntouchableStays) {
  mUnits = placeObjects({10, 20});
  addRecord(1, 10, false);
  addRecord(2, 10, true);
  addRecord(3, 20, false);
  // Record 1 comes first and has key 0; record 3 follows at 1000 and record 2 at 3000. The order
  // of the thresholds decides, not the order of adding.
  mStageKeys = {2, 3000, 3, 1000};
  mUnits[1]->OmFlag = uObjModel::kOmUntouchable;
  setProgress(500);
  start();
  frames(12);
  EXPECT_EQ(lot().LomIndex, 1);
  EXPECT_TRUE(mUnits[0]->OmFlag & uObjModel::kOmHidden);
  // Progress equal to the threshold is enough. The record counts as applied, and LomIndex moves
  // on, even though its only object is untouchable.
  setProgress(1000);
  frames(1);
  EXPECT_EQ(lot().LomIndex, 2);
  EXPECT_FALSE(mUnits[1]->OmFlag & uObjModel::kOmHidden);  // untouchable
  // Record 2 shows the object at 10 that record 1 hid, so a later record overrides an earlier one.
  setProgress(3000);
  frames(1);
  EXPECT_EQ(lot().LomIndex, 3);
  EXPECT_FALSE(mUnits[0]->OmFlag & uObjModel::kOmHidden);
  EXPECT_TRUE(mUnits[0]->mFlags & cUnit::kFlagTrans);
}

TEST_F(LotSelectorMoveTable, EveryRecordBeyond64IsKept) {
  mUnits = placeObjects({10, 20});
  // Takes the first place with key 0, so records 1 to 69 get their keys from the table: 10, 20, up
  // to 690. Those at x 500 touch no object; only record 69 reaches the one at 20.
  addRecord(1000, 500, false);
  for (s32 r = 1; r < 70; ++r) {
    addRecord(u32(r), r == 69 ? 20.0f : 500.0f, false);
    mStageKeys.push_back(r);
    mStageKeys.push_back(r * 10);
  }
  // Exactly the last threshold, so all 70 records are due once the delay is over.
  setProgress(690);
  start();
  ASSERT_EQ(lot().getMoveEntryNum(), 70);
  EXPECT_EQ(lot().getMoveEntry(69)->mThreshold, 690u);
  ASSERT_EQ(lot().getMoveEntry(69)->mHide.size(), 1u);
  frames(12);
  EXPECT_EQ(lot().LomIndex, 70);
  EXPECT_TRUE(mUnits[1]->OmFlag & uObjModel::kOmHidden);
  EXPECT_FALSE(mUnits[0]->OmFlag & uObjModel::kOmHidden);
}

TEST_F(LotSelectorMoveTable, DroppingTheResourceShowsEveryHiddenObject) {
  mUnits = placeObjects({10, 20});
  addRecord(1, 10, false);
  setProgress(0);
  start();
  frames(12);
  ASSERT_TRUE(mUnits[0]->OmFlag & uObjModel::kOmHidden);
  // Hidden by hand and untouchable: the restore must pass over this object and leave it hidden.
  mUnits[1]->OmFlag = uObjModel::kOmHidden | uObjModel::kOmUntouchable;
  // The table is switched off at once, but the objects are shown again only by the next update,
  // which acts on mbRestoreAll.
  lot().setLotSelectorMoveResource(nullptr);
  EXPECT_TRUE(lot().mbRestoreAll);
  EXPECT_FALSE(lot().LomEnable);
  frames(1);
  EXPECT_FALSE(mUnits[0]->OmFlag & uObjModel::kOmHidden);
  EXPECT_TRUE(mUnits[0]->mFlags & cUnit::kFlagTrans);
  EXPECT_EQ(mUnits[0]->mLotRequest, 1);  // asks the layouts to evaluate it again
  EXPECT_TRUE(mUnits[1]->OmFlag & uObjModel::kOmHidden);
}

}  // namespace
