// The blast-breakable barrier: which blasts count (a table of attackers and
// flags), the breakable byte, the host's break and the member that waits for
// it, and the break itself: parts, push-out, the strike and the end.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/flow/system/sFps.h"
#include "game/object/uOm0941.h"
#include "game/pawn/hit/DmgInfo.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/object/BareObjectTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

class Barrier : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    mShooter = std::make_unique<tPlainPlayer>();
    mShooter->setState(cUnit::kStateActive);
  }
  void TearDown() override {
    mShooter.reset();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  std::unique_ptr<uOm0941> make(u8 breakable = 1) {
    auto b = std::make_unique<Bare<uOm0941>>();
    b->setState(cUnit::kStateActive);
    EXPECT_TRUE(b->mHit.setup(b.get(), 2, true));
    cHit::Node* damage = b->mHit.addNode(cHit::Node::kTypeDamage, cNoxTree::kShapeSphere);
    cHit::Node* strike = b->mHit.addNode(cHit::Node::kTypeAttack, cNoxTree::kShapeSphere);
    for (cHit::Node* node : {damage, strike})
      if (node) {
        node->setUnit(b.get());
        node->mpHit = &b->mHit;
      }
    b->mHit.enableAllDamageNodes(true, 0, 0);
    b->init();
    b->mbBreakable = breakable;
    b->stepAction();
    return b;
  }
  void hit(uOm0941& b, u32 kind, u32 flags, s32 points = 1) {
    DmgInfo* record = b.mHit.getDmgInfo();
    ASSERT_NE(record, nullptr);
    record->Flag = true;
    record->mAttackerKindId = kind;
    record->Attribute1 = flags;
    record->DmgPoint = points;
    record->MutekiTimer = 0.0f;
    record->mpAttacker = mShooter.get();
  }
  std::unique_ptr<tPlainPlayer> mShooter;  // who fired the shell
  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
};

constexpr u32 kRocket = 0x07014400;   // item 324
constexpr u32 kGrenade = 0x07018300;  // item 387

TEST_F(Barrier, OnlyTheTwoShellsWithTheBlastFlagCount) {
  const struct {
    u32 mKind, mFlags;
    bool mCounts;
  } cases[] = {
      {kRocket, 0x2000, true},       {kGrenade, 0x2001, true},     {kRocket, 0x0400, false},
      {0x07014500, 0x2000, false},   {0x06014400, 0x2000, false},  {0x08018300, 0x2000, false},
      {0x07014401, 0x2000, true},  // the variant byte is not part of the id
  };
  for (const auto& c : cases) EXPECT_EQ(uOm0941::isBlast(c.mKind, c.mFlags), c.mCounts) << std::hex << c.mKind;

  auto b = make();
  EXPECT_EQ(b->mLife, 1);
  EXPECT_EQ(b->mActionNo, uOm0941::kActWait);
  EXPECT_EQ(b->getKindId(), 0x06094100u);
  EXPECT_EQ(uOm0941().getResourceCount(), 8u);
  EXPECT_STREQ(b->getResourceTable()[4].mpPath, "pawn\\om\\om0941\\havok\\om0941");
  hit(*b, kRocket, 0x400);
  b->stepAction();
  EXPECT_EQ(b->mLife, 1) << "no blast flag";
  auto locked = make(0);
  hit(*locked, kRocket, 0x2000);
  locked->stepAction();
  EXPECT_EQ(locked->mLife, 1) << "not breakable";
  EXPECT_EQ(locked->mActionNo, uOm0941::kActWait);
}

TEST_F(Barrier, TheHostBreaksItOnTheBlastAMemberWaitsForTheHost) {
  auto b = make();
  b->mbStrike = 1;
  hit(*b, kGrenade, 0x2000);
  b->stepAction();
  EXPECT_EQ(b->mLife, 0);
  EXPECT_EQ(b->mActionNo, uOm0941::kActBreak);
  EXPECT_EQ(b->mBreakerClassId, s32(kGrenade));
  // The break started in the same frame (nothing placed to drop).
  EXPECT_TRUE(b->mObjAdj.isAllSkip());
  EXPECT_FALSE(b->mHit.anyDamageNodeEnabled());
  EXPECT_EQ(b->mHit.getNode(1)->getHitParamId(), uOm0941::kStrikeHitParam);
  EXPECT_EQ(b->getState(), cUnit::kStateActive);
  b->stepAction();
  EXPECT_EQ(b->getState(), cUnit::kStateKill) << "gone the frame after";

  // On a member the blast takes the life, the host's request breaks it.
  game().mHostIndex = 0;
  game().mMemberIndex = 1;
  auto m = make();
  hit(*m, kRocket, 0x2000);
  m->stepAction();
  EXPECT_EQ(m->mLife, 0);
  EXPECT_EQ(m->mActionNo, uOm0941::kActWait);
  EXPECT_EQ(m->mBreakerClassId, -1);
  // A second blast in the break changes nothing.
  m->requestAction(uOm0941::kActBreak, 0);
  m->stepAction();
  hit(*m, kRocket, 0x2000);
  EXPECT_FALSE(m->onDamage());
  game().mMemberIndex = 0;
}

}  // namespace
