// The character's motion-event effects: event ranges per class, a held bit
// that acts only as it rises, ground effects at the event's joint, at most
// one surface effect a frame, the idle surface check and the vibration.
#include <gtest/gtest.h>

#include "tests/game/pawn/player/PadTestRig.h"

#include <utility>

#include "game/enemy/uEmKinds.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/view/sNoxVibration.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/sound/uSoundMotionSe.h"
#include "resource/rMotionList.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "tests/game/flow/script/resource/CommonEffectTestSupport.h"
#include "tests/game/pawn/character/CharacterTestSupport.h"
#include "tests/game/view/effect/EffectListTestSupport.h"

namespace {

using chrtest::CharacterRig;

struct EventExpect {
  u32 mEvent;
  s32 mFoot;  // 0: nothing
  bool mTurned;
  bool mMode;
};

template <class Unit>
void expectEvents(const char* name, const std::vector<EventExpect>& cases) {
  Unit unit;
  for (const EventExpect& c : cases) {
    const uCharacter::MotionEvent* event = uCharacter::findMotionEvent(&unit, c.mEvent);
    if (c.mFoot == 0) {
      EXPECT_EQ(event, nullptr) << name << " " << c.mEvent;
      continue;
    }
    ASSERT_NE(event, nullptr) << name << " " << c.mEvent;
    EXPECT_EQ(event->mFoot, c.mFoot) << name << " " << c.mEvent;
    EXPECT_EQ(event->mbTurned, c.mTurned) << name << " " << c.mEvent;
    EXPECT_EQ(event->mbMode, c.mMode) << name << " " << c.mEvent;
  }
}

TEST(CharacterEvents, RangesPerClass) {
  const std::vector<EventExpect> common = {
      {0, 1, false, false}, {1, 1, true, false},  {2, 2, false, false}, {3, 2, true, false},
      {4, 1, false, false}, {5, 1, true, false},  {6, 0, false, false}, {11, 0, false, false},
      {12, 1, false, true}, {13, 1, true, true},  {14, 0, false, false}, {100, 0, false, false},
      {200, 0, false, false}};
  const std::vector<EventExpect> legs = {
      {100, 1, false, false}, {101, 1, true, false}, {104, 2, false, false}, {107, 2, true, false},
      {108, 0, false, false}, {109, 0, false, false}, {110, 1, false, false}, {117, 1, true, false},
      {118, 0, false, false}, {1, 0, false, false},   {200, 0, false, false}};
  const std::vector<EventExpect> body = {
      {200, 1, false, false}, {205, 1, true, false}, {206, 2, false, false}, {211, 2, true, false},
      {212, 0, false, false}, {213, 1, false, false}, {216, 1, true, false}, {217, 2, false, false},
      {218, 2, true, false},  {219, 0, false, false}, {100, 0, false, false}, {0, 0, false, false}};
  expectEvents<chrtest::tCharacter>("character", common);
  expectEvents<uEm30>("uEm30", legs);
  expectEvents<uEm31>("uEm31", legs);  // derives from uEm30, listed on its own
  expectEvents<uEm32>("uEm32", legs);
  expectEvents<uEm43>("uEm43", legs);
  expectEvents<uEm34>("uEm34", body);
  expectEvents<uEm44>("uEm44", body);
}

// A character with joint 7 at (10, 50, 0) and a water surface 60 above its feet.
class CharacterEffects : public ::testing::Test {
protected:
  CharacterEffects() : mRig({0, 7}) {}
  void SetUp() override {
    mRig.joint(1).mWorldMat.m[3] = ZeVector4(10, 50, 0, 1);
    mEffects.setWaterSurface(true, 60.0f);
    for (u32 no = kSplashFirst; no <= kSplashLast; ++no) mLists.add(effecttest::keyOf(0, 0, 0, no));
    // Bits 0-3 carry event numbers 0 (foot 1), 2 (foot 2), 6 (skipped) and 3.
    mSequence[0].mParam[0] = 0 | (2u << 16);
    mSequence[0].mParam[1] = 6 | (3u << 16);
    mSequence[1].mParam[0] = 17;  // the vibration list
    uModel::Motion& m = layer();
    m.mpSequenceTable[0] = &mSequence[0];
    m.mpSequenceTable[1] = &mSequence[1];
  }
  void TearDown() override {
    layer().mpSequenceTable[0] = layer().mpSequenceTable[1] = nullptr;
    if (mpTable) mpTable->release();
  }
  uModel::Motion& layer() { return mRig.unit.mMotion[0]; }
  // One frame with the event bits of this frame.
  void frame(u32 bits) {
    layer().mPrevSequence[0] = layer().mSequence[0];
    layer().mSequence[0] = bits;
    mRig.unit.emitMotionEffects();
  }
  void giveSoundTable() {
    mpTable = new rSoundMotionSe;
    for (const auto& [event, joint] : {std::pair{0, 7}, std::pair{2, 40} /* not in the model */}) {
      auto* d = new rSoundMotionSe::cSoundMotionSeData;
      d->UniqueID = s16(event);
      d->SeJointID = joint;
      mpTable->addData(d);
    }
    mRig.unit.mpSoundMotion->setSeResource(mpTable);
  }
  // The motions' surface effects: the core splashes 0x16-0x1B listed, and
  // the mode (the foot) a splash's number tells.
  static constexpr u32 kSplashFirst = 0x16, kSplashLast = 0x1B;
  static std::vector<uNoxEffect*> surfaces() {
    std::vector<uNoxEffect*> out;
    for (u32 no = kSplashFirst; no <= kSplashLast; ++no)
      for (uNoxEffect* e : effecttest::listedOf(effecttest::keyOf(0, 0, 0, no))) out.push_back(e);
    return out;
  }
  static u32 surfaceCount() { return u32(surfaces().size()); }
  static u32 modeOf(const uNoxEffect* e) {
    for (u32 no = kSplashFirst; no <= kSplashLast; ++no)
      if (effecttest::plays(e, effecttest::keyOf(0, 0, 0, no))) return (no - kSplashFirst) / 2;
    return ~0u;
  }
  // First, so that the lists' manager outlives the effects holding them.
  effecttest::KeyLists mLists;
  sNoxEffect mEffects;
  CharacterRig mRig;
  rMotionList::Sequence mSequence[2] = {};
  rSoundMotionSe* mpTable = nullptr;
};

TEST_F(CharacterEffects, AHeldBitActsOnlyAsItRises) {
  frame(0x1);
  EXPECT_EQ(surfaceCount(), 1u);
  frame(0x1);
  frame(0x1);
  EXPECT_EQ(surfaceCount(), 1u);
  frame(0x0);
  frame(0x1);
  EXPECT_EQ(surfaceCount(), 2u);
}

TEST_F(CharacterEffects, AtMostOneSurfaceEffectAFrameAndGroundEffectsAtPresentJoints) {
  frame(0xF);  // events 0, 2, 6 and 3 rise together
  ASSERT_EQ(surfaceCount(), 1u);
  EXPECT_EQ(effecttest::listed().size(), 1u) << "without a sound table no ground effect";
  const uNoxEffect* surface = surfaces()[0];
  EXPECT_EQ(modeOf(surface), 1u) << "the first event's foot";
  EXPECT_EQ(surface->mPlacePos.y, 60.0f);

  mEffects.killAllEffects();
  giveSoundTable();
  // The ground effects are the common-effect sets of the feet (foot 1: set 3).
  auto* common = new rCommonEffect;
  const rEffectList* step = commoneffecttest::addEffectList(*common, 3, 0);
  mRig.unit.mCommonEffectResource.set(common);
  frame(0x0);
  frame(0x3);  // event 0 at joint 7, event 2 at a joint the model lacks
  const std::vector<uNoxEffect*> spawned = effecttest::playing(step);
  ASSERT_EQ(spawned.size(), 1u) << "foot 1's set";
  EXPECT_EQ(spawned[0]->mPlacePos.x, 10.0f);
  EXPECT_EQ(spawned[0]->mPlacePos.y, 41.0f) << "9 below the joint";
  mRig.unit.mCommonEffectResource.release();
  common->release();
}

TEST_F(CharacterEffects, NoSurfaceWithinTheProbePlaysNone) {
  mEffects.setWaterSurface(true, 500.0f);  // above the probe
  frame(0xB);
  EXPECT_EQ(surfaceCount(), 0u);
}

TEST_F(CharacterEffects, IdleSurfaceCheckEveryTenTimeUnits) {
  mRig.unit.mStepTimer = 3.0f;
  mRig.unit.mDeltaTime = 1.0f;
  for (int i = 0; i < 3; ++i) frame(0x0);
  EXPECT_EQ(surfaceCount(), 0u);
  frame(0x0);
  ASSERT_EQ(surfaceCount(), 1u);
  EXPECT_EQ(modeOf(surfaces()[0]), 0u) << "foot 0";
  EXPECT_EQ(mRig.unit.mStepTimer, uCharacter::kStepTimerReset);
}

TEST_F(CharacterEffects, VibrationRepeatsWhileTheMotionAsksForIt) {
  // The requests go out while the window is active.
  sApp app;
  app.mbActive = true;
  padtest::Main main;
  main.updateWindowState();
  sNoxVibration vibration;
  layer().mSequence[1] = 0x20000;
  for (s32 i = 0; i < 2; ++i) {
    vibration.mVibListNo = 0, vibration.mVibTarget = 0;
    frame(0x0);
    EXPECT_EQ(vibration.mVibListNo, 17u);
    EXPECT_EQ(vibration.mVibTarget, 240u);
  }
  layer().mSequence[1] = 0;
  vibration.mVibListNo = 0;
  frame(0x0);
  EXPECT_EQ(vibration.mVibListNo, 0u);
}

}  // namespace
