// The stage routine table: sorted by stage number, searched by halves. A
// stage without a row runs nothing.
#include <algorithm>
#include <iterator>

#include "game/ai/partner/cPlIntelNpcStageRoutines.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/scenario/cScenario.h"

namespace {

// Ties a stage number to the function that runs the partner's behaviour there. The query and the
// run entry both go through the same binary search over one constant table, so they agree on which
// stages have a routine. The two helpers between them serve the routines themselves: one ties an
// area-hit zone to a unit's joint, the other wraps the item manager's search. Nothing here keeps
// state between calls.
struct RoutineRow {
  s32 mStage;
  void (*mpRun)(cPlIntelNpcStage&);
};
constexpr RoutineRow kRoutines[] = {
    {102, npcstage::stage102}, {103, npcstage::stage103}, {104, npcstage::stage104},
    {105, npcstage::stage105}, {107, npcstage::stage107}, {108, npcstage::stage108}, {109, npcstage::stage109},
    {111, npcstage::stage111}, {114, npcstage::stage114}, {115, npcstage::stage115}, {200, npcstage::stage200},
    {201, npcstage::stage201}, {202, npcstage::stage202}, {204, npcstage::stage204},
    {205, npcstage::stage205}, {207, npcstage::stage207}, {300, npcstage::stage300}, {301, npcstage::stage301},
    {302, npcstage::stage302}, {304, npcstage::stage304}, {307, npcstage::stage307}, {308, npcstage::stage308},
    {309, npcstage::stage309},     {311, npcstage::stage311}, {314, npcstage::stage314},
    {315, npcstage::stage315}, {316, npcstage::stage316}, {500, npcstage::stage500}, {505, npcstage::stage505},
    {506, npcstage::stage506}, {508, npcstage::stage508}, {511, npcstage::stage511},
};
// The search relies on this order, so a row put in the wrong place stops the build instead of
// being missed at run time. Equal numbers still pass the check, and then only the first of them is
// found.
static_assert(std::is_sorted(std::begin(kRoutines), std::end(kRoutines),
                             [](const RoutineRow& a, const RoutineRow& b) { return a.mStage < b.mStage; }),
              "the routine rows are sorted by stage number");

const RoutineRow* findRoutine(s32 stage) {
  // Lands on the first row not below the stage: 106 lands on the row of 107, which the equality
  // test turns into null, and 512 lands on the end, which must not be read.
  const RoutineRow* row = std::lower_bound(std::begin(kRoutines), std::end(kRoutines), stage,
                                           [](const RoutineRow& r, s32 s) { return r.mStage < s; });
  return row != std::end(kRoutines) && row->mStage == stage ? row : nullptr;
}

}  // namespace

void npcstage::bindArea(SCE_AH_LIST* list, s32 n, cUnit* object, u32 joint) {
  // The sign test has to come before the cast, which would turn -1 into a huge index.
  if (!list || n < 0 || u32(n) >= list->mArray.size() || !object) return;
  const cScenario* trigger = list->mArray[size_t(n)];
  cAreaHit* zone = trigger ? trigger->getAreaHit() : nullptr;
  if (!zone) return;
  // Or-ing keeps the zone's other flags as they are.
  zone->mFlags |= cAreaHit::kFlagFollowJoint | cAreaHit::kFlagFollowAlways;
  zone->mpOwner = object;
  zone->mShapeJointNo = joint;
}

uItem* npcstage::searchItem(u32 kind, u32 flags, s32 index, s32 first, s32 last) {
  sWork* items = sItem::get();
  if (!items) return nullptr;
  sWork::SearchParam p;
  p.mId = kind;
  p.mVariant = 0xff;
  p.mFlags = flags;
  p.mIndex = index;
  p.mFirst = first;
  p.mLast = last;
  return asKind<uItem>(items->search(p));
}

bool cPlIntelNpcStage::hasStageRoutine(s32 stage) { return findRoutine(stage) != nullptr; }

void cPlIntelNpcStage::runStageRoutine(s32 stage) {
  if (const RoutineRow* row = findRoutine(stage)) row->mpRun(*this);
}
