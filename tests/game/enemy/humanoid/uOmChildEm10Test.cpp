// The humanoid enemy's carried objects: the helmets' lives, binding, breaks
// (by life, at random, off the owner's machine) and their wearer's drop; the
// head piece's motion chain and spark; the torch object's effect; the
// frozen start's removal of the head piece.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/math/ZeRandom.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/item/cItAction.h"
#include "game/view/effect/sNoxEffect.h"
#include "sound/rSoundRequest.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/game/enemy/IntelTestWorld.h"
#include "tests/game/pawn/work/ResourceRowFiles.h"

namespace omchildtest {

// Joints 2, 3 and 4 (the helmet's and the wearer's head and neck) lent to a
// model for a test; given back before the model goes.
struct HeadJoints {
  // Clears the map to 0xFF bytes, then enters the three lent numbers: mMap[2], mMap[3] and mMap[4]
  // become 0, 1 and 2, the indexes into mJoints.
  HeadJoints() {
    std::memset(mMap, 0xFF, sizeof(mMap));
    for (u8 i = 0; i < 3; ++i) {
      mJoints[i].mNo = u8(2 + i);
      // The joints get no parent, so they stand side by side instead of forming a neck and head
      // chain.
      mJoints[i].mParent = uModel::kNoJoint;
      mMap[2 + i] = i;
    }
  }
  // The model points straight into this object afterwards, so this object has to stay in place
  // until takeBack. One loan at a time: a second lend would forget the first model and leave its
  // pointers here.
  void lend(uModel* m) {
    mpModel = m;
    m->mJoint = mJoints;
    m->mJointNum = 3;
    m->mpJointNoMap = mMap;
  }
  // Does nothing when no model holds the joints, so TearDown can call it on both sets whatever the
  // test used. The number map goes back to the shared empty one, not to null.
  void takeBack() {
    if (!mpModel) return;
    mpModel->mJoint = nullptr;
    mpModel->mJointNum = 0;
    mpModel->mpJointNoMap = uModel::sNoJointMap;
    mpModel = nullptr;
  }
  uModel::Joint mJoints[3];
  u8 mMap[256];
  uModel* mpModel = nullptr;
};

// The fixture makes real wearers and helmets through the managers and drives them by hand: a test
// fills a damage record, calls frameBegin, update or move itself, and reads the state left behind.
class CarriedObject : public testing::Test {
protected:
  void SetUp() override {
    const ZeDTI* classes[] = {&uOm120a::DTI, &uOm120b::DTI, &uOm120c::DTI, &uOm120d::DTI,
                              &uOm1203::DTI, &uOm1206::DTI, &uOm1202::DTI};
    for (const ZeDTI* dti : classes) pawntest::writeUnreadableRows(*dti);
    mBank = new rSoundRequest;
  }
  // Runs while mWorld still exists, since members are destroyed after TearDown. The joints and
  // banks come off units the test has already killed, and the fixture's own hold on the bank goes
  // last.
  void TearDown() override {
    for (HeadJoints& j : mJoints) j.takeBack();
    for (uPawn* p : mBanked) p->mSoundResource.release();
    mBank->release();
  }
  // The life is set by hand because a helmet lets go of a wearer without any; 100 keeps it alive
  // through the tests that don't end it on purpose.
  uEm12* makeWearer() {
    auto* e = static_cast<uEm12*>(sEnemy::get()->create(&uEm12::DTI, sEnemy::kMoveLine, true, 1));
    EXPECT_NE(e, nullptr);
    e->mLife = e->mLifeMax = 100;
    return e;
  }
  // A helmet of the kind worn by the wearer, made ready with a damage record
  // and a sound bank.
  uOm120a* wear(uEm12* e, s32 kind) {
    // The kind has to be set before wearHeadGear, which picks the helmet's class by it.
    e->mHeadGearKind = kind;
    EXPECT_TRUE(e->wearHeadGear());
    // The cast holds for the four kinds because the b, c and d helmets derive from the first one.
    auto* helmet = e->mpHeadGear[0].get()->castTo<uOm120a>();
    EXPECT_NE(helmet, nullptr);
    helmet->init();
    EXPECT_TRUE(helmet->mHit.createTable(1, true));
    helmet->mSoundResource.set(mBank);
    mBanked.push_back(helmet);
    return helmet;
  }
  // Fills a record for the helmet's next frameBegin to take; nothing happens to the life here. The
  // bits land in Attribute2, where the blast flag is looked for.
  static void hit(uPawn* p, s32 points, u32 bits = 0) {
    DmgInfo* r = p->mHit.getDmgInfo();
    ASSERT_NE(r, nullptr);
    r->Flag = true;
    r->DmgPoint = points;
    r->Attribute2 = bits;
  }
  // The generator's next word without drawing it.
  static u32 peekRandom() {
    // The state is put back after the draw, so the code under test gets this same word as its
    // first one.
    u32 state[4];
    ZeRandom::getState(state);
    const u32 word = ZeRandom::next();
    ZeRandom::setState(state);
    return word;
  }
  // Seeds the generator so that its next word breaks (or spares) a helmet.
  static void seedFor(bool breaks) {
    // Because the peek restores the state, the generator is left exactly at the seed that was
    // found. Anything that draws between this call and the hit would spoil the choice.
    for (u32 s = 1; s < 1000; ++s) {
      inteltest::IntelTestWorld::seed(s);
      if (uOm120a::breaksAtRandom(peekRandom()) == breaks) return;
    }
    FAIL() << "no seed found";
  }
  // The last request stays until another sound replaces it, so read it right after the step that
  // should have played one.
  static s32 lastSe() { return sNoxSound::get()->mLastSe.mRequest; }

  // Declared first and so destroyed last, after the members that point at its units.
  inteltest::IntelTestWorld mWorld;
  // One set for the wearer and one for its helmet, which are bound joint to joint.
  HeadJoints mJoints[2];
  rSoundRequest* mBank = nullptr;
  std::vector<uPawn*> mBanked;
};

TEST_F(CarriedObject, HelmetLivesRowsAndBreakEffects) {
  const struct {
    s32 mKind;
    const ZeDTI* mpClass;
    s16 mLife;
    const char* mId;
    u32 mEffect;
  } cases[] = {
      {0, &uOm120a::DTI, 1, "om120a", 10},
      {1, &uOm120b::DTI, 200, "om120b", 11},
      {2, &uOm120c::DTI, 1500, "om120c", 12},
      {3, &uOm120d::DTI, 1000, "om120d", 13},
  };
  for (const auto& c : cases) {
    uEm12* e = makeWearer();
    uOm120a* helmet = wear(e, c.mKind);
    ASSERT_TRUE(helmet->isKindOf(c.mpClass)) << c.mId;
    EXPECT_EQ(helmet->mLife, c.mLife) << c.mId;
    EXPECT_EQ(helmet->mLifeMax, c.mLife) << c.mId;
    const uWork::ResourceRow* rows = helmet->getResourceTable();
    ASSERT_EQ(helmet->getResourceCount(), 4u);
    const std::string id = c.mId;
    EXPECT_EQ(std::string(rows[0].mpPath), "pawn\\om\\" + id + "\\model\\" + id);
    EXPECT_EQ(std::string(rows[1].mpPath), "pawn\\om\\" + id + "\\soft\\" + id);
    EXPECT_EQ(std::string(rows[2].mpPath), "effect\\cef\\om\\" + id);
    EXPECT_EQ(std::string(rows[3].mpPath), "sound\\se\\om\\se_" + id);

    // The effect number is 10 plus the kind, so the count below can't pick up effects left by
    // earlier cases.
    const sNoxEffect::EffectKey breakKey = effecttest::keyOf(4, 18, c.mEffect, 0);
    effecttest::addListUnderRoot(breakKey);
    // Breaks it directly, with no hit, life loss or random draw involved.
    helmet->breakNow();
    const std::vector<uNoxEffect*> fx = effecttest::listedOf(breakKey);
    ASSERT_EQ(fx.size(), 1u) << c.mId;
    EXPECT_EQ(fx[0]->mControl & 0xFFu, 0u) << "broken: the alive flag is off";
    EXPECT_EQ(lastSe(), uOm120a::kSeBreak);
    EXPECT_EQ(helmet->mHelmetStep, uOm120a::kStepBroken);
    EXPECT_FALSE(helmet->isDraw());
    e->kill();
  }
}

TEST_F(CarriedObject, HelmetFollowsTheWearersHeadAndLetsGoWhenItDies) {
  uEm12* e = makeWearer();
  mJoints[0].lend(e);
  e->mHeadGearKind = 2;
  ASSERT_TRUE(e->wearHeadGear());
  auto* helmet = e->mpHeadGear[0].get()->castTo<uOm120a>();
  // This is why wear() isn't used here: it runs init at once, and init is what ties the
  // constraints to the joints, so the helmet needs its joints first.
  mJoints[1].lend(helmet);
  helmet->init();
  for (u32 i = 0; i < uOm120a::kConstraintNum; ++i) {
    const s32 joint = uOm120a::kBoundJoint[i];
    ConstraintJointToJoint* c = helmet->getConstraint(i);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(helmet->getJoint(joint)->mpConstraint, c) << joint;
    EXPECT_EQ(c->getModel(), e);
    // Both sides use the same joint number: the helmet's joint 3 follows the wearer's joint 3.
    EXPECT_EQ(c->mJointNo, joint);
  }
  // An index past the bound joints answers null.
  EXPECT_EQ(helmet->getConstraint(3), nullptr);

  helmet->update();
  EXPECT_NE(helmet->getJoint(4)->mpConstraint, nullptr) << "a live wearer keeps it";
  e->setLife(0);
  helmet->update();
  for (s32 joint : uOm120a::kBoundJoint) EXPECT_EQ(helmet->getJoint(joint)->mpConstraint, nullptr) << joint;
  EXPECT_EQ(helmet->getConstraint(0)->getModel(), nullptr);
  EXPECT_EQ(helmet->mHelmetStep, uOm120a::kStepWorn) << "it stays until the wearer's destroy";
  e->kill();
}

TEST_F(CarriedObject, HelmetBreaksBelowLifeOneOrOneHitInFour) {
  // Life is taken off first: kind 0 goes from 1 to 0 and breaks without luck, and kind 1 goes from
  // 200 to 0. Kind 2 keeps 1490 of 1500, so there the draw decides. The last row loses nothing and
  // still breaks by the draw.
  const struct {
    const char* mName;
    s32 mKind;
    s32 mPoints;
    bool mbRandomBreaks;
    u32 mBits;
    bool mbBreaks;
    s32 mSe;
  } cases[] = {
      {"weakest helmet, first damaging hit", 0, 1, false, 0, true, uOm120a::kSeBreak},
      {"strong helmet, random break", 2, 10, true, 0, true, uOm120a::kSeBreak},
      {"strong helmet spared", 2, 10, false, 0, false, uOm120a::kSeHit},
      {"strong helmet spared by a blast", 2, 10, false, uOm120a::kHitBlast, false, uOm120a::kSeHitBlast},
      {"worn through", 1, 200, false, 0, true, uOm120a::kSeBreak},
      {"a hit of no points may still break it", 3, 0, true, 0, true, uOm120a::kSeBreak},
  };
  for (const auto& c : cases) {
    uEm12* e = makeWearer();
    uOm120a* helmet = wear(e, c.mKind);
    // Seeded after the wearer and helmet are made, so that their making can't use up the chosen
    // word.
    seedFor(c.mbRandomBreaks);
    hit(helmet, c.mPoints, c.mBits);
    helmet->frameBegin();
    EXPECT_EQ(helmet->mHelmetStep == uOm120a::kStepBroken, c.mbBreaks) << c.mName;
    EXPECT_EQ(lastSe(), c.mSe) << c.mName;
    // The hit byte follows the points, not the break: a helmet broken by a hit of 0 points leaves
    // it at 0.
    EXPECT_EQ(e->mHeadGearByte[uEm12::kGearHit], c.mPoints > 0 ? 1 : 0) << c.mName;
    EXPECT_EQ(e->hasHeadGear(), !c.mbBreaks) << c.mName;
    e->kill();
  }
}

TEST_F(CarriedObject, BrokenHelmetBaresTheHeadAndGoesAfterASecond) {
  uEm12* e = makeWearer();
  mJoints[0].lend(e);
  // Any scale other than 1 would do; it lets the reset to 1 show when the helmet breaks.
  e->getJoint(3)->mScale = {0.5f, 0.5f, 0.5f};
  e->setMontage(5);
  uOm120a* helmet = wear(e, 0);
  // Brings the part flags up to date; bit 11, the bare head, has to be off before the break for
  // the later check to mean anything.
  e->moveAfter();
  EXPECT_EQ(e->mPartFlag & (1u << 11), 0u);
  hit(helmet, 5);
  helmet->frameBegin();
  EXPECT_FALSE(e->hasHeadGear());
  EXPECT_TRUE(e->mEnemyFlags & uEm12::kEnemyFlagHelmetOff);
  EXPECT_EQ(e->mHeadGearByte[uEm12::kGearDropped], 1);
  EXPECT_TRUE(e->isStaggerSet());
  EXPECT_EQ(e->getJoint(3)->mScale.x, 1.0f);
  EXPECT_TRUE(e->mPartFlag & (1u << 11)) << "the bare head shows";
  EXPECT_EQ(helmet->getParent(), e) << "it stays where it is for its second";
  e->move();
  EXPECT_FALSE(e->isStaggerSet()) << "the stagger lasts until the next move";
  EXPECT_EQ(e->mHeadGearByte[uEm12::kGearDropped], 1) << "the dropped byte stays";

  // A frame counts 0.4 * 2.0 = 0.8 s, so the first leaves the helmet under its second and the next
  // takes it over. Without the time scale two frames would make 0.8 s and it would still be there.
  mWorld.setDeltaSec(0.4f);
  helmet->mTimeScale = 2.0f;
  helmet->frameBegin();
  EXPECT_TRUE(helmet->isAlive());
  helmet->frameBegin();
  EXPECT_FALSE(helmet->isAlive()) << "1.6 s of scaled time";
  e->kill();
}

TEST_F(CarriedObject, OffTheOwnersMachineOnlyTheOwnersBreakCounts) {
  mWorld.openCoop(1);
  uEm12* e = makeWearer();
  uOm120a* helmet = wear(e, 1);
  sWork::WorkIdEntry* entry = sEnemy::get()->getEntryOf(e);
  ASSERT_NE(entry, nullptr);
  entry->mOwner = 0;  // the host drives the wearer
  // The draw is set to break, so a helmet that survives shows that the draw isn't acted on here.
  seedFor(true);
  // 5000 points against a life of 200 would leave -4800; off the owner's machine the life stops at
  // 1 instead.
  hit(helmet, 5000);
  helmet->frameBegin();
  EXPECT_EQ(helmet->mLife, 1) << "kept for the owner to decide";
  EXPECT_EQ(helmet->mHelmetStep, uOm120a::kStepWorn) << "no random break here";
  EXPECT_EQ(lastSe(), uOm120a::kSeHit);

  e->move();
  EXPECT_TRUE(e->hasHeadGear()) << "no break came";
  EXPECT_EQ(e->mHeadGearByte[uEm12::kGearHit], 0) << "the hit byte lasts one frame";
  e->mEnemyFlags |= uEm12::kEnemyFlagHelmetOff;  // the owner's break arrived
  e->move();
  // The wearer's move breaks the helmet when it finds the flag set while the gear is still worn;
  // no new hit is needed.
  EXPECT_EQ(helmet->mHelmetStep, uOm120a::kStepBroken);
  EXPECT_EQ(helmet->mLife, 0);
  EXPECT_FALSE(e->hasHeadGear());
  EXPECT_TRUE(e->isStaggerSet()) << "set after this move's clear: the next think sees it";
  e->kill();
}

TEST_F(CarriedObject, HeadBurstOfAHelmetedEnemyDropsItsHeadGear) {
  uEm12* e = makeWearer();
  uOm120a* helmet = wear(e, 3);
  e->attachHeadStump();
  // The gear is gone at once here, unlike a broken helmet, which stays for its second.
  EXPECT_FALSE(helmet->isAlive());
  EXPECT_FALSE(e->hasHeadGear());
  EXPECT_TRUE(e->mEnemyFlags & uEm12::kEnemyFlagHelmetOff);
  EXPECT_EQ(e->mHeadGearByte[uEm12::kGearDropped], 1);
  ASSERT_NE(e->mpHeadStump.get(), nullptr);
  EXPECT_TRUE(e->mpHeadStump.get()->isKindOf(&uOm1202::DTI));
  e->kill();
}

TEST_F(CarriedObject, HeadPieceMotionChain) {
  // When no motion follows, the layer keeps its number, so mNext repeats mEnded. Motion 11 appears
  // twice because its end removes the piece under a live wearer but not under a dead one.
  const struct {
    u32 mEnded;
    bool mbWearerLive;
    u16 mNext;  // kNoMotion: none follows
    u16 mAttr;
    bool mbKilled;
  } cases[] = {
      {0, true, 1, 4, false},  {20, false, 21, 0, false}, {1, true, 1, 0, true},     {2, true, 2, 0, true},
      {10, true, 10, 0, true}, {11, true, 11, 0, true},   {11, false, 11, 0, false}, {3, true, 3, 0, false},
  };
  for (const auto& c : cases) {
    auto* e = static_cast<uEm10*>(sEnemy::get()->create(&uEm10::DTI, sEnemy::kMoveLine, true, 1));
    e->mLife = c.mbWearerLive ? 50 : 0;
    auto* piece = static_cast<uOm1203*>(e->createChildModel());
    ASSERT_NE(piece, nullptr);
    piece->mMotion[0].mMotionNo = u16(c.mEnded);
    // Cleared so that the 4 expected after motion 0 can only come from starting motion 1.
    piece->mMotion[0].mAttr = 0;
    // The end is set by hand, so no motion data has to be played.
    piece->mMotion[0].mState = uModel::Motion::kStateReachedEnd;
    piece->frameBegin();
    EXPECT_EQ(piece->mMotion[0].mMotionNo, c.mNext) << c.mEnded;
    EXPECT_EQ(piece->mMotion[0].mAttr, c.mAttr) << c.mEnded;
    EXPECT_EQ(!piece->isAlive(), c.mbKilled) << c.mEnded;
    // The wearer's link to the piece reads null exactly in the cases where the piece was killed.
    EXPECT_EQ(e->mpChildModel.get() == nullptr, c.mbKilled) << c.mEnded;
    e->kill();
  }
}

TEST_F(CarriedObject, HeadPieceSparksOnEvent24OnlyAfterEvent25) {
  effecttest::addListUnderRoot(effecttest::keyOf(3, 0, 16, 1));  // the spark
  auto* e = static_cast<uEm10*>(sEnemy::get()->create(&uEm10::DTI, sEnemy::kMoveLine, true, 1));
  e->mLife = 50;
  auto* piece = static_cast<uOm1203*>(e->createChildModel());
  piece->init();
  uModel::Motion& layer = piece->mMotion[0];
  auto frame = [&](u32 events) {
    // The old bits move to the previous word before the new ones are written, as a played frame
    // would leave them, so a bit held over two frames can be told from a new one.
    layer.mPrevSequence[0] = layer.mSequence[0];
    layer.mSequence[0] = events;
    piece->frameBegin();
  };
  const u32 before = mWorld.getEffectNum();
  frame(1u << 24);
  EXPECT_EQ(mWorld.getEffectNum(), before) << "not armed";
  frame(1u << 25);
  EXPECT_EQ(piece->mbEffectKey, 1);
  // Bit 25 is held over from the last frame and bit 24 is new. The spark comes and the key drops
  // to 0, so the held bit doesn't leave it armed.
  frame((1u << 25) | (1u << 24));
  ASSERT_EQ(mWorld.getEffectNum(), before + 1);
  const std::vector<uNoxEffect*> sparks = effecttest::listedOf(effecttest::keyOf(3, 0, 16, 1));
  ASSERT_EQ(sparks.size(), 1u);
  EXPECT_EQ(sparks[0]->getJoint(), uOm1203::kSparkJoint);
  EXPECT_EQ(piece->mbEffectKey, 0);
  frame(1u << 24);
  EXPECT_EQ(mWorld.getEffectNum(), before + 1) << "one spark per arming";
  e->kill();
}

TEST_F(CarriedObject, TorchObjectKeepsItsEffectUntilItGoes) {
  const sNoxEffect::EffectKey flame = effecttest::keyOf(5, 0, 84, 2);
  effecttest::addListUnderRoot(flame);
  // Made without a manager, so that reset() below destroys it on the spot.
  auto torch = std::make_unique<uOm1206>();
  torch->init();
  const std::vector<uNoxEffect*> fx = effecttest::listedOf(flame);
  ASSERT_EQ(fx.size(), 1u);
  EXPECT_EQ(fx[0]->getParent(), torch.get());
  ASSERT_NE(torch->mEffect, 0);
  // Copied out because the torch can't be asked once it is gone.
  const s32 handle = torch->mEffect;
  torch.reset();
  EXPECT_EQ(sNoxEffect::get()->findOwnerEffect(handle), nullptr) << "its end ends the flame";
}

TEST_F(CarriedObject, FamilyBaseAnswers) {
  uNoxModel* made = sObjModel::get()->create(&uOm1202::DTI, sObjModel::kMoveLine, true, 0);
  auto* stump = made->castTo<uOm1202>();
  ASSERT_NE(stump, nullptr);
  EXPECT_EQ(stump->getActionCount(), 1u);
  EXPECT_EQ(stump->getActionTable()[0].mpClass, &cOmAction_om_act_wait::DTI);
  EXPECT_EQ(stump->getActionTable()[0].mArg, 0);
  EXPECT_EQ(stump->getCullRadius(), 200.0f);
  EXPECT_EQ(stump->getCameraDist(), 0.0f);
  auto* e = static_cast<uEm10*>(sEnemy::get()->create(&uEm10::DTI, sEnemy::kMoveLine, true, 1));
  e->mLife = 50;
  stump->setParent(e, 3);
  e->setViewFade(0, 0.25f);
  u32 group = 0;
  // Called for its side effect: asking for the light group is what makes the stump take over its
  // wearer's fade. The group itself isn't checked.
  stump->getLightGroupAt(0, group);
  EXPECT_EQ(stump->getViewFade(0), 0.25f) << "it fades with its wearer";
  e->setLife(0);
  // A new value, so that a stump still reading 0.25 proves the fade wasn't copied again.
  e->setViewFade(0, 0.75f);
  stump->getLightGroupAt(0, group);
  EXPECT_EQ(stump->getViewFade(0), 0.25f) << "a dead wearer's fade is not taken";
  stump->kill();
  e->kill();
}

}  // namespace omchildtest
