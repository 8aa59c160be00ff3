// The game's effect system: effect keys and the physics effect requests.
#include "game/view/effect/sNoxEffect.h"

#include "core/object/ZePropertyList.h"
#include "core/unit/cUnit.h"
#include "core/unit/sUnit.h"
#include "core/unit/uCoord.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/uNoxEffect.h"

ZE_DTI_DEFINE(sNoxEffect, sEffect, 0, 0)

sNoxEffect* sNoxEffect::spInstance = nullptr;

sNoxEffect::sNoxEffect() : mSavedEffectVolume(u32(mEffectVolume)), mEventEffectVolume(u32(mEffectVolume)) {
  spInstance = this;
}

// Listed effects that no move line holds belong to nobody else: they go
// with the system; the others stay with the unit manager.
sNoxEffect::~sNoxEffect() {
  while (uNoxEffect* effect = mpEffectTop) {
    unlinkEffect(effect);
    if (effect->getMoveLine() == cUnit::kNoLine) delete effect;
  }
  releaseAll();
  delete[] mpResourceList;
  if (spInstance == this) spInstance = nullptr;
}

sNoxEffect::Record* sNoxEffect::nextRecord() {
  if (mRecordNum == kRecordMax) {
    ++mDropped;  // the list is full: counted, never written past
    return nullptr;
  }
  mRecords[mRecordNum] = Record();
  return &mRecords[mRecordNum++];
}

s32 sNoxEffect::spawnById(const EffectKey& key, const ZeVector3& position, const ZeVector3& angles, u32 flags,
                          const SpawnBlock& block, u32 group) {
  Lock guard = lock();
  const s32 handle = takeHandle();
  if (Record* record = nextRecord()) {
    record->mKind = kSpawnById;
    record->mKey = key;
    record->mPosition = position;
    record->mVector = angles;
    record->mFlags = flags;
    record->mBlock = block;
    record->mExtra = s32(group);
  }
  return handle;
}

void sNoxEffect::onHavokContact(cUnit* pawn, u32 attackerKindId, const ZeVector3& point, const ZeVector3& vector,
                                s32 extra) {
  recordOnPawn(kHavokContact, pawn, attackerKindId, point, vector, extra, nullptr);
}

void sNoxEffect::placeHitEffectList(const cResource* list, cUnit* hurt, u32 attackerKindId,
                                    const ZeVector3& position, const ZeVector3& vector) {
  if (list && hurt) recordOnPawn(kHitEffectList, hurt, attackerKindId, position, vector, 0, list);
}

void sNoxEffect::placeDefaultHitEffect(cUnit* hurt, u32 attackerKindId, const ZeVector3& position,
                                       const ZeVector3& vector, s32 hitParamId) {
  if (hurt) recordOnPawn(kHitEffectDefault, hurt, attackerKindId, position, vector, hitParamId, nullptr);
}

void sNoxEffect::recordOnPawn(RecordKind kind, cUnit* pawn, u32 attackerKindId, const ZeVector3& position,
                              const ZeVector3& vector, s32 extra, const cResource* list) {
  Lock guard = lock();
  if (Record* record = nextRecord()) {
    record->mKind = kind;
    record->mPosition = position;
    record->mVector = vector;
    record->mUnit = pawn;
    record->mKindId = attackerKindId;
    record->mExtra = extra;
    record->mpList = list;
  }
}

s32 sNoxEffect::spawnEffect(const EffectKey& entry, cUnit* owner, s32, const ZeVector3& position, u32 placeKind,
                            const SpawnPlace& place, u32 moveLine) {
  uNoxEffect* effect = new uNoxEffect;
  if (!effect) return -1;
  for (u32 i = 0; i < 4; ++i) effect->mKey[i] = entry.mWord[i];
  return placeOnOwner(effect, owner, position, placeKind, place, moveLine);
}

s32 sNoxEffect::spawnEffect(cResource* list, cUnit* owner, s32, const ZeVector3& position, u32 placeKind,
                            const SpawnPlace& place, u32 moveLine) {
  if (!list) return -1;
  uNoxEffect* effect = new uNoxEffect;
  if (!effect) return -1;
  effect->setEffectList(list);
  return placeOnOwner(effect, owner, position, placeKind, place, moveLine);
}

s32 sNoxEffect::placeOnOwner(uNoxEffect* effect, cUnit* owner, const ZeVector3& position, u32 placeKind,
                             const SpawnPlace& place, u32 moveLine) {
  effect->mpOwner = owner;
  effect->mSpawnPos = position;
  effect->mPlaceKind = placeKind;
  effect->mPlaceJoint[0] = place.mJoint[0];
  effect->mPlaceJoint[1] = place.mJoint[1];
  effect->mPlaceScale = place.mScale;
  return listEffect(effect, moveLine);
}

s32 sNoxEffect::listEffect(uNoxEffect* effect, u32 moveLine) {
  const s32 handle = registerEffect(effect);
  if (sUnit* units = sUnit::get()) units->addUnit(moveLine, effect);
  return handle;
}

void sNoxEffect::registerProperties(ZePropertyList* list) {
  sEffect::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "NoxEffect Parameter");
  list->addMember(this, "mFastMode", ZeProperty::kBool, &mFastMode);
  list->addMember(this, "mEnableDeltaTimeRate", ZeProperty::kBool, &mEnableDeltaTimeRate);
  list->addMember(this, "mBoundaryPauseMode", ZeProperty::kBool, &mBoundaryPauseMode);
  list->addMember(this, "mEnableSE", ZeProperty::kBool, &mEnableSE);
  list->addCustomAccessor<&sNoxEffect::getStageEffectList, &sNoxEffect::setStageEffectList>(this, "AHEffect",
                                                                                            "resource");
  list->addAccessor<&sNoxEffect::getEventMode, &sNoxEffect::setEventMode>(this, "mIsEventMode", ZeProperty::kBool);
  list->addAccessor<&sNoxEffect::getMaskFxEnv, &sNoxEffect::setMaskFxEnv>(this, "mMaskFxEnv", ZeProperty::kBool);
  list->addAccessor<&sNoxEffect::getEventEffectVolume, &sNoxEffect::setEventEffectVolume>(
      this, "mEventEffectVolume", ZeProperty::kU32);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

s32 sNoxEffect::registerEffect(uNoxEffect* effect) {
  if (!effect || !effect->isAlive()) return -1;
  Lock guard = lock();
  effect->mHandle = takeHandle();
  effect->mpNext = nullptr;
  uNoxEffect** tail = &mpEffectTop;
  while (*tail) tail = &(*tail)->mpNext;
  *tail = effect;
  return effect->mHandle;
}

namespace {

// A parent that died leaves its effect where it stands.
void detachFromDeadParent(uNoxEffect* effect) {
  cUnit* parent = effect->getParent();
  if (parent && !parent->isAlive()) effect->setupOnJoint(effect->getEffectList(), nullptr, -1);
}

bool isStopped() {
  const cNoxMainState* state = cNoxMainState::get();
  return state && (state->getStopFlag(cNoxMainState::kStopMix) & sNoxEffect::kStopEffects);
}

}  // namespace

void sNoxEffect::move() {
  mEffectNum = 0;
  uNoxEffect* effect = mpEffectTop;
  while (effect) {
    detachFromDeadParent(effect);
    uNoxEffect* next = effect->mpNext;
    if (!effect->isAlive()) {
      killOwnerEffect(effect->mHandle);
      mEffectNum = 0;
      effect = mpEffectTop;
      continue;
    }
    if (++mEffectNum > kListMax) killOwnerEffect(effect->mHandle);
    effect = next;
  }
  if (mEffectNum > kListMax) mEffectNum = kListMax;
  const bool stopped = isStopped();
  if (sUnit* units = sUnit::get())
    for (u32 line = 18; line <= 21; ++line) units->getLine(line)->setPause(stopped);
  if (stopped) return;
  sEffect::move();
}

void sNoxEffect::moveExtra() {
  for (uNoxEffect* effect = mpEffectTop; effect;) {
    if (effect->isAlive()) {
      effect = effect->mpNext;
      continue;
    }
    killOwnerEffect(effect->mHandle);
    effect = mpEffectTop;
  }
  sEffect::moveExtra();
}

u32 sNoxEffect::getUnitMoveLine(u32 slot) const {
  switch (slot) {
    case 11: return 18;
    case 12: case 14: return 21;
    case 13: case 15: return 17;
    default: return sEffect::getUnitMoveLine(slot);
  }
}

namespace {

// Kills the game effect units of a line that the filter picks.
template <class Pick>
void killEffectUnits(u32 line, Pick pick) {
  sUnit* units = sUnit::get();
  sUnit::MoveLine* moveLine = units ? units->getLine(line) : nullptr;
  if (!moveLine) return;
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
  mMaskFxEnv = on;
}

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
      e->setFix(false);
      return true;
    });
}

void sNoxEffect::applyStageSettings() {
  for (u32 group = 0; group < kCullGroupNum; ++group) setCullDist(kStageCullDist[group], group);
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  sInfoMan* info = sInfoMan::get();
  const s32 stage = info ? info->getLiveGameInfo().mProgress.mStage : 0;
  mFastMode = sys && sys->mPlayMode == cGameSys::kModeVersus && (stage == 400 || stage == 407);
}

s32 sNoxEffect::spawnEffect(cResource* list, const ZeVector3& position, const ZeVector3& direction, u32 flags,
                            s32 ownerHandle, u32 group) {
  if (!list) return -1;
  uNoxEffect* effect = new uNoxEffect;
  if (!effect) return -1;
  effect->setEffectList(list);
  effect->mSpawnPos = position;
  effect->mDirection = direction;
  effect->mSpawnFlags = flags;
  effect->mOwnerHandle = ownerHandle;
  effect->mGroup = group;
  return listEffect(effect, kEffectLine);
}

s32 sNoxEffect::attachEffectLight(cResource* list, cUnit* owner, s32 joint) {
  if (!list || !owner) return -1;
  uNoxEffect* effect = new uNoxEffect;
  if (!effect) return -1;
  effect->setupOnJoint(list, owner, joint);
  effect->mpOwner = owner;
  effect->mbLight = 1;
  return listEffect(effect, kEffectLine);
}

s32 sNoxEffect::takeHandle() {
  mNextHandle = mNextHandle >= 0x7FFFFFFF || mNextHandle < 1 ? 1 : mNextHandle + 1;
  return mNextHandle;
}

void sNoxEffect::endOwnerEffect(s32 handle) {
  {
    Lock guard = lock();
    if (Record* r = nextRecord()) {
      r->mKind = kEndOwner;
      r->mExtra = handle;
    }
  }
  uNoxEffect* effect = findOwnerEffect(handle);
  if (!effect) return;
  unlinkEffect(effect);
  effect->mbEnding = 1;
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
  for (uNoxEffect* e = mpEffectTop; e; e = e->mpNext)
    if (e->mHandle == handle) return e;
  return nullptr;
}

void sNoxEffect::unlinkEffect(uNoxEffect* effect) {
  Lock guard = lock();
  for (uNoxEffect** at = &mpEffectTop; *at; at = &(*at)->mpNext) {
    if (*at != effect) continue;
    *at = effect->mpNext;
    effect->mpNext = nullptr;
    effect->mHandle = -1;
    return;
  }
}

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

void sNoxEffect::killAllEffects() {
  while (uNoxEffect* effect = mpEffectTop) killOwnerEffect(effect->mHandle);
  Lock guard = lock();
  mNextHandle = 0;  // the next one taken is 1
}

void sNoxEffect::spawnEffectListAt(cUnit* pawn, const ZeVector3& position, const ZeQuaternion& orientation,
                                   s32 entry) {
  recordOnPawn(kEffectListSpawn, pawn, 0, position, ZeVector3(orientation.x, orientation.y, orientation.z), entry,
               nullptr);
}

bool sNoxEffect::spawnMotionEffect(cUnit* pawn, f32 low, f32 high, s32 foot, bool turned, bool mode) {
  const uCoord* coord = pawn ? pawn->castTo<uCoord>() : nullptr;
  if (!coord || !mbWaterSurface) return false;
  ZeVector3 at;
  coord->copyPos(&at);
  if (mWaterHeight > at.y + high || mWaterHeight < at.y + low) return false;
  Lock guard = lock();
  if (Record* record = nextRecord()) {
    record->mKind = kMotionSurface;
    record->mPosition = ZeVector3(at.x, mWaterHeight, at.z);
    record->mUnit = pawn;
    record->mFlags = u32(foot & 0xFF) | (turned ? kMotionTurned : 0) | (mode ? kMotionMode : 0);
  }
  return true;
}

void sNoxEffect::placeFloorAdhesion(cUnit* pawn, const ZeVector3& position, u32 floorAttr) {
  recordOnPawn(kFloorAdhesion, pawn, 0, position, ZeVector3(0, 0, 0), s32(floorAttr), nullptr);
}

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
