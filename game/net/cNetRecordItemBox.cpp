// The item box's co-op record: write and check.
#include "game/net/cNetRecordItemBox.h"

#include <algorithm>

#include "game/flow/param/sParameter.h"
#include "game/interface/screen/uIdShop.h"

namespace netrecorditembox {

constexpr const char* kName = "item box";
constexpr const char* kFaultPanel = "panel";
constexpr const char* kFaultAction = "action";
constexpr const char* kFaultSlotNo = "inventory slot";
constexpr const char* kFaultId = "item id";
constexpr const char* kFaultCount = "item count";
constexpr const char* kFaultLevel = "level";
constexpr u16 kOneOffId = 0xffff;
// The top row of the weapon level table's curves.
constexpr u32 kLevelTop = sParameter::kLevelNum - 1;

bool isKnownId(u16 id) { return id == 0 || id == kOneOffId || sParameter::findItemInfo(id) != nullptr; }

bool isSlotNo(u8 slot) { return slot < cItemBoxRecord::kSlotNum || slot == cItemBoxRecord::kNoSlot; }

// The most a record may carry of an item: its capacity at the record's
// capacity level, at least one (items without a count travel as 1).
s32 countLimit(u16 id, const u8 (&level)[cItemBoxRecord::kLevelNum]) {
  return std::max(uIdShop::getMaxCountOf(id, level[2]), 1);
}

bool areLevelsInTable(u16 id, const u8 (&level)[cItemBoxRecord::kLevelNum]) {
  for (u32 kind = 0; kind < cItemBoxRecord::kLevelNum; ++kind) {
    const uIdShop::UpgradeAttribute* a = uIdShop::findUpgradeAttribute(id, kind);
    const u32 top = uIdShop::findUpgradeTable(id) >= 0 ? (a ? a->mLevelCount : 0u) : kLevelTop;
    if (level[kind] > top) return false;
  }
  return true;
}

const char* checkItem(const cItemBoxRecord::Item& item) {
  const u16 id = u16(item.mId);
  if (!isKnownId(id)) return kFaultId;
  if (item.mCount < 0 || item.mCount > countLimit(id, item.mLevel)) return kFaultCount;
  if (!areLevelsInTable(id, item.mLevel)) return kFaultLevel;
  return nullptr;
}

}  // namespace netrecorditembox

size_t cItemBoxRecord::write(u8* out, size_t size) const {
  if (!out || size < cNetRecord::kHeaderBytes + kPayloadBytes) return 0;
  cNetRecord::Writer writer(out, size);
  writer.writeU32(cNetRecord::Header{kChannel, kType, mMember, u16(kPayloadBytes)}.pack());
  writer.writeU8(mPanel);
  writer.writeU8(mAction);
  writer.writeU8(mSlotA);
  writer.writeU8(mSlotB);
  for (const Item& item : mItem) writer.writeS16(item.mId);
  for (const Item& item : mItem) writer.writeS16(item.mCount);
  for (const Item& item : mItem)
    for (u8 level : item.mLevel) writer.writeU8(level);
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cItemBoxRecord::validate(const u8* data, size_t size) {
  using namespace netrecorditembox;
  cNetRecord::Header header;
  if (!cNetRecord::report(kName, cNetRecord::checkHeader(data, size, kChannel, kType, kPayloadBytes, &header)))
    return false;
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  cItemBoxRecord in;
  bool read = reader.readU8(in.mPanel) && reader.readU8(in.mAction) && reader.readU8(in.mSlotA) &&
              reader.readU8(in.mSlotB);
  for (Item& item : in.mItem) read = read && reader.readS16(item.mId);
  for (Item& item : in.mItem) read = read && reader.readS16(item.mCount);
  for (Item& item : in.mItem)
    for (u8& level : item.mLevel) read = read && reader.readU8(level);
  if (!read) return cNetRecord::report(kName, cNetRecord::kFaultShort);
  if (in.mPanel > 1) return cNetRecord::report(kName, kFaultPanel);
  if (in.mAction >= kActionNum) return cNetRecord::report(kName, kFaultAction);
  if (!isSlotNo(in.mSlotA) || !isSlotNo(in.mSlotB)) return cNetRecord::report(kName, kFaultSlotNo);
  for (const Item& item : in.mItem)
    if (const char* fault = checkItem(item)) return cNetRecord::report(kName, fault);
  // A member speaks only for the panel of the slot it drives.
  if (!cNetRecord::report(kName, cNetRecord::checkSenderSlot(s32(in.mPanel), header.mMember))) return false;
  in.mMember = header.mMember;
  *this = in;
  return true;
}
