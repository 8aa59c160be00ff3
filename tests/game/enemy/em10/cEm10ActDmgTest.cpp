// The common humanoid enemy's damage reactions: the start's choice against
// cases worked out by hand from the rules, what a start leaves on the enemy
// (motion, bits, used request bits, voice, mirror), and the moves: the
// rifleman's recovery, ground effects once, the leg's drop to the ground, the
// burning body, and the freeze with its thaw on an injected clock.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/enemy/em10/cEm10ActDmg.h"
#include "game/enemy/em10/cEm10ActRise.h"
#include "game/enemy/humanoid/uEmVariant.h"
#include "game/flow/info/sInfoMan.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/hit/cNoxTree.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/material/cMaterial.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/game/enemy/em10/Em10ActionTestSupport.h"

namespace em10test {
namespace {

using em10::DmgChoice;
using em10::DmgInput;
using Reaction = Em10ActionTest;

// Feeds the reaction choosers and the reactions themselves with hand-made hits. The choosers are
// plain functions from a DmgInput to a DmgChoice and are tested without an enemy. The started
// reactions then show how a choice reaches the enemy: list and index become the motion, the bits
// join mActFlag, and the used request bits are taken out of mActReqFlags. The later groups cover
// being knocked down and getting up again.
DmgInput hit(s32 sector, s32 part, u32 seed, s32 wepKind, u32 req = 0, u32 prev = 0, u32 kind = 0) {
  DmgInput in;
  in.mKind = kind;
  in.mSector = sector;
  in.mPart = part;
  in.mSeed = seed;
  in.mWepKind = wepKind;
  in.mReq = req;
  in.mPrev = prev;
  return in;
}
// Builds the expected choice. A motion number is list * 256 + index, so pick(5, 65) is the motion
// 0x541 that a started reaction plays. The defaults are those of a plain reaction with no bits,
// follow-up or mirror.
DmgChoice pick(s32 list, s32 index, u32 bits = 0, s32 phase = 0, u8 follow = 0, u32 used = 0, u8 mirror = 0,
               u8 pair = 0) {
  DmgChoice c;
  c.mList = list, c.mIndex = index, c.mBits = bits, c.mPhase = phase, c.mFollow = follow;
  c.mReqUsed = used, c.mbMirror = mirror, c.mbSkarnPair = pair;
  return c;
}

TEST(DmgReactionChoice, TablesByWorkedCases) {
  using F = DmgChoice (*)(const DmgInput&);
  const F body = em10::chooseBodyReaction, head = em10::chooseHeadReaction, arm = em10::chooseArmReaction,
          leg = em10::chooseLegReaction;
  // The previous action carried bit 0x200, which a reaction that keeps the gun raises. mbSkarn2
  // has no parameter in hit() and is set by hand.
  DmgInput skarnLeg = hit(2, 7, 0, 0, 0, 0x200);
  skarnLeg.mbSkarn2 = true;
  // Neighbouring cases often differ in one input, to show which rule wins. With seed 3, the
  // previous bit 0x400 alone gives 5:32, but a knock-down request 0x200 beside it gives 5:65. With
  // seed 16, adding 0x4 to the previous bits turns 5:65 into 5:1. A list and index of -1 mean that
  // no reaction is chosen.
  const struct {
    const char* mName;
    F mChoose;
    DmgInput mIn;
    DmgChoice mWant;
  } cases[] = {
      // 28 mod 21 = 7: the heavy front reaction and its strike prompt.
      {"body rifle front 28", body, hit(1, 0, 28, 11), pick(9, 96, 0, 1, 1)},
      {"body kind 14 front 28", body, hit(1, 0, 28, 14), pick(5, 0)},
      // 16 mod 8 = 0 after a plain standing action; else 16 mod 17 = 16.
      {"body plain before 16", body, hit(1, 0, 16, 0, 0, 0x1), pick(5, 65, 0x4)},
      {"body down before 16", body, hit(1, 0, 16, 0, 0, 0x1 | 0x4), pick(5, 1)},
      {"body 16", body, hit(1, 0, 16, 0), pick(5, 1)},
      {"body knock-down beats the grab", body, hit(1, 0, 3, 0, 0x200, 0x400), pick(5, 65, 0x4, 0, 0, 0x200)},
      {"body knock-down even", body, hit(1, 0, 4, 0, 0x200), pick(5, 62, 0, 0, 0, 0x200)},
      {"body grab broken", body, hit(1, 0, 3, 0, 0, 0x400), pick(5, 32, 0x200, 0, 1)},
      // 8 / 8 = 1, 1 mod 3 = 1.
      {"body rifle special back 8", body, hit(2, 0, 8, 11, 0x100), pick(5, 22, 0, 0, 0, 0x100)},
      {"body uEm24 back", body, hit(2, 0, 0, 0, 0, 0, uEm10::kKindEm24), pick(7, 60)},
      {"body uEm13 back odd", body, hit(2, 0, 3, 0, 0, 0, uEm10::kKindEm13), pick(5, 4)},
      {"head knock-down odd", head, hit(1, 0, 5, 0, 0x200), pick(5, 68, 0x4, 0, 0, 0x200)},
      {"head grab broken 3", head, hit(1, 0, 3, 0, 0, 0x400), pick(5, 12, 0, 0, 1)},
      // 5 mod 12 = 5: the heavy head reaction keeps the prompt.
      {"head rifle front 5", head, hit(1, 0, 5, 11), pick(9, 96, 0, 0, 1)},
      {"head rifle special front 0", head, hit(1, 0, 0, 14, 0x100), pick(5, 1, 0, 0, 0, 0x100)},
      {"head plain before 8", head, hit(1, 0, 8, 0, 0, 0x1), pick(5, 68, 0x4)},
      {"head front 13", head, hit(1, 0, 13, 0), pick(5, 3, 0, 0, 1)},
      {"head back 8", head, hit(2, 0, 8, 0), pick(5, 3, 0, 0, 1)},
      // 2 mod 4 = 2; the phase is 0 for a knock-down.
      {"arm knock-down part 4", arm, hit(1, 4, 2, 0, 0x200), pick(5, 67, 0x4, 0, 0, 0x200)},
      {"arm grab broken part 6", arm, hit(1, 6, 2, 0, 0, 0x400), pick(5, 23, 0, 2)},
      {"arm rifle drop part 4", arm, hit(1, 4, 1, 11), pick(9, 98, 0, 1)},
      {"arm back part 5", arm, hit(2, 5, 2, 0), pick(5, 110, 0, 4)},
      {"arm front part 5 bit 2", arm, hit(1, 5, 4, 0), pick(5, 26, 0, 1)},
      {"arm front part 4 a 2", arm, hit(1, 4, 5, 0), pick(5, 23, 0, 2)},
      // 9 mod 8 = 1: down, which keeps the gun.
      {"leg rifle part 9", leg, hit(1, 9, 9, 11), pick(5, 32, 0x200, 3)},
      {"leg knock-down part 7 mirrors", leg, hit(1, 7, 4, 0, 0x200), pick(5, 63, 0x24, 7, 0, 0x200, 1)},
      {"leg knock-down part 8", leg, hit(1, 8, 4, 0, 0x200), pick(5, 63, 0x24, 7, 0, 0x200)},
      {"leg parasite pair after keep-gun", leg, skarnLeg, pick(8, 41, 0x4, 5, 0, 0, 1, 1)},
      {"leg uEm13", leg, hit(1, 9, 0, 0, 0, 0, uEm10::kKindEm13), pick(5, 32, 0, 6, 0, 0, 1)},
      {"leg special fall part 8", leg, hit(2, 8, 7, 0, 0x100), pick(5, 35, 0x44, 4, 0, 0x100)},
      {"leg other part", leg, hit(1, 3, 1, 0), pick(-1, -1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    // The fields are compared one by one, so a failure names the field as well as the case.
    const DmgChoice got = c.mChoose(c.mIn);
    EXPECT_EQ(got.mList, c.mWant.mList);
    EXPECT_EQ(got.mIndex, c.mWant.mIndex);
    EXPECT_EQ(got.mBits, c.mWant.mBits);
    EXPECT_EQ(got.mPhase, c.mWant.mPhase);
    EXPECT_EQ(got.mFollow, c.mWant.mFollow);
    EXPECT_EQ(got.mReqUsed, c.mWant.mReqUsed);
    EXPECT_EQ(got.mbMirror, c.mWant.mbMirror);
    EXPECT_EQ(got.mbSkarnPair, c.mWant.mbSkarnPair);
  }
  EXPECT_EQ(em10::getVoiceCueEntry(1), 321);
  EXPECT_EQ(em10::getVoiceCueEntry(20), 319);
  // Cue 20 still has an entry; 21 is past the end and gives -1.
  EXPECT_EQ(em10::getVoiceCueEntry(21), -1);
  EXPECT_EQ(em10::getFlashStunCount(5), 4);
  // Counts outside the usual range still give a usable result: -3 gives 6 and 40 gives 2.
  EXPECT_EQ(em10::getFlashStunCount(-3), 6);
  EXPECT_EQ(em10::getFlashStunCount(40), 2);
}

TEST_F(Reaction, StartsPlayTheChoiceAndUseTheRequestBitOnce) {
  JournalEm10* e = makeEnemy();
  e->mUnitSeed = 3;
  e->mHitSector = 1;
  // Both requests are raised together. The first start takes the knock-down alone: seed 3 is odd,
  // so it plays 5:65 with bit 0x4, and the start itself adds 0x1.
  e->mActReqFlags = 0x200 | 0x100;
  start<cEm10ActDmgBody>(e);
  using P = JournalEm10::Played;
  EXPECT_EQ(e->mPlayed, (std::vector<P>{{0, 0x541, 20}}));  // 5:65
  EXPECT_EQ(e->mActFlag, 0x1u | 0x4u);
  EXPECT_EQ(e->mActReqFlags, 0x100u) << "the knock-down bit is used, the other kept";
  EXPECT_EQ(e->mVoices, std::vector<s32>{321});
  // The next hit no longer reads it: the special front rule of 3 mod 16.
  e->mPlayed.clear();
  start<cEm10ActDmgBody>(e);
  EXPECT_EQ(e->mPlayed, (std::vector<P>{{0, 0x500, 20}}));
  EXPECT_EQ(e->mActReqFlags, 0u);
  // A mirrored leg reaction flips the joint helper; the leg's cue is 6.
  e->mHitRegion = 7;
  e->mActReqFlags = 0x200;
  // Set to 0 first, so the 1 below can only come from the mirrored reaction.
  e->mJointExOn = 0;
  start<cEm10ActDmgLeg>(e);
  EXPECT_EQ(e->mJointExOn, 1);
  EXPECT_EQ(e->mVoices.back(), 323);
  // The burst from the neck gives the interrupted action's bits back.
  e->mActFlag = 0x40 | 0x8;
  start<cEm10ActDmgAppearSkarn>(e);
  EXPECT_EQ(e->mActFlag, 0x1u | 0x40u | 0x8u);
  // The shield's back reaction plays nothing for other weapon kinds.
  e->mPlayed.clear();
  start<cEm10ActDmgShieldBack>(e);
  EXPECT_TRUE(e->mPlayed.empty());
}

TEST_F(Reaction, RiflemanRecoversOrEndsAtOnceAndTheGroundEffectPlaysOnce) {
  mWorld.addQuad({-1000, 0, -1000}, {-1000, 0, 1000}, {1000, 0, 1000}, {1000, 0, -1000});
  // With no extra bit the rifleman goes on to raise his rifle. With 0x4 or 0x200 set after the
  // start the first move ends the action.
  for (u32 flags : {0u, 0x4u, 0x200u}) {
    SCOPED_TRACE(flags);
    JournalEm10* e = makeEnemy();
    e->mWepType = 11;
    auto* body = start<cEm10ActDmgBody>(e);
    e->mActFlag |= flags;
    motion(e, 5);
    body->move();
    EXPECT_EQ(e->mbActEnd, flags ? 1 : 0);
    if (flags) continue;
    e->mPlayed.clear();
    // The first motion end does not finish the reaction: it settles the body and plays the
    // recovery, and the end of that second motion finishes it.
    motion(e, 40, true);
    body->move();
    EXPECT_EQ(e->mbActEnd, 0);
    using P = JournalEm10::Played;
    EXPECT_EQ(e->mPlayed, (std::vector<P>{{0, 0x947, 30}}));  // the rifle back up: 9:71
    EXPECT_EQ(e->mSettles, 1);
    motion(e, 30, true);
    body->move();
    EXPECT_EQ(e->mbActEnd, 1);
  }
  // 5:32 lays its ground effect once, from frame 16 on.
  JournalEm10* e = makeEnemy();
  auto* body = start<cEm10ActDmgBody>(e);
  // The number is written straight into the motion slot, because the hit would choose some other
  // motion than 5:32.
  e->mMotion[0].mMotionNo = u16(uEnemy::packMotion(5, 32));
  const sNoxEffect::EffectKey ground = effecttest::keyOf(3, 0, 16, 35);
  effecttest::addListUnderRoot(ground);
  const auto grounds = [&] { return effecttest::listedOf(ground).size(); };
  // Frame 15 is too early and the other three are late enough, so a count of 1 shows both the
  // threshold and that it is not laid again.
  for (f32 frame : {15.0f, 16.0f, 17.0f, 30.0f}) {
    e->mMotion[0].mFrame = frame;
    body->move();
  }
  EXPECT_EQ(grounds(), 1u);
}

TEST_F(Reaction, LegDropsToTheGroundAtFrame25AndSettlesLying) {
  JournalEm10* e = makeEnemy();
  auto* legAction = start<cEm10ActDmgLeg>(e);
  e->mActFlag |= 0x4;
  // Here the frame itself counts: 24 leaves bit 0x4 in place, and 25 already swaps it for 0x8,
  // settles and turns the foot adjustment off.
  motion(e, 24);
  legAction->move();
  EXPECT_EQ(e->mActFlag & 0xc, 0x4u);
  EXPECT_EQ(e->mSettles, 0);
  motion(e, 25);
  legAction->move();
  EXPECT_EQ(e->mActFlag & 0xc, 0x8u);
  EXPECT_EQ(e->mSettles, 1);
  EXPECT_FALSE(e->mFootAdjust);
  // The knee drop settles every frame and ends at motion end.
  auto* knee = start<cEm10ActDmgKnee>(e);
  EXPECT_EQ(e->mActFlag & 0x44, 0x44u);
  for (f32 frame : {10.0f, 21.0f}) {
    motion(e, frame);
    knee->move();
  }
  EXPECT_EQ(knee->step(), 1);
  motion(e, 40, true);
  knee->move();
  EXPECT_EQ(e->mbActEnd, 1);
  // One settle comes from the leg reaction and three from the knee drop's moves at frames 10, 21
  // and 40.
  EXPECT_EQ(e->mSettles, 4);
}

TEST_F(Reaction, LegKeepsTheParasitesNode10LiveUntil320Or126Down) {
  auto skarn = std::make_unique<uEnemy>();
  skarn->setState(cUnit::kStateActive);
  // Node 10 is the eleventh, so eleven nodes are set up and added before it can be switched.
  ASSERT_TRUE(skarn->mHit.setup(skarn.get(), 11, true));
  for (s32 i = 0; i < 11; ++i)
    ASSERT_NE(skarn->mHit.addNode(cHit::Node::kTypeDamage, cNoxTree::kShapeSphere), nullptr);
  const struct {
    u32 mFlag;
    f32 mFrame;
    bool mOn;
  } cases[] = {{0, 320, true}, {0, 321, false}, {0x4, 126, true}, {0x4, 127, false}, {0x8, 127, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mFrame);
    JournalEm10* e = makeEnemy();
    e->mpSkarnUnit = skarn.get();
    e->mSkarnType = 2;
    auto* legAction = start<cEm10ActDmgLeg>(e);
    EXPECT_EQ(legAction->mReactKind, 5) << "the parasite pair";
    // Replaces the bits the start left, so each case tests exactly the ones in its row.
    e->mActFlag = c.mFlag;
    motion(e, c.mFrame);
    legAction->move();
    // The parasite is shared by the cases, so node 10, off after frame 321, has to come on again
    // for the case at 126.
    EXPECT_EQ(skarn->mHit.isDamageNodeEnabled(10), c.mOn);
    // The enemies stay on their line after the test, while the parasite is destroyed with it.
    e->mpSkarnUnit = nullptr;
  }
}

TEST_F(Reaction, BurningLiesPast190AndADeadBodyChars) {
  cMaterial material;
  cMaterial* list[1] = {&material};
  for (bool acid : {false, true}) {
    SCOPED_TRACE(acid);
    JournalEm10* e = makeEnemy();
    e->mpMaterial = list;
    e->mMaterialNum = 1;
    // The material is shared by both passes and the first one darkens it, so it starts from full
    // colour again.
    material.mBaseMapFactor = {1, 1, 1, 1};
    // The two branches have different types, and casting one to the common base lets the
    // conditional convert the other.
    cEm10Action* burn =
        acid ? static_cast<cEm10Action*>(start<cEm10ActDmgSulfate>(e)) : start<cEm10ActDmgFire>(e);
    // Frame 190 is not yet past the limit, and the enemy is alive, so neither the lying bit nor
    // the charring may appear.
    motion(e, 190);
    burn->move();
    EXPECT_EQ(e->mActFlag & 0x8, 0u);
    EXPECT_FLOAT_EQ(material.mBaseMapFactor.x, 1.0f) << "alive: no charring";
    e->mLife = 0;
    // Each move multiplies the colour by 0.99. After 68 moves 0.505 is left and after 69 it is
    // 0.4998, so the limit of 0.5 just catches a missing step.
    for (s32 i = 0; i < 69; ++i) {
      motion(e, 191);
      burn->move();
    }
    // Only the fire reaction lays the body down past frame 190; the other one chars it without
    // raising 0x8.
    EXPECT_EQ(e->mActFlag & 0x8, acid ? 0u : 0x8u);
    EXPECT_LT(material.mBaseMapFactor.x, 0.5f);
    EXPECT_GT(material.mBaseMapFactor.x, 0.49f) << "0.99 to the 69th";
    // Charring darkens the colour and leaves the fourth component alone.
    EXPECT_FLOAT_EQ(material.mBaseMapFactor.w, 1.0f);
    // The material and its list are local, so the enemy must not keep pointing at them.
    e->mpMaterial = nullptr;
    e->mMaterialNum = 0;
  }
}

TEST_F(Reaction, IcePosesByTheRandomWord) {
  // The standing poses fit the remainder of the random word by 3: 0, 1 and 2 give 5:0, 5:2 and
  // 5:1. 0xffffffff is a multiple of 3 as an unsigned number and gives the first pose again; as a
  // signed -1 it would leave a remainder of -1. A lying enemy takes 5:60, and 5:61 if 0x20 is set
  // too.
  const struct {
    u32 mRandom;
    u32 mFlag;
    u32 mMotion;
  } cases[] = {{0, 0, 0x500},           {1, 0, 0x502},   {2, 0, 0x501},
               {0xffffffffu, 0, 0x500}, {1, 0x8, 0x53c}, {1, 0x28, 0x53d}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mRandom);
    JournalEm10* e = makeEnemy();
    e->mActRandom = c.mRandom;
    // Set before the start, which reads it: the bits of the interrupted action have to survive the
    // freeze.
    e->mActFlag = c.mFlag;
    auto* ice = start<cEm10ActDmgIce>(e);
    EXPECT_EQ(e->mActFlag, 0x1u | 0x40u | 0x200000u | c.mFlag) << "lying and face-down kept";
    e->mPlayed.clear();
    motion(e, 0);
    ice->move();
    ASSERT_EQ(e->mPlayed.size(), 1u);
    EXPECT_EQ(e->mPlayed[0].mNo, c.mMotion);
    EXPECT_EQ(e->mFrozenLooks, 1);
  }
}

TEST_F(Reaction, IceStartRemovesTheHeadPiece) {
  JournalEm10* e = makeEnemy();
  uPawn* piece = e->createChildModel();
  ASSERT_NE(piece, nullptr);
  start<cEm10ActDmgIce>(e);
  EXPECT_EQ(e->mpChildModel.get(), nullptr);
  // The start does both: it clears the enemy's link and kills the piece.
  EXPECT_FALSE(piece->isAlive());
}

// A helmeted enemy's extra unit is its first head gear: told to let go
// through the character release flag when it is a character; the helmets,
// object units, have no such flag, and other kinds carry no head gear.
TEST_F(Reaction, IceStartTellsAHelmetedEnemysHeadGearToLetGo) {
  auto* helmeted = static_cast<uEm12*>(sEnemy::get()->create(&uEm12::DTI, sEnemy::kMoveLine, true, 1));
  ASSERT_NE(helmeted, nullptr);
  helmeted->setState(cUnit::kStateActive);
  helmeted->mLife = 100;
  // Both gears are local units, so the link is cleared further down before they go out of scope.
  uCharacter gear;
  helmeted->mpHeadGear[0] = &gear;
  start<cEm10ActDmgIce>(helmeted);
  EXPECT_EQ(gear.mbReleaseFlag, 1);
  uPawn helmet;
  helmeted->mpHeadGear[0] = &helmet;
  // The call reports whether a gear was told to let go. An object unit, an empty slot, another
  // class and a null enemy all give false without touching anything.
  EXPECT_FALSE(em10::releaseHeadGear(helmeted));
  helmeted->mpHeadGear[0] = nullptr;
  EXPECT_FALSE(em10::releaseHeadGear(helmeted));
  EXPECT_FALSE(em10::releaseHeadGear(makeEnemy()));
  EXPECT_FALSE(em10::releaseHeadGear(nullptr));
}

TEST_F(Reaction, IceThawsOnTheClockAndADeadEnemyLosesItsCrack) {
  for (bool dies : {false, true}) {
    SCOPED_TRACE(dies);
    const sNoxEffect::EffectKey crackKey = effecttest::keyOf(3, 0, 16, 36);
    effecttest::addListUnderRoot(crackKey);
    JournalEm10* e = makeEnemy();
    // Seed 4 gives a freeze of 10 s that stops the motion after frame 14, as checked below.
    e->mUnitSeed = 4;
    auto* ice = start<cEm10ActDmgIce>(e);
    EXPECT_FLOAT_EQ(ice->mFreezeTime, 10.0f);
    EXPECT_FLOAT_EQ(ice->mFreezeFrame, 14.0f);
    // Shortened to 2.5 s so the loop below needs fewer than 90 moves and still passes the crack at
    // one second left.
    ice->mFreezeTime = 2.5f;
    sNoxEffect* effects = sNoxEffect::get();
    effects->killAllEffects();
    motion(e, 0);
    ice->move();  // the frozen pose
    // The test model has no motions: the pose it failed to play stands at a
    // far frame, which already passed the freeze frame. Step 1 again from 14.
    ASSERT_EQ(e->mFrozenLooks, 1);
    // step() returns a reference, so the test can put the action back into the step that waits for
    // the freeze frame.
    ice->step() = 1;
    // The speed is set to 1 so that both the stop and the later restore can be seen.
    e->mMotion[0].mSpeed = 1.0f;
    motion(e, 14);
    ice->move();
    EXPECT_EQ(ice->step(), 1) << "the motion stops only past the freeze frame";
    motion(e, 15);
    ice->move();
    EXPECT_EQ(ice->step(), 2);
    EXPECT_FLOAT_EQ(e->mMotion[0].mSpeed, 0.0f);
    s32 crackFrame = -1, thawFrame = -1;
    // Notes the first frame of each event. 1.5 s is 45 frames; 2.5 s is 75, and the timer falls
    // below 0 on the next one.
    for (s32 frame = 1; frame <= 90 && thawFrame < 0; ++frame) {
      ice->move();
      if (crackFrame < 0 && !effecttest::listedOf(crackKey).empty()) crackFrame = frame;
      if (e->mClearedLooks > 0) thawFrame = frame;
    }
    EXPECT_NEAR(crackFrame, 45, 1) << "1.5 s: one second before the thaw (frame steps of 1/30 s)";
    EXPECT_NEAR(thawFrame, 76, 1) << "below 0 after 2.5 s";
    const std::vector<uNoxEffect*> crack = effecttest::listedOf(crackKey);
    ASSERT_EQ(crack.size(), 1u);
    EXPECT_EQ(crack[0]->getParent(), e);
    EXPECT_FLOAT_EQ(e->mMotion[0].mSpeed, 1.0f);
    EXPECT_EQ(e->mActFlag & 0x200000, 0u);
    motion(e, 60, true);
    ice->move();
    EXPECT_EQ(e->mbActEnd, 1);
    // The life is taken away only now, after the thaw, so the two passes differ in nothing but
    // what end() finds.
    if (dies) e->mLife = 0;
    ice->end();
    EXPECT_EQ(effecttest::listedOf(crackKey).empty(), dies) << "a death ends the crack";
    // The thaw already restored the look, so end() must not do it a second time.
    EXPECT_EQ(e->mClearedLooks, 1) << "restored once";
  }
}

TEST_F(Reaction, NeckBurstEndMarksItsRegionOnce) {
  effecttest::addListUnderRoot(effecttest::keyOf(3, 0, 0x0e, 1));
  JournalEm10* e = makeEnemy();
  auto* burst = start<cEm10ActDmgAppearSkarnB>(e);
  EXPECT_EQ(e->mActFlag, 0x1u | 0x40u | 0x100u);
  // end() resets the handle to -1, so a copy is needed to look the effect up afterwards.
  const s32 handle = burst->mEffectHandle;
  ASSERT_NE(sNoxEffect::get()->findOwnerEffect(handle), nullptr);
  burst->end();
  EXPECT_EQ(e->mBreakRegionBit, 2);
  EXPECT_EQ(burst->mEffectHandle, -1);
  EXPECT_EQ(sNoxEffect::get()->findOwnerEffect(handle), nullptr) << "ended";
}

TEST_F(Reaction, NeckBurstEndStandsTheParasiteAtFullSize) {
  JournalEm10* e = makeEnemy();
  JournalEm10* head = makeEnemy({0, 150, 0});
  // Another enemy plays the part of the parasite, because it has joints that can be replaced.
  e->mpSkarnUnit = head;
  // One joint numbered 0, grown in from a small scale.
  uModel::Joint joint;
  joint.mScale = ZeVector3(0.2f, 0.2f, 0.2f);
  u8 numbers[256];
  // Only joint number 0 leads to the one joint; the other 255 entries hold 0xFF.
  std::fill(std::begin(numbers), std::end(numbers), u8(0xFF));
  numbers[0] = 0;
  const u8* keptMap = head->mpJointNoMap;
  head->mJoint = &joint, head->mJointNum = 1, head->mpJointNoMap = numbers;
  start<cEm10ActDmgAppearSkarnB>(e)->end();
  EXPECT_EQ(joint.mScale, ZeVector3(1, 1, 1));
  EXPECT_EQ(head->mbSkarnReleased, 0) << "a head without a chain has nothing to let go";
  // The joint and the map are local. The enemy gets its own map back before they go out of scope.
  head->mJoint = nullptr, head->mJointNum = 0, head->mpJointNoMap = keptMap;
}

TEST_F(Reaction, SettleRefreshesTheVariationUnlessInert) {
  // A plain uEm10 is used because the check needs the real settle() and its effect on mMotVar.
  auto* e = static_cast<uEm10*>(sEnemy::get()->create(&uEm10::DTI, sEnemy::kMoveLine, true, 1));
  ASSERT_NE(e, nullptr);
  e->mMotVarNo = 3;
  e->settle();
  e->settle();
  EXPECT_EQ(e->mMotVar.getVariation(), 3);
  // An inert enemy keeps the variation it has: mMotVarNo is now 5, yet 3 stays in use.
  e->mThinkAttr = uEm10::kThinkInert;
  e->mMotVarNo = 5;
  e->settle();
  EXPECT_EQ(e->mMotVar.getVariation(), 3);
}

}  // namespace
}  // namespace em10test

namespace em10test {
namespace {

using KnockDown = Em10ActionTest;

TEST_F(KnockDown, FallDamageFromADropOf250OnTheHostOnly) {
  const struct {
    f32 mDrop;
    bool mGuest;
    // The limit of 250 itself counts. It costs 350 of a maximum of 1000, so 400 becomes 50, while
    // a drop of 249 costs nothing. The guest case comes last because the loop does not close the
    // co-op session it opens.
    s32 mLife;
  } cases[] = {{250, false, 50}, {249, false, 400}, {400, true, 400}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mDrop);
    if (c.mGuest) mWorld.openCoop(1);
    JournalEm10* e = makeEnemy({0, 100, 0});
    e->mLifeMax = 1000;
    e->mLife = 400;
    // The second argument is the height the fall began at, not its length; the enemy now stands at
    // 100.
    em10::applyFallDamage(e, 100 + c.mDrop);
    EXPECT_EQ(e->mLife, c.mLife);
  }
}

TEST_F(KnockDown, FlyoffTravelsUnlessInertInStage109AndLandsByKind) {
  // Indexed by mMotionKind. Kind 6 is the one a flight takes on when it strikes a wall.
  const s32 landing[8] = {41, 45, 43, 47, 49, 51, 72, 53};
  for (s32 kind = 0; kind < 8; ++kind) EXPECT_EQ(cEm10ActDmgFlyoff::getLandingMotion(kind), landing[kind]);
  EXPECT_EQ(cEm10ActDmgFlyoff::getLandingMotion(8), -1);
  for (bool inert : {false, true}) {
    SCOPED_TRACE(inert);
    sInfoMan::get()->getLiveGameInfo().mProgress.mStage = inert ? 109 : 0;
    JournalEm10* e = makeEnemy({0, 300, 0});
    e->mThinkAttr = inert ? uEm10::kThinkInert : 0;
    e->mHitVec = {1, 0, 0};
    e->mHitSector = 2;
    e->mLifeMax = 1000;
    e->mLife = 500;
    auto* fly = start<cEm10ActDmgFlyoff>(e);
    // No contact at all keeps the body in flight, so the loop below measures time only.
    e->mScrAdj.mHitFlag = 0;
    s32 frames = 0;
    while (fly->step() < 2 && frames < 30) {
      fly->move();
      place(e, e->mPos);  // the frame's world matrix
      ++frames;
    }
    EXPECT_EQ(frames, 10) << "a step, then 0.3 s less the first frame's share";
    const f32 x = e->mPos.x;
    // One more move shows the travel: 400 * 1/30 is about 13.3 along the hit vector, and nothing
    // for an inert body in stage 109.
    fly->move();
    EXPECT_NEAR(e->mPos.x - x, inert ? 0.0f : 400.0f * kFrame, 1e-3f) << "400 a second away from the hit";
    // Down on the ground from 300 above: the landing of its kind, then the
    // fall test at motion end.
    e->mPos.y = 0;
    e->mScrAdj.mHitFlag = 0x2;
    e->mPlayed.clear();
    fly->move();
    using P = JournalEm10::Played;
    const s32 kindMotion = landing[fly->mMotionKind];
    EXPECT_EQ(e->mPlayed, (std::vector<P>{{0, u32(0x500 | kindMotion), 10}}));
    EXPECT_EQ(e->mActFlag & 0x8, 0x8u);
    motion(e, 80, true);
    // Read after the landing and before the motion's end, because the damage falls on that last
    // move.
    const s16 life = e->mLife;
    fly->move();
    EXPECT_EQ(e->mbActEnd, 1);
    EXPECT_EQ(e->mLife, life - 350) << "a drop of 300";
  }
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 0;
}

TEST_F(KnockDown, FlyoffStopsAtAWallBehindWithTheWallMotion) {
  mWorld.addWallX(-50, -500, 500, 400);
  JournalEm10* e = makeEnemy({0, 0, 0});
  e->setAngleY(1.5707964f);  // facing +x: behind is toward the wall
  e->mDestDir = 1.5707964f;
  e->mHitSector = 1;
  e->mHitRegion = 3;
  // The seed picks the kind; the assertion below guards the rest of the test, which depends on
  // kind 1.
  e->mUnitSeed = 2;  // kind 1, face up
  e->mHitVec = {-1, 0, 0};
  auto* fly = start<cEm10ActDmgFlyoff>(e);
  ASSERT_EQ(fly->mMotionKind, 1);
  e->mScrAdj.mHitFlag = 0;
  for (s32 i = 0; i < 30 && fly->step() < 2; ++i) fly->move();
  // 0x4 is contact with a wall, where the earlier tests use 0x2 for firm floor.
  e->mScrAdj.mHitFlag = 0x4;
  e->mPlayed.clear();
  const ZeVector3 before = e->mPos;
  const u32 sounds = mWorld.getSoundNum();
  fly->move();
  using P = JournalEm10::Played;
  EXPECT_EQ(e->mPlayed, (std::vector<P>{{0, 0x537, 30}}));  // 5:55
  ASSERT_EQ(mWorld.getSoundNum(), sounds + 1) << "the wall's surface sound";
  EXPECT_EQ(sNoxSound::get()->mLastSe.mRequest, 4);
  EXPECT_NEAR(sNoxSound::get()->mLastSe.mPos[0], -50.0f, 1e-3f) << "at the struck point";
  // The wall replaces the kind, so the landing that follows is 5:72 and no longer the 45 of kind
  // 1.
  EXPECT_EQ(fly->mMotionKind, 6);
  EXPECT_EQ(e->mPos, before) << "the flight stops at once";
  EXPECT_EQ(cEm10ActDmgFlyoff::getLandingMotion(fly->mMotionKind), 72);
}

// A floor ending at x = 30: a body touching down at (0, 0, 0) without a firm
// floor is on the lip (the side probe finds the drop); at (-100, 0, 0) the
// floor is all round.
struct LedgeLip {
  static void build(inteltest::IntelTestWorld& world) {
    world.addQuad({-200, 0, -200}, {-200, 0, 200}, {30, 0, 200}, {30, 0, -200});
  }
  // Asks the same function the landings use and checks that it finds a correction, so the tests
  // compare with its answer and need no fixed coordinates. It reads the enemy's present position
  // and has to be called before the move.
  static ZeVector3 corrected(const uEnemy* e) {
    ZeVector3 out;
    EXPECT_TRUE(uEm10::fixLandingPos(e->getAngle().y, e->mPos, &out, 0x3fffff00));
    return out;
  }
};

TEST_F(KnockDown, FlyoffOnALedgeLipGoesOverInsteadOfLanding) {
  LedgeLip::build(mWorld);
  JournalEm10* e = makeEnemy({0, 0, 0});
  e->mHitVec = {0, 0, 1};
  e->mHitSector = 2;
  auto* fly = start<cEm10ActDmgFlyoff>(e);
  e->mScrAdj.mHitFlag = 0;
  for (s32 i = 0; i < 30 && fly->step() < 2; ++i) fly->move();
  ASSERT_EQ(fly->step(), 2);
  // Put back on the lip after the flight, since the ten or so moves have carried the body along z.
  place(e, {0, 0, 0});
  const ZeVector3 lip = LedgeLip::corrected(e);
  e->mScrAdj.mHitFlag = 0x1;  // ground, no firm floor
  e->mPlayed.clear();
  fly->move();
  EXPECT_TRUE(e->mPos == lip) << "moved over the edge, no travel on top";
  // Still in the falling step: no landing motion is played and the lying bit is not raised, so the
  // body can fall past the edge.
  EXPECT_EQ(fly->step(), 2);
  EXPECT_TRUE(e->mPlayed.empty());
  EXPECT_EQ(e->mActFlag & 0x8, 0u);
  // Firm floor lands at once, wherever it is; so does plain contact with
  // floor all round.
  for (u32 contact : {0x3u, 0x1u}) {
    SCOPED_TRACE(contact);
    auto* again = start<cEm10ActDmgFlyoff>(e);
    for (s32 i = 0; i < 30 && again->step() < 2; ++i) again->move();
    place(e, contact == 0x3 ? ZeVector3(0, 0, 0) : ZeVector3(-100, 0, 0));
    e->mScrAdj.mHitFlag = contact;
    again->move();
    EXPECT_EQ(again->step(), 3);
    EXPECT_EQ(e->mActFlag & 0x8, 0x8u);
    EXPECT_FALSE(e->mIsFly);
  }
}

TEST_F(KnockDown, LadderAndUpperLandingsTakeTheLedgeCorrection) {
  LedgeLip::build(mWorld);
  // The ladder fall takes the correction in stage 401. In stage 0 the same contact at the same
  // place lands on the first move.
  for (s32 stage : {401, 0}) {
    SCOPED_TRACE(stage);
    sInfoMan::get()->getLiveGameInfo().mProgress.mStage = stage;
    JournalEm10* e = makeEnemy({0, 0, 0});
    auto* ladder = start<cEm10ActDmgLadder>(e);
    const ZeVector3 lip = LedgeLip::corrected(e);
    motion(e, 10);
    e->mScrAdj.mHitFlag = 0x1;
    ladder->move();
    if (stage == 401) {
      EXPECT_TRUE(e->mPos == lip);
      EXPECT_EQ(ladder->step(), 0);
      // At motion end the lip lands after all.
      place(e, {0, 0, 0});
      // The motion's end overrides the correction, so a body that is still on the lip lands there
      // and does not wait any longer.
      motion(e, 10, true);
      ladder->move();
    }
    EXPECT_EQ(ladder->step(), 1) << "lands where it is";
    EXPECT_FLOAT_EQ(e->mPos.x, 0.0f);
  }
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 0;
  // The upper's landing, after frame 30, with no travel to blur it.
  JournalEm10* e = makeEnemy({0, 0, 0});
  // A zero hit vector gives the flight no direction, so a change of position can only be the
  // correction.
  e->mHitVec = {0, 0, 0};
  auto* upper = start<cEm10ActDmgUpper>(e);
  e->mScrAdj.mHitFlag = 0;
  // One frame past 30, which takes the action into the step that looks for the ground.
  motion(e, 31);
  upper->move();
  ASSERT_EQ(upper->step(), 1);
  const ZeVector3 lip = LedgeLip::corrected(e);
  e->mScrAdj.mHitFlag = 0x1;
  upper->move();
  EXPECT_TRUE(e->mPos == lip);
  EXPECT_EQ(upper->step(), 1);
  place(e, {-100, 0, 0});
  upper->move();
  EXPECT_EQ(upper->step(), 2) << "floor all round lands";
}

TEST_F(KnockDown, ToppleAlwaysCostsAndTravelStopsUnderASingularParent) {
  for (bool forward : {true, false}) {
    SCOPED_TRACE(forward);
    JournalEm10* e = makeEnemy({0, 10, 0});
    e->mLifeMax = 1000;
    e->mLife = 500;
    cEm10ActDmgFall* fall =
        forward ? static_cast<cEm10ActDmgFall*>(start<cEm10ActDmgFall_F>(e)) : start<cEm10ActDmgFall_B>(e);
    e->mScrAdj.mHitFlag = 0;
    motion(e, 0);
    fall->move();
    EXPECT_EQ(fall->step(), 1) << "already facing its way";
    // The frame itself counts: forward the topple starts at 50 and backward at 40, and one frame
    // earlier the body only slides.
    motion(e, forward ? 49.0f : 39.0f);
    fall->move();
    EXPECT_GT(e->mPos.z, 0.0f) << "slides forward";
    EXPECT_EQ(e->mActFlag & 0x4, 0u);
    motion(e, forward ? 50.0f : 40.0f);
    fall->move();
    EXPECT_EQ(e->mActFlag & 0x4, 0x4u);
    e->mScrAdj.mHitFlag = 0x2;  // a few units down
    // Set to another value first, so the 2 below is known to come from the landing.
    e->mScrAdj.mAdjustType = 1;
    fall->move();
    // 500 - 350, the full cost of a fall, although the body started only 10 above 0.
    EXPECT_EQ(e->mLife, 150);
    EXPECT_EQ(e->mScrAdj.mAdjustType, 2u) << "the push-out's state after a topple";
  }
  JournalEm10* e = makeEnemy({10, 0, 0});
  uEm10 parent;
  // A row of zeros makes the matrix singular. It has no inverse to bring the travel into the
  // parent's space, so the call returns false and leaves the position as it was.
  parent.mWorldMat.m[0] = {0, 0, 0, 0};
  e->setParentUnit(&parent);
  EXPECT_FALSE(em10::travelFlat(e, 1, 0, 10));
  EXPECT_FLOAT_EQ(e->mPos.x, 10.0f);
  e->setParentUnit(nullptr);
  // The direction has a length of 2 but the body moves exactly 10, so only its direction counts.
  EXPECT_TRUE(em10::travelFlat(e, 0, 2, 10));
  EXPECT_FLOAT_EQ(e->mPos.z, 10.0f);
  EXPECT_FALSE(em10::travelFlat(e, 0, 0, 10)) << "no direction, no travel";
}

}  // namespace
}  // namespace em10test

namespace em10test {
namespace {

using Rise = Em10ActionTest;

TEST(RiseFrame, ByParasiteWeaponKindAndVariant) {
  const struct {
    bool mDown, mSkarn;
    s32 mWep;
    bool mEm12;
    u32 mVar;
    f32 mFrame;
  } cases[] = {
      {false, true, 11, false, 0, 40}, {true, true, 11, false, 0, 120}, {false, false, 7, false, 0, 42},
      {true, false, 0, true, 0, 20},   {true, false, 0, false, 0, 169}, {false, false, 11, false, 1, 90},
      {false, false, 3, false, 1, 89}, {true, false, 3, false, 1, 99},  {false, false, 3, false, 2, 119}};
  for (const auto& c : cases)
    EXPECT_EQ(cEm10ActRise::getRiseFrame(c.mDown, c.mSkarn, c.mWep, c.mEm12, c.mVar), c.mFrame) << c.mFrame;
}

TEST_F(Rise, LiesOutItsTimerThenGetsUpAndStopsLyingAtTheRiseFrame) {
  JournalEm10* e = makeEnemy();
  e->mWepType = 11;
  auto* rise = start<cEm10ActRiseFaceDown>(e);
  // The previous action picks the motion for getting up; 15 leads to 9:161, which is 0x9a1.
  e->mActionPrev = 15;  // after a down roll
  e->mActFlag = 0x8 | 0x20;
  // Set after the start, so the test does not wait for whatever time the start chose.
  rise->mDownTime = 0.1f;
  s32 lying = 0;
  while (rise->step() == 0 && lying < 10) {
    rise->move();
    ++lying;
  }
  EXPECT_NEAR(lying, 4, 1) << "0.1 s at 1/30 s a frame";
  using P = JournalEm10::Played;
  EXPECT_EQ(e->mPlayed.back(), (P{0, 0x9a1, 10}));  // 9:161 from the roll
  EXPECT_EQ(e->mVoices.back(), 331);
  EXPECT_EQ(e->mActFlag & 0x10, 0x10u);
  // Both bits are set to show that the rise takes away 0x1 only.
  e->mDownFlags = 0x1 | 0x2;
  // Frame 120 still lies and 121 does not. At that frame the lying bit 0x8 and the 0x20 beside it
  // go together, but the action runs on until the motion ends.
  motion(e, 120);
  rise->move();
  EXPECT_EQ(e->mActFlag & 0x28, 0x28u) << "a rifleman lies until frame 120";
  EXPECT_EQ(e->mDownFlags, 0x3u);
  motion(e, 121);
  rise->move();
  EXPECT_EQ(e->mActFlag & 0x28, 0u);
  EXPECT_EQ(e->mDownFlags, 0x2u) << "no longer down";
  EXPECT_EQ(e->mbActEnd, 0);
  motion(e, 150, true);
  rise->move();
  EXPECT_EQ(e->mbActEnd, 1);
}

}  // namespace
}  // namespace em10test
