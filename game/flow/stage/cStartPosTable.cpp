// The stage start-position table.
#include "game/flow/stage/cStartPosTable.h"

#include <cstdio>

#include "core/unit/cArea.h"
#include "core/unit/sArea.h"
#include "game/flow/script/resource/rStartPos.h"
#include "resource/sResource.h"

// Turns stage class names into start records that can be looked up by group and area. The names
// come from the area system, or from a walk over the area classes when there is none. Building
// first sizes each group's lists from the highest area number seen, then reads each stage's
// resource and copies its entries into records. Lookups answer pointers into those lists or to the
// default record, so a pointer to a listed record holds only until the next build or clear. The
// fetched resources stay referenced until clear releases them.
ZE_DTI_DEFINE(cStartPosTable, ZeObject, 0, 0)

cStartPosTable* cStartPosTable::spInstance = nullptr;

namespace {
constexpr const char* kStartPosPath = "stage\\s%03d\\soft\\s%03d";

bool startPosDigit(char c) { return c >= '0' && c <= '9'; }

// The stage area classes whose host is `host`, found as the area system
// finds them: by making each area class once and asking it.
void collectHosted(ZeDTI* record, const ZeDTI* host, std::vector<std::string>* out) {
  // An abstract class is not made, but its subclasses are still visited.
  for (ZeDTI* child = record->getChild(); child; child = child->getNext()) {
    if (!child->isAbstract()) {
      // The area's constructor and destructor really run here; the object lives just long enough
      // to be asked for its host.
      ZeObject* object = child->newInstance();
      if (cArea* area = object ? object->castTo<cArea>() : nullptr)
        if (area->getHostArea() == host) out->push_back(child->getName());
      delete object;
    }
    collectHosted(child, host, out);
  }
}
}  // namespace

cStartPosTable::cStartPosTable() {
  mDefault.mOfsPos = ZeVector4{100.0f, 0.0f, 100.0f, 0.0f};
  spInstance = this;
}

cStartPosTable::~cStartPosTable() {
  clear();
  // A table destroyed after a newer one was made must not unregister the newer one.
  if (spInstance == this) spInstance = nullptr;
}

s32 cStartPosTable::groupOfName(const char* name) {
  if (!name || !name[0]) return -1;
  const size_t at = name[0] == 'S' ? 1 : 2;
  // Stops at the terminator, so name[at] is never read past the end of a short name.
  for (size_t i = 0; i < at; ++i)
    if (!name[i]) return -1;
  return startPosDigit(name[at]) ? name[at] - '0' : -1;
}

s32 cStartPosTable::areaOfName(const char* name, s32* form) {
  if (!name || !name[0]) return -1;
  const size_t at = name[0] == 'S' ? 2 : 3;
  // Written before the digits are checked, so the form is set even when the answer is -1; a null
  // or empty name leaves it untouched.
  if (form) *form = name[0] == 'S' ? 1 : 2;
  for (size_t i = 0; i < at; ++i)
    if (!name[i]) return -1;
  // The first digit is tested first, so a name ending there is not read past its terminator.
  // "S110" and "aS110" both give area 10.
  if (!startPosDigit(name[at]) || !startPosDigit(name[at + 1])) return -1;
  return (name[at] - '0') * 10 + (name[at + 1] - '0');
}

bool cStartPosTable::isSkippedStage(s32 stage) {
  // Everything below 100 is the whole of group 0, so that group's lookups answer the default
  // record.
  return stage < 100 || stage == 510 || (stage >= 600 && stage <= 699) || stage == 803;
}

std::vector<std::string> cStartPosTable::hostedStageNames() {
  std::vector<std::string> names;
  ZeDTI* host = ZeDTI::findByName(kHostArea, &cArea::DTI);
  if (!host) return names;
  if (sArea* areas = sArea::get()) {
    if (sArea::AreaInfo* node = areas->getInfo(host))
      for (sArea::AreaInfo* child = node->mpChild; child; child = child->mpNext)
        if (child->mpDTI) names.push_back(child->mpDTI->getName());
    // With an area system its answer is final, even when empty; the class walk below serves only
    // when there is no such system.
    return names;
  }
  collectHosted(&cArea::DTI, host, &names);
  return names;
}

void cStartPosTable::build() { buildFromNames(hostedStageNames()); }

void cStartPosTable::buildFromNames(const std::vector<std::string>& names) {
  clear();
  u32 counts[kGroupNum] = {};
  for (const std::string& name : names) {
    const s32 g = groupOfName(name.c_str()), a = areaOfName(name.c_str());
    if (g < 0 || a < 0) continue;
    // Lists are indexed by area number, so the size is the highest area plus one: "S103" and
    // "S110" give group 1 eleven entries, the unused ones null.
    if (counts[g] < u32(a) + 1) counts[g] = u32(a) + 1;
  }
  for (s32 g = 0; g < kGroupNum; ++g) {
    mGroups[g].mRecords.resize(counts[g]);
    // A stage without records counts as 1, matching the single default record that getRecord
    // answers for it.
    mGroups[g].mCounts.assign(counts[g], 1);
  }
  sResource* resources = sResource::get();
  if (!resources) return;
  for (const std::string& name : names) {
    const s32 g = groupOfName(name.c_str()), a = areaOfName(name.c_str());
    if (g < 0 || a < 0 || u32(a) >= mGroups[g].mRecords.size()) continue;
    const s32 stage = g * 100 + a;
    // Two names of one stage ("S110", "aS110") read it once.
    if (isSkippedStage(stage) || mGroups[g].mRecords[a]) continue;
    char path[64];
    std::snprintf(path, sizeof(path), kStartPosPath, stage, stage);
    cResource* resource = sResource::get() ? sResource::get()->getPresentResource(&rStartPos::DTI, path) : nullptr;
    if (!resource) continue;
    // Kept before the checks below, so that clear also releases a resource that turns out to be
    // unusable.
    mResources.push_back(resource);
    rStartPos* positions = resource->castTo<rStartPos>();
    // Nothing waits here: a resource that is not ready now leaves its stage on the default record.
    if (!positions || !positions->isReady() || positions->getInfoNum() == 0) continue;
    auto records = std::make_unique<std::vector<Record>>(positions->getInfoNum());
    for (u32 n = 0; n < positions->getInfoNum(); ++n) {
      Record& r = (*records)[n];
      ZeVector4 v[4] = {};
      if (positions->getInfo(n, v)) {
        r.mPos = v[0];
        r.mAngle = v[1];
        r.mOfsPos = v[2];
        r.mOfsAngle = v[3];
      } else {
        // An unreadable entry still takes its place, so record n stays entry n of the resource.
        r = mDefault;
      }
    }
    mGroups[g].mCounts[a] = u32(records->size());
    mGroups[g].mRecords[a] = std::move(records);
  }
}

void cStartPosTable::clear() {
  for (Group& group : mGroups) {
    group.mRecords.clear();
    group.mCounts.clear();
  }
  for (cResource* resource : mResources) resource->release();
  mResources.clear();
}

ZeVector3 cStartPosTable::Record::partnerPos() const {
  return rStartPos::partnerPos(ZeVector3{mPos.x, mPos.y, mPos.z}, mAngle.y, ZeVector3{mOfsPos.x, mOfsPos.y, mOfsPos.z});
}

// Never answers null: a negative or too large group, area or index, or an area without records,
// gives the default record.
const cStartPosTable::Record* cStartPosTable::getRecord(s32 group, s32 area, s32 n) const {
  if (group < 0 || group >= kGroupNum || area < 0 || n < 0) return &mDefault;
  const Group& g = mGroups[group];
  if (u32(area) >= g.mRecords.size() || !g.mRecords[area]) return &mDefault;
  const std::vector<Record>& records = *g.mRecords[area];
  return u32(n) < records.size() ? &records[n] : &mDefault;
}

u32 cStartPosTable::getCount(s32 group, s32 area) const {
  if (group < 0 || group >= kGroupNum || area < 0) return 1;
  const Group& g = mGroups[group];
  if (u32(area) >= g.mCounts.size()) return 1;
  return g.mCounts[area];
}
