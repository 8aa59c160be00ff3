// The area-hit system: zone numbering and listing, removal and purge, and the
// per-frame update spread over the job threads.
#include "game/flow/manager/sAreaHit.h"

#include <algorithm>
#include <new>

#include "core/app/sMain.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"

ZE_DTI_DEFINE(sAreaHit, cSystem, 0, 0)

sAreaHit* sAreaHit::spInstance = nullptr;

sAreaHit::sAreaHit() {
  spInstance = this;
  mJobList.reserve(kJobListNum);
  mJobArg.resize(kJobArgNum);
  mFreeZones.reserve(kFreeZoneMax);
}

sAreaHit::~sAreaHit() {
  // Zones still listed at teardown are destroyed with the list, so none is lost.
  for (cAreaHit* zone : mAreaHit) delete zone;
  deleteFreeZones();
  if (spInstance == this) spInstance = nullptr;
}

void sAreaHit::deleteFreeZones() {
  for (cAreaHit* zone : mFreeZones) delete zone;
  mFreeZones.clear();
}

void sAreaHit::reserveEntries(u32 n) {
  Lock guard = lock();
  std::vector<cAreaHit*>().swap(mAreaHit);
  mAreaHit.reserve(n);
  mEntryCapacity = u32(mAreaHit.capacity());
  // The job list follows the zone list, so a frame never grows it.
  if (mJobList.capacity() < n) mJobList.reserve(n);
  mNextId = 0;
}

void sAreaHit::cleanup() {
  {
    Lock guard = lock();
    for (cAreaHit* zone : mAreaHit) delete zone;
    mAreaHit.clear();
    deleteFreeZones();
  }
  clear();
}

cAreaHit* sAreaHit::create(s32 type, cUnit* owner) {
  cAreaHit* zone = nullptr;
  {
    Lock guard = lock();
    if (!mFreeZones.empty()) {
      zone = mFreeZones.back();
      mFreeZones.pop_back();
    }
  }
  if (!zone) zone = new cAreaHit;
  if (!zone) return nullptr;
  zone->init(type, owner);
  Lock guard = lock();
  zone->mId = ++mNextId;
  if (mAreaHit.size() == mAreaHit.capacity()) {
    mAreaHit.reserve(2 * mAreaHit.size() + 2);
    mEntryCapacity = u32(mAreaHit.capacity());
  }
  mAreaHit.push_back(zone);
  return zone;
}

cAreaHit* sAreaHit::createFromDesc(const Desc& desc, cUnit* owner) {
  cAreaHit* zone = create(desc.mType, owner);
  if (!zone) return nullptr;
  zone->mbEnable = true;
  zone->mFlags = desc.mFlags;
  zone->setAngle(desc.mAngle);
  zone->setBoxSize(desc.mBoxSize);
  // A cone's second size is 0: its top radius.
  zone->setShapeSize(desc.mShapeSize, 0.0f);
  zone->setShapeHeight(desc.mHeight);
  zone->setPos(desc.mPos);
  zone->setShapeParam1(desc.mParam1);
  zone->setShapeParam2(desc.mParam2);
  return zone;
}

bool sAreaHit::remove(cAreaHit* zone) {
  if (!zone) return false;
  Lock guard = lock();
  const auto it = std::find(mAreaHit.begin(), mAreaHit.end(), zone);
  if (it == mAreaHit.end() || zone->mbLock) return false;
  zone->mbEnable = false;
  zone->mResult = 0;
  mAreaHit.erase(it);
  if (mFreeZones.size() >= kFreeZoneMax) {
    delete zone;
    return true;
  }
  // Made anew; only its shape's storage is kept, for the next init to remake.
  AreaHitShape* shape = zone->mpShape;
  zone->mpShape = nullptr;
  zone->~cAreaHit();
  ::new (zone) cAreaHit;
  zone->mpShape = shape;
  mFreeZones.push_back(zone);
  return true;
}

void sAreaHit::purge() {
  Lock guard = lock();
  size_t kept = 0;
  for (cAreaHit* zone : mAreaHit) {
    if (!zone) continue;
    if (!zone->mbLock) {
      delete zone;
      continue;
    }
    mAreaHit[kept++] = zone;
  }
  mAreaHit.resize(kept);
}

void sAreaHit::runJob(const JobArg& share) {
  // The players are read once per share, not once per zone and slot: they
  // do not move while the zones are tested.
  if (share.mNum == 0) return;
  cAreaHit::PlayerPoints read;
  cAreaHit::readPlayerPoints(&read);
  // Copies whose addresses go nowhere: the compiler then knows that the
  // zones' result stores cannot change them and keeps them in registers
  // instead of loading them again for every zone.
  const cAreaHit::PlayerPoints players = read;
  cAreaHit* const* const list = share.mpList;
  const u32 num = share.mNum;
  for (u32 i = 0; i < num; ++i) list[i]->updateWith(players);
}

void sAreaHit::runJobEntry(void* object, std::uintptr_t arg) {
  static_cast<sAreaHit*>(object)->runJob(*reinterpret_cast<const JobArg*>(arg));
}

void sAreaHit::move() {
  sMain* main = sMain::get();
  if ((main && main->isPaused()) || mbStop) return;
  mJobArgNum = 0;
  if (!mbJob) {
    mJobList.clear();
    cAreaHit::PlayerPoints players;
    cAreaHit::readPlayerPoints(&players);
    for (cAreaHit* zone : mAreaHit)
      if (zone && zone->mbEnable) zone->updateWith(players);
    return;
  }
  if (mJobList.capacity() < mAreaHit.size()) mJobList.reserve(mAreaHit.capacity());
  // The list is rebuilt in place and an entry is written only where it
  // differs from last frame's: the job threads read their shares of it, and
  // an unchanged list stays in their caches instead of moving over from this
  // thread's every frame. Both lists are walked through local pointers, which
  // the stores cannot change.
  const size_t zoneNum = mAreaHit.size();
  if (mJobList.size() < zoneNum) mJobList.resize(zoneNum);
  cAreaHit* const* const zones = mAreaHit.data();
  cAreaHit** const jobs = mJobList.data();
  // At one job thread the single share would run on this thread right after
  // the walk, in list order: the zones are tested in the walk itself, which
  // then reads each zone once instead of twice. Jobs others queued before
  // this move keep the usual run (they run with the share).
  const bool testHere = (!main || main->getJobThreadNum() <= 1) && (!main || main->getJobCount() == 0);
  // A copy whose address goes nowhere, as in runJob.
  cAreaHit::PlayerPoints players;
  bool playersRead = false;
  size_t num = 0;
  for (size_t i = 0; i < zoneNum; ++i) {
    cAreaHit* const zone = zones[i];
    if (!zone || !zone->mbEnable) continue;
    if (jobs[num] != zone) jobs[num] = zone;
    ++num;
    if (!testHere) continue;
    // The players are read once, at the first zone, as a share reads them.
    if (!playersRead) {
      cAreaHit::PlayerPoints read;
      cAreaHit::readPlayerPoints(&read);
      players = read;
      playersRead = true;
    }
    zone->updateWith(players);
  }
  mJobList.resize(num);
  if (num == 0) return;
  if (!testHere) return splitJobs();
  // The share the walk stood in for, recorded as splitJobs records it.
  if (mJobArg.empty()) mJobArg.resize(1);
  if (mJobArg[0].mpList != mJobList.data()) mJobArg[0].mpList = mJobList.data();
  if (mJobArg[0].mNum != u32(num)) mJobArg[0].mNum = u32(num);
  mJobArgNum = 1;
}

void sAreaHit::splitJobs() {
  sMain* main = sMain::get();
  // Every thread count gets its shares (none is ever written past), and a
  // count of 0 counts as one.
  u32 n = main ? main->mJobThreadNum : 1;
  if (n == 0) n = 1;
  if (mJobArg.size() < n) mJobArg.resize(n);
  const u32 total = u32(mJobList.size());
  const u32 each = total / n;
  for (u32 i = 0; i < n; ++i) {
    // Unchanged shares are not rewritten (see move).
    cAreaHit** const list = mJobList.data() + size_t(i) * each;
    const u32 num = i + 1 < n ? each : total - i * each;
    if (mJobArg[i].mpList != list) mJobArg[i].mpList = list;
    if (mJobArg[i].mNum != num) mJobArg[i].mNum = num;
  }
  mJobArgNum = n;
  if (!main) {
    for (u32 i = 0; i < n; ++i) runJob(mJobArg[i]);
    return;
  }
  // A share the queue refuses (a call from inside a job run) is run here.
  for (u32 i = 0; i < n; ++i)
    if (!main->addJob(this, &sAreaHit::runJobEntry, std::uintptr_t(&mJobArg[i]))) runJob(mJobArg[i]);
  main->executeJobs(sMain::kJobCallArg);
}
