// The player's item and shot records: parse, check and write.
#include "game/net/cNetRecordPlayerItem.h"

#include <cmath>

namespace net_record_player_item {

// Packs and checks the payloads of a player's item operations, launched shells and placed charges.
// Each write lays its fields out in a fixed order that the matching validate must read back
// unchanged, and answers the byte count, or 0 when it cannot write the record. Each validate
// starts with readHead, parses into a local record, runs its checks and only then copies that
// record over the object.
constexpr const char* kFaultItemOwner = "owner";
constexpr const char* kFaultItemFlags = "flags";
constexpr const char* kFaultItemFloat = "float";
constexpr const char* kFaultItemEquipSlot = "equip slot";
constexpr const char* kFaultItemItemId = "item id";

// The player number travels in the header's target, not in the payload; readHead checks it there
// and each validate takes mSlot from it.
void writeHead(cNetRecord::Writer& writer, u8 type, u8 member, s32 slot) {
  writer.writeU32(cNetRecord::Header{cNetRecord::kChannelPlayer, type, member, 0, u16(slot & 0xfff), 0}.pack());
}

void writeVector(cNetRecord::Writer& writer, const ZeVector3& v) {
  writer.writeF32(v.x), writer.writeF32(v.y), writer.writeF32(v.z);
}

// The whole record must be there (checkHeader held it to its length), so
// the reads below cannot run short.
void readVector(cNetRecord::Reader& reader, ZeVector3& v) {
  reader.readF32(v.x), reader.readF32(v.y), reader.readF32(v.z);
}

// NaN and infinity fail the finite test. The limit then holds for each axis on both sides of zero:
// with 1e8, an x of -1e8 passes and 2e8 fails.
bool isPosition(const ZeVector3& v, f32 limit) {
  return cNetRecord::isFiniteVector(v) && std::fabs(v.x) <= limit && std::fabs(v.y) <= limit &&
         std::fabs(v.z) <= limit;
}

// Header of a record the sender sends for a player it drives: the length is
// the type's, the target a slot of the sender's. The reader is left at the
// payload.
bool readHead(const char* name, const u8* data, size_t size, u8 type, u32 payload, cNetRecord::Header* header,
              cNetRecord::Reader* reader) {
  if (!cNetRecord::report(name, cNetRecord::checkHeader(data, size, cNetRecord::kChannelPlayer, type, payload, header)))
    return false;
  // Compared as unsigned before the cast, so checkSenderSlot is asked about slots 0 to 3 only. It
  // gets the header's member too, since the slot must be one that this member drives.
  const u32 target = header->mTarget;
  if (!cNetRecord::report(name, target > 3u ? cNetRecord::kFaultSlot
                                            : cNetRecord::checkSenderSlot(s32(target), header->mMember)))
    return false;
  *reader = cNetRecord::Reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  return true;
}

// What a launched shell and a placed charge both carry: a work id within
// the net range, the sender as the item's owner, an equip slot of the row.
// Null when they pass, else the fault.
const char* checkLaunch(u16 workId, u8 owner, u8 equipSlot, u8 sender) {
  if (workId == 0 || workId > cNetRecord::kNetWorkIdMask) return cNetRecord::kFaultWorkId;
  // The callers pass the header's member as sender, so the owner byte and the header have to name
  // the same member.
  if (owner != sender) return kFaultItemOwner;
  // Slots 0 to 15 pass and 16 fails; placed charges use the shell record's bound as well.
  if (equipSlot >= cNetRecordPlayerShell::kEquipSlotNum) return kFaultItemEquipSlot;
  return nullptr;
}

}  // namespace net_record_player_item

// ---- Item operations (11-13)

size_t cNetRecordPlayerItemOp::write(u8* out, size_t size) const {
  using namespace net_record_player_item;
  // The type decides the payload's length and form, so one outside 11 to 13 is refused before a
  // byte is written.
  if (mType < kTypeHeld || mType > kTypeReset) return 0;
  cNetRecord::Writer writer(out, size);
  writeHead(writer, mType, mMember, mSlot);
  writer.writeU16(mWorkId);
  writer.writeU8(mOwner);
  writer.writeU8(mFlags);
  writer.writeS16(mItemId);
  writer.writeU16(mEntryCount);
  writer.writeS16(mItemCount);
  writer.writeS16(mItemFlagNo);
  // The fields above take 12 bytes; the two vectors bring the payload to 36, which is
  // kPayloadBytes.
  writeVector(writer, mPos);
  writeVector(writer, mAngles);
  // Two more vectors and two 4-byte values add 32 bytes to the 36, giving the 68 of
  // kThrownPayloadBytes.
  if (mType == kTypeThrown) {
    writeVector(writer, mVelocity);
    writeVector(writer, mSpin);
    writer.writeF32(mDecay);
    // Without kFlagDrop the axis goes out as 0 whatever the field holds, because validate refuses
    // any other value there.
    writer.writeU32(mFlags & kFlagDrop ? mRotAxisNo : 0);
  }
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordPlayerItemOp::validate(const u8* data, size_t size, u8 hostMember) {
  using namespace net_record_player_item;
  static constexpr const char* kName = "player item operation";
  // The type has to be known before the header check, since the expected length depends on it: 68
  // bytes for type 12, 36 for 11 and 13.
  const u8 type = cNetRecord::peekType(data, size);
  if (type < kTypeHeld || type > kTypeReset) return cNetRecord::report(kName, cNetRecord::kFaultType);
  cNetRecord::Header header;
  // An empty reader as a placeholder; readHead replaces it with one that stands at the payload.
  cNetRecord::Reader reader(nullptr, 0);
  if (!readHead(kName, data, size, type, payloadOf(type), &header, &reader)) return false;
  // For types 11 and 13 the throw fields of this local stay at their zero defaults, so copying it
  // over the object also clears what an earlier thrown record left there.
  cNetRecordPlayerItemOp in;
  in.mMember = header.mMember;
  in.mType = type;
  in.mSlot = s32(header.mTarget);
  reader.readU16(in.mWorkId);
  reader.readU8(in.mOwner);
  reader.readU8(in.mFlags);
  reader.readS16(in.mItemId);
  reader.readU16(in.mEntryCount);
  reader.readS16(in.mItemCount);
  reader.readS16(in.mItemFlagNo);
  readVector(reader, in.mPos);
  readVector(reader, in.mAngles);
  // The result is kept instead of acted on, so a bad float is reported only after the work id,
  // owner, flags and item id have passed.
  bool finite = isPosition(in.mPos, kPosLimit) && cNetRecord::isFiniteVector(in.mAngles);
  if (type == kTypeThrown) {
    readVector(reader, in.mVelocity);
    readVector(reader, in.mSpin);
    reader.readF32(in.mDecay);
    reader.readU32(in.mRotAxisNo);
    finite = finite && cNetRecord::isFiniteVector(in.mVelocity) && cNetRecord::isFiniteVector(in.mSpin) &&
             cNetRecord::isFinite(in.mDecay);
  }
  if (in.mWorkId == 0 || in.mWorkId > cNetRecord::kNetWorkIdMask)
    return cNetRecord::report(kName, cNetRecord::kFaultWorkId);
  // A held item goes to the host; a thrown, dropped or reset one stays the
  // sender's.
  if (in.mOwner != (type == kTypeHeld ? hostMember : header.mMember)) return cNetRecord::report(kName, kFaultItemOwner);
  // kFlagDrop is known for type 12 alone: flags 0x5 pass for all three types, while 0x8 on a held
  // item is refused.
  const u8 known = kFlagA | kFlagB | kFlagCreate | (type == kTypeThrown ? kFlagDrop : 0);
  if ((in.mFlags & ~known) != 0 || (!(in.mFlags & kFlagDrop) && in.mRotAxisNo != 0))
    return cNetRecord::report(kName, kFaultItemFlags);
  // Making the item anew needs a positive item id; without kFlagCreate the id is not checked here.
  if ((in.mFlags & kFlagCreate) && in.mItemId <= 0) return cNetRecord::report(kName, kFaultItemItemId);
  if (!finite) return cNetRecord::report(kName, kFaultItemFloat);
  *this = in;
  return true;
}

// ---- Shell launched (14)

size_t cNetRecordPlayerShell::write(u8* out, size_t size) const {
  using namespace net_record_player_item;
  // The payload adds up to kPayloadBytes: 2 + 1 + 1 + 4 for the ids and slot, then 12 + 16 + 12
  // for the position, rotation and velocity, 48 in all.
  cNetRecord::Writer writer(out, size);
  writeHead(writer, kType, mMember, mSlot);
  writer.writeU16(mWorkId);
  writer.writeU8(mOwner);
  writer.writeU8(mEquipSlot);
  writer.writeS32(mItemId);
  writeVector(writer, mPos);
  writer.writeF32(mQuat.x), writer.writeF32(mQuat.y), writer.writeF32(mQuat.z), writer.writeF32(mQuat.w);
  writeVector(writer, mVelocity);
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordPlayerShell::validate(const u8* data, size_t size) {
  using namespace net_record_player_item;
  static constexpr const char* kName = "player shell";
  cNetRecord::Header header;
  cNetRecord::Reader reader(nullptr, 0);
  if (!readHead(kName, data, size, kType, kPayloadBytes, &header, &reader)) return false;
  cNetRecordPlayerShell in;
  in.mMember = header.mMember;
  in.mSlot = s32(header.mTarget);
  reader.readU16(in.mWorkId);
  reader.readU8(in.mOwner);
  reader.readU8(in.mEquipSlot);
  reader.readS32(in.mItemId);
  readVector(reader, in.mPos);
  reader.readF32(in.mQuat.x), reader.readF32(in.mQuat.y), reader.readF32(in.mQuat.z), reader.readF32(in.mQuat.w);
  readVector(reader, in.mVelocity);
  if (!cNetRecord::report(kName, checkLaunch(in.mWorkId, in.mOwner, in.mEquipSlot, header.mMember))) return false;
  // The id travels in 32 bits, but only 1 to 65535 pass.
  if (in.mItemId <= 0 || in.mItemId > 0xffff) return cNetRecord::report(kName, kFaultItemItemId);
  const ZeQuaternion& q = in.mQuat;
  // This is the squared length. All zeros give 0 and are refused, as there is no rotation in them;
  // (0, 0, 0, 1) gives 1 and passes. Finite but huge parts such as 1e20 overflow the sum to
  // infinity, which the isfinite test catches.
  const f32 length = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  if (!isPosition(in.mPos, cNetRecordPlayerItemOp::kPosLimit) || !cNetRecord::isFiniteVector(in.mVelocity) ||
      !std::isfinite(length) || length < 1e-6f)
    return cNetRecord::report(kName, kFaultItemFloat);
  *this = in;
  return true;
}

// ---- Charge placed (20)

size_t cNetRecordPlayerCharge::write(u8* out, size_t size) const {
  using namespace net_record_player_item;
  // Four small fields of 2 + 1 + 1 + 2 bytes, the 2-byte target id and a 12-byte position make the
  // 20 bytes of kPayloadBytes.
  cNetRecord::Writer writer(out, size);
  writeHead(writer, kType, mMember, mSlot);
  writer.writeU16(mWorkId);
  writer.writeU8(mOwner);
  writer.writeU8(mEquipSlot);
  writer.writeS16(mItemId);
  writer.writeU16(mTargetNetId);
  writeVector(writer, mPos);
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordPlayerCharge::validate(const u8* data, size_t size) {
  using namespace net_record_player_item;
  static constexpr const char* kName = "player charge";
  cNetRecord::Header header;
  cNetRecord::Reader reader(nullptr, 0);
  if (!readHead(kName, data, size, kType, kPayloadBytes, &header, &reader)) return false;
  cNetRecordPlayerCharge in;
  in.mMember = header.mMember;
  in.mSlot = s32(header.mTarget);
  reader.readU16(in.mWorkId);
  reader.readU8(in.mOwner);
  reader.readU8(in.mEquipSlot);
  reader.readS16(in.mItemId);
  // 0 is a valid value here; whether another id names a unit is not decided in this method.
  reader.readU16(in.mTargetNetId);
  readVector(reader, in.mPos);
  if (!cNetRecord::report(kName, checkLaunch(in.mWorkId, in.mOwner, in.mEquipSlot, header.mMember))) return false;
  // The field is a signed 16-bit value, so the lower bound is enough: 1 to 32767 pass.
  if (in.mItemId <= 0) return cNetRecord::report(kName, kFaultItemItemId);
  if (!isPosition(in.mPos, cNetRecordPlayerItemOp::kPosLimit)) return cNetRecord::report(kName, kFaultItemFloat);
  *this = in;
  return true;
}
