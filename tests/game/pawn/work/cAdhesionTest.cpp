// Adhesion decals: the placement refusals, the joint a character's decal
// sticks to, the envelope (an appear or vanish time of 0 is no division),
// the fading record and the switch of the pawn.
#include <gtest/gtest.h>

#include <vector>

#include "core/math/ZeRandom.h"
#include "game/pawn/character/uCharacter.h"
#include "render/decal/uAdhesion.h"
#include "tests/game/pawn/work/PawnActionTestSupport.h"

namespace {

class tAdhCharacter : public uCharacter {
  ZE_DTI_DECLARE(tAdhCharacter)
};

}  // namespace
ZE_DTI_DEFINE(tAdhCharacter, uCharacter, 0, 0)
namespace {

// Hitter id of group g, bit number b: byte 1 set to 1 (a stain).
constexpr u32 hitter(u32 g, u32 b) { return g | (1u << 8) | (b << 16); }

class Adhesion : public ::testing::Test {
protected:
  void SetUp() override {
    const u32 seed[4] = {11, 22, 33, 44};
    ZeRandom::setState(seed);
    auto* param = new AdhesionParam;
    param->Color = 0xFF102030u;
    param->mAppear = 2.0f;
    param->mKeep = 2.0f;
    param->mVanish = 2.0f;
    mResource->setParam(0, 1u << 3, param);
    auto* on = new AdhesionParam;
    on->Color = 0x80FFFFFFu;
    mResource->setParam(4, 1, on);
    for (uPawn* pawn : {static_cast<uPawn*>(&mPawn), static_cast<uPawn*>(&mCharacter)}) {
      pawn->mAdhesionResource.set(mResource);
      pawn->mDeltaTime = 1.0f;
    }
    // Two joints of the character: at the origin and 300 up.
    mJoints.resize(2);
    mJoints[1].mWorldMat.m[3] = ZeVector4{0, 300, 0, 1};
    mCharacter.mJoint = mJoints.data();
    mCharacter.mJointNum = 2;
  }
  void TearDown() override {
    mCharacter.mJoint = nullptr;
    mCharacter.mJointNum = 0;
    mResource->release();
  }

  rAdhesion* mResource = new rAdhesion;
  pawnact::tActPawn mPawn;
  tAdhCharacter mCharacter;
  std::vector<uModel::Joint> mJoints;
};

TEST_F(Adhesion, PlacementRefusals) {
  cAdhesion& adhesion = mPawn.mAdhesion;
  EXPECT_FALSE(adhesion.placeAt(ZeVector3(0, 0, 0), &mPawn, 0 | (2u << 8) | (3u << 16)));  // byte 1 is not 1
  EXPECT_FALSE(adhesion.placeAt(ZeVector3(0, 0, 0), &mPawn, hitter(2, 4)));  // a group without sets
  EXPECT_FALSE(adhesion.placeAt(ZeVector3(0, 0, 0), &mPawn, hitter(7, 3)));  // no such group
  EXPECT_FALSE(adhesion.placeAt(ZeVector3(0, 0, 0), nullptr, hitter(0, 3)));
  ASSERT_TRUE(adhesion.placeAt(ZeVector3(0, 0, 0), &mPawn, hitter(0, 3)));
  EXPECT_EQ(adhesion.getDecalUnit()->getLiveNum(), 1u);
  // A second contact while the entry runs places nothing.
  EXPECT_FALSE(adhesion.placeAt(ZeVector3(5, 0, 0), &mPawn, hitter(0, 3)));
  EXPECT_EQ(adhesion.getDecalUnit()->getLiveNum(), 1u);
}

TEST_F(Adhesion, ACharactersDecalSticksToAJointWithinReach) {
  cAdhesion& adhesion = mCharacter.mAdhesion;
  EXPECT_FALSE(adhesion.placeAt(ZeVector3(0, 150, 120), &mCharacter, hitter(0, 3)));  // > 100 from both
  ASSERT_TRUE(adhesion.placeAt(ZeVector3(0, 350, 0), &mCharacter, hitter(0, 3)));
  EXPECT_EQ(adhesion.mEntry.mJoint, 1);
  EXPECT_TRUE(adhesion.mEntry.mContactPos == ZeVector3(0, 50, 0));  // in the joint's frame
  EXPECT_GE(adhesion.mEntry.mSize, 7.5f);
  EXPECT_LE(adhesion.mEntry.mSize, 12.5f);
}

TEST_F(Adhesion, TheEnvelopeNeverDividesByAZeroTimeAndStaysInZeroToOne) {
  struct Case {
    f32 mAppear, mKeep, mVanish, mElapsed, mEnvelope;
  };
  const Case cases[] = {
      {2, 2, 2, 1, 0.5f}, {2, 2, 2, 3, 1.0f},  {2, 2, 2, 5, 0.5f},  {2, 2, 2, 9, 0.0f},
      {0, 2, 2, 1, 1.0f}, {-1, 2, 2, 1, 1.0f}, {2, 2, 0, 5, 0.0f},  {2, 2, -3, 5, 0.0f},
      {0, 0, 0, 0.5f, 0.0f},
  };
  cAdhesion adhesion;
  for (const Case& c : cases) {
    adhesion.mEntry.mAppear = c.mAppear;
    adhesion.mEntry.mKeep = c.mKeep;
    adhesion.mEntry.mVanish = c.mVanish;
    adhesion.mEntry.mElapsed = c.mElapsed;
    EXPECT_FLOAT_EQ(adhesion.envelope(), c.mEnvelope)
        << c.mAppear << " " << c.mKeep << " " << c.mVanish << " " << c.mElapsed;
  }
}

TEST_F(Adhesion, TheAlphaDecaysUntilTheEntryEndsAndTheDecalUnitGoes) {
  cAdhesion& adhesion = mPawn.mAdhesion;
  ASSERT_TRUE(adhesion.placeAt(ZeVector3(0, 0, 0), &mPawn, hitter(0, 3)));
  const s32 record = adhesion.mEntry.mDecalIndex;
  adhesion.update();  // elapsed 1 of appear 2: alpha 255 x 0.5
  EXPECT_EQ(adhesion.mEntry.Color >> 24, 127u);
  EXPECT_EQ(adhesion.getDecalUnit()->getRecord(record)->mColor, adhesion.mEntry.Color);
  for (int i = 0; i < 20 && adhesion.getDecalUnit(); ++i) adhesion.update();
  EXPECT_FALSE(adhesion.isRunning());
  EXPECT_EQ(adhesion.getDecalUnit(), nullptr);
}

TEST_F(Adhesion, ThePawnsSwitchStartsAndStopsTheEntry) {
  mPawn.setAdhesionEnable(1);
  EXPECT_TRUE(mPawn.mAdhesion.isRunning());
  EXPECT_EQ(mPawn.mAdhesion.mEntry.Color, 0x80FFFFFFu);
  EXPECT_TRUE(mPawn.mAdhesion.mEntry.mContactPos == ZeVector3(0, 100, 5));
  mPawn.setAdhesionEnable(0);
  EXPECT_FALSE(mPawn.mAdhesion.isRunning());
  EXPECT_EQ(mPawn.mbAdhesionOn, 0);
}

}  // namespace
