// The work-list manager base: the live, pending and removal lists, the update
// step that joins and prunes them, and create, remove, kill-all.
#include "game/flow/manager/sWork.h"

#include <algorithm>
#include <iterator>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/flow/manager/sWorkUpdate.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/work/uWork.h"
#include "game/view/effect/sNoxEffect.h"

ZE_DTI_DEFINE_NOINSTANCE(sWork, cSystem, 0, 0)

namespace {
// Extra room the live list takes when the pending units do not fit, so that a
// few units created per frame do not grow it every frame.
constexpr size_t kWorkListSlack = 16;

bool isLiveState(const cUnit* unit) {
  return unit->getState() == cUnit::kStateInit || unit->getState() == cUnit::kStateActive;
}
}  // namespace

sWork::sWork() = default;

sWork::~sWork() {
  for (const cUnitRef<uNoxModel>& ref : mWorkList)
    if (uNoxModel* unit = ref.get(); unit && unit->mpWorkOwner == this) {
      unit->mpWorkOwner = nullptr;
      unit->mbWorkRemoveQueued = false;
    }
  // Placement lists still held are dropped here, so no reference outlives the manager.
  for (rLayout*& layout : mSetList)
    if (layout) {
      layout->release();
      layout = nullptr;
    }
}

void sWork::registerProperties(ZePropertyList* list) {
  list->addMarker(this, ZeProperty::kPageBegin, "sWork");
  cSystem::registerProperties(list);
  list->addMarker(this, ZeProperty::kPageEnd, "");
}

void sWork::cleanup() {
  destroyAll();
  releaseSetLists();
  if (mpWorkIdTable) {
    Lock guard = lock();
    for (s32 i = 0; i < mWorkIdNum; ++i) releaseWorkId(&mpWorkIdTable[i]);
  }
}

// Unmarks the live units this manager holds and drops the live list.
void sWork::forgetLiveUnits() {
  for (const cUnitRef<uNoxModel>& ref : mWorkList)
    if (uNoxModel* unit = ref.get(); unit && unit->mpWorkOwner == this) {
      unit->mpWorkOwner = nullptr;
      unit->mbWorkRemoveQueued = false;
    }
  UnitList().swap(mWorkList);
  ++mWorkListVersion;
  std::vector<u32>().swap(mWorkKind);
  std::vector<uNoxModel*>().swap(mWorkUnit);
  std::vector<u32>().swap(mWorkClassNo);
  std::vector<const ZeDTI*>().swap(mWorkClassSeen);
}

void sWork::reset() {
  forgetLiveUnits();
  Lock guard = lock();
  UnitList().swap(mEntryList);
  UnitList().swap(mRemoveList);
  for (rLayout* layout : mSetList)
    if (layout) layout->release();
  mSetList.assign(size_t(mSetListMax > 0 ? mSetListMax : 0), nullptr);
  mSetListNum = 0;
}

bool sWork::update() {
  return updateWith([this](uNoxModel* unit, u32 kind) { return keepWorkOfKind(unit, kind); });
}

bool sWork::joinEntries(bool changed, bool idScan) {
  {
    Lock guard = lock();
    mRemoveList.clear();
  }

  // The units created since the last step join at the end. One created and
  // killed before it joined never does; its placement is marked done.
  {
    Lock guard = lock();
    if (mWorkList.capacity() < mWorkList.size() + mEntryList.size()) {
      mWorkList.reserve(mWorkList.size() + mEntryList.size() + kWorkListSlack);
      mWorkKind.reserve(mWorkList.capacity());
      mWorkUnit.reserve(mWorkList.capacity());
      mWorkClassNo.reserve(mWorkList.capacity());
    }
    for (const cUnitRef<uNoxModel>& ref : mEntryList) {
      uNoxModel* unit = ref.get();
      if (!unit) continue;
      if (isLiveState(unit)) {
        mWorkList.push_back(ref);
        ++mWorkListVersion;
        mWorkKind.push_back(getWorkKind(unit));
        mWorkUnit.push_back(unit);
        const auto seen = std::find(mWorkClassSeen.begin(), mWorkClassSeen.end(), unit->getDTI());
        mWorkClassNo.push_back(u32(seen - mWorkClassSeen.begin()));
        if (seen == mWorkClassSeen.end()) mWorkClassSeen.push_back(unit->getDTI());
        unit->mpWorkOwner = this;
        unit->mbWorkRemoveQueued = false;
        changed = true;
      } else {
        setSetDone(unit->mSetGroup, unit->mSetNo);
      }
    }
    mEntryList.clear();
    if (changed || idScan) mbIdScan = true;
  }

  releaseDeadEntries();
  mbChanged = 0;
  return changed;
}

uNoxModel* sWork::create(const ZeDTI* dti, u32 moveLine, bool append, u32 takeWorkId) {
  if (!dti || !dti->isKindOf(&uNoxModel::DTI)) return nullptr;
  ZeObject* object = const_cast<ZeDTI*>(dti)->newInstance();
  if (!object) return nullptr;
  uNoxModel* unit = object->castTo<uNoxModel>();
  // A unit that no move line takes would never be deleted: it is not made.
  sUnit* units = sUnit::get();
  if (!unit || !units || !(append ? units->addUnit(moveLine, unit) : units->insertUnit(moveLine, unit))) {
    delete object;
    return nullptr;
  }

  Lock guard = lock();
  mEntryList.push_back(unit);
  if (takeWorkId == 1 && unit->isKindOf(&uWork::DTI)) {
    const s32 extra = unit->mExtraIdNum > 0 ? unit->mExtraIdNum : 0;
    if (const u16 id = allocWorkId(extra, 0)) {
      mpWorkIdTable[id].mState = kEntryPrimary;
      mpWorkIdTable[id].mpUnit = unit;
      unit->mWorkId = id;
      for (s32 k = 1; k <= extra; ++k) {
        mpWorkIdTable[id + k].mState = kEntrySecondary;
        mpWorkIdTable[id + k].mpUnit = unit;
      }
    }
  }
  return unit;
}

void sWork::killUnit(uNoxModel* unit) {
  unit->setFix(false);
  unit->preDelete();
  unit->kill();
}

void sWork::remove(uNoxModel* unit) {
  if (!unit) return;
  // The unit's own marks tell whether it is in this live list and already
  // queued, so a removal costs no scan; a second removal in a frame does nothing.
  if (unit->mpWorkOwner == this) {
    bool queued = false;
    {
      Lock guard = lock();
      if (!unit->mbWorkRemoveQueued) {
        mRemoveList.push_back(unit);
        unit->mbWorkRemoveQueued = true;
        queued = true;
      }
    }
    if (!queued) return;
    killUnit(unit);
  }
  Lock guard = lock();
  releaseEntryOf(unit);
}

void sWork::killAll() {
  update();
  for (cUnitRef<uNoxModel>& ref : mWorkList) {
    uNoxModel* unit = ref.get();
    if (!unit) continue;
    killUnit(unit);
    {
      Lock guard = lock();
      releaseEntryOf(unit);
    }
    unit->mpWorkOwner = nullptr;
    unit->mbWorkRemoveQueued = false;
    ref.clear();
  }
  UnitList().swap(mWorkList);
  ++mWorkListVersion;
  std::vector<u32>().swap(mWorkKind);
  std::vector<uNoxModel*>().swap(mWorkUnit);
  std::vector<u32>().swap(mWorkClassNo);
  std::vector<const ZeDTI*>().swap(mWorkClassSeen);
  mbChanged = 1;
  releaseSetLists();
  mbActive = 0;
}

void sWork::destroyAll() {
  update();
  for (const cUnitRef<uNoxModel>& ref : mWorkList)
    if (uNoxModel* unit = ref.get()) remove(unit);
  forgetLiveUnits();
  {
    Lock guard = lock();
    UnitList().swap(mEntryList);
    UnitList().swap(mRemoveList);
  }
  mbChanged = 1;
}

uNoxModel* sWork::getWork(s32 n) const {
  return n >= 0 && size_t(n) < mWorkList.size() ? mWorkList[size_t(n)].get() : nullptr;
}

s32 sWork::getUnitCount() {
  Lock guard = lock();
  return s32(mWorkList.size() + mEntryList.size()) - s32(mRemoveList.size());
}

void sWork::playSplash(const ZeVector3& at, f32 plane, const u32 (&effectKey)[4], u32 ownerMask,
                       s32 request) {
  // The splash sits on the plane; the unit stays where it is.
  const ZeVector3 point(at.x, plane, at.z);
  sNoxEffect::EffectKey key;
  std::copy(std::begin(effectKey), std::end(effectKey), key.mWord);
  if (sNoxEffect* effect = sNoxEffect::get())
    effect->spawnById(key, point);
  if (sNoxSound* sound = sNoxSound::get()) {
    const f32 p[3] = {point.x, point.y, point.z};
    sound->playSeForOwners(ownerMask, request, p);
  }
}
