// The actor model: construction with and without an effect system, the
// move's offset and montage, constraints to the parent's joints, and the
// emitters against a scripted effect system (spawn arguments, one-shot and
// controlled lives, the follow bits, ending by mEndType, the kill).
#include "effect/model/uActorModel.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "effect/resource/rEffectSetDataList.h"
#include "effect/system/sEffect.h"
#include "effect/set/uEffectEdit.h"
#include "effect/set/uEffectGenerator.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/effect/EffectKit.h"
#include "tools/formats/MontageWriter.h"

namespace {

// The effect system with its spawns recorded; `mFail` makes them answer null.
class tEffects : public sEffect {
public:
  // Position and direction are held by value because the create calls pass pointers that may not
  // outlive the call. createGenerator has no motion seed, so a generator's record has 0 in
  // mMinusOne. mGenerator tells whether mpEffect may be cast to uEffectGenerator.
  struct Spawn {
    bool mGenerator;
    ZeVector3 mPos, mDir;
    uCoord* mpParent;
    u8 mJoint;
    s32 mGroup, mMaterial, mMinusOne;
    uEffectEdit* mpEffect;
  };
  // The base class builds the real effect, so emitters get one they can follow, finish or kill. A
  // scripted failure returns before the base call and leaves mSpawns as it was, which lets a test
  // tell a refused spawn from a made one.
  uEffectEdit* createEffectEditFromList(rEffectSetDataList* list, const ZeVector3* pos, const ZeVector3* dir,
                                        uCoord* parent, u32 joint, u32 synchro, s32 group, s32 material,
                                        s32 motionSeed, bool decrease) override {
    if (mFail) return nullptr;
    uEffectEdit* e = sEffect::createEffectEditFromList(list, pos, dir, parent, joint, synchro, group, material,
                                                       motionSeed, decrease);
    mSpawns.push_back({false, *pos, *dir, parent, u8(joint), group, material, motionSeed, e});
    return e;
  }
  uEffectGenerator* createGenerator(const ZeVector3* dir, rEffectSetDataList* list, const ZeVector3* pos,
                                    uCoord* parent, u32 joint, u32 synchro, s32 group, s32 material,
                                    bool decrease) override {
    if (mFail) return nullptr;
    uEffectGenerator* e = sEffect::createGenerator(dir, list, pos, parent, joint, synchro, group, material, decrease);
    mSpawns.push_back({true, *pos, *dir, parent, u8(joint), group, material, 0, e});
    return e;
  }
  std::vector<Spawn> mSpawns;
  bool mFail = false;
};

// A skeleton lent to an actor model: joints 0 (number 1, root, at y 10),
// 1 (number 4, child of 0, 5 further up) and 2 (number 9, child of 1).
class ActorFixture : public ::testing::Test {
protected:
  // The order matters: an actor model gets its emitters at construction, and gets none if no
  // effect system exists by then. mpEffects therefore has to come before mpActor.
  void SetUp() override {
    mpUnits = new sUnit;
    mpEffects = new tEffects;
    mpActor = new uActorModel;
    // A loaded list of one set that names no resource: the effects it
    // starts build their element and run without particles.
    mpList = new rEffectSetDataList;
    effectkit::SetList one;
    one.sets.emplace_back().type = 8;
    ASSERT_TRUE(loadBytes(*mpList, effectkit::buildSetDataList(one)));
    lendSkeleton(*mpActor);
  }
  // The joints and the map belong to the fixture, so they are taken back before the actor is
  // destroyed. The actor goes while the effect system and unit manager still stand, and the
  // fixture gives up its list reference after that.
  void TearDown() override {
    detach(*mpActor);
    delete mpActor;
    mpList->release();
    delete mpEffects;
    delete mpUnits;
  }
  // 255 means no joint in the map and no parent in the joint. The map turns joint numbers into
  // indices: 1 to 0, 4 to 1, 9 to 2. The lifts add up along the chain to world heights 10, 15 and
  // 20, which later tests rely on. The model borrows the vector's storage, so mJoints must not be
  // resized while it is lent.
  void lendSkeleton(uActorModel& m) {
    for (u8& e : mMap) e = 255;
    const u8 parents[3] = {255, 0, 1}, numbers[3] = {1, 4, 9};
    const f32 lift[3] = {10, 5, 5};
    mJoints = std::vector<uModel::Joint>(3);
    for (u32 i = 0; i < 3; ++i) {
      mJoints[i].mParent = parents[i];
      mJoints[i].mNo = numbers[i];
      mJoints[i].mTrans = ZeVector3(0, lift[i], 0);
      mMap[numbers[i]] = u8(i);
    }
    m.mJoint = mJoints.data();
    m.mJointNum = 3;
    m.mpJointNoMap = mMap;
  }
  // Leaves the model with an empty skeleton and the shared map, so its destructor does not meet
  // memory owned by the fixture.
  void detach(uActorModel& m) {
    m.mJoint = nullptr;
    m.mJointNum = 0;
    m.mpJointNoMap = uModel::sNoJointMap;
  }
  // The unit manager's passes until killed units are deleted.
  void runUnitFrames(u32 n = 3) {
    for (u32 i = 0; i < n; ++i) {
      mpUnits->move();
      mpUnits->moveAfter();
    }
  }
  // The index has to be below the emitter count of 8: past it getEffectEmitter answers null, which
  // is dereferenced here.
  uActorModel::EffectEmitter& emitter(u32 i = 0) { return *mpActor->getEffectEmitter(i); }
  f32 jointY(u32 i) const { return mJoints[i].mWorldMat[3].y; }

  sUnit* mpUnits = nullptr;
  tEffects* mpEffects = nullptr;
  uActorModel* mpActor = nullptr;
  rEffectSetDataList* mpList = nullptr;
  std::vector<uModel::Joint> mJoints;
  u8 mMap[256];
};

TEST_F(ActorFixture, ConstructionAndDefaults) {
  for (u32 i = 0; i < uActorModel::kConstraintNum; ++i) {
    EXPECT_EQ(mpActor->getConstraint(i).mParentJntNo, 255u);
    EXPECT_EQ(mpActor->getConstraint(i).mJntNo, 255u);
  }
  EXPECT_EQ(mpActor->getMontage(), nullptr);
  EXPECT_EQ(mpActor->mMontageNo, 0u);
  EXPECT_EQ(mpActor->mOffsetPos, ZeVector3(0, 0, 0));
  for (const uModel::Motion& layer : mpActor->mMotion) EXPECT_EQ(layer.mAttr, 0x30);
  ASSERT_EQ(mpActor->getEffectEmitterNum(), 8u);
  EXPECT_EQ(mpActor->getEffectEmitter(8), nullptr);
  const uActorModel::EffectEmitter& e = emitter(7);
  EXPECT_FALSE(e.mEmitFlag);
  EXPECT_EQ(e.mMoveLine, 8u);
  EXPECT_EQ(e.mControlFlag, 0u);
  EXPECT_EQ(e.mDir, ZeVector3(0, 0, 1));
  EXPECT_EQ(e.mGroupNo, -1);
  EXPECT_EQ(e.mMaterialNo, -1);
  EXPECT_EQ(e.mLoopFrame, 1u);
  EXPECT_EQ(e.mGenLoopFrame, 1u);
  EXPECT_EQ(e.mAxisLength, 50.0f);
  ZePropertyList list;
  mpActor->registerProperties(&list);
  EXPECT_NE(list.findByName("EffectEmitter"), nullptr);
  EXPECT_NE(list.findByName("mOffsetPos"), nullptr);
  EXPECT_NE(list.findByName("mConstraint"), nullptr);
  list.clear();

  // Without an effect system: no emitters and no group.
  delete mpEffects;
  mpEffects = nullptr;
  uActorModel bare;
  EXPECT_EQ(bare.getEffectEmitterNum(), 0u);
  EXPECT_EQ(bare.getEffectEmitter(0), nullptr);
  bare.registerProperties(&list);
  EXPECT_EQ(list.findByName("EffectEmitter"), nullptr);
  list.clear();
  bare.move();  // nothing to emit
  mpEffects = new tEffects;
}

TEST_F(ActorFixture, TheOffsetLiftsTheMatricesButNotThePosition) {
  // Layer 0 without the absolute-root bit keeps the unit's own position.
  mpActor->mMotion[0].mAttr = 0;
  mpActor->mPos = ZeVector3(3, 0, 0);
  mpActor->move();
  // The first move gives the baseline 10 + 5 + 5 = 20, and the second has to give 70. The offset
  // shows in the matrices but must not stay in mPos, or it would add up from frame to frame.
  const f32 before = jointY(2);
  mpActor->mOffsetPos = ZeVector3(0, 50, 0);
  mpActor->move();
  EXPECT_FLOAT_EQ(jointY(2), before + 50.0f);
  EXPECT_FLOAT_EQ(mpActor->mWorldMat[3].y, 50.0f);
  EXPECT_EQ(mpActor->mPos, ZeVector3(3, 0, 0)) << "the stored position reads unchanged";
}

TEST_F(ActorFixture, MontageRowsSetScaleAndParts) {
  montageWriter::Montage m;
  // The third field is a mask over selector values: 0x2 has bit 1 set, so value 1 shows the part
  // and value 0 hides it. The first record has 1 in selector 1 and scale 2, the second has 0 there
  // and scale 0.5.
  m.entries.push_back({2, 1, 0x2});  // part 2 shown where row selector 1 says 1
  m.records.push_back({{0, 1}, 2.0f});
  m.records.push_back({{0, 0}, 0.5f});
  auto* montage = new rModelMontage;
  ASSERT_TRUE(loadBytes(*montage, montageWriter::build(m)));
  mpActor->setMontage(montage);
  // One reference is the creator's and the other the model's; setMontage(nullptr) below gives back
  // the model's.
  EXPECT_EQ(montage->mRefCount, 2);
  // Part 2 starts hidden, so its being shown after the move has to come from the montage. Part 3
  // has no entry and must keep the state set here.
  mpActor->setAllPartsDisp(false);
  mpActor->setPartDisp(true, 3);
  mpActor->move();
  EXPECT_EQ(mpActor->mScale, ZeVector3(2, 2, 2));
  EXPECT_TRUE(mpActor->getPartDisp(2));
  EXPECT_TRUE(mpActor->getPartDisp(3)) << "no entry for it";
  mpActor->mMontageNo = 1;
  mpActor->move();
  EXPECT_FALSE(mpActor->getPartDisp(2));
  EXPECT_EQ(mpActor->mScale, ZeVector3(0.5f, 0.5f, 0.5f));
  mpActor->mMontageNo = 2;  // at the row count: nothing
  // Row 1 hid part 2, so it is shown again by hand first; a row wrongly applied for number 2 could
  // then be noticed by the part or the scale changing.
  mpActor->setPartDisp(true, 2);
  mpActor->move();
  EXPECT_TRUE(mpActor->getPartDisp(2));
  EXPECT_EQ(mpActor->mScale, ZeVector3(0.5f, 0.5f, 0.5f));
  mpActor->setMontage(nullptr);
  EXPECT_EQ(montage->mRefCount, 1);
  montage->release();

  // A selector index past a row's 16 bytes, or a part past the model's bits,
  // never reaches a row: the file is refused.
  for (const montageWriter::Entry& bad : {montageWriter::Entry{3, 16, 1}, montageWriter::Entry{512, 1, 1}}) {
    montageWriter::Montage b = m;
    b.entries.push_back(bad);
    rModelMontage refused;
    EXPECT_FALSE(loadBytes(refused, montageWriter::build(b))) << bad.slot << " " << bad.part;
  }
}

TEST_F(ActorFixture, AConstraintPinsItsJointToTheParentsJoint) {
  uActorModel parent;
  std::vector<uModel::Joint> parentJoints(1);
  u8 parentMap[256];
  for (u8& e : parentMap) e = 255;
  parentJoints[0].mNo = 7;
  parentJoints[0].mTrans = ZeVector3(100, 200, 300);
  parentMap[7] = 0;
  parent.mJoint = parentJoints.data();
  parent.mJointNum = 1;
  parent.mpJointNoMap = parentMap;
  // The parent moves first because the constraint reads its joint's world matrix, which this call
  // computes.
  parent.move();
  mpActor->setParentUnit(&parent);

  uActorModel::Constraint& c = mpActor->getConstraint(0);
  c.mParentJntNo = 7;
  // Looks up number 4 in the actor's map and hooks joint index 1. The joint stores the
  // constraint's address, so the link is found from the joint during the actor's move.
  c.setJntNo(4);
  EXPECT_EQ(mJoints[1].mpConstraint, &c);
  mpActor->move();
  EXPECT_FLOAT_EQ(mJoints[1].mWorldMat[3].x, 100.0f);
  EXPECT_FLOAT_EQ(mJoints[1].mWorldMat[3].y, 200.0f);
  EXPECT_FLOAT_EQ(jointY(2), 205.0f) << "the child follows the pinned joint";
  EXPECT_FLOAT_EQ(jointY(0), 10.0f);
  // Moving the link; an unknown number is not hooked.
  c.setJntNo(200);
  EXPECT_EQ(mJoints[1].mpConstraint, nullptr);
  for (const uModel::Joint& j : mJoints) EXPECT_EQ(j.mpConstraint, nullptr);
  // The parent and its joints are locals that end before the fixture's actor does, so the link is
  // cut and the lent skeleton withdrawn here.
  mpActor->setParentUnit(nullptr);
  parent.mJoint = nullptr;
  parent.mJointNum = 0;
  parent.mpJointNoMap = uModel::sNoJointMap;
}

TEST_F(ActorFixture, OneShotEmittersSpawnOnceAFlagAndKeepNothing) {
  uActorModel::EffectEmitter& e = emitter();
  e.setSetDataList(mpList);
  e.mJointNo = 260;  // the low byte: joint number 4
  e.mJointOfs = ZeVector3(1, 0, 0);
  e.mGroupNo = 3;
  e.mMaterialNo = 5;
  e.mLoopFrame = 0;
  // The control flag is still 0, which makes this a one-shot emitter: a move spawns, lowers the
  // flag and lets go of the effect, so three raised flags give three effects.
  for (int frame = 0; frame < 3; ++frame) {
    e.mEmitFlag = true;
    mpActor->move();
    EXPECT_FALSE(e.mEmitFlag);
  }
  ASSERT_EQ(mpEffects->mSpawns.size(), 3u) << "one effect a raised flag";
  // This refers into mSpawns, and a later spawn may move the vector's storage. The effect pointer
  // is therefore copied out, and the checks after the next spawn use back().
  const tEffects::Spawn& s = mpEffects->mSpawns[0];
  EXPECT_FALSE(s.mGenerator);
  // Joint 4 stands at (0, 15, 0), and the offset adds 1 along x.
  EXPECT_EQ(s.mPos, ZeVector3(1, 15, 0)) << "the offset through joint 4's frame";
  EXPECT_EQ(s.mpParent, nullptr);
  EXPECT_EQ(s.mJoint, 4);
  EXPECT_EQ(s.mGroup, 3);
  EXPECT_EQ(s.mMaterial, 5);
  EXPECT_EQ(s.mMinusOne, -1);
  EXPECT_EQ(e.getEffect(), nullptr) << "a one-shot emitter keeps none";
  uEffectEdit* made = s.mpEffect;
  EXPECT_EQ(made->mOwner.get(), mpActor);
  EXPECT_TRUE(made->getEventMode());
  EXPECT_EQ(made->getLoopFrame(), 1) << "0 becomes 1";
  EXPECT_EQ(made->getMoveLine(), 8u);
  EXPECT_EQ(made->getSetDataList(), mpList);
  // Attached: the offset itself and the model as parent.
  e.mPosType = 1;
  e.mEmitFlag = true;
  mpActor->move();
  EXPECT_EQ(mpEffects->mSpawns.back().mPos, ZeVector3(1, 0, 0));
  EXPECT_EQ(mpEffects->mSpawns.back().mpParent, mpActor);
}

TEST_F(ActorFixture, DirectionsInTheJointsFrame) {
  uActorModel::EffectEmitter& e = emitter();
  e.setSetDataList(mpList);
  e.mDirType = 1;
  e.mDir = ZeVector3(0, 0, 0);
  e.mEmitFlag = true;
  mpActor->move();
  ASSERT_EQ(mpEffects->mSpawns.size(), 1u);
  EXPECT_EQ(mpEffects->mSpawns[0].mDir, ZeVector3(0, 0, 0)) << "a zero direction passes as zero";
  // Length 4 is brought to 1, and the axis stays +z because the lent joints were given no
  // rotation. The zero vector above has no length to divide by and is passed on as it is.
  e.mDir = ZeVector3(0, 0, 4);
  e.mEmitFlag = true;
  mpActor->move();
  EXPECT_EQ(mpEffects->mSpawns[1].mDir, ZeVector3(0, 0, 1)) << "normalised";
}

TEST_F(ActorFixture, ControlledEmittersFollowAndEnd) {
  uActorModel::EffectEmitter& e = emitter();
  e.setSetDataList(mpList);
  e.mGeneratorMode = true;
  // With control bits set, the emitter keeps the effect it started and copies its own values into
  // it on later moves.
  e.mControlFlag = 0x2 | 0x4 | 0x10 | 0x20;
  e.mJointNo = 9;
  // Above the upper limit of 600. With the one-shot case, where 0 becomes 1, this shows a range of
  // 1 to 600 at the spawn.
  e.mLoopFrame = 700;
  e.mGenLoopFrame = 30;
  e.mEmitFlag = true;
  mpEffects->mFail = true;
  mpActor->move();
  EXPECT_TRUE(mpEffects->mSpawns.empty());
  EXPECT_TRUE(e.mEmitFlag) << "a failed spawn tries again";
  mpEffects->mFail = false;
  mpActor->move();
  ASSERT_EQ(mpEffects->mSpawns.size(), 1u);
  auto* g = static_cast<uEffectGenerator*>(mpEffects->mSpawns[0].mpEffect);
  EXPECT_TRUE(mpEffects->mSpawns[0].mGenerator);
  EXPECT_EQ(e.getEffect(), g);
  EXPECT_EQ(g->getLoopFrame(), 600) << "above 600 becomes 600";
  EXPECT_EQ(g->getGeneratorLoopFrame(), 30);
  // Following: joint byte, world position, loop frames.
  g->mJntNo = 0;
  e.mJointNo = 4;
  e.mLoopFrame = 12;
  e.mGenLoopFrame = 40;
  mpActor->move();
  EXPECT_EQ(mpEffects->mSpawns.size(), 1u) << "a running effect is followed, not respawned";
  EXPECT_EQ(g->mJntNo, 4);
  EXPECT_EQ(g->mPos, ZeVector3(0, 15, 0));
  EXPECT_EQ(g->getLoopFrame(), 12);
  EXPECT_EQ(g->getGeneratorLoopFrame(), 40);
  // Bit 8 with mDirType 1: the untransformed direction.
  e.mControlFlag = 0x8;
  e.mDirType = 1;
  e.mDir = ZeVector3(0, 2, 0);
  mpActor->move();
  EXPECT_EQ(g->mDirectionVec, ZeVector3(0, 2, 0));
  // The effect finishes by itself: the flag clears and nothing respawns.
  g->kill();
  mpActor->move();
  EXPECT_FALSE(e.mEmitFlag);
  EXPECT_EQ(e.getEffect(), nullptr);
  mpActor->move();
  EXPECT_EQ(mpEffects->mSpawns.size(), 1u);
  runUnitFrames();
}

TEST_F(ActorFixture, ClearingTheFlagEndsByEndType) {
  struct Case {
    u32 mEndType;
    bool mWantFinish, mWantKill;
  };
  // End type 0 asks the effect to finish, 1 kills it and 2 leaves it running. In these three cases
  // the emitter lets go of it.
  for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{2, false, false}}) {
    uActorModel::EffectEmitter& e = emitter();
    e.setSetDataList(mpList);
    e.mControlFlag = 1;
    e.mEndType = c.mEndType;
    e.mEmitFlag = true;
    mpActor->move();
    ASSERT_NE(e.getEffect(), nullptr);
    // Saved now because getEffect() answers null once the flag has been cleared and the actor
    // moved.
    uEffectEdit* effect = e.getEffect();
    // The unit manager has not run since this spawn, so the state is set by hand.
    effect->setState(cUnit::kStateActive);
    e.mEmitFlag = false;
    mpActor->move();
    EXPECT_EQ(e.getEffect(), nullptr) << c.mEndType << ": forgotten";
    EXPECT_EQ(effect->isFinishing(), c.mWantFinish) << c.mEndType;
    EXPECT_EQ(effect->getState() == cUnit::kStateKill, c.mWantKill) << c.mEndType;
    // Types 0 and 2 leave the effect alive, so it is killed here and deleted by the frames below
    // before the same emitter serves the next case.
    effect->kill();
    runUnitFrames();
  }
}

TEST_F(ActorFixture, KillEndsEveryEffectWhateverTheEndType) {
  uActorModel::EffectEmitter& e = emitter(3);
  e.setSetDataList(mpList);
  e.mControlFlag = 1;
  // With type 2, clearing the flag would leave the effect running, so its death below can be put
  // down to the actor's kill.
  e.mEndType = 2;
  e.mEmitFlag = true;
  mpActor->move();
  uEffectEdit* effect = e.getEffect();
  ASSERT_NE(effect, nullptr);
  // Counted after the spawn and compared before the unit manager runs, so the drop of one is the
  // emitter giving up its list, not the deletion of the effect.
  const s32 refs = mpList->mRefCount;
  mpActor->setState(cUnit::kStateActive);
  mpActor->kill();
  EXPECT_EQ(mpActor->getState(), u32(cUnit::kStateKill));
  EXPECT_EQ(effect->getState(), u32(cUnit::kStateKill));
  EXPECT_EQ(e.getEffect(), nullptr);
  EXPECT_EQ(e.getSetDataList(), nullptr);
  EXPECT_EQ(mpList->mRefCount, refs - 1);
  // The killed effect is deleted by the unit manager; the emitter's handle reads null.
  runUnitFrames();
  EXPECT_EQ(e.mEffect.get(), nullptr);
}

}  // namespace
