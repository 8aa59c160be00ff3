// Effect unit base: the list reference, the placement, the groups and the
// frame step's hooks.
#include "effect/particle/uEffectVFR.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "core/app/sMain.h"
#include "core/object/ZePropertyList.h"
#include "core/memory/ZeAllocator.h"
#include "effect/particle/rEffectList.h"
#include "effect/system/sEffectVFR.h"
#include "render/trans/cTrans.h"
#include "resource/cResource.h"

// Drives one effect through its life: a set-up call places the unit and hands its list to
// setEffectList, which builds the groups at once or, in scheduler mode, leaves that to the first
// move(). Per frame, move() turns elapsed time into whole effect steps plus a carried fraction,
// counts down the life and emits the groups. The follow pass then runs once, in move(), moveLast()
// or moveAfter() according to the mode bits. The three share the mode word, the control word and
// the group array, and a unit with nothing left to do goes through sleepOrKill().
ZE_DTI_DEFINE(uEffectVFR, uCoord, 0, 0)


namespace {

constexpr u32 kWorkAlignment = 32;

// Falls back to 60 when there is no main system as well, so callers may divide by the result.
f32 mainFrameRate() {
  const sMain* main = sMain::get();
  // A frame rate of 0 or less (a clock that has not run yet) counts as 60.
  return main && main->mFps > 0.0f ? main->mFps : 60.0f;
}


}  // namespace

uEffectVFR::uEffectVFR() {
  mBaseFps = mainFrameRate();
  if (sEffectVFR* effects = sEffectVFR::get()) {
    mUnitSerial = effects->nextSerial();
    // The level goes into bits 12-15 and leaves the axis type alone: a system volume of 5 clamps
    // to 2, so the initial control word 6 becomes 0x2006. Without an effect system the level is 2
    // too.
    const u32 level = u32(std::clamp<s32>(effects->mEffectVolume, 0, 2));
    mControl = (mControl & ~0xF000u) | (level << 12);
  } else {
    mControl = (mControl & ~0xF000u) | (2u << 12);
  }
}

uEffectVFR::~uEffectVFR() {
  // The hook of this class, not a derived one's: those are gone already.
  uEffectVFR::releaseGroups();
  // Dropping a held list calls releaseGroups() a second time, as clear() also does, so that hook
  // has to accept a unit whose groups are already released.
  setEffectList(nullptr);
}

// Setting the list already held returns at once and builds nothing anew. Otherwise the order
// matters: groups point into the blocks of the old list, so they are released while its reference
// is still held.
void uEffectVFR::setEffectList(cResource* list) {
  if (list == mpEffectList) return;
  // A resource that is not an effect list is only held (the name reads it):
  // groups a caller placed stay.
  const bool effectList = list && list->isKindOf(&rEffectList::DTI);
  if (effectList || !list) {
    releaseGroups();
    mControl &= ~kStatusBuilt;
  }
  if (list) list->addRef();
  if (mpEffectList) mpEffectList->release();
  mpEffectList = list;
  if (effectList) {
    setTransMode(0);
    const f32 fps = static_cast<rEffectList*>(list)->getBaseFps();
    if (fps > 0.0f) mBaseFps = fps;
    // A unit in scheduler mode keeps the built bit clear here and builds in its next move().
    // Elsewhere a failed build takes the bit back, so move() tries once more and ends the unit if
    // that fails too.
    if (!(mMode & kSchedulerMode)) {
      mControl |= kStatusBuilt;
      if (!buildGroups()) mControl &= ~kStatusBuilt;
    }
  } else if (!list) {
    // This is one of the failure bits: once the unit has no groups, move() ends it instead of
    // letting it idle. restart() clears the bit.
    mMode |= kNothingToPlay;
    mBaseFps = mainFrameRate();
  }
}

// The spawn calls of the game's effect systems: what they asked for is kept
// beside the placement.
void uEffectVFR::setupOnJoint(cResource* list, cUnit* parent, s32 joint) {
  setupOnJoint(list, mGeneratorMask[0], mGeneratorMask[1], mDir, parent, joint, mOfs, mOrder, getAxisType());
}

// The short placements keep their arguments in the mPlace fields and pass on the masks as they
// stand, so setup() has to come before them if the masks are to differ from the current ones.
void uEffectVFR::setupAtPos(cResource* list, const ZeVector3& position, const ZeVector3& direction, u32 relation,
                            u8 axisType) {
  mPlacePos = position;
  mPlaceDir = direction;
  mRelationType = u8(relation);
  setupAtPos(list, mGeneratorMask[0], mGeneratorMask[1], direction, position, mOrder, axisType);
}

void uEffectVFR::attachOnModel(cResource* list, const ZeMatrix& matrix, const ZeVector3& offset, u32 relation) {
  mPlaceMatrix = matrix;
  // Row 3 of the matrix is its translation, so the kept position is the matrix origin without the
  // offset.
  mPlacePos = ZeVector3(matrix.m[3].x, matrix.m[3].y, matrix.m[3].z);
  mPlaceOffset = offset;
  mRelationType = u8(relation);
  attachByMatrix(list, mGeneratorMask[0], mGeneratorMask[1], matrix, offset, mOrder);
}

void uEffectVFR::attachAtPos(cResource* list, const ZeVector3& position, const ZeVector3& offset, u32 relation) {
  mPlacePos = position;
  mPlaceOffset = offset;
  mRelationType = u8(relation);
  attachAtPos(list, mGeneratorMask[0], mGeneratorMask[1], ZeQuaternion{}, position, mOrder);
  // The long form takes no offset, so it is stored afterwards. By then a newly set effect list has
  // already built its groups, unless the unit is in scheduler mode.
  mOfs = offset;
}

void uEffectVFR::setupOnJoint(cResource* list, cUnit* parent, s32 joint, const ZeVector3& offset,
                              const ZeVector3& direction, u32 relation, u8 axisType) {
  mPlaceOffset = offset;
  mPlaceDir = direction;
  mRelationType = u8(relation);
  setupOnJoint(list, mGeneratorMask[0], mGeneratorMask[1], direction, parent, joint, offset, mOrder, axisType);
}

// Everything the build reads has to be in place before setEffectList(), which may build at once:
// the masks choose the list's entries, and the draw counter decides where in the random table the
// start values are drawn. Resetting it to 0 makes repeated set-ups draw from the same place.
void uEffectVFR::setupTail(cResource* list, u32 groupMask, u32 materialMask) {
  mGeneratorMask[0] = groupMask;
  mGeneratorMask[1] = materialMask;
  mChildSerial = -1;
  mpParentEffect.clear();
  mDrawCounter = 0;
  setEffectList(list);
}

void uEffectVFR::setupOnJoint(cResource* list, u32 groupMask, u32 materialMask, const ZeVector3& direction,
                              cUnit* parent, s32 joint, const ZeVector3& offset, u32 order, u32 axisType) {
  bindToParent(ZeQuaternion{}, parent, joint, offset, order);
  mControl = (mControl & ~0xFFu) | (axisType & 0xFF);
  // setDir() turns the axis named by the low control byte onto the direction, and reads it in the
  // parent's space while a followed parent lives, so both the parent link and the axis type must
  // be set first.
  setDir(direction);
  setupTail(list, groupMask, materialMask);
}

void uEffectVFR::setupAtPos(cResource* list, u32 groupMask, u32 materialMask, const ZeVector3& direction,
                            const ZeVector3& position, u32 order, u32 axisType) {
  placeAt(ZeQuaternion{}, position, order);
  mControl = (mControl & ~0xFFu) | (axisType & 0xFF);
  setDir(direction);
  setupTail(list, groupMask, materialMask);
}

void uEffectVFR::setupOnJointQuat(cResource* list, u32 groupMask, u32 materialMask, const ZeQuaternion& rotation,
                                  cUnit* parent, s32 joint, const ZeVector3& offset, u32 order) {
  bindToParent(rotation, parent, joint, offset, order);
  setupTail(list, groupMask, materialMask);
  // The rotation is already the whole orientation, so setDir() is not called, and the type becomes
  // 6, the one code for which setAxisType() does not apply the direction again.
  mControl = (mControl & ~0xFFu) | 6;
}

void uEffectVFR::attachAtPos(cResource* list, u32 groupMask, u32 materialMask, const ZeQuaternion& rotation,
                             const ZeVector3& position, u32 order) {
  placeAt(rotation, position, order);
  setupTail(list, groupMask, materialMask);
  mControl = (mControl & ~0xFFu) | 6;
}

void uEffectVFR::attachByMatrix(cResource* list, u32 groupMask, u32 materialMask, const ZeMatrix& matrix,
                                const ZeVector3& reference, u32 order) {
  placeByMatrix(matrix, reference, order);
  setupTail(list, groupMask, materialMask);
  mControl = (mControl & ~0xFFu) | 6;
}

// Only stops emission. The unit itself ends later, in move(), when no group's emitGroup() answers
// true any more.
void uEffectVFR::finish() {
  mbFinished = true;
  for (Group& group : mGroups) {
    // Control bit 29: the children finish too; bit 30: wait to repeat
    // instead of ending.
    if (group.mFlags & 0x20000000u) group.mState |= Group::kEndMark;
    if (group.mFlags & 0x40000000u) {
      // State 6 waits to repeat and leaves the ending bit clear; state 5 ends the generator and
      // sets it. The hold bit is dropped in both cases.
      group.setGeneratorState(6);
    } else {
      group.mState |= Group::kEnding;
      group.setGeneratorState(5);
    }
    group.mFlags &= ~0x40000u;
  }
}

u32 uEffectVFR::collectParticlePoints(ZeVector4* out, u32 n, u32 skip) {
  if (!out || n == 0) return 0;
  const f32 t = mTimeInterpolationRate;
  u32 taken = 0, skipping = 0;
  for (Group& group : mGroups) {
    if (group.mParticleType != 11) continue;
    for (ParticleHeader* p = group.mpLiveHead; p && taken < n; p = p->mpNext) {
      if (!p->mbAlive) continue;
      // The skip count runs on across groups and counts live particles only. With n = 4, skip = 1
      // and five live points P0 to P4, the calls take P0, P2 and P4, return 3, and fill the fourth
      // entry with the unit's position.
      if (skipping) {
        --skipping;
        continue;
      }
      auto& particle = *static_cast<ParticleRecord*>(p);
      const ZeVector3& now = particle.current();
      const ZeVector3& before = particle.previous();
      // After move() the rate holds only the pending fraction, so this is a blend between two
      // keys: from 10 to 14 at 0.25 gives 11.
      out[taken++] = ZeVector4(before.x + (now.x - before.x) * t, before.y + (now.y - before.y) * t,
                               before.z + (now.z - before.z) * t, before.w + (now.w - before.w) * t);
      skipping = skip;
    }
  }
  for (u32 i = taken; i < n; ++i) out[i] = ZeVector4(mPos.x, mPos.y, mPos.z, 0);
  return taken;
}

void uEffectVFR::setChildWork(u32 n) {
  for (Group& group : mGroups) {
    // The old block goes before the new one is requested, so its contents are lost, and a failed
    // allocation leaves the group with a null zone.
    freeWork(group.mpZone);
    group.mpZone = n ? allocWork(n) : nullptr;
  }
}

void uEffectVFR::keepHoldOff() {
  for (Group& group : mGroups) group.mFlags &= ~0x40000u;
  // In unit-generator mode the first group also gets a mark that lasts until this unit's next
  // moveAfter(), which clears it together with the end mark.
  if ((mMode & kUnitGeneratorMode) && !mGroups.empty()) mGroups[0].mState |= 0x2000;
}

void uEffectVFR::restart() {
  mbFinished = false;
  for (Group& group : mGroups) {
    group.setGeneratorState(0);
    // The mask drops the three running bits and the ended bit, and keeps the rest, such as the
    // curve bits: 0x8184 becomes 0x0180, then 0x0187.
    group.mState = u16((group.mState & 0x7FF8) | Group::kActive | Group::kDrawn | Group::kRunning);
    clearGroupParticles(group);
    resetGroupTimers(group);
  }
  // Awake again, no request pending, stepping from the start.
  mGeneratorMoveNum = mGeneratorNum;
  // Clears the step count in bits 16-31 and the parent-lost bit but keeps the built bit, so the
  // existing groups are reused and not built again.
  mControl &= 0xFFFFu & ~kStatusParentLost;
  // With the start bit set, the next stepping move runs mLoopFrame steps whatever the frame rate.
  mMode = (mMode & ~(kSleepMode | kRestartFlag | kEndRequest | kModeFailures)) | kModeStart | kRiddenBorn;
  mTimeInterpolationRate = 1.0f;
  mTimer = 0;
  mRemainingLife = mLifeFrame;
}

void uEffectVFR::clear() {
  // Needed although setEffectList(nullptr) releases groups too: that call returns at once when no
  // list is held, which is the case for groups placed by hand.
  releaseGroups();
  mControl &= 0xFFFFu & ~(kStatusBuilt | kStatusParentLost);
  setEffectList(nullptr);
  mTimer = 0;
  mChildSerial = -1;
  mGeneratorMask[0] = mGeneratorMask[1] = 0xFFFFFFFFu;
}


void uEffectVFR::setSyncUpdateMode(bool on) {
  setModeBit(kSyncUpdateMode, on);
  // The two modes exclude each other because each moves the follow pass to another call:
  // moveAfter() for this one, moveLast() for the other. Turning one off does not turn the other
  // on.
  if (on) mMode &= ~u32(kMoveExUpdateMode);
}

void uEffectVFR::setMoveExUpdateMode(bool on) {
  setModeBit(kMoveExUpdateMode, on);
  if (on) mMode &= ~u32(kSyncUpdateMode);
}

void uEffectVFR::setLifeFrame(u32 n) {
  // Setting the same value again does not refill the remaining life. The value is cut to 16 bits,
  // so 65536 is stored as 0, which means unlimited.
  if (n == mLifeFrame) return;
  mLifeFrame = u16(n);
  mRemainingLife = u16(n);
}

void uEffectVFR::setParticleVolume(u32 volume) {
  const sEffectVFR* effects = sEffectVFR::get();
  const u32 level = effects ? u32(std::clamp<s32>(effects->mEffectVolume, 0, 2)) : 2;
  // With a system level of 1, a request for 2 is stored as 1, while 3 passes uncapped.
  const u32 v = volume == 3 ? 3 : std::min(volume, level);
  mControl = (mControl & ~0xF000u) | ((v & 0xF) << 12);
}

bool uEffectVFR::getPosition(ZeVector3* out) {
  *out = mPos;
  return true;
}

const char* uEffectVFR::getName() {
  if (!mpEffectList) return getDTI()->getName();
  const char* path = mpEffectList->getPath();
  const char* slash = std::strrchr(path, '\\');
  // The result points into the resource's own path string, so it is good only while the list is.
  return slash ? slash + 1 : path;
}

const ZeMatrix& uEffectVFR::getJointMatrix(s32 no) {
  // The sign is tested before the cast, since -1 as an unsigned number would be a huge index.
  return no >= 0 && u32(no) < mGroups.size() ? mGroups[size_t(no)].mMatrix : mWorldMat;
}

// Null means that nothing was changed: both allocations are made before any group is touched. The
// generator block is kept by pointer, not copied, so it must outlive the group and hold
// GeneratorField::kSize bytes.
uEffectVFR::Group* uEffectVFR::addGroup(const u8* generator, u32 particleNum) {
  static_assert(sizeof(ParticleRecord) <= kHandUserOffset, "the user bytes follow the particle record");
  // Groups placed by hand: their block is the groups alone, grown by one;
  // each pool is a block of its own. A block built from a list has the
  // pools behind its groups.
  if (getList() || mpSharedWork || (!mbHandPools && mpGroupBlock) || particleNum > 0xFFFF) return nullptr;
  const u32 recordSize = getHandRecordSize();
  // Worked out in size_t because 65,535 records with the most user bytes, 65,600 bytes each,
  // exceed 32 bits. Without user bytes the pool limit allows 52,428 records of 80 bytes.
  const size_t poolSize = size_t(recordSize) * particleNum;
  if (poolSize > kGroupPoolMax) return nullptr;
  u8* pool = nullptr;
  if (particleNum) {
    pool = static_cast<u8*>(allocWork(u32(poolSize)));
    if (!pool) return nullptr;
    std::memset(pool, 0, poolSize);
  }
  const u32 n = mGroups.mNum;
  u8* block = static_cast<u8*>(allocWork(u32(getGroupHeadSize(n + 1))));
  if (!block) {
    freeWork(pool);
    return nullptr;
  }
  Group* groups = reinterpret_cast<Group*>(block);
  for (u32 i = 0; i < n; ++i) {
    // The groups move to a new address, so Group pointers from earlier addGroup() calls are stale
    // after this. Their particles stay where they are, because each pool is a block of its own and
    // the links into it remain valid.
    new (&groups[i]) Group(std::move(mGroups[i]));
    mGroups[i].~Group();
  }
  freeWork(mpGroupBlock);
  mpGroupBlock = block;
  mbHandPools = true;
  mGroups = {groups, n + 1};
  Group& group = *new (&groups[n]) Group;
  initGroup(group, pool, recordSize, particleNum);
  group.mpPool = pool;
  group.mIndex = u16(n);
  group.mpGenerator = generator;
  group.mGeneratorRoom = generator ? GeneratorField::kSize : 0;
  group.mLayoutSize = recordSize;
  // The user bytes stand where a listed record's move data would.
  if (mParticleDataSize) group.mBlockOffset[3] = u16(kHandUserOffset);
  // move() returns early while the group count is 0, so this is what makes a unit with hand-placed
  // groups run.
  mGeneratorNum = mGeneratorMoveNum = u16(n + 1);
  return &group;
}

void uEffectVFR::calcGroupScaleMatrix(const Group& group, ZeMatrix* out) const {
  *out = group.mMatrix;
  const f32 scale[3] = {group.mScale.x, group.mScale.y, group.mScale.z};
  // Row r is scaled by component r, which with row vectors applies the scale before the rotation.
  // Row 3, the translation, is left as it is.
  for (int r = 0; r < 3; ++r) {
    out->m[r].x *= scale[r];
    out->m[r].y *= scale[r];
    out->m[r].z *= scale[r];
  }
}

void uEffectVFR::sleepOrKill() {
  // Cleared first so that a scheduler unit, which only falls asleep here, does not end again as
  // soon as it is woken.
  mMode &= ~u32(kEndRequest);
  if (mMode & kSchedulerMode)
    setSleep(true);
  else
    kill();
}

bool uEffectVFR::isParentEffectValid() const {
  uEffectVFR* parent = mpParentEffect.get();
  // A parent that is alive but now carries another family serial, or has no groups left, counts as
  // gone.
  return parent && parent->isAlive() && parent->mFamilySerial == mFamilySerial && parent->mGeneratorNum != 0;
}

void uEffectVFR::loadDriftFirstGroup() {
  if (mGroups.empty()) return;
  sEffectVFR* effects = sEffectVFR::get();
  // Without an effect system the wind is set to zero, not left at its last value.
  mGroups[0].mWind = effects ? *effects->getForceVec(nullptr) : ZeVector3(0, 0, 0);
}

void uEffectVFR::loadDriftAllGroups() {
  sEffectVFR* effects = sEffectVFR::get();
  const ZeVector3 force = effects ? *effects->getForceVec(nullptr) : ZeVector3(0, 0, 0);
  for (Group& group : mGroups) group.mWind = force;
}

void uEffectVFR::move() {
  // The lazy build (a pooled unit's list, or groups a caller placed).
  if (!(mControl & kStatusBuilt) && (getList() || !mGroups.empty())) {
    if (!buildGroups()) {
      sleepOrKill();
      return;
    }
    mControl |= kStatusBuilt;
    // The life counts from the build: a "mLifeFrame" stored directly
    // before it counts in full.
    mRemainingLife = mLifeFrame;
  }
  // A unit without groups just waits for a list or a group, unless a failure bit says that none
  // will come.
  if (mGeneratorNum == 0) {
    if (mMode & kModeFailures) sleepOrKill();
    return;
  }
  const sEffectVFR* effects = sEffectVFR::get();
  if (effects && effects->isKilled(mKillNo)) {
    sleepOrKill();
    return;
  }
  // A handle that was set reads null once its unit is deleted: that unit is
  // not alive either.
  if (mpWatchUnit.isSet()) {
    cUnit* watched = mpWatchUnit.get();
    if (!watched || !watched->isAlive()) {
      mpWatchUnit.clear();
      sleepOrKill();
      return;
    }
  }
  if (mpParentEffect.isSet()) {
    if (!isParentEffectValid()) {
      sleepOrKill();
      return;
    }
    uEffectVFR* parent = mpParentEffect.get();
    // Taken from the parent on every move, so values set directly on a child do not last. The time
    // coefficient has to arrive before updateDeltaTimeRate() uses it.
    setDraw(parent->isDraw());
    setSleep(parent->isSleep());
    mDeltaTimeCoef = parent->mDeltaTimeCoef;
    mScale = parent->mScale;
    mParticleScale = parent->mParticleScale;
  }
  updateMatrices();
  // An end request wins over a restart asked for in the same frame.
  if (mMode & kEndRequest) {
    sleepOrKill();
    return;
  }
  // Comes before the sleep test because restart() clears the sleep bit: a sleeping unit with the
  // restart flag set wakes and steps in this same move.
  if (mMode & kRestartFlag) restart();
  if (isSleep()) return;

  mpDrawCounter = &mDrawCounter;
  updateDeltaTimeRate();
  u32 steps;
  if (mMode & kModeStart) {
    steps = mLoopFrame;
  } else {
    // The carried fraction plus this frame's share. At a rate of 0.5 and nothing carried, one move
    // gives 0.5 and steps nothing, the next gives 1.0 and steps once.
    f32 acc = mTimeInterpolationRate + mDeltaTimeRate;
    // Only at a rate of exactly 1 is a leftover fraction worked off. With 0.25 carried and a
    // restoration rate of 0.1, successive moves use 1.15, 1.05 and 1.0, after which nothing is
    // pending.
    if (effects && effects->mEnableTIR && acc != 1.0f && mDeltaTimeRate == 1.0f) {
      // Pulled back toward one frame a move.
      acc = acc < 1.0f ? std::min(acc + mTimeRestorationRate, 1.0f) : std::max(acc - mTimeRestorationRate, 1.0f);
    }
    mTimeInterpolationRate = acc;
    // A negative or runaway rate steps nothing rather than a wrapped count.
    steps = acc > 0.0f ? u32(std::min(acc, 65535.0f)) : 0;
  }
  mTimeInterpolationRate = std::fmod(mTimeInterpolationRate, 1.0f);
  if (mTimeInterpolationRate != 0.0f)
    mControl |= kStatusFraction;
  else
    mControl &= ~kStatusFraction;
  // The count has 16 bits here, which is why it is capped at 65535 above. moveAfter() reads it
  // back to advance the timer.
  mControl = (mControl & 0xFFFFu) | (steps << 16);

  if (mLifeFrame != 0) {
    // The life ends in the move that uses up its last frame: a life of 3 at one step a move ends
    // in the third. The count then stays at 0, so finish() or keepHoldOff() is called again on
    // later moves.
    if (mRemainingLife > steps) {
      mRemainingLife = u16(mRemainingLife - steps);
    } else {
      mRemainingLife = 0;
      if (mEndType == 1) {
        sleepOrKill();
        return;
      }
      if (mEndType == 2)
        keepHoldOff();
      else
        finish();
    }
  }

  if (mMode & kUnitGeneratorMode) {
    loadDriftFirstGroup();
    for (u32 i = 0; i < steps; ++i) {
      stepUnitGeneratorHook();
      emitChildEffects();
    }
  } else {
    loadDriftAllGroups();
    // A child effect first moves with its particle of the parent's group.
    if (getRideOnParticle()) moveAsParticle();
    for (u32 i = 0; i < steps; ++i) {
      stepHook();
      // Reset inside the loop so that the count describes the last step only. A move without steps
      // keeps the previous count, and the test after the loop does not end the unit by mistake.
      mGeneratorMoveNum = 0;
      for (Group& group : mGroups)
        if ((group.mState & Group::kActive) && emitGroup(group)) ++mGeneratorMoveNum;
    }
    if (!(mMode & (kSyncUpdateMode | kMoveExUpdateMode))) {
      followPass(steps == 0);
      stepKinds();
    }
  }
  if (mGeneratorMoveNum == 0) sleepOrKill();
  // A move that stepped nothing keeps the start bit, so with mLoopFrame at 0 the unit stays in its
  // start state until that is raised.
  if (steps != 0) mMode &= ~u32(kModeStart | kChainResetFlag);
  mpDrawCounter = &mDrawCounter;
}

void uEffectVFR::moveLast() {
  if (!(mMode & kMoveExUpdateMode)) return;
  updateMatrices();
  if ((mMode & (kEndRequest | kUnitGeneratorMode)) || isSleep()) return;
  // True although move() may have stepped: the unit's matrix has just been updated again, so the
  // group matrices must be refreshed before the particles follow them.
  followPass(true);
  stepKinds();
}

void uEffectVFR::moveAfter() {
  if (mMode & kUnitGeneratorMode) {
    // Children add themselves in their own moveAfter(), so the count is complete only once those
    // that run after this unit have had their turn.
    mChildAliveNum = 0;
  } else if (mpParentEffect.isSet()) {
    // Tested again because the parent may have ended since this unit's move().
    if (!isParentEffectValid()) {
      sleepOrKill();
      return;
    }
    ++mpParentEffect.get()->mChildAliveNum;
  }
  if (mMode & kSyncUpdateMode) updateMatrices();
  if (mMode & kEndRequest) {
    sleepOrKill();
    return;
  }
  if (isSleep()) return;
  if (mMode & kUnitGeneratorMode) {
    // Takes back the end mark and the hold-off mark, so each lasts until the end of one frame.
    if (!mGroups.empty()) mGroups[0].mState &= u16(~0x3000u);
  } else if (mMode & kSyncUpdateMode) {
    followPass(true);
    stepKinds();
  }
  // Counts effect steps, not game frames. In timer control mode it stands still here and
  // setTimer() supplies the value.
  if (!(mMode & kTimerControlMode)) mTimer += getStepCount();
}


// Null when the heap is missing or full, which callers have to check. Blocks from here go back
// through freeWork(), so a class that overrides one needs to override the other to match.
void* uEffectVFR::allocWork(u32 size) {
  ZeAllocator* heap = ZeAllocator::getSlot(ZeAllocator::kSlotUnit);
  return heap ? heap->alloc(size, kWorkAlignment) : nullptr;
}

void uEffectVFR::freeWork(void* block) {
  if (!block) return;
  if (ZeAllocator* heap = ZeAllocator::getSlot(ZeAllocator::kSlotUnit)) heap->free(block);
}

uEffectVFR* uEffectVFR::createChildUnit() { return new uEffectVFR; }

void uEffectVFR::updateDeltaTimeRate() {
  const sEffectVFR* effects = sEffectVFR::get();
  const f32 fps = effects && effects->mEffectFpsEnable && effects->mEffectFps > 0.0f ? effects->mEffectFps
                                                                                     : mainFrameRate();
  // Effect frames per game frame: with both factors at 1, a list made for 30 running at 60 gives
  // 0.5, and one made for 60 running at 30 gives 2.
  mDeltaTimeRate = mBaseFps / fps * mDeltaTimeCoef * mDeltaTime;
}

void uEffectVFR::setGroupMaskBit(bool on, u32 n) {
  // Shifting a 32-bit value by 32 or more is undefined, so other indices are ignored.
  if (n < 32) mGeneratorMask[0] = on ? (mGeneratorMask[0] | (1u << n)) : (mGeneratorMask[0] & ~(1u << n));
}

void uEffectVFR::setMaterialMaskBit(bool on, u32 n) {
  if (n < 32) mGeneratorMask[1] = on ? (mGeneratorMask[1] | (1u << n)) : (mGeneratorMask[1] & ~(1u << n));
}

void uEffectVFR::registerProperties(ZePropertyList* list) {
  uCoord::registerProperties(list);
  using P = ZeProperty;
  // For counts that the group build produces: they can be looked at but neither edited nor stored.
  constexpr u16 kReadOnly = P::kAttrReadOnly | P::kAttrNotStored;
  list->addMarker(this, P::kGroup, "Mode", P::kAttrNotStored);
  list->addAccessor<&uEffectVFR::isSleep, &uEffectVFR::setSleep>(this, "SleepMode", P::kBool);
  list->addAccessor<&uEffectVFR::getModeFlag<kSchedulerMode>, &uEffectVFR::setModeFlag<kSchedulerMode>>(
      this, "SchedulerMode", P::kBool);
  list->addAccessor<&uEffectVFR::getModeFlag<kEventMode>, &uEffectVFR::setEventMode>(this, "EventMode", P::kBool);
  list->addAccessor<&uEffectVFR::getModeFlag<kTimerControlMode>, &uEffectVFR::setModeFlag<kTimerControlMode>>(
      this, "TimerControlMode", P::kBool);
  list->addAccessor<&uEffectVFR::getModeFlag<kSyncUpdateMode>, &uEffectVFR::setSyncUpdateMode>(
      this, "SyncUpdateMode", P::kBool);
  list->addAccessor<&uEffectVFR::getModeFlag<kMoveExUpdateMode>, &uEffectVFR::setMoveExUpdateMode>(
      this, "MoveExUpdateMode", P::kBool);
  list->addAccessor<&uEffectVFR::getModeFlag<kUGInvalidMode>, &uEffectVFR::setModeFlag<kUGInvalidMode>>(
      this, "UGInvalidMode", P::kBool);
  list->addAccessor<&uEffectVFR::getModeFlag<kConstUpdateMode>, &uEffectVFR::setForceUpdateFlag>(
      this, "ConstUpdateMode", P::kBool);
  list->addAccessor<&uEffectVFR::getModeFlag<kBoundaryPauseMode>, &uEffectVFR::setModeFlag<kBoundaryPauseMode>>(
      this, "BoundaryPauseMode", P::kBool);
  list->addAccessor<&uEffectVFR::getModeFlag<kTextureOmitMode>, &uEffectVFR::setModeFlag<kTextureOmitMode>>(
      this, "TextureOmitMode", P::kBool);
  list->addMarker(this, P::kGroupEnd, "", P::kAttrNotStored);

  list->addMarker(this, P::kGroup, "Flag", P::kAttrNotStored);
  list->addAccessor<&uEffectVFR::isRestartRequested, &uEffectVFR::setRestartRequest>(this, "RestartFlag", P::kBool);
  list->addAccessor<&uEffectVFR::getModeFlag<kChainResetFlag>, &uEffectVFR::setModeFlag<kChainResetFlag>>(
      this, "ChainResetFlag", P::kBool);
  list->addMarker(this, P::kGroupEnd, "", P::kAttrNotStored);

  list->addMarker(this, P::kGroup, "VFR", P::kAttrNotStored);
  list->addAccessor<&uEffectVFR::getDeltaTimeCoef, &uEffectVFR::setDeltaTimeCoef>(this, "mDeltaTimeCoef", P::kF32);
  list->addMember(this, "mDeltaTimeRate", P::kF32, &mDeltaTimeRate);
  list->addAccessor<&uEffectVFR::getTimeRestorationRate, &uEffectVFR::setTimeRestorationRate>(
      this, "mTimeRestorationRate", P::kF32);
  list->addMember(this, "mTimeInterpolationRate", P::kF32, &mTimeInterpolationRate);
  list->addMember(this, "mBaseFps", P::kF32, &mBaseFps);
  list->addMarker(this, P::kGroupEnd, "", P::kAttrNotStored);

  list->addMarker(this, P::kGroup, "Control", P::kAttrNotStored);
  list->addAccessor<&uEffectVFR::getAxisType, &uEffectVFR::setAxisType>(this, "mAxisType", P::kU32);
  list->addAccessor<&uEffectVFR::getRelationType, &uEffectVFR::setRelationType>(this, "mRelationType", P::kU32);
  list->addAccessor<&uEffectVFR::getEndType, &uEffectVFR::setEndType>(this, "mEndType", P::kU32);
  // setTimer() ignores the value unless timer control mode is on; that property stands earlier in
  // the list.
  list->addAccessor<&uEffectVFR::getTimer, &uEffectVFR::setTimer>(this, "mTimer", P::kU32);
  list->addAccessor<&uEffectVFR::getParticleScale, &uEffectVFR::setParticleScale>(this, "mParticleScale", P::kF32);
  // Reads the particle scale alone, but writing it sets the unit's own scale on all three axes as
  // well.
  list->addAccessor<&uEffectVFR::getParticleScale, &uEffectVFR::setEffectScale>(this, "mEffectScale", P::kF32);
  list->addAccessor<&uEffectVFR::getParticle3DScale, &uEffectVFR::setParticle3DScale>(this, "mParticle3DScale",
                                                                                      P::kVector3);
  list->addAccessor<&uEffectVFR::getLoopFrame, &uEffectVFR::setLoopFrame>(this, "mLoopFrame", P::kU32);
  list->addAccessor<&uEffectVFR::getLifeFrame, &uEffectVFR::setLifeFrame>(this, "mLifeFrame", P::kU32);
  list->addAccessor<&uEffectVFR::getWaitFrame, &uEffectVFR::setWaitFrame>(this, "mWaitFrame", P::kU32);
  list->addAccessor<&uEffectVFR::getChildLoopFrame, &uEffectVFR::setChildLoopFrame>(this, "mChildLoopFrame", P::kU32);
  list->addAccessor<&uEffectVFR::getChildLifeFrame, &uEffectVFR::setChildLifeFrame>(this, "mChildLifeFrame", P::kU32);
  list->addAccessor<&uEffectVFR::getChildWaitFrame, &uEffectVFR::setChildWaitFrame>(this, "mChildWaitFrame", P::kU32);
  list->addAccessor<&uEffectVFR::getOfs, &uEffectVFR::setOfs>(this, "mOfs", P::kVector3);
  list->addAccessor<&uEffectVFR::getDirValue, &uEffectVFR::setDir>(this, "mDir", P::kVector3);
  list->addAccessor<&uEffectVFR::getKillNo, &uEffectVFR::setKillNo>(this, "mKillNo", P::kU32);
  list->addAccessor<&uEffectVFR::getExclusionTrait, &uEffectVFR::setExclusionTrait>(this, "mExclusionTrait", P::kU32);
  list->addAccessor<&uEffectVFR::getParticleVolume, &uEffectVFR::setParticleVolume>(this, "mParticleVolume", P::kU32);
  list->addAccessor<&uEffectVFR::getFilterVolume, &uEffectVFR::setFilterVolume>(this, "mFilterVolume", P::kU32);
  list->addAccessor<&uEffectVFR::getLifeFrameVolume, &uEffectVFR::setLifeFrameVolume>(this, "mLifeFrameVolume",
                                                                                      P::kU32);
  list->addAccessor<&uEffectVFR::getCullingGroup, &uEffectVFR::setCullingGroup>(this, "mCullingGroup", P::kU32);
  list->addMarker(this, P::kGroupEnd, "", P::kAttrNotStored);

  list->addMarker(this, P::kGroup, "ResourceFlag", P::kAttrNotStored);
  list->addArrayAccessor<&uEffectVFR::getGroupMaskBit, &uEffectVFR::setGroupMaskBit, &uEffectVFR::getMaskBitNum>(
      this, "Group", P::kBool);
  list->addArrayAccessor<&uEffectVFR::getMaterialMaskBit, &uEffectVFR::setMaterialMaskBit,
                         &uEffectVFR::getMaskBitNum>(this, "Material", P::kBool);
  list->addMarker(this, P::kGroupEnd, "", P::kAttrNotStored);

  list->addMarker(this, P::kGroup, "Resource", P::kAttrNotStored);
  // Writing this goes through setEffectList() and can build the groups on the spot. It stands
  // after the two mask arrays, so values applied in list order have the masks ready for that
  // build.
  list->addCustomAccessor<&uEffectVFR::getEffectListRef, &uEffectVFR::setEffectListRef>(this, "mpEffectList",
                                                                                        "resource");
  list->addMarker(this, P::kGroupEnd, "", P::kAttrNotStored);

  list->addMarker(this, P::kGroup, "Command", P::kAttrNotStored);
  list->addEvent<&uEffectVFR::runFinish>(this, "Finish");
  list->addEvent<&uEffectVFR::runRestart>(this, "Restart");
  list->addEvent<&uEffectVFR::runClear>(this, "Clear");
  list->addEvent<&uEffectVFR::runKeepHoldOff>(this, "KeepHoldOff");
  list->addMarker(this, P::kGroupEnd, "", P::kAttrNotStored);

  list->addMarker(this, P::kGroup, "Generator", P::kAttrNotStored);
  list->addAccessor<&uEffectVFR::getGeneratorNum>(this, "mGeneratorNum", P::kU32, kReadOnly);
  list->addAccessor<&uEffectVFR::getGeneratorMoveNum>(this, "mGeneratorMoveNum", P::kU32, kReadOnly);
  list->addAccessor<&uEffectVFR::getGeneratorBuffSize>(this, "mGeneratorBuffSize", P::kU32, kReadOnly);
  list->addAccessor<&uEffectVFR::getChildUnitGeneratorNum>(this, "mChildUnitGeneratorNum", P::kU32, kReadOnly);
  list->addMarker(this, P::kGroupEnd, "", P::kAttrNotStored);
}
