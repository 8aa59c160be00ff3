// The element block: the set-up's direction and model, draw flags, builds
// from a set and from a list (filter, pools, seeds, start delays, one
// allocation), the build's failures and the control operations.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/unit/uCoord.h"
#include "effect/resource/rEffectSetData.h"
#include "effect/resource/rEffectSetDataList.h"
#include "effect/set/uEffectEdit.h"
#include "effect/system/sEffect.h"
#include "tests/effect/resource/EffectTestFiles.h"
#include "tools/effect/EffectKit.h"

namespace {

using U = uEffectEdit;
using effectset::ElementWork;

// A set that names no resource (a value element, fixed relation) with
// `capacity` records and pass mask `pass`.
effectkit::SetData valueSet(u16 capacity, u8 pass, s32 seed = -1) {
  effectkit::SetData s;
  s.type = effectset::kValue;
  // The capacity is split low byte first, so 9 is stored as 9, 0 and 300 would be 44, 1. Byte 7 is
  // the pass mask that getTransMode later ORs together.
  s.recordBytes = {{14, u8(capacity)}, {15, u8(capacity >> 8)}, {7, pass}};
  // The seed goes into bytes 8 to 11, low byte first. The cast to u32 keeps the shifts on an
  // unsigned value; the default of -1 becomes four 0xFF bytes, which leaves the record without a
  // seed of its own.
  for (u32 b = 0; b < 4; ++b) s.recordBytes.push_back({8 + b, u8(u32(seed) >> (8 * b))});
  return s;
}

// A unit whose work allocator refuses and counts.
class RefusingUnit : public U {
public:
  void* allocWork(u32 size) override {
    // Counts before deciding, so a refused request is counted too. A test can then tell "asked and
    // refused" (1) from "never asked" (0).
    ++mAsked;
    return mRefuse ? nullptr : U::allocWork(size);
  }
  // Refusal is the default. A test that wants a real build has to clear this before it hands over
  // a set or a list, because the build allocates in that call.
  bool mRefuse = true;
  u32 mAsked = 0;
};

TEST(ElementSetup, DirectionsNormaliseAndAModelAddsDirectionBits) {
  // Each case pairs the given direction with the one the unit must keep. (0, 0, -4) is scaled to
  // length 1; a vector of length 1e-8 is too short to normalise and is kept as it came, without a
  // division by a near-zero length.
  struct Case {
    ZeVector3 dir, stored;
  } cases[] = {{{0, 0, -4}, {0, 0, -1}}, {{0, 0, 1e-8f}, {0, 0, 1e-8f}}};
  for (const Case& c : cases) {
    U unit;
    unit.setup(nullptr, &c.dir, nullptr);
    EXPECT_EQ(unit.mDirectionVec, c.stored);
    EXPECT_EQ(unit.mDirectionFlag, 1);
    EXPECT_EQ(unit.mDir, c.stored);
  }
  uCoord model;
  U unit;
  const ZeVector3 dir(1, 0, 0);
  // The same kind of direction without a model left the flag at 1. With a model it must become 1 |
  // 2 | 4 = 7.
  unit.setup(nullptr, &dir, &model);
  EXPECT_EQ(unit.mDirectionFlag, 0x7) << "bit 0 set: bits 1 and 2 added";
  EXPECT_EQ(unit.mModelBound, 1);
}

TEST(ElementSetup, DrawFlagsFollowTheRecordAndTheModes) {
  // The rows with byte175 set show one choice made from the draw flags: 0x1000, 0x800 and 0 give
  // 0x800, 0x400 and 0x200, while 0x400 gives 0x1 and none of those three. The first row shows
  // several bits translated at once.
  struct Case {
    u8 type;
    u32 drawFlags;
    u16 lightGroup;
    u8 byte175, typeByte, modes;
    u32 expected;
  } cases[] = {
      {0, 0x610, 0, 0, 0, 0, 0x103},
      {0, 0x80, 3, 0, 0, 0, 0x88},
      {0, 0x1, 3, 0, 0, 0, 0x0},
      {0, 0x1000, 0, 1, 0, 0, 0x800},
      {0, 0x800, 0, 1, 0, 0, 0x400},
      {0, 0x0, 0, 1, 0, 0, 0x200},
      {0, 0x400, 0, 1, 0, 0, 0x1},
      {7, 0x0, 0, 0, 1, 0, 0x20},
      {0, 0x0, 0, 0, 0, U::kNoFogMode | U::kNoReductionMode, 0x1002},
  };
  for (const Case& c : cases) {
    // The buffer has exactly the size of the case's type and starts zeroed, so only the fields
    // written below can influence the result.
    std::vector<u8> r(rEffectSetData::kElementSize[c.type], 0);
    r[0] = c.type;
    std::memcpy(&r[120], &c.drawFlags, 4);
    std::memcpy(&r[170], &c.lightGroup, 2);
    r[175] = c.byte175;
    // Written for type 7 alone, since the buffer's length depends on the type and this offset
    // belongs to that type's part of the record.
    if (c.type == 7) r[280] = c.typeByte;
    U unit;
    // The modes live in the unit and not in the record, so they must be set before the flags are
    // calculated. The last row sets both and expects their two bits together, 0x1002.
    if (c.modes & U::kNoFogMode) unit.setNoFogMode(true);
    if (c.modes & U::kNoReductionMode) unit.setNoReductionMode(true);
    EXPECT_EQ(unit.calcDrawFlags(r.data()), c.expected) << std::hex << "drawFlags 0x" << c.drawFlags;
  }
}

// Keeps an effect system alive around a loaded list. Members are constructed in declaration order
// and destroyed in reverse, so the system exists before the list and outlives it. A build from a
// list needs that system: without one it ends in kFailResource. Declare the scope before the units
// that use its list, so that they are destroyed first.
struct ListScope {
  sEffect effects;
  rEffectSetDataList list;
  explicit ListScope(const effectkit::SetList& l) { EXPECT_TRUE(effecttest::loadBytes(list, effectkit::buildSetDataList(l))); }
};

TEST(ElementSetup, AListBuildsThePassingEntriesInOneBlock) {
  effectkit::SetList l;
  // The pass masks 0x1, 0x4 and 0x10 share no bit, so the combined mask shows exactly which sets
  // were built: 0x4 | 0x10 = 0x14 without the filtered 0x1.
  l.sets = {valueSet(4, 0x1), valueSet(9, 0x4), valueSet(3, 0x10, 77)};
  l.entries.resize(3);
  l.entries[0].groupNo = 1;  // filtered out
  l.entries[1].groupNo = 2;
  l.entries[1].seed = 1234;
  l.entries[1].jointNo = 5;
  l.entries[1].kind = 0x0301;  // entry kind 1, axis code 3
  l.entries[1].startDelay = 10;
  l.entries[1].startDelayRange = 4;
  l.entries[1].offset[1] = 2;
  // Group -1 passes whatever group the unit asks for, so this entry is built beside the one of
  // group 2. It keeps its default seed, which lets the record's 77 come through.
  l.entries[2].groupNo = -1;
  ListScope s(l);
  RefusingUnit unit;
  unit.mRefuse = false;
  // The group has to be set before the list is handed over, because the filter runs inside
  // setSetDataList.
  unit.mGroupNo = 2;
  unit.setSetDataList(&s.list);
  ASSERT_EQ(unit.mControl & U::kFailMask, 0u);
  EXPECT_EQ(unit.mAsked, 1u) << "one block";
  // Two element records come first, each rounded up to 16 bytes, then one pool per element. A
  // particle takes 112 bytes here, so the pools are 1008 and 336 bytes, both already multiples of
  // 16.
  EXPECT_EQ(unit.mWorkSize, 2 * ((sizeof(ElementWork) + 15) & ~15u) + ((9 * 112 + 15) & ~15u) + ((3 * 112 + 15) & ~15u));
  ASSERT_EQ(unit.mElementNum, 2u);
  EXPECT_EQ(unit.mSetUp, 1);
  EXPECT_EQ(unit.getTransMode(), 0x14u) << "the OR of the built elements' pass masks";
  const ElementWork& a = unit.mpElementWork[0];
  const ElementWork& b = unit.mpElementWork[1];
  EXPECT_EQ(a.mIndex, 0);
  EXPECT_EQ(a.mCapacity, 9);
  EXPECT_EQ(a.mSeed, 1234 & 0xFFFF) << "the entry's seed first";
  EXPECT_EQ(a.mJoint, 5);
  EXPECT_EQ(a.mAxisCode, 3);
  // The entry's kind 0x0301 is taken apart: the low byte 1 goes to the upper bits of mMode, the
  // high byte 3 is the axis code.
  EXPECT_EQ(a.mMode >> ElementWork::kModeEntryKindShift, 1);
  EXPECT_EQ(a.mOffset[1], 2.0f);
  // The delay is the base 10 plus a draw modulo 5, the range 4 plus one, so the range's end can be
  // drawn as well. The counter starts at the seed and advances before the read, hence entry 1235;
  // the mask wraps it within 4096 words.
  EXPECT_EQ(a.mStartDelay, 10 + U::sRandomWord[(1234 + 1) & 4095] % 5) << "the element's first draw";
  EXPECT_EQ(b.mSeed, 77) << "then the record's";
  EXPECT_EQ(b.mIndex, 1);
  EXPECT_EQ(b.mStartDelay, 0);
  for (const ElementWork* e : {&a, &b}) {
    EXPECT_EQ(e->mEmitState, ElementWork::kEmitStart);
    EXPECT_EQ(e->mState, ElementWork::kStateInitial);
    EXPECT_EQ(e->mpLiveFirst, nullptr);
    ASSERT_NE(e->mpFreeFirst, nullptr);
    u32 n = 0;
    // Walks the free list to its null end. The indices must rise from 0 without a gap, so records
    // are handed out in memory order, and the count after the loop must equal the capacity.
    for (const effectset::Particle* p = e->mpFreeFirst; p; p = p->mpNext) EXPECT_EQ(p->mPoolIndex, n++);
    EXPECT_EQ(n, e->mCapacity);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(e->mpFreeFirst) % 16, 0u);
  }
  EXPECT_EQ(reinterpret_cast<const u8*>(b.mpFreeFirst) - reinterpret_cast<const u8*>(a.mpFreeFirst),
            s64((9 * a.mRecordSize + 15) & ~15)) << "pools in element order";
  unit.move();
  EXPECT_TRUE(unit.isAlive());
  unit.clear();
  EXPECT_EQ(unit.mpElementWork, nullptr);
  EXPECT_EQ(unit.mGroupNo, -1);
  EXPECT_EQ(unit.mMaterialNo, -1);
  EXPECT_EQ(unit.mMotionSeed, -1);
  // The counter pointer can be aimed at an element's counter. After the block is released such an
  // address would dangle, so it must be back at the unit's own counter.
  EXPECT_EQ(unit.mpRandomCounter, &unit.mRandomCounter);
}

TEST(ElementSetup, BuildsFailWithTheirBits) {
  effectkit::SetList l;
  l.sets = {valueSet(4, 1)};
  l.entries.resize(1);
  l.entries[0].groupNo = 3;
  ListScope s(l);
  {
    U unit;
    // The 4 is the group asked for, while the list's only entry is in group 3. A direct set-up
    // that fails this way also kills the unit.
    unit.setupWithSetDataList(&s.list, nullptr, nullptr, nullptr, 0, 0, 4, -1, -1, false);
    EXPECT_TRUE(unit.mControl & U::kFailResource) << "no passing entry";
    EXPECT_EQ(unit.getState(), u32(cUnit::kStateKill));
    unit.clear();
  }
  {
    U unit;
    // With this mode set before the list is given, the build waits for the first move. The same
    // mismatch of groups then puts the unit to sleep and leaves it alive, unlike the direct set-up
    // above.
    unit.mControl |= U::kSchedulerMode;
    unit.mGroupNo = 4;
    unit.setSetDataList(&s.list);
    EXPECT_EQ(unit.mControl & U::kFailMask, 0u) << "SchedulerMode builds at the move";
    unit.move();
    EXPECT_TRUE(unit.mControl & U::kFailResource);
    EXPECT_TRUE(unit.mControl & U::kSleep);
    EXPECT_TRUE(unit.isAlive());
    unit.clear();
  }
  // A set whose pattern animation is missing: the block is released.
  effectkit::SetList missing;
  missing.sets.emplace_back().type = effectset::kBillboard;
  missing.sets[0].patternPath = "effect\\efa\\nowhere";
  ListScope m(missing);
  RefusingUnit counted;
  counted.mRefuse = false;
  counted.setSetDataList(&m.list);
  EXPECT_TRUE(counted.mControl & U::kFailElement);
  EXPECT_EQ(counted.mpElementWork, nullptr);
  // One request shows that the block had been allocated before the element failed. The null
  // mpElementWork above shows that it was given back.
  EXPECT_EQ(counted.mAsked, 1u);
  counted.clear();
  RefusingUnit refused;
  effectkit::SetList one;
  one.sets = {valueSet(4, 1)};
  ListScope o(one);
  refused.setSetDataList(&o.list);
  EXPECT_TRUE(refused.mControl & U::kFailWork);
  EXPECT_EQ(refused.mElementNum, 0u);
  refused.clear();
  // Pool sizes past 32 bits are refused before the heap is asked.
  RefusingUnit huge;
  huge.mRefuse = false;
  // Each pool is 0x10000 * 0x8000 = 2^31 bytes and fits in 32 bits on its own, but the two add up
  // to 2^32, which would wrap to 0. Only a check on the running sum catches this case.
  const u32 capacities[2] = {0x10000, 0x10000}, sizes[2] = {0x8000, 0x8000};
  EXPECT_FALSE(huge.allocElementBlock(2, capacities, sizes));
  EXPECT_TRUE(huge.mControl & U::kFailWork);
  EXPECT_EQ(huge.mAsked, 0u);
}

TEST(ElementSetup, AListWithoutTheSystemsScratchFails) {
  effectkit::SetList l;
  l.sets = {valueSet(4, 1)};
  rEffectSetDataList list;
  ASSERT_TRUE(effecttest::loadBytes(list, effectkit::buildSetDataList(l)));
  // A precondition of the test: a system left alive by another test would supply the scratch and
  // the build would succeed. ListScope is avoided here for the same reason, as it creates a
  // system.
  ASSERT_EQ(sEffect::get(), nullptr);
  U unit;
  unit.setSetDataList(&list);
  EXPECT_TRUE(unit.mControl & U::kFailResource);
  unit.clear();
}

TEST(ElementSetup, ASetBuildsOneElementAndDecreaseModeShrinksItsPool) {
  // The seed 300 is 0x12C and needs two bytes, so the check below also proves that the bytes are
  // joined in the right order.
  effectkit::SetData set = valueSet(10, 2, 300);
  set.recordBytes.push_back({128, 2});  // spawn count base
  rEffectSetData data;
  ASSERT_TRUE(effecttest::loadBytes(data, effectkit::buildSetData(set)));
  for (bool decrease : {false, true}) {
    U unit;
    unit.setupWithSetData(&data, nullptr, nullptr, nullptr, 0, 0, decrease);
    ASSERT_EQ(unit.mControl & U::kFailMask, 0u);
    ASSERT_EQ(unit.mElementNum, 1u);
    EXPECT_EQ(unit.mpElementWork->mCapacity, decrease ? 5 : 10);
    EXPECT_EQ(unit.mpElementWork->mSeed, 300);
    // The counter starts at the seed and nothing was drawn during this build, so it still reads
    // 300. DecreaseMode changes the capacity from 10 to 5 but neither the seed nor the counter.
    EXPECT_EQ(unit.mpElementWork->mRandomCounter, 300u);
    EXPECT_EQ(unit.getTransMode(), 2u);
    unit.clear();
  }
}

// A set without spawn offsets has none (its next block, the texture
// groups, is not read as one); a set with one points at it. From a list
// and from a single set alike.
TEST(ElementSetup, ASetWithoutSpawnOffsetsHasNone) {
  effectkit::SetData bare = valueSet(4, 1);
  bare.textureGroups.push_back({"", "", ""});
  effectkit::SetData offset = bare;
  offset.spawnOffsets.push_back({1.5f, 2.5f, 3.5f, 0});
  effectkit::SetList l;
  // Only sets are given and no entries; both sets are still expected as elements, in the order of
  // the list.
  l.sets = {bare, offset};
  ListScope s(l);
  U unit;
  unit.setSetDataList(&s.list);
  ASSERT_EQ(unit.mElementNum, 2u);
  EXPECT_EQ(unit.mpElementWork[0].mpSpawnOffsets, nullptr) << "list set 0";
  ASSERT_NE(unit.mpElementWork[1].mpSpawnOffsets, nullptr) << "list set 1";
  f32 first[3];
  // The offsets are copied out as bytes, so the check does not depend on the type behind the
  // pointer.
  std::memcpy(first, unit.mpElementWork[1].mpSpawnOffsets, sizeof first);
  EXPECT_EQ(first[0], 1.5f);
  EXPECT_EQ(first[2], 3.5f);
  unit.clear();
  for (const effectkit::SetData* set : {&bare, &offset}) {
    rEffectSetData data;
    ASSERT_TRUE(effecttest::loadBytes(data, effectkit::buildSetData(*set)));
    U single;
    single.setupWithSetData(&data, nullptr, nullptr, nullptr, 0, 0, false);
    ASSERT_EQ(single.mElementNum, 1u);
    EXPECT_EQ(single.mpElementWork->mpSpawnOffsets != nullptr, !set->spawnOffsets.empty());
    single.clear();
  }
}

TEST(ElementSetup, ControlOperationsReachEveryElement) {
  effectkit::SetList l;
  l.sets = {valueSet(4, 1), valueSet(2, 1)};
  ListScope s(l);
  U unit;
  unit.setSetDataList(&s.list);
  ASSERT_EQ(unit.mElementNum, 2u);
  ElementWork& e = unit.mpElementWork[0];
  // Moves one particle to the live list. Without it the check after restart, that the live list is
  // empty, would hold even if restart killed nothing.
  ASSERT_NE(U::takeParticle(&e), nullptr);
  // Both bits of 0x30 lie inside the mask 0x7FFC, so they must survive the restart: 0x30 | 3 =
  // 0x33. The finished bit set in between must be gone.
  e.mState = 0x30;
  e.mEmitState = ElementWork::kEmitting;
  e.mMode |= ElementWork::kModeHold;
  unit.mTimer = 40;
  unit.cancel();
  EXPECT_FALSE(e.mMode & ElementWork::kModeHold);
  // cancel has just cleared the hold bit, so it is set again to prove that the relation end clears
  // it by itself.
  e.mMode |= ElementWork::kModeHold;
  unit.mRelationEndType = U::kEndCancel;
  EXPECT_FALSE(unit.applyRelationEnd()) << "relation end 3 keeps the unit running";
  EXPECT_FALSE(e.mMode & ElementWork::kModeHold);
  unit.finish();
  EXPECT_TRUE(e.mState & ElementWork::kStateFinished);
  EXPECT_EQ(e.mEmitState, ElementWork::kEmitFinished);
  unit.restart();
  EXPECT_EQ(e.mState, 0x33) << "flags & 0x7FFC | 3";
  EXPECT_EQ(e.mEmitState, ElementWork::kEmitStart);
  EXPECT_EQ(e.mpLiveFirst, nullptr) << "particles killed";
  EXPECT_EQ(unit.mElementLiveNum, 2u);
  EXPECT_EQ(unit.mTimer, 0u);
  unit.clear();
  unit.mTimer = 9;
  unit.restart();
  EXPECT_EQ(unit.mTimer, 0u) << "an unbuilt unit still resets its timers";
}

TEST(ElementSetup, AMotionSeedAddsTheMotionElementAfterThePools) {
  effectkit::SetList l;
  l.sets = {valueSet(4, 1)};
  l.kind1 = effectset::kLinear;
  // Seed 100 at 144, relation keys at 50, the emission and source bytes.
  l.listBytes = {{144, 100}, {50, 1}, {2, 4}, {3, 9}, {52, 1}, {53, 2}, {4, 8}, {60, 0x11}, {61, 0x12}, {62, 0x13},
                 {48, 0x22}};
  ListScope s(l);
  const ZeVector3 dir(0, 2, 0);
  // The motion seed decides whether there is a motion element: -1 means none, and the block then
  // holds just the element record and its pool. With 5 the element is added and its seed is 100 +
  // 5 = 105.
  for (s32 seed : {-1, 5}) {
    RefusingUnit unit;
    unit.mRefuse = false;
    unit.setupWithSetDataList(&s.list, nullptr, &dir, nullptr, 0, 0, -1, -1, seed, false);
    ASSERT_EQ(unit.mControl & U::kFailMask, 0u) << seed;
    ASSERT_EQ(unit.mElementNum, 1u);
    EXPECT_EQ(unit.mAsked, 1u) << "still one block";
    const u32 record = (sizeof(ElementWork) + 15) & ~15u, pool = (4 * 112 + 15) & ~15u;
    const ElementWork& e = unit.mpElementWork[0];
    if (seed < 0) {
      EXPECT_EQ(unit.mpMotionElement, nullptr);
      EXPECT_FALSE(e.mLinkBits & ElementWork::kLinkHasMotion);
      EXPECT_EQ(unit.mWorkSize, record + pool);
      continue;
    }
    const ElementWork* m = unit.mpMotionElement;
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(e.mLinkBits & ElementWork::kLinkHasMotion);
    // A Linear block with relation keys is 80 bytes, after the 64-byte head.
    EXPECT_EQ(unit.mWorkSize, record + pool + ((record + 64 + 80 + 15) & ~15u));
    // The motion element sits directly behind the last pool, in the same allocation, so its
    // address follows from the sizes before it.
    EXPECT_EQ(reinterpret_cast<const u8*>(m), reinterpret_cast<const u8*>(unit.mpElementWork) + record + pool);
    EXPECT_EQ(m->mType, effectset::kMotion);
    EXPECT_EQ(m->mLifeMode, effectset::kLifeNoBlock);
    EXPECT_EQ(m->mRelationKind, effectset::kLinear);
    // Only the relation keys byte is set in the list, which gives bit 1 alone.
    EXPECT_EQ(m->mKeyFlags, 0x2);
    EXPECT_EQ(m->mSeed, 105) << "the list's seed plus the motion seed";
    EXPECT_EQ(m->mRandomCounter, 105u);
    EXPECT_TRUE(m->mLinkBits & ElementWork::kLinkIsMotion);
    EXPECT_EQ(m->mRelationOffset, U::kMotionHead);
    EXPECT_EQ(std::memcmp(m->mKeySlots, effectset::kMotionKeySlots, 8), 0);
    EXPECT_EQ(m->mpParam, nullptr);
    EXPECT_EQ(m->mpRelationParam, s.list.getRelation1());
    // The motion element's links are stored one place after those of the sets, at the index equal
    // to the number of sets.
    EXPECT_EQ(m->mpLinks, &s.list.getLinks(s.list.getSetDataNum()));
    EXPECT_EQ(m->mpEmitRecord, s.list.getListParam() + 8);
    EXPECT_EQ(m->mEmitWord, 8);
    // Both groups are gathered from scattered list bytes: the emission bytes from 2, 3, 52 and 53,
    // the source bytes from 60, 61, 62 and 48. The order matters, since they are compared as a
    // block.
    const u8 emit[4] = {4, 9, 1, 2}, source[4] = {0x11, 0x12, 0x13, 0x22};
    EXPECT_EQ(std::memcmp(m->mEmitBytes, emit, 4), 0);
    EXPECT_EQ(std::memcmp(m->mSourceBytes, source, 4), 0);
    EXPECT_EQ(m->mCapacity, 0) << "an empty pool";
    EXPECT_EQ(m->mpFreeFirst, nullptr);
    EXPECT_EQ(m->mDrawFlags, 0u);
    EXPECT_FLOAT_EQ(m->mDirection[1], 1.0f) << "the unit's direction";
    // The motion element has no pool, so its single particle is reached through getMotionParticle.
    // It must start out not alive.
    EXPECT_EQ(U::getMotionParticle(const_cast<ElementWork*>(m))->mAlive, 0);
    unit.move();
    EXPECT_TRUE(unit.isAlive());
    unit.clear();
    EXPECT_EQ(unit.mpMotionElement, nullptr);
  }
}

TEST(ElementSetup, TheBuildReadsOnlyTheKeyTracksThatPassTheirCheck) {
  auto track = [](std::vector<std::pair<u32, f32>> keys) {
    std::vector<effectkit::TrackKey> k;
    for (auto [frame, value] : keys) k.push_back({frame, effectkit::keyF32(value, 0)});
    return effectkit::buildKeyTrack({}, k);
  };
  // Slot 6 has rising frames 0 and 5 and passes. Slot 3 repeats frame 5 and is refused. Slot 10
  // has a single key, which is enough.
  std::vector<u8> table = effectkit::buildKeyTable(
      20, {{6, track({{0, 1}, {5, 2}})}, {3, track({{5, 1}, {5, 2}})}, {10, track({{0, 1}})}});
  const u32 outside = 0x7FFFFFF0u;
  std::memcpy(&table[4 * 2], &outside, 4);  // slot 2 points past the block
  const u32 good = U::checkKeyTable(table.data(), table.size(), false);
  EXPECT_EQ(good, (1u << 6) | (1u << 10)) << std::hex << good << ": frames not rising, a track outside";
  // 28 bytes hold the directory entries 0 to 6 only. Slot 10 has no entry any more, and the track
  // of slot 6 begins past the end.
  EXPECT_EQ(U::checkKeyTable(table.data(), 4 * 7, false), 0u) << "slots past a short directory and tracks past the end";
  EXPECT_EQ(U::checkKeyTable(nullptr, 100, false), 0u);
  ElementWork e;
  e.mpKeyTableA = table.data();
  // getKeyRecord relies on this mask and not on a new check of the table, so the mask has to come
  // from the same table: slots 3 and 2 are null because their bits are clear.
  e.mKeyGood = good;
  EXPECT_NE(U::getKeyRecord(e, 6), nullptr);
  EXPECT_EQ(U::getKeyRecord(e, 3), nullptr) << "a refused track is not read";
  EXPECT_EQ(U::getKeyRecord(e, 2), nullptr);
}

}  // namespace
