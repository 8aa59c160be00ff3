// The player unit: construction, the state reset, set-up on the test player
// set, destruction before set-up, the failed action table, the markers, the
// stop test, level of detail and the hurt motion map.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/ZeError.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/physics/cHavok.h"
#include "game/flow/script/order/cFSMOrderPlayer.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/view/sound/sNoxSound.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/interface/hud/uIdMap00.h"
#include "game/interface/hud/uIdScope00.h"
#include "game/interface/hud/uIdSubScreen00.h"
#include "game/interface/hud/uIdWpSlot00.h"
#include "game/interface/sActionButton.h"
#include "game/net/cNetPlayer.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/action/cOpeEmotion.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/effect/uEfCam.h"
#include "game/view/effect/uEfCamDying.h"
#include "game/view/effect/uLaserSight.h"
#include "game/view/effect/uNoxEffect.h"
#include "tests/game/pawn/player/PlayerTestRig.h"
#include "tests/game/flow/script/resource/CommonEffectTestSupport.h"

namespace {

using playerrig::tPlayer;

// A player whose action table names a class that makes no instance (an
// abstract record), as an allocation that fails would leave it.
class tPlayerNoTable : public tPlayer {
  // ZE_DTI_DECLARE goes with a ZE_DTI_DEFINE after the unnamed namespace. A class added here needs
  // both halves, and its definition must name the direct base, here playerrig::tPlayer.
  ZE_DTI_DECLARE(tPlayerNoTable)
public:
  // Row 0 is null and row 1 names uPlayer's own record, the one that can make no instance, so
  // building the table fails at index 1. The rows are static because the caller receives a pointer
  // to them and reads them after the return.
  const ActionRow* getActionTable() override {
    static const ActionRow rows[2] = {{nullptr, 0}, {&uPlayer::DTI, 0}};
    return rows;
  }
  // Must equal the length of rows above, as the pointer carries no length of its own.
  u32 getActionCount() override { return 2; }
};

// A player whose sight-line result and laser rule the test sets.
class tAimPlayer : public tPlayer {
  ZE_DTI_DECLARE(tAimPlayer)
public:
  // Returns the number the test stored, so a case picks the outcome of the sight line directly and
  // needs no target standing in front of the player.
  s32 resolveSightLine() override { return mSight; }
  bool isLaserAllowed() const override { return mbAllowed; }
  s32 mSight = 0;
  bool mbAllowed = false;
};

// A player whose set-up steps journal themselves; the steps done inline in
// between are seen from the next step (what exists by then).
class tSetUpJournal : public tPlayer {
  ZE_DTI_DECLARE(tSetUpJournal)
public:
  std::vector<std::string> mSteps;
  // Steps are appended in call order, so the vector shows a skipped, repeated or swapped step when
  // it is compared as a whole.
  void note(const char* step) { mSteps.emplace_back(step); }
  // Each override notes itself before it calls tPlayer. The note therefore describes the state the
  // step found on entry, and whatever exists by then must come from an earlier step. Noting after
  // the call would let a step's own work pass as its predecessor's.
  void applyCharacterRow(u32 id, u32 costume) override {
    note("row");
    tPlayer::applyCharacterRow(id, costume);
  }
  void setupScrAdj() override {
    note("scrAdj");
    tPlayer::setupScrAdj();
  }
  bool buildPlayerActionTable() override {
    // A non-null mpModel on entry shows the resources were loaded before the table is built. With
    // the order reversed the other text is noted and the comparison of the journal fails.
    note(mpModel ? "resources, table" : "table without resources");
    return tPlayer::buildPlayerActionTable();
  }
  void createHavokProxy() override {
    note(mpPosHokan ? "placement helper, proxy" : "proxy");
    tPlayer::createHavokProxy();
  }
  void createCameraCtrl() override {
    note("camera");
    tPlayer::createCameraCtrl();
  }
  void createSubUnits() override {
    note("effect camera and laser");
    tPlayer::createSubUnits();
  }
  void setupSubHitSets() override {
    note("sub hit sets");
    tPlayer::setupSubHitSets();
  }
  void createInterfaceUnits() override {
    // Both operation objects must exist on entry. If either is null the shorter text is noted, so
    // one check covers the two inline creations.
    note(mpOpeWepSlot && mpOpeEmotion ? "operations, interface" : "interface");
    tPlayer::createInterfaceUnits();
  }
  void setupNeck() override {
    note("neck");
    tPlayer::setupNeck();
  }
  void registerActionButtons() override {
    note(mpPlIntel.get() ? "control unit, buttons" : "buttons");
    tPlayer::registerActionButtons();
  }
  void setupObjAdjSub() override {
    note("sub push-out");
    tPlayer::setupObjAdjSub();
  }
  void createPropUnit() override {
    // -50 is the value the finished set-up leaves in mModelWord. Finding it already here places
    // that assignment before the prop unit is made.
    note(mModelWord == -50 ? "light group, model word, prop" : "prop");
    tPlayer::createPropUnit();
  }
  void finishChain() override {
    note("chain");
    tPlayer::finishChain();
  }
};

// A weapon of id 0x102 (a row without a scope) and an enemy of id 0x60,
// whose own reactions carry the sound of a blow.
class tPlWeapon : public uWeapon {
  ZE_DTI_DECLARE(tPlWeapon)
};
class tBlowEnemy : public uEnemy {
  ZE_DTI_DECLARE(tBlowEnemy)
};
// The two constants feed both the type id of tPlWeapon's record and the createById request, which
// keeps them in step. The id packs as 0x07000000 | 0x102 << 8 | 0xe6 = 0x070102e6; tBlowEnemy's
// 0x030060e6 has its 0x60 in the same place.
constexpr u32 kWeaponId = 0x102, kWeaponVariant = 0xe6;

// The test weapon made by the item system and equipped from slot 0.
uItem* equipTestWeapon(uPlayer& player) {
  // Call this on a player that carries nothing yet, as the tests do, so that the added item is the
  // one equip(0) finds. Each failure gives null, which callers must assert on before they use the
  // weapon.
  uItem* weapon = sItem::get()->createById(7, kWeaponId, kWeaponVariant, 0);
  const u8 levels[cItem::kLevelNum] = {};
  // The conditions run left to right and stop at the first failure: equip(0) is tried only once
  // the item is in the manager, and addItem only with a unit to attach.
  if (!weapon || !player.mItemManager.addItem(kWeaponId, 1, 1, 0, 0, 0, levels, nullptr, -1, weapon) ||
      !player.mItemManager.equip(0))
    return nullptr;
  sItem::get()->update();  // the new unit joins the item system's list
  return weapon;
}

// The list sits at namespace scope because the sink takes a plain function, which cannot capture a
// local. It keeps its content between tests, so a test that uses it has to clear it first.
std::vector<std::string> gErrors;
void keepError(const char* text, void*) { gErrors.emplace_back(text); }

}  // namespace

// The definitions stand outside the unnamed namespace but can still name its classes, since they
// are in the same source file. Each record has an id of its own; the three players differ in the
// last byte, 0x81 to 0x83.
ZE_DTI_DEFINE(tPlayerNoTable, playerrig::tPlayer, 0, 0x01000081)
ZE_DTI_DEFINE(tAimPlayer, playerrig::tPlayer, 0, 0x01000082)
ZE_DTI_DEFINE(tSetUpJournal, playerrig::tPlayer, 0, 0x01000083)
ZE_DTI_DEFINE(tPlWeapon, uWeapon, 0, 0x07000000 | (kWeaponId << 8) | kWeaponVariant)
ZE_DTI_DEFINE(tBlowEnemy, uEnemy, 0, 0x030060e6)

TEST(PlayerUnit, ConstructionSetsTheRecord) {
  // The player is built on its own, without the PlayerWorld fixture, so all that is checked here
  // comes from the constructor and the reset it runs.
  tPlayer player;
  EXPECT_EQ(player.mLife, 1000);
  EXPECT_EQ(player.mLifeMax, 1000);
  EXPECT_EQ(player.mControlKind, -1);
  // 172 is what an empty queue entry holds; the flagged reset writes the same value back. The
  // count of 0 is checked apart from the entries because the two are stored separately.
  for (s32 entry : player.mActNoQueue) EXPECT_EQ(entry, 172);
  EXPECT_EQ(player.mActNoQueueNum, 0);
  EXPECT_EQ(player.mHitPassMask[0], 112u);
  EXPECT_EQ(player.mHitPassMask[1], 15u);
  EXPECT_EQ(player.mBlendNum, 8u);
  EXPECT_FLOAT_EQ(player.mScrAdj.mRadius, 40.0f);
  EXPECT_FLOAT_EQ(player.mScrAdj.mHeight, 100.0f);
  EXPECT_EQ(player.mScrAdj.mFilter, 0x3fffff00u);
  EXPECT_NEAR(player.mScrAdj.mSlopeAngleU, 0.5236f, 1e-4f);
  EXPECT_NEAR(player.mScrAdj.mSlopeAngleD, 0.5236f, 1e-4f);
  EXPECT_FLOAT_EQ(player.mScrAdj.mSlopeRaiseU, 0.0f);
  // 25 is the value before setupScrAdj has run. The set-up tests expect 20 for a player without a
  // character row and 15 with character one's row, so the three numbers tell the stages apart.
  EXPECT_FLOAT_EQ(player.mScrAdj.mSlopeRaiseD, 25.0f);
  EXPECT_EQ(player.mPartnerCountThreshold[0], 1000);
  EXPECT_EQ(player.mPartnerCountThreshold[1], -1000);
  const ZeVector3 views[3] = {{-16, 42, -0.3f}, {-16, 34, -25.5f}, {-16, 25, 31}};
  for (u32 i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(player.mViewOffset[i].x, views[i].x);
    EXPECT_FLOAT_EQ(player.mViewOffset[i].y, views[i].y);
    EXPECT_FLOAT_EQ(player.mViewOffset[i].z, views[i].z);
  }
  EXPECT_FLOAT_EQ(player.mViewPair[0], 62.4f);
  EXPECT_FLOAT_EQ(player.mViewPair[1], 71.8f);
  EXPECT_FLOAT_EQ(player.mAimOffset.x, -0.2f);
  EXPECT_FLOAT_EQ(player.mAimOffset.y, -0.275f);
  EXPECT_FLOAT_EQ(player.mAimPair[0], 0.2f);
  EXPECT_FLOAT_EQ(player.mAimPair[1], 0.5f);
  EXPECT_FLOAT_EQ(player.mAimLimit[0], 15.0f);
  EXPECT_FLOAT_EQ(player.mAimLimit[1], 15.0f);
  EXPECT_FLOAT_EQ(player.mScale, 1.0f);
  // The net player exists from construction on, with a link back to its owner. That is why
  // destroy() has something to free even on a player that was never set up.
  ASSERT_NE(player.mpNetPlayer, nullptr);
  EXPECT_EQ(player.mpNetPlayer->mpOwner.get(), &player);
  // The state reset ran with its flag.
  EXPECT_EQ(player.mVoiceCueKind, 10);
  EXPECT_EQ(player.mSubCueKind, 4);
  EXPECT_EQ(player.getTransView(), 15u);
  EXPECT_EQ(player.mPostureOverlay[2], 1);
  EXPECT_FLOAT_EQ(player.mLookAt.mValue, 2.0f);
  EXPECT_EQ(player.mpOpeWepSlot, nullptr);
  EXPECT_FALSE(player.isSetUp());
}

TEST(PlayerUnit, StateResetClearsStatusQueueAndLinks) {
  tPlayer player;
  tPlayer other;
  // Each field is first given a value the reset must change. All bits are set in the three flag
  // words, so a reset that cleared just some of them would leave a remainder.
  player.mStatus = player.mStatus2 = player.mState = 0xffffffffu;
  player.mStatusOld = player.mStatus2Old = 7;
  player.mPlFlag = 0xff;
  player.mSkarnLevel = 2;
  player.mDownCount = 3;
  player.mActNoQueue[0] = 31;
  player.mActNoQueueNum = 1;
  player.mpPartner[1] = &other;
  player.mVoiceCueKind = 1;
  player.setViewportMask(1);
  player.mbStorePos = 1;

  player.resetState(false);
  // The OR of the five words is zero only when each of them is zero, so one check covers them all.
  EXPECT_EQ(player.mStatus | player.mStatus2 | player.mState | player.mStatusOld | player.mStatus2Old, 0u);
  EXPECT_EQ(player.mPlFlag, 0u);
  EXPECT_EQ(player.mSkarnLevel, 0);
  EXPECT_EQ(player.mDownCount, 0);
  EXPECT_EQ(player.getPartner(1), nullptr);
  EXPECT_EQ(player.mVoiceCueKind, 10);
  EXPECT_EQ(player.getTransView(), 15u);
  EXPECT_EQ(player.mbStorePos, 0);
  // The unflagged reset leaves the queue as it was seeded, one entry holding 31. The flagged call
  // that follows sets the count to 0 and the entry back to 172.
  EXPECT_EQ(player.mActNoQueueNum, 1) << "only the flagged reset empties the queue";
  player.resetState(true);
  EXPECT_EQ(player.mActNoQueueNum, 0);
  EXPECT_EQ(player.mActNoQueue[0], 172);
}

TEST(PlayerUnit, DestroyedBeforeSetUpFreesOnlyWhatExists) {
  // destroy() releases what the player holds but not the object's own memory. That is why
  // mpNetPlayer can be read after it, destroy() can be called a second time, and the delete at the
  // end is still needed.
  auto* player = new tPlayer;
  player->destroy();
  EXPECT_EQ(player->mpNetPlayer, nullptr);
  player->destroy();  // twice: nothing is freed again
  delete player;
}

TEST(PlayerMarkers, BeforeCountsItsMovesAndBothCarryAPageOfTheirOwn) {
  uBefPlayer before;
  uAftPlayer after;
  before.move();
  before.move();
  after.move();
  EXPECT_EQ(before.mFrameCount, 2u);
  // Both markers are viewed as ZeObject so one loop serves them. Each gets a fresh list, so a page
  // found there was added by that marker, and it must carry the name of the marker's own type
  // record.
  for (ZeObject* marker : {static_cast<ZeObject*>(&before), static_cast<ZeObject*>(&after)}) {
    ZePropertyList list;
    marker->registerProperties(&list);
    EXPECT_NE(list.findByName(marker->getDTI()->getName()), nullptr) << marker->getDTI()->getName();
  }
}

// GoogleTest builds a new fixture object for each TEST_F, so each test gets a PlayerWorld of its
// own, which outlives the test body and the locals in it.
struct PlayerSetUp : ::testing::Test {
  playerrig::PlayerWorld world;
};

TEST_F(PlayerSetUp, NoCharacterRowKeepsSexHandAndScaleAndMakesEverything) {
  // Player number 2 is used rather than 0, so a sub-unit left at a zero player number would fail
  // the number checks below.
  tPlayer* player = world.create(2, uPlayer::kControlPad);
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->isSetUp());
  EXPECT_EQ(player->mPlayerNo, 2);
  EXPECT_EQ(player->mSex, 0);
  EXPECT_EQ(player->mHandType, 0);
  EXPECT_FLOAT_EQ(player->mScale, 1.0f);
  EXPECT_FLOAT_EQ(player->mScrAdj.mSlopeRaiseD, 20.0f);
  // Resources: the model, the camera sets in arrival order, the push-out nodes as player pushes.
  EXPECT_NE(player->mpModel, nullptr);
  for (u32 i = 0; i < 3; ++i) EXPECT_NE(player->mAHCamera[i].get(), nullptr) << i;
  // getUseNum counts the nodes in use, while getNum bounds the index. The loop therefore tests
  // each pointer and checks the type only where there is a node.
  EXPECT_EQ(player->mObjAdj.getUseNum(), 30u);
  for (u32 i = 0; i < player->mObjAdj.getNum(); ++i)
    if (const cObjAdj::Node* node = player->mObjAdj.getNode(i)) {
      EXPECT_EQ(node->mType, 8u) << i;
    }
  ASSERT_NE(player->mpHavokProxy, nullptr);
  ASSERT_NE(player->mpPosHokan, nullptr);
  EXPECT_EQ(player->mpPosHokan->mpUnit.get(), player);
  // Sub-units and interface units, each with the player's number.
  ASSERT_NE(player->mpPlIntel.get(), nullptr);
  EXPECT_EQ(player->mpPlIntel->mpOwner.get(), player);
  ASSERT_NE(player->mpEfCam.get(), nullptr);
  EXPECT_EQ(player->mpEfCam->mPlayerNo, 2);
  ASSERT_NE(player->mpLaserSight.get(), nullptr);
  EXPECT_EQ(player->mpLaserSight->mPlayerNo, 2);
  ASSERT_NE(player->mpIdScope.get(), nullptr);
  EXPECT_EQ(player->mpIdScope->mPlayerNo, 2);
  ASSERT_NE(player->mpIdWpSlot.get(), nullptr);
  ASSERT_NE(player->mpIdSubScreen.get(), nullptr);
  EXPECT_EQ(player->mpIdSubScreen->mpOwner.get(), player);
  ASSERT_NE(player->mpIdMap.get(), nullptr);
  EXPECT_EQ(uIdMap00::getForPlayer(2), player->mpIdMap.get());
  ASSERT_NE(player->mpIdCockpit.get(), nullptr);
  EXPECT_EQ(player->mpIdCockpit->mPlayerSlot, 2);
  ASSERT_NE(player->mpOpeWepSlot, nullptr);
  ASSERT_NE(player->mpOpeEmotion, nullptr);
  ASSERT_NE(player->getCameraCtrl(), nullptr);
  EXPECT_EQ(player->getCameraCtrl()->getParamResource(), player->mAHCamera[0].get());
  EXPECT_EQ(player->getCameraCtrl()->getStageCameraList(), nullptr) << "a camera set is no stage list";
  // Action buttons: rows 27-30 for slots 0-3, the others for the player's own slot.
  for (u32 row = 0; row < uPlayer::kActionButtonNum; ++row) {
    ASSERT_NE(player->mpActionButton[row], nullptr) << row;
    // Row 28 expects slot 1, while row 26 expects the player's own 2. The subtraction is evaluated
    // only for rows 27 to 30; for a lower row the unsigned row - 27 would wrap to a huge value.
    const s32 expected = row >= 27 && row <= 30 ? s32(row - 27) : 2;
    EXPECT_EQ(player->mpActionButton[row]->mPlayer, expected) << row;
    EXPECT_EQ(player->mpActionButton[row]->mbOwned, 1);
  }
  // The sub push-out node on joint 4.
  ASSERT_NE(player->mObjAdjSub.getNode(0), nullptr);
  const cObjAdj::Node* sub = player->mObjAdjSub.getNode(0);
  EXPECT_EQ(sub->Jnt0, 4);
  EXPECT_FLOAT_EQ(sub->mRadius, 5.0f);
  // 6 and 8 are the groups for hand type 0, which this player keeps because it has no character
  // row. Character one, with hand type 1, gets 11 and 13 from the same step.
  EXPECT_EQ(sub->mAttr2, 6u);
  EXPECT_EQ(sub->mAttr3, 8u);
  EXPECT_EQ(player->mModelWord, -50);
  EXPECT_EQ(player->mModelWord2, 2000);
  EXPECT_EQ(player->mPendingRequestWord, 1u);
  EXPECT_EQ(player->mbPendingRequest, 1);
}

// Beside its laser sight the set-up makes the player's dying screen effect:
// on its line, for this player, hidden until the player lies at life 1;
// the player's end kills it, and another player's stays.
TEST_F(PlayerSetUp, TheDyingEffectIsMadeForThePlayerAndGoesWithIt) {
  // A second player is needed to show that the lookup goes by player: each must find an effect of
  // its own, and the end of one must leave the other's in place.
  tPlayer* first = world.create(0, uPlayer::kControlPad);
  tPlayer* player = world.create(1, uPlayer::kControlPad);
  ASSERT_TRUE(first && player);
  uEfCamDying* dying = uEfCamDying::findOfPlayer(player);
  ASSERT_NE(dying, nullptr);
  EXPECT_NE(dying, uEfCamDying::findOfPlayer(first));
  EXPECT_EQ(dying->getMoveLine(), uEfCamDying::kMoveLine);
  EXPECT_EQ(dying->mDyingPlayerNo, 1);
  EXPECT_EQ(dying->mpPlayer.get(), player);
  EXPECT_TRUE(dying->isFix());
  EXPECT_EQ(dying->mFlags & cUnit::kFlagTrans, 0u) << "not drawn yet";
  EXPECT_EQ(dying->mbShown, 0);
  // The player's object is still there after destroy(), so its pointer can serve as the key of the
  // lookup, which must now find nothing.
  player->destroy();
  EXPECT_FALSE(dying->isAlive());
  EXPECT_FALSE(dying->isFix());
  EXPECT_EQ(uEfCamDying::findOfPlayer(player), nullptr);
  EXPECT_NE(uEfCamDying::findOfPlayer(first), nullptr);
}

TEST_F(PlayerSetUp, TheCameraSetsGoToTheControllerByIndexAndAWarpResetsItsCameras) {
  tPlayer* player = world.create(0, uPlayer::kControlPad);
  ASSERT_NE(player, nullptr);
  uCameraCtrl* camera = player->getCameraCtrl();
  ASSERT_NE(camera, nullptr);
  // Counted while set 0 is the active one, so the controller's reference to set 2 is not in the
  // number yet.
  const s32 references = player->mAHCamera[2].get()->mRefCount;
  // The sequence takes set 2, leaves it and takes it again. With each change releasing the old set
  // the count ends one above the start; a change that kept its old reference would end at two.
  for (s32 index : {2, 1, 0, 2}) {
    player->setCameraSet(index);
    EXPECT_EQ(camera->getParamResource(), player->mAHCamera[index].get()) << index;
  }
  EXPECT_EQ(player->mAHCamera[2].get()->mRefCount, references + 1) << "the controller holds one reference";
  player->setCameraSet(2);
  EXPECT_EQ(player->mAHCamera[2].get()->mRefCount, references + 1) << "the active set is not taken twice";
  // The valid indexes are 0 to 2. -1 and 3 lie just outside and must leave the active set, here
  // number 2, in place.
  for (s32 index : {-1, 3}) {
    player->setCameraSet(index);
    EXPECT_EQ(camera->getParamResource(), player->mAHCamera[2].get()) << index;
  }

  // The values are chosen so that a reset that did nothing would show: the position is off the
  // origin, the turn of 0.5 makes m[0].z non-zero, and the normal parameter index starts at 3 to
  // be brought back to 0.
  player->mPos = ZeVector3(100.0f, 20.0f, -30.0f);
  player->setAngle(ZeVector3(0.0f, 0.5f, 0.0f));
  camera->mNormalParamIndex = 3;
  player->resetPosition();
  // The shoulder camera starts again at the model matrix, its level pose
  // carried into the world by it.
  const ZeMatrix& frame = camera->mQFPS.mParentMtx;
  EXPECT_EQ(frame.m[3].x, player->mWorldMat.m[3].x);
  EXPECT_EQ(frame.m[3].z, player->mWorldMat.m[3].z);
  EXPECT_EQ(frame.m[0].z, player->mWorldMat.m[0].z);
  EXPECT_NE(frame.m[0].z, 0.0f) << "the matrix carries the player's turn";
  EXPECT_EQ(camera->mNormalParamIndex, 0);
  // The expected eye is worked out independently, by carrying the level pose's camera offset
  // through the player's world matrix. The tolerance of 1e-3 allows for rounding, as the camera
  // may combine the same numbers in another order.
  const ZeVector3 eye = player->mWorldMat.transformPoint(uCameraQFPS::kNormalPoses[uCameraQFPS::kPoseLevel].mCameraOfs);
  EXPECT_NEAR(camera->mQFPS.mCameraAim.x, eye.x, 1e-3f);
  EXPECT_NEAR(camera->mQFPS.mCameraAim.z, eye.z, 1e-3f);
}

TEST_F(PlayerSetUp, SetUpRunsItsStepsInOrder) {
  tSetUpJournal* player = world.create<tSetUpJournal>(1, uPlayer::kControlPad);
  ASSERT_NE(player, nullptr);
  // Where an entry names several things, those before the last are inline steps that the override
  // saw completed on entry. Moving an inline step past the next override changes that entry's text
  // and fails the test, even if the calls keep their order.
  const std::vector<std::string> expected = {"row",
                                             "scrAdj",
                                             "resources, table",
                                             "placement helper, proxy",
                                             "camera",
                                             "effect camera and laser",
                                             "sub hit sets",
                                             "operations, interface",
                                             "neck",
                                             "control unit, buttons",
                                             "sub push-out",
                                             "light group, model word, prop",
                                             "chain"};
  EXPECT_EQ(player->mSteps, expected);
  EXPECT_TRUE(player->isSetUp());
}

TEST_F(PlayerSetUp, CharacterOnesRowGivesStep15AndTheLeftHandedGroups) {
  tPlayer player;
  // The steps are called by hand in the order the set-up uses. The row has to come first: it gives
  // the sex, the hand type and the values from which the two later steps take the step height and
  // the push-out groups.
  player.applyCharacterRow(1, 0);
  player.setupScrAdj();
  player.setupObjAdjSub();
  EXPECT_EQ(player.mSex, 1);
  EXPECT_EQ(player.mHandType, 1);
  EXPECT_FLOAT_EQ(player.mScrAdj.mSlopeRaiseD, 15.0f);
  ASSERT_NE(player.mObjAdjSub.getNode(0), nullptr);
  EXPECT_EQ(player.mObjAdjSub.getNode(0)->mAttr2, 11u);
  EXPECT_EQ(player.mObjAdjSub.getNode(0)->mAttr3, 13u);
}

TEST_F(PlayerSetUp, DestructionReleasesTheSubUnits) {
  tPlayer* player = world.create(0, uPlayer::kControlComputer);
  ASSERT_NE(player, nullptr);
  // The pointers are taken before destroy(), while the player's links are known to lead to the
  // units. destroy() puts the units in kStateKill rather than deleting them, so their state can
  // still be read afterwards.
  uPlIntel* intel = player->mpPlIntel.get();
  uIdScope00* scope = player->mpIdScope.get();
  ASSERT_NE(intel, nullptr);
  player->destroy();
  // The control unit must be told exactly once that its owner is gone; a second notice would give
  // 2.
  EXPECT_EQ(intel->mOwnerGoneCount, 1u);
  EXPECT_FALSE(intel->isFix());
  EXPECT_EQ(intel->getState(), cUnit::kStateKill);
  EXPECT_EQ(scope->getState(), cUnit::kStateKill);
  EXPECT_EQ(player->mpOpeWepSlot, nullptr);
  for (cActionButton* entry : player->mpActionButton) EXPECT_EQ(entry, nullptr);
}

TEST_F(PlayerSetUp, AFailedActionTableFailsCreationWithOneDiagnostic) {
  // The sink is global, so a copy is kept and put back straight after the creation, before the
  // first ASSERT. A failed ASSERT returns from the test and would otherwise leave later tests
  // writing their errors into gErrors.
  ZeMessageSink saved = ZeMessageSink::global();
  ZeMessageSink::global().mOutput[ZeMessageSink::kOutputError] = keepError;
  gErrors.clear();
  tPlayerNoTable* player = world.create<tPlayerNoTable>(1, uPlayer::kControlPad);
  ZeMessageSink::global() = saved;
  // A failed set-up still hands back the object. The failure shows in its state instead: not set
  // up, absent from slot 1 and already in kStateKill.
  ASSERT_NE(player, nullptr);
  u32 tableErrors = 0;
  // Each match adds 1, as true converts to 1. Only messages that mention the action table count,
  // so other diagnostics from the creation do not disturb the result.
  for (const std::string& text : gErrors) tableErrors += text.find("action table") != std::string::npos;
  EXPECT_EQ(tableErrors, 1u);
  EXPECT_FALSE(player->isSetUp());
  EXPECT_EQ(sPlayer::get()->getPlayer(1), nullptr);
  EXPECT_EQ(player->getState(), cUnit::kStateKill);
}

TEST(PlayerSlots, LevelOfDetailTable) {
  struct Case {
    f32 value;
    s32 quality;
    s32 level;
  };
  // Far threshold 1000, near 500.
  const Case cases[] = {
      {1001, 0, 4}, {1001, 9, 4},                                          // above far
      {600, 0, 2},  {600, 1, 4}, {600, 2, 2}, {600, 3, 4}, {600, 4, 4},   // above near
      {500, 0, 1},  {500, 1, 1}, {500, 2, 2}, {500, 3, 2}, {500, 4, 4},   // at or below near
      {600, 5, 2},  {100, 5, 1}, {100, -1, 1},                            // other settings
  };
  // Both thresholds are exclusive: 500 is not above near and gives level 1 at quality 0, while 600
  // gives 2. Above far the quality no longer matters. Qualities outside 0 to 4 act like 0 in these
  // rows: 600 with 5 gives 2, and 100 with -1 gives 1.
  for (const Case& c : cases)
    EXPECT_EQ(uPlayer::levelOfDetail(c.value, 1000.0f, 500.0f, c.quality), c.level) << c.value << " " << c.quality;
}

TEST_F(PlayerSetUp, StopTestHidesPausesAndCancelsHits) {
  cNoxMainState& state = *cNoxMainState::get();
  tPlayer player;
  player.setState(cUnit::kStateActive);
  // The rows are one sequence on the same player and cannot be reordered. Row 1 leaves the mark
  // that lets row 2 show the player again. Row 6 drops the mark while the own hide flag is set, so
  // row 7, with the same inputs as row 2, stays hidden.
  struct Step {
    u32 stop;
    u32 status;
    u8 ownHide;
    bool paused;
    bool drawn;
    u32 state;
  };
  const Step steps[] = {
      {0x100000, 0, 0, false, false, 0},              // hidden and marked
      {0, 0, 0, false, true, 0},                       // shown again
      {0x80000000u, 0, 0, true, true, 0x80000},        // paused: the frame's hit cancelled
      {0x80000000u, 0x800, 0, true, true, 0},          // status 0x800 keeps hits
      {0x100000, 0, 1, false, false, 0},               // hidden again
      {0, 0, 1, false, false, 0},                      // the model's own hide flag keeps it hidden
      {0, 0, 0, false, false, 0},                      // and the mark is gone: nothing to show
  };
  for (const Step& s : steps) {
    state.mStopFlag[cNoxMainState::kStopMix] = s.stop;
    state.mStatusFlag = s.status;
    player.mbOwnHide = s.ownHide;
    // Cleared for each row so that a set 0x80000 must come from this row's stop test. isStopped()
    // has to be called before isDraw(), because the hiding and showing happen inside it.
    player.mState = 0;
    EXPECT_EQ(player.isStopped(), s.paused) << s.stop;
    EXPECT_EQ(player.isDraw(), s.drawn) << s.stop;
    EXPECT_EQ(player.mState, s.state) << s.stop;
  }
  // The main state is shared through get(), so the flags are put back to zero rather than left set
  // for whoever reads it next.
  state.mStopFlag[cNoxMainState::kStopMix] = 0;
  state.mStatusFlag = 0;
}

TEST(PlayerSlots, HurtMotionMapTable) {
  // A motion number is the bank in bits 8 to 11 and the index in the low byte. Life 1 adds 40:
  // 0x50C has index 12, 12 + 40 = 52 = 0x34, giving 0x334. Skarn adds 120, even at full life: 3 +
  // 120 = 123 = 0x7B. With item 304 the hurt index rises by 120, or by 140 at life 1: 3 + 140 =
  // 143 = 0x8F.
  struct Case {
    s16 life;
    u8 skarn;
    u32 item;
    u32 motion;
    u32 mapped;
    u8 face;
  };
  const Case cases[] = {
      {200, 0, 0, 0x505, 0x305, 1},                                        // a quarter of 1000 or less
      {1, 0, 0, 0x50C, 0x334, 2},                                          // life 1
      {1000, 0, 0, 0x505, 0x505, 0},                                       // not hurt
      {200, 0, 0, 0x50E, 0x50E, 0},                                        // index 14 unchanged
      {200, 0, 0, 0x305, 0x305, 0},                                        // other banks unchanged
      {1, 0, 304, 0x503, 0x58F, 2},                                        // item 304 keeps bank 5
      {200, 0, 304, 0x503, 0x57B, 1},    {200, 2, 304, 0x503, 0x57B, 3},   // skarn: +120 face 3
      {1000, 2, 0, 0x503, 0x37B, 3},     {1000, 0, 266, 0x520, 0x220, 0},  // item 266: bank 2
      {1000, 0, 266, 0x515, 0x515, 0},                                     // except 21-30
      {1000, 0, 266, 0x56E, 0x56E, 0},                                     // and 110
      {1000, 0, 0x301, 0x505, 0x205, 0},  // an item of kind 3 in hand: bank 2
      {1000, 0, 0x301, 0x56E, 0x26E, 0},  // whatever the index
      {200, 0, 0x301, 0x505, 0x305, 1},   // hurt wins for indices 0-13
      {1000, 0, 0x211, 0x505, 0x505, 0},  // kind 2 keeps bank 5
      {1000, 0, 0x102, 0x505, 0x505, 0},  // and so does a weapon
  };
  for (const Case& c : cases) {
    // A new player for each row, so the item equipped and the face set by one row cannot reach the
    // next. Its life maximum stays at the constructed 1000, which makes 200 less than a quarter.
    tPlayer player;
    player.mLife = c.life;
    player.mSkarnLevel = c.skarn;
    u32 bank = (c.motion >> 8) & 0xf, index = c.motion & 0xff;
    if (c.item) {
      const u8 levels[cItem::kLevelNum] = {};
      // No unit is attached to the item, so the mapping has to work from the item's id alone. An
      // item of 0 in the table means the hands stay empty.
      player.mItemManager.addItem(c.item, 1, 1, 0, 0, 0, levels, nullptr, -1, nullptr);
      player.mItemManager.equip(0);
    }
    // Bank and index go in as variables because the call rewrites both; they are packed again
    // below to compare with the table.
    player.mapHurtMotion(bank, index);
    EXPECT_EQ((bank << 8) | index, c.mapped) << std::hex << c.motion << " item " << std::dec << c.item;
    EXPECT_EQ(player.mHurtFace, c.face) << std::hex << c.motion;
  }
}

TEST_F(PlayerSetUp, MotionEventsSwitchTheHandNodes) {
  tPlayer* player = world.create(0, uPlayer::kControlPad);
  ASSERT_NE(player, nullptr);
  ASSERT_NE(player->mHit.getNode(29), nullptr);
  struct Case {
    u32 events;
    bool on28, on29;
    s32 kind28, kind29;
  };
  // Bit 0x4 puts hit parameter 75 on node 28 and 0x20 puts 77 there; 0x8 puts 76 on node 29 and
  // 0x40 puts 78 there. The third row shows the two nodes work independently. The last row must
  // switch off node 29, which the row before left on. A kind of 0 marks an off node and is not
  // compared.
  const Case cases[] = {
      {0x4, true, false, 75, 0}, {0x20, true, false, 77, 0}, {0x8 | 0x20, true, true, 77, 76},
      {0x40, false, true, 0, 78}, {0, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    // The event word of layer 0 is written directly, in place of a motion reaching the frame that
    // carries it.
    player->mMotion[0].mSequence[0] = c.events;
    player->emitMotionEffects();
    const cHit::Node* n28 = player->mHit.getNode(28);
    const cHit::Node* n29 = player->mHit.getNode(29);
    EXPECT_EQ(n28->mEntry, c.on28) << c.events;
    EXPECT_EQ(n29->mEntry, c.on29) << c.events;
    if (c.on28) {
      EXPECT_EQ(n28->getHitParamId(), c.kind28);
      EXPECT_EQ(n28->mAttr2, 16u);
    }
    if (c.on29) {
      EXPECT_EQ(n29->getHitParamId(), c.kind29);
    }
  }
}

TEST_F(PlayerSetUp, AFreshBlowOfTheHandNodesSoundsWhereItStruckExceptOnSomeEnemies) {
  tPlayer* player = world.create(0, uPlayer::kControlPad);
  ASSERT_NE(player, nullptr);
  tPlayer* struck = world.create(1, uPlayer::kControlComputer);
  ASSERT_NE(struck, nullptr);
  tBlowEnemy enemy;
  sNoxSound& sound = *sNoxSound::get();
  struct Case {
    u32 node;
    s32 kind;
    bool hit;
    cUnit* target;
    s32 se;
  };
  // The rows separate the conditions: 75 sounds as 1, 76 as 67 and 77 not at all; without a hit
  // there is no sound; and 76 on an enemy whose own reactions bring the sound is silent too. -1 is
  // the request number while nothing has been asked for.
  const Case cases[] = {
      {28, 75, true, struck, 1},   {29, 76, true, struck, 67}, {28, 77, true, struck, -1},
      {28, 75, false, struck, -1}, {29, 76, true, &enemy, -1},
  };
  for (const Case& c : cases) {
    // With no event bits the call below both handles the blow that is already there and switches
    // the node off. So the sound must not depend on the node's event still being present.
    player->mMotion[0].mSequence[0] = 0;
    player->mHit.enableAttackNode(c.node, true, 0, c.kind);
    cHit::Node* node = player->mHit.getNode(c.node);
    ASSERT_NE(node, nullptr);
    cAtkParam* block = node->getAtkParam();
    ASSERT_NE(block, nullptr);
    // The result of a collision is written by hand: the hit mark, one struck unit and the place of
    // contact. Its height of 2 is what the sound request is compared with.
    node->mResult = c.hit;
    block->mHitNum = 1;
    block->mHitUnit[0].mPos = ZeVector3(1, 2, 3);
    block->mHitUnit[0].mpUnit = c.target;
    // Replaced with a default request before each case, so a silent case reads -1 instead of the
    // sound of the case before it.
    sound.mLastSe = sNoxSound::SeRequest();
    player->emitMotionEffects();
    EXPECT_EQ(sound.mLastSe.mRequest, c.se) << c.node << " " << c.kind;
    if (c.se >= 0) {
      EXPECT_EQ(sound.mLastSe.mPos[1], 2.0f);
    }
    EXPECT_FALSE(node->mEntry) << "no event bit: the node goes off again";
    // The struck unit is unlinked and the hit mark cleared so that the next case starts without a
    // blow. It also leaves no link to the local enemy, which goes out of scope before the world
    // and its players.
    block->mHitUnit[0].mpUnit.clear();
    node->mResult = false;
  }
}

TEST_F(PlayerSetUp, RemoveModeTakesThePlayerOutThroughThePlayerSystem) {
  tPlayer* player = world.create(2, uPlayer::kControlPad);
  tPlayer* other = world.create(0, uPlayer::kControlPad);
  ASSERT_NE(player, nullptr);
  ASSERT_NE(other, nullptr);
  sPlayer* players = sPlayer::get();
  const s32 before = players->getPlayerNum();
  // Set first, so that the check for a cleared mark at the end has something to prove.
  player->setFix(true);
  player->setMode(uPlayer::kModeRemove);
  // setMode only asks for the removal; the checks follow the next move(), which carries it out.
  // The count is compared with the one taken before, so it does not rely on how many players the
  // world holds.
  player->move();
  EXPECT_EQ(players->getPlayer(2), nullptr);
  EXPECT_EQ(players->getPlayer(0), other);
  EXPECT_EQ(players->getPlayerNum(), before - 1);
  EXPECT_FALSE(player->isFix());
  EXPECT_FALSE(player->isAlive());
  EXPECT_EQ(player->mpNetPlayer, nullptr) << "the destroy hook ran";
}

TEST_F(PlayerSetUp, PushOutNodesTakeTheFirstJointsHeightFlooredAtMinus80) {
  tPlayer* player = world.create(0, uPlayer::kControlPad);
  ASSERT_NE(player, nullptr);
  ASSERT_GE(player->mObjAdj.getNum(), 2u);
  ASSERT_GT(player->mJointNum, 0u);
  cObjAdj::Node* first = player->mObjAdj.getNode(0);
  cObjAdj::Node* second = player->mObjAdj.getNode(1);
  struct Case {
    f32 jointHeight;
    bool skip;
    f32 y;
  };
  // The offset is 30 minus the joint's height above the player: 30 - 20 = 10 and 30 - -5 = 35. A
  // height of 110 reaches -80 exactly, and 150 would give -120 but is held at -80. In the last row
  // the sleeping push-out leaves the seeded 77 untouched.
  const Case cases[] = {{20.0f, false, 10.0f}, {-5.0f, false, 35.0f}, {110.0f, false, -80.0f},
                        {150.0f, false, -80.0f}, {20.0f, true, 77.0f}};
  for (const Case& c : cases) {
    // The offsets are seeded again for each case. The two nodes get different horizontal values,
    // so finding 3 and -4 in the second shows they were taken from node 0.
    first->setOffset(0, ZeVector3(3, 77, -4));
    second->setOffset(0, ZeVector3(9, 77, 9));
    player->mWorldMat.m[3].y = 100.0f;
    // The joint height is written in world space, 100 above the table's figure, so the result is
    // right only if the player's own height of 100 is taken off again.
    player->mJoint[0].mWorldMat.m[3].y = 100.0f + c.jointHeight;
    player->mObjAdj.mbSleep = c.skip;
    player->setupPushOut();
    EXPECT_EQ(first->getOffset(0).y, c.y) << c.jointHeight;
    EXPECT_EQ(second->getOffset(0).y, c.y) << c.jointHeight;
    if (!c.skip) {
      EXPECT_EQ(second->getOffset(0).x, 3.0f) << "node 0's horizontal offsets";
      EXPECT_EQ(second->getOffset(0).z, -4.0f);
    }
  }
  player->mObjAdj.mbSleep = false;
}

TEST_F(PlayerSetUp, CrosshairAndLockMarkerFollowTheLaserTheSightAndTheControlStyle) {
  tAimPlayer* player = world.create<tAimPlayer>(0, uPlayer::kControlPad);
  ASSERT_NE(player, nullptr);
  uIdCockpit00* hud = player->mpIdCockpit.get();
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(player->mpOpeWepSlot, nullptr);
  const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(kWeaponId);
  ASSERT_NE(row, nullptr);
  // The table below holds for a weapon without a scope, so this property of the parameter row is
  // confirmed before the weapon is used.
  ASSERT_EQ(row->mScopeType, 0u);
  uItem* weapon = equipTestWeapon(*player);
  ASSERT_NE(weapon, nullptr);
  ASSERT_EQ(player->getSlot14Weapon(), weapon);
  player->setMode(uPlayer::kModeRunning, uPlayer::kSubNormal);
  cSystemInfo::Live& user = sInfoMan::get()->getLiveSystemInfo().mLive;
  sNoxPad& pad = *sNoxPad::get();
  cNoxMainState& main = *cNoxMainState::get();
  constexpr u8 kKeys = sNoxPad::kInputKeyboardMouse, kPad = sNoxPad::kInputPad;
  // 9 is none of the states the table expects to be written, which are 0 to 2. It tells an
  // untouched crosshair apart from one set to 0, as the last two rows need.
  constexpr u8 kUntouched = 9;
  struct Case {
    const char* name;
    u8 input;
    s32 style;
    u8 laser;
    s32 sight;
    bool allowed;
    u8 ringOpen;
    u32 systemFlag;
    u8 crosshair;
    bool marker;
  };
  // With keyboard and mouse the crosshair is 0 without the laser, 2 when the sight result is 1 or
  // 2 and the laser is allowed, and 1 otherwise. The lock marker depends on style 1 alone, not on
  // the laser, and is held back by an open ring or system flag 0x1000. Style 2 and pad input leave
  // the crosshair alone.
  const Case cases[] = {
      {"laser off", kKeys, 0, 0, 1, true, 0, 0, 0, false},
      {"on a pawn, allowed", kKeys, 0, 1, 1, true, 0, 0, 2, false},
      {"on a body, allowed", kKeys, 0, 1, 2, true, 0, 0, 2, false},
      {"on a pawn, not allowed", kKeys, 0, 1, 1, false, 0, 0, 1, false},
      {"on the stage", kKeys, 0, 1, 3, true, 0, 0, 1, false},
      {"style 1 raises the lock marker", kKeys, 1, 1, 3, true, 0, 0, 1, true},
      {"style 1 without the laser", kKeys, 1, 0, 0, false, 0, 0, 0, true},
      {"style 1, the ring open", kKeys, 1, 1, 1, true, 1, 0, 2, false},
      {"style 1, input held", kKeys, 1, 1, 1, true, 0, 0x1000, 2, false},
      {"style 2", kKeys, 2, 1, 1, true, 0, 0, kUntouched, false},
      {"pad input", kPad, 1, 1, 1, true, 0, 0, kUntouched, false},
  };
  for (const Case& c : cases) {
    pad.mInputKind = c.input;
    user.mWordD = c.style;
    player->mbLaserDisp = c.laser;
    player->mSight = c.sight;
    player->mbAllowed = c.allowed;
    player->mpOpeWepSlot->mRingOpen = c.ringOpen;
    player->mpOpeWepSlot->mOpenTime = c.ringOpen ? 1.0f : 0.0f;
    main.mSystemFlag = c.systemFlag;
    // The cockpit fields and the marker flag are put back before each step, since values left by
    // one case would otherwise satisfy the next. The marker counts as raised only when request 1
    // and kind 3 are both present.
    hud->mCrosshairState = kUntouched;
    hud->mAimRequest = 0;
    hud->mAimKind = 0;
    player->mbMarkerShown = 0;
    player->moveLast();
    EXPECT_EQ(hud->mCrosshairState, c.crosshair) << c.name;
    EXPECT_EQ(hud->mAimRequest == 1 && hud->mAimKind == 3, c.marker) << c.name;
    EXPECT_EQ(player->mbMarkerShown, c.marker ? 1 : 0) << c.name;
  }
  // Every aim step starts the laser sight afresh (no beam, the player's
  // number), then the weapon aim gives it the frame's laser line; without
  // the laser display nothing shows the beam again. The unit itself stays
  // shown with the weapon.
  uLaserSight* laser = player->mpLaserSight.get();
  ASSERT_NE(laser, nullptr);
  // Stale values are planted first: an end point the aim will not produce, a visible beam and a
  // wrong player number. Each must be replaced by a single moveLast().
  laser->mEnd = ZeVector3(1, 2, 3);
  laser->setDraw(true);
  laser->mbVisible = 1;
  laser->mPlayerNo = 3;
  player->mbLaserDisp = 0;
  player->moveLast();
  EXPECT_TRUE(laser->mEnd == player->mLaserEnd);
  EXPECT_TRUE(laser->mOrigin == player->mLaserOrigin);
  EXPECT_FALSE(laser->mEnd == ZeVector3(1, 2, 3));
  EXPECT_EQ(laser->mbVisible, 0);
  EXPECT_NE(laser->mFlags & cUnit::kFlagTrans, 0u);
  EXPECT_EQ(laser->mPlayerNo, 0);
  // The pad, the live system information and the main state are shared objects, so the values the
  // cases changed are put back at the end.
  pad.mInputKind = kKeys;
  user.mWordD = 0;
  main.mSystemFlag = 0;
  player->mpOpeWepSlot->mRingOpen = 0;
}

TEST_F(PlayerSetUp, TheAimHoldOfLeavingAFixedGunReadsTheLiveStage) {
  tPlayer* player = world.create(0, uPlayer::kControlPad);
  ASSERT_NE(player, nullptr);
  player->setMode(uPlayer::kModeRunning, uPlayer::kSubNormal);
  // The fixed-gun state and action 108 are written directly, which puts the player in the action
  // of leaving the gun without playing through its use.
  player->mState |= uPlayer::kStateFixedGun;
  player->mActionNo = 108;
  cGameInfo::Progress& progress = sInfoMan::get()->getLiveGameInfo().mProgress;
  // Stage 205 comes first and must set the hold; 301 must then clear it. A stage number remembered
  // from the first pass would fail the second.
  for (s32 stage : {205, 301}) {
    progress.mStage = stage;
    player->moveLast();
    EXPECT_EQ(player->getLiveStageNo(), stage);
    EXPECT_EQ(player->mbAimHold, stage == 205 ? 1 : 0) << stage;
  }
  progress.mStage = 0;
}

TEST_F(PlayerSetUp, TheIceLookHidesTheCommonEffectsAndClearingItShowsAndRestartsThem) {
  tPlayer* player = world.create(0, uPlayer::kControlPad);
  ASSERT_NE(player, nullptr);
  auto* common = new rCommonEffect;
  commoneffecttest::addEffectList(*common, rCommonEffect::kLiveParam, 0);
  ASSERT_TRUE(player->setResource(common, 0));
  uNoxEffect* live = sNoxEffect::get()->findOwnerEffect(player->mEffectHandle[0]);
  ASSERT_NE(live, nullptr);
  // Both bits are set beforehand, so the ice look must clear the two and its removal must bring
  // back the two, not just one.
  live->mEffectFlags = 0xc00;
  // The ice textures as placeholder files: they load as nothing, softly.
  const std::filesystem::path folder =
      std::filesystem::path(sResource::get()->getRootDirectory()) / "nativePC" / "effect" / "tex" / "0033";
  // The folders have to exist before the files, because std::ofstream does not create directories.
  // Each stream is a temporary that closes at the end of its statement, so both files are written
  // out before setIceLook() looks for them.
  std::filesystem::create_directories(folder);
  for (const char* name : {"tx0033_BM.tex", "tx0033_NM.tex"}) std::ofstream(folder / name) << "placeholder";
  player->setIceLook();
  EXPECT_EQ(live->mEffectFlags & 0xc00u, 0u);
  player->clearIceLook();
  EXPECT_EQ(live->mEffectFlags & 0xc00u, 0xc00u);
  EXPECT_NE(live->mEffectFlags & uNoxEffect::kEffectFlagRestart, 0u);
  common->release();
}

TEST_F(PlayerSetUp, TheWeaponsMotionSoundFollowsTheWeaponInHandAndStepsWhileItShows) {
  tPlayer* player = world.create(0, uPlayer::kControlPad);
  ASSERT_NE(player, nullptr);
  player->update();
  EXPECT_EQ(player->mMotionSeWeapon.mpOwner.get(), nullptr);
  uItem* weapon = equipTestWeapon(*player);
  ASSERT_NE(weapon, nullptr);
  // The weapon is made active and visible, so its motion sound is expected to step. Hiding it
  // later changes just the visibility, which pins the halt on that flag.
  weapon->setState(cUnit::kStateActive);
  weapon->setVisible(true);
  // The count is taken after the first update, so the check measures the one step that follows
  // equipping rather than a total from zero.
  const u32 before = player->mMotionSeWeapon.mMoveCount;
  player->update();
  EXPECT_EQ(player->mMotionSeWeapon.mpOwner.get(), weapon);
  EXPECT_EQ(player->mMotionSeWeapon.mMoveCount, before + 1);
  weapon->setVisible(false);
  player->update();
  EXPECT_EQ(player->mMotionSeWeapon.mMoveCount, before + 1) << "hidden: no step";
  EXPECT_EQ(player->mMotionSeSub.mMoveCount, 0u) << "nothing carried";
}

TEST_F(PlayerSetUp, OrderObjectOwnCameraFadeAndOwnBounds) {
  tPlayer* player = world.create(0, uPlayer::kControlPad);
  ASSERT_NE(player, nullptr);
  cFSMOrder* order = player->createFsmOrder();
  ASSERT_NE(order, nullptr);
  EXPECT_NE(order->castTo<cFSMOrderPlayer>(), nullptr);
  // The order belongs to the caller, so the test deletes it.
  delete order;
  // A view showing the player's own camera shows the player fully.
  sNoxCamera* cameras = sNoxCamera::get();
  uCameraCtrl* own = player->getCameraCtrl();
  ASSERT_NE(cameras, nullptr);
  ASSERT_NE(own, nullptr);
  cameras->setView(0, own, true);
  // The view starts excluded and faded to a quarter, so both values have to be overwritten by the
  // update because view 0 shows the player's own camera.
  player->mViewExclude[0] = 1;
  player->setViewFade(0, 0.25f);
  player->updateViewFade();
  EXPECT_EQ(player->mViewExclude[0], 0);
  EXPECT_EQ(player->getViewFade(0), 1.0f);
  cameras->setView(0, nullptr, false);
  // The own-bounds sphere rides the base joint and grows by its distance.
  ASSERT_GT(player->mJointNum, 0u);
  ASSERT_NE(player->mpModel, nullptr);
  player->mbOwnBounds = 1;
  player->mPos = ZeVector3(0, 0, 0);
  // The joint gets no rotation and an offset of 30, 40, 0, and the player stands at the origin.
  // The sphere's centre is then the model's centre plus that offset, and the radius grows by the
  // centre's distance from the player: for a model centred on zero, by sqrt(900 + 1600) = 50.
  player->mJoint[0].mWorldMat = ZeMatrix::identity();
  player->mJoint[0].mWorldMat.m[3] = ZeVector4{30, 40, 0, 1};
  const ZeVector4 model = player->mpModel->mBoundSphere;
  player->updateBounds();
  const ZeVector3 centre(model.x + 30, model.y + 40, model.z);
  EXPECT_FLOAT_EQ(player->mBoundSphere.x, centre.x);
  EXPECT_FLOAT_EQ(player->mBoundSphere.y, centre.y);
  EXPECT_FLOAT_EQ(player->mBoundSphere.w,
                  model.w + std::sqrt(centre.x * centre.x + centre.y * centre.y + centre.z * centre.z));
  player->mbOwnBounds = 0;
}

TEST_F(PlayerSetUp, TheScopeCameraIsTheControllersWeaponCameraAtPrioritySeven) {
  tPlayer* player = world.create(0, uPlayer::kControlPad);
  ASSERT_NE(player, nullptr);
  uCameraCtrl* camera = player->getCameraCtrl();
  ASSERT_NE(camera, nullptr);
  // The controller may already hold callbacks of its own, so the counts are compared with this
  // number rather than with fixed values.
  const u32 before = camera->getCallbackNum();
  player->mAimRayOrigin = ZeVector3(1, 150, 2);
  player->mAimRayEnd = ZeVector3(1, 150, 3002);
  player->addScopeCameraCallback(0.5f);
  // The second call must leave one entry but carry the new value, which is why 0.75 and not 0.5 is
  // expected below.
  player->addScopeCameraCallback(0.75f);  // made anew: still one entry
  EXPECT_EQ(camera->getCallbackNum(), before + 1);
  EXPECT_EQ(camera->mCallback.getTopPriority(), uCameraWep::kPriority);
  EXPECT_EQ(camera->mCallback.getTopData(), &camera->mWep);
  EXPECT_EQ(camera->mWep.mCameraPos, player->mAimRayOrigin) << "started at the weapon-camera eye";
  EXPECT_EQ(player->mScopeCamera.mValue, 0.75f);
  player->removeScopeCameraCallback();
  EXPECT_EQ(camera->getCallbackNum(), before);
  EXPECT_EQ(player->mScopeCamera.mHandle, 0u);
}

TEST_F(PlayerSetUp, LayerZeroMotionsCarryTheFaceLayerAndTheHurtMap) {
  tPlayer* player = world.create(0, uPlayer::kControlPad);
  ASSERT_NE(player, nullptr);
  player->mLife = 200;
  // At life 200 the hurt map turns 0x505 into 0x305, as in the table test. Both layer 0 and the
  // face layer must receive the mapped number, not the requested one.
  ASSERT_TRUE(player->playMotion(0x505, 0.0f, 0.0f, 1.0f, 0));
  EXPECT_EQ(player->mMotion[0].mMotionNo, 0x305);
  EXPECT_EQ(player->mMotion[uPlayer::kLayerFace].mMotionNo, 0x305);
  EXPECT_EQ(player->mHurtFace, 1);
  EXPECT_FALSE(player->needsPostureChange());
  // The motion playing was chosen for life 200. At life 1 the map would choose 5 + 40 = 45, or
  // 0x32D, so the posture no longer fits and a change is called for.
  player->mLife = 1;
  EXPECT_TRUE(player->needsPostureChange());
  // Option 2 alone: no face layer.
  ASSERT_TRUE(player->playMotionOpt2(0x500, 0.0f, 0.0f, 1.0f, 0));
  EXPECT_EQ(player->mMotion[uPlayer::kLayerFace].mMotionNo, uModel::kNoMotion);
}

TEST_F(PlayerSetUp, RestartRunsTheFullResetAndTheControlUnitsRestart) {
  tPlayer* player = world.create(1, uPlayer::kControlComputer);
  ASSERT_NE(player, nullptr);
  player->setMode(uPlayer::kModeLeaving, uPlayer::kSubNormal);
  // A queue count that falls to 0 shows the restart used the flagged reset, as the unflagged one
  // leaves the queue alone.
  player->mActNoQueueNum = 3;
  player->mStatus = 0x10;
  player->restart();
  EXPECT_EQ(player->getMode(), uPlayer::kModeRunning);
  EXPECT_EQ(player->getSubMode(), uPlayer::kSubStart);
  EXPECT_EQ(player->mActNoQueueNum, 0);
  EXPECT_EQ(player->mStatus, 0u);
  EXPECT_EQ(player->mpPlIntel->mRestartCount, 1u);
}

TEST_F(PlayerSetUp, FourPlayersTakeTheirSlotsAndKinds) {
  tPlayer* players[4] = {};
  ASSERT_TRUE(world.createFour(players));
  for (s32 n = 0; n < 4; ++n) {
    EXPECT_EQ(sPlayer::get()->getPlayer(n), players[n]);
    EXPECT_EQ(players[n]->mPlayerNo, n);
    EXPECT_EQ(players[n]->mControlKind, playerrig::PlayerWorld::kFourKinds[n]);
    EXPECT_EQ(uIdMap00::getForPlayer(n), players[n]->mpIdMap.get());
  }
  playerrig::setMotionClock(*players[0], 12.0f, 30.0f, true);
  EXPECT_FLOAT_EQ(players[0]->mMotion[0].mFrame, 12.0f);
  EXPECT_TRUE(players[0]->mMotion[0].mState & uModel::Motion::kStateReachedEnd);
}

TEST_F(PlayerSetUp, ADangerFaceLeavesTheListedBodyJointsAlone) {
  tPlayer* player = world.create(0, uPlayer::kControlPad);
  ASSERT_NE(player, nullptr);
  // A face motion is played and updated first so that the layer has its joint array. The cases
  // then only change the number and run the binding step again.
  ASSERT_TRUE(player->playLayerMotion(uPlayer::kLayerFace, 0x56E, 0.0f, 0.0f, 1.0f, 0));
  player->updateMotion();
  uModel::Motion& face = player->mMotion[uPlayer::kLayerFace];
  ASSERT_NE(face.mpMotionJoint, nullptr);
  // Joint numbers are not indexes into the joint array; mpJointNoMap translates them. The rotation
  // weight is what the cases compare.
  auto weightOf = [&](u8 number) { return face.mpMotionJoint[player->mpJointNoMap[number]].mRotTrack.mWeight; };
  struct Case {
    u8 skarn;
    u8 sex;
    u16 motion;
    f32 joint40, joint56, joint2;
  };
  // Joints 40 and 56 are the ends of the male list, and 56 lies just past the end of the female
  // one. Joint 2 is on neither list and keeps its weight of 1 throughout.
  const Case cases[] = {
      {2, 0, 0x56E, 0, 0, 1},  // male list: 40-56
      {2, 1, 0x56E, 0, 1, 1},  // female list: 40-55
      {0, 0, 0x56E, 1, 1, 1},  // not in danger
      {2, 0, 0x56F, 0, 0, 1},  // index 111 listed too
      {2, 0, 0x570, 1, 1, 1},  // index 112 not listed
  };
  for (const Case& c : cases) {
    // The weights go back to 1 before each case, because joints zeroed by an earlier case would
    // otherwise still read 0 where 1 is expected.
    for (u32 j = 0; j < player->mJointNum; ++j) {
      uModel::MotionJoint& joint = face.mpMotionJoint[j];
      joint.mRotTrack.mWeight = joint.mTransTrack.mWeight = joint.mScaleTrack.mWeight = 1.0f;
    }
    player->mDangerByte = c.skarn;  // the danger byte forces the danger state
    player->mSex = c.sex;
    face.mMotionNo = c.motion;
    // Called directly after the motion number is written, so the joint weights are worked out for
    // the new number without loading another motion.
    player->onMotionBound(uPlayer::kLayerFace);
    EXPECT_EQ(weightOf(40), c.joint40) << std::hex << c.motion;
    EXPECT_EQ(weightOf(56), c.joint56) << std::hex << c.motion;
    EXPECT_EQ(weightOf(2), c.joint2) << std::hex << c.motion;
  }
}
