// Stage music maps: the entries, their lookup and the document form.
#include "game/flow/script/resource/rNoxBgmMap.h"

#include <algorithm>

#include "core/object/ZePropertyList.h"
#include "game/flow/script/resource/cGameResource.h"

// Holds a table of music entries and finds the one that applies at a scenario number, in or out of
// battle. A document load and addEntry both end in buildIndex, which sorts keys into lists split
// by the battle and once flags. findEntry searches those lists and goes back to the table by
// position, so table and index must change together. The standard stream is held and released here
// but takes no part in the search.
ZE_DTI_DEFINE(rNoxBgmMap, cResource, 0, 0)
ZE_DTI_DEFINE(rNoxBgmMap::BGM_ENTRY, ZeObject, 0, 0)

namespace {
constexpr u32 kBgmEntryMax = 65536;
}

void rNoxBgmMap::BGM_ENTRY::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "sce_no", ZeProperty::kS32, &sce_no);
  list->addMember(this, "battle", ZeProperty::kBool, &battle);
  list->addMember(this, "once", ZeProperty::kBool, &once);
  list->addMember(this, "delay", ZeProperty::kF32, &delay);
  list->addCustomAccessor<&BGM_ENTRY::getStream, &BGM_ENTRY::setStream>(this, "pStream",
                                                                        cResource::kPropertyTypeName);
  list->addMember(this, "req_no", ZeProperty::kS32, &req_no);
}

rNoxBgmMap::rNoxBgmMap() {
  mAttr = kAttr;
  mBgmTable.mAutoDelete = true;
}

rNoxBgmMap::~rNoxBgmMap() { clearRecords(); }

void rNoxBgmMap::registerProperties(ZePropertyList* list) {
  cGameResource::registerResourcePart(list, this);
  list->addMarker(this, ZeProperty::kGroup, "STDBGM", ZeProperty::kAttrNotStored);
  list->addCustom(this, "mpStdBgmRes", cResource::kPropertyTypeName, &mpStdBgmRes);
  list->addMarker(this, ZeProperty::kGroupEnd, "", ZeProperty::kAttrNotStored);
  list->addMember(this, "mStdBgmReqNo", ZeProperty::kS32, &mStdBgmReqNo);
  list->addMember(this, "mBgmTable", ZeProperty::kClass, &mBgmTable);
}

void rNoxBgmMap::clearRecords() {
  // The pointer is cleared after the release, so an unload followed by the destructor gives the
  // one reference back once.
  if (mpStdBgmRes) mpStdBgmRes->release();
  mpStdBgmRes = nullptr;
  mBgmTable.deleteAll();
  mBgmTable.mAutoDelete = true;
  buildIndex();
}

bool rNoxBgmMap::checkRecords() {
  mBgmTable.mAutoDelete = true;
  return mBgmTable.mLength <= kBgmEntryMax && cGameResource::holdsNoResource(mBgmTable) &&
         cGameResource::holdsEachOnce(this);
}

bool rNoxBgmMap::load(ZeStream* stream) {
  const bool loaded = cGameResource::loadRecords(stream, kTag, nullptr, this);
  // Rebuilt after a failed load too, or old keys would go on naming positions the table no longer
  // has.
  buildIndex();
  return loaded;
}

void rNoxBgmMap::buildIndex() {
  for (auto& byBattle : mIndex)
    for (std::vector<Key>& keys : byBattle) keys.clear();
  for (u32 n = 0; n < mBgmTable.mLength; ++n) {
    const BGM_ENTRY* entry = getEntry(n);
    // A number below -1 never beats the search's start.
    if (entry && entry->sce_no >= -1) mIndex[entry->battle][entry->once].push_back({entry->sce_no, n});
  }
  for (auto& byBattle : mIndex)
    for (std::vector<Key>& keys : byBattle) {
      // The sort must be stable: equal numbers stay in table order, so the erase below keeps the
      // earliest. Entries numbered 10, 5, 10 sort to positions 1, 0, 2, and position 2 is then
      // dropped.
      std::stable_sort(keys.begin(), keys.end(),
                       [](const Key& a, const Key& b) { return a.mSceNo < b.mSceNo; });
      keys.erase(std::unique(keys.begin(), keys.end(),
                             [](const Key& a, const Key& b) { return a.mSceNo == b.mSceNo; }),
                 keys.end());
    }
}

rNoxBgmMap::BGM_ENTRY* rNoxBgmMap::getEntry(u32 n) const {
  return cGameResource::recordAt<BGM_ENTRY>(mBgmTable, n);
}

bool rNoxBgmMap::addEntry(BGM_ENTRY* entry) {
  if (!cGameResource::addOwned(mBgmTable, entry, kBgmEntryMax)) return false;
  buildIndex();
  return true;
}

bool rNoxBgmMap::findEntry(s32 scenario, bool battle, Result* out) const {
  if (!out) return false;
  // The last plain entry not above the scenario, and a "once" entry at it;
  // of the two the higher number wins, the earlier entry at equal numbers.
  const std::vector<Key>& plain = mIndex[battle][0];
  // upper_bound finds the first number above the scenario, and the key before it is the match.
  // With plain entries at 5 and 10, scenario 7 stops at 10 and steps back to 5; scenario 4 leaves
  // no plain match.
  const auto above = std::upper_bound(plain.begin(), plain.end(), scenario,
                                      [](s32 value, const Key& key) { return value < key.mSceNo; });
  const Key* best = above == plain.begin() ? nullptr : &*(above - 1);
  const std::vector<Key>& once = mIndex[battle][1];
  const auto at = std::lower_bound(once.begin(), once.end(), scenario,
                                   [](const Key& key, s32 value) { return key.mSceNo < value; });
  if (at != once.end() && at->mSceNo == scenario &&
      (!best || best->mSceNo < scenario || at->mIndex < best->mIndex))
    best = &*at;
  // The key holds a table position, not a pointer. Without a match `out` keeps its old values.
  const BGM_ENTRY* found = best ? getEntry(best->mIndex) : nullptr;
  if (!found) return false;
  out->mpStream = found->getStream();
  out->mReqNo = found->req_no;
  out->mWord = found->mWord;
  out->mByte = found->mByte;
  out->mDelay = found->delay;
  return true;
}
