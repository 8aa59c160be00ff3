// Stage 109's truck crew: the driver's sectors and guard, the side armour
// plates' sixth hit, the other parts' hits passed to the truck, and the
// stage 109 windscreen's crash.
#include <gtest/gtest.h>

#include <cmath>

#include "game/object/truck/uOm1303_S109_Truck.h"
#include "game/object/truck/uOm1303_Truck.h"
#include "game/object/truck/uOmS109_Crew.h"
#include "game/pawn/hit/DmgInfo.h"
#include "tests/game/flow/stage/StageScriptTestWorld.h"
#include "tests/game/object/BareObjectTestSupport.h"

namespace {

// Puts single crew units under hand-made shots and checks what each hit does to the unit and to
// the truck it hangs on. CrewUnit makes a unit ready and clears its actions at the end, while
// crewShotFrom writes the shot, whose direction decides the driver's sector. The driver takes or
// refuses the hit by his guard bits, the side plates count hits themselves, and the other parts
// hand the points to the truck found through their parent. A fresh shot is written before each
// onDamage call.
struct S109Crew : StageScriptWorld {};

constexpr f32 kCrewDeg = 3.14159265358979f / 180.0f;

template <class T>
struct CrewUnit {
  CrewUnit() {
    unit.setState(cUnit::kStateActive);
    unit.buildActionTable(unit.getActionTable(), unit.getActionCount());
    unit.mHit.setup(&unit, 1, true);
  }
  // The destructor's body runs before its members are destroyed, so the actions are cleared while
  // the unit is still whole.
  ~CrewUnit() { unit.clearActions(); }
  Bare<T> unit;
};

// A fresh hit whose shot came from `degrees` off +z, 200 back along its way.
DmgInfo* crewShotFrom(uObjModel& unit, f32 degrees, s32 points) {
  DmgInfo* record = unit.mHit.getDmgInfo();
  if (!record) return nullptr;
  // The vector is the way the shot flies, opposite to where it came from: from 90 degrees, on the
  // +x side, it is (-1, 0, 0).
  const ZeVector3 way(-std::sin(degrees * kCrewDeg), 0.0f, -std::cos(degrees * kCrewDeg));
  record->Flag = true;
  record->DmgPoint = points;
  record->DmgPos = ZeVector3(0, 100, 0);
  record->DmgVec = way;
  return record;
}

TEST_F(S109Crew, TheDriverIsShotOnlyFromASideWhoseArmourPlateIsGone) {
  EXPECT_EQ(uOmS109_Driver::DTI.getId(), 0x06A00900u);
  // 30 and -44 degrees are the front, 100 and -100 the two sides, 170 and -150 the back. The sign
  // of the angle separates side A from side B but does not matter in front or behind.
  const struct {
    f32 mDegrees;
    u8 mSector;
  } sectors[] = {{30.0f, uOmS109_Driver::kFront},  {-44.0f, uOmS109_Driver::kFront},
                 {100.0f, uOmS109_Driver::kSideA}, {-100.0f, uOmS109_Driver::kSideB},
                 {170.0f, uOmS109_Driver::kBack},  {-150.0f, uOmS109_Driver::kBack}};
  for (const auto& s : sectors) {
    SCOPED_TRACE(s.mDegrees);
    const ZeVector3 way(-std::sin(s.mDegrees * kCrewDeg), 0.0f, -std::cos(s.mDegrees * kCrewDeg));
    EXPECT_EQ(uOmS109_Driver::sectorOf(0.0f, ZeVector3(0, 0, 0), ZeVector3(0, 0, 0), way), s.mSector);
    // The facing turns the sectors with it.
    EXPECT_EQ(uOmS109_Driver::sectorOf(kCrewDeg * 90.0f, ZeVector3(0, 0, 0), ZeVector3(0, 0, 0),
                                       ZeVector3(-std::sin((s.mDegrees + 90.0f) * kCrewDeg), 0.0f,
                                                 -std::cos((s.mDegrees + 90.0f) * kCrewDeg))),
              s.mSector);
  }
  CrewUnit<uOmS109_Driver> made;
  uOmS109_Driver& d = made.unit;
  d.mLife = d.mLifeMax = 300;
  EXPECT_EQ(d.mGuard, 0x0F);
  // Every side guarded; then the plate of part index 3 broke (the truck
  // clears guard bit 4), then the other one too.
  const struct {
    // A guard bit that is set refuses hits from its sector. 0x0B is 0x0F without 4 and opens side
    // A at 100 degrees; 0x03 lacks 8 as well and opens side B at -100. Bits 1 and 2 remain in all
    // rows, so front and back stay closed.
    u8 mGuard;
    f32 mDegrees;
    bool mHurts;
  } shots[] = {{0x0F, 30.0f, false}, {0x0F, 100.0f, false}, {0x0F, -100.0f, false}, {0x0F, 170.0f, false},
               {0x0B, 100.0f, true},  {0x0B, -100.0f, false}, {0x0B, 30.0f, false},   {0x03, -100.0f, true},
               {0x03, 170.0f, false}};
  for (const auto& s : shots) {
    SCOPED_TRACE(s.mDegrees);
    SCOPED_TRACE(s.mGuard);
    d.mGuard = s.mGuard;
    // Life is refilled for each shot: one that hurts leaves 300 - 40 = 260.
    d.mLife = 300;
    ASSERT_NE(crewShotFrom(d, s.mDegrees, 40), nullptr);
    EXPECT_EQ(d.onDamage(), s.mHurts);
    EXPECT_EQ(d.mLife, s.mHurts ? 260 : 300);
  }
  // A dead driver takes nothing more.
  d.mGuard = 0;
  // No guard bit is left, so the life of 0 is the one reason to refuse the shot.
  d.mLife = 0;
  crewShotFrom(d, 0.0f, 40);
  EXPECT_FALSE(d.onDamage());
}

TEST_F(S109Crew, TheSideArmourPlatesBreakOnTheSixthHitAndTheOtherPartsPassHitsToTheTruck) {
  EXPECT_EQ(uOm0027::DTI.getId(), 0x06002003u);
  // Declared before the parts that take it as parent, so it is destroyed after them.
  CrewUnit<uOm1303_S109_Truck> truck;
  truck.unit.mLife = truck.unit.mLifeMax = 9000;
  CrewUnit<uOm0027> side;
  side.unit.mPartIndex = 3;
  side.unit.setParent(&truck.unit, 1);
  // Hits 1 to 5 count but leave the state at 0; the sixth breaks the plate and is still accepted.
  // The count decides, not the points.
  for (s32 n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    crewShotFrom(side.unit, 0.0f, 100);
    EXPECT_TRUE(side.unit.onDamage());
    EXPECT_EQ(side.unit.mState, n == 6 ? uOmPlate::kStateBroken : 0);
  }
  // The sixth hit asks for the break action, which starts with the plate's next step.
  side.unit.stepAction();
  EXPECT_EQ(side.unit.mActionNo, uOmPlate::kActBreak);
  crewShotFrom(side.unit, 0.0f, 100);
  EXPECT_FALSE(side.unit.onDamage()) << "a broken plate takes no more";
  EXPECT_EQ(truck.unit.mLife, 9000) << "the armour keeps its hits";

  CrewUnit<uOm0021> part;
  part.unit.mPartIndex = 2;
  part.unit.setParent(&truck.unit, 13);
  // Each hit is worth 300. 9000 becomes 8700; a running invincibility timer keeps it at 9000. From
  // 200 the sum would be -100: the barricade move type stops at 1, move type 1 at 0.
  const struct {
    const char* mName;
    u8 mMoveType;
    s16 mLife;
    f32 mInvincible;
    s16 mAfter;
  } hits[] = {{"passed on", 0, 9000, 0.0f, 8700},
              {"the truck invincible", 0, 9000, 2.0f, 9000},
              {"the barricade keeps 1", uOm1303_S109_Truck::kMoveTypeBarricade, 200, 0.0f, 1},
              {"a chase truck dies", 1, 200, 0.0f, 0}};
  for (const auto& h : hits) {
    SCOPED_TRACE(h.mName);
    truck.unit.mMoveType = h.mMoveType;
    truck.unit.mLife = h.mLife;
    truck.unit.mMutekiTimer = h.mInvincible;
    crewShotFrom(part.unit, 0.0f, 300);
    // The part accepts the hit even when the truck loses nothing by it.
    EXPECT_TRUE(part.unit.onDamage());
    EXPECT_EQ(truck.unit.mLife, h.mAfter);
  }
  // Without a truck the hit goes nowhere.
  CrewUnit<uOm0020> loose;
  crewShotFrom(loose.unit, 0.0f, 300);
  EXPECT_TRUE(loose.unit.onDamage());
  EXPECT_EQ(loose.unit.getTruck(), nullptr);
}

TEST_F(S109Crew, TheStage109WindscreenCrashLeavesItsHitsAwake) {
  EXPECT_EQ(uOm1317_S109_Glass::DTI.getId(), 0x06A00A00u);
  CrewUnit<uOm1317_S109_Glass> glass109;
  CrewUnit<uOm1317_Glass> glass104;
  // Both panes run the same crash action through the base class and end at the same pane value;
  // what differs is whether their hit handling is put to sleep.
  for (uOm1317_Glass* g : {static_cast<uOm1317_Glass*>(&glass109.unit), static_cast<uOm1317_Glass*>(&glass104.unit)}) {
    g->requestAction(uOm1317_Glass::kActCrash, 0, nullptr, -1, 0);
    g->stepAction();
    EXPECT_EQ(g->mPane, uOm1317_Glass::kCrashed);
  }
  EXPECT_FALSE(glass109.unit.mHit.mSleep);
  EXPECT_TRUE(glass104.unit.mHit.mSleep);
}

}  // namespace
