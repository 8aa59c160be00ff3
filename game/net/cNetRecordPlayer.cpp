// The player manager's co-op records: parse, check and write.
#include "game/net/cNetRecordPlayer.h"

size_t cNetRecordPlayer17::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  writer.writeU32(cNetRecord::Header{kChannel, kType, mMember, u16(kPayloadBytes)}.pack());
  writer.writeU32(u32(mSlot));
  writer.writeS32(mInventorySlot);
  writer.writeS32(mValue);
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordPlayer17::validate(const u8* data, size_t size) {
  static constexpr const char* kName = "player 17";
  static constexpr const char* kFaultInventorySlot = "inventory slot";
  cNetRecord::Header header;
  if (!cNetRecord::report(kName, cNetRecord::checkHeader(data, size, kChannel, kType, kPayloadBytes, &header)))
    return false;
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  u32 slot = 0;
  s32 inventorySlot = 0, value = 0;
  if (!reader.readU32(slot) || !reader.readS32(inventorySlot) || !reader.readS32(value))
    return cNetRecord::report(kName, cNetRecord::kFaultShort);
  // Read as unsigned first, so a huge slot word never turns into a valid negative index.
  if (!cNetRecord::report(kName, slot > 3u ? cNetRecord::kFaultSlot : cNetRecord::checkPeerSlot(s32(slot))))
    return false;
  if (inventorySlot < 0 || inventorySlot >= kInventorySlotNum) return cNetRecord::report(kName, kFaultInventorySlot);
  mMember = header.mMember;
  mSlot = s32(slot);
  mInventorySlot = inventorySlot;
  mValue = value;
  return true;
}
