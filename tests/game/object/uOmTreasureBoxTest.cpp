// The treasure box: its class records, files and per-variant values, the
// closed box's zone and prompt, a press through the host's reservation to
// the opening and its end, the opening camera, what the box holds before
// and after, and a box spawned as finished.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/scenario/cSetInfoItem.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/uOmTreasureBox.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "render/resource/rModel.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

using Box = uOmTreasureBox;

// A flat floor at height 0 for the item manager's ground probe. It reports a hit only when the
// segment starts at or above 0 and ends at or below it, and the negated test also turns away NaN
// heights. The point lies straight below the start, so a slanted segment is not truly intersected.
// On a miss, out is left untouched.
bool boxGround(const ZeVector3& from, const ZeVector3& to, u32, sItem::GroundHit* out) {
  if (!(from.y >= 0.0f && to.y <= 0.0f)) return false;
  out->mPoint = ZeVector3(from.x, 0.0f, from.z);
  return true;
}

// Owns the boxes and the optional layout of one test. Nothing steps by itself: make() brings a box
// as far as its first action, and the tests then advance players and box by hand through frames().
class TreasureBox : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    // An eighth of a second is exact in binary, so 0.5 s is four frames and 1.0 s is eight without
    // rounding drift. The exact frame counts in the tests below depend on this value.
    sFps::get()->mDeltaSec = 0.125f;
    sItem::setGroundProbe(&boxGround);
  }
  void TearDown() override {
    // A player may still be running the box's opening action, so the players drop their actions
    // while the boxes still exist.
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    for (auto& box : mBoxes) {
      // The ids entered by make() are given back while the box pointer is still valid, before the
      // vector destroys the boxes.
      sObjModel::get()->releaseUnitIds(box.get());
      box->clearActions();
    }
    mBoxes.clear();
    // The set lists go before the layout they were entered from.
    sItem::get()->releaseSetLists();
    if (mpLayout) mpLayout->release();
    // The probe and the root directory outlive the fixture, so both are put back for whatever test
    // runs next.
    sItem::setGroundProbe(nullptr);
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  // A box of that class at (100, 105, 200), placement 0/9, initialised.
  template <class T> T* make(bool finished = false, s32 setArg = -1) {
    // The placement numbers, parameter and used mark are set before init() and the first step,
    // which settle the item joint and whether the box starts open. A setArg of -1 means not given
    // and leaves the class's own value.
    auto box = std::make_unique<T>();
    box->setState(cUnit::kStateActive);
    box->mPos = ZeVector3(100, 105, 200);
    box->mSetGroup = 0;
    box->mSetNo = 9;
    if (setArg != -1) box->mSetArg = setArg;
    box->mbUsed = finished ? 1 : 0;
    // The count of boxes so far plus one keeps the work ids distinct within a test: 1 for the
    // first box, 2 for the second.
    sObjModel::get()->entryWorkId(box.get(), 0, s32(mBoxes.size()) + 1);
    box->init();
    // This one step is enough for a test to read the wait action's zone and prompt straight after
    // make(), with no further frame.
    box->stepAction();
    // The raw pointer is taken before the move empties the unique_ptr. It stays valid when mBoxes
    // grows, because the vector moves the owners and not the boxes.
    T* out = box.get();
    mBoxes.emplace_back(std::move(box));
    return out;
  }
  // Reuses the slot's player if there is one, but puts control kind, life and position back each
  // time, so a loop can call it for every case. The place is 80 units from the box on its -z side,
  // where uOm088a has its zone.
  uPlayer* player(s32 slot) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = uPlayer::kControlPad;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    p->mLife = p->mLifeMax = 1000;
    p->mPos = ZeVector3(100, 0, 120);
    return p;
  }
  // Players step before the box in each frame, so the box sees what their actions did in that same
  // frame.
  void frames(Box* box, s32 n) {
    for (s32 i = 0; i < n; ++i) {
      for (s32 slot = 0; slot < 4; ++slot)
        if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->stepAction();
      box->stepAction();
    }
  }
  // A placed item of the box's placement numbers.
  uItem* placedItem(s32 setNo = 9) {
    uItem* item = sItem::get()->createById(7, 0x201, 0, 1);
    // A fatal assertion needs a function returning void, so the failure is recorded here and null
    // is returned for the caller to check.
    EXPECT_NE(item, nullptr);
    if (!item) return nullptr;
    item->setState(cUnit::kStateActive);
    item->mDropItem.mItemSetInfo.SetLotNo = 0;
    item->mDropItem.mItemSetInfo.SetNo = setNo;
    sItem::get()->update();
    return item;
  }
  // The action number tells which type the running action has, so it is checked before the cast.
  // The result is null in any other action, and the tests fetch it again after the action changes.
  const Box::cActWait* waitAction(Box* box) const {
    return box->mActionNo == Box::kActWait ? static_cast<const Box::cActWait*>(box->getRunningAction()) : nullptr;
  }
  const Box::cActOpen* openAction(Box* box) const {
    return box->mActionNo == Box::kActOpen ? static_cast<const Box::cActOpen*>(box->getRunningAction()) : nullptr;
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::vector<std::unique_ptr<Box>> mBoxes;
  // Set only by the test that places an item through a layout. It is kept as a member so that
  // TearDown releases it even when an assertion leaves that test early.
  rLayout* mpLayout = nullptr;
};

TEST_F(TreasureBox, ClassRecordsFilesAndTheValuesOfEachVariant) {
  EXPECT_EQ(Box::DTI.getFlags(), 1u);
  EXPECT_EQ(uOmTreasureBase::DTI.getFlags(), 1u);
  struct ClassCase {
    ZeDTI* record;
    u32 kind;
    u32 rows;
    const char* model;
  };
  const ClassCase classes[] = {
      {&uOm088a::DTI, 0x06f00601, 8, "pawn\\om\\om088a\\model\\om088A"},
      {&uOm088b::DTI, 0x06f00602, 8, "pawn\\om\\om088b\\model\\om088b"},
      {&uOm088c::DTI, 0x06f00603, 8, "pawn\\om\\om088c\\model\\om088c"},
      {&uOm088d::DTI, 0x06f00604, 8, "pawn\\om\\om088d\\model\\om088d"},
      {&uOm094b::DTI, 0x06f00605, 7, "pawn\\om\\om094b\\model\\om094B"},
      {&uOm0921::DTI, 0x06f00606, 7, "pawn\\om\\om0921\\model\\om0921"},
      {&uOm091f::DTI, 0x06f00609, 7, "pawn\\om\\om091f\\model\\om091F"},
      {&uOm08f0::DTI, 0x06f0060a, 8, "pawn\\om\\om08f0\\model\\om08F0"},
      {&uOm08f1::DTI, 0x06f0060b, 8, "pawn\\om\\om08f1\\model\\om08F1"},
      {&uOm08f2::DTI, 0x06f0060c, 8, "pawn\\om\\om08f2\\model\\om08F2"},
  };
  for (const ClassCase& c : classes) {
    EXPECT_EQ(c.record->getId(), c.kind);
    // The new object is owned here and dropped without init(), so only what the constructor and
    // the tables give is checked. A class that is not a box casts to null and stops the test.
    std::unique_ptr<ZeObject> object(c.record->newInstance());
    Box* box = object ? object->castTo<Box>() : nullptr;
    ASSERT_NE(box, nullptr) << std::hex << c.kind;
    EXPECT_EQ(box->getResourceCount(), c.rows) << std::hex << c.kind;
    EXPECT_STREQ(box->getResourceTable()[0].mpPath, c.model);
    EXPECT_EQ(box->getResourceTable()[0].mpClass, &rModel::DTI);
    EXPECT_EQ(box->getActionCount(), 2u);
    EXPECT_EQ(box->mSetArg, -1) << "no placement parameter until one is given";
  }
  // A file the class lacks keeps its row with a null path, so the later rows hold their indexes: 2
  // for the hit file, 6 for the effect list.
  uOm094b plain;
  EXPECT_EQ(plain.getResourceTable()[2].mpPath, nullptr) << "no hit file";
  EXPECT_EQ(plain.getResourceTable()[6].mpPath, nullptr) << "no effect list";
  // This class has its own model but takes motion and effect list from om0921.
  uOm091f borrowed;
  EXPECT_STREQ(borrowed.getResourceTable()[1].mpPath, "pawn\\om\\om0921\\motion\\om0921");
  EXPECT_STREQ(borrowed.getResourceTable()[6].mpPath, "effect\\cef\\om\\om0921");
  uOm088a havok;
  EXPECT_STREQ(havok.getResourceTable()[7].mpPath, "pawn\\om\\om088a\\havok\\om088a");

  const f32 pi = cSub::kPi;
  struct VariantCase {
    u32 variant;
    s32 setArg;
    s32 joint;
    f32 yaw, front;
    s32 camera;
    bool stageShape;
  };
  // Variant numbers follow the last hex digit of the class ids above: uOm094b ends in 5 and
  // uOm0921 in 6. For variant 6 the parameter picks the joint, 0 giving 2, 1 giving 3 and -1
  // giving no joint; variant 9 with parameter 7 also gives none. Variant 12 keeps joint 3 even
  // with parameter 0.
  const VariantCase variants[] = {
      {1, -1, 3, 0, 0, 0, true},   {2, -1, 3, 0, 0, 0, true},  {3, -1, 3, 0, 0, 0, true},
      {4, -1, 3, 0, 0, 3, true},   {5, -1, 3, pi, pi, 1, false}, {6, 0, 2, 0, pi, 2, false},
      {6, 1, 3, 0, pi, 2, false},  {6, -1, -1, 0, pi, 2, false}, {9, 7, -1, 0, pi, 2, false},
      {9, 0, 2, 0, pi, 2, false},  {7, 0, -1, 0, 0, 0, false},  {8, 1, -1, 0, 0, 0, false},
      {10, -1, 3, 0, 0, 4, false}, {12, 0, 3, 0, 0, 4, false},
  };
  for (const VariantCase& c : variants) {
    const Box::VariantRow row = Box::getVariantRow(c.variant, c.setArg);
    EXPECT_EQ(row.mItemJoint, c.joint) << c.variant << " / " << c.setArg;
    EXPECT_EQ(row.mItemYaw, c.yaw) << c.variant;
    EXPECT_EQ(row.mFrontAngle, c.front) << c.variant;
    EXPECT_EQ(row.mCameraSet, c.camera) << c.variant;
    EXPECT_EQ(row.mbStageShape, c.stageShape) << c.variant;
  }
  EXPECT_EQ(Box::getCameraSet(3).mStart, ZeVector3(0, 170, -120));
  EXPECT_EQ(Box::getCameraSet(2).mTarget, ZeVector3(-30, 100, 0));
  EXPECT_EQ(Box::getCameraSet(9).mStart, Box::getCameraSet(0).mStart) << "any other set is set 0";
}

TEST_F(TreasureBox, AClosedBoxOffersItsFrontZoneAndPromptAndSeatsByVariant) {
  struct ZoneCase {
    Box* box;
    ZeVector3 offset;
    f32 front;
  };
  // The box stands at height 105, so an offset of -105 puts the zone on the floor. The sign of z
  // follows the front angle: with front 0 the zone is at -75, with front pi at +75.
  const ZoneCase cases[] = {{make<uOm088a>(), ZeVector3(0, -105, -75), 0.0f},
                            {make<uOm094b>(), ZeVector3(0, -105, 75), cSub::kPi}};
  for (const ZoneCase& c : cases) {
    const Box::cActWait* wait = waitAction(c.box);
    ASSERT_NE(wait, nullptr);
    ASSERT_NE(wait->mpZone, nullptr);
    const cAreaHit& zone = *wait->mpZone;
    EXPECT_EQ(zone.mFlags, 0x0b200010u);
    // A zone that follows its owner all the time keeps its place as its
    // offset in the owner's frame.
    EXPECT_NEAR(zone.mPosition.x, c.offset.x, 1e-4f);
    EXPECT_NEAR(zone.mPosition.y, c.offset.y, 1e-4f);
    EXPECT_NEAR(zone.mPosition.z, c.offset.z, 1e-4f);
    EXPECT_FLOAT_EQ(zone.mCheckAngle, c.front);
    EXPECT_NEAR(zone.mCheckRange, 160.0f * cSub::kPi / 180.0f, 1e-5f);
    ASSERT_NE(wait->mpPrompt, nullptr);
    EXPECT_EQ(wait->mpPrompt->mEnable, 1);
    // Player slots run from 0 to 3, so 4 names no single player; the opening's prompt carries the
    // opener's slot instead.
    EXPECT_EQ(wait->mpPrompt->mPlayer, 4);
    EXPECT_EQ(wait->mpPrompt->mKindNo, 0x21);
    EXPECT_EQ(wait->mpPrompt->mMode, 1);
    EXPECT_EQ(wait->mpPrompt->mCheckCode, 0x101);
    EXPECT_EQ(wait->mpPrompt->mMessage, 0xbf);
    EXPECT_FALSE(c.box->getOmFlag());
  }
  EXPECT_EQ(cases[1].box->mItemYaw, cSub::kPi);
  EXPECT_EQ(cases[1].box->mItemJoint, 3);
  EXPECT_EQ(make<uOm0921>()->mItemJoint, -1) << "placed without a parameter: the box's own frame";
  // The parameter passes through the variant row, so 0 seats the item at joint 2.
  EXPECT_EQ(make<uOm0921>(false, 0)->mItemJoint, 2);
}

TEST_F(TreasureBox, APressOpensUnderTheHostsReservationAndTheSecondPresserIsRefused) {
  uItem* first = placedItem();
  uItem* second = placedItem();
  uItem* foreign = placedItem(10);
  ASSERT_TRUE(first && second && foreign);
  Box* box = make<uOm088a>();
  ASSERT_EQ(box->mItemList.size(), 2u);
  EXPECT_FALSE(first->mDropItem.mbPickUpOn) << "held in the box until it opens";
  EXPECT_FALSE(second->mDropItem.mbPickUpOn);
  uPlayer* a = player(0);
  uPlayer* b = player(1);
  // The callback is called directly, without a real button. The reservation bit and the new action
  // number are both there when it returns, before any frame runs.
  Box::onWaitPromptPress(box, 0, 0, 0, 0.0f);
  EXPECT_TRUE(box->testPlayerBit(0));
  EXPECT_EQ(box->mActionNo, Box::kActOpen);
  frames(box, 2);
  EXPECT_TRUE(a->isEventActionOf(&Box::cEventOpen::DTI));
  // The low four bits stand for the players' views. Going from 15 to 14 clears bit 0, the opener's
  // own, and leaves the box's opener visible to the other three.
  EXPECT_EQ(a->getTransView() & 15u, 14u) << "the opener is hidden in its own view";
  // The second presser waits, is refused and goes back to its action 0.
  Box::onWaitPromptPress(box, 1, 0, 0, 0.0f);
  frames(box, 1);
  EXPECT_FALSE(b->isEventActionOf(&cOmEventPL_ActPre::DTI));
  EXPECT_FALSE(b->isEventActionOf(&Box::cEventOpen::DTI));
  EXPECT_EQ(box->mActionNo, Box::kActOpen);
  // The end prompt is disabled for 0.5 s (no motion ever ends here), then a
  // press ends the opening at once.
  const Box::cActOpen* open = openAction(box);
  ASSERT_NE(open, nullptr);
  ASSERT_NE(open->mpPrompt, nullptr);
  EXPECT_EQ(open->mpPrompt->mPlayer, 0);
  EXPECT_EQ(open->mpPrompt->mKindNo, 2);
  EXPECT_EQ(open->mpPrompt->mMessage, 0x100);
  EXPECT_EQ(open->mpPrompt->mEnable, 0);
  // The checks fall five and eight frames after the press, on either side of the moment the prompt
  // is enabled.
  frames(box, 2);
  EXPECT_EQ(open->mpPrompt->mEnable, 0);
  frames(box, 3);
  EXPECT_EQ(open->mpPrompt->mEnable, 1);
  // The enabled prompt alone frees nothing; the items can be picked up only when the opening ends.
  EXPECT_FALSE(first->mDropItem.mbPickUpOn);
  Box::onOpenPromptPress(box, 0, 0, 0, 0.0f);
  frames(box, 2);
  EXPECT_EQ(box->mActionNo, Box::kActWait);
  EXPECT_TRUE(box->getOmFlag());
  EXPECT_EQ(box->OmFlag, Box::kOmFlagOpened);
  EXPECT_EQ(waitAction(box)->mpPrompt, nullptr) << "an open box offers nothing";
  EXPECT_TRUE(first->mDropItem.mbPickUpOn);
  EXPECT_TRUE(second->mDropItem.mbPickUpOn);
  EXPECT_FALSE(foreign->mDropItem.mbPickUpOn);
  EXPECT_FALSE(a->isEventActionOf(&Box::cEventOpen::DTI));
  EXPECT_EQ(a->getTransView() & 15u, 15u);
  // Life drops only once both items are gone.
  first->kill();
  frames(box, 2);
  EXPECT_GT(box->mLife, 0);
  second->setState(cUnit::kStateDelete);
  frames(box, 2);
  EXPECT_EQ(box->mLife, 0);
}

TEST_F(TreasureBox, TheOpeningEndsByItselfForAnAIPartnerAGrabAndAfterTheWait) {
  struct EndCase {
    const char* name;
    s32 kind;
    u32 status;
    bool motionEnds;
    s32 framesToEnd;
  };
  // Frames of 0.125 s until the box is open: the frame that starts the
  // opening runs step 0; the end is requested in a step and runs on the
  // next frame. The lid's motion ending in step 1 leaves 1.0 s to step 2's
  // end; without it the player's press is the only way out.
  const EndCase cases[] = {{"AI partner", uPlayer::kControlComputer, 0, false, 3},
                           {"grabbed", uPlayer::kControlPad, 1, false, 2},
                           {"after the motion", uPlayer::kControlPad, 0, true, 13},
                           {"no motion", uPlayer::kControlPad, 0, false, 0}};
  for (const EndCase& c : cases) {
    Box* box = make<uOm088a>();
    // The same player serves all the cases; player() sets it back to pad control and the case then
    // overrides that.
    uPlayer* a = player(0);
    a->mControlKind = c.kind;
    a->mStatus = c.status;
    box->onRequest(0, Box::kWhatOpen, 0);
    ASSERT_EQ(box->mActionNo, Box::kActOpen) << c.name;
    s32 n = 0;
    while (!box->getOmFlag() && n < 40) {
      a->stepAction();
      a->mStatus |= c.status;  // held by a grab all along
      box->stepAction();
      // No motion file exists to reach its end, so the mark is set by hand after the box's second
      // step and is first seen in its third. The 11 frames left of the 13 cover the 1.0 s wait,
      // which is eight, and the step changes.
      if (c.motionEnds && n == 1) box->mMotion[0].mState |= uModel::Motion::kStateReachedEnd;
      ++n;
    }
    // A count of 0 stands for a box still closed when the loop gives up after 40 frames, which is
    // 5 s.
    EXPECT_EQ(box->getOmFlag() ? n : 0, c.framesToEnd) << c.name;
    a->mStatus = 0;
  }
}

TEST_F(TreasureBox, TheCameraCutsInOnceAndMovesToTheEndEyeInOneSecond) {
  Box* box = make<uOm094b>();
  // With angle 0 the camera offsets add straight to the box's position. No frame runs before the
  // camera step, so the matrices are refreshed by hand, local before world.
  box->setAngleY(0.0f);
  box->updateLocalMatrix();
  box->updateWorldMatrix();
  box->mCamTime = 0.0f;
  uCameraCallback::Request request;
  Box::openCameraStep(box, &request);
  EXPECT_EQ(request.mbBlend, 1) << "the first call cuts";
  EXPECT_EQ(request.mFov, 40.0f);
  EXPECT_NEAR(request.mEye.x, 100.0f, 1e-3f);
  EXPECT_NEAR(request.mEye.y, 105.0f + 150.0f, 1e-3f);
  EXPECT_NEAR(request.mEye.z, 200.0f + 180.0f, 1e-3f);
  EXPECT_NEAR(request.mTarget.y, 205.0f, 1e-3f);
  // Ten calls make 1.25 s, two more than the eight the move takes, so the eye must stop at its end
  // instead of running past it. It rises from 255 to 305 and moves in from z 380 to 320.
  for (s32 i = 0; i < 10; ++i) {
    // A cleared request shows that each call fills it anew; otherwise the 1 from the first call
    // could linger in mbBlend.
    request = {};
    Box::openCameraStep(box, &request);
    EXPECT_EQ(request.mbBlend, 0) << i;
  }
  EXPECT_EQ(box->mCamDone, 1);
  EXPECT_NEAR(request.mEye.y, 105.0f + 200.0f, 1e-3f) << "the end eye stays";
  EXPECT_NEAR(request.mEye.z, 200.0f + 120.0f, 1e-3f);
}

TEST_F(TreasureBox, APlacementItemIsMadeInsideAndABoxSpawnedFinishedStartsOpenAndEmpty) {
  mpLayout = new rLayout;
  auto* record = new cSetInfoItem;
  record->mItemSet.ItemId = 0x201;
  record->mItemSet.ItemNum = 30;
  record->mItemSet.SetType = cItemSetInfo::kSetObjectHeld;
  // These are the numbers make() gives the box, which is how the record finds it. The list is
  // entered before the box is made.
  record->mItemSet.SetLotNo = 0;
  record->mItemSet.SetNo = 9;
  mpLayout->addSetInfo(new rLayout::SetInfo("uIt0201", record));
  sItem::get()->entrySetList(mpLayout);
  Box* box = make<uOm088a>();
  sItem::get()->update();
  // A serial of -1 means no item, and the cast below would turn it into a huge unsigned number, so
  // the test stops here first. An item made by the box is kept by serial and not in mItemList.
  ASSERT_GE(box->mItemSerial, 0);
  EXPECT_TRUE(box->mItemList.empty());
  uItem* held = sItem::get()->findBySerial(u32(box->mItemSerial));
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->getParent(), box) << "seated in the box";
  EXPECT_EQ(held->mParentNo, 3);
  // The mark is set by hand so that the opening has something to take away; the checks below
  // expect it replaced by kItemToZoneFlag.
  if (cAreaHit* zone = held->mDropItem.mpAreaHit) zone->mFlags |= Box::kItemFromZoneFlag;
  box->onRequest(0, Box::kWhatOpen, 0);  // no player: nothing, nothing reserved
  EXPECT_EQ(box->mActionNo, Box::kActWait);
  EXPECT_EQ(box->getSharedBits(), 0u);
  player(0);
  box->onRequest(0, Box::kWhatOpen, 0);
  frames(box, 2);
  box->onRequest(0, Box::kWhatFinish, 0);
  frames(box, 1);
  EXPECT_TRUE(box->getOmFlag());
  EXPECT_TRUE(held->mDropItem.mbPickUpOn);
  if (const cAreaHit* zone = held->mDropItem.mpAreaHit) {
    EXPECT_FALSE(zone->mFlags & Box::kItemFromZoneFlag);
    EXPECT_TRUE(zone->mFlags & Box::kItemToZoneFlag);
  }
  frames(box, 2);
  EXPECT_GT(box->mLife, 0) << "the item is still there";
  held->kill();
  sItem::get()->update();
  frames(box, 1);
  EXPECT_EQ(box->mLife, 0);

  // The set list still holds an item for placement 0/9, yet a box that starts used makes none and
  // its serial stays -1.
  Box* done = make<uOm088a>(true);
  EXPECT_TRUE(done->getOmFlag());
  EXPECT_EQ(done->OmFlag, Box::kOmFlagOpened);
  EXPECT_EQ(done->mItemSerial, -1);
  EXPECT_EQ(waitAction(done)->mpPrompt, nullptr);
  // An opened and emptied box drops to life 0, as above. This one is open and empty from the
  // start, so its life is compared across two frames to show that the drop does not apply.
  const s32 life = done->mLife;
  frames(done, 2);
  EXPECT_EQ(done->mLife, life) << "a finished box keeps its life";
}

}  // namespace
