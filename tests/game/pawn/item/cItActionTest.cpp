// The item actions (base, throw with its bounce sounds and settling, drop,
// put) and the object-model actions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/object/uObjModel.h"
#include "game/pawn/item/cItAction.h"
#include "tests/game/pawn/item/ItemTestSupport.h"

namespace {

using namespace itemunittest;

// Checks the item actions on two levels. Some tests queue a request on an item (throwItem,
// dropDown, putDown) and advance it with stepAction, so the whole path from request to running
// action is covered. Others call one protected step of the throw on a bare TestThrow, after
// filling the item's parabola fields by hand. Items come from makeReady, which builds the action
// table before anything is fetched or stepped. Results are read from the item itself and from the
// counters of the sound system.
TEST(ItemAction, RecordsOfTheFiveActionsAndTheObjectActions) {
  const ZeDTI* actions[] = {&cItAction_it_act_wait::DTI, &cItAction_it_act_throw::DTI, &cItAction_it_act_get::DTI,
                            &cItAction_it_act_put::DTI, &cItAction_it_act_drop::DTI};
  for (const ZeDTI* record : actions) {
    EXPECT_EQ(record->getParent(), &cItAction::DTI) << record->getName();
    EXPECT_EQ(ZeDTI::findByName(record->getName(), nullptr), record);
  }
  EXPECT_EQ(cItAction::DTI.getParent(), &cAction::DTI);
  EXPECT_EQ(cOmAction_om_act_wait::DTI.getParent(), &cOmAction::DTI);
  EXPECT_EQ(cOmAction::DTI.getParent(), &cAction::DTI);
}

// The throw's rest and settle steps, reachable for the tests.
class TestThrow : public cItAction_it_act_throw {
public:
  using cItAction_it_act_throw::onContact;
  using cItAction_it_act_throw::onRest;
  using cItAction_it_act_throw::playBounceSound;
  using cItAction_it_act_throw::stepSettle;
};

class ItemActions : public ItemWorld {
protected:
  // An item whose table is built, its throw request filled by a request.
  uItem* makeReady(u32 id, ZeVector3 pos = {0, 50, 0}) {
    uItem* item = make(id, pos);
    item->buildActionTable(item->getActionTable(), item->getActionCount());
    return item;
  }
};

// The item gets a stale status word and a stale step number first, so a start that leaves either
// of them alone fails here.
TEST_F(ItemActions, StartKeepsOnlyAnItemOwnerAndClearsTheStatusWord) {
  uItem* item = makeReady(0x301);
  item->mActStatus = 0x5;
  cItAction* wait = static_cast<cItAction*>(item->getAction(uItem::kActWait));
  wait->mStep[0] = 3;
  wait->start();
  EXPECT_EQ(item->mActStatus, 0u);
  EXPECT_EQ(wait->mStep[0], 0);
  EXPECT_EQ(wait->getItem(), item);

  // An owner of another class is dropped at start, not at setOwner, so a later move of that action
  // has to cope with a null owner.
  uObjModel notAnItem;
  cItAction base;
  base.setOwner(&notAnItem);
  base.start();
  EXPECT_EQ(base.getOwner(), nullptr);
  base.move();  // no owner: nothing to mark

  cItAction plain;
  plain.setOwner(item);
  plain.start();
  plain.move();
  EXPECT_EQ(item->mActStatus, 0x30000000u) << "the base move marks the action done";
}

// Without an added velocity, stage 100 holds the item in place for the first move and stage 109
// does not; with one, stage 100 moves it too.
TEST_F(ItemActions, FirstThrowFrameMovesOnlyOnStage109OrWithAddedVelocity) {
  struct Case {
    s32 mStage;
    bool mAdded;
    bool mMoves;
  } const cases[] = {{100, false, false}, {109, false, true}, {100, true, true}};
  for (const Case& c : cases) {
    info().mProgress.mStage = c.mStage;
    uItem* item = makeReady(0x301, {0, 200, 0});
    item->throwItem(false, false, 0x301, 1, ZeVector3{100, 0, 0}, ZeVector3{0, 0, 0}, 0.5f, 0, false);
    item->stepAction();  // installs and starts the throw, then its first move
    if (c.mAdded) {
      // The first move ran; start again with an added velocity.
      auto* action = static_cast<cItAction_it_act_throw*>(item->getRunningAction());
      item->mPos = ZeVector3{0, 200, 0};
      action->start();
      // The velocity goes in after start and before move, so the move sees it whatever start does
      // to the parabola. It has no x part, so a change of x must come from the throw itself.
      item->mParabola.mAddSpd = ZeVector3{0, 0, 1};
      action->move();
    }
    ASSERT_EQ(item->getRunningAction()->getDTI(), &cItAction_it_act_throw::DTI);
    EXPECT_EQ(item->mPos.x != 0.0f, c.mMoves) << c.mStage << " " << c.mAdded;
  }
}

// For 0x301 the request number follows from two lookups: material 0x30 gives number 4, reflect
// power 1 gives variant 2, and getMaterialSe(4, 2) is 210. Power 0 and material 0 both look up to
// -1 and stay silent. Item 0x150 plays request 9 instead and passes the material word on as the
// owner mask.
TEST_F(ItemActions, BounceSoundsOfListedItemsAndMaterialSounds) {
  struct Case {
    u32 mId;
    u32 mMaterial;
    u32 mReflect;
    s32 mRequest;  // -1: nothing plays
    u32 mOwners;
  } const cases[] = {
      {0x150, 0x40000, 1, 9, 0x40000}, {0x150, 0x80000, 1, 9, 0x80000},
      {0x301, 0x30, 1, 210, 0},        {0x301, 0x30, 0, -1, 0},
      {0x301, 0x30, 2, 205, 0},        {0x301, 0x30, 7, 200, 0},
      {0x301, 0x0, 1, -1, 0},
  };
  for (const Case& c : cases) {
    uItem* item = makeReady(c.mId);
    item->mParabola.mScrMaterial = c.mMaterial;
    item->mParabola.RefrectPower = c.mReflect;
    item->mParabola.mbHitScr = 1;
    // The sound system lives through all the cases and mLastSe keeps the previous request, so only
    // the counter can show that a case played nothing.
    const u32 before = mSound->mSeRequestNum;
    TestThrow action;
    action.playBounceSound(item);
    if (c.mRequest < 0) {
      EXPECT_EQ(mSound->mSeRequestNum, before) << std::hex << c.mId << " " << c.mMaterial;
      continue;
    }
    ASSERT_EQ(mSound->mSeRequestNum, before + 1) << std::hex << c.mId << " " << c.mMaterial;
    EXPECT_EQ(mSound->mLastSe.mRequest, c.mRequest);
    EXPECT_EQ(mSound->mLastSe.mOwnerMask, c.mOwners);
  }
}

// The top byte alone does not decide the sound: 0x06F80100, 0x06F80302 and 0x06F80303 give 37, 38
// and 35. An item's own kind word gives 0.
TEST_F(ItemActions, UnitKindSoundsAndVariants) {
  struct Case {
    u32 mKindWord;
    s32 mSound;
  } const cases[] = {
      {0x01000000, 32}, {0x03001000, 33}, {0x06123400, 34}, {0x06F80303, 35}, {0x06DC00F0, 38},
      {0x06087502, 34}, {0x06087501, 36}, {0x06F80100, 37}, {0x06F80302, 38}, {0x07010600, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cItAction_it_act_throw::getUnitSoundNo(c.mKindWord), c.mSound) << std::hex << c.mKindWord;
  EXPECT_EQ(cItAction_it_act_throw::getSoundVariant(0), -1);
  EXPECT_EQ(cItAction_it_act_throw::getSoundVariant(1), 2);
  EXPECT_EQ(cItAction_it_act_throw::getSoundVariant(2), 1);
  EXPECT_EQ(cItAction_it_act_throw::getSoundVariant(3), 0);
  // 0x30 has bits 4 and 5 set and the answer is 4, the lower of them; a word without bits gives
  // -1.
  EXPECT_EQ(cItAction_it_act_throw::getMaterialNo(0x30), 4);
  EXPECT_EQ(cItAction_it_act_throw::getMaterialNo(0), -1);
  EXPECT_EQ(sNoxSound::getMaterialSe(4, 2), 210);
  // 38 is the last material number checked that has a sound; 39 must answer -1.
  EXPECT_EQ(sNoxSound::getMaterialSe(38, 0), 515);
  EXPECT_EQ(sNoxSound::getMaterialSe(39, 0), -1);
}

// The same surface treats items differently: 0x40000 swallows 0x150 but leaves 0x15A and 0x301
// lying, while 0x80000 swallows all three.
TEST_F(ItemActions, RestSinksIntoDeepAndSoftSurfaces) {
  struct Case {
    u32 mId;
    u32 mMaterial;
    bool mSinks;
  } const cases[] = {{0x15A, 0x40000, false}, {0x15A, 0x80000, true}, {0x150, 0x20000, true},
                     {0x150, 0x40000, true},  {0x301, 0x40000, false}, {0x301, 0x80000, true}};
  for (const Case& c : cases) {
    uItem* item = makeReady(c.mId);
    // The item has to start out drawn, or isDraw being false after a sink would prove nothing.
    item->mFlags |= cUnit::kFlagTrans | cUnit::kFlagVisible;
    item->mParabola.mScrMaterial = c.mMaterial;
    TestThrow action;
    action.onRest(item);
    EXPECT_EQ(item->mbSink[0], c.mSinks) << std::hex << c.mId << " " << c.mMaterial;
    EXPECT_EQ(item->isDraw(), !c.mSinks);
    // The settle step follows in both outcomes, so a sunk item passes through it as well.
    EXPECT_EQ(action.mStep[0], cItAction_it_act_throw::kSettle);
  }
}

// 1.553343 is 89 degrees in radians: 0x107 tips over to the side it already leans to, hence the
// two signs. 0x161 keeps its tilt, and 0x174 and 0x301 end level.
TEST_F(ItemActions, SettlingByKind) {
  struct Case {
    u32 mId;
    f32 mAngleX;
    f32 mEndX;
    f32 mEndRise;  // height gained
  } const cases[] = {
      {0x107, 0.3f, 1.553343f, 3.0f}, {0x107, -0.3f, -1.553343f, 3.0f}, {0x161, 0.3f, 0.3f, 3.0f},
      {0x174, 0.3f, 0.0f, 0.0f},      {0x301, 0.3f, 0.0f, 3.0f},
  };
  for (const Case& c : cases) {
    uItem* item = makeReady(c.mId, {0, 10, 0});
    item->setAngle(ZeVector3{c.mAngleX, 0.0f, 0.0f});
    TestThrow action;
    action.onRest(item);
    EXPECT_EQ(action.mSettleTime, 0.2f);
    // The target height is the rest height 10 plus 3 for every kind, even for 0x174, which ends at
    // 10 all the same.
    EXPECT_EQ(action.mSettleHeight, 13.0f);
    bool done = false;
    // The bound turns a settle that never ends into a failed assertion instead of a hang.
    for (int i = 0; i < 20 && !done; ++i) done = action.stepSettle(item);
    ASSERT_TRUE(done) << std::hex << c.mId;
    EXPECT_NEAR(item->getAngle().x, c.mEndX, 1e-5f) << std::hex << c.mId;
    EXPECT_NEAR(item->mPos.y, 10.0f + c.mEndRise, 1e-4f) << std::hex << c.mId;
  }
}

TEST_F(ItemActions, EraseOnLandingSettlesAtOnceOrHalvesTheTilt) {
  uItem* special = makeReady(0x161);
  special->mbEraseOnLanding = true;
  TestThrow first;
  // Contact comes before rest, as in a real landing. The zero settle time set here must survive
  // onRest, which otherwise leaves 0.2 as in the settling test.
  first.onContact(special, cParabola::kResultBounce);
  EXPECT_EQ(first.mSettleTime, 0.0f);
  EXPECT_EQ(special->mParabola.mDecay, 1.0f);
  first.onRest(special);
  EXPECT_EQ(first.mStep[0], cItAction_it_act_throw::kDone) << "no settle time: done at once";
  EXPECT_EQ(special->getState(), cUnit::kStateKill);

  uItem* other = makeReady(0x301);
  other->mbEraseOnLanding = true;
  other->setAngle(ZeVector3{0.4f, 0.2f, -0.6f});
  TestThrow second;
  // Any other item keeps half its tilt at the contact: 0.4 becomes 0.2 and -0.6 becomes -0.3.
  second.onContact(other, cParabola::kResultBounce);
  EXPECT_NEAR(other->getAngle().x, 0.2f, 1e-5f);
  EXPECT_NEAR(other->getAngle().z, -0.3f, 1e-5f);
  EXPECT_EQ(other->mParabola.mDecay, 1.0f);
}

TEST_F(ItemActions, DropLandsWithSnapSoundAndOffsetOrStaysAtRest) {
  struct Case {
    bool mPickUp;
    u32 mId;
    s32 mStage;
    s32 mSound;  // -1 none
  } const cases[] = {{true, 0x301, 100, 91}, {true, 0x506, 113, -1}, {true, 0x506, 100, 91}, {false, 0x301, 100, -1}};
  for (const Case& c : cases) {
    info().mProgress.mStage = c.mStage;
    uItem* item = makeReady(c.mId, {0, 30, 0});
    item->mDropItem.mItemSetInfo.SetOffset = ZeVector3{0, 2.0f, 0};
    item->mbSetUp = true;
    item->dropDown(false, false, u16(c.mId), 1);
    // Set after the request, so that dropDown cannot overwrite the value of the case.
    item->mbPickUpOnLanding = c.mPickUp;
    const u32 before = mSound->mSystemSeNum;
    // Stops on the very frame the step becomes 1, so the sound count covers the landing alone; 300
    // frames are ten seconds at the fixture's rate.
    for (int i = 0; i < 300; ++i) {
      item->stepAction();
      if (item->getRunningAction()->mStep[0] == 1) break;
    }
    ASSERT_EQ(item->getRunningAction()->mStep[0], 1) << "the drop came to rest";
    if (c.mSound < 0) {
      EXPECT_EQ(mSound->mSystemSeNum, before);
    } else {
      EXPECT_EQ(mSound->mSystemSeNum, before + 1);
      EXPECT_EQ(mSound->mLastSystemSe, c.mSound);
    }
    if (c.mPickUp) {
      EXPECT_NEAR(item->mPos.y, 2.0f, 1e-3f) << "ground plus the set offset";
    }
  }
}

TEST_F(ItemActions, PutEnablesPickUpOnceAndEndsTheGlowOfAThrownItem) {
  uItem* item = makeReady(0x301);
  item->mDropItem.mItemSetInfo.ItemId = 0x301;
  item->setupOnce();
  // An effect is switched on first, so that the handle of -1 expected later shows that the put
  // ended it.
  item->mDropItem.setEffect(true, item, false);
  item->putDown(true, true, 0x301, 2);
  EXPECT_FALSE(item->isPickUpActive());
  item->stepAction();
  EXPECT_TRUE(item->isPickUpActive());
  EXPECT_EQ(item->mDropItem.mEffectHandle, -1);
  EXPECT_EQ(item->mDropItem.mItemSetInfo.ItemNum, 2);
  // Pick-up is switched off by hand after the first frame; the second frame must not switch it on
  // again, so later changes from outside hold.
  item->setPickUpEnable(false);
  item->stepAction();
  EXPECT_FALSE(item->isPickUpActive()) << "only once";
}

TEST_F(ItemActions, ObjectActionsPlayMotionZeroAndMarkTheEnd) {
  uObjModel object;
  cOmAction base;
  base.setOwner(&object);
  object.mActStatus = 7;
  base.start();
  EXPECT_EQ(object.mActStatus, 0u);
  base.move();
  EXPECT_EQ(object.mActStatus, 0u);
  // The end of the motion is set by hand. Before it the base action leaves the status at 0, so the
  // done mark depends on this flag.
  object.mMotion[0].mState |= uModel::Motion::kStateReachedEnd;
  base.move();
  EXPECT_EQ(object.mActStatus, 0x30000000u);

  cOmAction_om_act_wait wait;
  wait.setOwner(&object);
  object.mActStatus = 0;
  wait.start();
  wait.move();
  EXPECT_EQ(object.mActStatus, 0u) << "the wait loops";
}

}  // namespace
