// The player's hit filter as one table per rule: an inactive partner, the
// versus owner, attack and guard levels, cover and the shield item.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "tests/game/pawn/hit/HitTestSupport.h"
#include "tests/game/pawn/player/PlayerFrameTestSupport.h"

namespace {

constexpr f32 kDegree = 0.017453292f;
constexpr s32 kPlayerHitId = 0x00005;  // table 0: a kind word without high bits
// The high half is 1, so this word does not count as a table 0 kind. The shield rule requires it,
// while the versus raise of the attack level passes it by.
constexpr s32 kShieldHitId = 0x10003;

class PlayerHitFilter : public ::testing::Test {
protected:
  void SetUp() override {
    sInfoMan::env() = sInfoMan::Environment();
    sInfoMan::env().mpGameSys = &mGameSys;
    mAttacker.buildHit(64);
    mAttacker.place({0, 0, 0});
  }
  void TearDown() override { sInfoMan::env() = sInfoMan::Environment(); }
  // An attack capsule pointing along the yaw (second end behind the first).
  cHitTree::Node* attackAlong(f32 yawDegrees, s32 level, u32 attr1, s32 hitId = kPlayerHitId) {
    const f32 yaw = yawDegrees * kDegree;
    // The capsule points from the second end to the first, along (sin yaw, cos yaw) in x and z.
    // Yaw 0 puts the second end at z -100 and points to +z; yaw 90 puts it at x -100 and points to
    // +x.
    const ZeVector3 first(0, 100, 0), second(-100 * std::sin(yaw), 100, -100 * std::cos(yaw));
    cHitTree::Node* node = mAttacker.addAttack(first, second, 5.0f, -1);
    EXPECT_NE(node, nullptr);
    node->update();
    cAtkParam* block = node->getAtkParam();
    block->mPriority = level;
    block->mHitParam.Attribute1 = attr1;
    block->mHitParamId = hitId;
    return node;
  }
  bool check(cHitTree::Node* node) {
    // A null node brings a null parameter block with it, as the guard against dereferencing it
    // requires.
    return mPlayer->onHitCheck(node, nullptr, node ? node->getAtkParam() : nullptr, ZeVector3(0, 0, 0));
  }

  hittest::HitStage mStage;
  cGameSys mGameSys;
  hittest::TestPawn mAttacker;
  std::unique_ptr<tuPlayerFrame> mPlayer = std::make_unique<tuPlayerFrame>();
};

TEST_F(PlayerHitFilter, InactivePartnerVoidsEveryHitOutsideVersus) {
  tuPlayerFrame partner;
  mPlayer->mpPartner[1] = &partner;
  cHitTree::Node* node = attackAlong(0, 5, 0);
  struct Case {
    s32 mMode;
    bool mbInactive;
    bool mIgnored;
  };
  // The first two rows differ in the partner's state alone, the first and the last in the mode
  // alone. An inactive partner therefore voids hits in the story but not in versus.
  const Case cases[] = {{cGameSys::kModeStory, true, true},
                        {cGameSys::kModeStory, false, false},
                        {cGameSys::kModeVersus, true, false}};
  for (const Case& c : cases) {
    mGameSys.mPlayMode = c.mMode;
    partner.mbPartnerInactive = c.mbInactive;
    EXPECT_EQ(check(node), c.mIgnored) << c.mMode << " " << c.mbInactive;
  }
  // The link is cleared by hand because partner is a local object, while the player lives on in
  // the fixture.
  mPlayer->mpPartner[1].clear();
  mGameSys.mPlayMode = cGameSys::kModeStory;
  EXPECT_FALSE(check(node)) << "no partner";
}

TEST_F(PlayerHitFilter, VersusOwnersHitsAreIgnoredOnlyInVersus) {
  cHitTree::Node* node = attackAlong(0, 5, 0);
  mPlayer->mpVersusOwner = &mAttacker;
  mGameSys.mPlayMode = cGameSys::kModeVersus;
  EXPECT_TRUE(check(node));
  mGameSys.mPlayMode = cGameSys::kModeStory;
  EXPECT_FALSE(check(node));
  // The mode is versus again, but the owner is now a pawn other than the attacker and the hit
  // counts. The rule compares the two and is not satisfied by an owner merely being set.
  hittest::TestPawn other;
  mPlayer->mpVersusOwner = &other;
  mGameSys.mPlayMode = cGameSys::kModeVersus;
  EXPECT_FALSE(check(node));
}

TEST_F(PlayerHitFilter, AttackBelowTheGuardLevelIsIgnored) {
  struct Case {
    s32 mLevel;
    f32 mMutekiTimer;
    s32 mMutekiLevel;
    u32 mStatus;
    s32 mHitId;
    s32 mMode;
    bool mIgnored;
  };
  // A hit is ignored when its level is below the guard. While the timer runs the guard is
  // mMutekiLevel + 1, so level 2 gives 3: attack 2 is ignored, attack 3 lands. Status 0x40000
  // lifts the guard to at least 2. In versus a table 0 attack of level 0 is raised to 2, which is
  // not below 2.
  const Case cases[] = {
      {0, 0.0f, 5, 0, kPlayerHitId, 0, false},           // no timer: guard 0
      {2, 0.5f, 2, 0, kPlayerHitId, 0, true},            // guard 3
      {3, 0.5f, 2, 0, kPlayerHitId, 0, false},
      {1, 0.0f, 0, 0x40000, kPlayerHitId, 0, true},      // reaction only: guard 2
      {2, 0.0f, 0, 0x40000, kPlayerHitId, 0, false},
      {0, 0.0f, 0, 0x40000, kPlayerHitId, 1, false},     // versus raises a table-0 attack to 2
      {0, 0.0f, 0, 0x40000, kShieldHitId, 1, true},      // not a table-0 attack
      {1, 0.5f, 0, 0x40000, kPlayerHitId, 0, true},      // guard 1 raised to 2
  };
  for (const Case& c : cases) {
    cHitTree::Node* node = attackAlong(0, c.mLevel, 0, c.mHitId);
    mPlayer->mMutekiTimer = c.mMutekiTimer;
    mPlayer->mMutekiLevel = c.mMutekiLevel;
    mPlayer->mStatus = c.mStatus;
    mGameSys.mPlayMode = c.mMode;
    EXPECT_EQ(check(node), c.mIgnored) << c.mLevel << " " << c.mMutekiLevel << " " << c.mStatus;
  }
  // A third session member raises a table-0 attack outside versus too.
  mGameSys.mPlayMode = cGameSys::kModeStory;
  // Rule word 2 stands for the third session member. The level 0 attack becomes 2 against guard 2
  // and lands, just as in versus. Without a node there is no kind word to qualify for the raise,
  // so level 0 stays below the guard.
  mGameSys.setRuleWord(2, 1);
  mPlayer->mStatus = 0x40000;
  mPlayer->mMutekiTimer = 0.0f;
  EXPECT_FALSE(check(attackAlong(0, 0, 0)));
  EXPECT_TRUE(mPlayer->onHitCheck(nullptr, nullptr, nullptr, ZeVector3(0, 0, 0))) << "no node: level 0";
}

TEST_F(PlayerHitFilter, CoverBlocksFromItsFrontUnlessLeaningOut) {
  mPlayer->mCoverAngle = 0.0f;
  struct Case {
    u32 mState;
    f32 mYaw;
    u32 mAttr;
    bool mIgnored;
  };
  // States 0x100 and 0x400 are the covers that block; 0x200 and 0x800 added to them (0x300, 0xC00)
  // lift the block. The hit must also carry attribute 0x100, and its yaw may differ from the cover
  // angle by less than 60 degrees to either side.
  const Case cases[] = {
      {0x100, 0, 0x100, true},   {0x100, 59, 0x100, true}, {0x100, -59, 0x100, true},
      {0x100, 60, 0x100, false},  // strictly below 60 degrees
      {0x100, 90, 0x100, false}, {0x300, 0, 0x100, false}, {0x400, 10, 0x100, true},
      {0xC00, 10, 0x100, false}, {0x100, 0, 0, false},      {0, 0, 0x100, false},
  };
  for (const Case& c : cases) {
    mPlayer->mState = c.mState;
    EXPECT_EQ(check(attackAlong(c.mYaw, 5, c.mAttr)), c.mIgnored) << c.mState << " " << c.mYaw;
  }
}

TEST_F(PlayerHitFilter, ShieldInHandBlocksItsHitKindWithinNinetyDegrees) {
  // Written straight into the first inventory entry. Id, Alive and EquipType together make it the
  // item in hand; the last check changes the id alone to 271 and the block is gone.
  cItem& shield = mPlayer->mItemManager.mItem[0];
  shield.Id = 277;
  shield.Alive = true;
  shield.EquipType = 1;
  mPlayer->setAngleY(0.0f);
  struct Case {
    f32 mYaw;
    u32 mAttr;
    s32 mHitId;
    bool mIgnored;
  };
  // Angle, attribute and hit kind must all fit. 80 degrees is inside the ninety and 100 outside;
  // the last two rows fail on the kind and on the missing attribute although they come straight
  // from the front.
  const Case cases[] = {
      {0, 0x40000000, kShieldHitId, true},  {80, 0x40000000, kShieldHitId, true},
      {100, 0x40000000, kShieldHitId, false}, {0, 0x40000000, kPlayerHitId, false},
      {0, 0, kShieldHitId, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(check(attackAlong(c.mYaw, 5, c.mAttr, c.mHitId)), c.mIgnored) << c.mYaw << " " << c.mHitId;
  shield.Id = 271;
  EXPECT_FALSE(check(attackAlong(0, 5, 0x40000000, kShieldHitId))) << "another item in hand";
}

}  // namespace
