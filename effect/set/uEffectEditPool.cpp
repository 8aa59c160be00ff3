// One element's pool and frame: the list-entry filter, the pool's size and
// threading, the element's extras and run-time reset, the emission
// durations, taking and killing particles, the release, and the world
// matrix, origin and direction every step refreshes.
#include <cmath>
#include <cstring>

#include "core/unit/uCoord.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectAnimation.h"
#include "effect/resource/rEffectStrip.h"
#include "effect/system/sGpuParticle.h"
#include "effect/set/RecordField.h"
#include "effect/set/uEffectEdit.h"

using effectset::ElementWork;
using effectset::field;
using effectset::roundUp16;
using effectset::Particle;

namespace {

// The emission timer from base, range and drift, with the accumulator
// that drifts inside the range.
u16 pickDuration(uEffectEdit& unit, u16 base, u16 range, f32 drift, f32* accumulator) {
  // Without drift each call draws at random. With drift the value walks from one end of the range
  // to the other and stays there: base 10, range 5, drift 2 gives 10, 12, 14, then 15 from there
  // on. The accumulator stops moving once the sum leaves the range.
  if (drift == 0.0f) return u16(unit.randomRange(base, range));
  const f32 sum = f32(base) + *accumulator;
  // An infinity or NaN has no integer value, so it is replaced by plus or minus 2^40, which the
  // two tests below clamp. Positive infinity ends at base + range, negative infinity and NaN at
  // base.
  const s64 c = std::isfinite(sum) ? s64(sum) : (sum > 0 ? s64(1) << 40 : -(s64(1) << 40));
  if (c < base) return base;
  if (c > s64(base) + range) return u16(base + range);
  *accumulator += drift;
  return u16(c);
}

}  // namespace

// A negative number is a wildcard on either side. A unit with group 2 and material -1 accepts
// entries of group 2 and entries with a negative group, and refuses group 3.
bool uEffectEdit::passesEntryFilter(const rEffectSetDataList::Entry& entry) const {
  if (mGroupNo < 0 && mMaterialNo < 0) return true;
  if (entry.mGroupNo >= 0 && mGroupNo >= 0 && entry.mGroupNo != mGroupNo) return false;
  if (entry.mMaterialNo >= 0 && mMaterialNo >= 0 && entry.mMaterialNo != mMaterialNo) return false;
  return true;
}

bool uEffectEdit::calcPoolSize(const u8* param, u32* capacity, u32* recordSize) const {
  const u32 type = param[rEffectSetData::kRecType];
  // Out-of-range codes are refused before composeParticle reads the record. On false neither
  // output has been written, so callers must check the result first.
  if (type >= 16 || param[rEffectSetData::kRecLifeMode] > effectset::kLifeNoBlock ||
      param[rEffectSetData::kRecRelationKind] >= effectset::kRelationUnset)
    return false;
  *recordSize = effectset::composeParticle(param).recordSize;
  u32 n = field<u16>(param, kParamCapacity);
  // Decrease mode cuts the pool to 9/16, rounded down, for elements that spawn more than one
  // particle at a time: 100 becomes 56.
  if ((mControl & kDecreaseMode) && field<u16>(param, kParamSpawnBase) > 1) n = n * 9 / 16;
  *capacity = n;
  return true;
}

void uEffectEdit::initElementWork(ElementWork* element, u8* pool, u32 recordSize, u32 capacity) {
  // Mode bits 0 and 1 survive; the rest start clear.
  const u8 mode = u8(element->mMode & 0x3);
  *element = ElementWork();
  element->mMode = mode;
  element->mType = effectset::kMotion;
  element->mLifeMode = effectset::kLifeNoBlock;
  element->mRecordSize = u16(recordSize);
  element->mCapacity = u16(capacity);
  element->mState = ElementWork::kStateInitial;
  // Both lists stay empty in this case, so takeParticle returns null from the start.
  if (!pool || capacity == 0) return;
  for (u32 i = 0; i < capacity; ++i) {
    // The records lie recordSize bytes apart, with the Particle header at the start of each and
    // its blocks behind it. The offset is computed in 64 bits so that a large pool does not wrap.
    auto* p = new (pool + u64(i) * recordSize) Particle();
    p->mPoolIndex = u16(i);
    // Pushed in index order, so a fresh pool hands out particle 0 first.
    effectlist::pushBack<Particle>({element->mpFreeFirst, element->mpFreeLast}, p);
  }
}

// Returns false when the element cannot run: a missing resource, no GPU batch, or no relation
// buffer where one is needed. The type, relation kind, capacity and parameter pointers must be set
// before the call, since the sizes derive from them.
bool uEffectEdit::setupElementExtras(ElementWork* element) {
  const rEffectSetData::ResourceLinks* links = element->mpLinks;
  if (links && links->mMissing) return false;
  const u8* param = element->mpParam;
  switch (element->mType) {
    case effectset::kPointChain:
    case effectset::kPointQuads:
    case effectset::kPointBand:
    case effectset::kPathChain:
    case effectset::kDirectedChain:
      // 64 bytes per point, so 10 points need 640.
      element->mScratchSize = 64u * param[effectset::kParamPointNum];
      break;
    case effectset::kRing: {
      // Segments first to last, plus one closing point; a range that runs
      // backwards gives no scratch rather than a wrapped size.
      const s32 segments = s32(field<u16>(param, kParamRingLastSegment)) - field<u16>(param, kParamRingFirstSegment);
      // First 0 and last 8 give 32 * 10 = 320 bytes. A last segment one below the first still gets
      // the 32 bytes of the closing point, and anything lower gets 0.
      element->mScratchSize = segments >= -1 ? u32(32 * (segments + 2)) : 0;
      break;
    }
    default:
      element->mScratchSize = 0;
      break;
  }
  if (element->mType == effectset::kGpuParticle) {
    const auto* animation = links ? dynamic_cast<const rEffectAnimation*>(links->mpPrimary) : nullptr;
    if (!animation || !animation->getPatternList(0)) return false;
    sGpuParticle* gpu = sGpuParticle::get();
    // The batch is sized by the pool's capacity. A missing manager or a refused batch sets
    // kFailGpuBatch in mControl, which tells this failure apart from a missing animation.
    element->mpGpuBatch = gpu ? gpu->createBatch(element->mCapacity) : nullptr;
    if (!element->mpGpuBatch) {
      mControl |= kFailGpuBatch;
      return false;
    }
  }
  const u8* relation = element->mpRelationParam;
  element->mpHitParam = nullptr;
  // The hit parameters sit behind the kind's own parameters in the same record, so their offset
  // depends on the kind. The pointer borrows from the record and is never freed here; kinds
  // without hits keep it null.
  if (relation) switch (element->mRelationKind) {
      case effectset::kLinearHit:
      case effectset::kDampedHit:
      case effectset::kOrbitHit:
        element->mpHitParam = relation + 48;
        break;
      case effectset::kStripPathHit:
        element->mpHitParam = relation + 144;
        break;
      case effectset::kPointPathHit:
        element->mpHitParam = relation + 128;
        break;
      default:
        break;
    }
  u64 size = 0;
  switch (element->mRelationKind) {
    case effectset::kStripPath:
    case effectset::kStripPathHit: {
      const rEffectStrip* strip = links ? links->mpRelationStrip : nullptr;
      if (!strip || !relation) return false;
      const u32 segments = getStripSegmentCount(*element);
      // A path of no segment has nothing to follow: the element fails
      // rather than run without its buffer.
      if (segments == 0) return false;
      // Four bytes per segment, rounded up to 16: 5 segments take 20 bytes and reserve 32.
      size = roundUp16(4 * u64(segments));
      const u32 word = field<u32>(relation, 112);
      // With a model and this bit set, another 16 bytes per point of the strip follow the segment
      // table. The low byte of the word selects which strip's points are counted.
      if (getModel() && (word & 0x400000)) size += roundUp16(16 * u64(strip->getPointNum(word & 0xFF)));
      break;
    }
    case effectset::kPointPath:
    case effectset::kPointPathHit:
      // A fixed 80 bytes plus 48 per unit of the count byte: a count of 3 gives 224. Without
      // relation parameters the size is 0 and the element goes on without a buffer.
      size = relation ? 48u * relation[29] + 80 : 0;
      break;
    default:
      return true;
  }
  if (size == 0) return true;
  if (size > 0xFFFFFFF0u) return false;
  void* buffer = allocWork(u32(size));
  if (!buffer) return false;
  // Cleared so that the path code starts from zeros. The element owns this buffer, and
  // releaseElement returns it through freeWork.
  std::memset(buffer, 0, size);
  mWorkSize += u32(size);
  element->mpRelationBuffer = element->mpRelationCursor = static_cast<u8*>(buffer);
  return true;
}

void uEffectEdit::resetElementRuntime(ElementWork* element, const u8* param, const u8* lifeParam, bool listRecord) {
  if (param) {
    const u32 period = listRecord ? kListPeriod : kParamPeriod, interval = listRecord ? kListInterval : kParamInterval;
    // These offsets have to agree with the ones pickEmissionPeriod and pickEmissionInterval read,
    // because the accumulators seeded here are advanced there.
    const u32 periodDrift = listRecord ? 128 : 144, intervalDrift = listRecord ? 132 : 148;
    // A falling drift starts at the top of the range, a rising one at the base. Base 10, range 5,
    // drift -2 thus yields 15, 13, 11 and then 10.
    element->mPeriodDrift = field<f32>(param, periodDrift) < 0 ? f32(field<u16>(param, period + 2)) : 0.0f;
    element->mIntervalDrift = field<f32>(param, intervalDrift) < 0 ? f32(field<u16>(param, interval + 2)) : 0.0f;
  }
  const bool frameLife =
      element->mLifeMode == effectset::kLifeFrameAlpha || element->mLifeMode == effectset::kLifeFrameColour;
  // The hold bit is read for the two frame life modes only. For other modes the flag is cleared,
  // so a value from an earlier run does not linger.
  const bool hold = frameLife && lifeParam && (field<u32>(lifeParam, kLifeHoldWord) & 1);
  element->mMode = u8(hold ? (element->mMode | ElementWork::kModeHold) : (element->mMode & ~ElementWork::kModeHold));
  // Restarting from the seed makes the element's random sequence repeat after each reset.
  element->mRandomCounter = element->mSeed;
  element->mRelationPrepared = 0;
  // A neutral pose, facing +Z, until updateElementFrame computes the real one.
  static constexpr f32 kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::memcpy(element->mWorldMatrix, kIdentity, sizeof kIdentity);
  element->mDirection[0] = element->mDirection[1] = 0;
  element->mDirection[2] = 1;
}

void uEffectEdit::pickEmissionPeriod(ElementWork* element, const u8* param, const u8* list) {
  // The list record takes precedence over the element's own parameters. With neither, the timer
  // becomes 0.
  const u8* r = list ? list : param;
  if (!r) {
    element->mEmitTimer = 0;
    return;
  }
  const u32 at = list ? kListPeriod : kParamPeriod;
  element->mEmitTimer = pickDuration(*this, field<u16>(r, at), field<u16>(r, at + 2),
                                     field<f32>(r, list ? 128 : 144), &element->mPeriodDrift);
}

void uEffectEdit::pickEmissionInterval(ElementWork* element, const u8* param, const u8* list) {
  const u8* r = list ? list : param;
  if (!r) {
    element->mEmitTimer = 0;
    return;
  }
  const u32 at = list ? kListInterval : kParamInterval;
  element->mEmitTimer = pickDuration(*this, field<u16>(r, at), field<u16>(r, at + 2),
                                     field<f32>(r, list ? 132 : 148), &element->mIntervalDrift);
}

// Takes the head of the free list and appends it to the live list, so live particles run from
// oldest to newest. Returns null when the pool is used up.
Particle* uEffectEdit::takeParticle(ElementWork* element) {
  Particle* p = effectlist::popFront<Particle>({element->mpFreeFirst, element->mpFreeLast});
  if (!p) return nullptr;
  // The clear below wipes the whole record, index and list links included. The index is therefore
  // saved and restored, and the particle is linked into the live list only afterwards.
  const u16 index = p->mPoolIndex;
  std::memset(static_cast<void*>(p), 0, element->mRecordSize);
  p->mPoolIndex = index;
  effectlist::pushBack<Particle>({element->mpLiveFirst, element->mpLiveLast}, p);
  // In burst numbering, particles taken while mBurstsEmitted is unchanged share one ordinal;
  // otherwise the ordinal follows the element's emitted count.
  p->mOrdinal = (element->mMode & ElementWork::kModeBurstNumbering) ? element->mBurstsEmitted : element->mEmitted;
  p->mAlive = 1;
  return p;
}

void uEffectEdit::releaseParticleLight(Particle* particle) {
  cUnitHandle& handle = *particle->block<cUnitHandle>(effectset::kLightUnitAt);
  cUnit* light = handle.get();
  if (!light) return;
  const u32 state = light->getState();
  // A light in another state is not killed again, and its handle is left as it is.
  if (state == cUnit::kStateInit || state == cUnit::kStateActive) {
    light->kill();
    handle.clear();
  }
}

void uEffectEdit::killAllParticles(ElementWork* element) {
  if (element->mType == effectset::kLightUnit)
    for (Particle* p = element->mpLiveFirst; p; p = p->mpNext) releaseParticleLight(p);
  while (Particle* p = element->mpLiveFirst) effectset::retireParticle(*element, p);
}

// Gives back what the element holds outside its pool: lights, GPU batch and relation buffer. The
// particles stay in the live list. Clearing the pointers makes a second call skip the batch and
// the buffer.
void uEffectEdit::releaseElement(ElementWork* element) {
  if (element->mType == effectset::kLightUnit)
    for (Particle* p = element->mpLiveFirst; p; p = p->mpNext) releaseParticleLight(p);
  if (element->mpGpuBatch) {
    element->mpGpuBatch->mFlags = 1;
    element->mpGpuBatch = nullptr;
  }
  if (element->mpRelationBuffer) {
    freeWork(element->mpRelationBuffer);
    element->mpRelationBuffer = element->mpRelationCursor = nullptr;
  }
}

void uEffectEdit::updateElementFrame(ElementWork* element) {
  ZeVector3 axis;
  // Code 6 takes the direction from the unit itself, from a different member depending on whether
  // a parent matrix is set.
  if (element->mAxisCode == 6)
    axis = mpJointMatrix ? mDirectionVec : mDir;
  else
    uEffectVFR::getAxisByCode(&axis, element->mAxisCode);
  const ZeVector3 offset(element->mOffset[0], element->mOffset[1], element->mOffset[2]);
  ZeVector3 origin, direction;
  ZeMatrix world;
  if (mpJointMatrix) {
    const ZeMatrix* source = mpJointMatrix;
    if (uCoord* model = element->mJoint >= 0 ? getModel() : nullptr) {
      const ZeMatrix& joint = model->getJointMatrix(element->mJoint);
      // An unmapped joint answers the model's own matrix: the parent stays.
      if (&joint != &model->mWorldMat) source = &joint;
    }
    world = *source;
    const ZeVector3 r0(world.m[0].x, world.m[0].y, world.m[0].z), r1(world.m[1].x, world.m[1].y, world.m[1].z),
        r2(world.m[2].x, world.m[2].y, world.m[2].z);
    // Multiplying the axis by the matrix rows turns it into world space: axis (0, 0, 1) becomes
    // the third row. Scale in the matrix changes the length, so it is normalised unless it is
    // close to zero.
    direction = r0 * axis.x + r1 * axis.y + r2 * axis.z;
    const f32 length = std::sqrt(direction.lengthSq());
    if (length >= kTinyLength) direction = direction * (1.0f / length);
    origin = world.transformPoint(offset + mOffsetVec);
  } else {
    direction = axis;
    // Without a parent matrix the offset is added as it stands. The alignment rotation built below
    // goes into the world matrix but does not turn the origin.
    origin = offset + mPos;
    const u32 entryKind = element->mMode >> ElementWork::kModeEntryKindShift;
    const u32 alignment = element->mEmitBytes[1];
    if (entryKind != 1 && (mDirectionFlag & 1) && alignment != 6)
      makeAxisRotation(alignment, direction, &world);
    else
      world = ZeMatrix::identity();
    // Set after the branch, because both paths fill the whole matrix and would overwrite the
    // position.
    world.m[3] = ZeVector4(mPos.x, mPos.y, mPos.z, 1);
  }
  std::memcpy(element->mWorldMatrix, &world, sizeof element->mWorldMatrix);
  std::memcpy(element->mOrigin, &origin, sizeof element->mOrigin);
  std::memcpy(element->mDirection, &direction, sizeof element->mDirection);
}
