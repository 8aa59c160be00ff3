// The common humanoid enemy: construction values, its resource and action
// rows, the weapon records with the grip choice and mirroring, the weapon
// release and reset, the damage-stock window, idle voices and the latch.
#include "game/enemy/humanoid/uEm10.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/math/ZeRandom.h"
#include "game/enemy/em10/cEm10Action.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/enemy/humanoid/uEm10Motions.h"
#include "game/enemy/humanoid/uEm1d.h"
#include "game/enemy/humanoid/uEmVariant.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/manager/sEnemy.h"
#include "game/net/cNetEnemy.h"
#include "resource/rMotionList.h"
#include "tests/game/enemy/IntelTestWorld.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/stage/StageEnemies.h"

namespace {

class Em10 : public testing::Test {
protected:
  uEm10* make() {
    auto* e = static_cast<uEm10*>(sEnemy::get()->create(&uEm10::DTI, sEnemy::kMoveLine, true, 1));
    EXPECT_NE(e, nullptr);
    return e;
  }
  inteltest::IntelTestWorld mWorld;
};

TEST_F(Em10, ConstructionValues) {
  uEm10* e = make();
  EXPECT_EQ(e->mLife, 1500);
  EXPECT_EQ(e->mLifeMax, 1500);
  const f32* adj = e->getScrAdjParam(1);
  EXPECT_EQ(adj[0], 50.0f);
  EXPECT_EQ(adj[1], 5.0f);
  EXPECT_EQ(adj[2], 0.0f);
  EXPECT_EQ(e->mScrAdj.mRadius, 40.0f);
  EXPECT_EQ(e->mScrAdj.mHeight, 100.0f);
  EXPECT_EQ(e->mScrAdj.mFilter, 0x3fffff00u);
  EXPECT_NEAR(e->mScrAdj.mSlopeAngleU, 0.5235988f, 1e-7f);
  EXPECT_EQ(e->mFireClearDist, 3000.0f);
  EXPECT_EQ(e->mpWeaponRecord->getKey(), uEm10::kEmptyWeaponKey);
  const struct {
    s32 mSlot;
    f32 mTimer;
  } slots[] = {{0, 15}, {1, 20}, {2, 25}, {3, 15}, {5, 25}};
  for (const auto& s : slots) {
    e->setManagerSlot(s.mSlot);
    EXPECT_EQ(e->mIdleVoiceTimer, s.mTimer) << s.mSlot;
  }
}

// The actions' fixed number comes from the seeded generator as the enemy is
// made: the same seed state makes the same numbers, and enemies made one
// after another get numbers of their own.
TEST_F(Em10, EachEnemyDrawsItsFixedNumberFromTheSeededGenerator) {
  inteltest::IntelTestWorld::seed(77);
  u32 words[4];
  ZeRandom::getState(words);
  const u32 first = make()->mUnitSeed, second = make()->mUnitSeed;
  EXPECT_NE(first, second);
  ZeRandom::setState(words);
  EXPECT_EQ(make()->mUnitSeed, first) << "drawn from the generator's state";
  EXPECT_EQ(make()->mUnitSeed, second);
  inteltest::IntelTestWorld::seed(78);
  EXPECT_NE(make()->mUnitSeed, first);
}

TEST_F(Em10, ResourceAndActionRows) {
  uEm10* e = make();
  ASSERT_EQ(e->getResourceCount(), 27u);
  const uWork::ResourceRow* rows = e->getResourceTable();
  u32 motionLists = 0;
  for (u32 i = 0; i < 27; ++i) {
    const bool fileless = i == 13 || i == 18 || i == 19 || i == 20 || i == 26;
    EXPECT_EQ(rows[i].mpPath == nullptr, fileless) << i;
    if (rows[i].mpClass == &rMotionList::DTI) ++motionLists;
  }
  EXPECT_EQ(motionLists, 10u);
  EXPECT_STREQ(rows[0].mpPath, "pawn\\em\\em10\\model\\em1000_low");
  EXPECT_STREQ(rows[12].mpPath, "pawn\\em\\em10\\motion\\em10_g06");
  EXPECT_STREQ(rows[23].mpPath, "sound\\se\\em\\se_em10_sandal");
  EXPECT_STREQ(rows[26].mpClass->getName(), "rChainCol");

  ASSERT_EQ(e->getActionCount(), 157u);
  const uPawn::ActionRow* actions = e->getActionTable();
  const struct {
    u32 mNo;
    const char* mName;
  } named[] = {{0, "cEm10ActWait"},      {65, "cEm10ActAtkGunShot"},  {108, "cEm10ActDmgBody"},
               {138, "cEm10ActDmgCounterSkarnB"}, {150, "cEm10ActDeadErase"}, {156, "cEm10ActBackHoldDmg"}};
  for (const auto& n : named) EXPECT_STREQ(actions[n.mNo].mpClass->getName(), n.mName);
  for (u32 i = 0; i < 157; ++i) {
    EXPECT_EQ(actions[i].mArg, 0);
    EXPECT_TRUE(actions[i].mpClass->isKindOf(&cEmAction::DTI)) << i;
  }
  EXPECT_EQ(e->buildActionTable(actions, 157), 157u);
}

TEST_F(Em10, WeaponRecordsByKey) {
  u32 n = 0;
  for (const uEm10::WeaponRecord* r = uEm10::getWeaponRecords(); r->mKind != -1; ++r) ++n;
  EXPECT_EQ(n, 32u);
  EXPECT_EQ(sizeof(uEm10::WeaponRecord) >= 224u, true);
  const struct {
    u32 mKey;
    s32 mState;
    u32 mFlags;
    bool mSetUp;
  } cases[] = {{0x70000, 0, 0, false},  {0x70150, 1, 0, false}, {0x70152, 3, 18, false}, {0x70162, 4, 18, false},
               {0x70154, 6, 0, true},   {0x70160, 8, 2, true},  {0x70161, 13, 2, true},  {0x7016c, 6, 0, true},
               {0x70156, 11, 2, false}, {0x60031, 0, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.mKey);
    const uEm10::WeaponRecord* r = uEm10::findWeaponRecord(c.mKey);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mState, c.mState);
    EXPECT_EQ(r->mFlags, c.mFlags);
    EXPECT_EQ(r->mpSetUp != nullptr, c.mSetUp);
  }
  EXPECT_EQ(uEm10::findWeaponRecord(0x70100), nullptr);
  EXPECT_EQ(uEm10::findWeaponRecord(0xffffffffu), nullptr);
}

TEST_F(Em10, GripsAndMirroring) {
  EXPECT_EQ(uEm10::selectGrip(0, 0), 0);
  EXPECT_EQ(uEm10::selectGrip(1, 0), 2);
  EXPECT_EQ(uEm10::selectGrip(1, 1), 3);
  EXPECT_EQ(uEm10::selectGrip(0, 1), 1);
  EXPECT_EQ(uEm10::selectGrip(1, 4), 4);
  const ZeVector3 pos{-28, -2, 14}, angle{0, -0.5f, 0};
  const struct {
    u32 mKey;
    s32 mGripType;
    u8 mMirror;
    s32 mJoint;
    s32 mId;
    f32 mPosX;
    f32 mAngleY;
    f32 mAngleZ;
  } cases[] = {
      {0x70163, 0, 1, 13, 367, -28, -0.5f, 0},        // left-handed 355: held as 367, unmirrored
      {0x70150, 0, 1, 13, 336, 28, 0.5f, 3.14159265f},  // mirrored: z 0 becomes pi
      {0x70150, 0, 0, 8, 336, -28, -0.5f, 0},
      {0x7016a, 0, 0, 9, 362, -28, -0.5f, 0},
      {0x70162, 0, 0, 13, 354, -28, -0.5f, 0},
      {0x70161, 1, 1, 8, 353, 28, 3.14159265f, 0},
      {0x70161, 0, 0, 8, 357, -28, -0.5f, 0},
      {0x70160, 4, 1, 15, 352, 28, 0.5f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.mKey << std::dec << " type " << c.mGripType);
    const uEm10::Attach a = uEm10::placeWeapon(*uEm10::findWeaponRecord(c.mKey), pos, angle, c.mGripType, c.mMirror);
    EXPECT_EQ(a.mJoint, c.mJoint);
    EXPECT_EQ(a.mId, c.mId);
    EXPECT_EQ(a.mPos.x, c.mPosX);
    EXPECT_NEAR(a.mAngle.y, c.mAngleY, 1e-6f);
    EXPECT_NEAR(a.mAngle.z, c.mAngleZ, 1e-6f);
  }
}

TEST_F(Em10, WeaponTakeOutReleaseAndReset) {
  uEm10* e = make();
  EXPECT_EQ(e->takeOutWeapon(0x70100, 0, true, 0, 0), -1);  // no record: nothing changes
  EXPECT_EQ(e->mbWeaponMade, 0);
  // 342 has no class: the enemy stays unarmed, the attempt is marked.
  EXPECT_EQ(e->takeOutWeapon(0x70156, 0, true, 0, 0), s32(uEm10::kEmptyWeaponKey));
  EXPECT_EQ(e->mbWeaponMade, 1);
  EXPECT_EQ(e->mpWeapon.get(), nullptr);
  EXPECT_EQ(e->mWepType, 0);
  EXPECT_TRUE(e->mFlag3 & uEm10::kPlaceWeaponDropped);
  EXPECT_EQ(e->mpWeaponRecord->getKey(), uEm10::kEmptyWeaponKey);

  // Carried units that go are forgotten; the held weapon is released.
  uEnemy* a = mWorld.makeEnemy({0, 0, 0});
  uEnemy* b = mWorld.makeEnemy({0, 0, 0});
  e->mpWeapon = a;
  e->mpSubWeapon = b;
  e->mWepType = 3;
  e->forgetUnit(b);
  EXPECT_EQ(e->mpSubWeapon.get(), nullptr);
  EXPECT_EQ(e->mWepType, 3);
  e->forgetUnit(a);
  EXPECT_EQ(e->mpWeapon.get(), nullptr);
  EXPECT_EQ(e->mWepType, 0);

  const struct {
    s32 mState;
    u32 mWepId;
    s32 mStateAfter;
    u32 mWepIdAfter;
  } resets[] = {{8, 0x70163, 7, 0x7016f}, {8, 0x70160, 7, 0x7015f}, {13, 0x70161, 14, 0x70165}, {2, 0x70153, 2, 0x70153}};
  for (const auto& r : resets) {
    SCOPED_TRACE(r.mState);
    e->mFlag3 = 0;
    e->mWepType = r.mState;
    e->mWepId = r.mWepId;
    e->mWepNum = 2;
    e->resetWeaponState();
    EXPECT_EQ(e->mWepType, r.mStateAfter);
    EXPECT_EQ(e->mWepId, r.mWepIdAfter);
    EXPECT_TRUE(e->mFlag3 & uEm10::kPlaceWeaponReset);
    EXPECT_EQ(e->mWepNum, 0);
  }
}

// What the enemy takes out is held by it and carries an id made from the
// enemy's, the same on both machines: the weapon 0x400 + e, the second
// object 0x500 + e, the set-up's extra item 0x600 + e.
TEST_F(Em10, TakenOutItemsAreHeldByTheEnemyAndTakeItsIds) {
  uEm10* e = make();
  ASSERT_NE(e->mWorkId, 0u);
  ASSERT_EQ(e->takeOutWeapon(0x7016c, 1, true, 0, 0), 0);  // dynamite: flags 0 and a set-up
  uPawn* held[] = {e->mpWeapon.get(), e->mpOffhandItem.get(), e->mpSubWeapon.get()};
  for (u32 slot = 0; slot < 3; ++slot) {
    SCOPED_TRACE(slot);
    ASSERT_NE(held[slot], nullptr);
    EXPECT_EQ(held[slot]->getParentWork(), e) << "the holder";
    EXPECT_EQ(held[slot]->mWorkId, ((4 + slot) << 8) + e->mWorkId);
  }
  const uWeapon* weapon = held[0]->castTo<uWeapon>();
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(weapon->getHolder(), e);
}

TEST_F(Em10, DamageStockWindowVoicesAndLatch) {
  uEm10* e = make();
  mWorld.setDeltaSec(1.0f / 30.0f);
  e->mDamageStock = 300;
  const f32 step = e->getDeltaTime();
  ASSERT_GT(step, 0.0f);
  e->mDamageStockTimer = 180.0f - step * 0.5f;  // this frame's step reaches the window
  e->frameBegin();
  EXPECT_EQ(e->mDamageStock, 0);
  EXPECT_EQ(e->mDamageStockTimer, 0.0f);
  e->mDamageStockTimer = 0;
  e->mDamageStock = 300;
  e->frameBegin();
  EXPECT_EQ(e->mDamageStock, 300);

  e->setManagerSlot(2);
  e->mActionNo = 0;
  e->mActRandom = 45;
  e->mIdleVoiceTimer = 0.5f;
  s32 voice = -1;
  EXPECT_FALSE(e->updateIdleVoice(0.25f, &voice));
  EXPECT_TRUE(e->updateIdleVoice(0.25f, &voice));
  EXPECT_EQ(voice, 309);
  EXPECT_EQ(e->mIdleVoiceTimer, 12.5f);
  e->mIdleVoiceTimer = 0;
  e->mActRandom = 46;  // not a multiple of 5: no voice, the timer waits at 0
  EXPECT_FALSE(e->updateIdleVoice(0.25f, &voice));
  e->mActionNo = 3;
  e->mActRandom = 45;
  e->mVoiceSet = 2;
  EXPECT_TRUE(e->updateIdleVoice(0.25f, &voice));
  EXPECT_EQ(voice, 400);

  // Only an idle enemy counts its idle voice down.
  const struct {
    s32 mAction;
    u32 mFlag;
    s16 mLife;
    bool mIdle;
  } idles[] = {{0, 0, 10, true}, {6, 0x2, 10, true}, {7, 0, 10, false}, {0, 0x400, 10, false},
               {2, 0x10, 10, false}, {3, 0x1, 10, false}, {1, 0, 0, false}};
  for (const auto& c : idles) {
    e->mActionNo = c.mAction;
    e->mActFlag = c.mFlag;
    e->mLife = c.mLife;
    EXPECT_EQ(e->isIdleForVoice(), c.mIdle) << c.mAction << " " << c.mFlag << " " << c.mLife;
    e->mIdleVoiceTimer = 5.0f;
    e->afterAction();
    EXPECT_EQ(e->mIdleVoiceTimer < 5.0f, c.mIdle);
  }
  e->mLife = 10;
  e->mActFlag = 0;

  e->mObjAdj.mbSleep = false;
  e->mIsFly = false;
  e->update();
  EXPECT_FALSE(e->mIsFly);
  e->mThinkAttr = 0x1000000;  // inert
  e->update();
  EXPECT_TRUE(e->mIsFly);
  EXPECT_TRUE(e->mObjAdj.mbSleep);

  e->mThinkAttr = 0x100;
  e->setThinkAttrA();
  EXPECT_EQ(e->mThinkAttr, 0x200u);
  e->setThinkAttrB();
  EXPECT_EQ(e->mThinkAttr, 0x100u);

  e->setLatch(7);
  EXPECT_FALSE(e->stepLatch());
  EXPECT_FALSE(e->stepLatch());
  EXPECT_FALSE(e->stepLatch());
  EXPECT_TRUE(e->stepLatch());
  EXPECT_EQ(e->mLatchValue, 0);
}

TEST(Em10Records, KindsAndParents) {
  EXPECT_EQ(uEm10::DTI.getId(), 0x03001000u);
  EXPECT_EQ(uEm10::DTI.getParent(), &uEnemy::DTI);
  EXPECT_TRUE(uEm1d::DTI.isKindOf(&uEm10::DTI));
  EXPECT_EQ(uEm1d::DTI.getId(), 0x03001d00u);
  EXPECT_EQ(cEm10Action::DTI.getParent(), &cEmAction::DTI);
  EXPECT_EQ(cEmAction::DTI.getParent(), &cAction::DTI);
}

}  // namespace

namespace {

TEST(HumanoidRecords, KindsParentsAndExactIds) {
  const struct {
    const ZeDTI* mRecord;
    const ZeDTI* mParent;
    u32 mKind;
  } units[] = {
      {&uEm0b::DTI, &uEnemy::DTI, 0x03000b00}, {&uEm11::DTI, &uEm10::DTI, 0x03001100},
      {&uEm12::DTI, &uEm10::DTI, 0x03001200}, {&uEm24::DTI, &uEm12::DTI, 0x03002400},
      {&uEm92::DTI, &uEm10::DTI, 0x03009200}, {&uEm26::DTI, &uEm20::DTI, 0x03002600},
      {&uOm1203::DTI, &uOmChildEm10::DTI, 0x06120300}, {&uOm120d::DTI, &uOm120a::DTI, 0x06120d00},
  };
  for (const auto& u : units) {
    SCOPED_TRACE(u.mRecord->getName());
    EXPECT_EQ(u.mRecord->getParent(), u.mParent);
    EXPECT_EQ(u.mRecord->getId(), u.mKind);
    EXPECT_EQ(ZeDTI::findById(u.mKind), u.mRecord);
  }
  EXPECT_TRUE(uOmChildEm10::DTI.isAbstract());
  EXPECT_EQ(uOmChildEm10::DTI.getFlags(), 1u);
  // By record every variant is a common humanoid; by id only the class itself.
  for (const ZeDTI* v : std::initializer_list<const ZeDTI*>{&uEm1d::DTI, &uEm11::DTI, &uEm1e::DTI, &uEm12::DTI, &uEm24::DTI, &uEm13::DTI,
                         &uEm14::DTI, &uEm23::DTI, &uEm21::DTI, &uEm92::DTI}) {
    EXPECT_TRUE(v->isKindOf(&uEm10::DTI)) << v->getName();
    EXPECT_NE(v->getId(), uEm10::kKindId) << v->getName();
  }
  EXPECT_FALSE(uEm0c::DTI.isKindOf(&uEm10::DTI));
  EXPECT_EQ(cNetEm10::DTI.getParent(), &cNetEnemy::DTI);
  EXPECT_EQ(cNetEnemy::DTI.getParent(), &ZeObject::DTI);
}

}  // namespace

namespace {

class Em10Init : public testing::Test {
protected:
  template <class T>
  T* make() {
    return static_cast<T*>(sEnemy::get()->create(&T::DTI, sEnemy::kMoveLine, true, 1));
  }
  // A neck kind idle in its carry stance on stage 100's list, its intel on.
  void waitAsCarrier(const ZeDTI* kind);
  // The motion lists the kind's resource table names, as the kit writes them:
  // its motion-list rows fill lists 0, 1, ... in order, a row without a file
  // leaves its list empty.
  static bool loadOwnMotionLists(uEm10* e);
  // A live enemy of the kind with its action table, 500 life.
  static uEm10* liveEnemy(const ZeDTI* kind);
  // The enemy with its own intel thinking for `frames` frames, the players
  // far off (nothing to notice): the actions it asked for.
  u32 idleRequests(uEm10* e, u32 frames);
  inteltest::IntelTestWorld mWorld;
};

TEST_F(Em10Init, MontagePicksAndVoiceSets) {
  const struct {
    u32 mDraw;
    s32 mMontage;
  } folds[] = {{37, 17}, {47, 7}, {46, 46}, {22, 2}, {39, 19}, {54, 14}, {55, 55}, {56 + 37, 17}, {21, 21}};
  for (const auto& f : folds) EXPECT_EQ(uEm10::foldEm14Montage(f.mDraw), f.mMontage) << f.mDraw;
  for (s32 i = 0; i < 64; ++i) {
    const s32 m = uEm10::pickDefaultMontage();
    EXPECT_TRUE(m >= 0 && m <= 50 && m != 25 && m != 26 && m != 27 && m != 28) << m;
  }
  const struct {
    u32 mKind;
    s32 mSlot;
    s32 mSet;
  } voices[] = {{0x03001000, 7, 3}, {0x03001d00, 6, 2}, {0x03001100, 3, 1}, {0x03001e00, 2, 0},
                {0x03001200, 7, 3}, {0x03001300, 7, 0}, {0x03001400, 5, 1}, {0x03002300, 7, 0},
                {0x03002400, 7, 0}, {0x03009200, 3, 0}, {0x03002100, 3, 0}};
  for (const auto& v : voices) EXPECT_EQ(uEm10::voiceSetOf(v.mKind, v.mSlot), v.mSet) << std::hex << v.mKind;

  uEm23* e23 = make<uEm23>();
  ASSERT_NE(e23, nullptr);
  e23->mScale = {1.5f, 1.5f, 1.5f};
  e23->pickMontage();
  EXPECT_EQ(e23->getMontageNo() % 100, 0);
  EXPECT_EQ(e23->mScale.x, 1.5f);
}

TEST_F(Em10Init, ARecreatedEnemyWithADroppedWeaponComesBackUnarmed) {
  uEm10* e = make<uEm10>();
  ASSERT_NE(e, nullptr);
  e->mWepType = 8;
  e->mFlag3 = uEm10::kPlaceWeaponDropped | uEm10::kPlaceWeaponReset | uEm10::kPlaceSkarnOut;
  e->mWepNum = 2;
  e->applySavedState();
  EXPECT_EQ(e->mpWeapon.get(), nullptr);
  EXPECT_EQ(e->mWepType, 0);  // dropped wins over reset
  EXPECT_EQ(e->mWepNum, 0);
  EXPECT_EQ(e->mpWeaponRecord->getKey(), uEm10::kEmptyWeaponKey);
  e->mFlag3 = uEm10::kPlaceWeaponReset;
  e->mWepType = 13;
  e->mWepNum = 1;
  e->applySavedState();
  EXPECT_EQ(e->mWepType, 14);
  EXPECT_EQ(e->mWepId, 0x70165u);
  EXPECT_EQ(e->mWepNum, 0);
}

}  // namespace

namespace {

// The motion variation tables: a key is the row, the weapon type the
// column, the variation number the item; the actions' keys reach the
// humanoid's key list whatever it holds, and a key or column outside the
// table plays nothing.
TEST_F(Em10Init, KeysPlayTheirRowOfTheMotionVariationTableForEveryWeaponType) {
  uEm10* e = make<uEm10>();
  ASSERT_NE(e, nullptr);
  e->setMotionVariation(0);
  ASSERT_NE(e->mMotVar.getRecordTable(), nullptr);
  const struct {
    s32 mKey;
    s32 mWepType;
    s32 mVariation;
  } cases[] = {{em10_motion::kWalk, 0, 0},       {em10_motion::kTurn, 7, 5},  {em10_motion::kDeadNormal, 11, 15},
               {em10_motion::kRiseFaceDown, 17, 3}, {185, 0, 0}};
  for (const auto& c : cases) {
    const cMotVarManager::Item* item = e->mMotVar.find(c.mKey, c.mWepType, c.mVariation);
    ASSERT_NE(item, nullptr) << c.mKey;
    EXPECT_EQ(item->mMotion[0], em10_motion::kBaseList << 8 | c.mKey) << c.mKey;
    EXPECT_EQ(item->mMotion[1], -1);
    // The cycles loop on the whole body; the rest play once on layer 0.
    EXPECT_EQ(item->mFlags & 0xfu, em10_motion::keyLoops(c.mKey) ? 0u : 1u) << c.mKey;
  }
  EXPECT_TRUE(em10_motion::keyLoops(em10_motion::kWalk));
  EXPECT_FALSE(em10_motion::keyLoops(em10_motion::kDeadNormal));
  EXPECT_EQ(e->mMotVar.find(em10_motion::kWalk, 18, 0), nullptr) << "no weapon type 18";
  EXPECT_EQ(e->mMotVar.find(s32(em10_motion::kRowNum), 0, 0), nullptr);
  EXPECT_EQ(e->mMotVar.find(-1, 0, 0), nullptr);
  // Played: the walk's key, then entry 185 with its own variation.
  e->mWepType = 7;
  e->playBaseMotion(em10_motion::kWalk, 0);
  EXPECT_EQ(e->mMotion[0].mMotionNo, u32(em10_motion::motionOfKey(em10_motion::kWalk)));
  e->playMotEntry(185, 3, 0);
  EXPECT_EQ(e->mMotion[0].mMotionNo, u32(em10_motion::motionOfKey(185)));
  // The alternate grip reads the same table.
  EXPECT_EQ(e->mMotVar.getRecordTable(), em10_motion::recordTable());
  e->mAltGrip = 1;
  e->setMotionVariation(2);
  EXPECT_EQ(e->mMotVar.getVariation(), 2);
  EXPECT_EQ(e->mMotVar.getRecordTable(), em10_motion::recordTable());
  ASSERT_NE(e->mMotVar.find(em10_motion::kRun, 3, 2), nullptr);
}

// An idle enemy's think asks for the search wait again each time it
// finishes (the wait's rule decides anew, and an idle decision without a
// goto order is the search wait), and the wait's start keeps its motion
// when it already plays. On the kit's key list the wait must then finish
// once a cycle of its stand: held at its end, it finished in every frame,
// and every request went to the co-op peers as an enemy sync record.
TEST_F(Em10Init, TheSearchWaitAskedAgainAtEachFinishEndsOncePerCycleOfItsStand) {
  uEm10* e = make<uEm10>();
  ASSERT_NE(e, nullptr);
  e->setMotionVariation(0);
  e->buildActionTable(e->getActionTable(), e->getActionCount());
  auto* keys = new rMotionList;
  ASSERT_TRUE(loadBytes(*keys, stagetool::enemyResourceFile(&rMotionList::DTI, em10_motion::kBaseList)));
  e->setMotionList(keys, em10_motion::kBaseList);
  keys->release();
  const rMotionList::Motion* stand = keys->getMotion(u32(em10_motion::kWaitSearch));
  ASSERT_NE(stand, nullptr);
  const u32 cycle = stand->mFrameNum;
  constexpr u32 kCycles = 4;
  constexpr s32 kWaitSearchAction = 1;
  ASSERT_TRUE(e->requestAction(kWaitSearchAction, uPawn::kNetFlagLocal, nullptr, -1, 0));
  u32 requests = 1;
  for (u32 frame = 0; frame < kCycles * cycle; ++frame) {
    e->stepAction();
    e->advanceMotion();
    if (!e->mbActEnd) continue;
    e->mbActEnd = 0;
    ASSERT_TRUE(e->requestAction(kWaitSearchAction, uPawn::kNetFlagLocal, nullptr, -1, 0));
    ++requests;
  }
  EXPECT_EQ(e->mMotion[0].mMotionNo, u32(em10_motion::motionOfKey(em10_motion::kWaitSearch)));
  EXPECT_GE(requests, kCycles - 1) << "the wait still finishes with its stand";
  EXPECT_LE(requests, kCycles + 1) << "over " << kCycles * cycle << " frames of a " << cycle << "-frame stand";
}

}  // namespace

namespace {

// The crate carrier of stage 100 waits with its own intel thinking, in its
// carry stance (the stage's list 15, motion 0) and then in its search wait:
// its set-up asks for the walk that keeps the current motion, and each later
// idle decision follows an action's end. It loads no list of the keys but
// its own g07 (list 7); each request is a record to the co-op peers, so over
// a few hundred frames it may ask only once a cycle of what it plays, where
// a key it could not play finished its action every frame.
TEST_F(Em10Init, TheWaitingCrateCarrierAsksForAnActionOncePerCycleOfWhatItPlays) {
  const ZeDTI* const kinds[] = {&uEm1d::DTI, &uEm1e::DTI};
  for (const ZeDTI* kind : kinds) {
    SCOPED_TRACE(kind->getName());
    waitAsCarrier(kind);
  }
}

// Every enemy kind the kit places on stages 100 (and its copy 601) and 114,
// idle with its own intel and only the motion lists its resource table
// names: the plain humanoid (the dressed ones read the same key table in
// every weapon column), the armoured soldier and the crate carrier in its
// carry stance. Each request is a record to the co-op peers: an idle enemy
// may ask once a cycle of its search wait, where a key pointing at a list it
// does not load would end its action every frame.
TEST_F(Em10Init, EveryKindTheStagesPlaceAsksForAnActionOncePerCycleWhileIdle) {
  const ZeDTI* const kinds[] = {&uEm10::DTI, &uEm23::DTI, &uEm1d::DTI};
  for (const ZeDTI* kind : kinds) {
    SCOPED_TRACE(kind->getName());
    uEm10* e = liveEnemy(kind);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(loadOwnMotionLists(e));
    const bool neck = kind == &uEm1d::DTI;
    u32 stanceFrames = 0;
    if (neck) {
      auto* stageList = new rMotionList;
      ASSERT_TRUE(loadBytes(*stageList, stagetool::stageMotionListFile()));
      e->setMotionList(stageList, uEmNeckFields::kStageListSlot);
      stanceFrames = stageList->getMotion(0)->mFrameNum;
      stageList->release();
      ASSERT_TRUE(e->playMotion(uEmNeckFields::kStandMotion, 0.0f, 0.0f, 1.0f, 0));
    }
    const cMotVarManager::Item* key = e->mMotVar.find(em10_motion::kWaitSearch, 0, 0);
    ASSERT_NE(key, nullptr);
    const u32 list = u32(key->mMotion[0]) >> 8;
    ASSERT_LT(list, uModel::kMotionListMax);
    ASSERT_NE(e->mpMotionList[list], nullptr) << "the search wait's key plays list " << list << ", not loaded";
    const rMotionList::Motion* wait = e->mpMotionList[list]->getMotion(u32(key->mMotion[0]) & 0xffu);
    ASSERT_NE(wait, nullptr);
    ASSERT_GT(wait->mFrameNum, 0u);
    constexpr u32 kFrames = 600;
    const u32 requests = idleRequests(e, kFrames);
    EXPECT_EQ(e->mActionNo, 1) << "the search wait";
    EXPECT_EQ(e->mMotion[0].mMotionNo, u32(key->mMotion[0])) << "playing its key's motion";
    EXPECT_LE(requests, 3 + (kFrames - stanceFrames) / wait->mFrameNum)
        << "over " << kFrames << " frames of a " << wait->mFrameNum << "-frame wait";
    e->kill();
  }
}

uEm10* Em10Init::liveEnemy(const ZeDTI* kind) {
  auto* e = static_cast<uEm10*>(sEnemy::get()->create(kind, sEnemy::kMoveLine, true, 1));
  if (!e) return nullptr;
  e->setMotionVariation(0);
  e->buildActionTable(e->getActionTable(), e->getActionCount());
  e->setState(cUnit::kStateActive);
  e->mLife = e->mLifeMax = 500;
  return e;
}

u32 Em10Init::idleRequests(uEm10* e, u32 frames) {
  for (s32 n = 0; n < 4; ++n) mWorld.placePlayer(n, {20000.0f + f32(n) * 100.0f, 0, 20000.0f});
  uEmIntel10* intel = uEmIntel10::create(e);
  e->setIntel(intel);
  u32 requests = 0;
  for (u32 frame = 0; frame < frames; ++frame) {
    e->mScrAdj.mHitFlag |= 1u;  // on the ground (its stage step does not run here)
    intel->move();
    if (e->mbActionChanged) ++requests;
    e->stepAction();
    e->advanceMotion();
  }
  return requests;
}

bool Em10Init::loadOwnMotionLists(uEm10* e) {
  const uWork::ResourceRow* rows = e->getResourceTable();
  u32 listNo = 0;
  for (u32 n = 0; n < e->getResourceCount(); ++n) {
    if (rows[n].mpClass != &rMotionList::DTI) continue;
    const u32 no = listNo++;
    if (!rows[n].mpPath) continue;
    auto* list = new rMotionList;
    const bool loaded = loadBytes(*list, stagetool::enemyResourceFile(&rMotionList::DTI, no));
    if (loaded) e->setMotionList(list, no);
    list->release();
    if (!loaded) return false;
  }
  return true;
}

void Em10Init::waitAsCarrier(const ZeDTI* kind) {
  constexpr s32 kOwnList = 7;
  uEm10* e = liveEnemy(kind);
  ASSERT_NE(e, nullptr);
  auto* own = new rMotionList;
  ASSERT_TRUE(loadBytes(*own, stagetool::enemyResourceFile(&rMotionList::DTI, kOwnList)));
  e->setMotionList(own, kOwnList);
  const rMotionList::Motion* wait = own->getMotion(u32(em10_motion::kWaitSearch));
  own->release();
  auto* stageList = new rMotionList;
  ASSERT_TRUE(loadBytes(*stageList, stagetool::stageMotionListFile()));
  e->setMotionList(stageList, uEmNeckFields::kStageListSlot);
  const rMotionList::Motion* stance = stageList->getMotion(0);
  stageList->release();
  ASSERT_TRUE(wait && stance);
  ASSERT_TRUE(e->playMotion(uEmNeckFields::kStandMotion, 0.0f, 0.0f, 1.0f, 0));
  constexpr u32 kFrames = 600;
  const u32 requests = idleRequests(e, kFrames);
  EXPECT_EQ(e->mActionNo, 1) << "the search wait";
  EXPECT_EQ(e->mMotion[0].mMotionNo, u32(kOwnList << 8 | em10_motion::kWaitSearch)) << "played from its own list";
  EXPECT_LE(requests, 2 + (kFrames - stance->mFrameNum) / wait->mFrameNum + 1)
      << "over " << kFrames << " frames: a " << stance->mFrameNum << "-frame stance, then a "
      << wait->mFrameNum << "-frame wait";
  e->kill();
}

}  // namespace
