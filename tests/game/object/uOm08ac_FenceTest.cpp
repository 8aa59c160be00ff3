// The falling fence: which hits knock it (a table), that a knock alone does
// not make it fall, and the fall's timing: removable after 4 s, gone only
// once the placed-object system asks; all without a navigation mesh.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/flow/system/sFps.h"
#include "game/object/uOm08ac_Fence.h"
#include "game/pawn/hit/DmgInfo.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/object/BareObjectTestSupport.h"

namespace {

// Steps a single fence by hand inside a co-op test world, with model files looked up under a
// temporary root. make() returns it active, with one damage node and its first step already run;
// hit() then writes a damage record straight into the fence, and the following moveObject() acts
// on it. The tests read the outcome from the fence's action, its flags and its unit state. The
// frame time is fixed at a thirtieth of a second, so counted steps stand for seconds.
class Fence : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
  }
  void TearDown() override {
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  std::unique_ptr<uOm08ac_Fence> make() {
    auto f = std::make_unique<Bare<uOm08ac_Fence>>();
    f->setState(cUnit::kStateActive);
    // The hit object and its one sphere node are built by hand here, and the node has to point
    // back at both the fence and its hit object.
    EXPECT_TRUE(f->mHit.setup(f.get(), 1, true));
    if (cHit::Node* node = f->mHit.addNode(cHit::Node::kTypeDamage, cNoxTree::kShapeSphere)) {
      node->setUnit(f.get());
      node->mpHit = &f->mHit;
    }
    f->init();
    f->moveObject();
    return f;
  }
  static void hit(uOm08ac_Fence& f, u32 kind, u32 flags) {
    // The record has to be filled in before the step that should see it.
    DmgInfo* record = f.mHit.getDmgInfo();
    ASSERT_NE(record, nullptr);
    record->Flag = true;
    record->mAttackerKindId = kind;
    record->Attribute1 = flags;
  }
  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
};

TEST_F(Fence, OnlyTheClubWithTheKnockBitKnocksItAndAKnockAloneDoesNotFell) {
  // The first two rows both carry bit 0x400 (0x1400 is 0x1000 plus 0x400), and their kinds differ
  // in the last digit alone. The third has the right kind without the bit; the others have the bit
  // with another kind.
  const struct {
    u32 mKind, mFlags;
    bool mKnocks;
  } cases[] = {{0x07015800, 0x400, true},  {0x07015801, 0x1400, true}, {0x07015800, 0x200, false},
               {0x07015900, 0x400, false}, {0x06015800, 0x400, false}, {0, 0x400, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mKind);
    EXPECT_EQ(uOm08ac_Fence::isKnockingHit(c.mKind, c.mFlags), c.mKnocks);
    auto f = make();
    EXPECT_EQ(f->mActionNo, uOm08ac_Fence::kActWait);
    EXPECT_EQ(f->mHitSetGroup[1], 1024u);
    hit(*f, c.mKind, c.mFlags);
    f->moveObject();
    EXPECT_EQ(f->isFallen(), c.mKnocks);
    EXPECT_EQ(f->getOmFlag(), c.mKnocks) << "the script reads the knock as its flag";
    // Thirty steps make one second, enough for a fall wrongly started by the knock to show in the
    // action number.
    for (u32 i = 0; i < 30; ++i) f->moveObject();
    EXPECT_EQ(f->mActionNo, uOm08ac_Fence::kActWait) << "only the fall action fells it";
  }
}

TEST_F(Fence, ItFallsIsRemovableAfterFourSecondsAndGoesWhenAsked) {
  auto f = make();
  f->requestAction(uOm08ac_Fence::kActFall, 0);
  f->moveObject();
  EXPECT_TRUE(f->mHit.mSleep);
  EXPECT_TRUE(f->mObjAdj.isAllSkip());
  u32 frames = 1;
  // The limit of 300 ends the loop for a fence that stays unremovable; the frame count below then
  // fails the test.
  while (!f->mbRemovable && frames < 300) {
    f->moveObject();
    ++frames;
  }
  // Four seconds at 30 steps each are 120, and the step that started the fall is counted too,
  // which gives 121.
  EXPECT_NEAR(f32(frames), 121.0f, 2.0f);
  for (u32 i = 0; i < 300; ++i) f->moveObject();
  EXPECT_EQ(f->getState(), cUnit::kStateActive) << "kept until the placed-object system asks";
  f->mbRemoveRequest = 1;
  f->moveObject();
  EXPECT_EQ(f->getState(), cUnit::kStateKill);
}

}  // namespace
