// Link units: target keys and their classes, the list and data texts, keys
// of units, which target a unit is, the effects, the deferred state-machine
// start and the relation record that names a machine.
#include <gtest/gtest.h>

#include <filesystem>

#include <memory>
#include <string>
#include <vector>

#include "core/io/ZeFile.h"
#include "core/io/ZeFileStream.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeObjectSerializer.h"
#include "core/math/ZeRandom.h"
#include "core/object/ZePropertyList.h"
#include "game/ai/resource/rAIFSM.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/resource/rStartPos.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/script/scenario/cLinkUnit.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/stage/cStartPosTable.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmMotion.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/work/uPawn.h"
#include "render/model/uModel.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"

namespace {

// Records what the link is applied to.
class tuRecordingLink : public cLinkUnit {
public:
  // The pointer is stored without a null check, so a target that resolves to no unit still leaves
  // a countable null entry.
  void apply(cUnit* unit) override { mApplied.push_back(unit); }
  std::vector<cUnit*> mApplied;
};

// Flattens the three numbers that identify a target, so a record (2, 5, 7) reads "2,5,7". The name
// is left out and has to be checked on its own.
std::string keyOf(const cLinkUnit::cTarget& t) {
  return std::to_string(t.mType) + "," + std::to_string(t.mNo0) + "," + std::to_string(t.mNo1);
}

TEST(LinkTargets, ClassesHaveTheirDefaultsAndClearKeepsTheNameWhereItShould) {
  struct Case {
    cLinkUnit::cTarget* mpTarget;
    const char* mDefault;
    bool mKeepsName;
  } cases[] = {{new cLinkUnit::cTarget, "0,-1,-1", false},
               {new cLinkUnit::cTargetBase, "0,-1,-1", false},
               {new cLinkUnit::cTargetEnemy, "2,0,0", true},
               {new cLinkUnit::cTargetObjModel, "3,0,0", true}};
  for (const Case& c : cases) {
    // Takes over the row's raw pointer, so the object is deleted at the end of its own iteration,
    // through the base class pointer.
    std::unique_ptr<cLinkUnit::cTarget> t(c.mpTarget);
    SCOPED_TRACE(t->getDTI()->getName());
    EXPECT_EQ(keyOf(*t), c.mDefault);
    // Each member is moved off its default first; otherwise a clear() that did nothing would still
    // pass.
    t->mType = 10;
    t->mNo0 = 4;
    t->mNo1 = 9;
    t->mName = "uEnemy";
    t->clear();
    EXPECT_EQ(keyOf(*t), c.mDefault);
    EXPECT_STREQ(t->mName.getText(), c.mKeepsName ? "uEnemy" : "");
  }
}

TEST(LinkUnits, AddTargetRefusesADuplicateKeyAndGrowsTwiceAndTwo) {
  cLinkUnit link;
  EXPECT_TRUE(link.addTarget(2, 5, 7));
  EXPECT_FALSE(link.addTarget(2, 5, 7));
  EXPECT_EQ(link.getTargetCount(), 1u);
  // Growth is twice the old capacity plus two: 0 becomes 2 here. The refused duplicate used no
  // slot.
  EXPECT_EQ(link.mArray.getCapacity(), 2u);
  // The numbers are compared whole: a key that differs past the low bits is another key.
  EXPECT_TRUE(link.addTarget(2, 5 + 256, 7));
  EXPECT_TRUE(link.addTarget(2, 5, 7 + 65536));
  // The third record no longer fits in 2 slots, so the capacity becomes 2 * 2 + 2 = 6.
  EXPECT_EQ(link.mArray.getCapacity(), 6u);
  EXPECT_EQ(link.findTarget(2, 5, 7 + 65536), 2);
  EXPECT_EQ(link.findTarget(3, 5, 7), -1);
  EXPECT_EQ(link.findTargetOf(nullptr), -1);
  // A null unit is still listed, under the key of no unit, although the lookup by null above finds
  // nothing.
  EXPECT_TRUE(link.addTargetFrom(nullptr));  // (0, -1, -1)
  EXPECT_EQ(link.findTarget(0, -1, -1), 3);
  link.addPlayer(1);
  EXPECT_EQ(link.findTarget(1, 1, -1), 4);
  // Copying a record of the list back into it meets the same duplicate check as addTarget.
  EXPECT_FALSE(link.addTargetFrom(link.getLink(0)));
  // Five records become four and the later ones move down, so index 4 is now past the end and
  // yields null.
  link.removeTarget(link.getLink(0));
  EXPECT_EQ(link.getTargetCount(), 4u);
  EXPECT_EQ(link.findTarget(2, 5, 7), -1);
  EXPECT_EQ(link.getLink(4), nullptr);
  EXPECT_EQ(link.getLinkedUnit(9), nullptr);

  // This class always holds one record: it starts with one, and adding overwrites it instead of
  // appending. Both adds succeed, and only the last key is left.
  cLinkUnitOne one;
  ASSERT_EQ(one.getTargetCount(), 1u);
  EXPECT_EQ(keyOf(*one.getLink(0)), "0,0,-1");
  EXPECT_TRUE(one.addTarget(2, 5, 7));
  EXPECT_TRUE(one.addTarget(3, 1, 2));
  ASSERT_EQ(one.getTargetCount(), 1u);
  EXPECT_EQ(keyOf(*one.getLink(0)), "3,1,2");
}

TEST(LinkUnits, ListTextNamesPlayersThenCountsTheKinds) {
  struct Case {
    std::vector<std::vector<s32>> mKeys;
    const char* mText;
  } cases[] = {
      {{}, ""},
      {{{1, 0, -1}, {1, 1, -1}, {2, 1, 1}, {2, 1, 2}}, "DORIN ILSE EM(2) "},
      {{{10, -1, -1}, {4, 0, 3}}, "IT(1) DTI(1) "},
      {{{3, 0, 0}, {1, 3, -1}, {1, 2, -1}, {1, 7, -1}, {0, -1, -1}}, "PL4 PL3 PL? OM(1) "},
  };
  // Players come out by name in list order, ahead of the counts wherever they stand in the list.
  // In the last row the type 3 record is added first but printed last, players 3, 2 and 7 give
  // PL4, PL3 and PL?, and the type 0 record prints nothing.
  for (const Case& c : cases) {
    cLinkUnit link;
    for (const std::vector<s32>& k : c.mKeys) link.addTarget(u8(k[0]), k[1], k[2]);
    EXPECT_STREQ(link.getListText(), c.mText);
    // The text is also left in the member, so both the returned pointer and the stored string are
    // checked.
    EXPECT_STREQ(link.mListText.getText(), c.mText);
    EXPECT_STREQ(link.getDataText(), "");
  }
}

TEST(LinkUnits, PositionDataTextTruncatesTowardZero) {
  cLinkUnitPosAngle link;
  // -2.7 tells truncation from rounding down: it prints -2, where a floor would give -3.
  link.mPos = ZeVector3(1.9f, -2.7f, 300.0f);
  // Angles are held in radians and printed in whole degrees. The values lie slightly beyond the
  // exact quarter and half turn, so truncation gives 90 and -180; 1.5707 would already print 89.
  link.mAngle = ZeVector3(0.0f, 1.5708f, -3.1416f);
  EXPECT_STREQ(link.getDataText(), "P(1,-2,300) A(0,90,-180)");
  link.mPosType = cLinkUnitPosAngle::kPosStart;
  link.mStartPosNo = 12;
  EXPECT_STREQ(link.getDataText(), "P:stp[12] ");
  // A type that is neither the fixed nor the start position has no text.
  link.mPosType = 3;
  EXPECT_STREQ(link.getDataText(), "");
  cLinkUnitFSM fsm;
  fsm.MainFSM.mFSMName = "s100_fsm02";
  EXPECT_STREQ(fsm.getDataText(), "s100_fsm02");
}

TEST(LinkUnits, KeysOfUnitsAndWhichTargetAUnitIs) {
  uEnemy enemy;
  enemy.mSetGroup = 5;
  enemy.mSetNo = 7;
  uItem item;
  item.mSetGroup = 1;
  item.mSetNo = 2;
  uObjModel object;
  object.mSetGroup = 3;
  object.mSetNo = 4;
  uOmMotion moving;
  moving.mSetGroup = 6;
  moving.mSetNo = 9;
  uCoord plain;
  struct Case {
    cUnit* mpUnit;
    const char* mKey;
  } cases[] = {{&enemy, "2,5,7"},  {&item, "4,1,2"},    {&object, "3,3,4"},
               {&moving, "3,6,9"}, {&plain, "0,-1,-1"}, {nullptr, "0,-1,-1"}};
  for (const Case& c : cases) {
    // Starts from a key that no case expects, so setFromUnit has to write all three numbers, also
    // for null and for a unit of no listed kind.
    cLinkUnit::cTarget key(7, 7, 7);
    key.setFromUnit(c.mpUnit);
    EXPECT_EQ(keyOf(key), c.mKey) << c.mKey;
  }

  // A class target before the exact key: the exact key wins; the class
  // target catches the rest of its class; a name of no class catches nothing.
  cLinkUnit link;
  link.addTarget(cLinkUnit::kClass, -1, -1);
  link.getLink(0)->mName = "no such class";
  // Uses 0, 0 because the key -1, -1 is already taken by the first class target and a second one
  // would be refused; the names play no part in that check.
  link.addTarget(cLinkUnit::kClass, 0, 0);
  link.getLink(1)->mName = "uEnemy";
  link.addUnit(&enemy);
  // The enemy fits both record 1 by class and record 2 by key (2, 5, 7), so returning the first
  // fit in list order would give 1.
  EXPECT_EQ(link.findTargetIndexOfUnit(&enemy), 2);
  // The enemy's key is now (2, 5, 8), which no record holds, so only the class target is left to
  // match.
  enemy.mSetNo = 8;
  EXPECT_EQ(link.findTargetIndexOfUnit(&enemy), 1);
  EXPECT_EQ(link.findTargetIndexOfUnit(&item), -1);
  EXPECT_EQ(link.findTargetIndexOfUnit(nullptr), -1);
  // Class targets resolve to no single unit.
  EXPECT_EQ(link.getLinkedUnit(1), nullptr);
}

TEST(LinkUnits, ApplyToUnitRunsTheEffectOnlyForAListedUnit) {
  tuRecordingLink link;
  uItem item;
  item.mSetGroup = 1;
  item.mSetNo = 2;
  uEnemy enemy;
  EXPECT_EQ(link.applyToUnit(&item), -1);
  link.addUnit(&item);
  EXPECT_EQ(link.applyToUnit(&item), 0);
  EXPECT_EQ(link.applyToUnit(&enemy), -1);
  EXPECT_EQ(link.applyToUnit(nullptr), -1);
  // Four calls so far, but only the one that returned an index ran the effect; -1 means nothing
  // was applied.
  ASSERT_EQ(link.mApplied.size(), 1u);
  EXPECT_EQ(link.mApplied[0], &item);
  // A listed target without its manager resolves to nothing, and the
  // effect is handed null, which every effect ignores.
  link.applyAll();
  ASSERT_EQ(link.mApplied.size(), 2u);
  EXPECT_EQ(link.mApplied[1], nullptr);
  // A record not of this list is not applied.
  cLinkUnit::cTarget stranger(2, 9, 9);
  link.applyTarget(&stranger);
  link.applyTarget(nullptr);
  EXPECT_EQ(link.mApplied.size(), 2u);
}

TEST(LinkUnits, ShuffleSwapsPairsOfTwoDrawsPerRecord) {
  cLinkUnit empty;
  // A draw modulo a count of zero would divide by zero, so the empty list must come through
  // untouched.
  empty.shuffle();
  EXPECT_EQ(empty.getTargetCount(), 0u);
  cLinkUnit single;
  single.addTarget(2, 1, 1);
  single.shuffle();
  EXPECT_EQ(keyOf(*single.getLink(0)), "2,1,1");

  constexpr u32 kShuffleNum = 5;
  cLinkUnit link;
  // The second number records each target's original place, which lets the order after the shuffle
  // be read back.
  for (u32 n = 0; n < kShuffleNum; ++n) link.addTarget(2, 0, s32(n));
  u32 state[4];
  // The generator's state is shared, so it is saved here to let the expected order and the real
  // shuffle use the same draws.
  ZeRandom::getState(state);
  std::vector<s32> expected = {0, 1, 2, 3, 4};
  for (u32 i = 0; i < kShuffleNum; ++i) {
    // The draws are separate statements because the evaluation order of function arguments is not
    // fixed, and swapping A with B would hide which came first.
    const u32 drawA = ZeRandom::next();
    const u32 drawB = ZeRandom::next();
    // Both places are drawn from the whole list, not from a shrinking rest. Draws of 7 and 3, for
    // example, swap places 2 and 3; equal places leave the list as it is.
    std::swap(expected[drawA % kShuffleNum], expected[drawB % kShuffleNum]);
  }
  // Without this the shuffle would go on from the eleventh draw and give another order.
  ZeRandom::setState(state);
  link.shuffle();
  for (u32 n = 0; n < kShuffleNum; ++n) EXPECT_EQ(link.getLink(n)->mNo1, expected[n]) << n;
}

TEST(LinkUnits, DisplayAttributesFollowTheirSwitches) {
  cLinkUnitDispAttr link;
  link.mLightGroup = 9;
  link.mTransMode = 0x1234;
  link.mShadowCastGroup = 5;
  link.mShadowRecvGroup = 6;
  uModel model;
  const u32 trans = model.getTransMode();
  link.apply(&model);  // every switch off: nothing changes
  EXPECT_EQ(model.mLightGroup, 3u);
  EXPECT_EQ(model.getTransMode(), trans);
  link.mSetLightGroup = link.mSetTransMode = true;
  link.apply(&model);
  EXPECT_EQ(model.mLightGroup, 9u);
  // Only the low byte of the mode reaches the model: 0x1234 arrives as 0x34.
  EXPECT_EQ(model.getTransMode(), 0x34u);
  // The shadow groups have switches of their own, so they keep their defaults while the other two
  // values are applied.
  EXPECT_EQ(model.mShadowCastGroup, 1u);
  link.mSetShadowCastGroup = link.mSetShadowRecvGroup = true;
  link.apply(&model);
  EXPECT_EQ(model.mShadowCastGroup, 5u);
  EXPECT_EQ(model.mShadowRecvGroup, 6u);
  uCoord notAModel;
  link.apply(&notAModel);
  link.apply(nullptr);
}

TEST(LinkUnits, ParentAndPositionEffects) {
  uCoord parent, unit;
  unit.setParent(&parent, 2);
  // A parent that resolves to no unit leaves the parent alone.
  cLinkUnitParent attach;
  EXPECT_EQ(attach.mPartsNo, -1);
  ASSERT_EQ(attach.mParent.getTargetCount(), 1u);
  // The parent link holds a single target, so this replaces its default record and player 0 is the
  // one looked up.
  attach.mParent.addTarget(1, 0, -1);  // player 0: no player manager here
  attach.apply(&unit);
  EXPECT_EQ(unit.getParent(), &parent);

  // Type 1 with the position off: only the rotation, but still detached.
  cLinkUnitPosAngle place;
  EXPECT_EQ(place.mPosType, cLinkUnitPosAngle::kPosFixed);
  // The unit still has its parent from above, so this apply also shows that detaching does not
  // depend on the position switch.
  place.mSetPos = false;
  place.mPos = ZeVector3(50, 60, 70);
  place.mAngle = ZeVector3(0, 1.0f, 0);
  unit.mPos = ZeVector3(1, 2, 3);
  place.apply(&unit);
  EXPECT_EQ(unit.getParent(), nullptr);
  EXPECT_EQ(unit.mPos.x, 1.0f);
  EXPECT_NEAR(unit.getAngleY(), 1.0f, 1e-5f);
  // The guarded position setter ignores a position beyond 1e8.
  place.mSetPos = true;
  place.mPos = ZeVector3(2e8f, 0, 0);
  place.apply(&unit);
  EXPECT_EQ(unit.mPos.x, 1.0f);
  place.mPos = ZeVector3(50, 60, 70);
  place.apply(&unit);
  EXPECT_EQ(unit.mPos.z, 70.0f);
}

// Type 2: a player goes to entry mStartPosNo of the live stage's start
// positions (the second player to its partner place), the switches still
// applying; other units stay; an entry the stage lacks is the table's
// default one.
TEST(LinkUnits, StartPositionTypePlacesPlayersAtTheStagesEntry) {
  namespace fs = std::filesystem;
  gametest::ModelRoot root;
  const fs::path soft = fs::path(root.string()) / "nativePC/stage/s400/soft";
  fs::create_directories(fs::path(root.string()) / "resource");
  fs::create_directories(soft);
  {
    // The inner block destroys the stream and the file before the table reads the entry file back.
    rStartPos positions;
    // Entry 0 keeps its default values; the facing check further down relies on its angle being 0.
    ASSERT_TRUE(positions.resizeInfo(2));
    rStartPos::Info* second = positions.getInfoAt(1);
    second->mPos = ZeVector3(300, 10, 400);
    second->mAng = 0.5f;
    second->mOfsPos[0] = ZeVector3(0, 0, 100);
    second->mOfsAng[0] = 0.25f;
    ZeFile out;
    ASSERT_TRUE(out.open((soft / "s400.stp").string().c_str(), ZeFile::kModeWrite));
    ZeFileStream stream(&out);
    ASSERT_TRUE(positions.save(&stream));
  }
  // The resource system must exist and point at the temporary root before the table is built,
  // since the table loads its entries from there.
  auto resources = std::make_unique<sResource>(sResource::kRingSize, 1);
  resources->setRootDirectory(root.string().c_str());
  sInfoMan info;
  info.getLiveGameInfo().mProgress.mStage = 400;
  cStartPosTable table;
  table.buildFromNames({"aS400"});
  // Two entries show that the saved file was really read, and make entry 9 below out of range.
  ASSERT_EQ(table.getCount(4, 0), 2u);

  cLinkUnitPosAngle place;
  place.mPosType = cLinkUnitPosAngle::kPosStart;
  place.mStartPosNo = 1;
  uPlayer first, partner;
  first.mPlayerNo = 0;
  partner.mPlayerNo = 1;
  place.apply(&first);
  place.apply(&partner);
  EXPECT_EQ(first.mPos, ZeVector3(300, 10, 400));
  EXPECT_NEAR(first.getAngleY(), 0.5f, 1e-5f);
  // The expected place comes from the same helper, so this checks that the partner offset is used,
  // not the arithmetic of the helper.
  const ZeVector3 side = rStartPos::partnerPos(ZeVector3(300, 10, 400), 0.5f, ZeVector3(0, 0, 100));
  EXPECT_NEAR(partner.mPos.x, side.x, 1e-3f);
  EXPECT_NEAR(partner.mPos.z, side.z, 1e-3f);
  // The partner's facing is the entry's angle plus its offset: 0.5 + 0.25.
  EXPECT_NEAR(partner.getAngleY(), 0.75f, 1e-5f);
  // The position switch off: only the facing.
  place.mSetPos = false;
  // The player still faces 0.5 from before, so reading 0 afterwards proves that the angle was
  // applied.
  place.mStartPosNo = 0;
  first.mPos = ZeVector3(1, 2, 3);
  place.apply(&first);
  EXPECT_EQ(first.mPos, ZeVector3(1, 2, 3));
  EXPECT_NEAR(first.getAngleY(), 0.0f, 1e-5f);
  // No such entry: the default one, at the origin.
  place.mSetPos = true;
  place.mStartPosNo = 9;
  place.apply(&first);
  EXPECT_EQ(first.mPos, ZeVector3(0, 0, 0));
  // Players only.
  uEnemy enemy;
  // Set away from the origin, where entry 9 would have moved a player.
  enemy.mPos = ZeVector3(5, 5, 5);
  place.apply(&enemy);
  EXPECT_EQ(enemy.mPos.x, 5.0f);
  table.clear();
}

TEST(LinkUnits, StateMachineStartWaitsInRowFourForALivePawn) {
  sScenario scenario;
  cLinkUnitFSM link;
  link.MainFSM.mFSMName = "s100_fsm02";
  uCoord notAPawn;
  link.apply(&notAPawn);
  link.apply(nullptr);
  // Held on the heap so that it can be destroyed halfway, while the queued start still refers to
  // it.
  auto pawn = std::make_unique<uPawn>();
  EXPECT_EQ(scenario.getRowNum(cLinkUnitFSM::kStartRow), 0u) << "not a pawn";
  pawn->setState(cUnit::kStateKill);
  link.apply(pawn.get());
  EXPECT_EQ(scenario.getRowNum(cLinkUnitFSM::kStartRow), 0u) << pawn->getState();
  pawn->setState(cUnit::kStateActive);
  link.apply(pawn.get());
  // Applying the link only queues a trigger in the scenario's row; the machine's name and the pawn
  // travel in the trigger's argument.
  ASSERT_EQ(scenario.getRowNum(cLinkUnitFSM::kStartRow), 1u);
  cScenario* start = scenario.getRowTrigger(cLinkUnitFSM::kStartRow, 0);
  EXPECT_EQ(start->getBootType(), 0u);
  EXPECT_EQ(start->getParam()->mDetectAttr, cLinkUnitFSM::kStartMask);
  auto* arg = start->getArg()->castTo<cLinkUnitFSM::cScenarioArg_SetFSM>();
  ASSERT_NE(arg, nullptr);
  EXPECT_STREQ(arg->mFSMName.getText(), "s100_fsm02");
  EXPECT_EQ(arg->mUnit.get(), pawn.get());
  // The pawn goes before the check: the start touches nothing and is done.
  pawn.reset();
  // The argument's reference to the unit turns null when the unit is destroyed, which is how the
  // start notices that its pawn is gone.
  EXPECT_EQ(arg->mUnit.get(), nullptr);
  // A done trigger is not freed at once: it takes two more moves, and after the last one neither
  // start nor arg may be touched.
  scenario.move();
  EXPECT_TRUE(start->isStatusDone());
  scenario.move();  // retired
  scenario.move();  // deleted with its argument
  EXPECT_EQ(scenario.getRowNum(cLinkUnitFSM::kStartRow), 0u);
  // A task result of 2 means finished, so a missing argument ends the task instead of keeping it
  // waiting.
  EXPECT_EQ(cLinkUnitFSM::setFsmTask(nullptr), 2);
}

TEST(LinkUnits, CopiesTakeEveryStoredPropertyButTheSubMachines) {
  cLinkUnitFSM source;
  source.addTarget(2, 1, 2);
  source.addPlayer(0);
  source.MainFSM.mFSMName = "s100_fsm02";
  source.mSubFSMList.push(new cFSMRelate);
  cLinkUnitFSM copy;
  copy.copyFrom(&source);
  ASSERT_EQ(copy.getTargetCount(), 2u);
  EXPECT_EQ(keyOf(*copy.getLink(0)), "2,1,2");
  // The records are duplicated, not shared, so each link has its own to change or remove.
  EXPECT_NE(copy.getLink(0), source.getLink(0));
  EXPECT_STREQ(copy.MainFSM.mFSMName.getText(), "s100_fsm02");
  EXPECT_EQ(copy.mSubFSMList.mLength, 0u);

  // The common list: the texts are read-only accessors (0x83), the buttons events (0xb).
  ZePropertyList list;
  source.registerProperties(&list);
  struct Want {
    const char* mName;
    u16 mAttr;
  } wants[] = {{"List", 0x83}, {"Data", 0x83}, {"Open Lot", 0xb}, {"Add Ilse", 0xb}, {"mSubFSMList", 0x2}};
  for (const Want& w : wants) {
    const ZeProperty* found = nullptr;
    // The walk starts at the last property and follows mpNewer without stopping at a match, so the
    // final match wins if a name occurs twice.
    for (ZeProperty* p = list.getLast(); p; p = p->mpNewer)
      if (std::string(p->mpName) == w.mName) found = p;
    ASSERT_NE(found, nullptr) << w.mName;
    // Only the low byte of the attribute is compared; higher bits are masked off.
    EXPECT_EQ(found->mAttribute & 0xFF, w.mAttr) << w.mName;
  }
}

TEST(FsmRelate, OnlyTheNameIsStoredAndTheResourceSetterTakesTheMachinesName) {
  cFSMRelate relate;
  EXPECT_STREQ(relate.mFSMName.getText(), "");
  EXPECT_EQ(relate.getFSMResource(), nullptr);
  rAIFSM named;
  named.setFSMName("s100_fsm01");
  relate.setFSMResource(&named);
  EXPECT_STREQ(relate.mFSMName.getText(), "s100_fsm01");
  // Null leaves the stored name alone, whereas a machine without a name, as below, empties it.
  relate.setFSMResource(nullptr);
  EXPECT_STREQ(relate.mFSMName.getText(), "s100_fsm01");
  rAIFSM unnamed;
  relate.setFSMResource(&unnamed);
  EXPECT_STREQ(relate.mFSMName.getText(), "");

  relate.mFSMName = "s100_fsm02";
  ZeMemoryStream written;
  ZeObjectSerializer out;
  ASSERT_TRUE(out.saveBinary(&written, 1, &relate, ZeObjectSerializer::kKindScene));
  // Built from the buffer's start and the written length because binary data may hold zero bytes,
  // at which a plain C string would end.
  const std::string text(written.getBuffer(), written.getBuffer() + written.tell());
  EXPECT_NE(text.find("mFSMName"), std::string::npos);
  // The resource is reachable through its accessors but is not written; only the name is saved.
  EXPECT_EQ(text.find("FSMResource"), std::string::npos);
  EXPECT_NE(text.find("s100_fsm02"), std::string::npos);
}

}  // namespace
