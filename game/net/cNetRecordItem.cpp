// The item manager's co-op records: parse, check and write.
#include "game/net/cNetRecordItem.h"
#include "game/net/sNoxNetwork.h"

#include "core/object/ZeDTI.h"
#include "game/flow/manager/sItem.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/item/cItemSetInfo.h"
#include "game/pawn/weapon/uWpShell.h"

namespace netrecorditem {

// This form puts the payload length in the header and gives no target. The records that name their
// item in the header's target build their header themselves.
void writeHeader(cNetRecord::Writer& writer, u8 channel, u8 type, u8 member, u32 payloadBytes) {
  writer.writeU32(cNetRecord::Header{channel, type, member, u16(payloadBytes)}.pack());
}

// Each write in these records ends here, so a buffer that is too small gives 0 and not a partial
// length.
size_t finish(const cNetRecord::Writer& writer) { return writer.isOverflow() ? 0 : writer.getSize(); }

}  // namespace netrecorditem

// ---- Game-flow 8

cNetRecordGameFlow8 cNetRecordGameFlow8::of(const uItem& item) {
  // The sender's member and the pick-up choice are not taken from the item; both keep their
  // defaults until the caller sets them.
  cNetRecordGameFlow8 r;
  r.mWorkId = u16(item.mWorkId);
  r.mSpawnParam = u16(item.mSetArg);
  r.mStateFlags = item.mbDeadFlag;
  // Only set group 0 with a number of 0 or more counts as placed. An item with mSetNo -1 goes out
  // as kGroupNotPlaced with number 0, and the receiver must then know it by its item id.
  const bool placed = item.mSetGroup == 0 && item.mSetNo >= 0;
  r.mGroup = placed ? 0 : kGroupNotPlaced;
  r.mNo = placed ? u16(item.mSetNo) : 0;
  const cItemSetInfo& info = item.mDropItem.mItemSetInfo;
  r.mItemId = s16(info.ItemId);
  // The count as the record carries it: -1 (the item's default) up to the
  // top of 16 bits.
  r.mCount = s16(info.ItemNum < -1 ? -1 : (info.ItemNum > 0x7fff ? 0x7fff : info.ItemNum));
  r.mFlags = u8((item.mbPickUpLock ? kFlagPickUpLock : 0) | (item.mbKeepLocked ? kFlagKeepLocked : 0) |
                (item.mbHitOnReveal ? kFlagHitOnReveal : 0));
  r.mStateByte = item.mbHitFall;
  r.mOffsetYaw = cNetRecord::angleToS16(info.mOffsetYaw);
  // Position and yaw come from the item's set info, not from where the item is now. The poses of a
  // moving item are carried by cNetRecordItemPose.
  r.mPos = info.mPos;
  r.mYaw = info.mAngle.y;
  return r;
}

size_t cNetRecordGameFlow8::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  // The header carries the low 12 bits of the work id and the body the full 16. validate takes the
  // id from the body.
  writer.writeU32(cNetRecord::Header{kChannel, kType, mMember, u16(kPayloadBytes), u16(mWorkId & 0xfff)}.pack());
  writer.writeU16(mWorkId), writer.writeU16(mSpawnParam);
  writer.writeU8(mStateFlags), writer.writeU8(mGroup), writer.writeU16(mNo);
  writer.writeS16(mItemId), writer.writeS16(mCount);
  // The zero byte here and the zero word on the next line fill each group up to four bytes, so the
  // floats start 20 bytes into the payload. validate refuses a record where either is not zero.
  writer.writeU8(mFlags), writer.writeU8(mPickUp), writer.writeU8(mStateByte), writer.writeU8(0);
  writer.writeS16(mOffsetYaw), writer.writeU16(0);
  writer.writeF32(mPos.x), writer.writeF32(mPos.y), writer.writeF32(mPos.z);
  writer.writeF32(mYaw);
  return netrecorditem::finish(writer);
}

bool cNetRecordGameFlow8::validate(const u8* data, size_t size, s32 tableSize, s32 placedNum) {
  static constexpr const char* kName = "game-flow 8";
  cNetRecord::Header header;
  if (!cNetRecord::report(kName, cNetRecord::checkHeader(data, size, kChannel, kType, kPayloadBytes, &header)))
    return false;
  // Only the host spawns shared items.
  if (header.mMember != cNetRecord::hostMember()) return cNetRecord::report(kName, "sender (not the host)");
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  cNetRecordGameFlow8 r;
  u8 zero8 = 0;
  u16 zero16 = 0;
  // The results of these reads are dropped and only the last one is tested, as checkHeader has
  // already held the record to kPayloadBytes. The order must follow write exactly.
  reader.readU16(r.mWorkId), reader.readU16(r.mSpawnParam);
  reader.readU8(r.mStateFlags), reader.readU8(r.mGroup), reader.readU16(r.mNo);
  reader.readS16(r.mItemId), reader.readS16(r.mCount);
  reader.readU8(r.mFlags), reader.readU8(r.mPickUp), reader.readU8(r.mStateByte), reader.readU8(zero8);
  reader.readS16(r.mOffsetYaw), reader.readU16(zero16);
  reader.readF32(r.mPos.x), reader.readF32(r.mPos.y), reader.readF32(r.mPos.z);
  if (!reader.readF32(r.mYaw)) return cNetRecord::report(kName, cNetRecord::kFaultShort);
  if (!cNetRecord::report(kName, cNetRecord::checkWorkIdRun(r.mWorkId, 0, tableSize))) return false;
  if (zero8 || zero16) return cNetRecord::report(kName, "zero bytes");
  if (!uCoord::isPosInRange(r.mPos) || !cNetRecord::isFinite(r.mYaw)) return cNetRecord::report(kName, "position");
  // The flag byte has three known bits, so 7 is the highest value let through. A new flag needs
  // this bound raised too, or receivers will refuse every record that sets it.
  if (r.mPickUp > kPickUpEnable || r.mFlags > 7) return cNetRecord::report(kName, "flags");
  // A count is -1 (no count) or one of 0 and above.
  if (r.mCount < -1) return cNetRecord::report(kName, "count");
  // An item that is not placed must name a concrete item class. A placed one must be in group 0
  // with a number below placedNum: with 10 placements, 9 passes and 10 is refused.
  if (r.mGroup == kGroupNotPlaced) {
    // The id is held as s16, so 0x8001 is stored as -32767. The cast brings 0x8001 back; without
    // it the sign would spread to 32 bits and isItemClass would refuse the id as too large.
    if (!cNetRecordItemEvent::isItemClass(u16(r.mItemId))) return cNetRecord::report(kName, "item id (no item class)");
  } else if (r.mGroup != 0 || s32(r.mNo) >= placedNum) {
    return cNetRecord::report(kName, "placement");
  }
  r.mMember = header.mMember;
  *this = r;
  return true;
}

// Only the state and flags are put on the item. Work id, item id, placement, count, offset yaw and
// pose are not used here, so a caller that needs them takes them from the record.
void cNetRecordGameFlow8::apply(uItem& item) const {
  item.mSetArg = s32(mSpawnParam);
  item.mbDeadFlag = mStateFlags;
  item.mbPickUpLock = (mFlags & kFlagPickUpLock) ? 1 : 0;
  item.mbKeepLocked = (mFlags & kFlagKeepLocked) ? 1 : 0;
  item.mbHitOnReveal = (mFlags & kFlagHitOnReveal) ? 1 : 0;
  item.mbHitFall = mStateByte;
  // The pick-up byte has three outcomes: unchanged leaves the item's own setting, kPickUpEnable
  // turns it on, and the other accepted value turns it off.
  if (mPickUp != kPickUpUnchanged) item.setPickUpEnable(mPickUp == kPickUpEnable);
}

// ---- Item events

bool cNetRecordItemEvent::isItemClass(u32 id) {
  // Item ids are 16 bits wide, so a wider value is refused before it reaches kindWordOf. The class
  // found must derive from uItem and must not be abstract, since an abstract class cannot be
  // created.
  if (id > 0xffff) return false;
  const ZeDTI* dti = ZeDTI::findById(uItem::kindWordOf(id));
  return dti && dti->isKindOf(&uItem::DTI) && !dti->isAbstract();
}

size_t cNetRecordItemEvent::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  netrecorditem::writeHeader(writer, kChannel, mType, mMember, kPayloadBytes);
  writer.writeU32(mNetId);
  writer.writeU32(mItemId);
  writer.writeU32(u32(mSlot));
  writer.writeU32(u32(mInventorySlot));
  writer.writeS32(mCount);
  return netrecorditem::finish(writer);
}

bool cNetRecordItemEvent::validate(const u8* data, size_t size, s32 tableSize) {
  static constexpr const char* kName = "item event";
  // The type picks the record among the three; checkHeader refuses any other.
  u8 type = cNetRecord::peekType(data, size);
  if (type != kTypeThrow && type != kTypeRelease) type = kTypePut;
  cNetRecord::Header header;
  if (!cNetRecord::report(kName, cNetRecord::checkHeader(data, size, kChannel, type, kPayloadBytes, &header)))
    return false;
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  u32 netId = 0, itemId = 0, slot = 0, inventorySlot = 0;
  s32 count = 0;
  if (!reader.readU32(netId) || !reader.readU32(itemId) || !reader.readU32(slot) ||
      !reader.readU32(inventorySlot) || !reader.readS32(count))
    return cNetRecord::report(kName, cNetRecord::kFaultShort);
  // The kind is tested first because getNetWorkId keeps only the work id, and a number from
  // another kind could pass the table check below.
  if (!cNetRecord::report(kName, cNetRecord::checkNetKind(netId, cNetRecord::kNetKindItem))) return false;
  if (!cNetRecord::report(kName, cNetRecord::checkWorkIdRun(cNetRecord::getNetWorkId(netId), 0, tableSize)))
    return false;
  if (!isItemClass(itemId)) return cNetRecord::report(kName, "item id");
  // The comparison is unsigned, so a slot sent as -1 arrives as 0xffffffff and fails here too. It
  // has to come before checkPeerSlot, which takes the slot as a signed number.
  if (slot >= u32(cNetRecord::kSlotNum)) return cNetRecord::report(kName, cNetRecord::kFaultSlot);
  if (!cNetRecord::report(kName, cNetRecord::checkPeerSlot(s32(slot)))) return false;
  if (inventorySlot >= kInventorySlotNum) return cNetRecord::report(kName, "inventory slot");
  // The values sit in locals until this point, so a refused event changes no field of the object.
  mMember = header.mMember;
  mType = type;
  mNetId = netId;
  mItemId = itemId;
  mSlot = s32(slot);
  mInventorySlot = s32(inventorySlot);
  mCount = count;
  return true;
}

// ---- Item unit states

size_t cNetRecordItemState::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  // In the target layout the item's work id is in the header, and the body is one word or nothing:
  // an erase is just the four header bytes. The other layout carries the full network id and the
  // word in the body.
  if (isTargetLayout(mChannel, mType)) {
    writer.writeU32(cNetRecord::Header{mChannel, mType, mMember, 0, u16(cNetRecord::getNetWorkId(mNetId)), 0}.pack());
    // A state uses only the low three bytes, and validate refuses anything in the top one, so
    // 0x12345678 is sent as 0x345678. Type six keeps all 32 bits.
    if (mType == kTypeState) writer.writeU32(mWord & 0xffffffu);
    if (mType == kTypeSix) writer.writeU32(mWord);
    return netrecorditem::finish(writer);
  }
  netrecorditem::writeHeader(writer, mChannel, mType, mMember, kPayloadBytes);
  writer.writeU32(mNetId);
  writer.writeU32(mWord);
  return netrecorditem::finish(writer);
}

bool cNetRecordItemState::validate(const u8* data, size_t size, OwnerLookup owner) {
  static constexpr const char* kName = "item state";
  // Channel and type choose among the six; checkHeader refuses any other.
  u8 channel = cNetRecord::peekChannel(data, size);
  u8 type = cNetRecord::peekType(data, size);
  if (channel != cNetRecord::kChannelUnitId) channel = cNetRecord::kChannelItemEvent;
  if (channel == cNetRecord::kChannelUnitId) type = kUnitIdState;
  else if (type != kTypeErase && type != kTypeSix) type = kTypeState;
  // The sender's own copy takes its request when it is sent (uItem's
  // sendItemState): a record naming this machine as sender is refused like
  // any other from a member not present.
  // The header check holds the record to its type's exact length: the
  // fields are read in place.
  cNetRecord::Header header;
  // An erase has no word in its body, so the word stays 0 and passes the check of the top bits
  // further down.
  u32 netId = 0, word = 0;
  const u8* body = data + cNetRecord::kHeaderBytes;
  if (isTargetLayout(channel, type)) {
    if (!cNetRecord::report(kName,
                            cNetRecord::checkKnownHeader(data, size, channel, type, payloadBytesOf(type), &header)))
      return false;
    // The id is put together from the item kind and the header's target, so both layouts leave the
    // same form in mNetId. The kind is fixed here, which is why only the other branch has to check
    // it.
    netId = cNetRecord::makeNetId(cNetRecord::kNetKindItem, header.mTarget);
    if (type != kTypeErase) cNetRecord::SpanReader(body).readU32(word);
  } else {
    if (!cNetRecord::report(kName, cNetRecord::checkKnownHeader(data, size, channel, type, kPayloadBytes, &header)))
      return false;
    cNetRecord::SpanReader reader(body);
    reader.readU32(netId), reader.readU32(word);
    if (!cNetRecord::report(kName, cNetRecord::checkNetKind(netId, cNetRecord::kNetKindItem))) return false;
  }
  // A missing lookup counts as no owner. The lookup gives a negative number when no live item has
  // the id, so this test also settles that the item exists.
  const s32 itemOwner = owner ? owner(cNetRecord::getNetWorkId(netId)) : -1;
  if (itemOwner < 0) return cNetRecord::report(kName, cNetRecord::kFaultWorkId);
  // The low byte of a state word is the state itself. An explosion is held to the owner even where
  // isOwnerOnly leaves the state type open to other members.
  const bool explosion = channel == cNetRecord::kChannelItemEvent && type == kTypeState && u8(word) == kStateExplode;
  // A member that holds a claim on the item may erase it without being its owner. This exception
  // covers the erase type only.
  const bool taken = type == kTypeErase && isClaimHolder(cNetRecord::getNetWorkId(netId), header.mMember);
  if ((isOwnerOnly(channel, type) || explosion) && itemOwner != header.mMember && !taken)
    return cNetRecord::report(kName, cNetRecord::kFaultMember);
  if (type != kTypeSix && (word >> 24)) return cNetRecord::report(kName, "state word bits 24-31");
  mChannel = channel;
  mType = type;
  mMember = header.mMember;
  mNetId = netId;
  mWord = word;
  return true;
}

namespace netrecorditem {

// The item manager's entry of a work id when it holds a live managed item
// (that item in `outItem`), else null: one walk for the item and its entry.
sWork::WorkIdEntry* liveItemEntry(u32 workId, uItem** outItem = nullptr) {
  // Work id 0 stands for no item and is never looked up. The entry's own id is compared
  // afterwards, so an entry that holds a different id is not mistaken for the one asked for.
  sItem* items = sItem::get();
  sWork::WorkIdEntry* entry = items && workId ? items->getEntryInfo(s32(workId)) : nullptr;
  if (!entry || entry->mId != workId) return nullptr;
  uNoxModel* unit = entry->mpUnit.get();
  uItem* item = unit ? unit->castTo<uItem>() : nullptr;
  if (!item || !item->isAlive()) return nullptr;
  if (outItem) *outItem = item;
  // The entry belongs to the item manager. The callers read what they need from it at once and do
  // not keep the pointer.
  return entry;
}

}  // namespace netrecorditem

uItem* cNetRecordItemState::findLiveItem(u32 workId) {
  uItem* item = nullptr;
  netrecorditem::liveItemEntry(workId, &item);
  return item;
}

s32 cNetRecordItemState::findLiveItemOwner(u32 workId) {
  const sWork::WorkIdEntry* entry = netrecorditem::liveItemEntry(workId);
  // The -1 for a missing item is what the validates test for with their check for a negative
  // owner.
  return entry ? entry->mOwner : -1;
}

bool cNetRecordItemState::isClaimHolder(u32 workId, u8 member) {
  const sWork::WorkIdEntry* entry = netrecorditem::liveItemEntry(workId);
  if (!entry) return false;
  // The claim is a bit mask with one bit per player slot: 0x05 means slots 0 and 2 have claimed
  // the item.
  const u8 claim = entry->mReserve;
  // A claimed slot counts only if the member may send for it. checkSenderSlot returns null when
  // that holds, hence the negation; one such slot is enough.
  for (s32 slot = 0; slot < cNetRecord::kSlotNum; ++slot)
    if ((claim >> slot & 1) && !cNetRecord::checkSenderSlot(slot, member)) return true;
  return false;
}

bool cNetRecordItemState::apply() const {
  // The item is looked up again because it may have gone since validate ran. In that case nothing
  // is changed and the result is false.
  uItem* item = findLiveItem(cNetRecord::getNetWorkId(mNetId));
  if (!item) return false;
  // The word holds three arguments, lowest byte first: 0x00030201 gives 1, 2 and 3.
  const u8 a = u8(mWord), b = u8(mWord >> 8), c = u8(mWord >> 16);
  // Records on the unit-id channel are requests to the item and go to a different handler than the
  // state records below, though both take the same three bytes.
  if (mChannel == cNetRecord::kChannelUnitId) {
    item->onNetRequest(a, b, c);
    return true;
  }
  switch (mType) {
    case kTypeErase:
      // Out of the manager at once (its work-id entry goes with it, as on
      // the sender's copy), and gone even when it was placed fixed.
      sItem::get()->remove(item);
      item->erase();
      break;
    case kTypeState: item->onNetState(a, b, c); break;
    // After validate only type six can get here. Its word is stored whole, which is why write and
    // validate spare it the 24-bit limit.
    default:
      item->mNetWord = mWord;
      item->mbHitFall = 1;
      break;
  }
  return true;
}

// ---- Item poses

cNetRecordItemPose cNetRecordItemPose::of(const uItem& item, u8 type) {
  // The action number is filled for both types, but write sends it only with kTypeAction. The
  // member is left for the caller to set.
  cNetRecordItemPose p;
  p.mType = type;
  p.mWorkId = u16(item.mWorkId);
  p.mAction = item.mActionNo;
  p.mPos = item.mPos;
  p.mMotion = item.mVelocity;
  p.mAngle = item.getAngle();
  p.mStateFlags = item.mbDeadFlag;
  return p;
}

size_t cNetRecordItemPose::write(u8* out, size_t size) const {
  cNetRecord::Writer w(out, size);
  w.writeU32(cNetRecord::Header{cNetRecord::kChannelItemEvent, mType, mMember, 0, mWorkId, 0}.pack());
  if (mType == kTypeAction) w.writeS32(mAction);
  // Position, motion and angle go out in this order, and validate loops over them in the same one.
  // They take 36 bytes, the flag and padding 4, so a state pose has 40 payload bytes and an action
  // pose 44.
  for (const ZeVector3* v : {&mPos, &mMotion, &mAngle}) w.writeF32(v->x), w.writeF32(v->y), w.writeF32(v->z);
  w.writeU8(mStateFlags);
  w.writeU8(0), w.writeU8(0), w.writeU8(0);
  return netrecorditem::finish(w);
}

bool cNetRecordItemPose::validate(const u8* data, size_t size, OwnerLookup owner) {
  static constexpr const char* kName = "item pose";
  // Any type other than kTypeState is checked as an action pose, so an unknown type fails in the
  // header check below.
  const u8 type = cNetRecord::peekType(data, size) == kTypeState ? kTypeState : kTypeAction;
  cNetRecord::Header header;
  if (!cNetRecord::report(kName, cNetRecord::checkKnownHeader(data, size, cNetRecord::kChannelItemEvent, type,
                                                              payloadBytesOf(type), &header)))
    return false;
  // Held to the type's exact length: the fields are read in place.
  cNetRecord::SpanReader r(data + cNetRecord::kHeaderBytes);
  cNetRecordItemPose p;
  p.mType = type;
  if (type == kTypeAction) r.readS32(p.mAction);
  for (ZeVector3* v : {&p.mPos, &p.mMotion, &p.mAngle}) r.readF32(v->x), r.readF32(v->y), r.readF32(v->z);
  u8 spare[3] = {};
  r.readU8(p.mStateFlags), r.readU8(spare[0]), r.readU8(spare[1]), r.readU8(spare[2]);
  // All nine floats must be finite, as apply writes them straight into the item's position,
  // velocity and angle.
  if (!cNetRecord::isFiniteVector(p.mPos) || !cNetRecord::isFiniteVector(p.mMotion) ||
      !cNetRecord::isFiniteVector(p.mAngle))
    return cNetRecord::report(kName, "vector (not finite)");
  const s32 itemOwner = owner ? owner(header.mTarget) : -1;
  if (itemOwner < 0) return cNetRecord::report(kName, cNetRecord::kFaultWorkId);
  // Only the owner may move an item, and unlike an item erase there is no exception for a member
  // holding a claim.
  if (itemOwner != header.mMember) return cNetRecord::report(kName, cNetRecord::kFaultMember);
  if (type == kTypeAction) {
    const uItem* item = cNetRecordItemState::findLiveItem(header.mTarget);
    // The action number indexes this item's own action table, so it is checked against the live
    // item: a table of 12 takes 0 to 11. The negative test comes first, because the cast would
    // turn -1 into a huge number.
    if (!item || p.mAction < 0 || u32(p.mAction) >= item->getActionTableNum())
      return cNetRecord::report(kName, "action (outside the table)");
  }
  p.mMember = header.mMember;
  p.mWorkId = header.mTarget;
  *this = p;
  return true;
}

bool cNetRecordItemPose::apply() const {
  uItem* item = cNetRecordItemState::findLiveItem(mWorkId);
  if (!item) return false;
  // A late state pose must not bring a dead item back, which writing mStateFlags below could do by
  // clearing the dead bit. The record counts as handled, so the result is true.
  if (mType == kTypeState && (item->mbDeadFlag & kDeadBit)) return true;
  item->setPosChecked(mPos);
  item->mVelocity = mMotion;
  item->setAngle(mAngle);
  // This takes the item's own position after setPosChecked, not the one in the record, so the two
  // agree even if the setter changed the value. It therefore has to follow that call.
  item->mScrAdj.setMove(item->mPos, false);
  item->mbDeadFlag = mStateFlags;
  // A state pose carries no action, so it ends once the pose and flags are set.
  if (mType == kTypeState) return true;
  // A flying projectile told to wait has struck: its impact runs here too.
  if (mAction == uItem::kActWait)
    if (uWpShell* shell = item->castTo<uWpShell>()) shell->takeNetImpact();
  // The action is requested last, so it starts from the pose, velocity and flags just stored and
  // after any impact.
  item->requestAction(mAction, uPawn::kNetFlagLocal, nullptr, -1, 0);
  return true;
}
