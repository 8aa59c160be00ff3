// Item drops: the placement drop of a killed or broken unit, the host-only
// drop with its announcement to the peer, the random drop at a point, drops
// of a given item, and the ground placement of a drop position.
#include <atomic>

#include "core/unit/uCoord.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/script/sScenario.h"
#include "game/interface/sActionButton.h"
#include "game/net/cNetRecord.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/item/uItem.h"
#include "game/flow/script/scenario/cSetInfoItem.h"
#include "game/object/uObjModel.h"
#include "game/pawn/player/uPlayer.h"
#include "geometry/ZeGeomRecords.h"
#include "geometry/collision/sCollision.h"
#include "geometry/collision/sCollisionQuery.h"

namespace sitemdrop {

// Probe lengths of the ground placement, in stage units.
constexpr f32 kProbeAbove = 50.0f;
// The ground search runs from 50 above the start to this far below it, so a start at y 100 is
// probed from 150 down to -150.
constexpr f32 kProbeBelow = 250.0f;
constexpr f32 kUnderSoftDepth = 100.0f;
// Greatest depth an item may sink below a soft surface. Ground further down than this is ignored
// and the item hangs at the limit.
constexpr f32 kSoftLimit = 30.0f;
constexpr f32 kSoftSearchAbove = 200.0f;
constexpr f32 kLift = 0.5f;
constexpr f32 kLiftStage401 = 1.0f;
constexpr f32 kStep = 0.01f;  // just past a surface, so a probe does not find it again
constexpr s32 kMaskedProbeTries = 8;
constexpr f32 kNoDropAbove = 50.0f;
// The scenario's area-hit list of no-drop volumes.
constexpr s32 kNoDropList = 7;
constexpr f32 kNoDropBelow = 100.0f;
constexpr f32 kInventoryDropLift = 15.0f;

// The stage collision's nearest hit; with a mask, hits on other surfaces are
// stepped over (a few at most).
bool stageProbe(const ZeVector3& from, const ZeVector3& to, u32 mask, sItem::GroundHit* out) {
  sCollision* system = sCollision::get();
  if (!system) return false;
  ZeVector3 start = from;
  const ZeVector3 d = to - from;
  const f32 length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // The negated test also refuses a NaN length, and it keeps the division below away from zero.
  if (!(length > 0.1f)) return false;
  const ZeVector3 dir = d * (1.0f / length);
  // Only the start moves forward between tries; the end stays fixed. After eight hits without the
  // mask the probe reports nothing, even if a matching surface lies further along.
  for (s32 i = 0; i < kMaskedProbeTries; ++i) {
    sCollision::HitInfo info;
    if (!system->findSegment(ZeSegment(start, to), 0, &info, &sCollision::QueryInfo::kDefault)) return false;
    // A hit without a triangle counts as attribute 0, so it can satisfy an unmasked probe but not
    // a masked one.
    const u32 attr = info.mpTriangle ? info.mpTriangle->mAttr : 0;
    if (mask == 0 || (attr & mask)) {
      out->mPoint = info.mPoint;
      out->mAttr = attr;
      return true;
    }
    start = info.mPoint + dir * kStep;
  }
  return false;
}

// Replaces the stage collision for every probe made here while it is set; null means stageProbe is
// used.
std::atomic<sItem::GroundProbe> gProbe{nullptr};

bool probe(const ZeVector3& from, const ZeVector3& to, u32 mask, sItem::GroundHit* out) {
  // Loaded once, so the test and the call use the same pointer even if another thread stores a new
  // one in between.
  const sItem::GroundProbe hook = gProbe.load();
  return hook ? hook(from, to, mask, out) : stageProbe(from, to, mask, out);
}

f32 yawOf(cUnit* unit) {
  const uCoord* coord = unit ? unit->castTo<uCoord>() : nullptr;
  return coord ? coord->getAngle().y : 0.0f;
}

ZeVector3 positionOf(cUnit* unit) {
  const uCoord* coord = unit ? unit->castTo<uCoord>() : nullptr;
  return coord ? coord->mPos : ZeVector3{0, 0, 0};
}

// The player slot (0-3) that last hit the unit, or -1.
s32 killerSlotOf(cUnit* unit) {
  const uPawn* pawn = unit ? unit->castTo<uPawn>() : nullptr;
  return pawn && pawn->mLastAttacker >= 0 && pawn->mLastAttacker < sItem::kSlotNum ? pawn->mLastAttacker : -1;
}

// Game-flow 8: the dropped item goes to the others, while co-op play is on.
void announceDrop(uItem* item) {
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  sNoxNetwork* network = sNoxNetwork::get();
  // Items with work id 0 are not announced, and neither is anything while there is no network or
  // no other member.
  if (!network || !sys || !sys->hasMember() || item->mWorkId == 0) return;
  network->sendGameFlowType8(*item);
}

// True for ids 0x500 to 0x5ff: 0x512 >> 8 is 5, while 0x1512 >> 8 is 0x15. The drop functions
// still create these items when the ground check finds nothing.
bool isHighByte5(u32 id) { return (id >> 8) == 5; }

}  // namespace sitemdrop

void sItem::setGroundProbe(GroundProbe probe) { sitemdrop::gProbe.store(probe); }

// ---- Ground

bool sItem::snapToGround(ZeVector3* position) {
  // The position is written only on success. Callers rely on this: after a failed search they may
  // still use the position they passed in.
  if (!position) return false;
  using namespace sitemdrop;
  const ZeVector3 start = *position;
  GroundHit first;
  if (!probe(start + ZeVector3{0, kProbeAbove, 0}, start - ZeVector3{0, kProbeBelow, 0}, 0, &first))
    return false;
  ZeVector3 point = first.mPoint;
  if (first.mAttr & kAttrSoftSurface) {
    // Below a soft surface: the ground under it counts only within the limit.
    GroundHit under;
    // Starts just under the soft surface so the second probe cannot hit it again. With the surface
    // at y 100, ground at 80 is within the limit and is used; ground at 50 is not, and the item is
    // put at 70.
    const ZeVector3 from = first.mPoint - ZeVector3{0, kStep, 0};
    if (probe(from, first.mPoint - ZeVector3{0, kUnderSoftDepth, 0}, 0, &under) &&
        first.mPoint.y - under.mPoint.y <= kSoftLimit) {
      point = under.mPoint;
    } else {
      // Also taken when the second probe finds no ground at all; x and z stay those of the first
      // hit.
      point.y = first.mPoint.y - kSoftLimit;
    }
  } else {
    // A soft surface over ordinary ground: the item stops at the limit below it.
    GroundHit soft;
    // The first probe starts only 50 above the position and could begin beneath the soft surface,
    // so this one starts 200 above. With ground at 0, a soft surface at 50 raises the item to 20,
    // while one at 25 leaves it on the ground.
    const ZeVector3 top = start + ZeVector3{0, kSoftSearchAbove, 0};
    if (probe(top, first.mPoint + ZeVector3{0, kStep, 0}, kAttrSoftSurface, &soft) &&
        first.mPoint.y < soft.mPoint.y - kSoftLimit) {
      point.y = soft.mPoint.y - kSoftLimit;
    }
  }
  // Added last, so it applies to all the cases above: a result of 80 becomes 80.5, or 81 on stage
  // 401.
  point.y += getStageNo() == 401 ? kLiftStage401 : kLift;
  *position = point;
  return true;
}

bool sItem::canDropAt(cUnit* unit) {
  using namespace sitemdrop;
  if (!unit) return false;
  const ZeVector3 p = positionOf(unit);
  // The scenario's no-drop volumes: its area-hit list 7.
  const sScenario* scenario = sScenario::get();
  if (const SCE_AH_LIST* noDrop = scenario ? scenario->getAHList(kNoDropList) : nullptr)
    for (u32 n = 0; n < noDrop->getEntryNum(); ++n)
      if (const AreaHitShape* shape = noDrop->getShape(n); shape && shape->isInside(p)) return false;
  GroundHit hit;
  // A hit here forbids the drop. The masked probe steps over other surfaces, so a no-drop surface
  // beneath an ordinary floor still counts.
  return !probe(p + ZeVector3{0, kNoDropAbove, 0}, p - ZeVector3{0, kNoDropBelow, 0}, kAttrNoDrop, &hit);
}

// ---- Drops

uItem* sItem::dropItemAt(const ZeVector3& position, f32 angle, bool groundCheck, u32 id, s32 count) {
  cItemSetInfo info;
  info.ItemId = id;
  info.ItemNum = count;
  info.mPos = position;
  info.mAngle = ZeVector3{0, angle, 0};
  // When the search fails, an item of the 0x5xx range goes on with the unchanged position; any
  // other id gives no item.
  if (groundCheck && !snapToGround(&info.mPos) && !sitemdrop::isHighByte5(id)) return nullptr;
  return createFromSetInfo(info, kSetGroupNone, -1, true);
}

u32 sItem::dropAtUnit(cUnit* unit, u32 id, s32 count) {
  if (!unit || !isHost()) return 0;
  uItem* item = dropItemAt(sitemdrop::positionOf(unit), sitemdrop::yawOf(unit), true, id, count);
  if (!item) return 0;
  // The script mark and the owner slot are set before the announcement, which is handed the item
  // itself.
  item->mDropItem.mItemSetInfo.mbScriptDrop = 1;
  item->mOwnerSlot = sitemdrop::killerSlotOf(unit);
  sitemdrop::announceDrop(item);
  return item->mItemSerial;
}

// The source only supplies the owner slot, so it may be null, which gives -1. The return value is
// the item's serial, or 0 when nothing was dropped.
u32 sItem::dropAtPoint(cUnit* source, const ZeVector3& position, f32 angle, u32 id, s32 count) {
  if (!isHost()) return 0;
  uItem* item = dropItemAt(position, angle, true, id, count);
  if (!item) return 0;
  item->mOwnerSlot = sitemdrop::killerSlotOf(source);
  sitemdrop::announceDrop(item);
  return item->mItemSerial;
}

uItem* sItem::dropFromSetInfo(cUnit* unit, bool groundCheck) {
  const uNoxModel* model = unit ? unit->castTo<uNoxModel>() : nullptr;
  // A unit with a negative set group or number cannot be named by a placement record, so the
  // search is skipped.
  if (!model || model->mSetGroup < 0 || model->mSetNo < 0) return nullptr;
  const s32 count = getSetCount(0);
  for (s32 no = 0; no < count; ++no) {
    ZeObject* object = getSetInfo(0, no);
    cSetInfoItem* record = object ? object->castTo<cSetInfoItem>() : nullptr;
    if (!record || !isItemAllowedInMode(record->mItemSet.ItemId)) continue;
    const cItemSetInfo& source = record->mItemSet;
    // The record names its unit by set group and number. Several records may name the same one;
    // the first whose type suits the unit is used.
    if (source.SetLotNo != model->mSetGroup || source.SetNo != model->mSetNo) continue;

    // Angle and position are changed on a copy, so the placement record keeps its own values.
    cItemSetInfo copy = source;
    copy.mAngle.y = sitemdrop::yawOf(unit);
    if (copy.mbAutoPos) copy.mPos = sitemdrop::positionOf(unit);
    // A failed ground check ends the whole search, not just this record.
    if (groundCheck && !snapToGround(&copy.mPos) && !sitemdrop::isHighByte5(copy.ItemId)) return nullptr;

    bool drops = false;
    switch (copy.SetType) {
      case cItemSetInfo::kSetEnemyDrop:
        drops = unit->isKindOf(&uEnemy::DTI);
        break;
      case cItemSetInfo::kSetObjectDrop:
      case cItemSetInfo::kSetObjectHeld:
        drops = unit->isKindOf(&uObjModel::DTI);
        break;
      default:
        // Types from kSetAlways upward drop from any kind of unit; other types pass on to the next
        // record.
        drops = copy.SetType >= cItemSetInfo::kSetAlways;
        break;
    }
    if (!drops) continue;

    // An item already alive under this record's number is reused and moved to the drop position
    // instead of being created a second time.
    uNoxModel* live = findBySetNo(0, s16(no));
    uItem* item = live ? live->castTo<uItem>() : nullptr;
    if (!item) item = createFromSetInfo(copy, 0, no, copy.SetType != cItemSetInfo::kSetObjectHeld);
    if (!item) return nullptr;
    record->applyToUnit(item);
    // Set after applyToUnit, so the drop's position and angle stand whatever the record applied.
    item->mPos = copy.mPos;
    item->setAngle(copy.mAngle);
    if (copy.SetType == cItemSetInfo::kSetObjectHeld)
      if (uObjModel* object = unit->castTo<uObjModel>();
          object && (uNoxModel::isUnitKind(object, 0x0608e2ff) || uNoxModel::isUnitKind(object, 0x06f006ff)))
        object->receiveItem(item);
    return item;
  }
  return nullptr;
}

u32 sItem::dropItem(cUnit* unit, bool groundCheck, bool rollFlag, bool fallback) {
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  if (!unit || (sys && sys->mDemoPlay) || !isHost() || !canDropAt(unit)) return 0;
  // Serves twice: as the player the random roll is made for, and as the owner slot of the finished
  // item.
  const s32 killer = sitemdrop::killerSlotOf(unit);
  uItem* item = dropFromSetInfo(unit, groundCheck);
  // The random drop is tried only when the placement records gave no item and the caller allows
  // it.
  if (!item && fallback) item = dropRandomAtUnit(unit, groundCheck, rollFlag, getPlayer(killer));
  if (!item) return 0;
  item->mOwnerSlot = killer;
  sitemdrop::announceDrop(item);
  item->mbHitOnReveal = 1;
  return item->mItemSerial;
}

// Makes no host or no-drop check and announces nothing; dropItem does that around this call.
uItem* sItem::dropRandomAtUnit(cUnit* unit, bool groundCheck, bool rollFlag, uPlayer* requester) {
  if (!unit) return nullptr;
  return dropRandomAt(sitemdrop::positionOf(unit), sitemdrop::yawOf(unit), groundCheck, rollFlag, requester);
}

uItem* sItem::dropRandomAt(const ZeVector3& position, f32 angle, bool groundCheck, bool rollFlag,
                           uPlayer* requester) {
  u32 id = 0;
  s32 count = -1;
  {
    // The lock covers the roll alone and is released before the ground probe and the creation.
    Lock guard = lock();
    if (!rollDrop(&id, &count, rollFlag, requester)) return nullptr;
  }
  // On the hardest difficulty offline, herbs fall as money.
  if (getDifficulty() == 3 && !isOnlineSession() && (id == 0x301 || id == 0x302)) {
    id = 0x402;
    // The rolled count belonged to the replaced id, so the quantity is fetched again for the new
    // one.
    count = getDropQuantity(0x402);
  }
  cItemSetInfo info;
  info.ItemId = id;
  info.ItemNum = count;
  info.mPos = position;
  info.mAngle = ZeVector3{0, angle, 0};
  if (groundCheck && !snapToGround(&info.mPos) && !sitemdrop::isHighByte5(id)) return nullptr;
  return createFromSetInfo(info, kSetGroupNone, -1, true);
}

// ---- Items carried by enemies

u16 sItem::handleUnitItem(uItem* item, s32 mode) {
  if (!item) return 0;
  // The holder chain, not the attachment: a thrown object let go of its
  // weapon's joint still belongs to the enemy that threw it.
  uWork* root = item->getRootWork();
  // An item that is its own root has no holder and gets no entry.
  const uEnemy* enemy = root != item ? root->castTo<uEnemy>() : nullptr;
  if (!enemy || enemy->mWorkId == 0) return 0;
  // Bit 2 is always set, so the high part runs from 4 to 7. Mode 1 with enemy work id 0x12 gives
  // 0x500 + 0x12 = 0x512.
  const u32 id = (u32((mode & 3) | 4) << 8) + enemy->mWorkId;
  return entryWorkId(item, u16(id), 0);
}

// ---- Inventory drop

uItem* sItem::dropFromInventory(s32 slot, s32 inventorySlot, u32 key) {
  uPlayer* player = getPlayer(slot);
  if (!player || player->getState() != cUnit::kStateActive || !canDropAt(player)) return nullptr;
  cItemManager& inventory = player->mItemManager;
  cItem* entry = inventory.getSlot(inventorySlot);
  if (!entry) return nullptr;
  const cItem taken = *entry;

  cItemSetInfo info;
  info.ItemId = taken.Id;
  info.ItemNum = taken.Num;
  info.mAngle.y = sitemdrop::yawOf(player);
  info.mPos = player->mPos;
  // Without ground below, the player's own position is kept and the drop goes on. With ground at y
  // 0 the item ends at 0.5 + 15 = 15.5.
  snapToGround(&info.mPos);
  info.mPos.y += sitemdrop::kInventoryDropLift;
  // Vector E of the item's view record (floats 12-14).
  if (const f32* view = sActionButton::getItemViewRecord(taken.Id))
    info.SetOffset = ZeVector3{view[12], view[13], view[14]};
  info.EffOffset = info.SetOffset;
  info.setLevels(taken.mLevel);
  uItem* item = createFromSetInfo(info, kSetGroupNone, -1, true);

  inventory.removeEntry(entry);
  // Both equip marks are cleared before a new entry is marked.
  for (s32 selector : {cItemManager::kSelectEquip1, cItemManager::kSelectEquip2})
    if (cItem* equip = inventory.getSlot(selector)) equip->EquipType = 0;
  // Searched after the removal, so the dropped entry is no candidate. The first ring slot whose id
  // equals the key wins, then slot 11; if that is empty too, nothing is marked.
  cItem* next = nullptr;
  for (s32 n = 0; n < cItemManager::kRingSlotNum && !next; ++n)
    if (cItem* e = inventory.getSlot(n); e && e->Id == key) next = e;
  if (!next) next = inventory.getSlot(11);
  if (next) next->EquipType = 1;
  return item;
}
