// Non-player characters: 22 members from one table with their kind ids and
// 19-row resource tables; the abstract family record; init keeps them out of
// targeting and the flock yet hits land, loading every row (rows without a
// path only reach the missing-resource hook); one member's push-out nodes
// become fixed.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/unit/sUnit.h"
#include "game/ai/sAI.h"
#include "game/ai/toolkit/cAIFlockManager.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/resource/rJointEx.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/system/sFps.h"
#include "game/flow/system/sNoxMain.h"
#include "game/pawn/adjust/cObjAdjTree.h"
#include "game/pawn/enemy/uEmNpc.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/pawn/work/ResourceRowFiles.h"

namespace uEmNpcTest {

// One row per member with the values the first test expects. The same rows tell the NpcWorld
// fixture which classes to write files for, so a member left out here gets neither its checks nor
// its files.
struct Member {
  const ZeDTI* mpClass;
  const char* mName;
  // The third byte repeats the two hex digits in the class name: uEm8aVarn has 0x03008afe.
  u32 mKindId;
  // These say whether resource rows 4, 10 and 11, in that order, carry a path. The resource class
  // of those rows is the same for every member, flag or no flag.
  bool mMotionSe, mMontage, mJointEx;
};
// Written from the character list, not from the table the classes come from.
const Member kMembers[] = {
    {&uEm85Linnet::DTI, "uEm85Linnet", 0x030085fe, false, true, true},
    {&uEm86Osric_1::DTI, "uEm86Osric_1", 0x030086fe, false, true, false},
    {&uEm87Osric_2::DTI, "uEm87Osric_2", 0x030087fe, false, false, false},
    {&uEm88Pell::DTI, "uEm88Pell", 0x030088fe, false, true, false},
    {&uEm89Tobiah::DTI, "uEm89Tobiah", 0x030089fe, false, true, false},
    {&uEm8aVarn::DTI, "uEm8aVarn", 0x03008afe, false, true, false},
    {&uEm8bRook::DTI, "uEm8bRook", 0x03008bfe, false, true, true},
    {&uEm91Quill::DTI, "uEm91Quill", 0x030091fe, false, false, false},
    {&uEm92Wife::DTI, "uEm92Wife", 0x030092fe, false, true, false},
    {&uEm93Kvro_alpha::DTI, "uEm93Kvro_alpha", 0x030093fe, false, false, true},
    {&uEm94Kvro_delta::DTI, "uEm94Kvro_delta", 0x030094fe, false, true, true},
    {&uEm95Bram::DTI, "uEm95Bram", 0x030095fe, false, true, false},
    {&uEm96Ghast_man::DTI, "uEm96Ghast_man", 0x030096fe, false, false, false},
    {&uEm97Butcher::DTI, "uEm97Butcher", 0x030097fe, true, true, false},
    {&uEm98Butcher_corpse::DTI, "uEm98Butcher_corpse", 0x030098fe, false, false, false},
    {&uEm99Civilian_corpse::DTI, "uEm99Civilian_corpse", 0x030099fe, false, false, false},
    {&uEm9aKvro_corpse::DTI, "uEm9aKvro_corpse", 0x03009afe, true, true, true},
    {&uEm9bVex_man_1::DTI, "uEm9bVex_man_1", 0x03009bfe, false, false, false},
    {&uEm9cVex_man_2::DTI, "uEm9cVex_man_2", 0x03009cfe, false, true, false},
    {&uEm9dSubject::DTI, "uEm9dSubject", 0x03009dfe, false, false, false},
    {&uEm9eGuard::DTI, "uEm9eGuard", 0x03009efe, false, false, false},
    {&uEm9fKvro_bravo::DTI, "uEm9fKvro_bravo", 0x03009ffe, false, false, false},
};

TEST(NpcFamily, TwentyTwoMembersWithTheirKindIdsAndTables) {
  // The family record builds no object, so code that spawns a character has to name one of the
  // members.
  EXPECT_EQ(uEmNpc::DTI.newInstance(), nullptr);
  EXPECT_EQ(uEmNpc::DTI.getParent(), &uEnemy::DTI);
  ASSERT_EQ(std::size(kMembers), 22u);
  for (const Member& m : kMembers) {
    EXPECT_EQ(ZeDTI::findByName(m.mName, &uEmNpc::DTI), m.mpClass) << m.mName;
    EXPECT_EQ(m.mpClass->getParent(), &uEmNpc::DTI) << m.mName;
    EXPECT_EQ(m.mpClass->getId(), m.mKindId) << m.mName;
    // newInstance is not const while the table holds const records, hence the cast. The test owns
    // the object and deletes it at the end of the loop body.
    ZeObject* object = const_cast<ZeDTI*>(m.mpClass)->newInstance();
    ASSERT_NE(object, nullptr) << m.mName;
    uEmNpc* npc = object->castTo<uEmNpc>();
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->getDTI(), m.mpClass);
    // The fixed count has to hold before the rows are indexed, as the checks below reach up to row
    // 18.
    ASSERT_EQ(npc->getResourceCount(), 19u);
    const uWork::ResourceRow* rows = npc->getResourceTable();
    ASSERT_NE(rows, nullptr);
    EXPECT_NE(rows[0].mpPath, nullptr);
    EXPECT_EQ(rows[0].mpClass, &rModel::DTI);
    // Comparing the null test with the flag checks both directions: uEm97Butcher must have a path
    // here, and uEm85Linnet must have none.
    EXPECT_EQ(rows[4].mpPath != nullptr, m.mMotionSe) << m.mName;
    EXPECT_EQ(rows[4].mpClass, &rSoundMotionSe::DTI);
    EXPECT_EQ(rows[5].mpPath, nullptr);
    EXPECT_EQ(rows[10].mpPath != nullptr, m.mMontage) << m.mName;
    EXPECT_EQ(rows[10].mpClass, &rModelMontage::DTI);
    EXPECT_EQ(rows[11].mpPath != nullptr, m.mJointEx) << m.mName;
    EXPECT_EQ(rows[11].mpClass, &rJointEx::DTI);
    EXPECT_EQ(rows[15].mpPath, nullptr);
    EXPECT_EQ(rows[16].mpPath, nullptr);
    // These four rows point at the player's own pl00 data and read the same for every member.
    EXPECT_STREQ(rows[6].mpPath, "pawn\\pl\\pl00\\motion\\pl00damage");
    EXPECT_STREQ(rows[9].mpPath, "pawn\\pl\\pl00\\motion\\pl00wpdm");
    EXPECT_STREQ(rows[14].mpPath, "pawn\\pl\\pl00\\soft\\pl0002");
    EXPECT_STREQ(rows[18].mpPath, "effect\\cef\\pl\\pl00");
    delete npc;
  }
  // The shared rows of two members are one and the same.
  uEm85Linnet linnet;
  uEm9fKvro_bravo bravo;
  // The two members are the first and last of the list. STREQ compares the text, so the paths may
  // sit at different addresses.
  EXPECT_STREQ(linnet.getResourceTable()[1].mpPath, bravo.getResourceTable()[1].mpPath);
  EXPECT_STREQ(bravo.getResourceTable()[0].mpPath, "pawn\\em\\em9f\\model\\em9f00");
  EXPECT_STREQ(bravo.getResourceTable()[3].mpPath, "sound\\se\\pl\\se_pl00");
}

// A world where every named row of the members has a file the class cannot
// read: each row is asked for and ends in the missing-resource hook.
struct NpcWorld : ::testing::Test {
  NpcWorld() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    for (const Member& m : kMembers) pawntest::writeUnreadableRows(*m.mpClass);
    sInfoMan::env().mpGameSys->mMemberIndex = 0;
    sInfoMan::env().mpGameSys->mHostIndex = 0;
    // With no time passing per frame, timers that count by the frame time stand still during a
    // test.
    sFps::get()->mDeltaSec = 0.0f;
  }
  template <class T>
  T* create() {
    // The cast holds because the record handed to the manager is that of T itself. State and life
    // are set here, before the caller runs init.
    T* npc = static_cast<T*>(sEnemy::get()->create(&T::DTI, sEnemy::kMoveLine, true, 1));
    npc->setState(cUnit::kStateActive);
    npc->mLife = npc->mLifeMax = 100;
    return npc;
  }

  // Declared before mMain, so the directory exists before the system starts and is removed only
  // after it has shut down.
  gametest::ModelRoot mRoot;
  sNoxMain mMain;
};

TEST_F(NpcWorld, InitKeepsThemOutOfTargetingAndTheFlockYetHitsLand) {
  cAIFlockManager* flock = sAI::get()->findModule<cAIFlockManager>();
  ASSERT_NE(flock, nullptr);
  flock->move();
  uEm85Linnet* npc = create<uEm85Linnet>();
  npc->init();
  EXPECT_TRUE(npc->mExcludeFlag[0] & uPawn::kExcludeTarget0);
  // This bit stays clear, so the flock count of 0 checked below can't be put down to it.
  EXPECT_FALSE(npc->mExcludeFlag[0] & uEnemy::kExcludeFlockReport);
  EXPECT_FALSE(npc->isTargetable());
  npc->moveAfter();
  EXPECT_EQ(flock->getWriteCount(), 0u);
  // A hit through the enemy's damage intake still takes life.
  npc->mHit.setup(npc, 1, true);
  uPlayer* attacker = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 0);
  // getDmgInfo is dereferenced at once, so the setup call above has to come first.
  DmgInfo& record = *npc->mHit.getDmgInfo();
  record.Flag = true;
  record.mpAttacker = attacker;
  record.DmgPoint = 30;
  npc->takeDamage(&record, 30);
  // 100 from create less the 30 points: being left out of targeting doesn't shield the character.
  EXPECT_EQ(npc->mLife, 70);
}

TEST_F(NpcWorld, TheButchersPushOutNodesAreFixed) {
  for (bool butcher : {false, true}) {
    // Bram is the control: he gets the same nodes and must keep them as they were. The cast gives
    // both arms of the conditional one common type.
    uEmNpc* npc = butcher ? static_cast<uEmNpc*>(create<uEm97Butcher>()) : create<uEm95Bram>();
    // Push-out nodes as a loaded shape resource would make them.
    ASSERT_TRUE(npc->mObjAdj.setup(npc, 2));
    // The nodes start as active and go in before init, so a fixed type afterwards can only come
    // from init.
    npc->mObjAdj.addNode(cObjAdjTree::Node::kTypeActive, 5, 0);
    npc->mObjAdj.addNode(cObjAdjTree::Node::kTypeActive, 5, 1);
    npc->init();
    // Without this check the loop below would pass on an empty tree.
    ASSERT_EQ(npc->mObjAdj.getNum(), 2u);
    for (u32 n = 0; n < npc->mObjAdj.getNum(); ++n) {
      const cObjAdjTree::Node* node = npc->mObjAdj.getNode(n);
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(node->mType, butcher ? cObjAdjTree::Node::kTypeFixed : cObjAdjTree::Node::kTypeActive)
          << n << (butcher ? " butcher" : " bram");
    }
  }
}

}  // namespace uEmNpcTest
