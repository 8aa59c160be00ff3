// The invisible placed kinds: the hit volume (its node from the placed
// members, the hits it takes and ignores, the attack it arms), the push-out
// volume (its node and the stage collision it enters every frame) and the
// load-item marker (its hidden item, made again whenever it is gone).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/object/ZePropertyList.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/system/sFps.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/object/uOmHitCheck.h"
#include "game/object/uOmLoadItem.h"
#include "game/object/uOmObjAdjust.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/item/uItem.h"
#include "game/view/collision/sNoxCollision.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/flow/manager/sItemTestSupport.h"
#include "tests/game/pawn/PawnTestWorld.h"

namespace {

class OmHitVolume : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 60.0f;
    for (auto* unit : {&mpVolume, &mpParent, &mpOther}) {
      *unit = std::make_unique<uOmHitCheck>();
      (*unit)->setState(cUnit::kStateActive);
    }
    mpVolume->setParentWork(mpParent.get());
  }
  void TearDown() override {
    mpVolume->clearActions();
    for (auto* unit : {&mpVolume, &mpParent, &mpOther}) unit->reset();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  // A fresh hit of `points` from `attacker` with the attribute bits.
  void hit(cUnit* attacker, s32 points, u32 bits = 0) {
    DmgInfo* record = mpVolume->mHit.getDmgInfo();
    ASSERT_NE(record, nullptr);
    record->Flag = true;
    record->DmgPoint = points;
    record->Attribute1 = bits;
    record->setAttacker(attacker);
  }

  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::unique_ptr<uOmHitCheck> mpVolume;
  // Attackers: the volume's parent unit and another unit.
  std::unique_ptr<uOmHitCheck> mpParent, mpOther;
};

TEST_F(OmHitVolume, DefaultsAndTheNodeBuiltFromThePlacedMembers) {
  uOmHitCheck& o = *mpVolume;
  EXPECT_EQ(uOmHitCheck::DTI.getId(), 0x06f10000u);
  EXPECT_EQ(o.mbIgnoreOwn, 1);
  EXPECT_EQ(o.mType, 1);
  EXPECT_EQ(o.mShape, 0);
  EXPECT_EQ(o.mRadius, 100.0f);
  EXPECT_EQ(o.mHitSetGroup[0], 0u);
  EXPECT_EQ(o.mHitSetGroup[1], 0xFFFF0DFFu);
  EXPECT_EQ(o.mLife, 1);
  // The applier's setters come before init: the node takes them then.
  o.mShape = cNoxTree::kShapeCapsule;
  o.setCheckPointA({0, 10, 0});
  o.setCheckPointB({0, 90, 0});
  o.setCheckPointB({0, 1e8f, 0});  // refused: the point before stays
  o.setCheckWord(50.0f);
  nettest::sentLog().forget();
  o.init();
  ASSERT_EQ(o.mHit.getUsedCount(), 1u);
  cHit::Node* node = o.mHit.getNode(0);
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->isDamage());
  EXPECT_TRUE(node->mEntry);
  EXPECT_EQ(node->mShape, u32(cNoxTree::kShapeCapsule));
  EXPECT_EQ(node->getJnt0(), -1);
  EXPECT_EQ(node->getJnt1(), -1);
  EXPECT_EQ(node->getOffset(1).y, 90.0f);
  EXPECT_EQ(node->mRadius, 50.0f);
  EXPECT_EQ(node->mAttackMask, 0u);
  EXPECT_EQ(node->mDamageMask, 0xFFFF0DFFu);
  EXPECT_EQ(node->getUnit(), &o);
  EXPECT_TRUE(o.mObjAdj.isAllSkip()) << "a hit volume pushes nothing";
  EXPECT_EQ(o.mActionNo, 0);
  EXPECT_EQ(o.getActionCount(), 1u);

  // Later setters write node 0 at once; the hit words every node.
  node->mContactByte = 1;
  o.setCheckWord(70.0f);
  EXPECT_EQ(node->mRadius, 70.0f);
  EXPECT_EQ(node->mContactByte, 0);
  o.setCheckPointA({5, 0, 0});
  EXPECT_EQ(node->getOffset(0).x, 5.0f);
  o.setHitWordA(0x12);
  o.setHitWordB(0x34);
  EXPECT_EQ(node->mAttackMask, 0x12u);
  EXPECT_EQ(node->mDamageMask, 0x34u);
  EXPECT_EQ(o.mHitSetGroup[1], 0x34u);
}

TEST_F(OmHitVolume, HitsTakenAndIgnored) {
  uOmHitCheck& o = *mpVolume;
  o.init();
  o.mIgnoreMask = 0x8;
  struct Case {
    const char* mName;
    cUnit* mAttacker;
    u32 mBits;
    u8 mIgnoreOwn;
    bool mTaken;
  };
  const Case cases[] = {
      {"from another unit", mpOther.get(), 0, 1, true},
      {"from itself", mpVolume.get(), 0, 1, false},
      {"from its parent", mpParent.get(), 0, 1, false},
      {"from its parent, not ignoring its own", mpParent.get(), 0, 0, true},
      {"meeting the ignore mask", mpOther.get(), 0x18, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    o.mLife = 1;
    o.mbIgnoreOwn = c.mIgnoreOwn;
    o.mbHit = 1;
    hit(c.mAttacker, 30, c.mBits);
    EXPECT_EQ(o.onDamage(), c.mTaken);
    EXPECT_EQ(o.mbHit, c.mTaken ? 1 : 0) << "the flag tells this step only";
    EXPECT_EQ(o.mLife, c.mTaken ? 0 : 1) << "30 points from 1 leave 0";
  }
  // Through the step: a hit before the action step; no hit, the flag clears.
  o.mLife = 1;
  o.mbIgnoreOwn = 1;
  hit(mpOther.get(), 30);
  o.stepAction();
  EXPECT_EQ(o.mbHit, 1);
  EXPECT_EQ(o.mLife, 0);
  hit(mpOther.get(), 30);
  o.stepAction();
  EXPECT_EQ(o.mLife, 0) << "kept at 0";
  o.mHit.getDmgInfo()->Flag = false;
  o.stepAction();
  EXPECT_EQ(o.mbHit, 0);
}

TEST_F(OmHitVolume, TheAttackFlagArmsEveryAttackNodeEachFrame) {
  struct Case {
    u8 mType;
    u32 mAttack;
    bool mActive, mArmed;
  };
  const Case cases[] = {
      {0, 1, false, true},   // an attack node: inactive, armed by the flag
      {0, 0, false, false},  // left as the hit pass left it
      {1, 1, true, true},    // a damage node is no attack node: stays on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int(c.mType) << " attack " << c.mAttack);
    uOmHitCheck o;
    o.setState(cUnit::kStateActive);
    o.mType = c.mType;
    o.mAttack = c.mAttack;
    o.init();
    cHit::Node* node = o.mHit.getNode(0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->mEntry, c.mActive);
    for (int frame = 0; frame < 2; ++frame) {
      o.moveAfter();  // every attack node off after the hit pass
      o.stepAction();
      EXPECT_EQ(node->mEntry, c.mArmed) << "frame " << frame;
      if (c.mType == 0 && c.mArmed) {
        EXPECT_EQ(node->mAttackMask, 0xFFFF0DFFu);
      }
    }
    o.clearActions();
  }
}

// The post of the training corner: a capsule of radius 40 from the ground
// to 180 up, at (-300, 0, 0), crossed by a line at height 100.
TEST(OmPushOutVolume, ItsShapeStopsTheStageQueriesEveryFrameOnceSetUp) {
  gametest::ModelRoot root;
  sResource resources;
  resources.setRootDirectory(root.string().c_str());
  pawntest::TestWorld world;
  auto stops = [&] {
    ZeVector3 hitPoint;
    ZePlane plane;
    sNoxCollision::HitPolygon polygon;
    return world->checkLine(ZeSegment({-300, 100, 200}, {-300, 100, -200}), &hitPoint, &plane, &polygon, 1,
                            0x3fffff00, 1) != 0;
  };
  struct Case {
    u8 mShape;
    bool mBuilt;
  };
  for (const Case c : {Case{cNoxTree::kShapeCapsule, true}, Case{9, false}}) {
    SCOPED_TRACE(int(c.mShape));
    uOmObjAdjust post;
    post.setState(cUnit::kStateActive);
    EXPECT_EQ(post.mRadius, 100.0f);
    post.mPos = ZeVector3(-300, 0, 0);
    post.mShape = c.mShape;
    post.setRadius(40.0f);
    post.setPoint0({0, 0, 0});
    post.setPoint1({0, 180, 0});
    post.setPoint1({0, -1e9f, 0});  // refused
    EXPECT_EQ(post.mPos1.y, 180.0f);
    post.updateLocalMatrix();
    post.updateWorldMatrix();
    post.init();
    EXPECT_FALSE(post.mObjAdj.isAllSkip());
    EXPECT_EQ(post.mActionNo, 0);
    cObjAdj::Node* node = post.mObjAdj.getNode(0);
    ASSERT_EQ(node != nullptr, c.mBuilt);
    if (node) {
      EXPECT_TRUE(node->mEntry);
      EXPECT_EQ(node->mAttr1, 2u);
      EXPECT_EQ(node->mWeight, 100.0f);
      EXPECT_EQ(node->mRadius, 40.0f);
      EXPECT_EQ(node->getJnt0(), -1);
      node->update();
    }
    for (int frame = 0; frame < 2; ++frame) {
      world->beginFrame();
      post.stepAction();
      world->move();
      EXPECT_EQ(stops(), c.mBuilt) << "frame " << frame;
      // Its own entered shape does not push it away.
      post.applyMove();
      EXPECT_EQ(post.mPos, ZeVector3(-300, 0, 0)) << "frame " << frame;
    }
    post.clearActions();
  }
}

class OmLoadItem : public itemtest::ItemWorld {
protected:
  void SetUp() override {
    ItemWorld::SetUp();
    // The items' pick-up zones.
    if (!sAreaHit::get()) mpAreas = std::make_unique<sAreaHit>();
    if (!sResource::get()) mpResources = std::make_unique<sResource>();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    setFrameSec(1.0f / 60.0f);
  }
  void TearDown() override {
    if (mpMarker) mpMarker->clearActions();
    mpMarker.reset();
    mpResources.reset();
    ItemWorld::TearDown();
    mpAreas.reset();
  }
  uOmLoadItem& marker(u32 itemId) {
    mpMarker = std::make_unique<uOmLoadItem>();
    mpMarker->setState(cUnit::kStateActive);
    mpMarker->mPos = ZeVector3(0, 0, -1150);
    mpMarker->setAngle(ZeVector3(0, 0.5f, 0));
    mpMarker->mItemId = itemId;
    mpMarker->init();
    return *mpMarker;
  }
  // One frame of the marker: its action step.
  void frame() { mpMarker->stepAction(); }

  gametest::ModelRoot mRoot;
  std::unique_ptr<sAreaHit> mpAreas;
  std::unique_ptr<sResource> mpResources;
  std::unique_ptr<uOmLoadItem> mpMarker;
};

TEST_F(OmLoadItem, PropertiesAndTheIdThatMakesNothing) {
  uOmLoadItem probe;
  ZePropertyList list;
  probe.registerProperties(&list);
  ASSERT_NE(list.findByName("ItemId"), nullptr);
  EXPECT_EQ(list.findByName("ObjModelMember"), nullptr) << "the object base's properties are left out";
  EXPECT_EQ(probe.mItemId, 0x100u);
  EXPECT_EQ(uOmLoadItem::DTI.getId(), 0x06f10700u);

  uOmLoadItem& o = marker(0x100);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(o.mActionNo, uOmLoadItem::kActItemLoad) << "stays in action 1 for good";
  EXPECT_EQ(o.getItem(), nullptr);
}

TEST_F(OmLoadItem, AHiddenItemAtTheMarkerMadeAgainWhenGone) {
  // Only the low 16 bits name the item.
  uOmLoadItem& o = marker(0x30201);
  frame();  // action 0: no item, asks for action 1
  EXPECT_EQ(o.getItem(), nullptr);
  frame();  // action 1 makes it and goes back to 0
  uItem* first = o.getItem();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getDTI()->getId(), 0x07020100u);
  EXPECT_EQ(first->mPos.z, -1150.0f);
  EXPECT_FLOAT_EQ(first->getAngle().y, 0.5f);
  EXPECT_FALSE(first->isDraw()) << "hidden";
  const cItemSetInfo& info = first->mDropItem.mItemSetInfo;
  EXPECT_EQ(info.EffType, 1);
  EXPECT_EQ(info.mLifeTime, -1.0f);
  EXPECT_EQ(info.ItemFlagNo, -1);
  EXPECT_EQ(info.SetLotNo, -1);
  EXPECT_EQ(info.SetNo, -1);
  EXPECT_EQ(o.mActionNo, uOmLoadItem::kActWait);
  // Its own set-up keeps it at the marker and lets players take it.
  first->setupOnce();
  EXPECT_TRUE(first->isPickUpActive()) << "the marker's item cannot be picked up";
  EXPECT_EQ(first->mPos.z, -1150.0f);
  frame();
  frame();
  EXPECT_EQ(o.getItem(), first) << "one item at a time";

  // Removed: the next frame asks again, the one after makes a new one.
  first->kill();
  frame();
  frame();
  uItem* second = o.getItem();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  // The marker's removal leaves its item.
  mpMarker->preDelete();
  mpMarker.reset();
  EXPECT_TRUE(second->isAlive());
}

TEST_F(OmLoadItem, AnIdOfNoItemClassRetriesEveryFrame) {
  uOmLoadItem& o = marker(0x4ff);
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_EQ(o.getItem(), nullptr);
  EXPECT_EQ(o.mActionNo, uOmLoadItem::kActItemLoad);
}

}  // namespace
