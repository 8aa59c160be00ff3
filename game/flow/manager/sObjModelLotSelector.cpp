// The layout selector of the object-model manager: the layouts (lots) and the
// area hits that report the players standing in them, the per-view and wake
// state of the placed objects, and the move table that hides and shows groups
// of placed objects as the story progresses.
#include <algorithm>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/resource/rLotSelector.h"
#include "game/flow/script/resource/rLotSelectorMove.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/object/uObjModel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"

// Turns player positions into draw and move state on the placed objects. build tests each
// placement position against the resource shapes and stores the matches as list and number pairs,
// which are looked up again at each use, so no unit pointers are kept. update then reads the area
// hits, tracks per lot and player slot who is inside, and adjusts a per-slot counter on each unit,
// from which the view bits follow. The move table runs beside this on a timer and the story
// progress. The resources have to be set before build, and build needs the owner's placement
// lists, since the lots and the move table stay empty until it has run.
ZE_DTI_DEFINE(sObjModel::LotSelector, ZeObject, 0, 0)

namespace objmodellot {

// Main-system flag under which the selector changes nothing.
constexpr u32 kSystemLotStop = 0x20000000u;
constexpr s32 kViewMax = 8;
constexpr u32 kViewMask = 3;  // views 0 and 1: every object without layouts
constexpr u32 kNoKey = 0xFFFFFFFFu;
// Type name of resource-valued properties.
constexpr const char* kResourceTypeName = "resource";

// A unit still in its init state counts as live, so an object that has just been spawned can
// already be switched.
bool isLiveUnit(const cUnit* unit) {
  return unit->getState() == cUnit::kStateInit || unit->getState() == cUnit::kStateActive;
}

// Views outside 0 to 7 are ignored, so callers may pass the -1 that means no view. Example: a mask
// of 1 with view 1 set becomes 3; clearing view 0 then leaves 2.
void setViewBit(uObjModel* unit, s32 view) {
  if (view >= 0 && view < kViewMax) unit->setTransView(unit->getTransView() | (1u << view));
}

void clearViewBit(uObjModel* unit, s32 view) {
  if (view >= 0 && view < kViewMax) unit->setTransView(unit->getTransView() & ~(1u << view));
}

// A live zone with a copy of the resource's shape: the zone owns its shape,
// the resource keeps its own.
template <class T>
bool copyShapeAs(AreaHitShape* to, const AreaHitShape* from) {
  // Both sides must be of class T. A failed cast returns false before anything is written, and the
  // caller then drops the zone.
  T* dst = to->castTo<T>();
  const T* src = const_cast<AreaHitShape*>(from)->castTo<T>();
  if (!dst || !src) return false;
  *dst = *src;
  return true;
}

// The switch picks the concrete class because the assignment in copyShapeAs has to copy the
// derived shape's own fields. A type without a case gives false, so a new shape type needs a case
// here before lots can use it.
bool copyShape(AreaHitShape* to, const AreaHitShape* from) {
  if (!to || !from) return false;
  switch (from->getType()) {
    case AreaHitShape::kBox: return copyShapeAs<AHShapeBox>(to, from);
    case AreaHitShape::kSphere: return copyShapeAs<AHShapeSphere>(to, from);
    case AreaHitShape::kCylinder: return copyShapeAs<AHShapeCylinder>(to, from);
    case AreaHitShape::kPolygon: return copyShapeAs<AHShapePolygon>(to, from);
    case AreaHitShape::kBoxRotate: return copyShapeAs<AHShapeBoxRotate>(to, from);
    case AreaHitShape::kCone: return copyShapeAs<AHShapeCone>(to, from);
    default: return false;
  }
}

// Whether a zone the selector made is still in the area-hit system's list:
// the system's cleanup destroys its zones without telling their makers.
bool isListed(const cAreaHit* zone) {
  // The search compares addresses only and never reads through the pointer, so it can be asked
  // about a zone that has already been destroyed.
  const sAreaHit* system = sAreaHit::get();
  if (!zone || !system) return false;
  const std::vector<cAreaHit*>& list = system->getList();
  return std::find(list.begin(), list.end(), zone) != list.end();
}

u32 liveProgress() { return u32(sInfoMan::getLiveProgress()); }

}  // namespace objmodellot

using namespace objmodellot;

sObjModel::LotSelector::LotSelector() = default;

// Going through clear gives back the zones and both resource references.
sObjModel::LotSelector::~LotSelector() { clear(); }

void sObjModel::LotSelector::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  // DispAll has to go through its setter, which enters the lots when it is turned on. The two
  // enable flags and LomIndex are bound as plain members, so writing them as properties changes
  // the value and builds nothing.
  list->addAccessor<&LotSelector::getSleep, &LotSelector::setSleep>(this, "Sleep", ZeProperty::kBool,
                                                                    ZeProperty::kAttrAccessor);
  list->addAccessor<&LotSelector::getDispAll, &LotSelector::setDispAll>(this, "DispAll", ZeProperty::kBool,
                                                                        ZeProperty::kAttrAccessor);
  list->addMember(this, "LosEnable", ZeProperty::kBool, &LosEnable);
  list->addCustomAccessor<&LotSelector::getLotSelectorResource, &LotSelector::setLotSelectorResource>(
      this, "LotSelectorResource", kResourceTypeName);
  list->addMember(this, "LomEnable", ZeProperty::kBool, &LomEnable);
  list->addCustomAccessor<&LotSelector::getLotSelectorMoveResource, &LotSelector::setLotSelectorMoveResource>(
      this, "LotSelectorMoveResource", kResourceTypeName);
  list->addMember(this, "LomIndex", ZeProperty::kS32, &LomIndex);
}

// ---- Resources

cResource* sObjModel::LotSelector::getLotSelectorResource() const { return mpLotResource; }
cResource* sObjModel::LotSelector::getLotSelectorMoveResource() const { return mpMoveResource; }

void sObjModel::LotSelector::setLotSelectorResource(cResource* resource) {
  // The lots were built from the old resource, so they and their zones go first. New ones appear
  // only at the next build.
  freeLots();
  // Only a layout resource is held; anything else counts as none.
  if (resource && !resource->castTo<rLotSelector>()) resource = nullptr;
  // The new reference is taken before the old one is released; if both are the same resource, its
  // count cannot drop to zero in between.
  if (resource) resource->addRef();
  if (mpLotResource) mpLotResource->release();
  mpLotResource = resource;
  LosEnable = resource != nullptr;
}

void sObjModel::LotSelector::setLotSelectorMoveResource(cResource* resource) {
  freeMoveTable();
  if (resource && !resource->castTo<rLotSelectorMove>()) resource = nullptr;
  // Noted before the pointer is replaced: only dropping a resource that was really held asks for
  // the restore below.
  const bool held = mpMoveResource != nullptr;
  if (resource) resource->addRef();
  if (mpMoveResource) mpMoveResource->release();
  mpMoveResource = resource;
  LomEnable = resource != nullptr;
  if (resource) {
    mLomTimer = kLomDelay;
  } else {
    mLomTimer = 0.0f;
    // Objects hidden by the old table would otherwise stay hidden, as no table is left to show
    // them. The work is left to update, which calls restoreAll once.
    if (held) mbRestoreAll = true;
  }
}

void sObjModel::LotSelector::freeLots() {
  for (LotHit& hit : mLotAreaHit)
    if (hit.mpHit && isListed(hit.mpHit)) sAreaHit::get()->remove(hit.mpHit);
  mLotAreaHit.clear();
  mLot.clear();
}

void sObjModel::LotSelector::freeMoveTable() {
  mMoveTable.clear();
  // The index counts into the table just emptied, so it restarts with it.
  LomIndex = 0;
}

// The setters release the references and turn both enable flags off. If a move resource was held,
// a restore request is left pending for the next update that gets past its early return.
void sObjModel::LotSelector::clear() {
  freeLots();
  freeMoveTable();
  setLotSelectorResource(nullptr);
  setLotSelectorMoveResource(nullptr);
}

// ---- Build

void sObjModel::LotSelector::build(sObjModel* owner) {
  // The state is reset even for a null owner, which leaves the selector with empty tables.
  mpOwner = owner;
  freeLots();
  freeMoveTable();
  mbFirstUpdate = true;
  Sleep = false;
  DispAll = false;
  if (!owner) return;
  if (LosEnable) buildLots(owner);
  if (LomEnable) buildMoveTable(owner);
}

// Needs a held layout resource; setLotSelectorResource raises LosEnable only together with one.
void sObjModel::LotSelector::buildLots(sObjModel* owner) {
  const rLotSelector* resource = mpLotResource->castTo<rLotSelector>();
  // The index in mLot is the lot number that the area records refer to. An absent area list
  // therefore leaves an empty lot in its place instead of moving the later ones up.
  mLot.resize(resource->getAreaListNum());
  for (u32 g = 0; g < resource->getAreaListNum(); ++g) {
    const LOTAreaList* area = resource->getAreaList(g);
    if (!area) continue;
    std::vector<Node>& nodes = mLot[g].mNodes;
    for (s32 k = 0; k < owner->mSetListMax; ++k) {
      const s32 count = owner->getSetCount(k);
      for (s32 i = 0; i < count; ++i) {
        ZeVector3 pos;
        if (!owner->getSetPos(k, i, &pos)) continue;
        for (u32 s = 0; s < area->getAreaNum(); ++s) {
          const AreaHitShape* shape = area->getArea(s);
          if (shape && shape->isInside(pos)) {
            nodes.push_back(Node{u8(k), s16(i)});
            // One node per placement, even where shapes of the same lot overlap. A second node
            // would make a single entry raise the unit's counter twice.
            break;
          }
        }
      }
    }
    // The list runs newest first.
    std::reverse(nodes.begin(), nodes.end());
  }

  sAreaHit* system = sAreaHit::get();
  // Records that yield no zone keep the default entry with a null mpHit, which the loops over the
  // hits skip.
  mLotAreaHit.resize(resource->getAreaNoNum());
  for (u32 r = 0; r < resource->getAreaNoNum(); ++r) {
    const LOTAreaNo* record = resource->getAreaNo(r);
    if (!record || !record->getAH() || !system) continue;
    cAreaHit* zone = system->create(record->getAH()->getType(), nullptr);
    if (!zone) continue;
    if (!copyShape(zone->getShape(), record->getAH())) {
      system->remove(zone);
      continue;
    }
    zone->mFlags = kLotAreaHitFlag;
    mLotAreaHit[r] = LotHit{record->LOTListNo, zone};
  }
}

void sObjModel::LotSelector::buildMoveTable(sObjModel* owner) {
  const rLotSelectorMove* resource = mpMoveResource->castTo<rLotSelectorMove>();
  mLomTimer = kLomDelay;
  const size_t n = resource->getListNum();
  // Every record is kept, however many the resource holds.
  std::vector<u32> keys(n, kNoKey);
  std::vector<size_t> order(n);
  for (size_t r = 0; r < n; ++r) {
    // order carries the record index along with its key through the sort. Record 0 gets key 0, so
    // its threshold is met by any progress.
    order[r] = r;
    if (r == 0) {
      keys[r] = 0;
      continue;
    }
    // The stage's (record id, key) pairs, ended by id -1.
    for (const s32* pair = mpStageMoveKeys; pair && pair[0] != -1; pair += 2)
      if (resource->getList(u32(r)) && u32(pair[0]) == resource->getList(u32(r))->mSceNo) {
        // The first matching pair wins. A record without a pair keeps kNoKey, sorts to the end and
        // is not reached by any lower progress.
        keys[r] = u32(pair[1]);
        break;
      }
  }
  // Exchange sort, ascending, unsigned: each position against every later one.
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (keys[i] > keys[j]) {
        // Keys and order must swap together. Example: keys 0, 30, 10 become 0, 10, 30 and order
        // becomes 0, 2, 1. Equal keys may change places: with 0, 5a, 5b, 1 the 1 swaps with 5a,
        // giving 0, 1, 5b, 5a.
        std::swap(keys[i], keys[j]);
        std::swap(order[i], order[j]);
      }

  mMoveTable.resize(n);
  for (size_t e = 0; e < n; ++e) {
    const LOMList* record = resource->getList(u32(order[e]));
    MoveEntry& entry = mMoveTable[e];
    entry.mThreshold = keys[e];
    if (!record) continue;
    for (s32 k = 0; k < owner->mSetListMax; ++k) {
      const s32 count = owner->getSetCount(k);
      for (s32 i = 0; i < count; ++i) {
        ZeVector3 pos;
        if (!owner->getSetPos(k, i, &pos)) continue;
        // A placement enters each list at most once per record, but may enter both when it lies in
        // areas of either tag. applyMoveTable hides first and shows second, so such an object ends
        // up shown.
        bool show = false, hide = false;
        for (u32 s = 0; s < record->getAreaNum(); ++s) {
          const AreaHitShape* shape = record->getArea(s);
          const s32 tag = record->getTag(s);
          if (!shape || tag < 0 || !shape->isInside(pos)) continue;
          if (tag == 1 && !show) {
            entry.mShow.push_back(Node{u8(k), s16(i)});
            show = true;
          } else if (tag == 0 && !hide) {
            entry.mHide.push_back(Node{u8(k), s16(i)});
            hide = true;
          }
        }
      }
    }
  }
}

// ---- Units

uObjModel* sObjModel::LotSelector::nodeUnit(const Node& node) const {
  // Gives null when no unit of the placement is found or the unit is not a uObjModel; the callers
  // skip such nodes.
  uNoxModel* unit = mpOwner ? mpOwner->findBySetNo(node.mList, node.mNo) : nullptr;
  return unit ? unit->castTo<uObjModel>() : nullptr;
}

bool sObjModel::LotSelector::isExcluded(uObjModel* unit) const {
  return mpOwner && mpOwner->isLotExcluded(unit, 255);
}

void sObjModel::LotSelector::setUnitAwake(uObjModel* unit, bool on) {
  // Switches movement only; drawing is governed by the view bits and setDraw.
  if (!unit || !isLiveUnit(unit)) return;
  unit->setMove(on);
}

void sObjModel::LotSelector::considerPlayers(Considered (&out)[kSlotNum]) const {
  const sNoxCamera* camera = sNoxCamera::get();
  for (s32 l = 0; l < kSlotNum; ++l) {
    out[l] = Considered{};
    cUnit* unit = cAreaHit::getPlayerUnit(l);
    uPlayer* player = unit ? unit->castTo<uPlayer>() : nullptr;
    if (!player || !isLiveUnit(player)) continue;
    const bool ownCamera = camera && camera->isOwnCameraShown(l);
    // A player with control kind 0 is considered whatever the camera shows; any other kind drops
    // out while its own camera is shown.
    if (player->mControlKind != 0 && ownCamera) continue;
    out[l].mOn = true;
    // The view can be -1 while mOn is true, so users of the result check the view separately.
    out[l].mView = camera ? camera->getViewOfPlayer(l) : -1;
  }
}

// Rebuilds one unit's counters and view bits from the lot states as they stand, without entering
// or leaving any lot. This brings a unit that missed the enterLot calls into line with the rest.
void sObjModel::LotSelector::evaluateUnit(uObjModel* unit) {
  if (!unit) return;
  std::fill(std::begin(unit->mLotCounter), std::end(unit->mLotCounter), 0);
  unit->setTransView(0);
  if (!LosEnable) {
    unit->setTransView(kViewMask);
    return;
  }
  Considered players[kSlotNum];
  considerPlayers(players);
  u32 views = 0;
  for (size_t g = 0; g < mLot.size(); ++g) {
    const Lot& lot = mLot[g];
    const bool member = std::any_of(lot.mNodes.begin(), lot.mNodes.end(), [unit](const Node& node) {
      return s32(s8(node.mList)) == unit->mSetGroup && s32(node.mNo) == unit->mSetNo;
    });
    bool settled[kSlotNum] = {};
    u32 noted = 0;
    for (const LotHit& hit : mLotAreaHit) {
      if (hit.mLot != s32(g) || !hit.mpHit) continue;
      for (s32 l = 0; l < kSlotNum; ++l) {
        if (!players[l].mOn || settled[l] || players[l].mView < 0 || lot.mState[l] != kLotInside) continue;
        // Several hits may name the same lot. Settling the slot at the first one keeps the lot
        // from being counted more than once.
        settled[l] = true;
        if (member) {
          noted |= 1u << l;
          if (players[l].mView < kViewMax) views |= 1u << players[l].mView;
        }
      }
    }
    // The counter ends as the number of lots that hold the unit and have this slot inside, the
    // same count that enterLot and leaveLot maintain step by step.
    for (s32 l = 0; l < kSlotNum; ++l)
      if (noted & (1u << l)) ++unit->mLotCounter[l];
  }
  unit->setTransView(unit->getTransView() | views);
}

// ---- Entering and leaving layouts

void sObjModel::LotSelector::enterLot(Lot& lot, s32 slot, s32 view) {
  lot.mState[slot] = kLotInside;
  for (const Node& node : lot.mNodes) {
    uObjModel* unit = nodeUnit(node);
    if (!unit || isExcluded(unit)) continue;
    // The counter also rises for a hidden unit, which keeps it balanced with the decrement in
    // leaveLot; only the view bit and the waking are withheld.
    ++unit->mLotCounter[slot];
    if (unit->mLotCounter[slot] >= 1 && !(unit->OmFlag & uObjModel::kOmHidden)) {
      setViewBit(unit, view);
      if (mbWakeUnits) setUnitAwake(unit, true);
    }
  }
}

void sObjModel::LotSelector::leaveLot(Lot& lot, s32 slot) {
  const sNoxCamera* camera = sNoxCamera::get();
  cUnit* player = cAreaHit::getPlayerUnit(slot);
  const bool hasPlayer = player && player->castTo<uPlayer>();
  const s32 view = hasPlayer && camera ? camera->getViewOfPlayer(slot) : -1;
  for (const Node& node : lot.mNodes) {
    uObjModel* unit = nodeUnit(node);
    if (!unit || isExcluded(unit)) continue;
    --unit->mLotCounter[slot];
    // Lots may overlap. A unit in two occupied lots has counter 2; leaving one gives 1 and it
    // stays drawn, leaving the second gives 0 and the bit goes.
    if (unit->mLotCounter[slot] < 1) clearViewBit(unit, view);
    // Movement stops only when none of views 0 to 3 draws the unit any more, so another player's
    // view keeps it moving.
    if (mbWakeUnits && isLiveUnit(unit) && (unit->getTransView() & 0xF) == 0) setUnitAwake(unit, false);
  }
  lot.mState[slot] = kLotOutside;
}

void sObjModel::LotSelector::resetLots() {
  mbResetRequest = false;
  // States and unit counters have to be cleared together. A lot still marked inside would not be
  // entered again, and its units would stay at zero.
  for (Lot& lot : mLot) std::fill(std::begin(lot.mState), std::end(lot.mState), s32(kLotOutside));
  if (!mpOwner) return;
  for (const cUnitRef<uNoxModel>& ref : mpOwner->getWorkList()) {
    uObjModel* unit = ref.get() ? ref.get()->castTo<uObjModel>() : nullptr;
    if (!unit || unit->mSetGroup == uNoxModel::kNoSetGroup || isExcluded(unit)) continue;
    std::fill(std::begin(unit->mLotCounter), std::end(unit->mLotCounter), 0);
    unit->setTransView(0);
    if (mbWakeUnits) setUnitAwake(unit, false);
  }
}

void sObjModel::LotSelector::setDispAll(bool on) {
  // Setting the same value again does nothing, so the counters are not raised twice.
  if (on == DispAll) return;
  DispAll = on;
  if (!on) return;
  // The lots entered below do not reflect where players stand. Once DispAll is off again, the next
  // update with layouts on clears them through resetLots and enters only the lots really occupied.
  mbResetRequest = true;
  Considered players[kSlotNum];
  considerPlayers(players);
  const sNoxCamera* camera = sNoxCamera::get();
  for (size_t g = 0; g < mLot.size(); ++g) {
    Lot& lot = mLot[g];
    for (const LotHit& hit : mLotAreaHit) {
      if (hit.mLot != s32(g) || !hit.mpHit) continue;
      for (s32 k = 0; k < kSlotNum; ++k) {
        cUnit* player = cAreaHit::getPlayerUnit(k);
        // Skipping lots already inside also covers a second hit of the same lot, since the first
        // one has set the state.
        if (!player || !player->castTo<uPlayer>() || lot.mState[k] == kLotInside) continue;
        lot.mState[k] = kLotInside;
        const s32 view = camera ? camera->getViewOfPlayer(k) : -1;
        for (const Node& node : lot.mNodes) {
          uObjModel* unit = nodeUnit(node);
          if (!unit || isExcluded(unit)) continue;
          if (++unit->mLotCounter[k] == 1) {
            setViewBit(unit, view);
            if (mbWakeUnits) setUnitAwake(unit, true);
          }
        }
      }
    }
  }
}

// ---- Per-frame update

void sObjModel::LotSelector::applyFirstUpdate() {
  mbFirstUpdate = false;
  if (!mpOwner) return;
  for (const cUnitRef<uNoxModel>& ref : mpOwner->getWorkList()) {
    uObjModel* unit = ref.get() ? ref.get()->castTo<uObjModel>() : nullptr;
    if (unit && unit->mSetGroup != uNoxModel::kNoSetGroup && !(unit->OmFlag & uObjModel::kOmHidden))
      unit->setTransView(kViewMask);
  }
}

void sObjModel::LotSelector::restoreAll() {
  mbRestoreAll = false;
  if (!mpOwner) return;
  for (const cUnitRef<uNoxModel>& ref : mpOwner->getWorkList()) {
    uObjModel* unit = ref.get() ? ref.get()->castTo<uObjModel>() : nullptr;
    // Unlike the layout code, this does not ask for a set group: every uObjModel in the work list
    // that is not marked untouchable is restored.
    if (!unit || (unit->OmFlag & uObjModel::kOmUntouchable)) continue;
    unit->OmFlag &= ~u32(uObjModel::kOmHidden);
    unit->mLotRequest = 1;
    if (isLiveUnit(unit)) {
      unit->setMove(true);
      unit->setDraw(true);
    }
  }
}

void sObjModel::LotSelector::applyMoveTable() {
  // The timer is tested before it is lowered. From 10 with a step of 1 it reaches 0 on the tenth
  // update and -1 on the eleventh, so entries first apply on the twelfth.
  if (mLomTimer >= 0.0f) {
    const sFps* fps = sFps::get();
    mLomTimer -= fps ? fps->mDeltaFrame : 1.0f;
    return;
  }
  const u32 progress = liveProgress();
  // Relies on the ascending sort: the loop stops at the first threshold above the progress. With
  // thresholds 0, 10, 30 and progress 12, the first two entries apply in this one update and the
  // index rests at 2.
  while (LomIndex >= 0 && size_t(LomIndex) < mMoveTable.size() && mMoveTable[size_t(LomIndex)].mThreshold <= progress) {
    const MoveEntry& entry = mMoveTable[size_t(LomIndex)];
    for (const Node& node : entry.mHide) {
      uObjModel* unit = nodeUnit(node);
      if (!unit || (unit->OmFlag & uObjModel::kOmUntouchable)) continue;
      unit->OmFlag |= uObjModel::kOmHidden;
      unit->mLotRequest = 1;
      unit->setDraw(false);
    }
    for (const Node& node : entry.mShow) {
      uObjModel* unit = nodeUnit(node);
      if (!unit || (unit->OmFlag & uObjModel::kOmUntouchable)) continue;
      unit->OmFlag &= ~u32(uObjModel::kOmHidden);
      unit->mLotRequest = 1;
      if (!(LosEnable && (unit->OmFlag & uObjModel::kOmHidden))) unit->setDraw(true);
    }
    // Moving past the entry makes it apply once; it runs again only if the index is set back.
    ++LomIndex;
  }
}

void sObjModel::LotSelector::update() {
  const cNoxMainState* nox = cNoxMainState::get();
  // Leaves everything as it stands: lot states, the move timer and pending requests wait until
  // updates run again.
  if ((nox && (nox->mSystemFlag & kSystemLotStop)) || Sleep || DispAll) return;

  if (LosEnable) {
    // Has to come before the lot loop, which then enters the occupied lots afresh in the same
    // update, so their units get their view bits back at once.
    if (mbResetRequest) resetLots();
    Considered players[kSlotNum];
    considerPlayers(players);
    for (size_t g = 0; g < mLot.size(); ++g) {
      Lot& lot = mLot[g];
      bool settled[kSlotNum] = {};
      for (const LotHit& hit : mLotAreaHit) {
        if (hit.mLot != s32(g) || !hit.mpHit || !isListed(hit.mpHit)) continue;
        // Bit l of the result stands for player slot l.
        const u32 mask = hit.mpHit->mResult;
        for (s32 l = 0; l < kSlotNum; ++l) {
          const s32 view = players[l].mView;
          if (!players[l].mOn || settled[l] || !(mask & (1u << l)) || view < 0 || view >= kViewMax) continue;
          settled[l] = true;
          if (lot.mState[l] != kLotInside) enterLot(lot, l, view);
        }
      }
      // Leaving is only marked here and carried out after all lots have been entered. For a player
      // crossing from one lot to another, a shared object's counter goes 1, 2, 1 and it never
      // loses its view bit. A slot that is not considered in this update keeps its inside state,
      // so its objects remain as they were.
      for (s32 l = 0; l < kSlotNum; ++l)
        if (players[l].mOn && !settled[l] && lot.mState[l] == kLotInside) lot.mState[l] = kLotLeft;
    }
    for (Lot& lot : mLot)
      for (s32 l = 0; l < kSlotNum; ++l)
        if (lot.mState[l] == kLotLeft) leaveLot(lot, l);
  } else if (mbFirstUpdate) {
    // The flag is used up only on this path. If layouts were on from the start and are turned off
    // later, the placed objects still get views 0 and 1 once.
    applyFirstUpdate();
  }

  // Restoring comes before the move table, so that it cannot undo what the table hides in the same
  // update.
  if (mbRestoreAll) restoreAll();
  if (LomEnable) applyMoveTable();
}
