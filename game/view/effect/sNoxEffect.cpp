// The game's effect system: effect keys and the physics effect requests.
#include "game/view/effect/sNoxEffect.h"

#include <algorithm>
#include <iterator>

#include "core/memory/ZeAllocator.h"
#include "core/memory/ZeHeapAllocator.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/cUnit.h"
#include "core/unit/sUnit.h"
#include "core/unit/uCoord.h"
#include "game/flow/area/aGameState.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/effect/uNoxEffect.h"
#include "effect/particle/rEffectList.h"
#include "resource/sResource.h"

// Spawns the game's effects, keeps them on one linked list and ends them by handle. A key spawn
// turns its EffectKey into a path and an effect list resource, makes a unit, places it, and passes
// it to startEffect, which registers it and puts it on a unit move line. The handle returned there
// is what the find, kill, end and watch calls take. The list, the slot table behind the handles
// and the record of missing files are shared state changed under the system's lock. Each frame
// move() takes dead effects off the list, caps its length and passes the stop state on to the move
// lines.
ZE_DTI_DEFINE(sNoxEffect, sEffectVFR, 0, 0)

sNoxEffect* sNoxEffect::spInstance = nullptr;

// Both copies start from the current mEffectVolume, so setEventEffectVolume(3) before any other
// volume was set puts back the starting value.
sNoxEffect::sNoxEffect() : mSavedEffectVolume(u32(mEffectVolume)), mEventEffectVolume(u32(mEffectVolume)) {
  spInstance = this;
  cleanup();
  mDefaultLODType = kNoLodType;
  mParticleCollisionWord2 = kParticleCollisionWord2;
}

// Also run by the constructor. Forgetting the missing lists lets files that were absent earlier be
// looked for again, and killAllEffects at the end empties the list and restarts the handle
// numbers.
void sNoxEffect::cleanup() {
  forgetMissingLists();
  mStageEffectList.release();
  sEffectVFR::cleanup();
  mParticleCollisionKind = kParticleCollisionKind;
  mParticleCollisionMask[0] = kParticleCollisionMask;
  mParticleCollisionMask[1] = kParticleCollisionMask2;
  killAllEffects();
}

uNoxEffect* sNoxEffect::newEffectUnit() {
  // A unit heap short of room drops the spawn; another allocator (tests,
  // tools) has no free size to ask.
  ZeAllocator* heap = ZeAllocator::getSlot(ZeAllocator::kSlotUnit);
  // Stays null for any allocator that is not a ZeHeapAllocator, and the room check is then
  // skipped.
  ZeHeapAllocator* unitHeap = heap ? heap->castTo<ZeHeapAllocator>() : nullptr;
  if (unitHeap) {
    // Measuring the largest free block walks the whole heap, so it is done
    // once a frame and when the running estimate (less each new unit) falls
    // short; only a measured shortfall refuses the spawn.
    if (mUnitHeapFree < kNewUnitFreeMin + sizeof(uNoxEffect)) mUnitHeapFree = unitHeap->getMaxFreeSize();
    // The estimate is refreshed at a higher mark than the one that refuses. With a minimum of M
    // and a unit size of S, an estimate of M + S - 1 is measured again, and a measured M still
    // lets the spawn through.
    if (mUnitHeapFree < kNewUnitFreeMin) return nullptr;
    // The estimate is unsigned, so the subtraction is capped at what is left; it stops at 0 rather
    // than wrapping to a huge value that would pass the next check.
    mUnitHeapFree -= std::min<u64>(mUnitHeapFree, sizeof(uNoxEffect));
  }
  uNoxEffect* effect = new uNoxEffect;
  if (effect) {
    effect->setBufferSize(kNewUnitBufferSize);
    effect->setParticleDataSize(kNewUnitBufferSize);
  }
  return effect;
}

// The last step of every spawn: the caller has already placed the effect. The handle comes from
// registerEffect, so it is -1 for a unit that is not alive. Without a unit manager the effect is
// still listed but joins no line, and the kill calls delete such a unit themselves.
s32 sNoxEffect::startEffect(uNoxEffect* effect, const SpawnParam& param, u32 line) {
  const s32 handle = registerEffect(effect);
  effect->setup(param.mGeneratorMaskA, param.mGeneratorMaskB);
  effect->mScale = param.mScale;
  effect->mDeltaTimeCoef = param.mDeltaTimeCoef;
  if (sUnit* units = sUnit::get()) units->addUnit(line, effect);
  return handle;
}

namespace {
// Passed by all the spawn functions below, so that position, matrix, offset and joint placements
// use the same relation.
constexpr u32 kSpawnRelation = 4;
}  // namespace

s32 sNoxEffect::spawnEffect(cResource* list, const ZeVector3& position, const ZeVector3& direction, u8 axisType,
                            const SpawnParam& param, u32 line) {
  uNoxEffect* effect = list ? newEffectUnit() : nullptr;
  // 0 stands for "nothing spawned", for a null list as well as a refused unit. It cannot be
  // mistaken for a live effect because takeHandle counts from 1.
  if (!effect) return 0;
  effect->setupAtPos(list, position, direction, kSpawnRelation, axisType);
  return startEffect(effect, param, line);
}

s32 sNoxEffect::spawnEffectAtMatrix(cResource* list, const ZeMatrix& matrix, const SpawnParam& param, u32 line) {
  uNoxEffect* effect = list ? newEffectUnit() : nullptr;
  if (!effect) return 0;
  effect->attachOnModel(list, matrix, ZeVector3(0, 0, 0), kSpawnRelation);
  return startEffect(effect, param, line);
}

s32 sNoxEffect::spawnEffectWithOffset(cResource* list, const ZeVector3& position, const ZeVector3& offset,
                                      const SpawnParam& param, u32 line) {
  uNoxEffect* effect = list ? newEffectUnit() : nullptr;
  if (!effect) return 0;
  effect->attachAtPos(list, position, offset, kSpawnRelation);
  return startEffect(effect, param, line);
}

// A joint spawn with a fixed direction of +Z and no control nibble.
s32 sNoxEffect::attachEffectLight(cResource* list, cUnit* unit, s32 joint, const ZeVector3& offset, u8 axisType,
                                  const SpawnParam& param, u32 line) {
  return spawnOnJointDir(list, unit, joint, offset, ZeVector3(0, 0, 1), axisType, param, line, -1);
}

s32 sNoxEffect::spawnOnJointDir(cResource* list, cUnit* unit, s32 joint, const ZeVector3& offset,
                                const ZeVector3& direction, u8 axisType, const SpawnParam& param, u32 line,
                                s32 control) {
  uNoxEffect* effect = list ? newEffectUnit() : nullptr;
  if (!effect) return 0;
  // Done before startEffect puts the unit on its line, so the view mask is already right when the
  // unit manager gets it.
  hideFromOwnViewport(unit, effect);
  effect->setupOnJoint(list, unit, joint, offset, direction, kSpawnRelation, axisType);
  // -1 leaves the effect's control nibble as it was; any other value is written.
  if (control != -1) effect->setControlNibble(u32(control));
  return startEffect(effect, param, line);
}

s32 sNoxEffect::spawnAutoOnJoint(cResource* list, cUnit* unit, s32 joint, const ZeVector3& offset, u8 axisType,
                                 const SpawnParam& param, u32 line) {
  // Created directly, not through newEffectUnit, so the heap check and the buffer sizes set there
  // do not apply to auto effects.
  uAutoEffect* effect = list ? new uAutoEffect : nullptr;
  if (!effect) return 0;
  // Only a uPawn is recorded as the owner; with another kind of unit the effect still spawns and
  // mpOwnerPawn is left alone.
  if (unit && unit->isKindOf(&uPawn::DTI)) effect->mpOwnerPawn = unit;
  hideFromOwnViewport(unit, effect);
  effect->setupOnJoint(list, unit, joint, offset, ZeVector3(0, 0, 1), kSpawnRelation, axisType);
  return startEffect(effect, param, line);
}

// Clears one bit of the effect's view mask when its owner is a uWp20, uWp05 or uWp1c whose parent
// is a living player. Any other owner, a null one included, leaves the mask as it is.
void sNoxEffect::hideFromOwnViewport(cUnit* owner, uNoxEffect* effect) {
  const uCoord* coord = owner ? owner->castTo<uCoord>() : nullptr;
  uCoord* parent = coord ? coord->getParent() : nullptr;
  uPlayer* player = parent && parent->isAlive() ? parent->castTo<uPlayer>() : nullptr;
  if (!player || !effect) return;
  if (!owner->isKindOf(&uWp20::DTI) && !owner->isKindOf(&uWp05::DTI) && !owner->isKindOf(&uWp1c::DTI)) return;
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  const s32 state = sys ? sys->getSlotState(player->mPlayerNo) : -1;
  // The slot state is used as the bit number, so only 0 and 1 may reach the shift; -1 stands for
  // no game system. For example, state 1 turns a mask of 3 into 3 & ~2 = 1.
  if (state == 0 || state == 1) effect->setTransView(effect->getTransView() & ~(1u << state));
}

// Returns a list with a reference that the caller must release, or null for an empty path, no
// resource system or a missing file. Resources already held are tried first, then the record of
// missing files, and only then a load, so a key known to be missing does not cost a file search on
// every spawn.
cResource* sNoxEffect::loadKeyList(const EffectKey& key) {
  char path[kEffectPathMax];
  makeEffectPath(path, key);
  sResource* resources = sResource::get();
  if (!path[0] || !resources) return nullptr;
  // A list held (an archive's entry among them) is taken whatever the folders hold.
  if (cResource* held = resources->getResource(&rEffectList::DTI, path, sResource::kFindOnly)) return held;
  sNoxEffect* effects = get();
  // Read before the load. If the folders change while it runs, the miss is tagged with the old
  // generation, and it is either refused by noteMissingList or cleared by the next isMissingList.
  const u32 generation = resources->getPathGeneration();
  if (effects && effects->isMissingList(key, generation)) return nullptr;
  // Loaded now, but a missing file is no effect rather than the end of the program.
  cResource* list = resources->getPresentResource(&rEffectList::DTI, path);
  if (!list && effects) effects->noteMissingList(key, generation);
  return list;
}

void sNoxEffect::forgetMissingLists() {
  Lock guard = lock();
  // Resetting the counts is enough: searches stop at mMissingListNum, so the old keys left in the
  // array are not read.
  mMissingListNum = mMissingListNext = 0;
}

bool sNoxEffect::isMissingList(const EffectKey& key, u32 generation) {
  Lock guard = lock();
  // A record is good for one path generation only. After a change it is emptied and the new
  // generation adopted, and the answer is false so that the caller tries the load.
  if (generation != mMissingGeneration) {
    mMissingListNum = mMissingListNext = 0;
    mMissingGeneration = generation;
    return false;
  }
  for (u32 n = 0; n < mMissingListNum; ++n)
    if (std::equal(std::begin(key.mWord), std::end(key.mWord), std::begin(mMissingList[n].mWord))) return true;
  return false;
}

void sNoxEffect::noteMissingList(const EffectKey& key, u32 generation) {
  Lock guard = lock();
  if (generation != mMissingGeneration) return;  // the folders changed meanwhile
  // The array is a ring. Once it is full, the write position is back at 0 and the next miss
  // replaces the oldest entry while the count stays at kMissingListMax. Two threads missing the
  // same key at once may note it twice, which only uses up an entry.
  mMissingList[mMissingListNext] = key;
  mMissingListNext = (mMissingListNext + 1) % kMissingListMax;
  if (mMissingListNum < kMissingListMax) ++mMissingListNum;
}

namespace {

// Each key spawn holds the list only while the unit takes its own reference.
template <class Spawn>
s32 spawnByKey(const sNoxEffect::EffectKey& key, Spawn spawn) {
  cResource* list = sNoxEffect::loadKeyList(key);
  if (!list) return 0;
  const s32 handle = spawn(list);
  // Released whether or not the spawn produced a unit, to balance the reference loadKeyList
  // returned.
  list->release();
  return handle;
}

}  // namespace

// The plain key spawns derive the move line from the key's kind word through lineOfKind; their
// group 20 counterparts use kGroup20Line whatever the kind. The line decides which pauses and
// event kills reach the effect.
s32 sNoxEffect::spawnById(const EffectKey& key, const ZeVector3& position, const ZeVector3& direction, u8 axisType,
                          const SpawnParam& param) {
  return spawnByKey(key, [&](cResource* l) {
    return spawnEffect(l, position, direction, axisType, param, lineOfKind(key.mWord[EffectKey::kKind]));
  });
}

s32 sNoxEffect::spawnByIdGroup20(const EffectKey& key, const ZeVector3& position, const ZeVector3& direction,
                                 u8 axisType, const SpawnParam& param) {
  return spawnByKey(key, [&](cResource* l) { return spawnEffect(l, position, direction, axisType, param, kGroup20Line); });
}

s32 sNoxEffect::spawnByIdAtMatrix(const EffectKey& key, const ZeMatrix& matrix, const SpawnParam& param) {
  return spawnByKey(key, [&](cResource* l) {
    return spawnEffectAtMatrix(l, matrix, param, lineOfKind(key.mWord[EffectKey::kKind]));
  });
}

// Differs from spawnByIdAtMatrix only in the line; both place the effect by the matrix alone.
s32 sNoxEffect::spawnByIdOnModel(const EffectKey& key, const ZeMatrix& matrix, const SpawnParam& param) {
  return spawnByKey(key, [&](cResource* l) { return spawnEffectAtMatrix(l, matrix, param, kGroup20Line); });
}

s32 sNoxEffect::spawnByIdWithOffset(const EffectKey& key, const ZeVector3& position, const ZeVector3& offset,
                                    const SpawnParam& param) {
  return spawnByKey(key, [&](cResource* l) {
    return spawnEffectWithOffset(l, position, offset, param, lineOfKind(key.mWord[EffectKey::kKind]));
  });
}

s32 sNoxEffect::spawnByIdWithOffsetGroup20(const EffectKey& key, const ZeVector3& position, const ZeVector3& offset,
                                           const SpawnParam& param) {
  return spawnByKey(key, [&](cResource* l) { return spawnEffectWithOffset(l, position, offset, param, kGroup20Line); });
}

// Goes through attachEffectLight, so the direction is +Z. spawnOnUnitJoint is the form that takes
// a direction.
s32 sNoxEffect::spawnOnUnit(const EffectKey& key, cUnit* unit, s32 joint, const ZeVector3& offset, u8 axisType,
                            const SpawnParam& param) {
  return spawnByKey(key, [&](cResource* l) {
    return attachEffectLight(l, unit, joint, offset, axisType, param, lineOfKind(key.mWord[EffectKey::kKind]));
  });
}

s32 sNoxEffect::spawnOnUnitGroup20(const EffectKey& key, cUnit* unit, s32 joint, const ZeVector3& offset,
                                   u8 axisType, const SpawnParam& param) {
  return spawnByKey(key,
                    [&](cResource* l) { return attachEffectLight(l, unit, joint, offset, axisType, param, kGroup20Line); });
}

s32 sNoxEffect::spawnOnUnitJoint(const EffectKey& key, cUnit* unit, s32 joint, const ZeVector3& offset,
                                 const ZeVector3& direction, u8 axisType, const SpawnParam& param) {
  return spawnByKey(key, [&](cResource* l) {
    return spawnOnJointDir(l, unit, joint, offset, direction, axisType, param,
                           lineOfKind(key.mWord[EffectKey::kKind]), -1);
  });
}

s32 sNoxEffect::spawnOnUnitJointGroup20(const EffectKey& key, cUnit* unit, s32 joint, const ZeVector3& offset,
                                        const ZeVector3& direction, u8 axisType, const SpawnParam& param) {
  return spawnByKey(key, [&](cResource* l) {
    return spawnOnJointDir(l, unit, joint, offset, direction, axisType, param, kGroup20Line, -1);
  });
}

// The auto spawns take a direction that the joint placement does not use:
// an auto effect follows its joint's own axes.
s32 sNoxEffect::spawnAutoOnUnit(const EffectKey& key, cUnit* unit, s32 joint, const ZeVector3& offset,
                                const ZeVector3&, u8 axisType, const SpawnParam& param) {
  return spawnByKey(key, [&](cResource* l) {
    return spawnAutoOnJoint(l, unit, joint, offset, axisType, param, lineOfKind(key.mWord[EffectKey::kKind]));
  });
}

s32 sNoxEffect::spawnAutoOnUnitGroup20(const EffectKey& key, cUnit* unit, s32 joint, const ZeVector3& offset,
                                       const ZeVector3&, u8 axisType, const SpawnParam& param) {
  return spawnByKey(key,
                    [&](cResource* l) { return spawnAutoOnJoint(l, unit, joint, offset, axisType, param, kGroup20Line); });
}

// Kills the given effect through its handle. One already taken off the list carries -1, which
// findOwnerEffect rejects, so a second call does nothing.
void sNoxEffect::findByUnitHandle(uNoxEffect* effect) {
  if (effect) killOwnerEffect(effect->mHandle);
}

// Listed effects that no move line holds belong to nobody else: they go
// with the system; the others stay with the unit manager.
sNoxEffect::~sNoxEffect() {
  // unlinkEffect advances mpEffectTop, which is what ends this loop. It leaves the move line
  // alone, so the line can still be asked afterwards.
  while (uNoxEffect* effect = mpEffectTop) {
    unlinkEffect(effect);
    if (effect->getMoveLine() == cUnit::kNoLine) delete effect;
  }
  releaseAll();
  delete[] mpResourceList;
  delete[] mpAdhParams;
  // Cleared only if it still points here, so destroying an older system does not unset a newer
  // one.
  if (spInstance == this) spInstance = nullptr;
}

void sNoxEffect::registerProperties(ZePropertyList* list) {
  sEffectVFR::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "NoxEffect Parameter");
  list->addMember(this, "mFastMode", ZeProperty::kBool, &mFastMode);
  list->addMember(this, "mEnableDeltaTimeRate", ZeProperty::kBool, &mEnableDeltaTimeRate);
  list->addMember(this, "mBoundaryPauseMode", ZeProperty::kBool, &mBoundaryPauseMode);
  list->addMember(this, "mEnableSE", ZeProperty::kBool, &mEnableSE);
  list->addCustomAccessor<&sNoxEffect::getStageEffectList, &sNoxEffect::setStageEffectList>(this, "AHEffect",
                                                                                            "resource");
  // The event mode, mask and event volume go through their setters because a write has effects
  // beyond the field: it kills units, changes lines or swaps the volume.
  list->addAccessor<&sNoxEffect::getEventMode, &sNoxEffect::setEventMode>(this, "mIsEventMode", ZeProperty::kBool);
  list->addAccessor<&sNoxEffect::getMaskFxEnv, &sNoxEffect::setMaskFxEnv>(this, "mMaskFxEnv", ZeProperty::kBool);
  list->addAccessor<&sNoxEffect::getEventEffectVolume, &sNoxEffect::setEventEffectVolume>(
      this, "mEventEffectVolume", ZeProperty::kU32);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

// Appends at the tail, so the list stays in spawn order, which move() depends on when it cuts the
// newest effects. Null and dead effects get -1 and are not listed.
s32 sNoxEffect::registerEffect(uNoxEffect* effect) {
  if (!effect || !effect->isAlive()) return -1;
  Lock guard = lock();
  effect->mHandle = takeHandle();
  effect->mpNext = nullptr;
  effect->mpPrev = mpEffectTail;
  (mpEffectTail ? mpEffectTail->mpNext : mpEffectTop) = effect;
  mpEffectTail = effect;
  // Handles can share a slot. The first effect keeps it and a later one is only counted in
  // mUnindexedNum; while that count is above 0, a failed slot lookup falls back to walking the
  // list.
  if (uNoxEffect*& slot = handleSlot(effect->mHandle); !slot)
    slot = effect;
  else
    ++mUnindexedNum;
  return effect->mHandle;
}

namespace {

// A parent that died leaves its effect where it stands.
void detachFromDeadParent(uNoxEffect* effect) {
  cUnit* parent = effect->getParent();
  // The world step lets it go: the effect keeps its place and applies its end type.
  if (parent && !parent->isAlive()) effect->updateWorldMatrix();
}

// No main state counts as running.
bool isStopped() {
  const cNoxMainState* state = cNoxMainState::get();
  return state && (state->getStopFlag(cNoxMainState::kStopMix) & sNoxEffect::kStopEffects);
}

}  // namespace

void sNoxEffect::move() {
  mUnitHeapFree = 0;  // measured again at the frame's first spawn
  mEffectNum = 0;
  uNoxEffect* effect = mpEffectTop;
  while (effect) {
    detachFromDeadParent(effect);
    // Taken before any kill, because killOwnerEffect clears the effect's links and may delete it.
    uNoxEffect* next = effect->mpNext;
    if (!effect->isAlive()) {
      killOwnerEffect(effect->mHandle);
      // The walk restarts from the top after a dead effect, so the count must restart too. With
      // three living effects before a dead one, keeping the 3 would count them twice.
      mEffectNum = 0;
      effect = mpEffectTop;
      continue;
    }
    // New effects sit at the tail, so those beyond kListMax are the latest spawned, and the older
    // ones survive. The killed ones were counted as well, hence the clamp after the loop.
    if (++mEffectNum > kListMax) killOwnerEffect(effect->mHandle);
    effect = next;
  }
  if (mEffectNum > kListMax) mEffectNum = kListMax;
  // The sweep above runs even during a stop, so dead effects still leave the list; the decal fades
  // and the base step below are what a stop skips.
  const bool stopped = isStopped();
  if (sUnit* units = sUnit::get())
    for (u32 line = 18; line <= 21; ++line) units->getLine(line)->setPause(stopped);
  // The stage's breeze is one breeze: while the game's effects hold, their
  // system's wind keeps its steps (nothing held reads the force), so after
  // the hold its force is the engine system's again, the same wind leaning
  // the game's particles and the effect sets alike.
  if (stopped) {
    stepWind();
    return;
  }
  updateDecalFades(aGameState::frameSeconds());
  sEffectVFR::move();
}

// A second sweep for dead effects, without the length limit or the parent check of move(). It
// starts again from the top after each kill because the killed entry's links are gone, and it ends
// because every kill shortens the list.
void sNoxEffect::moveExtra() {
  for (uNoxEffect* effect = mpEffectTop; effect;) {
    if (effect->isAlive()) {
      effect = effect->mpNext;
      continue;
    }
    killOwnerEffect(effect->mHandle);
    effect = mpEffectTop;
  }
  sEffectVFR::moveExtra();
}

u32 sNoxEffect::getUnitMoveLine(u32 slot) const {
  switch (slot) {
    case 11: return 18;
    case 12: case 14: return 21;
    case 13: case 15: return 17;
    default: return sEffectVFR::getUnitMoveLine(slot);
  }
}

namespace {

// Kills the game effect units of a line that the filter picks.
template <class Pick>
void killEffectUnits(u32 line, Pick pick) {
  sUnit* units = sUnit::get();
  sUnit::MoveLine* moveLine = units ? units->getLine(line) : nullptr;
  if (!moveLine) return;
  // mpNext is read after kill(), so the walk relies on kill() leaving the unit in its line. The
  // effects also stay on the system's own list until move() or moveExtra() finds them dead.
  for (cUnit* unit = moveLine->getTop(); unit; unit = unit->mpNext)
    if (uNoxEffect* effect = unit->castTo<uNoxEffect>(); effect && pick(effect)) effect->kill();
}

}  // namespace

void sNoxEffect::setEventMode(bool on) {
  if (sNoxCamera* camera = sNoxCamera::get()) camera->resetControllers();
  if (on) {
    killEffectUnits(18, [](uNoxEffect*) { return true; });
    killEffectUnits(19, [](uNoxEffect* e) { return e->mbKeepInEvent == 0; });
    mIsEventMode = true;
    return;
  }
  killEffectUnits(getUnitMoveLine(13), [](uNoxEffect*) { return true; });
  setMaskFxEnv(false);
  mIsEventMode = false;
}

void sNoxEffect::setMaskFxEnv(bool on) {
  if (sUnit* units = sUnit::get()) {
    units->getLine(20)->setTrans(!on);
    units->getLine(21)->setTrans(!on);
    units->getLine(20)->setPause(on);
  }
  // Kept even without a unit manager, so the property reads back what was set although no line
  // changed.
  mMaskFxEnv = on;
}

// 3 is not a volume but a request to restore the one saved by the last call with another value.
// From a volume of 2, a call with 0 saves 2 and applies 0, and a following call with 3 brings back
// 2.
void sNoxEffect::setEventEffectVolume(u32 volume) {
  mEventEffectVolume = volume;
  if (volume == 3) {
    mEffectVolume = s32(mSavedEffectVolume);
    return;
  }
  mSavedEffectVolume = u32(mEffectVolume);
  mEffectVolume = s32(volume);
}

void sNoxEffect::killAllEffectUnits() {
  for (u32 line = 18; line <= 21; ++line)
    killEffectUnits(line, [](uNoxEffect* e) {
      // The pick runs before the kill, so the fix is cleared on each effect before kill() is
      // called on it.
      e->setFix(false);
      return true;
    });
}

// Fast mode is on only in versus play on stage 400 or 407. The flag is written either way, so a
// run on another stage turns it off. Without an sInfoMan the stage counts as 0.
void sNoxEffect::applyStageSettings() {
  for (u32 group = 0; group < kCullGroupNum; ++group) setCullDist(kStageCullDist[group], group);
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  sInfoMan* info = sInfoMan::get();
  const s32 stage = info ? info->getLiveGameInfo().mProgress.mStage : 0;
  mFastMode = sys && sys->mPlayMode == cGameSys::kModeVersus && (stage == 400 || stage == 407);
}

// Handles run from 1 to 0x7FFFFFFF and then start at 1 again. The limit is tested before adding,
// since a signed overflow would be undefined: 0 gives 1, 5 gives 6, 0x7FFFFFFF gives 1.
// registerEffect calls this under the lock.
s32 sNoxEffect::takeHandle() {
  mNextHandle = mNextHandle >= 0x7FFFFFFF || mNextHandle < 1 ? 1 : mNextHandle + 1;
  return mNextHandle;
}

// Unlike killOwnerEffect, this calls finish() before the unit goes, after letting go of a dead
// parent. Unlinking comes first, so the handle stops resolving before the effect is ended.
void sNoxEffect::endOwnerEffect(s32 handle) {
  uNoxEffect* effect = findOwnerEffect(handle);
  if (!effect) return;
  unlinkEffect(effect);
  detachFromDeadParent(effect);
  effect->finish();
  // Until the particle update exists an effect has nothing left to emit:
  // ending it lets it go with the next unit pass.
  if (effect->getMoveLine() == cUnit::kNoLine) {
    delete effect;
    return;
  }
  effect->kill();
}

uNoxEffect* sNoxEffect::findOwnerEffect(s32 handle) {
  if (handle < 0) return nullptr;
  Lock guard = lock();
  // The handle is compared too, because the slot may hold another effect that shares it. With no
  // unindexed effects a mismatch is final and the walk is skipped.
  if (uNoxEffect* indexed = handleSlot(handle); indexed && indexed->mHandle == handle) return indexed;
  if (mUnindexedNum == 0) return nullptr;
  for (uNoxEffect* e = mpEffectTop; e; e = e->mpNext)
    if (e->mHandle == handle) return e;
  return nullptr;
}

// Under the lock. An effect of another system's list, or of none, is not ours.
bool sNoxEffect::isListed(const uNoxEffect* effect) {
  if (!effect || effect->mHandle < 0) return false;
  if (handleSlot(effect->mHandle) == effect) return true;
  if (mUnindexedNum == 0) return false;
  for (const uNoxEffect* e = mpEffectTop; e; e = e->mpNext)
    if (e == effect) return true;
  return false;
}

// Takes the effect off the list without killing or deleting it; that is left to the caller.
// Repeating it is harmless, since the handle is -1 by then and isListed says no.
void sNoxEffect::unlinkEffect(uNoxEffect* effect) {
  Lock guard = lock();
  if (!isListed(effect)) return;
  (effect->mpPrev ? effect->mpPrev->mpNext : mpEffectTop) = effect->mpNext;
  (effect->mpNext ? effect->mpNext->mpPrev : mpEffectTail) = effect->mpPrev;
  // An effect that does not own its slot was counted as unindexed when registered, so the count
  // drops here. The handle is reset last because the slot lookup needs it.
  if (uNoxEffect*& slot = handleSlot(effect->mHandle); slot == effect)
    slot = nullptr;
  else
    --mUnindexedNum;
  effect->mpNext = nullptr;
  effect->mpPrev = nullptr;
  effect->mHandle = -1;
}

// A unit on no move line has no manager to remove it and is deleted at once; one on a line is only
// marked with kill(). Either way the caller must not use the effect afterwards.
void sNoxEffect::killOwnerEffect(s32 handle) {
  uNoxEffect* effect = findOwnerEffect(handle);
  if (!effect) return;
  unlinkEffect(effect);
  if (effect->getMoveLine() == cUnit::kNoLine) {
    delete effect;
    return;
  }
  effect->kill();
}

// Only the list entry is dropped here; how the effect ends is decided by uNoxEffect::endOwned.
void sNoxEffect::endOwnedEffect(s32 handle) {
  uNoxEffect* effect = findOwnerEffect(handle);
  if (!effect) return;
  unlinkEffect(effect);
  uNoxEffect::endOwned(effect);
}

// The effect stays listed and keeps its handle. A null owner clears the watch, and an unknown
// handle returns null.
uNoxEffect* sNoxEffect::watchOwner(s32 handle, cUnit* owner) {
  uNoxEffect* effect = findOwnerEffect(handle);
  if (effect) effect->mpWatchUnit = owner;
  return effect;
}

void sNoxEffect::killAllEffects() {
  while (uNoxEffect* effect = mpEffectTop) killOwnerEffect(effect->mHandle);
  // The numbering restarts only once the list is empty, so a new 1 cannot meet a listed effect
  // with that number. Handles from before this call must not be used after it, as new effects
  // receive the same numbers.
  Lock guard = lock();
  mNextHandle = 0;  // the next one taken is 1
}

// Both outputs are written only on a hit and must not be null. On false, whether from no collision
// system or no ground, they keep their old values.
bool sNoxEffect::findGround(const ZeVector3& position, ZeVector3* point, u32* attr) const {
  sNoxCollision* collision = sNoxCollision::get();
  if (!collision) return false;
  sNoxCollision::HitPolygon polygon;
  ZeVector3 hit = position;
  if (!collision->checkGround(position, position, &hit, &polygon)) return false;
  *point = hit;
  *attr = polygon.mWord[sNoxCollision::HitPolygon::kAttr0];
  return true;
}
