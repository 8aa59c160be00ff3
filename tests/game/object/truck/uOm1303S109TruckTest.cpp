// Stage 109's chase truck: its role tables, the parts a chase truck and
// the barricade make, the riders' montage word, the overturn's side, the
// opened side of the cab when an armour plate breaks, and the barricade
// that never dies of hits but explodes at 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/scenario/cSetInfoObject.h"

#include "game/flow/stage/aStageRows.h"
#include "game/flow/stage/aStageScript.h"
#include "game/object/truck/uOm1303_S109_Truck.h"
#include "game/object/truck/uOmS109_Crew.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/manager/sObjModel.h"
#include "game/object/uOmHitCheck.h"
#include "game/object/uOmJeep.h"
#include "game/pawn/hit/DmgInfo.h"
#include "tests/game/flow/stage/StageScriptTestWorld.h"
#include "tests/game/object/BareObjectTestSupport.h"

namespace {

// Holds one truck at a time. A second truck() call in a case destroys the first, so references and
// damage records taken from the earlier truck must not be used after it.
struct S109Truck : StageScriptWorld {
  void TearDown() override {
    if (mpTruck) {
      mpTruck->destroy();
      mpTruck.reset();
    }
    // The explosion case sets this game flag, and it isn't part of the truck, so it is cleared by
    // hand to keep it out of the next case.
    aStageScript::setGameFlag(uOm1303_S109_Truck::kFlagExplosion, false);
    StageScriptWorld::TearDown();
  }
  uOm1303_S109_Truck& truck(u8 moveType) {
    mpTruck = std::make_unique<Bare<uOm1303_S109_Truck>>();
    uOm1303_S109_Truck& t = *mpTruck;
    t.setState(cUnit::kStateActive);
    t.buildActionTable(t.getActionTable(), t.getActionCount());
    t.mHit.setup(&t, 4, true);
    // The move type has to be in place before makeParts(), which decides by it what the truck
    // carries.
    t.mMoveType = moveType;
    t.mpStage = &mStage;
    t.makeParts();
    return t;
  }
  aS109 mStage;
  // Declared after mStage and so destroyed before it: the truck keeps a pointer to the stage.
  std::unique_ptr<uOm1303_S109_Truck> mpTruck;
};

TEST_F(S109Truck, TheRoleTablesAndTheMontageVariants) {
  EXPECT_EQ(uOm1303_S109_Truck::DTI.getId(), 0x06A00800u);
  ASSERT_NE(uOm1303_S109_Truck::runRow(0), nullptr);
  EXPECT_EQ(uOm1303_S109_Truck::runRow(0)->mJeepMotion, 0x0001u);
  EXPECT_TRUE(uOm1303_S109_Truck::runRow(0)->mStart == ZeVector3(77770, 0, 18880));
  EXPECT_EQ(uOm1303_S109_Truck::runRow(4)->mPath, 0x0F15u);
  EXPECT_EQ(uOm1303_S109_Truck::runRow(3)->mCues[3], -1) << "the cues end at a negative entry";
  // The barricade and anything past the six roles never chase.
  for (u8 m : {5, 6, 200}) EXPECT_EQ(uOm1303_S109_Truck::runRow(m), nullptr) << int(m);
  // The variant depends on both inputs: type 2 gives 5 with 10 entries but 1 with 4. No entries,
  // or a type past the six roles, gives -1.
  const struct {
    u8 mMoveType;
    u32 mEntries;
    s32 mVariant;
  } variants[] = {{0, 10, 3}, {2, 10, 5}, {5, 10, 2}, {2, 4, 1}, {1, 3, 1}, {0, 0, -1}, {6, 10, -1}};
  for (const auto& v : variants) {
    SCOPED_TRACE(int(v.mMoveType));
    SCOPED_TRACE(v.mEntries);
    EXPECT_EQ(uOm1303_S109_Truck::montageVariant(v.mMoveType, v.mEntries), v.mVariant);
  }
  // Five picks, the latest in rider 0's bits.
  u32 word = 0;
  // 63 fills six bits, the widest pick tried; five such fields take 30 of the word's 32 bits, so
  // no pick may spill into its neighbour.
  const u32 picks[5] = {7, 63, 0, 12, 41};
  for (u32 p : picks) word = uOm1303_S109_Truck::pushRiderPick(word, p);
  // Each push moves the older picks one rider up: rider 0 reads the last pick, 41, and rider 4 the
  // first, 7.
  for (s32 n = 0; n < 5; ++n) EXPECT_EQ(uOm1303_S109_Truck::riderPick(word, n), picks[4 - n]) << n;
  const u32 weapons[5] = {0x70169, 0x70152, 0x70152, 0x70169, 0x70152};
  for (s32 n = 0; n < 5; ++n) EXPECT_EQ(uOm1303_S109_Truck::riderRow(n).mWeapon, weapons[n]) << n;
}

TEST_F(S109Truck, AChaseTruckCarriesArmourWeakPointsAndARailTheBarricadeNone) {
  uOm1303_S109_Truck& chase = truck(0);
  const s32 joints[5] = {1, 13, 13, 1, 1};
  // Slot and part index are not the same number: slot 1 holds index 2, and slot 4 holds index 3.
  // Code that goes from a plate to its side has to use the index.
  const s32 indexes[5] = {0, 2, 1, 4, 3};
  for (s32 slot = 0; slot < 5; ++slot) {
    SCOPED_TRACE(slot);
    uOmPlate* part = chase.getPart(slot);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->mParentNo, joints[slot]);
    EXPECT_EQ(part->mPartIndex, indexes[slot]);
    EXPECT_EQ(part->getTruck(), &chase);
  }
  EXPECT_TRUE(chase.getPart(1)->mPos == ZeVector3(-130, 90, -290));
  ASSERT_NE(chase.getWeak(0), nullptr);
  EXPECT_EQ(chase.getWeak(0)->mParentNo, 4);
  EXPECT_EQ(chase.getWeak(1)->mParentNo, 6);
  EXPECT_FLOAT_EQ(chase.getWeak(1)->mRadius, 60.0f);
  ASSERT_NE(chase.getRail(), nullptr);
  // The truck itself hangs on its rail, at joint 2, so the rail's motion carries it.
  EXPECT_EQ(chase.getParent(), chase.getRail());
  EXPECT_EQ(chase.mParentNo, 2);

  // This call destroys the chase truck, so the checks on it all come before.
  uOm1303_S109_Truck& barricade = truck(uOm1303_S109_Truck::kMoveTypeBarricade);
  for (s32 slot = 0; slot < 3; ++slot) EXPECT_NE(barricade.getPart(slot), nullptr) << slot;
  EXPECT_EQ(barricade.getPart(3), nullptr);
  EXPECT_EQ(barricade.getPart(4), nullptr);
  EXPECT_EQ(barricade.getWeak(0), nullptr);
  EXPECT_EQ(barricade.getRail(), nullptr);
}

TEST_F(S109Truck, ABrokenArmourPlateOpensItsSideOfTheCab) {
  uOm1303_S109_Truck& t = truck(0);
  // makeParts() doesn't bring the driver; he has to be made before a broken plate can change his
  // guard.
  t.makeDriver();
  uOmS109_Driver* d = t.getDriver();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->mLife, 300);
  EXPECT_EQ(d->mParentNo, 1);
  // Slot 4 holds part index 3: its side is guard bit 4.
  t.getPart(4)->mState = uOmPlate::kStateBroken;
  // moveObject() carries the plates' states over to the driver's guard. 0x0B is binary 1011, the
  // word without bit 4.
  t.moveObject();
  EXPECT_EQ(d->mGuard, 0x0B);
  // Slot 3 holds part index 4, whose side is bit 8. Slot 4 is still broken, so both bits are out:
  // 0x0B without 8 is 0x03.
  t.getPart(3)->mState = uOmPlate::kStateBroken;
  t.moveObject();
  EXPECT_EQ(d->mGuard, 0x03) << "front and back stay guarded";
}

TEST_F(S109Truck, TheOverturnFallsTowardTheSideByTheJeep) {
  const ZeVector3 truckAt(0, 0, 0);
  // At yaw 0 the truck faces +z. A jeep on the +x side gives 0x104 and one on the -x side gives 4;
  // the difference is bit 0x100. Half a turn swaps the sides, so the same +x jeep then gives 4.
  EXPECT_EQ(uOm1303_S109_Truck::overturnAttr(0.0f, truckAt, ZeVector3(500, 0, 100)), 0x104);
  EXPECT_EQ(uOm1303_S109_Truck::overturnAttr(0.0f, truckAt, ZeVector3(-500, 0, 100)), 4);
  EXPECT_EQ(uOm1303_S109_Truck::overturnAttr(3.14159265f, truckAt, ZeVector3(500, 0, 100)), 4) << "facing -z";
}

TEST_F(S109Truck, TheBarricadeNeverDiesOfHitsAndExplodesAtOne) {
  uOm1303_S109_Truck& t = truck(uOm1303_S109_Truck::kMoveTypeBarricade);
  t.requestAction(uOm1303_S109_Truck::kActBarricade, 0, nullptr, -1, 0);
  t.stepAction();
  EXPECT_EQ(t.mLife, 9000);
  DmgInfo* record = t.mHit.getDmgInfo();
  ASSERT_NE(record, nullptr);
  // The damage record is filled by hand and onDamage() called directly, so no hit pass or attacker
  // is needed.
  record->Flag = true;
  record->DmgPoint = 20000;
  EXPECT_TRUE(t.onDamage());
  // 9000 - 20000 would be -11000, but the barricade's life is held at 1, and that value is what
  // sends it into its explosion.
  EXPECT_EQ(t.mLife, 1);
  t.stepAction();
  t.stepAction();
  EXPECT_EQ(t.mActionNo, uOm1303_S109_Truck::kActExplosion);
  EXPECT_TRUE(aStageScript::gameFlag(uOm1303_S109_Truck::kFlagExplosion));
  EXPECT_TRUE(t.mFlag3 & uOm1303_S109_Truck::kBrokenMark);
  // A chase truck's hits kill it.
  uOm1303_S109_Truck& chase = truck(1);
  // Fetched anew, because the old record belonged to the barricade that truck(1) has just
  // destroyed.
  record = chase.mHit.getDmgInfo();
  record->Flag = true;
  record->DmgPoint = 20000;
  chase.onDamage();
  EXPECT_EQ(chase.mLife, 0);
}

TEST_F(S109Truck, TheChaseStartsWhenTheJeepsRailPlaysItsMotionAndTheCrewBoards) {
  auto* jeep = object<uOm1304>(1);
  ASSERT_NE(jeep, nullptr);
  jeep->takeStageArea(&mStage);
  jeep->setUpParts();
  // The jeep's rail is asked for after setUpParts(), and its motion number is the signal the
  // waiting truck watches.
  uObjModel* jeepRail = jeep->getRail(0);
  ASSERT_NE(jeepRail, nullptr);
  jeep->setState(cUnit::kStateActive);
  sObjModel::get()->update();  // the jeep into the work list
  uOm1303_S109_Truck& t = truck(0);
  t.requestAction(uOm1303_S109_Truck::kActWait, 0, nullptr, -1, 0);
  // The jeep has to be in the work list by now, as the waiting truck looks it up there.
  t.stepAction();
  t.stepAction();
  EXPECT_EQ(t.getJeep(), jeep);
  EXPECT_FALSE(t.isTargetable()) << "hidden while it waits";
  jeepRail->mMotion[0].mMotionNo = 0x0002;  // another run's start
  t.stepAction();
  EXPECT_EQ(t.mActionNo, uOm1303_S109_Truck::kActWait);
  // 0x0001 is the jeep motion in role 0's row, so this truck starts on it and ignored 0x0002
  // above.
  jeepRail->mMotion[0].mMotionNo = 0x0001;
  t.stepAction();
  t.stepAction();
  EXPECT_EQ(t.mActionNo, uOm1303_S109_Truck::kActMain);
  ASSERT_NE(t.getDriver(), nullptr);
  // The riders are counted after five more steps of the main action, not right when it starts.
  for (s32 frame = 0; frame < 5; ++frame) t.stepAction();
  s32 riders = 0;
  // An empty rider place is skipped here without failing; the count of 5 below is what catches a
  // missing one.
  for (s32 n = 0; n < uOm1303_S109_Truck::kRiderNum; ++n)
    if (const uEm10* r = t.getRider(n)) {
      ++riders;
      EXPECT_EQ(r->mWepId, uOm1303_S109_Truck::riderRow(n).mWeapon) << n;
      EXPECT_EQ(r->mParentNo, 13);
      EXPECT_EQ(r->mLife, 500);
    }
  EXPECT_EQ(riders, 5);
  // The driver shot dead: the host overturns the truck.
  t.stepAction();
  // moveObject() notices the driver's state, and the step after it shows the overturn; neither
  // call alone is checked for it.
  t.getDriver()->setState(cUnit::kStateKill);
  t.moveObject();
  t.stepAction();
  EXPECT_EQ(t.mActionNo, uOm1303_S109_Truck::kActOverturn);
  EXPECT_TRUE(t.mFlag3 & uOm1303_S109_Truck::kBrokenMark);
}

// Stage 109's trucks as its list places them: the six roles and one past
// them, each at z = its MoveType.
std::vector<u8> truckLot() {
  rLayout lot;
  // 5 is the barricade, the last of the six roles, and 7 is the one past them; 6 is left out.
  for (u8 moveType : {0, 1, 2, 3, 4, 5, 7}) {
    auto* record = new cSetInfoOmS109Truck;
    record->mMoveType = moveType;
    record->mPosition = ZeVector3(0, 0, f32(moveType));
    lot.addSetInfo(new rLayout::SetInfo("uOm1303_S109_Truck", record));
  }
  ZeMemoryStream out;
  // A failed save gives an empty list, which the case using it rejects before it touches the seed
  // file.
  if (!lot.save(&out)) return {};
  return writtenBytes(out);
}

// The lot fuzz target's seed holds the list as written here (GW_WRITE_SEEDS
// set: written anew); read back, each record gives its truck its role.
TEST_F(S109Truck, TheTrucksListIsALotFuzzSeedAndGivesEachTruckItsRole) {
  const std::vector<u8> bytes = truckLot();
  ASSERT_FALSE(bytes.empty());
  const std::string file = std::string(GW_SOURCE_ROOT) + "/fuzz/corpus/rLayout/s109_trucks.lot";
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // opened for reading below.
  if (std::getenv("GW_WRITE_SEEDS"))
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  std::ifstream in(file, std::ios::binary);
  // A missing seed file reads as no bytes and fails here instead of being passed over.
  EXPECT_EQ(std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), bytes);
  // The stream wants writable memory, while bytes is const and is kept as the reference.
  std::vector<u8> copy = bytes;
  ZeMemoryStream stream(copy.data(), u32(copy.size()), ZeMemoryStream::kReadable);
  rLayout back;
  ASSERT_TRUE(back.load(&stream));
  ASSERT_EQ(back.getSetInfoCount(), 7u);
  // Records keep the order they were added in, so index 6 is the one with move type 7.
  const rLayout::SetInfo* last = back.getSetInfo(6);
  ASSERT_TRUE(last && last->mpInfo);
  Bare<uOm1303_S109_Truck> unit;
  ASSERT_TRUE(last->mpInfo->applyToUnit(&unit));
  EXPECT_EQ(unit.mMoveType, 7);
  EXPECT_EQ(uOm1303_S109_Truck::runRow(unit.mMoveType), nullptr) << "a role past the tables never chases";
}

}  // namespace
