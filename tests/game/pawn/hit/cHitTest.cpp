// Hit sets: building from the hit node resource, the node switches and
// queries, the target records of an attack block, the damage record's start
// values and the attacker-root rule.
#include "game/pawn/hit/cHit.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/object/ZePropertyList.h"

#include "game/flow/script/resource/rHit.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWpShell.h"
#include "game/pawn/weapon/uWpShellCommon.h"
#include "game/view/collision/sNoxCollision.h"
#include "tests/game/pawn/hit/HitTestSupport.h"

namespace {

using hittest::ScopedHitParam;
using hittest::TestPawn;
using Node = cHit::Node;

// Node types repeat every three: with ten nodes, 0, 3, 6 and 9 are attack nodes and the other six
// damage nodes. Even indices are capsules and odd ones spheres, and the radius 10 + i differs for
// each node, so a mixed-up order shows in the checks. The caller drops its reference with
// release() when done.
rHit* makeResource(u32 nodes, u8 withRecord) {
  rHit* resource = new rHit;
  resource->mDmgInfo = withRecord;
  for (u32 i = 0; i < nodes; ++i) {
    auto* node = new rHit::Node;
    node->mType = s8(i % 3 == 0 ? Node::kTypeAttack : Node::kTypeDamage);
    node->mShape = s8(i % 2 == 0 ? cNoxTree::kShapeCapsule : cNoxTree::kShapeSphere);
    node->mJnt0 = node->mJnt1 = cNoxTree::Node::kJointWorld;
    node->mRadius = 10.0f + f32(i);
    node->mAttr = 0x20;
    node->mY1 = 50.0f;
    resource->addNode(node);
  }
  return resource;
}

// Members are destroyed in reverse order, so the pawn goes before the collision system. A set
// declared in a test body goes before both. The system has to be there first because createNode
// returns null without it.
class HitSetTest : public ::testing::Test {
protected:
  std::unique_ptr<sNoxCollision> mpSystem = std::make_unique<sNoxCollision>();
  TestPawn mPawn;
};

TEST_F(HitSetTest, ResourceOfTenNodesLeavesRoomForFourMore) {
  rHit* resource = makeResource(10, 1);
  cHit set;
  ASSERT_TRUE(set.setupFromResource(&mPawn, resource, 0x11, 0x22, nullptr, &set, &cHit::onAttackHit,
                                    &cHit::onDamageHit));
  // Ten resource nodes plus the four spare slots give the capacity 14, while mUseNum counts just
  // the slots already taken.
  EXPECT_EQ(set.mNum, 14u);
  EXPECT_EQ(set.mUseNum, 10u);
  EXPECT_NE(set.getDmgInfo(), nullptr);
  EXPECT_EQ(set.mpRes.get(), resource);
  for (u32 i = 0; i < 10; ++i) {
    Node* node = set.getNode(i);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->mType, i % 3 == 0 ? Node::kTypeAttack : Node::kTypeDamage);
    EXPECT_EQ(node->mRadius, 10.0f + f32(i));
    EXPECT_EQ(node->mAttr1, 0x20u);
    EXPECT_EQ(node->mAttackMask, 0x11u);
    EXPECT_EQ(node->mDamageMask, 0x22u);
    EXPECT_EQ(node->getSource(), &mPawn);  // no source given: the owner
    EXPECT_EQ(node->mpDmgInfo, set.getDmgInfo());
    EXPECT_EQ(node->getHit(), &set);
    EXPECT_FALSE(node->mEntry);
    // indexOfNode undoes getNode: the pointer handed out for index i leads back to i.
    EXPECT_EQ(set.indexOfNode(node), s32(i));
  }
  set.enablePassiveNodes();
  EXPECT_FALSE(set.getNode(0)->mEntry);  // attack nodes wait for their action
  EXPECT_TRUE(set.getNode(1)->mEntry);
  // These adds take slots 10 to 13. The fifteenth node is refused with null, since the table does
  // not grow.
  for (u32 i = 0; i < 4; ++i) EXPECT_NE(set.addNode(Node::kTypeSensor, cNoxTree::kShapeSphere), nullptr);
  EXPECT_EQ(set.addNode(Node::kTypeSensor, cNoxTree::kShapeSphere), nullptr);
  // A sensor node carries an attack block like an attack node, so code walking a set has to check
  // getDmgParam() for null.
  EXPECT_NE(set.getNode(13)->getAtkParam(), nullptr);
  EXPECT_EQ(set.getNode(13)->getDmgParam(), nullptr);
  resource->release();
}

TEST_F(HitSetTest, DamageRecordOnlyWithTheFlag) {
  rHit* resource = makeResource(2, 0);
  cHit set;
  ASSERT_TRUE(set.setupFromResource(&mPawn, resource, 0, 0, nullptr, &set, nullptr, nullptr));
  EXPECT_EQ(set.getDmgInfo(), nullptr);
  // A null resource makes the setup report failure, even on a set that was set up before.
  EXPECT_FALSE(set.setupFromResource(&mPawn, nullptr, 0, 0, nullptr, &set, nullptr, nullptr));
  resource->release();
  cHit direct;
  // Without a resource the record is chosen by the last argument of setup, here with exactly three
  // slots and no spare ones.
  ASSERT_TRUE(direct.setup(&mPawn, 3, true));
  EXPECT_NE(direct.getDmgInfo(), nullptr);
  // Success here means that a table exists, not that it has the size asked for: the count stays 3
  // instead of 8, and the false flag does not take the damage record away.
  EXPECT_TRUE(direct.createTable(8, false));  // a table exists: nothing changes
  EXPECT_EQ(direct.mNum, 3u);
  EXPECT_NE(direct.getDmgInfo(), nullptr);
}

TEST_F(HitSetTest, CreateNodeRefusesOtherTypesAndShapes) {
  cHit set;
  set.setup(&mPawn, 4, false);
  EXPECT_EQ(set.createNode(3, cNoxTree::kShapeSphere), nullptr);
  EXPECT_EQ(set.createNode(-1, cNoxTree::kShapeSphere), nullptr);
  // Shape 7 yields no node, yet mUseNum goes up to 1. A failed add therefore still costs one of
  // the four slots, and later nodes get higher indices than the successful adds alone would give.
  EXPECT_EQ(set.addNode(Node::kTypeDamage, 7), nullptr);  // the slot is taken all the same
  EXPECT_EQ(set.mUseNum, 1u);
  // Type and shape are valid in the next call, so the null can come only from the missing system.
  // This stays the last step because no node can be made after it.
  mpSystem.reset();
  EXPECT_EQ(set.createNode(Node::kTypeDamage, cNoxTree::kShapeSphere), nullptr);  // no collision system
}

TEST_F(HitSetTest, EnableAttackNodeKeepsMaskAndAttributesWhenNotGiven) {
  // Row 3 supplies the values checked below: 40 is AtckPoint, 2.0 is CriticalRatio, and the last
  // three numbers land in mAttr1, mAttr2 and mAttr3.
  ScopedHitParam row(3, HIT_PARAM(40, 1.5f, 2.0f, 0x10, 0x10000, 0x10));
  cHit set;
  set.setup(&mPawn, 4, true);
  Node* attack = set.addNode(Node::kTypeAttack, cNoxTree::kShapeCapsule);
  Node* damage = set.addNode(Node::kTypeDamage, cNoxTree::kShapeSphere);
  attack->mAttackMask = 0x5;
  attack->mAttr1 = 0x7;
  // A mask of 0 and a row id of -1 both mean "keep what the node has", so the 0x5 and 0x7 set by
  // hand survive and only the entry switch changes.
  set.enableAttackNode(0, true, 0, -1);
  EXPECT_TRUE(attack->mEntry);
  EXPECT_EQ(attack->mAttackMask, 0x5u);
  EXPECT_EQ(attack->mAttr1, 0x7u);
  EXPECT_EQ(attack->getHitParamId(), -1);
  EXPECT_EQ(attack->mpDmgInfo, set.getDmgInfo());
  // With a mask and a row given, both replace the old values: the mask goes from 0x5 to 0x9, and
  // mAttr1 from 0x7 to the row's 0x10.
  set.enableAttackNode(0, true, 0x9, 3);
  EXPECT_EQ(attack->mAttackMask, 0x9u);
  EXPECT_EQ(attack->getHitParamId(), 3);
  EXPECT_EQ(attack->getAtkParam()->mHitParam.AtckPoint, 40);
  EXPECT_EQ(attack->getAtkParam()->mHitParam.CriticalRatio, 2.0f);
  EXPECT_EQ(attack->mAttr1, 0x10u);
  EXPECT_EQ(attack->mAttr2, 0x10000u);
  EXPECT_EQ(attack->mAttr3, 0x10u);
  set.enableAttackNode(1, true, 0x9, 3);  // a damage node: untouched
  EXPECT_FALSE(damage->mEntry);
  EXPECT_EQ(damage->getHitParamId(), -1);
  // Switching off ignores the other arguments: the mask stays 0x9 although 0x1 is passed.
  set.enableAttackNode(0, false, 0x1, 3);
  EXPECT_FALSE(attack->mEntry);
  EXPECT_EQ(attack->mAttackMask, 0x9u);
  set.enableAttackNode(99, true, 1, 3);  // past the capacity: nothing
}

TEST_F(HitSetTest, DamageSwitchesByIndexJointAndAll) {
  cHit set;
  set.setup(&mPawn, 5, false);
  // Nodes 0, 1 and 2 get joints 0, 1 and 0. With the attack node 3 also on joint 1, the joint
  // switch below finds two nodes on its joint but may turn on only node 1.
  for (u32 i = 0; i < 3; ++i) set.addNode(Node::kTypeDamage, cNoxTree::kShapeSphere)->setJnt0(s32(i % 2));
  set.addNode(Node::kTypeAttack, cNoxTree::kShapeSphere)->setJnt0(1);
  set.enableDamageNodesOfJoint(1, true, 0, 0x40);
  EXPECT_FALSE(set.isDamageNodeEnabled(0));
  EXPECT_TRUE(set.isDamageNodeEnabled(1));
  EXPECT_EQ(set.getNode(1)->mDamageMask, 0x40u);
  EXPECT_FALSE(set.getNode(3)->mEntry);  // attack nodes are not damage nodes
  EXPECT_TRUE(set.anyDamageNodeEnabled());
  set.enableAllDamageNodes(false, 0, 0);
  EXPECT_FALSE(set.anyDamageNodeEnabled());
  // The first value goes to the attack mask and the second to the damage mask. It reaches nodes
  // that are switched off, as all of them are at this point.
  set.setNodeValues(0x3, 0x4);
  EXPECT_EQ(set.getNode(3)->mAttackMask, 0x3u);
  EXPECT_EQ(set.getNode(0)->mDamageMask, 0x4u);
  set.setDamageNodeAttr2(0x40000);
  EXPECT_EQ(set.getNode(2)->mAttr2, 0x40000u);
  EXPECT_EQ(set.getNode(3)->mAttr2, 0u);
  set.scaleNodes(2.0f);
  // No radius was set on these nodes, so 2 after scaling by 2 rests on a starting radius of 1.
  EXPECT_EQ(set.getNode(0)->mRadius, 2.0f);
}

TEST_F(HitSetTest, KeyTablesTakeTheFirstEqualKey) {
  // Key 2 appears twice on purpose: the search stops at 0.7 and never gets to 9.0.
  static const cHit::RatioEntry kRatios[] = {{2, 0.7f}, {5, 0.0f}, {2, 9.0f}};
  static const cHit::RatioTable kRatioTable = {3, kRatios};
  static const cHit::EffectEntry kPaths[] = {{1, "effect\\efl\\core\\cr0053"}};
  static const cHit::EffectTable kPathTable = {1, kPaths};
  cHit set;
  EXPECT_EQ(set.getPartRatio(2), -1.0f);
  set.setPartRatioTable(&kRatioTable);
  EXPECT_EQ(set.getPartRatio(2), 0.7f);
  // A stored ratio of 0 is a real answer. Only -1 means that there is no entry, or no table at
  // all, so callers must not test for zero.
  EXPECT_EQ(set.getPartRatio(5), 0.0f);
  EXPECT_EQ(set.getPartRatio(3), -1.0f);
  EXPECT_STREQ(cHit::findEffectPath(&kPathTable, 1), "effect\\efl\\core\\cr0053");
  EXPECT_EQ(cHit::findEffectPath(&kPathTable, 2), nullptr);
  static const s32 kParts[] = {4, 6};
  set.setPartTable(kParts, 2);
  // The part table is read by position, not by key: index 1 gives 6, and index 2, just past the
  // count, gives 0.
  EXPECT_EQ(set.getPartNo(1), 6);
  EXPECT_EQ(set.getPartNo(2), 0);
}

TEST_F(HitSetTest, PropertiesShowTheDamageRecordOnlyWhenThereIsOne) {
  cHit bare;
  ZePropertyList plain;
  bare.registerProperties(&plain);
  EXPECT_EQ(plain.findByName("DmgPoint"), nullptr);
  ZeProperty* resize = plain.findByName("mppNode");
  ASSERT_NE(resize, nullptr);
  // The set had no table until now; setting the count on its node property creates one with three
  // slots.
  EXPECT_TRUE(resize->setCount(3));  // the table comes from the resize
  EXPECT_EQ(bare.mNum, 3u);
  cHit set;
  set.setup(&mPawn, 2, true);
  Node* node = set.addNode(Node::kTypeDamage, cNoxTree::kShapeSphere);
  set.getDmgInfo()->DmgPoint = 42;
  ZePropertyList list;
  set.registerProperties(&list);
  EXPECT_NE(list.findProperty(ZeProperty::kGroup, "DmgInfo"), nullptr);
  ZeProperty* points = list.findByName("DmgPoint");
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(*static_cast<const s32*>(points->mpValue), 42);
  ZeProperty* nodes = list.findByName("mppNode");
  ASSERT_NE(nodes, nullptr);
  // mIndex picks the element that getObject() returns, so it has to be set before the call.
  nodes->mIndex = 0;
  EXPECT_EQ(nodes->getObject(), node);
}

TEST(AtkParamHitUnits, SixteenInUseHandOutTheFarthest) {
  cAtkParam block;
  TestPawn units[17];
  for (u32 i = 0; i < 16; ++i) {
    cAtkParam::HitUnit* unit = block.getHitUnitFor(&units[i]);
    ASSERT_EQ(unit, block.getHitUnit(i));
    // getHitUnitFor only finds or hands out a slot; the caller fills in the unit. Without this
    // line the lookup of units[4] below could not recognise its slot.
    unit->mpUnit = &units[i];
    // Units 9 and 12 tie at 500 and the others lie between 0 and 15, so the replacement has to
    // choose between two equals.
    unit->mDist = i == 9 || i == 12 ? 500.0f : f32(i);
  }
  EXPECT_EQ(block.mHitNum, 16u);
  // A unit already recorded gets its own slot back, even when all 16 are taken.
  EXPECT_EQ(block.getHitUnitFor(&units[4]), block.getHitUnit(4));
  EXPECT_EQ(block.getHitUnitFor(&units[16]), block.getHitUnit(9));  // first of the two farthest
  EXPECT_EQ(block.getHitUnit(16), nullptr);
  block.mLimit = 3;
  block.reset();
  EXPECT_EQ(block.mHitNum, 0u);
  EXPECT_EQ(block.getHitUnit(4)->mDist, FLT_MAX);
  EXPECT_EQ(block.mLimit, 3);  // the limit counts across frames
}

TEST(DmgInfoRecord, StartsEmptyWithNoAttacker) {
  DmgInfo record;
  // The direction starts as a unit vector along +Z rather than zero, and the critical ratio as 1,
  // which leaves a product unchanged.
  EXPECT_EQ(record.DmgVec, ZeVector3(0, 0, 1));
  EXPECT_EQ(record.CriticalRatio, 1.0f);
  EXPECT_EQ(record.mAttackerEntry, DmgInfo::kNoEntryWord);
  EXPECT_EQ(record.mHitParamId, -1);
  EXPECT_EQ(record.mWord[0], 0);
  EXPECT_EQ(record.mWord[1], -1);
  EXPECT_FALSE(record.Flag);
  EXPECT_EQ(record.NodeNo, 0);
  EXPECT_EQ(record.mUniqueID.mRegistNum, 0);
  TestPawn pawn;
  record.setAttacker(&pawn);
  EXPECT_EQ(record.mAttackerEntry, cHit::getEntryWord(&pawn));
  uCoord plain;
  record.setAttacker(&plain);  // no work unit: the entry word stays
  EXPECT_EQ(record.mAttackerEntry, cHit::getEntryWord(&pawn));
  // The pointer moves to the new attacker while the entry word still belongs to the pawn, so the
  // two need not describe the same object.
  EXPECT_EQ(record.mpAttacker.get(), &plain);
}

TEST(HitAttackerRoot, ShellClimbsItsParentWorksNotCoordinateParents) {
  TestPawn owner, gun;
  uWpShell shell;
  shell.setState(cUnit::kStateActive);
  TestPawn coordParent;
  // This parent is a decoy: a climb through coordinate parents would end here instead of at the
  // owner.
  shell.setParentUnit(&coordParent);
  shell.setParentWork(&gun);
  gun.setParentWork(&owner);
  DmgInfo record;
  record.setAttacker(&shell);
  // The climb goes from shell to gun to owner, two steps through the parent works.
  EXPECT_EQ(cHit::getAttackerRoot(&record), &owner);
  owner.setState(cUnit::kStateKill);  // a dead parent stops the climb
  EXPECT_EQ(cHit::getAttackerRoot(&record), &gun);
  // A dead attacker has no root at all, whereas a dead parent merely ends the climb one step
  // earlier.
  shell.setState(cUnit::kStateKill);
  EXPECT_EQ(cHit::getAttackerRoot(&record), nullptr);
  EXPECT_EQ(cHit::getAttackerRoot(nullptr), nullptr);
}

// Each attacker's class decides its climb; asked in turn and in the other
// order, no answer carries over to the next attacker's class.
TEST(HitAttackerRoot, EachAttackerClassClimbsByItsOwnRule) {
  TestPawn holder, gun;
  uWpShell shell;
  shell.setState(cUnit::kStateActive);
  shell.setParentWork(&gun);
  TestPawn pawn;
  pawn.setParentUnit(&holder);  // a pawn climbs its coordinate parents
  uPlayer player;
  player.setState(cUnit::kStateActive);
  player.setParentUnit(&holder);  // a player is its own root
  cUnit plain;
  plain.setState(cUnit::kStateActive);  // not placed in the world: no root
  struct Case {
    cUnit* mpAttacker;
    uCoord* mpRoot;
  };
  const Case cases[] = {{&shell, &gun}, {&pawn, &holder}, {&player, &player}, {&plain, nullptr}};
  for (u32 round = 0; round < 2; ++round)
    for (u32 n = 0; n < 4; ++n) {
      // The second round runs from case 3 down to 0, so each class is asked after a different
      // neighbour than in the first.
      const Case& c = cases[round == 0 ? n : 3 - n];
      DmgInfo record;
      record.setAttacker(c.mpAttacker);
      EXPECT_EQ(cHit::getAttackerRoot(&record), c.mpRoot) << "round " << round << " case " << n;
    }
}

// The root's player answers as a cast of the root would, whether the search
// knows the attacker's kind or climbs to a parent.
TEST(HitAttackerRoot, PlayerOfRootMatchesTheRootsCast) {
  uPlayer player, deadPlayer;
  deadPlayer.setState(cUnit::kStateKill);
  TestPawn alone, carried, aboveDead;
  carried.setParentUnit(&player);
  // The climb stops below the dead player, so the root is the pawn itself and its cast to a player
  // gives null.
  aboveDead.setParentUnit(&deadPlayer);
  uWpShell shotByPlayer, stray;
  // The shell reaches the player through its parent work, the carried pawn through its parent
  // unit; both routes must end at the same player.
  shotByPlayer.setParentWork(&player);
  struct Case {
    const char* mpName;
    cUnit* mpAttacker;
    uPlayer* mpExpect;
  };
  const Case cases[] = {
      {"the player itself", &player, &player},
      {"a pawn carried by the player", &carried, &player},
      {"the player's shell", &shotByPlayer, &player},
      {"a lone pawn", &alone, nullptr},
      {"a shell of nobody", &stray, nullptr},
      {"a dead player", &deadPlayer, nullptr},
      {"a pawn under a dead player", &aboveDead, nullptr},
  };
  for (const Case& c : cases) {
    DmgInfo record;
    record.setAttacker(c.mpAttacker);
    uCoord* root = cHit::getAttackerRoot(&record);
    EXPECT_EQ(cHit::getAttackerPlayer(&record), c.mpExpect) << c.mpName;
    // The climb followed by a cast is the reference for the direct query above. A null root counts
    // as no player.
    EXPECT_EQ(root ? root->castTo<uPlayer>() : nullptr, c.mpExpect) << c.mpName;
  }
  EXPECT_EQ(cHit::getAttackerPlayer(nullptr), nullptr);
}

}  // namespace
