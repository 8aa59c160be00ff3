// Work ids of the work-list managers: the table both co-op machines number
// their units by. The host takes ids by first fit; a peer takes the id it is
// sent through a forced request.
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sWork.h"
#include "game/pawn/character/uNoxModel.h"

namespace {
// First fit looks at most this many entries past its start: with start 0 the
// ids it gives lie in 1-255, whatever the table's size; larger ids are only
// given explicitly.
constexpr s32 kFirstFitSpan = 255;
// Ids travel as u16 (and in 12 bits of a network id).
constexpr s32 kTableMax = 0x10000;

const cGameSys* gameSys() { return sInfoMan::env().mpGameSys; }

bool isInUse(const sWork::WorkIdEntry& entry) {
  return entry.mState != sWork::kEntryFree && entry.mState != sWork::kEntryReserved;
}
}  // namespace

u8 sWork::hostMember() {
  const cGameSys* sys = gameSys();
  return sys ? u8(sys->mHostIndex) : 0;
}

u8 sWork::localMember() {
  const cGameSys* sys = gameSys();
  return sys ? u8(sys->mMemberIndex) : 0;
}

void sWork::createTable(s32 n) {
  Lock guard = lock();
  mpWorkIdTable.reset();
  mWorkIdNum = 0;
  mbIdRequest = 0;
  mIdRequest = 0;
  if (n <= 0 || n > kTableMax) return;
  mpWorkIdTable.reset(new (std::nothrow) WorkIdEntry[size_t(n)]);
  if (!mpWorkIdTable) return;
  mWorkIdNum = n;
  mpWorkIdTable[0].mState = kEntryReserved;
  mbIdScan = false;
}

sWork::WorkIdEntry* sWork::getEntryInfo(s32 n) {
  return mpWorkIdTable && n >= 0 && n < mWorkIdNum ? &mpWorkIdTable[n] : nullptr;
}

sWork::WorkIdEntry* sWork::getEntryOf(uNoxModel* unit) {
  if (!unit) return nullptr;
  WorkIdEntry* entry = getEntryInfo(s32(unit->mWorkId));
  return entry && entry->mpUnit.get() == unit ? entry : nullptr;
}

void sWork::releaseWorkId(WorkIdEntry* entry) {
  if (!entry) return;
  Lock guard = lock();
  entry->mId = 0;
  entry->mpUnit.clear();
  entry->mState = entry == &mpWorkIdTable[0] ? kEntryReserved : kEntryFree;
}

void sWork::releaseEntryOf(uNoxModel* unit) {
  if (WorkIdEntry* entry = getEntryOf(unit)) releaseWorkId(entry);
}

void sWork::releaseDeadEntries() {
  if (!mpWorkIdTable) return;
  Lock guard = lock();
  if (!mbIdScan) return;
  bool outside = false;
  for (s32 i = 0; i < mWorkIdNum; ++i) {
    WorkIdEntry& entry = mpWorkIdTable[i];
    if (!isInUse(entry)) continue;
    const uNoxModel* unit = entry.mpUnit.get();
    if (!unit || (unit->getState() != cUnit::kStateInit && unit->getState() != cUnit::kStateActive))
      releaseWorkId(&entry);
    else if (unit->mpWorkOwner != this)
      outside = true;
  }
  mbIdScan = outside;
}

u16 sWork::allocWorkId(s32 extra, s32 start) {
  if (!mpWorkIdTable) return 0;
  Lock guard = lock();
  if (extra < 0) extra = 0;
  s32 first = 0;
  if (mbIdRequest) {
    // A forced id serves exactly one allocation. Its run must lie inside the
    // table; every local holder of an entry in it gives the entry up, and the
    // holder of a primary entry dies (the peer's unit replaces it).
    mbIdRequest = 0;
    const s32 id = mIdRequest;
    if (id == 0 || id + extra >= mWorkIdNum) return 0;
    for (s32 k = id; k <= id + extra; ++k) {
      WorkIdEntry& entry = mpWorkIdTable[k];
      if (entry.mState == kEntryPrimary)
        if (uNoxModel* holder = entry.mpUnit.get()) {
          holder->kill();
          holder->mWorkId = 0;
        }
      releaseWorkId(&entry);
    }
    first = id;
  } else {
    if (start < 0) start = 0;
    const s32 last = start + kFirstFitSpan < mWorkIdNum - 1 ? start + kFirstFitSpan : mWorkIdNum - 1;
    s32 run = 0;
    for (s32 i = start + 1; i <= last; ++i) {
      if (mpWorkIdTable[i].mState != kEntryFree) {
        run = 0;
        continue;
      }
      if (++run == extra + 1) {
        first = i - extra;
        break;
      }
    }
    if (first == 0) return 0;
  }
  WorkIdEntry& entry = mpWorkIdTable[first];
  entry.mId = u16(first);
  entry.mOwner = hostMember();
  entry.mReserve = 0;
  mbIdScan = true;
  return u16(first);
}

u16 sWork::entryWorkId(uNoxModel* unit, u16 id, s32 start) {
  if (!unit || !mpWorkIdTable || unit->mWorkId != 0) return 0;
  Lock guard = lock();
  if (id != 0) {
    if (id >= mWorkIdNum) return 0;
    WorkIdEntry& entry = mpWorkIdTable[id];
    if (entry.mState == kEntryPrimary)
      if (uNoxModel* holder = entry.mpUnit.get(); holder && holder != unit) {
        holder->mWorkId = 0;
        holder->kill();
      }
    entry.mId = id;
    entry.mOwner = hostMember();
    entry.mReserve = 0;
  } else {
    id = allocWorkId(0, start);
    if (id == 0) return 0;
  }
  WorkIdEntry& entry = mpWorkIdTable[id];
  entry.mState = kEntryPrimary;
  entry.mpUnit = unit;
  unit->mWorkId = id;
  mbIdScan = true;
  return id;
}

u16 sWork::reserveWorkId() {
  Lock guard = lock();
  const u16 id = allocWorkId(0, 0);
  if (id != 0) mpWorkIdTable[id].mState = kEntrySecondary;
  return id;
}

void sWork::setRequest(u16 id) {
  Lock guard = lock();
  mbIdRequest = 1;
  mIdRequest = id;
}

void sWork::clearRequest() {
  Lock guard = lock();
  mbIdRequest = 0;
  mIdRequest = 0;
}

void sWork::releaseUnitIds(uNoxModel* unit) {
  if (!unit) return;
  Lock guard = lock();
  if (WorkIdEntry* entry = getEntryOf(unit)) {
    const s32 first = s32(unit->mWorkId);
    releaseWorkId(entry);
    for (s32 k = first + 1; k < mWorkIdNum && mpWorkIdTable[k].mState == kEntrySecondary &&
                            mpWorkIdTable[k].mpUnit.get() == unit;
         ++k)
      releaseWorkId(&mpWorkIdTable[k]);
  }
  unit->mWorkId = 0;
}

bool sWork::isLocalOwner(uNoxModel* unit) {
  const WorkIdEntry* entry = getEntryOf(unit);
  return !entry || entry->mOwner == localMember();
}

void sWork::passOwnership(u8 member) {
  if (!mpWorkIdTable) return;
  Lock guard = lock();
  const u8 host = hostMember();
  for (s32 i = 0; i < mWorkIdNum; ++i)
    if (isInUse(mpWorkIdTable[i]) && mpWorkIdTable[i].mOwner == member) mpWorkIdTable[i].mOwner = host;
}

bool sWork::tryReserveEntry(s32 n, u8 value) {
  Lock guard = lock();
  WorkIdEntry* entry = getEntryInfo(n);
  if (!entry || entry->mReserve != 0) return false;
  entry->mReserve = value;
  return true;
}
