// Laser pieces: class records, the lit timer and its on/off calls, drawing
// and moving switched off, damage, and the emitters' trace and facing.
#include <cmath>
#include <iterator>
#include <memory>

#include "game/flow/stage/aS303.h"
#include "game/flow/stage/aStageScript.h"
#include "game/object/elevator/uOm08e9_S303Elev.h"
#include "game/pawn/hit/DmgInfo.h"
#include "tests/game/object/laser/LaserTestSupport.h"

// The falling elevator without its files.
class tFallLift : public uOm08e9_S303Elev {
  ZE_DTI_DECLARE(tFallLift)
public:
  // With a count of 0 the lift asks for no files, so the test can make one without any game data
  // on disk.
  u32 getResourceCount() override { return 0; }
};
ZE_DTI_DEFINE(tFallLift, uOm08e9_S303Elev, 0, 0x7F08b081u)

namespace {

// As a yaw this faces +x: the emitter below stands at x 1000 and its beam meets the target at x
// 1500.
constexpr f32 kHalfPi = 1.57079633f;

class LaserPiece : public lasertest::World {};

// Pins each class's parent, id and whether the record can make an object, since other code finds
// classes by these records.
TEST_F(LaserPiece, ClassRecords) {
  struct Case {
    const char* name;
    const char* parent;
    u32 kind;
    bool instance;
  };
  // A kind of 0 means the id is not compared. Where instance is false, newInstance has to give
  // null, as for the base classes that are only derived from.
  const Case cases[] = {
      {"uOmLaserSub", "uObjModel", 0, false},
      {"uOm0945", "uOmLaserSub", 0x06094500u, true},
      {"uOm0947", "uOmLaserSub", 0x06094501u, true},
      {"uOmLaserIllume", "uOmLaserSub", 0, false},
      {"uOm0946", "uOmLaserIllume", 0x06094600u, true},
      {"uOmLaserIllume_Ins", "uOmLaserIllume", 0x06094601u, true},
      {"uOmLaserMirror", "uOmLaserSub", 0, false},
      {"uOm092d", "uOmLaserMirror", 0x06092d00u, true},
      {"cLaser", "ZeObject", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZeDTI* record = const_cast<ZeDTI*>(ZeDTI::findByName(c.name, &ZeObject::DTI));
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->getParent()->getName(), c.parent);
    if (c.kind) {
      EXPECT_EQ(record->getId(), c.kind);
    }
    std::unique_ptr<ZeObject> made(record->newInstance());
    EXPECT_EQ(made != nullptr, c.instance);
  }
  uOm0945 target;
  EXPECT_EQ(target.mHitSetGroup[0], 0xFFFF09FFu) << "the attack value word";
  EXPECT_EQ(target.mHitSetGroup[1], 32u) << "the damage value word";
  EXPECT_EQ(target.getResourceCount(), 4u);
  EXPECT_STREQ(target.getResourceTable()[1].mpPath, "pawn\\om\\om0945\\soft\\om0945");
  uOm092d mirror;
  EXPECT_EQ(mirror.getResourceCount(), 9u);
  // An entry may have no path, so whoever walks the nine entries has to expect a null one.
  EXPECT_EQ(mirror.getResourceTable()[1].mpPath, nullptr);
  EXPECT_STREQ(mirror.getResourceTable()[3].mpPath, "pawn\\om\\om092d\\motion\\om092d_pf");
  EXPECT_EQ(uOmLaserIllume_Ins().getResourceCount(), 0u);
}

// The timer at 0.04 s a step: from -0.5 lit in the 13th step under the beam.
TEST_F(LaserPiece, LitTimerLightsAfterHalfASecondOfBeam) {
  sFps::get()->mDeltaSec = 0.04f;
  struct Case {
    f32 start;
    s32 litAt;
  };
  // Lit means strictly above zero. From -0.5, twelve steps of 0.04 reach -0.02, still dark, and
  // the 13th gives 0.02; from -0.1 the third gives 0.02; from exactly 0 one step is still needed.
  const Case cases[] = {{-0.5f, 13}, {-0.1f, 3}, {0.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    tLaserTarget& t = make<tLaserTarget>(ZeVector3(0, 0, 0));
    t.mTimer = c.start;
    s32 step = 0;
    // The bound of 40 steps ends the loop if the piece never lights, and the count check then
    // reports it.
    while (!t.isLit() && step < 40) {
      // Each step uses up the mark, so it is set again every time, as a beam that stays on the
      // piece would do.
      t.mIsHit = true;
      t.updateLitTimer();
      ++step;
      EXPECT_FALSE(t.mIsHit) << "the step takes the mark";
    }
    EXPECT_EQ(step, c.litAt);
    EXPECT_EQ(t.mOn, 1);
    EXPECT_TRUE(t.getOmFlag()) << "activated while lit";
    // Lit and still in the beam: the timer holds.
    const f32 held = t.mTimer;
    t.mIsHit = true;
    t.updateLitTimer();
    EXPECT_FLOAT_EQ(t.mTimer, held);
    // The first step without beam puts it out.
    t.updateLitTimer();
    EXPECT_FALSE(t.isLit());
    // One step without the mark puts the timer straight back to its dark value instead of counting
    // down, so the wait starts over with the next beam.
    EXPECT_FLOAT_EQ(t.mTimer, uOmLaserSub::kDarkTimer);
    EXPECT_EQ(t.mOff, 1);
    EXPECT_EQ(t.mOn, 1);
  }
}

TEST_F(LaserPiece, DrawingOrMovingOffWhileLitCallsOnlyTheOffOperation) {
  tLaserTarget& t = make<tLaserTarget>(ZeVector3(0, 0, 0));
  t.mIsHit = true;
  // A single marked step has to light the new target, so its starting timer lies less than one
  // step below zero.
  t.updateLitTimer();
  ASSERT_TRUE(t.isLit());
  t.setDrawEnable(false);
  EXPECT_EQ(t.mOff, 1);
  EXPECT_TRUE(t.isLit()) << "the timer stays";
  t.setDrawEnable(true);
  // Without this mark the next step would find no beam, put the piece out and make an off call of
  // its own, which would upset the counts below.
  t.mIsHit = true;
  t.updateLitTimer();
  EXPECT_EQ(t.mOn, 1) << "no on call until the lit state itself changes";
  t.setDrawEnable(false);
  EXPECT_EQ(t.mOff, 2);
  t.setDrawEnable(false);
  EXPECT_EQ(t.mOff, 2) << "only when it was drawn";
  // Moving is a switch of its own: it makes its off call even though drawing is already off. On
  // and off calls therefore do not pair up; here one on stands against three off.
  t.setMoveEnable(false);
  EXPECT_EQ(t.mOff, 3);
}

TEST_F(LaserPiece, DamageOnlyFromAnotherUnitAfterInvincibility) {
  tLaserTarget& t = make<tLaserTarget>(ZeVector3(0, 0, 0));
  tLaserWall& other = make<tLaserWall>(ZeVector3(0, 0, 100));
  addSphere(t, ZeVector3(0, 0, 0), 10.0f);
  t.mLife = t.mLifeMax = 100;
  DmgInfo* record = t.mHit.getDmgInfo();
  ASSERT_NE(record, nullptr);
  struct Case {
    const char* label;
    cUnit* attacker;
    f32 muteki;
    bool taken;
  };
  const Case cases[] = {
      {"another unit", &other, 0.0f, true},
      {"its own beam", &t, 0.0f, false},
      {"still invincible", &other, 1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Life and the damage record are filled in again for each case, so no case depends on what the
    // one before left. A hit of 7 taken from 100 leaves 93.
    t.mLife = 100;
    t.mMutekiTimer = c.muteki;
    record->Flag = true;
    record->setAttacker(c.attacker);
    record->DmgPoint = 7;
    record->MutekiTimer = 0.0f;
    EXPECT_EQ(t.checkDamage(), c.taken);
    EXPECT_EQ(t.mLife, c.taken ? 93 : 100);
  }
}

// The emitter traces from its place along its facing in the hit pass, the
// target takes the mark in its next step, and a script's turn is undone.
TEST_F(LaserPiece, EmittersTraceAlongTheirFacingAndTurnBack) {
  uOmLaserIllume& e = make<uOmLaserIllume_Ins>(ZeVector3(1000, 100, 0), kHalfPi);
  tLaserTarget& t = make<tLaserTarget>(ZeVector3(1500, 100, 0));
  addSphere(t, ZeVector3(1500, 100, 0), 50.0f);
  frame();
  ASSERT_EQ(e.mLaser.getSegmentNum(), 1u) << "an emitter without resources still beams";
  EXPECT_EQ(e.mLaser.getSegment(0).mStart, ZeVector3(1000, 100, 0));
  // The beam stops at the near face of the sphere, not at its centre: 1500 less the radius of 50
  // is 1450.
  EXPECT_NEAR(e.mLaser.getSegment(0).mEnd.x, 1450.0f, 1e-2f);
  EXPECT_TRUE(t.mIsHit);
  // A yaw of 0.3 points mostly along +z and would miss the target, so an end still at 1450 shows
  // the facing was restored before the trace.
  e.setAngleY(0.3f);
  frame();
  EXPECT_NEAR(e.getAngleY(), kHalfPi, 1e-5f) << "back to its facing in the update";
  EXPECT_NEAR(e.mLaser.getSegment(0).mEnd.x, 1450.0f, 1e-2f) << "the hit pass traces along the facing";
  EXPECT_EQ(listed(cLaser::kEffectBeam), 1u);
  // Drawing off: every beam effect follows at once.
  uNoxEffect* strip = sNoxEffect::get()->findOwnerEffect(e.mLaser.getBeamEffect(0));
  ASSERT_NE(strip, nullptr);
  e.setDrawEnable(false);
  EXPECT_FALSE(strip->mFlags & cUnit::kFlagTrans);
  EXPECT_EQ(t.mOff, 0) << "the emitter's draw switch touches no other piece";
}

}  // namespace

namespace {

// Stage 303 holds a flag set while each of its seven pieces is lit, with an
// effect at the origin (the first three) or on the piece.
TEST_F(LaserPiece, Stage303HoldsItsFlagsWhileThePiecesAreLit) {
  for (u32 n : {23u, 24u, 25u, 10u}) effecttest::addListUnderRoot(lasertest::stageKey(n));
  aS303 stage;
  tLaserTarget* pieces[aS303::kPieceNum];
  for (s32 n = 0; n < aS303::kPieceNum; ++n) {
    pieces[n] = &make<tLaserTarget>(ZeVector3(f32(n) * 100, 0, 0));
    // The stage is given no pointers to the pieces; set group and set number are what tie each one
    // to its flag and effect, so both are filled in before the stage polls.
    pieces[n]->mSetGroup = aS303::kRoomA * 20 + aS303::kRoomB;
    pieces[n]->mSetNo = aS303::kPieceSet[n];
  }
  sObjModel::get()->update();
  for (s32 n = 0; n < aS303::kPieceNum; ++n) {
    SCOPED_TRACE(n);
    const u32 flag = aS303::kPieceFlag[n];
    stage.pollPieces();
    EXPECT_FALSE(aStageScript::gameFlag(flag));
    // The timer is written directly, because the poll goes by the lit state and no frame runs here
    // that would change it.
    pieces[n]->mTimer = 0.5f;
    stage.pollPieces();
    EXPECT_TRUE(aStageScript::gameFlag(flag));
    const u32 effect = aS303::kPieceEffect[n];
    ASSERT_EQ(listed(effect), 1u);
    uNoxEffect* shown = effecttest::listedOf(lasertest::stageKey(effect))[0];
    // Pieces 1 and 2 stand at x 100 and 200, so for them an effect at the origin is clearly not
    // placed on the piece.
    if (n < aS303::kEffectsAtOrigin)
      EXPECT_EQ(shown->mPos, ZeVector3(0, 0, 0));
    else
      EXPECT_EQ(shown->getParent(), pieces[n]) << "on the piece";
    // Each piece goes dark before the next one lights; if two pieces use the same effect, the
    // count of 1 above would otherwise fail.
    pieces[n]->mTimer = -0.5f;
    stage.pollPieces();
    EXPECT_FALSE(aStageScript::gameFlag(flag));
    EXPECT_EQ(listed(effect), 0u) << "killed while dark";
  }
  EXPECT_EQ(std::size(aS303::kPieceFlag), 7u);
}

// The stage arms its falling elevators: sets 6, 7 and 8 take variants 0,
// 1 and 2 and the flags of targets 13, 14 and 15 (64, 65, 66).
TEST_F(LaserPiece, Stage303ArmsItsFallingElevators) {
  aS303 stage;
  tFallLift* lifts[aS303::kElevatorNum];
  for (s32 n = 0; n < aS303::kElevatorNum; ++n) {
    lifts[n] = &make<tFallLift>(ZeVector3(1000.0f + 300.0f * f32(n), 300, 1000));
    lifts[n]->mSetGroup = aS303::kRoomA * 20 + aS303::kRoomB;
    // As with the pieces, the set number selects the lift's variant and trigger flag, so it has to
    // be in place before arming.
    lifts[n]->mSetNo = aS303::kElevatorSet[n];
  }
  sObjModel::get()->update();
  stage.armElevators();
  for (s32 n = 0; n < aS303::kElevatorNum; ++n) {
    EXPECT_EQ(lifts[n]->mFallVariant, n);
    EXPECT_EQ(lifts[n]->mTriggerFlag, s32(64 + n));
  }
}

}  // namespace
