// The item unit's requests (throw, put, drop, get), its one-time set-up from
// its placement description, the pick-up switch and its messages to the peer.
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/net/cNetRecordItem.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/item/uItem.h"

namespace item_request {

// The pick-up area's flag word and the bits the description switches.
constexpr u32 kAreaFlags = 0x101C10, kAreaHitAuto = 0x9000000;
// Bits taken out of kAreaFlags when the description asks for fewer checks; kAreaHitAuto is added
// instead.
constexpr u32 kAreaCheckEff = 0x1200, kAreaCheckOba = 0x400;

// False when there is no network, no session, a work id of 0, a record that writes to size 0 or a
// send that fails. sendItemState acts on the answer; the other senders ignore it.
bool sendState(uItem* item, u8 channel, u8 type, u32 word) {
  sNoxNetwork* network = sNoxNetwork::get();
  if (!network || !network->isSessionUp() || item->mWorkId == 0) return false;
  cNetRecordItemState record;
  record.mChannel = channel;
  record.mType = type;
  record.mMember = network->getOwnMember();
  record.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindItem, item->mWorkId);
  record.mWord = word;
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordItemState::kPayloadBytes];
  const size_t size = record.write(bytes, sizeof(bytes));
  return size && network->sendRecord(bytes, size);
}

}  // namespace item_request

// ---- Requests

// What every release from a hand shares, after the kind's own hook: no
// pick-up while it moves, and with `reSetUp` a fresh placement to pick up
// again once it lands.
void uItem::leaveHand(bool thrown, bool reSetUp, u16 id, s32 count) {
  setPickUpEnable(false);
  mbThrown = thrown;
  // Without `reSetUp` the landing flag and the placement keep what they had, and id and count are
  // not read.
  if (!reSetUp) return;
  mbPickUpOnLanding = true;
  resetSetInfo(id, count);
}

void uItem::throwItem(bool thrown, bool reSetUp, u16 id, s32 count, const ZeVector3& velocity,
                      const ZeVector3& rollSpeed, f32 decay, s32 rotAxisNo, bool pushOutInFlight) {
  // The hook and leaveHand run before mThrow is filled, so nothing they do to these fields
  // survives, and the action is requested last, on a complete request.
  onThrow();
  leaveHand(thrown, reSetUp, id, count);
  mThrow.mMode = 0;
  mThrow.mMoveSpd = velocity;
  mThrow.mRollSpd = rollSpeed;
  mThrow.mDecay = decay;
  mThrow.RotAxisNo = rotAxisNo;
  mThrow.mbPushOutInFlight = pushOutInFlight;
  requestAction(kActThrow, 0, nullptr, -1, 0);
}

void uItem::throwAtTarget(bool thrown, bool reSetUp, u16 id, s32 count, const ZeVector3& target, f32 throwAngle,
                          const ZeVector3& throwDist, const ZeVector3& rollSpeed, f32 decay, s32 rotAxisNo,
                          bool pushOutInFlight) {
  onThrow();
  leaveHand(thrown, reSetUp, id, count);
  // Mode 1 hands over a target, an angle and an extra distance where mode 0 hands over a finished
  // velocity; mMoveSpd is not written here.
  mThrow.mMode = 1;
  mThrow.mThrowPos = target;
  mThrow.mThrowAng = throwAngle;
  mThrow.mThrowDist = throwDist;
  mThrow.mRollSpd = rollSpeed;
  mThrow.mDecay = decay;
  mThrow.RotAxisNo = rotAxisNo;
  mThrow.mbPushOutInFlight = pushOutInFlight;
  requestAction(kActThrow, 0, nullptr, -1, 0);
}

void uItem::putDown(bool thrown, bool reSetUp, u16 id, s32 count) {
  onPut();
  leaveHand(thrown, reSetUp, id, count);
  requestAction(kActPut, 0, nullptr, -1, 0);
}

void uItem::dropDown(bool thrown, bool reSetUp, u16 id, s32 count) {
  // The hook clears the request; the rotation axis number keeps its value.
  const s32 rotAxisNo = mThrow.RotAxisNo;
  onDrop();
  leaveHand(thrown, reSetUp, id, count);
  // A drop is a mode 0 throw from rest: no speed, no roll, decay 0.
  mThrow.mMode = 0;
  mThrow.mMoveSpd = ZeVector3{0, 0, 0};
  mThrow.mRollSpd = ZeVector3{0, 0, 0};
  mThrow.mDecay = 0.0f;
  mThrow.RotAxisNo = rotAxisNo;
  requestAction(kActDrop, 0, nullptr, -1, 0);
}

void uItem::startGet() {
  onGet();
  requestAction(kActGet, 0, nullptr, -1, 0);
}

// ---- Set-up and pick-up

const sParameter::ITEM_INFO_STRUCT* uItem::resetSetInfo(u16 id, s32 count) {
  // kNoItem is answered with null without a search. A row that cannot be picked up is still
  // returned, but the placement then stays untouched.
  const sParameter::ITEM_INFO_STRUCT* row = id == kNoItem ? nullptr : sParameter::findItemInfo(id);
  if (!row || !row->mbItemGet) return row;
  cItemSetInfo& info = mDropItem.mItemSetInfo;
  info.mPos = ZeVector3{0, 0, 0};
  info.mAngle = ZeVector3{0, 0, 0};
  info.ItemId = id;
  info.ItemNum = count;
  info.ItemFlagNo = -1;
  info.EffType = 0;
  // -1 is the value placeFromSetInfo reads as "never expires".
  info.mLifeTime = -1.0f;
  return row;
}

void uItem::setupOnce() {
  if (mbSetUp) return;
  // Set before the checks below, so a first call that finds no item row is not repeated later.
  mbSetUp = true;
  const sParameter::ITEM_INFO_STRUCT* row = getItemInfo();
  if (!mbAreaWanted || !row || !row->mbItemGet) return;
  // The area is made before the switch is set, because making it replaces the old area and locks
  // the new one.
  makePickUpArea();
  // A placed item its owner placement holds (a chest's) waits for the
  // owner to let it go.
  setPickUpEnable(mbNoPickUpAtSetUp || mbPickUpLock ? false : mbPlaced);
  if (mbPlaced) placeFromSetInfo();
  mHit.mDamageEnable = mbStrikable;
}

void uItem::makePickUpArea() {
  using namespace item_request;
  const cItemSetInfo& info = mDropItem.mItemSetInfo;
  mDropItem.removeArea();
  sAreaHit* areas = sAreaHit::get();
  cAreaHit* area = areas ? areas->create(0, this) : nullptr;
  // Stored before the null check, so after a failed creation the drop item holds null and not the
  // area just removed.
  mDropItem.mpAreaHit = area;
  if (!area) return;
  area->mbLock = true;
  // The area owns its shape: the one it came with is freed and replaced by a copy, so moving it
  // below leaves the placement's own shape alone. The copy may be null, hence the test before the
  // offset.
  delete area->mpShape;
  area->mpShape = cItemSetInfo::cloneShape(info.getShape());
  if (info.mbAutoPos && area->mpShape) area->mpShape->setPos(area->mpShape->getPos() + info.getTurnedOffset());
  // Plain flags are 0x101C10. With mbHitAuto they become 0x9101C10, with mbNoCheckEff 0x100C10 and
  // with mbNoCheckOba 0x101810.
  u32 flags = kAreaFlags | (info.mbHitAuto ? kAreaHitAuto : 0);
  if (info.mbNoCheckEff) flags &= ~kAreaCheckEff;
  if (info.mbNoCheckOba) flags &= ~kAreaCheckOba;
  area->mFlags = flags;
}

void uItem::placeFromSetInfo() {
  const cItemSetInfo& info = mDropItem.mItemSetInfo;
  ZeVector3 position = info.mPos;
  // These three set types stand exactly at mPos, even when mbAutoPos asks for the turned offset.
  const bool exact = info.SetType == cItemSetInfo::kSetFree || info.SetType == cItemSetInfo::kSetLocked5 ||
                     info.SetType == cItemSetInfo::kSetLocked6;
  if (info.mbAutoPos && !exact) position += info.getTurnedOffset();
  setPosLimited(position);
  setAngle(info.mAngle);
  // Lifetimes above -1, 0 included, go to setLifeTime.
  if (info.mLifeTime <= -1.0f)
    IsErase = false;
  else
    setLifeTime(info.mLifeTime);
}

void uItem::setPickUpEnable(bool on) {
  const sParameter::ITEM_INFO_STRUCT* row = getItemInfo();
  if (!row || !row->mbItemGet) return;
  // True for ids 0x100 to 0x1FF: 0x1A3 >> 8 is 1, 0x2A3 >> 8 is 2. For these the draw words follow
  // the switch too, the option word inverted (0 when on).
  if (getItemId() >> 8 == 1) {
    mDrawWord = on ? mDrawWord | kDrawPickUp : mDrawWord & ~kDrawPickUp;
    mDrawOptionWord[1] = on ? 0 : 1;
  }
  mDropItem.setPickUp(on, this);
}

// ---- Messages to the peer

void uItem::sendUnitIdState(u8 a, u8 b, u8 c) {
  const sNoxNetwork* network = sNoxNetwork::get();
  // The host handles its own request directly and sends nothing. With a work id of 0 it falls
  // through to sendState, which refuses it.
  if (network && network->isHost() && mWorkId != 0) {
    onNetRequest(a, b, c);
    return;
  }
  item_request::sendState(this, cNetRecord::kChannelUnitId, cNetRecordItemState::kUnitIdState,
                          cNetRecordItemState::pack(a, b, c));
}

void uItem::sendItemState(u8 a, u8 b, u8 c) {
  // The state is applied here only once the record has gone out, so without a session neither side
  // changes.
  if (item_request::sendState(this, cNetRecord::kChannelItemEvent, cNetRecordItemState::kTypeState,
                              cNetRecordItemState::pack(a, b, c)))
    onNetState(a, b, c);
}

void uItem::sendItemType6() {
  item_request::sendState(this, cNetRecord::kChannelItemEvent, cNetRecordItemState::kTypeSix, 0);
}

// Only tells the peer; the local item is not erased here.
void uItem::sendItemErase() {
  item_request::sendState(this, cNetRecord::kChannelItemEvent, cNetRecordItemState::kTypeErase, 0);
}
