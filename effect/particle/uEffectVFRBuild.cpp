// The group build from the effect list: which entries play, the one block
// of pools, each group bound to its entry's blocks with its start values,
// the extra memory by move type, and the unit generator's child records.
// The list's blocks are read in place; every field read here is checked
// against the data first, so a short or lying list builds nothing.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/math/ZeRandom.h"
#include "effect/particle/EffectChain.h"
#include "effect/particle/EffectRandTable.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectStrip.h"
#include "effect/system/sGpuParticle.h"
#include "effect/system/sEffectVFR.h"
#include "effect/twod/EffectCurve.h"

namespace {

template <class T>
T buildField(const u8* block, u32 offset) {
  T v;
  std::memcpy(&v, block + offset, sizeof(T));
  return v;
}

// base + range x u, three times from (base, range) pairs of f32.
ZeVector3 drawRangeVector(uEffectVFR& unit, const u8* block, u32 at) {
  f32 v[3];
  for (u32 i = 0; i < 3; ++i) {
    const f32 base = buildField<f32>(block, at + 8 * i), range = buildField<f32>(block, at + 8 * i + 4);
    const f32 u = unit.drawRandomUnit();
    v[i] = base + range * u;
  }
  return ZeVector3(v[0], v[1], v[2]);
}

// A child's ride-on particle: a particle record with the move data after it.
constexpr u32 kRiddenRecordSize = (sizeof(uEffectVFR::ParticleRecord) + 15) & ~15u;
constexpr u32 kMaskFailures = 0x1F000000u;

// The four blocks of an entry (null where the word names none) with the bytes
// to the data's end.
struct BuildEntryBlocks {
  const u8* mpBlock[4] = {nullptr, nullptr, nullptr, nullptr};
  u32 mRoom[4] = {0, 0, 0, 0};
  u8 mKind[4] = {0, 0, 0, 0};
};

BuildEntryBlocks entryBlocksOf(const rEffectList& list, u32 e) {
  BuildEntryBlocks b;
  const u8* table = list.getData() + size_t(e) * rEffectList::kEntrySize;
  for (u32 w = 0; w < 4; ++w) {
    const u32 word = buildField<u32>(table, w * 4);
    b.mKind[w] = u8(rEffectList::kindOf(word));
    b.mpBlock[w] = list.getBlock(word, &b.mRoom[w]);
  }
  return b;
}

uEffectVFR::PointCounts entryPointCounts(u32 type, const u8* particle) {
  using PF = uEffectVFR::ParticleField;
  uEffectVFR::PointCounts c;
  switch (type) {
    case 1: case 3: case 4: case 12: case 13: case 14: {
      // Where the births, updates and draws read them: the chain word.
      const u8* word = particle + uEffectVFR::getChainWordAt(type);
      c.mCount = word[uEffectVFR::ChainField::kPointNum];
      c.mShape = word[uEffectVFR::ChainField::kShape];
      c.mVariant = word[uEffectVFR::ChainField::kVariant];
      break;
    }
    case 7:
      // One word a key for each element of the colour list.
      c.mCount = particle[PF::kFlareCount];
      break;
    case 10:
      c.mModeWord = buildField<u32>(particle, PF::kLightMode);
      break;
    case 15:
      c.mCount = particle[PF::kSegmentCount];
      break;
    case 17:
      c.mCount = particle[PF::kCounts17];
      c.mCount2 = particle[PF::kCounts17 + 1];
      break;
    default:
      break;
  }
  return c;
}

bool isPointChainType(u32 type) { return type == 1 || type == 3 || type == 4; }

// The draw types with a fade form (bit 0 of the option byte chooses it).
bool isFadeForm(u32 type, u32 optionByte) {
  return (optionByte & 1) && (type <= 6 || (type >= 12 && type <= 15) || type == 17);
}

}  // namespace

const rEffectList* uEffectVFR::getList() const {
  return mpEffectList && mpEffectList->isKindOf(&rEffectList::DTI) ? static_cast<const rEffectList*>(mpEffectList)
                                                                   : nullptr;
}

bool uEffectVFR::isCurveInside(const u8* block, u32 room, u32 field, u32 keySize) {
  if (u64(field) + 4 > room) return false;
  const u32 offset = buildField<u32>(block, field);
  if (offset == 0) return true;
  if (u64(offset) + 4 > room) return false;
  const u32 header = buildField<u32>(block, offset);
  return u64(offset) + EffectCurve::blockSize(header, keySize) <= room;
}

bool uEffectVFR::areGeneratorCurvesInside(const u8* g, u32 room) {
  using GF = GeneratorField;
  return isCurveInside(g, room, GF::kScaleCurve, EffectCurve::kScaledVectorKeySize) &&
         isCurveInside(g, room, GF::kEmitCurve, EffectCurve::kIntKeySize) &&
         isCurveInside(g, room, GF::kShapeCurve, EffectCurve::kFloatKeySize) &&
         isCurveInside(g, room, GF::kPosCurve, EffectCurve::kScaledVectorKeySize) &&
         isCurveInside(g, room, GF::kRotCurve, EffectCurve::kAngleKeySize);
}

bool uEffectVFR::isEntryEnabled(u32 e) const {
  const rEffectList* list = getList();
  if (!list || e >= list->mListNum) return false;
  const BuildEntryBlocks b = entryBlocksOf(*list, e);
  // A generator block shorter than its fields is not an entry that plays.
  if (!b.mpBlock[0] || b.mRoom[0] < GeneratorField::kSize) return false;
  const sEffectVFR* effects = sEffectVFR::get();
  const u32 exclusion = getExclusionTrait() | (effects ? effects->mExclusionTrait : 0);
  // The entry's traits are the features its model-link record gives it.
  const EffectList::EntryResources* record = list->getRecord(e);
  return isEntryEnabledBy(exclusion, record ? record->mFeatures : 0, mGeneratorMask, b.mpBlock[0]);
}

bool uEffectVFR::sizeEntry(u32 e, u32* capacity, u32* recordSize) const {
  const rEffectList* list = getList();
  if (!list || e >= list->mListNum) return false;
  const BuildEntryBlocks b = entryBlocksOf(*list, e);
  const u32 type = b.mKind[1];
  const u32 base = getParticleBaseSize(type);
  if (!b.mpBlock[1] || base == 0 || b.mRoom[1] < ParticleField::kMinSize) return false;
  const u8* particle = b.mpBlock[1];
  PointCounts counts = entryPointCounts(type, particle);
  if (type == 16) counts.mHookSize = getCustomPartSize(particle);
  // A point chain needs points.
  if (isPointChainType(type) && counts.mCount == 0) return false;
  const u32 point = getPointBlockSize(type, counts);
  const u32 direction = getDirectionBlockSize(type, particle[ParticleField::kOptionByte]);
  const u32 envelope = getEnvelopeBlockSize(b.mKind[2], b.mpBlock[2] != nullptr);
  if (b.mpBlock[2] && b.mRoom[2] < 16) return false;
  if (b.mpBlock[3] && b.mRoom[3] < MotionField::kMinSize) return false;
  const u32 motion = b.mpBlock[3] ? getMotionBlockSize(b.mKind[3]) : 0;
  const ParticleLayout layout = layOutParticle(base, point, direction, envelope, motion, mParticleDataSize);
  if (layout.mSize > 0xFFFF) return false;
  const u32 raw = buildField<u16>(b.mpBlock[0], GeneratorField::kCapacity);
  u32 n = getGroupCapacity(b.mpBlock[0], getParticleVolume());
  // A pool thinned to nothing keeps one record: the entry still plays.
  if (n == 0 && raw != 0) n = 1;
  if (n != 0 && getGroupPoolSize(n, layout.mSize) == 0) return false;
  *capacity = n;
  *recordSize = u32(layout.mSize);
  return true;
}

void uEffectVFR::applyFollowRule(Group& group) const {
  bool follow = mMode & kConstUpdateMode;
  if (!follow && (getParent() || mpParentEffect.get())) {
    const bool motionFollows = group.mpMotionBlock && (group.mpMotionBlock[MotionField::kFlags] & 0xC);
    follow = motionFollows || (group.mState & 0xF80);
  }
  if (follow)
    group.mFlags |= Group::kFollow;
  else
    group.mFlags &= ~Group::kFollow;
}

void uEffectVFR::setForceUpdate(bool on) {
  setModeBit(kConstUpdateMode, on);
  for (Group& group : mGroups) applyFollowRule(group);
}

void uEffectVFR::initGroup(Group& group, u32 row) {
  using GF = GeneratorField;
  const u8* g = group.mpGenerator;
  const uEffectVFR* parent = mpParentEffect.get();
  const ChildRecord* child = parent && parent->isUnitGenerator() ? parent->getChildRecord(row) : nullptr;

  // 2. The seed, then every draw below runs on the group's own counter.
  s32 seed;
  if (child && (child->mOverride & 0x2)) {
    seed = child->mSeed;
  } else {
    const u32 n = std::min<u32>(g[GF::kSeedNum], GF::kSeedMax);
    seed = buildField<s32>(g, GF::kSeeds + 4 * (n < 2 ? 0 : ZeRandom::next() % n));
  }
  if (seed < 0) seed = s32(ZeRandom::next() & 0xFFF);
  group.mRandomStart = u16(seed);
  group.mRandomCounter = u32(seed);
  mpDrawCounter = &group.mRandomCounter;

  // 3. Flags.
  group.mFlags &= ~(Group::kWorldVectorSlot | Group::kWorldVectorSet | 0x20000u | Group::kHold);
  group.mState &= u16(~0xFF0u);
  if (g[GF::kProbeFlags] & 1) group.mFlags |= 0x20000;
  if (g[GF::kHoldKind] == 2) group.mFlags |= Group::kHold;

  // 4. Matrices.
  group.mBaseMatrix = ZeMatrix();
  group.mMatrix = group.mBaseMatrix;

  // 5. Random start values, in this order.
  {
    const f32 base = buildField<f32>(g, GF::kSizeFactor), range = buildField<f32>(g, GF::kSizeFactor + 4);
    const f32 u = drawRandomUnit();
    group.mSizeFactor = base + range * u;
  }
  {
    const RangePair delay{buildField<u16>(g, GF::kDelay), buildField<u16>(g, GF::kDelay + 2)};
    const u32 extra = delay.mRange ? drawRandomWord() % (u32(delay.mRange) + 1) : 0;
    group.mStartDelay = u16(std::min<u32>(delay.mBase + extra + mWaitFrame, 0xFFFF));
  }
  if (child && (child->mOverride & 0x4))
    group.mPosOffset = ZeVector3(child->mPosOffset[0], child->mPosOffset[1], child->mPosOffset[2]);
  else
    group.mPosOffset = drawRangeVector(*this, g, GF::kPosOffset);
  if (buildField<u32>(g, GF::kScaleCurve)) {
    const f32 x = drawRandomUnit(), y = drawRandomUnit(), z = drawRandomUnit();
    group.mBaseScale = ZeVector3(x, y, z);
    group.mState |= Group::kScaleCurve;
  } else {
    group.mBaseScale = drawRangeVector(*this, g, GF::kBaseScale);
  }
  if (buildField<u32>(g, GF::kEmitCurve)) {
    group.mEmitCurveSeed = drawRandomWord();
    group.mState |= Group::kEmitCurve;
  }
  if (buildField<u32>(g, GF::kShapeCurve)) group.mState |= Group::kShapeCurve;
  if (buildField<u32>(g, GF::kPosCurve)) {
    for (f32& s : group.mPosCurveSeed) s = drawRandomUnit();
    group.mState |= Group::kPosCurve;
  }
  if (buildField<u32>(g, GF::kRotCurve)) {
    for (u32& s : group.mRotCurveSeed) s = drawRandomWord();
    group.mState |= Group::kRotCurve;
  }

  // 6. Age, finish and end options, no texture yet.
  group.mAge = 0;
  group.mFlags &= ~0xE0000000u;
  group.mFlags |= u32(g[GF::kFinishOption] & 0x3) << 29;
  if (g[GF::kByDistance]) group.mFlags |= 0x80000000u;
  group.mTextureRef = 0;

  // 7. The matrices, and the emitter's start as its previous place.
  updateGroupMatrix(group);
  group.mPrevEmitterPos = ZeVector3(group.mMatrix.m[3].x, group.mMatrix.m[3].y, group.mMatrix.m[3].z);
  group.mEmitterMove = group.mPassMove = ZeVector3(0, 0, 0);

  // 8. What the particle block gives.
  if (const u8* p = group.mpParticleBlock) {
    using PF = ParticleField;
    const u32 option = buildField<u32>(p, PF::kOption);
    const u32 pass = child && (child->mOverride & 0x1) ? child->mPassBits : p[PF::kPassBits];
    const u32 layer = child && (child->mOverride & 0x20) ? child->mLayer & 0xF : option >> 28;
    group.mFlags = (group.mFlags & ~0xFFFu) | pass | (layer << Group::kChannelShift);
    RecordOptions r;
    r.mOption = option;
    r.mOptionByte = p[PF::kOptionByte];
    r.mbTextureOmit = mMode & kTextureOmitMode;
    r.mbTexture = buildField<u32>(p, PF::kTexture) != 0;
    r.mbSecondMap = group.mpResources && group.mpResources->mpTexture[1];
    r.mPatternBase = p[PF::kPatternBase];
    r.mPatternCount = p[PF::kPatternCount];
    u32 control = group.mFlags, draw = 0;
    applyRecordOptions(r, &control, &draw);
    group.mDrawFlags = draw;
    if (!r.mbTextureOmit) group.mTextureRef = buildField<u32>(p, PF::kTexture);
    group.mBlendKind = getBlendKind(p[PF::kBlend]);
    const DrawTypeInfo info = getDrawTypeInfo(group.mParticleType, r.mOptionByte);
    group.mDrawType = info.mDrawType;
    group.mFlags = control | info.mControl;
    if (info.mbAxisBirthFlag && (p[PF::kAxisCode] & 0xF) != 6) group.mBirthFlags |= 0x10000;
    const bool fadeForm = isFadeForm(group.mParticleType, r.mOptionByte);
    const bool worldVector = fadeForm || ((group.mParticleType == 16 || group.mParticleType == 18) && (r.mOptionByte & 1));
    if (worldVector && (r.mOptionByte & 0x80) && !(r.mOptionByte & 0x4))
      if (const u8* entry = getDirectionEntry(p, std::min<u32>(group.mParticleRoom, 0xFFFF))) initGroupWorldVector(entry, group);
  }

  // 9-10. The motion block's birth flag and path.
  if (const u8* m = group.mpMotionBlock) {
    if (m[MotionField::kFlags] & 0x10) group.mBirthFlags |= 0x200;
    if (group.mMotionKind >= 3 && group.mMotionKind <= 6) {
      if (child && (child->mOverride & 0x8))
        group.mPathVector = ZeVector3(child->mPathVector[0], child->mPathVector[1], child->mPathVector[2]);
      else
        group.mPathVector = drawRangeVector(*this, m, MotionField::kPathVector);
      if (child && (child->mOverride & 0x10)) {
        group.mPathLength = child->mPathLength;
      } else {
        const f32 base = buildField<f32>(m, MotionField::kPathLength), range = buildField<f32>(m, MotionField::kPathLength + 4);
        const f32 u = drawRandomUnit();
        group.mPathLength = base + range * u;
      }
      group.mPathExtent = group.mPathVector * group.mPathLength;
    }
  }

  // 11-12. The follow rule and the timers.
  applyFollowRule(group);
  resetGroupTimers(group);
}

bool uEffectVFR::initGroupLayout(Group& group, u32 e) {
  const rEffectList& list = *getList();
  const BuildEntryBlocks b = entryBlocksOf(list, e);
  group.mpGenerator = b.mpBlock[0];
  group.mpParticleBlock = b.mpBlock[1];
  group.mpFadeBlock = b.mpBlock[2];
  group.mpMotionBlock = b.mpBlock[3];
  group.mGeneratorRoom = b.mRoom[0];
  group.mParticleRoom = b.mRoom[1];
  group.mFadeRoom = b.mRoom[2];
  group.mMotionRoom = b.mRoom[3];
  group.mEmitMode = b.mKind[0];
  group.mParticleType = b.mKind[1];
  group.mFadeType = b.mKind[2];
  group.mMotionKind = b.mKind[3];
  group.mEntryIndex = u16(e);
  group.mIndex = u16(&group - mGroups.data());
  if (!areGeneratorCurvesInside(group.mpGenerator, b.mRoom[0])) return false;
  // A faded form needs its fade block.
  if (isFadeForm(group.mParticleType, group.mpParticleBlock[ParticleField::kOptionByte])) {
    if (!group.mpFadeBlock) return false;
    // ... and its distance-fade record inside the particle block.
    const u32 at = buildField<u16>(group.mpParticleBlock, ParticleField::kDistanceFadeAt);
    if (at == 0 || at + FadeField::kSize > group.mParticleRoom) return false;
  }
  const u32 type = group.mParticleType;
  const u8* p = group.mpParticleBlock;
  const PointCounts counts = entryPointCounts(type, p);
  PointCounts sized = counts;
  if (type == 16) sized.mHookSize = getCustomPartSize(p);
  const u32 base = getParticleBaseSize(type);
  const ParticleLayout layout = layOutParticle(base, getPointBlockSize(type, sized),
                                               getDirectionBlockSize(type, p[ParticleField::kOptionByte]),
                                               getEnvelopeBlockSize(group.mFadeType, group.mpFadeBlock != nullptr),
                                               group.mpMotionBlock ? getMotionBlockSize(group.mMotionKind) : 0, 0);
  group.mBlockOffset[0] = u16(layout.mPointOffset);
  group.mBlockOffset[1] = u16(layout.mDirectionOffset);
  group.mBlockOffset[2] = u16(layout.mEnvelopeOffset);
  group.mBlockOffset[3] = u16(layout.mMotionOffset);
  group.mLayoutSize = u32(layout.mSize);
  group.mpResources = list.getRecord(e);
  group.mpSoundRequest = group.mpResources ? group.mpResources->mpSoundRequest : nullptr;
  group.mFlags &= ~Group::kUnitGeneratorGroup;
  initGroup(group, u32(group.mIndex));
  setTransMode(getTransMode() | (group.mFlags & 0xFF));
  return bindGroupMemory(group);
}

bool uEffectVFR::bindGroupMemory(Group& group) {
  // Only a missing resource refuses; render targets bind.
  if (group.mpResources && (group.mpResources->mMissing & 0x7FFF)) return false;
  const u32 type = group.mParticleType;
  if (type == 8) {
    sGpuParticle* gpu = sGpuParticle::get();
    group.mpGpuBatch = gpu ? gpu->createBatch(group.mCapacity) : nullptr;
    if (!group.mpGpuBatch) {
      mMode |= kSharedMissing;
      return false;
    }
  }
  const u8* p = group.mpParticleBlock;
  const u32 points = p ? entryPointCounts(type, p).mCount : 0;
  const u32 scratch = !p ? 0 : type == 16 ? getCustomScratchSize(p) : getDrawScratchNeed(type, p, points);
  // A shape band whose work record the effect system's slices cannot hold
  // would leave every group of the unit without one: its entry is refused.
  const sEffectVFR* effects = sEffectVFR::get();
  if (type == 6 && effects && scratch > effects->getTempBuffSize()) return false;
  // The move-type data.
  size_t extra = 0;
  if (const u8* m = group.mpMotionBlock) {
    switch (group.mMotionKind) {
      case 3: {
        // One length a sample over the path's segments; a path the strips do
        // not have, or no samples, gives a zero-sized (zero) table.
        const u32 word = buildField<u32>(m, MotionField::kPathWord);
        const u32 samples = buildField<u16>(m, MotionField::kSamples);
        const cResource* strip = group.mpResources ? group.mpResources->mpMoveStrip : nullptr;
        const rEffectStrip* paths =
            strip && strip->isKindOf(&rEffectStrip::DTI) ? static_cast<const rEffectStrip*>(strip) : nullptr;
        extra = getPathTableSize(getPathSampleCount(paths, word, std::max<u32>(samples, 1)));
        // A path on the parent model is measured every step from its posed
        // points, which live behind the table.
        if (paths && getParent() && (mControl & kStatusParentModel) && (word & 0x4000))
          extra += size_t(paths->getPointNum(word >> 16)) * sizeof(ZeVector3);
        break;
      }
      case 4:
        // The group chain: its record, the velocities and two position
        // buffers (16 + 64 a point alone is too short for fewer than 7).
        extra = std::max(16 + size_t(m[MotionField::kJointCount]) * 64,
                         getGroupChainSize(m[MotionField::kJointCount]));
        break;
      case 5:
        if (buildField<u16>(m, MotionField::kSubBlock) == 0 ||
            buildField<u16>(m, MotionField::kSubBlock) >= group.mMotionRoom)
          return false;
        break;
      default:
        break;
    }
  }
  // The simulated chains of types 12-14: a record a particle slot behind
  // the move-type data, then each record's points (a rope's and a jitter's
  // with their second vectors).
  static_assert(sizeof(EffectChain::Record) % 16 == 0, "the points behind the records stay 16-byte aligned");
  size_t chainAt = 0;
  u32 perRecord = 0;
  u8 chainMode = EffectChain::Record::kNone, chainPoints = 0;
  if (type >= 12 && type <= 14 && p && group.mParticleRoom > getChainWordAt(type) + 6) {
    chainMode = p[getChainWordAt(type) + 6];
    chainPoints = p[getChainWordAt(type) + 1];
    if (chainMode != EffectChain::Record::kNone && chainPoints) {
      const bool seconds = chainMode == EffectChain::Record::kRope || chainMode == EffectChain::Record::kJitter;
      perRecord = u32(chainPoints) * (seconds ? 2 : 1);
      chainAt = (extra + 15) & ~size_t(15);
      extra = chainAt + size_t(group.mCapacity) * (sizeof(EffectChain::Record) + perRecord * sizeof(ZeVector4));
    }
  }
  if (extra > kGroupPoolMax) return false;
  if (extra) {
    group.mpExtra = static_cast<u8*>(allocWork(u32(extra)));
    if (!group.mpExtra) return false;
    std::memset(group.mpExtra, 0, extra);
    group.mExtraSize = u32(extra);
    mGeneratorBuffSize += u32(extra);
  }
  group.mpChainRecords = nullptr;
  if (perRecord) {
    auto* records = reinterpret_cast<EffectChain::Record*>(group.mpExtra + chainAt);
    auto* points = reinterpret_cast<ZeVector4*>(records + group.mCapacity);
    for (u32 i = 0; i < group.mCapacity; ++i) {
      records[i].mMode = chainMode;
      records[i].mPointNum = chainPoints;
      records[i].mpPoints = points + size_t(i) * perRecord;
    }
    group.mpChainRecords = records;
  }
  mDrawScratchSize = std::max(mDrawScratchSize, scratch);
  return true;
}

bool uEffectVFR::initUnitGeneratorGroup(u32 enabled) {
  const rEffectList& list = *getList();
  Group& group = mGroups[0];
  group.mpGenerator = list.getBlock(list.mUnitGeneratorType, &group.mGeneratorRoom);
  group.mpMotionBlock = list.getBlock(list.mUnitMoveType, &group.mMotionRoom);
  if (!group.mpGenerator || group.mGeneratorRoom < GeneratorField::kSize ||
      !areGeneratorCurvesInside(group.mpGenerator, group.mGeneratorRoom))
    return false;
  if (group.mpMotionBlock && group.mMotionRoom < MotionField::kMinSize) return false;
  group.mEmitMode = u8(rEffectList::kindOf(list.mUnitGeneratorType));
  group.mParticleType = u8(rEffectList::kUnitGeneratorParticleType);
  group.mMotionKind = u8(rEffectList::kindOf(list.mUnitMoveType));
  group.mBlockOffset[3] = u16(kRiddenRecordSize);
  group.mpResources = list.getRecord(list.mListNum);
  group.mFlags |= Group::kUnitGeneratorGroup;
  mRelationType = u8((buildField<u32>(group.mpGenerator, GeneratorField::kModeWord) >> 4) & 0xF);
  mEndType = group.mpGenerator[GeneratorField::kEndType];
  initGroup(group, 0);
  auto* records = static_cast<ChildRecord*>(mpSharedWork);
  for (u32 e = 0, n = 0; e < list.mListNum && n < enabled; ++e) {
    if (!isEntryEnabled(e)) continue;
    ChildRecord* r = new (&records[n++]) ChildRecord;
    r->mEntryIndex = u16(e);
  }
  return bindGroupMemory(group);
}

bool uEffectVFR::buildGroups() {
  const rEffectList* list = getList();
  // Groups a caller placed by hand (no list) count as built.
  if (!list) {
    if (!mGroups.empty()) return true;
    mMode |= kNothingToPlay;
    return false;
  }
  releaseGroups();
  // 1. The timing state.
  mRemainingLife = mLifeFrame;
  mControl &= 0xFFFFu & ~kStatusParentLost;
  mMode = (mMode & ~(kSleepMode | kRestartFlag | kEndRequest | kMaskFailures)) | kModeStart | kRiddenBorn;
  mTimeInterpolationRate = 1.0f;
  mTimer = 0;
  // 2-3. Entries and the unit generator.
  const bool hasUnitGenerator = rEffectList::kindOf(list->mUnitGeneratorType) != 0 && !(mMode & kUGInvalidMode);
  // A list of no entries has nothing to play: the unit ends at its next move.
  if (list->mListNum == 0 && !hasUnitGenerator) {
    mMode |= kNothingToPlay;
    return false;
  }
  mMode &= ~u32(kUnitGeneratorMode);
  u32 ridden = 0;
  mFamilySerial = 0;
  if (hasUnitGenerator) {
    if (uEffectVFR* parent = mpParentEffect.get()) {
      ridden = kRiddenRecordSize + getMotionBlockSize(rEffectList::kindOf(list->mUnitMoveType));
      mFamilySerial = parent->mFamilySerial;
    } else {
      mMode |= kUnitGeneratorMode;
      const sEffectVFR* effects = sEffectVFR::get();
      mFamilySerial = effects ? effects->getFrameCount() : 0;
    }
  }
  // 4. The enabled entries.
  u32 enabled = 0;
  for (u32 e = 0; e < list->mListNum; ++e) enabled += isEntryEnabled(e);
  if (enabled == 0) {
    mMode |= kNothingToPlay;
    return false;
  }
  auto fail = [this](u32 bit) {
    releaseGroups();
    mGeneratorNum = mGeneratorMoveNum = mChildUnitGeneratorNum = 0;
    mMode |= bit;
    return false;
  };
  // 5. A unit generator: one group and a child record per entry.
  if (mMode & kUnitGeneratorMode) {
    const size_t head = getGroupHeadSize(1);
    mpGroupBlock = static_cast<u8*>(allocWork(u32(head + sizeof(ChildRecord) * enabled)));
    if (!mpGroupBlock) return fail(kOutOfMemory);
    mGroups = placeGroups(mpGroupBlock, 1);
    initGroup(mGroups[0], nullptr, 0, 0);
    mGeneratorNum = mGeneratorMoveNum = 1;
    mChildUnitGeneratorNum = u16(enabled);
    mGeneratorBuffSize = u32(sizeof(Group));
    mpSharedWork = mpGroupBlock + head;
    mDrawScratchSize = 0;
    mpDrawCounter = &mDrawCounter;
    if (!initUnitGeneratorGroup(enabled)) return fail(kSetupFailed);
    mpDrawCounter = &mDrawCounter;
    mControl |= kStatusBuilt;
    return true;
  }
  // 6. Every entry sized; counts and sizes in size_t, each pool at most 4 MiB.
  // The sizes are taken again when the pools are laid out, so the build
  // holds no list of its own.
  size_t pools = 0;
  for (u32 e = 0; e < list->mListNum; ++e) {
    if (!isEntryEnabled(e)) continue;
    u32 capacity = 0, size = 0;
    if (!sizeEntry(e, &capacity, &size)) {
      mMode |= kNothingToPlay;
      return false;
    }
    pools += getGroupPoolSize(capacity, size);
  }
  const size_t head = getGroupHeadSize(enabled);
  const size_t riddenSize = (size_t(ridden) + 15) & ~size_t(15);
  const size_t total = head + pools + riddenSize;
  if (total > 0xFFFFFFF0u) return fail(kOutOfMemory);
  // 7. One block for the groups, the pools and the ridden record.
  mpGroupBlock = static_cast<u8*>(allocWork(u32(total)));
  if (!mpGroupBlock) return fail(kOutOfMemory);
  std::memset(mpGroupBlock, 0, total);
  mGroups = placeGroups(mpGroupBlock, enabled);
  mGeneratorNum = mGeneratorMoveNum = u16(enabled);
  mChildUnitGeneratorNum = 0;
  mGeneratorBuffSize = u32(pools + riddenSize + sizeof(Group) * enabled);
  mDrawScratchSize = 0;
  size_t at = head;
  u32 row = 0;
  for (u32 e = 0; e < list->mListNum; ++e) {
    if (!isEntryEnabled(e)) continue;
    u32 capacity = 0, size = 0;
    sizeEntry(e, &capacity, &size);
    Group& group = mGroups[row++];
    u8* pool = capacity ? mpGroupBlock + at : nullptr;
    initGroup(group, pool, size, capacity);
    group.mpPool = pool;
    group.mEntryIndex = u16(e);
    at += getGroupPoolSize(capacity, size);
  }
  mpSharedWork = ridden ? mpGroupBlock + at : nullptr;
  mpDrawCounter = &mDrawCounter;
  // 8. Each group bound to its entry.
  for (Group& group : mGroups)
    if (!initGroupLayout(group, group.mEntryIndex)) return fail(kSetupFailed);
  mpDrawCounter = &mDrawCounter;
  mControl |= kStatusBuilt;
  return true;
}

uEffectVFR::GroupSpan uEffectVFR::placeGroups(u8* block, u32 groupNum) {
  Group* groups = reinterpret_cast<Group*>(block);
  for (u32 i = 0; i < groupNum; ++i) new (&groups[i]) Group;
  return {groups, groupNum};
}

void uEffectVFR::releaseGroups() {
  for (Group& group : mGroups) {
    releaseGroup(group);
    if (group.mpGpuBatch) group.mpGpuBatch->mFlags = 1;
    group.mpGpuBatch = nullptr;
    freeWork(group.mpExtra);
    group.mpExtra = nullptr;
    group.mpChainRecords = nullptr;
    if (mbHandPools) freeWork(group.mpPool);
    group.mpPool = nullptr;
  }
  mbHandPools = false;
  for (Group& group : mGroups) group.~Group();
  mGroups = {};
  freeWork(mpGroupBlock);
  mpGroupBlock = nullptr;
  mpSharedWork = nullptr;
  mGeneratorNum = mGeneratorMoveNum = mChildUnitGeneratorNum = 0;
  mGeneratorBuffSize = 0;
  mDrawScratchSize = 0;
  mKillNo = 0;
  mpDrawCounter = &mDrawCounter;
}
