// The common humanoid enemy's deaths: the vanish test by kind, think bit and
// game mode, the corpse that rests or vanishes in two frames, the emergence
// at death, burning, the head burst, the parasite forms taking the body over,
// and the erase on an injected clock (drop ground, hiding, the story-mode
// body that stays while its neck piece shrinks, the fall over stage 202).
#include <gtest/gtest.h>

#include <memory>

#include "core/unit/sUnit.h"
#include "game/enemy/em10/cEm10ActDead.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/model/uChainEx.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/game/enemy/em10/Em10ActionTestSupport.h"

namespace em10test {
namespace {

using Death = Em10ActionTest;

// Gives the tests the live game state, whose play mode decides whether some corpses rest or
// vanish. Each death is started on an enemy, moved by hand with set motion frames, and judged by
// its flags, its effects and whether the body is still drawn. The play mode and the stage number
// outlive a test, so a test that changes one puts it back before it ends.
cGameSys& gameSys() { return *sInfoMan::env().mpGameSys; }
// The listed effects of the enemy lists' group and entry.
u32 countEffects(u32 group, u32 entry) {
  return u32(effecttest::listedOf(effecttest::keyOf(3, 0, group, entry)).size());
}
// The list files of an entry in every group.
void addEntryLists(u32 entry) {
  for (u32 group = 0; group < 256; ++group) effecttest::addListUnderRoot(effecttest::keyOf(3, 0, group, entry));
}
template <class T>
T* makeKind() {
  auto* e = static_cast<T*>(sEnemy::get()->create(&T::DTI, sEnemy::kMoveLine, true, 1));
  EXPECT_NE(e, nullptr);
  e->setState(cUnit::kStateActive);
  e->mLife = 100;
  return e;
}

TEST(DeathVanish, ByKindThinkBitAndGameMode) {
  const struct {
    u32 mKind, mThink;
    s32 mMode;
    bool mVanish;
  } cases[] = {
      {uEm10::kKindEm14, 0x40, 0, true}, {uEm10::kKindEm14, 0, 1, false},  {uEm10::kKindEm13, 0, 0, false},
      {uEm10::kKindEm13, 0, 2, true},    {uEm10::kKindEm23, 0, 1, true},   {uEm10::kKindEm24, 0, 0, false},
      {uEm10::kKindEm24, 0, 1, true},    {uEm10::kKindId, 0x40, 1, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(em10::isVanishingCorpse(c.mKind, c.mThink, c.mMode), c.mVanish)
        << std::hex << c.mKind << " " << c.mMode;
}

TEST_F(Death, NormalDeathSettlesPastItsThresholdAndRests) {
  for (u32 variant : {0u, 1u}) {
    SCOPED_TRACE(variant);
    JournalEm10* e = makeEnemy();
    e->mMotVarNo = variant;
    auto* death = start<cEm10ActDeadNormal>(e);
    EXPECT_EQ(e->mActFlag, 0x2u | 0x4u | 0x40u);
    EXPECT_EQ(e->mVoices, std::vector<s32>{329});
    EXPECT_TRUE(e->mHit.mSleep) << "no emergence: no more hits";
    // The settle comes strictly after this frame: at 88 (or 110 for variation 1) nothing happens,
    // one frame later the body settles once and the step advances.
    const f32 t = variant ? 110.0f : 88.0f;
    motion(e, t);
    death->move();
    EXPECT_EQ(death->step(), 0);
    EXPECT_EQ(e->mSettles, 0);
    motion(e, t + 1);
    death->move();
    EXPECT_EQ(death->step(), 1);
    EXPECT_EQ(e->mSettles, 1);
    // Only the motion's end finishes the death and raises body flag 0x20.
    motion(e, t + 2, true);
    death->move();
    EXPECT_EQ(e->mbActEnd, 1);
    EXPECT_EQ(e->mBodyFlags & 0x20, 0x20u);
    EXPECT_TRUE(e->isDraw()) << "the corpse stays";
  }
}

TEST_F(Death, Em23DiesOnItsBackToRestInTheStoryAndDissolvesElsewhere) {
  addEntryLists(37);  // the vanish effect
  for (s32 mode : {cGameSys::kModeStory, cGameSys::kModeVersus}) {
    SCOPED_TRACE(mode);
    gameSys().mPlayMode = mode;
    uEm23* e = makeKind<uEm23>();
    auto* death = start<cEm10ActDeadFaceUp>(e);
    // Bit 0x800000 marks a body from which something emerges. Hits and object push-out stay on
    // exactly when it is set.
    const bool emerged = (e->mActFlag & 0x800000) != 0;
    EXPECT_EQ(emerged, mode != cGameSys::kModeStory);
    EXPECT_EQ(e->mHit.mSleep, !emerged) << "the emerging body stays hittable";
    EXPECT_EQ(e->mObjAdj.mbSleep, !emerged);
    // Effects laid by the start are removed first, so the count after move() is the vanish effect
    // alone.
    sNoxEffect::get()->killAllEffects();
    motion(e, 50, true);
    death->move();
    EXPECT_EQ(countEffects(u32(e->getBaseType()), 37), emerged ? 1u : 0u)
        << "the vanish effect, keyed by the behaviour type (0x23)";
    // A resting corpse ends on the same move as its motion. A vanishing one lays its effect on
    // that move and is hidden and ended on the next.
    EXPECT_EQ(e->mbActEnd, emerged ? 0 : 1);
    death->move();
    EXPECT_EQ(e->mbActEnd, 1);
    EXPECT_EQ(e->isDraw(), !emerged);
    EXPECT_EQ(e->mBodyFlags & 0x20, 0x20u);
  }
  // The loop leaves the mode at versus, which would change how bodies vanish in later tests.
  gameSys().mPlayMode = cGameSys::kModeStory;
}

TEST_F(Death, Em14VanishesOnlyWithItsThinkBitAndTheBombAlwaysVanishes) {
  effecttest::KeyLists lists;
  sNoxEffect::EffectKey vanish;
  // Group 20 is 0x14, the same group as the emergence effect; the two keys differ in the entry, 10
  // against 0x0b.
  vanish.mWord[0] = 3, vanish.mWord[2] = 20, vanish.mWord[3] = 10;
  lists.add(vanish);
  lists.add(effecttest::keyOf(3, 0, 0x14, 0x0b));
  uEm14* e = makeKind<uEm14>();
  e->mThinkAttr = 0x40;
  auto* death = start<cEm10ActDeadFaceDown>(e);
  EXPECT_EQ(countEffects(0x14, 0x0b), 1u) << "its own emergence effect";
  EXPECT_EQ(e->mActFlag & 0x800000, 0x800000u);
  motion(e, 10, true);
  death->move();
  const std::vector<uNoxEffect*> vanished = effecttest::listedOf(vanish);
  ASSERT_EQ(vanished.size(), 1u);
  EXPECT_EQ(vanished[0]->getParent(), nullptr) << "at its joint, not on it";
  death->move();
  EXPECT_FALSE(e->isDraw());
  EXPECT_TRUE(e->mHit.mSleep);
  EXPECT_TRUE(e->mObjAdj.mbSleep);

  // A plain enemy without the think bit shows that the bomb does not ask for it. No motion is set
  // either: the first move still draws the body and the second hides it.
  JournalEm10* plain = makeEnemy();
  auto* bomb = start<cEm10ActDeadArmyBomb>(plain);
  EXPECT_FALSE(plain->mHit.mSleep) << "blown apart, still hittable";
  EXPECT_TRUE(plain->mVoices.empty());
  bomb->move();
  EXPECT_TRUE(plain->isDraw());
  bomb->move();
  EXPECT_FALSE(plain->isDraw());
  EXPECT_EQ(plain->mbActEnd, 1);
}

TEST_F(Death, BurningWrithesPast105ThenVanishes) {
  addEntryLists(0x26);  // the flames
  JournalEm10* e = makeEnemy();
  auto* burn = start<cEm10ActDeadArmyBurn>(e);
  EXPECT_FALSE(e->mHit.mSleep);
  EXPECT_FALSE(e->mObjAdj.mbSleep);
  e->mPlayed.clear();
  // Frame 105 is still too early, since the flames start strictly after it. The journal was
  // emptied above, so an empty list proves that this move played nothing.
  motion(e, 105);
  burn->move();
  EXPECT_TRUE(e->mPlayed.empty());
  motion(e, 106);
  burn->move();
  using P = JournalEm10::Played;
  EXPECT_EQ(e->mPlayed, (std::vector<P>{{1, 0x98e, 0}}));  // 9:142 on layer 1
  ASSERT_FALSE(e->mVoices.empty());
  EXPECT_EQ(e->mVoices.back(), 330) << "its voice entry as it catches fire";
  EXPECT_EQ(e->mActFlag & 0x800000, 0x800000u);
  EXPECT_GE(burn->mEffectHandle, 0);
  // Hiding takes two moves after the motion's end: one for the vanish and one that stops the
  // drawing.
  motion(e, 140, true);
  burn->move();
  burn->move();
  EXPECT_FALSE(e->isDraw());
  // The handle is copied before end(), so the lookup below does not depend on what end() leaves in
  // mEffectHandle.
  const s32 flames = burn->mEffectHandle;
  ASSERT_NE(sNoxEffect::get()->findOwnerEffect(flames), nullptr);
  burn->end();
  EXPECT_EQ(sNoxEffect::get()->findOwnerEffect(flames), nullptr) << "the flames end with the death";
}

TEST_F(Death, HeadBurstsPast113UnlessTheParasiteIsOut) {
  for (bool parasite : {false, true}) {
    SCOPED_TRACE(parasite);
    JournalEm10* e = makeEnemy();
    // Declared inside the loop, so the parasite is destroyed at the end of each pass.
    std::unique_ptr<uEnemy> skarn;
    if (parasite) {
      skarn = std::make_unique<uEnemy>();
      skarn->setState(cUnit::kStateActive);
      e->mpSkarnUnit = skarn.get();
    }
    auto* death = start<cEm10ActDeadHeadExplosion>(e);
    EXPECT_EQ(e->mActFlag, 0x2u | 0x4u | 0x20u | 0x40u);
    // The burst is strictly after frame 113. With the parasite out, frame 114 breaks no region and
    // leaves the enemy its life.
    motion(e, 113);
    death->move();
    EXPECT_EQ(e->mBreakRegionBit & 1, 0);
    motion(e, 114);
    death->move();
    EXPECT_EQ(e->mBreakRegionBit & 1, parasite ? 0 : 1);
    EXPECT_EQ(e->mLife > 0, parasite);
    // The enemy stays on its line after this pass, so its link is cleared before the parasite is
    // destroyed.
    e->mpSkarnUnit = nullptr;
  }
}

TEST_F(Death, ParasiteFormsTakeTheBodyOver) {
  for (u32 type : {8u, 4u}) {
    SCOPED_TRACE(type);
    JournalEm10* e = makeEnemy();
    e->mSkarnType = type;
    start<cEm10ActDeadNormalPF>(e);
    // The form is the last unit on the line the forms move on.
    sUnit::MoveLine* line = sUnit::get()->getLine(10);
    cUnit* last = line ? line->getBottom() : nullptr;
    ASSERT_NE(last, nullptr);
    if (type == 8) {
      EXPECT_NE(last->castTo<uEm0b>(), nullptr);
    } else {
      auto* form = last->castTo<uEm0c>();
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->mAppearKind, 1) << "start mode 1";
      EXPECT_EQ(form->getCarrier(), e) << "carried by its host";
    }
    // Only type 8 leaves the host ready to be grabbed; the other marks on the host are the same
    // for both.
    EXPECT_EQ(e->mbGrabReady, type == 8 ? 1 : 0);
    EXPECT_EQ(e->mLife, 1);
    EXPECT_EQ(e->mPawnState & 0x2, 0x2u);
    EXPECT_TRUE(e->mHit.mSleep);
  }
}

TEST_F(Death, EraseDropsHidesAndFallsOnTheClock) {
  mWorld.addQuad({-1000, 0, -1000}, {-1000, 0, 1000}, {1000, 0, 1000}, {1000, 0, -1000});
  // The second floor differs from the first only in its place and in the attribute 0x2000000,
  // which makes the drop test refuse it.
  mWorld.addQuad({2000, 0, -1000}, {2000, 0, 1000}, {4000, 0, 1000}, {4000, 0, -1000}, 0x2000000);
  JournalEm10* e = makeEnemy({0, 5, 0});
  e->mPrevPos = {0, 5, 0};
  EXPECT_TRUE(em10::findsDropGround(e));
  e->mPos = e->mPrevPos = {3000, 5, 0};
  EXPECT_FALSE(em10::findsDropGround(e)) << "ground that takes no drop";
  e->mPos = e->mPrevPos = {0, 5, 0};

  // An inert body keeps what holds it; the others are let go of every frame.
  JournalEm10* inert = makeEnemy({0, 5, 0});
  inert->mThinkAttr = uEm10::kThinkInert;
  start<cEm10ActDeadErase>(inert)->move();
  EXPECT_FALSE(inert->mbReleaseFlag);

  auto* erase = start<cEm10ActDeadErase>(e);
  EXPECT_FALSE(e->mbReleaseFlag);
  EXPECT_TRUE(e->mVoices.empty());
  EXPECT_TRUE(e->mHit.mSleep);
  EXPECT_TRUE(e->mObjAdj.mbSleep);
  // Records the first frame on which the body is no longer drawn; the limit of 120 keeps a body
  // that never hides from looping for ever.
  s32 hiddenAt = -1;
  for (s32 frame = 1; frame <= 120 && hiddenAt < 0; ++frame) {
    erase->move();
    if (!e->isDraw()) hiddenAt = frame;
  }
  // One frame to begin, 16 for half a second, 90 for three seconds.
  EXPECT_NEAR(hiddenAt, 1 + 16 + 90, 1);
  EXPECT_TRUE(e->mbReleaseFlag);
  // The flag is cleared by hand to show that the next move raises it again, even though the body
  // is already hidden.
  e->mbReleaseFlag = 0;
  erase->move();
  EXPECT_TRUE(e->mbReleaseFlag) << "every frame";
  EXPECT_EQ(e->mbActEnd, 1);

  // Over stage 202 a body in the air falls 1.98 more each frame, to 30.
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 202;
  JournalEm10* air = makeEnemy({0, 1000, 0});
  auto* fall = start<cEm10ActDeadErase>(air);
  // No contact bit means the body is in the air. The fall grows by 1.98 a move, so 15 moves give
  // 29.7 and the 16th would give 31.68 and is held at 30.
  air->mScrAdj.mHitFlag = 0;
  fall->move();
  EXPECT_FLOAT_EQ(air->mPos.y, 1000 - 1.98f);
  // With the move above this makes 31 moves, well past the 16th, so the next drop is the full 30.
  for (s32 i = 0; i < 30; ++i) fall->move();
  const f32 y = air->mPos.y;
  fall->move();
  EXPECT_FLOAT_EQ(y - air->mPos.y, 30.0f);
  air->mScrAdj.mHitFlag = 1;  // on the ground
  fall->move();
  // y was taken before the last fall of 30, so this says that the grounded move did not change the
  // height.
  EXPECT_FLOAT_EQ(air->mPos.y, y - 30.0f);
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 0;
}

// The erase's linked sub-unit is the body's chain unit: it stops moving and
// drawing. The erase's last step, the thrown-class sub item, finds the sub
// item already killed and forgotten with the other carried items; a grenade
// the enemy threw before it died flies on.
TEST_F(Death, EraseStopsTheChainAndKillsTheSubItemButNotAThrownOne) {
  JournalEm10* e = makeEnemy({0, 5, 0});
  uChainEx chain;
  chain.setState(cUnit::kStateActive);
  e->mpChain = &chain;
  ASSERT_TRUE(chain.isMove());
  ASSERT_TRUE(chain.isDraw());
  auto held = std::make_unique<uWp6d>();
  auto flying = std::make_unique<uWp6d>();
  held->setState(cUnit::kStateActive);
  flying->setState(cUnit::kStateActive);
  // Both items are the same class and alive; only the link that holds each one differs. The start
  // alone must kill the held one and leave the thrown one.
  e->mpSubWeapon = held.get();
  e->mpLastThrown = flying.get();
  start<cEm10ActDeadErase>(e);
  EXPECT_FALSE(chain.isMove());
  EXPECT_FALSE(chain.isDraw());
  EXPECT_EQ(e->mpSubWeapon.get(), nullptr);
  EXPECT_FALSE(held->isAlive());
  EXPECT_TRUE(flying->isAlive());
  EXPECT_EQ(e->mpLastThrown.get(), flying.get());
  // The chain is a local object, so the enemy's link to it is cleared before it goes out of scope.
  e->mpChain = nullptr;
}

TEST_F(Death, EraseOfAShownStoryEm13KeepsTheBodyAndShrinksItsNeckPiece) {
  uEm13* e = makeKind<uEm13>();
  auto neck = std::make_unique<uOm1203>();
  neck->setState(cUnit::kStateActive);
  e->mpChildModel = neck.get();
  // A scale of 2 shows that the shrink works from the saved scale: halfway through it gives 1.0,
  // where a shrink from 1 would give 0.5.
  e->mScale = {2, 2, 2};
  JournalWeapon* weapon = arm(e);
  auto* erase = start<cEm10ActDeadErase>(e);
  EXPECT_EQ(e->mpWeapon.get(), weapon) << "the body keeps what it holds";
  erase->move();  // timer 0.5 s
  // Half a second is 15 frames of 1/30 s, and the step changes on the next one, as in the clock
  // test above.
  for (s32 i = 0; i < 16; ++i) erase->move();
  EXPECT_EQ(erase->step(), 2);
  // 45 moves are 1.5 s of the 3 s shrink, so 2 * 1.5 / 3 = 1 is left.
  for (s32 i = 0; i < 45; ++i) erase->move();
  EXPECT_NEAR(neck->mScale.x, 1.0f, 0.05f) << "half the saved scale with 1.5 s left";
  // 45 + 46 = 91 moves, one more than the 90 that make up 3 s, so the timer has run out.
  for (s32 i = 0; i < 46; ++i) erase->move();
  EXPECT_FALSE(neck->isAlive()) << "the neck piece is gone";
  EXPECT_TRUE(e->isDraw()) << "the body stays";
  e->mpWeapon = nullptr;
}

}  // namespace
}  // namespace em10test
