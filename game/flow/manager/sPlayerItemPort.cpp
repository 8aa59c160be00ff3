// The player manager's default link to the systems around it: the item
// manager and its item units where they answer; the rest (cockpits, the
// in-game area, the co-op layer, line tests, effects) keeps the base's
// "nothing there" until those systems exist.
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/interface/hud/uIdCockpit00.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"

namespace player_item_port {

uItem* asItem(uNoxModel* unit) { return unit ? unit->castTo<uItem>() : nullptr; }

class ItemManagerPort final : public sPlayer::Port {
public:
  bool getItemPart(uNoxModel* unit, sPlayer::ItemPart* out) override {
    uItem* item = asItem(unit);
    if (!item) return false;
    const cItemSetInfo& info = item->mDropItem.mItemSetInfo;
    out->mId = info.ItemId;
    out->mCount = info.ItemNum;
    info.getLevels(out->mLevel);
    return true;
  }
  bool isManagedItem(uNoxModel* unit) override {
    sItem* items = sItem::get();
    return items && items->isManaged(unit);
  }
  void postNotice(s32 kind, uPlayer* player, uPlayer* other, u32 id, s32 count) override {
    if (sItem* items = sItem::get()) items->setNotice(player, kind, other, id, count);
  }
  void retireItem(uNoxModel* unit, bool keep) override {
    sItem* items = sItem::get();
    if (uItem* item = asItem(unit); items && item) items->pickUpItem(item->mItemSerial, !keep);
  }
  void setItemCount(uNoxModel* unit, s32 count) override {
    if (uItem* item = asItem(unit)) item->mDropItem.mItemSetInfo.ItemNum = count;
  }
  void releaseReservation(uNoxModel* unit) override {
    sItem* items = sItem::get();
    if (uItem* item = asItem(unit); items && item) items->setReservation(item->mItemSerial, 0);
  }
  void setPickUpEnable(uNoxModel* unit, bool on) override {
    if (uItem* item = asItem(unit)) uItem::setPickUpEnable(item, on);
  }
  void takeUp(uNoxModel* unit) override {
    if (uItem* item = asItem(unit)) item->startGet();
  }
  void startHeld(uNoxModel* unit, s32 a, s32 b, u32 id, s32 count) override {
    if (uItem* item = asItem(unit)) item->putDown(a != 0, b != 0, u16(id), count);
  }
  void startReset(uNoxModel* unit, s32 a, s32 b, u32 id, s32 count) override {
    if (uItem* item = asItem(unit)) item->dropDown(a != 0, b != 0, u16(id), count);
  }
  // A player's throw: thrown, set up again for pick-up with its own id and count.
  void throwItem(uNoxModel* unit, const ZeVector3& vel, const ZeVector3& spin, f32 decay) override {
    uItem* item = asItem(unit);
    if (!item) return;
    const cItemSetInfo& info = item->mDropItem.mItemSetInfo;
    item->throwItem(true, true, u16(uItem::getItemId(item)), info.ItemNum, vel, spin, decay, 0, false);
  }
  void startDrop(uNoxModel* unit, const ZeVector3& pos, const ZeVector3& angles, const ZeVector3& vel,
                 const ZeVector3& spin, f32 decay) override {
    uItem* item = asItem(unit);
    if (!item) return;
    item->setPosLimited(pos);
    item->setAngle(angles);
    throwItem(item, ZeVector3{0, 0, 0}, spin, decay);
  }
  // The co-op layer tells the other members: the item as it left the hand.
  void announceItem(uPlayer* player, uNoxModel* unit, s32 event, bool created) override {
    sNoxNetwork* network = sNoxNetwork::get();
    if (uItem* item = asItem(unit); network && item && player)
      network->sendItemOperation(player, item, u8(event), created, player->mDropMode != 0);
  }
  uNoxModel* createItem(u32 id, uPlayer* player) override {
    sItem* items = sItem::get();
    return items ? items->createById(uItem::kKindItem, id, 0, 1) : nullptr;
  }
  void setInheritedVelocity(uNoxModel* unit, const ZeVector3& vel) override {
    if (uItem* item = asItem(unit)) item->mVelocity = vel;
  }
  void markThrown(uNoxModel* unit, bool byPartner, bool second) override {
    uItem* item = asItem(unit);
    if (!item) return;
    if (byPartner) item->mbThrownByPartner = 1;
    if (second) item->mbSecond = 1;
  }
  // The player's HUD: kinds 0 and 1 the pick-up display of half 0 or 1, 2
  // received, 3 handed over, 4 the receiver could take nothing.
  void showCockpit(uPlayer* player, s32 kind, u32 id, s32 count) override {
    uIdCockpit00* hud = player ? player->mpIdCockpit.get() : nullptr;
    if (!hud) return;
    if (kind == 0 || kind == 1) hud->showPickUp(kind, s32(id), count);
    else if (kind >= 2 && kind <= 4) hud->setHandOver(kind - 2, s32(id), count);
  }
};

}  // namespace player_item_port

sPlayer::Port& sPlayer::port() {
  static player_item_port::ItemManagerPort items;
  return spPort ? *spPort : items;
}
