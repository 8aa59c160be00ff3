// The conveyor belt and its plates: the plates' set-up on their keys and
// its refusals, the speed ramp and the scrolling texture, the driving
// member's wrap and once-a-second place, the other members' correction, and
// the belt line's set-up and carrying.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "game/flow/manager/sWork.h"
#include "game/object/belt/uOm090c_BeltShutter.h"
#include "render/material/cMaterialStandard.h"
#include "game/object/belt/uOm090a_BeltConvoyer.h"
#include "game/object/belt/uOmS307_BeltPlate.h"
#include "tests/game/object/setpiece/StagePartsFixture.h"

namespace {

// Puts the demo belt on a stage whose collision slot 0 holds parts 10 and 11, the keys its plates
// take. Cases step the belt by hand at 1/30 s a frame, so a speed of 3 moves a plate 3 units a
// frame.
class Belt : public setpiece::StagePartsFixture {
protected:
  void SetUp() override {
    StagePartsFixture::SetUp();
    loadParts(0, {10, 11});
  }
  void TearDown() override {
    // A case may point a belt at materials on its own stack. They are gone by now, so the units
    // let go of them before the fixture takes the units down.
    for (uObjModel* unit : mUnits) unit->mMaterialNum = 0, unit->mpMaterial = nullptr;
    StagePartsFixture::TearDown();
  }
  // The demo belt, its plates made.
  uOm090a_BeltConvoyer& demoBelt(f32 speed) {
    auto& belt = make<uOm090a_BeltConvoyer>(ZeVector3(-900, 0, -800));
    belt.mSetGroup = 0;
    // The group and set number are what the stage's belt script finds the belt by.
    belt.mSetNo = aS307::kBelts[0].mBeltSet;
    const aS307::BeltRow& row = aS307::kBelts[0];
    EXPECT_TRUE(belt.setupPlates(row.mFirstKey, row.mLastKey, row.mStart, row.mPitch, row.mType));
    // Speed and aim are set alike, so the belt runs at full speed from the first frame without a
    // ramp.
    belt.mSpeed = belt.mSpeedAim = speed;
    for (u32 n = 0; n < belt.getPlateCount(); ++n) belt.getPlate(n)->setState(cUnit::kStateActive);
    return belt;
  }
  // One frame of the belt and then its plates, as their move lines run.
  void step(uOm090a_BeltConvoyer& belt) {
    belt.move();
    for (u32 n = 0; n < belt.getPlateCount(); ++n) belt.getPlate(n)->move();
  }
};

TEST_F(Belt, PlatesAreLaidOnTheirKeysAndResetMakesTheSameAgain) {
  auto& belt = make<uOm090a_BeltConvoyer>(ZeVector3(-900, 0, -800));
  EXPECT_EQ(belt.mPitch.x, 200.0f);
  EXPECT_EQ(belt.mPitch.y, 200.0f);
  ASSERT_TRUE(belt.setupPlates(10, 11, ZeVector3(-1500, 0, -800), ZeVector2{1200, 200}, 0));
  EXPECT_EQ(belt.mMin.x, -1500.0f);
  // The span ends at the last plate's place, not at its far edge: -1500 + 1200 x (2 - 1) = -300.
  EXPECT_EQ(belt.mMax.x, -300.0f);
  EXPECT_EQ(belt.mMax.z, -800.0f);
  EXPECT_EQ(belt.mPlateNum, 2u);
  EXPECT_EQ(belt.mPlateHead, 10u);
  const f32 at[2] = {-1500.0f, -300.0f};
  for (u32 n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    const uOmS307_BeltPlate* plate = belt.getPlate(n);
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->mKey, s32(10 + n));
    EXPECT_EQ(plate->getBelt(), &belt);
    EXPECT_EQ(plate->getMoveLine(), 12u);
    EXPECT_TRUE(plate->mPos == ZeVector3(at[n], 0, -800));
    EXPECT_TRUE(partAt(10 + n) == plate->mPos);
    // The plate carries what stands on its part: the part's polygons (their
    // attribute is the key) name it.
    const aStageBase::MOVESCR_MATCHING& owner = mStage->getMoveScr(n);
    EXPECT_EQ(owner.mMoveScrNo, s32(10 + n));
    EXPECT_EQ(owner.mpParent.get(), plate);
  }
  // Kept only to compare addresses; the old plate must not be read after resetPlates().
  const uOmS307_BeltPlate* first = belt.getPlate(0);
  belt.resetPlates();
  ASSERT_EQ(belt.getPlateCount(), 2u);
  EXPECT_NE(belt.getPlate(0), first) << "new plates";
  EXPECT_TRUE(belt.getPlate(0)->mPos == ZeVector3(-1500, 0, -800));
  EXPECT_TRUE(belt.getPlate(1)->mPos == ZeVector3(-300, 0, -800));
  EXPECT_EQ(belt.mPlateNum, 2u);
}

TEST_F(Belt, EachTypeLaysItsSpanOnItsAxis) {
  // Types 0 and 1 run towards +x and +z, types 2 and 3 towards -x and -z. Four plates make three
  // pitches: 3 x 100 = 300 along x, 3 x 200 = 600 along z. For types 2 and 3 the start is the
  // maximum, so that the minimum stays the smaller corner.
  const struct {
    u8 mType;
    ZeVector3 mMin, mMax, mSecond;
  } cases[] = {
      {0, {0, 0, 0}, {300, 0, 0}, {100, 0, 0}},
      {1, {0, 0, 0}, {0, 0, 600}, {0, 0, 200}},
      {2, {-300, 0, 0}, {0, 0, 0}, {-100, 0, 0}},
      {3, {0, 0, -600}, {0, 0, 0}, {0, 0, -200}},
  };
  auto& belt = make<uOm090a_BeltConvoyer>(ZeVector3(0, 0, 0));
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.mType));
    // The same belt is set up again for each type. The plates of the last set-up are replaced, not
    // added to, so the count stays 4.
    ASSERT_TRUE(belt.setupPlates(0, 3, ZeVector3(0, 0, 0), ZeVector2{100, 200}, c.mType));
    EXPECT_TRUE(belt.mMin == c.mMin);
    EXPECT_TRUE(belt.mMax == c.mMax);
    ASSERT_EQ(belt.getPlateCount(), 4u);
    EXPECT_TRUE(belt.getPlate(1)->mPos == c.mSecond);
  }
}

TEST_F(Belt, ABackwardRangeOrMoreThanSixtyFourPlatesIsRefused) {
  auto& belt = make<uOm090a_BeltConvoyer>(ZeVector3(0, 0, 0));
  ASSERT_TRUE(belt.setupPlates(10, 11, ZeVector3(0, 0, 0), ZeVector2{100, 100}, 0));
  EXPECT_FALSE(belt.setupPlates(11, 10, ZeVector3(0, 0, 0), ZeVector2{100, 100}, 0));
  // Both keys are included, so 0 to 64 asks for 65 plates, one too many, and 0 to 63 below is the
  // largest range taken.
  EXPECT_FALSE(belt.setupPlates(0, 64, ZeVector3(0, 0, 0), ZeVector2{100, 100}, 0));
  EXPECT_EQ(belt.getRefusedSetups(), 2u);
  // A refusal is decided before the old plates are touched, so a bad row leaves a working belt.
  EXPECT_EQ(belt.getPlateCount(), 2u) << "the plates there stay";
  EXPECT_EQ(belt.mPlateNum, 2u);
  EXPECT_TRUE(belt.setupPlates(0, 63, ZeVector3(0, 0, 0), ZeVector2{100, 100}, 0));
  EXPECT_EQ(belt.getPlateCount(), 64u);
}

TEST_F(Belt, SpeedRampsAndTheTextureScrollsUntilFlagTwoFiftyOrSleepStandsItStill) {
  auto& belt = demoBelt(0.0f);
  cMaterialStandard ribs;
  cMaterial* materials[1] = {&ribs};
  belt.mpMaterial = materials;
  belt.mMaterialNum = 1;
  belt.mSpeedAim = 4.0f;
  // Thirty frames of 1/30 s are one second, so the speed climbs from 0 to 2.
  for (s32 i = 0; i < 30; ++i) step(belt);
  EXPECT_NEAR(belt.mSpeed, 2.0f, 1e-4f) << "2 per second";
  // 61 frames would give about 4.07; the spare frame shows that the ramp stops at the aim instead
  // of passing it.
  for (s32 i = 0; i < 31; ++i) step(belt);
  EXPECT_EQ(belt.mSpeed, 4.0f) << "held at the aim after 2 s";

  belt.mSpeed = belt.mSpeedAim = 3.0f;
  const f32 v = belt.mUV.y;
  const f32 x = belt.getPlate(0)->mPos.x;
  EXPECT_NEAR(belt.getFrameSpeed(), 3.0f, 1e-5f) << "3 per frame at 1/30 s";
  step(belt);
  // A move of 360 units is one full turn of the texture, so the ribs keep pace with the plates.
  EXPECT_NEAR(belt.mUV.y - v, 3.0f / 360.0f, 1e-6f);
  EXPECT_EQ(ribs.mUVScroll.y, belt.mUV.y);
  EXPECT_EQ(ribs.mUVScroll2.y, belt.mUV.y);
  EXPECT_NEAR(belt.getPlate(0)->mPos.x - x, 3.0f, 1e-4f);

  cNoxMainState::get()->setGameFlag(250);
  // The aim is raised so that the ramp can be seen while the belt stands: one frame takes the
  // speed from 3 to about 3.07.
  belt.mSpeedAim = 5.0f;
  const f32 stoppedV = belt.mUV.y, stoppedX = belt.getPlate(0)->mPos.x;
  step(belt);
  EXPECT_EQ(belt.getFrameSpeed(), 0.0f);
  EXPECT_EQ(belt.mUV.y, stoppedV);
  EXPECT_EQ(belt.getPlate(0)->mPos.x, stoppedX);
  // The step has to be zero too, since it is what riders are moved by; otherwise they would slide
  // along a standing belt.
  EXPECT_TRUE(belt.getPlate(0)->mStepMove == ZeVector3(0, 0, 0));
  EXPECT_GT(belt.mSpeed, 3.0f) << "the speed ramps on";
  // Cleared first, so that only the sleep count can hold the belt still in the next step.
  cNoxMainState::get()->clearGameFlag(250);

  belt.mSleepCnt = 1;
  step(belt);
  EXPECT_EQ(belt.mUV.y, stoppedV);
  EXPECT_EQ(belt.getPlate(0)->mPos.x, stoppedX);
}

TEST_F(Belt, TheDrivingMemberWrapsAPlateAndSendsItsPlaceOnceASecond) {
  auto& belt = demoBelt(1.0f);  // 1 a frame
  uOmS307_BeltPlate& plate = *belt.getPlate(1);
  // 599 past the end: the next frame takes it 600 past, the one after over.
  plate.mPos.x = 299.0f;
  step(belt);
  EXPECT_EQ(plate.mPos.x, 300.0f);
  EXPECT_TRUE(partOn(11));
  step(belt);
  // The limit is half a pitch, 600, past the end at -300. At 301 the plate is 601 past and goes
  // back 1200 x 2 to -2099, which keeps its distance to the other plate.
  EXPECT_EQ(plate.mPos.x, 301.0f - 2400.0f) << "back by pitch x count";
  // With the wrap in the step, whoever stands on the plate would be thrown back 2400 units.
  EXPECT_EQ(plate.mStepMove.x, 1.0f) << "the wrap is not carried";
  EXPECT_FALSE(partOn(11)) << "off for the wrap's step";
  EXPECT_TRUE(partAt(11) == plate.mPos);
  step(belt);
  // The part is off for one step only.
  EXPECT_TRUE(partOn(11));

  // The place goes out as the float's bits; a place of exactly 0 as 0.01.
  const struct {
    // The shared word 0 means that no place has come in, and the bits of 0.0 are exactly that
    // word. From -1 the plate steps to 0, so 0.01 is sent in its stead.
    f32 mBefore, mSent;
  } cases[] = {{-701.0f, -700.0f}, {-1.0f, 0.01f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mBefore);
    openCoop(kHost);
    plate.mPos.x = c.mBefore;
    // 59/60 s plus a frame of 1/30 s is 61/60 s: the place is sent and the 1/60 s left over stays
    // in the timer, so the sends do not drift.
    plate.mSyncTimer = 1.0f - 1.0f / 60.0f;
    step(belt);
    EXPECT_EQ(plate.mShared[0], uOmS307_BeltPlate::placeWord(c.mSent));
    EXPECT_NEAR(plate.mSyncTimer, 1.0f / 60.0f, 1e-5f);
    EXPECT_EQ(sentRecords(cNetRecord::kChannelObject, cNetRecordObjModel::kTypeShared).size(), 1u);
    // The sent records are dropped between the cases, or the second would count two.
    net().clearSessionState();
  }
}

TEST_F(Belt, AnotherMemberCorrectsTowardsThePlaceAheadAndSnapsBack) {
  auto& belt = demoBelt(1.0f);
  uOmS307_BeltPlate& plate = *belt.getPlate(0);
  // Ownership decides who drives: with member 3 as owner the plate follows received places here
  // and sends none.
  sObjModel::get()->getEntryOf(&plate)->mOwner = 3;  // driven elsewhere
  ASSERT_FALSE(plate.isDrivenHere());
  const struct {
    const char* mName;
    f32 mOffset;  // of the received place from the local one
    // Each frame also adds the belt's own move of 1. Ahead by 100: 1 + 10 on the first frame, 10 +
    // 100 after ten. Behind by 300: -300 + 1 at once, then nine more. Behind by 900, which is over
    // 600, the place snaps the same way but the step stays 1, since it stands for the other
    // member's wrap.
    f32 mFirstMove, mAfterTen;
  } cases[] = {
      {"ahead: ten steps of a tenth", 100.0f, 11.0f, 110.0f},
      {"behind: a snap the riders take", -300.0f, -299.0f, -290.0f},
      {"behind past half a pitch: the wrap's snap", -900.0f, 1.0f, -890.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    plate.mPos.x = -1000.0f;
    // Ends any correction still running from the case before, whose remaining tenths would add to
    // this one.
    plate.mCorrectCount = 0;
    plate.mShared[0] = uOmS307_BeltPlate::placeWord(-1000.0f + c.mOffset);
    step(belt);
    EXPECT_NEAR(plate.mStepMove.x, c.mFirstMove, 1e-3f);
    // The word is set back to 0 so that one received place is not applied again on the next frame.
    EXPECT_EQ(plate.mShared[0], 0u) << "consumed";
    for (s32 i = 0; i < 9; ++i) step(belt);
    EXPECT_NEAR(plate.mPos.x, -1000.0f + c.mAfterTen, 1e-3f);
  }
  // Far past the end no wrap here: only the driving member wraps.
  plate.mPos.x = 1000.0f;
  step(belt);
  // The driving member would have wrapped at 300. Here the plate just runs on until a place comes
  // in.
  EXPECT_EQ(plate.mPos.x, 1001.0f);
  // A word that is no number is refused.
  const u32 nan = uOmS307_BeltPlate::placeWord(std::numeric_limits<f32>::quiet_NaN());
  plate.mShared[0] = nan;
  step(belt);
  // The plate still makes its normal step of 1; only the received place is thrown away and
  // counted. Taken in, it would spoil the position for good, as any sum with a NaN is NaN.
  EXPECT_EQ(plate.mPos.x, 1002.0f);
  EXPECT_EQ(plate.mRefusedPlaces, 1u);
}

TEST_F(Belt, PlatesAndTheBeltKeepTheirFacing) {
  auto& belt = demoBelt(0.0f);
  uOmS307_BeltPlate& plate = *belt.getPlate(0);
  belt.setAngleY(1.0f);
  plate.setAngleY(1.0f);
  belt.update();
  plate.update();
  // update() sets a turned belt and plate back to 0; the way the plates run comes from the set-up
  // type, not from this angle.
  EXPECT_EQ(belt.getAngleY(), 0.0f);
  EXPECT_EQ(plate.getAngleY(), 0.0f);
}

// ---- The belt line's script

TEST_F(Belt, TheBeltLineSetsUpOnceItsBeltAndShutterAreThere) {
  auto& belt = make<uOm090a_BeltConvoyer>(ZeVector3(-900, 0, -800));
  belt.mSetGroup = 0;
  belt.mSetNo = aS307::kBelts[0].mBeltSet;
  // False tells the caller to try again later. The belt alone gets no plates, so nothing is left
  // half set up.
  EXPECT_FALSE(mStage->setupBelts()) << "no shutter yet: waits";
  EXPECT_EQ(belt.getPlateCount(), 0u);
  auto& shutter = make<uOm090c_BeltShutter>(ZeVector3(-200, 0, -800));
  shutter.mSetGroup = 0;
  shutter.mSetNo = aS307::kBelts[0].mShutterSet;
  ASSERT_TRUE(mStage->setupBelts());
  // The plates come from the same table row that demoBelt() uses, hence two of them and an end at
  // -300.
  EXPECT_EQ(belt.getPlateCount(), 2u);
  EXPECT_EQ(belt.mMax.x, -300.0f);
  EXPECT_EQ(shutter.mBelt.get(), &belt);
}

TEST_F(Belt, WhatStandsOnTheBeltRidesWithItsFirstPlateAndStaysOnItsSpan) {
  auto& belt = demoBelt(10.0f);
  rCollision::Triangle onBelt{}, offBelt{};
  // A ground triangle's attribute is the key of its part: 11 lies in the belt's range of 10 to 11,
  // 12 just outside it.
  onBelt.mAttr = 11;
  offBelt.mAttr = 12;
  uPlayer* rider = player(0, ZeVector3(-1000, 0, -800));
  uPlayer* stander = player(1, ZeVector3(-1000, 0, -700));
  // The players now point at triangles on this case's stack, which is why both references are
  // cleared at the end.
  rider->mScrAdj.mGroundRef.mpTriangle = &onBelt;
  stander->mScrAdj.mGroundRef.mpTriangle = &offBelt;
  step(belt);
  // Carrying comes after the step because it uses the move the plates have just made, 10 units
  // here.
  mStage->carryOnBelts();
  EXPECT_NEAR(rider->mPos.x, -990.0f, 1e-3f);
  EXPECT_EQ(stander->mPos.x, -1000.0f);
  // Off the far end (-400) it comes back at the start (-1400).
  rider->mPos.x = -405.0f;
  step(belt);
  mStage->carryOnBelts();
  // -405 + 10 = -395 is 5 past the end. Taking off the span's length of 1000 gives -1395, so the 5
  // units over are kept.
  EXPECT_NEAR(rider->mPos.x, -1395.0f, 1e-3f);
  rider->mScrAdj.mGroundRef.mpTriangle = nullptr;
  stander->mScrAdj.mGroundRef.mpTriangle = nullptr;
}

}  // namespace
