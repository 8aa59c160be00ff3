// The inventory's entry units: their creation (launcher variants included),
// their place on the player, which of them show and their view mask.
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWpLauncher.h"

namespace item_unit_place {

// Launcher variants the combinations make: the id and the round it loads.
struct LauncherVariant {
  // mRound is the weapon id of the round, as in uWpLauncher::mShellId, not its item id.
  u32 mId, mRound;
};
// 0x10C and 0x125 share round 0x140, so a plain 0x10C is created with that round loaded.
constexpr LauncherVariant kLauncherVariants[] = {{0x10C, 0x140}, {0x125, 0x140}, {0x126, 0x141}, {0x127, 0x142},
                                                 {0x139, 0x14D}, {0x13A, 0x14E}, {0x13B, 0x14F}};
// Both carry tables are indexed by the player's body: 0 when mBodyByte is 0, else 1.
constexpr s32 kCarryJoint[2] = {117, 2};
constexpr f32 kCarryScale[2] = {0.9f, 0.85f};
constexpr s32 kDisplayProgress = 1177, kViewMaskProgress = 1176;
constexpr u16 kLoopAttr = 4;

const LauncherVariant* findLauncherVariant(u32 id) {
  for (const LauncherVariant& row : kLauncherVariants)
    if (row.mId == id) return &row;
  return nullptr;
}

// The scale is the same on all three axes; position and angle belong to the parent joint, so the
// parent is set first.
void place(uItem* unit, uCoord* parent, s32 joint, const ZeVector3& position, const ZeVector3& angle, f32 scale) {
  unit->setParent(parent, joint);
  unit->setPosLimited(position);
  unit->setAngle(angle);
  unit->mScale = ZeVector3{scale, scale, scale};
}

bool isOnline() { return sItem::isOnlineSession(); }

}  // namespace item_unit_place

u32 cItem::getLauncherRound(u32 id) {
  const item_unit_place::LauncherVariant* variant = item_unit_place::findLauncherVariant(id);
  return variant ? variant->mRound : 0;
}

uItem* cItem::createUnit(u32 slot, uNoxModel* owner, s32 joint, uNoxModel* unit, const ZeVector3& position,
                         const ZeVector3& angle, f32 scale) {
  using namespace item_unit_place;
  // Written before the test for an existing unit, so calling this for an entry that has one still
  // changes its slot, though it returns null.
  SlotNo = slot;
  if (mpUnit.get()) return nullptr;
  u32 round = 0;
  if (!unit) {
    sItem* items = sItem::get();
    // Read before Id is replaced by the launcher id, since the variant is known only from the old
    // id. 0x126 gives round 0x141 and becomes kLauncherId, after which getAmmoIdOf finds 0x207
    // through the unit. A unit handed in by the caller skips this step and leaves Id alone.
    round = getLauncherRound(Id);
    if (round) Id = cItemManager::kLauncherId;
    unit = items ? items->createById(uItem::kKindItem, Id, 0, 0) : nullptr;
  }
  uItem* item = unit ? unit->castTo<uItem>() : nullptr;
  if (!item) return nullptr;
  if (auto* launcher = item->castTo<uWpLauncher>(); launcher && round) launcher->mShellId = round;
  item->mFlags |= cUnit::kFlagFix;
  item->setParentWork(owner);
  // Starts hidden; updateUnitDisplay decides what shows.
  item->setDrawEnable(false);
  place(item, owner, joint, position, angle, scale);
  mpUnit = item;
  return item;
}

// Works only for a unit already parented to a player, because the body, hand and joints are read
// from that parent. With a missing row or offset record the unit stays where it is.
void cItem::attachUnit() {
  uItem* unit = mpUnit.get() ? mpUnit.get()->castTo<uItem>() : nullptr;
  uPlayer* player = unit && unit->getParent() ? unit->getParent()->castTo<uPlayer>() : nullptr;
  sPlayer* players = sPlayer::get();
  const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(Id);
  if (!player || !row || (players && !players->isPlayer(player))) return;
  const sParameter::ITEM_EQUIP_OFS_INFO_STRUCT* ofs = sParameter::findEquipOfsInfo(row->mEquipOfsTblNo);
  if (!ofs) return;
  const bool second = player->mBodyByte != 0;
  const uWeapon* weapon = unit->castTo<uWeapon>();
  bool alternate = false;  // B or D rather than A or C
  s32 joint = player->getHandJointNo();
  // mOption[1] goes before mOption[0], and both go before the player's hand type. With mBodyByte 0
  // and mOption[1] set, the joint is getItemJointNo(1) and the offsets are mPosML and mAngML.
  if (weapon && weapon->mOption[1]) {
    alternate = true;
    joint = player->getItemJointNo(1);
  } else if (weapon && weapon->mOption[0]) {
    joint = player->getItemJointNo(0);
  } else {
    alternate = player->mHandType == 1;
  }
  const ZeVector3& pos = second ? (alternate ? ofs->mPosFL : ofs->mPosFR) : (alternate ? ofs->mPosML : ofs->mPosMR);
  const ZeVector3& ang = second ? (alternate ? ofs->mAngFL : ofs->mAngFR) : (alternate ? ofs->mAngML : ofs->mAngMR);
  const f32 scale = second ? ofs->mScaF.x : ofs->mScaM.x;
  unit->setParentWork(player);
  item_unit_place::place(unit, player, joint, pos, ang, scale);
}

void cItemManager::updateUnitDisplay(bool showSelected, bool showCarried, s32 slot) {
  using namespace item_unit_place;
  // Everything is hidden first, so an entry shown by an earlier call does not stay visible after
  // the selection changes.
  for (cItem& e : mItem)
    if (e.Alive && e.SlotNo <= u32(kSlotNoEquip) && e.mpUnit.get()) e.mpUnit.get()->setDrawEnable(false);
  if (showSelected)
    if (cItem* e = getSlot(slot)) {
      e->attachUnit();
      const sParameter::ITEM_INFO_STRUCT* row = sParameter::findItemInfo(e->Id);
      // An item with a count below 1 is not drawn unless its mItemReadyX is 1. Without a row it is
      // drawn.
      const bool hidden = row && row->mItemReadyX != 1 && e->Num < 1;
      if (e->mpUnit.get() && !hidden) e->mpUnit.get()->setDrawEnable(true);
    }
  cItem* carried = showCarried ? getSlot(kSelectCarried) : nullptr;
  // Offline, the carried weapon shows once the play count reaches 1177; 0x115 does not wait for
  // it. Online the count is not looked at.
  if (!carried || (!isOnline() && sItem::getPlayCount() < kDisplayProgress && carried->Id != 0x115)) return;
  uItem* unit = carried && carried->mpUnit.get() ? carried->mpUnit.get()->castTo<uItem>() : nullptr;
  if (!unit || !unit->getParent()) return;
  if (uPlayer* player = unit->getParent()->castTo<uPlayer>()) {
    const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(carried->Id);
    const s32 body = player->mBodyByte != 0 ? 1 : 0;
    const ZeVector3 pos = row ? (body ? row->mCarryPosF : row->mCarryPosM) : ZeVector3{0, 0, 0};
    const ZeVector3 ang = row ? (body ? row->mCarryAngleF : row->mCarryAngleM) : ZeVector3{0, 0, 0};
    // These two ids keep the scale their unit already has; the others get the carry scale of the
    // body.
    const bool keepScale = carried->Id == 0x115 || carried->Id == 0x10F;
    place(unit, player, kCarryJoint[body], pos, ang, keepScale ? unit->mScale.x : kCarryScale[body]);
  }
  unit->setDrawEnable(true);
  if (unit->isKindOf(&uWeapon::DTI)) unit->setMotion(0, 0, 0.0f, 0.0f, 1.0f, kLoopAttr);
}

void cItemManager::setUnitViewMask(u8 mask, bool withCarried, s32 slot) {
  if (uItem* unit = getItemUnit(slot)) unit->setViewportMask(mask);
  // The selected unit has its mask by now; this test holds back only the carried one. Its limit is
  // one lower than for the display, so at a count of 1176 the mask is set while the weapon is
  // still hidden by updateUnitDisplay.
  if (!withCarried || (!item_unit_place::isOnline() && sItem::getPlayCount() < item_unit_place::kViewMaskProgress))
    return;
  if (uItem* carried = getItemUnit(kSelectCarried)) carried->setViewportMask(mask);
}
