// One element's pool and frame: the list-entry filter, pool sizing and
// threading, taking and killing particles, the emission durations, the
// extras (scratch, GPU batch, relation buffer) with their release, and the
// element frame of a bound and an unbound unit.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effect/resource/rEffectAnimation.h"
#include "effect/system/sGpuParticle.h"
#include "effect/set/uEffectEdit.h"
#include "tests/effect/resource/EffectTestFiles.h"
#include "tests/effect/set/ParticlePool.h"
#include "tools/effect/EffectKit.h"

namespace {

using U = uEffectEdit;
using effectset::ElementWork;
using effectset::Particle;

// A zeroed record of the type's own size with its type, capacity and spawn base filled in. The
// type indexes the size table, so it must be one that has an entry there.
std::vector<u8> elementRecord(u8 type, u16 capacity, u16 spawnBase) {
  std::vector<u8> r(rEffectSetData::kElementSize[type], 0);
  r[rEffectSetData::kRecType] = type;
  std::memcpy(&r[U::kParamCapacity], &capacity, 2);
  std::memcpy(&r[U::kParamSpawnBase], &spawnBase, 2);
  return r;
}

// Copies bytes because the offset need not suit T's alignment; at + sizeof(T) has to stay inside
// the record.
template <class T>
void put(std::vector<u8>& r, u32 at, T v) {
  std::memcpy(&r[at], &v, sizeof v);
}

TEST(ElementPool, EntriesPassByGroupAndMaterial) {
  U unit;
  // Group and material must both pass. A -1 in the unit turns that test off, and a negative number
  // in the entry fits any unit (-1 as a group, -4 as a material). Zero is an ordinary number: unit
  // material 0 rejects entry material 1.
  struct Case {
    s32 unitGroup, unitMaterial, group, material;
    bool passes;
  } cases[] = {
      {2, -1, 2, 5, true},   {2, -1, -1, 9, true},  {2, -1, 3, 5, false}, {-1, 2, 7, 2, true},
      {-1, 2, 7, -4, true},  {-1, 2, 7, 3, false},  {-1, -1, 3, 3, true}, {0, 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    unit.mGroupNo = c.unitGroup;
    unit.mMaterialNo = c.unitMaterial;
    rEffectSetDataList::Entry entry{};
    entry.mGroupNo = c.group;
    entry.mMaterialNo = c.material;
    EXPECT_EQ(unit.passesEntryFilter(entry), c.passes)
        << "unit (" << c.unitGroup << ", " << c.unitMaterial << "), entry (" << c.group << ", " << c.material << ")";
  }
}

TEST(ElementPool, PoolsShrinkUnderDecreaseModeAndThreadInPoolOrder) {
  U unit;
  struct Case {
    u16 capacity, spawnBase;
    bool decrease;
    u32 expected;
  } cases[] = {{12, 3, true, 6}, {12, 1, true, 12}, {16, 2, true, 9}, {1, 2, true, 0}, {12, 3, false, 12}};
  for (const Case& c : cases) {
    // Assigned, not or-ed, so the mode of one case does not reach the next. With it set, a spawn
    // base of 1 leaves 12 as it is and capacity 1 at base 2 ends as an empty pool.
    unit.mControl = c.decrease ? u32(U::kDecreaseMode) : 0u;
    const std::vector<u8> r = elementRecord(effectset::kPolygon, c.capacity, c.spawnBase);
    // 99 is not among the expected results, so a capacity left unwritten would be noticed. The
    // record size does not depend on the mode.
    u32 capacity = 99, size = 0;
    ASSERT_TRUE(unit.calcPoolSize(r.data(), &capacity, &size));
    EXPECT_EQ(capacity, c.expected) << c.capacity << " at base " << c.spawnBase;
    EXPECT_EQ(size, effectset::composeParticle(r.data()).recordSize);
  }
  std::vector<u8> motion = elementRecord(effectset::kPolygon, 4, 0);
  // Turning the type byte to motion makes the call answer false, and the capacity passed in keeps
  // its 99.
  motion[0] = effectset::kMotion;
  u32 capacity = 99, size = 99;
  EXPECT_FALSE(unit.calcPoolSize(motion.data(), &capacity, &size)) << "no particle record";
  EXPECT_EQ(capacity, 99u);

  alignas(16) u8 pool[3 * 96];
  // The pool and the element begin with leftovers, so the checks prove that the set-up writes
  // these fields itself: mMode goes from 0xFF to 0x3 and the seed from 9 to 0.
  std::memset(pool, 0xAB, sizeof pool);
  ElementWork e;
  e.mMode = 0xFF;
  e.mSeed = 9;
  U::initElementWork(&e, pool, 96, 3);
  EXPECT_EQ(e.mMode, 0x3);
  EXPECT_EQ(e.mSeed, 0);
  EXPECT_EQ(e.mType, effectset::kMotion);
  EXPECT_EQ(e.mLifeMode, effectset::kLifeNoBlock);
  EXPECT_EQ(e.mRelationKind, effectset::kRelationUnset);
  EXPECT_EQ(e.mState, 3);
  EXPECT_EQ(e.mJoint, -1);
  EXPECT_EQ(e.mDirection[2], 1.0f);
  std::vector<int> free;
  effecttest::ParticlePool::order(e.mpFreeFirst, e.mpFreeLast, free);
  EXPECT_EQ(free, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(e.mpLiveFirst, nullptr);
  // The second record begins 96 bytes in, at the stride given to the set-up; its alive mark was
  // 0xAB before.
  EXPECT_EQ(reinterpret_cast<Particle*>(pool + 96)->mAlive, 0);

  // Taking: zeroed over the record, links and pool index kept.
  e.mEmitted = 7;
  // Different from mEmitted, so the ordinal shows its source: the first take is numbered 7 from
  // the emission count, the next one 2 from the burst count once that mode bit is set.
  e.mBurstsEmitted = 2;
  Particle* a = U::takeParticle(&e);
  ASSERT_EQ(a, reinterpret_cast<Particle*>(pool));
  // Byte 95 is the last of the first 96-byte record and held 0xAB.
  EXPECT_EQ(pool[95], 0) << "the whole record is cleared";
  EXPECT_EQ(a->mOrdinal, 7u);
  EXPECT_EQ(a->mAlive, 1);
  e.mMode |= ElementWork::kModeBurstNumbering;
  Particle* b = U::takeParticle(&e);
  EXPECT_EQ(b->mOrdinal, 2u) << "burst numbering";
  EXPECT_EQ(b->mPoolIndex, 1);
  EXPECT_EQ(b->mpPrev, a);
  // The third take uses up the pool. A last pointer left behind would name a particle that is now
  // live; the next take must answer null.
  Particle* c = U::takeParticle(&e);
  EXPECT_EQ(e.mpFreeFirst, nullptr);
  EXPECT_EQ(e.mpFreeLast, nullptr) << "the last take empties both ends";
  EXPECT_EQ(U::takeParticle(&e), nullptr);
  std::vector<int> live;
  effecttest::ParticlePool::order(e.mpLiveFirst, e.mpLiveLast, live);
  EXPECT_EQ(live, (std::vector<int>{0, 1, 2}));
  (void)c;

  // The live particles go back to the free list and both live ends become null, so the pool can be
  // taken from again.
  U::killAllParticles(&e);
  EXPECT_EQ(e.mpLiveFirst, nullptr);
  EXPECT_EQ(e.mpLiveLast, nullptr);
  free.clear();
  effecttest::ParticlePool::order(e.mpFreeFirst, e.mpFreeLast, free);
  EXPECT_EQ(free, (std::vector<int>{0, 1, 2})) << "in live-list order";

  ElementWork none;
  // A pool of no records has no first or last one, so both free ends have to be null.
  U::initElementWork(&none, pool, 96, 0);
  EXPECT_EQ(none.mpFreeFirst, nullptr);
  EXPECT_EQ(none.mpFreeLast, nullptr);
}

TEST(ElementPool, DurationsDrawOrDriftInsideTheRange) {
  struct Case {
    const char* what;
    u16 base, range;
    f32 drift;
    std::vector<u16> timers;
  } cases[] = {
      {"drift 2.5", 4, 6, 2.5f, {4, 6, 9, 10, 10}},
      {"drift -3 from the range", 4, 6, -3.0f, {10, 7, 4, 4}},
      {"drift 1.5", 10, 5, 1.5f, {10, 11, 13, 14, 15, 15}},
  };
  for (const Case& c : cases) {
    std::vector<u8> r = elementRecord(effectset::kBillboard, 1, 0);
    put<u16>(r, U::kParamPeriod, c.base);
    put<u16>(r, U::kParamPeriod + 2, c.range);
    // The drift is added to a running value that keeps its fraction, and the timer is that value
    // cut down and held between base and base + range. For 2.5: 4, 6.5 as 6, 9, then 11.5 held at
    // 10. Adding to the cut 6 would give 8 instead of 9.
    put<f32>(r, 144, c.drift);
    U unit;
    ElementWork e;
    e.mpParam = r.data();
    // Starts the drift over, so the first period is the base for a positive drift and base +
    // range, 4 + 6 = 10, for a negative one.
    unit.resetElementRuntime(&e, r.data(), nullptr, false);
    for (size_t k = 0; k < c.timers.size(); ++k) {
      unit.pickEmissionPeriod(&e, r.data(), nullptr);
      EXPECT_EQ(e.mEmitTimer, c.timers[k]) << c.what << ", period " << k;
    }
    EXPECT_EQ(unit.mRandomCounter, 0u) << "drifting periods draw nothing";
  }
  // Without drift: a range draw from the unit's running counter.
  std::vector<u8> list(200, 0);
  put<u16>(list, U::kListInterval, 3);
  put<u16>(list, U::kListInterval + 2, 4);
  U unit;
  ElementWork e;
  unit.pickEmissionInterval(&e, nullptr, list.data());
  // The counter steps before the table is read, so the first draw uses word 1. The range is
  // inclusive: a range of 4 takes the remainder by 5 and gives 3 to 7.
  EXPECT_EQ(e.mEmitTimer, 3 + U::sRandomWord[1] % 5);
  EXPECT_EQ(unit.mRandomCounter, 1u);
  put<u16>(list, U::kListInterval + 2, 0);
  unit.pickEmissionInterval(&e, nullptr, list.data());
  EXPECT_EQ(e.mEmitTimer, 3);
  EXPECT_EQ(unit.mRandomCounter, 1u) << "range 0: no draw";
  // Without a record there is nothing to read a period from, and the timer becomes 0.
  unit.pickEmissionPeriod(&e, nullptr, nullptr);
  EXPECT_EQ(e.mEmitTimer, 0);
}

TEST(ElementPool, TheRuntimeResetTakesTheHoldBitAndTheSeed) {
  std::vector<u8> life(32, 0);
  // The hold bit comes from this word, but the life mode decides whether it is read at all.
  put<u32>(life, U::kLifeHoldWord, 1);
  U unit;
  ElementWork e;
  e.mSeed = 77;
  e.mLifeMode = effectset::kLifeFrameColour;
  e.mWorldMatrix[12] = 5;
  unit.resetElementRuntime(&e, nullptr, life.data(), false);
  EXPECT_TRUE(e.mMode & ElementWork::kModeHold);
  EXPECT_EQ(e.mRandomCounter, 77u);
  EXPECT_EQ(e.mWorldMatrix[12], 0.0f);
  e.mLifeMode = effectset::kLifeKeyAlpha;
  // The element still holds from the reset above, so this one must clear the bit and not merely
  // leave it unset.
  unit.resetElementRuntime(&e, nullptr, life.data(), false);
  EXPECT_FALSE(e.mMode & ElementWork::kModeHold) << "key life holds nothing";
}

TEST(ElementPool, ExtrasSizeTheScratchAndTheRelationBuffer) {
  U unit;
  // The ring sizes fit 32 x (last - first + 2): segments 4 to 11 give 32 x 9 = 288 and 0 to 5 give
  // 32 x 7 = 224. The chain's 320 is 64 for each of its 5 points. A last segment before the first
  // gives 0, and a billboard needs no scratch even with a point count set.
  struct Case {
    u8 type;
    u16 a, b;  // point count, or the ring's first and last segments
    u32 scratch;
  } cases[] = {{effectset::kRing, 4, 11, 288}, {effectset::kRing, 0, 5, 224}, {effectset::kPointChain, 5, 0, 320},
               {effectset::kBillboard, 5, 0, 0}, {effectset::kRing, 6, 1, 0}};
  for (const Case& c : cases) {
    std::vector<u8> r = elementRecord(c.type, 1, 0);
    if (c.type == effectset::kRing) {
      put<u16>(r, U::kParamRingFirstSegment, c.a);
      put<u16>(r, U::kParamRingLastSegment, c.b);
    } else {
      r[effectset::kParamPointNum] = u8(c.a);
    }
    ElementWork e;
    e.setLayout(r.data());
    e.mpParam = r.data();
    e.mRelationKind = effectset::kFixed;
    ASSERT_TRUE(unit.setupElementExtras(&e));
    EXPECT_EQ(e.mScratchSize, c.scratch) << "type " << u32(c.type);
  }

  std::vector<u8> r = elementRecord(effectset::kBillboard, 1, 0);
  std::vector<u8> relation(200, 0xFF);
  // Byte 29 is the count behind the buffer's size: 48 x 2 + 80 = 176 bytes, the last of which is
  // index 175. The hit parameters point into this vector, so it has to outlive the element's use
  // of them.
  relation[29] = 2;
  ElementWork e;
  e.mpParam = r.data();
  e.mpRelationParam = relation.data();
  e.mRelationKind = effectset::kPointPathHit;
  ASSERT_TRUE(unit.setupElementExtras(&e));
  ASSERT_NE(e.mpRelationBuffer, nullptr);
  EXPECT_EQ(e.mpRelationCursor, e.mpRelationBuffer);
  EXPECT_EQ(unit.mWorkSize, 48u * 2 + 80);
  EXPECT_EQ(e.mpRelationBuffer[175], 0) << "zeroed";
  EXPECT_EQ(e.mpHitParam, relation.data() + 128);
  // The cursor points into the buffer, so the release clears both together.
  unit.releaseElement(&e);
  EXPECT_EQ(e.mpRelationBuffer, nullptr);
  EXPECT_EQ(e.mpRelationCursor, nullptr);

  rEffectSetData::ResourceLinks links;
  e.mpLinks = &links;
  e.mRelationKind = effectset::kStripPath;
  EXPECT_FALSE(unit.setupElementExtras(&e)) << "a strip path without its strip";
  links.mMissing = 1;
  // Back to the kind that passed in the cases above, so that the failure comes from the missing
  // mark and not from the strip.
  e.mRelationKind = effectset::kFixed;
  EXPECT_FALSE(unit.setupElementExtras(&e)) << "a missing resource";
  links.mMissing = 0;
}

TEST(ElementPool, GpuElementsTakeABatchAndGiveItBack) {
  effectkit::Animation a;
  a.patterns.push_back({0, 0, 16, 16, 0, 0, 0});
  a.sequences.push_back(0);
  a.entries.push_back({0, 1, effectkit::SeqEntry::kEnd, 0});
  a.lists.push_back({0, 0, 1, 1, 16, 0});
  rEffectAnimation animation;
  ASSERT_TRUE(effecttest::loadBytes(animation, effectkit::buildAnimation(a)));
  rEffectSetData::ResourceLinks links;
  links.mpPrimary = &animation;
  std::vector<u8> r = elementRecord(effectset::kGpuParticle, 8, 0);
  ElementWork e;
  e.setLayout(r.data());
  e.mpParam = r.data();
  e.mpLinks = &links;
  // The batch takes its capacity from the element, not from the record, so it has to be set before
  // the extras are.
  e.mCapacity = 8;
  e.mRelationKind = effectset::kFixed;
  U unit;
  // The first call must run without a GPU particle system, so this makes sure no other test left
  // one behind. The call then fails and records why in mControl.
  ASSERT_EQ(sGpuParticle::get(), nullptr);
  EXPECT_FALSE(unit.setupElementExtras(&e)) << "no GPU particle system";
  EXPECT_TRUE(unit.mControl & U::kFailGpuBatch);
  {
    sGpuParticle gpu;
    ASSERT_TRUE(unit.setupElementExtras(&e));
    ASSERT_NE(e.mpGpuBatch, nullptr);
    EXPECT_EQ(e.mpGpuBatch->mCapacity, 8u);
    // Kept because the release clears the element's pointer. The batch belongs to the system and
    // can still be read to see that it was marked free.
    GpuParticleBatch* batch = e.mpGpuBatch;
    unit.releaseElement(&e);
    EXPECT_EQ(batch->mFlags, 1u) << "marked free";
    EXPECT_EQ(e.mpGpuBatch, nullptr);
  }
  links.mpPrimary = nullptr;
  EXPECT_FALSE(unit.setupElementExtras(&e)) << "no pattern list";
  links.mpPrimary = nullptr;
  animation.unload();
}

TEST(ElementPool, LightParticlesKillTheirLightOnRelease) {
  effecttest::ParticlePool pool(2, 128);
  // The type tells the kill that a light's handle lies in the particle's block.
  pool.element.mType = effectset::kLightUnit;
  Particle* lit = pool.take();
  Particle* dead = pool.take();
  cUnit active, ending;
  active.setState(cUnit::kStateActive);
  ending.setState(cUnit::kStateKill);
  *lit->block<cUnitHandle>(effectset::kLightUnitAt) = &active;
  *dead->block<cUnitHandle>(effectset::kLightUnitAt) = &ending;
  // An active light is sent to its kill state and its handle is cleared. The one already ending is
  // not touched, so its handle still names it. Both can be read afterwards because killing leaves
  // the records in the pool.
  U::killAllParticles(&pool.element);
  EXPECT_EQ(active.getState(), u32(cUnit::kStateKill));
  EXPECT_EQ(lit->block<cUnitHandle>(effectset::kLightUnitAt)->get(), nullptr);
  EXPECT_EQ(dead->block<cUnitHandle>(effectset::kLightUnitAt)->get(), &ending) << "a unit in another state is left";
}

TEST(ElementPool, TheElementFrameFollowsTheParentOrTheUnit) {
  U unit;
  unit.mPos = ZeVector3(1, 2, 3);
  unit.mDir = ZeVector3(1, 0, 0);
  unit.mDirectionFlag = 1;
  ElementWork e;
  // The offset is added without the turn: z is 3 + 5 = 8, although the alignment sends +Z to +X.
  // It goes into mOrigin alone; the matrix keeps the unit's own z of 3.
  e.mOffset[2] = 5;
  e.mEmitBytes[1] = 4;  // align +Z
  unit.updateElementFrame(&e);
  EXPECT_NEAR(e.mWorldMatrix[8], 1, 1e-6f) << "+Z turned onto +X";
  EXPECT_NEAR(e.mWorldMatrix[10], 0, 1e-6f);
  EXPECT_EQ(e.mWorldMatrix[12], 1.0f);
  EXPECT_EQ(e.mWorldMatrix[14], 3.0f);
  EXPECT_EQ(e.mOrigin[2], 8.0f);
  EXPECT_EQ(e.mDirection[0], 1.0f);
  // An entry of kind 1 does not use the unit's direction, so the turn is gone while the position
  // stays.
  e.mMode = u8(1 << ElementWork::kModeEntryKindShift);
  unit.updateElementFrame(&e);
  EXPECT_EQ(e.mWorldMatrix[8], 0.0f) << "entry kind 1: identity";
  EXPECT_EQ(e.mWorldMatrix[10], 1.0f);
  EXPECT_EQ(e.mWorldMatrix[13], 2.0f);

  // Bound: a quarter turn about z at (10, 0, 0); axis code 0 (+X).
  ZeMatrix parent;
  // Row 0 is where the parent sends +X, with length 2. The direction is normalised to (0, 1, 0)
  // while the world matrix keeps the 2.
  parent.m[0] = ZeVector4(0, 2, 0, 0);
  parent.m[1] = ZeVector4(-1, 0, 0, 0);
  parent.m[3] = ZeVector4(10, 0, 0, 1);
  unit.mpJointMatrix = &parent;
  // The unit's offset is carried through the parent: (10, 0, 0) + 1 x (0, 2, 0) = (10, 2, 0). The
  // element's own offset is zeroed below so that it does not add to this.
  unit.mOffsetVec = ZeVector3(1, 0, 0);
  e.mAxisCode = 0;
  e.mOffset[2] = 0;
  unit.updateElementFrame(&e);
  EXPECT_NEAR(e.mDirection[1], 1, 1e-6f) << "the axis through the rows, normalised";
  EXPECT_NEAR(e.mOrigin[0], 10, 1e-6f);
  EXPECT_NEAR(e.mOrigin[1], 2, 1e-6f);
  EXPECT_EQ(e.mWorldMatrix[1], 2.0f);
  // parent is declared after unit and so is destroyed first; the unit must not still point at it
  // then.
  unit.mpJointMatrix = nullptr;
}

}  // namespace
