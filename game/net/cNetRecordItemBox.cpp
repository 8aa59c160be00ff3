// The item box's co-op record: write and check.
#include "game/net/cNetRecordItemBox.h"

#include <algorithm>

#include "game/flow/info/cSystemInfo.h"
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

bool isKnownId(u16 id) { return id == 0 || id == kOneOffId || sParameter::findItemInfo(id) != nullptr; }

bool isSlotNo(u8 slot) { return slot < cItemBoxRecord::kSlotNum || slot == cItemBoxRecord::kNoSlot; }

// The most a slot or the hand may hold of an item: its capacity at the
// record's capacity level, at least one (items without a count travel as 1).
s32 slotCountLimit(u16 id, const u8 (&level)[cItemBoxRecord::kLevelNum]) {
  return std::max(uIdShop::getMaxCountOf(id, level[2]), 1);
}

// A stock entry holds a stack of up to the stock's cap, or a weapon with
// the rounds it was put away with.
s32 stockCountLimit(u16 id, const u8 (&level)[cItemBoxRecord::kLevelNum]) {
  return std::max(s32(cSystemInfo::stockCap(id)), slotCountLimit(id, level));
}

bool areLevelsInTable(u16 id, const u8 (&level)[cItemBoxRecord::kLevelNum]) {
  for (u32 kind = 0; kind < cItemBoxRecord::kLevelNum; ++kind)
    if (level[kind] > uIdShop::getLevelTop(id, kind)) return false;
  return true;
}

// Where the receiver puts an item of the record.
enum class ItemUse { kSlot, kStock, kIdOnly };

// Buy, sell and upgrade carry the affected entry in item 0 (a stock entry
// when slot A is none) and only the id in item 1; the other actions put
// both items into slots or the hand.
ItemUse itemUse(const cItemBoxRecord& record, u32 item) {
  if (record.mAction < cItemBoxRecord::kBuy || record.mAction > cItemBoxRecord::kUpgrade)
    return ItemUse::kSlot;
  if (item == 1) return ItemUse::kIdOnly;
  return record.mSlotA == cItemBoxRecord::kNoSlot ? ItemUse::kStock : ItemUse::kSlot;
}

const char* checkItem(const cItemBoxRecord::Item& item, ItemUse use) {
  const u16 id = u16(item.mId);
  if (!isKnownId(id)) return kFaultId;
  if (use == ItemUse::kIdOnly) return nullptr;
  const s32 limit =
      use == ItemUse::kStock ? stockCountLimit(id, item.mLevel) : slotCountLimit(id, item.mLevel);
  if (item.mCount < 0 || item.mCount > limit) return kFaultCount;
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
  if (!cNetRecord::report(kName,
                          cNetRecord::checkHeader(data, size, kChannel, kType, kPayloadBytes, &header)))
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
  for (u32 n = 0; n < 2; ++n)
    if (const char* fault = checkItem(in.mItem[n], itemUse(in, n))) return cNetRecord::report(kName, fault);
  // A member speaks only for the panel of the slot it drives.
  if (!cNetRecord::report(kName, cNetRecord::checkSenderSlot(s32(in.mPanel), header.mMember))) return false;
  in.mMember = header.mMember;
  *this = in;
  return true;
}
