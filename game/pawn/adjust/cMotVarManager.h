// The motion variation manager that every enemy embeds: compiled-in tables
// that map a record, an entry and a variation number to one motion request
// (up to four motions with their play values). The enemy picks one of two
// record tables by its kind and points the manager at its entry area.
#pragma once

#include "core/object/ZeObject.h"

class cMotVarManager : public ZeObject {
  ZE_DTI_DECLARE(cMotVarManager)
public:
  static constexpr u32 kEntryNum = 18;  // entry offsets per record

  // One motion request: packed motion numbers (-1 unused, used ones first),
  // the flag word, interpolation frames, start frame, speed and two spare
  // words. A list of items ends with an item whose first motion is -1.
  struct Item {
    s32 mMotion[4];
    u32 mFlags;
    f32 mInterFrame;
    f32 mStart;
    f32 mSpeed;
    s32 mSpare[2];
  };
  // An entry of the entry area: a word and its item list.
  struct Entry {
    u32 mWord;
    const Item* mpItems;
  };
  // A record: a header word and the offsets of its entries in the entry
  // area, counted in entries (-1: none).
  struct Record {
    u32 mHeader;
    s32 mEntry[kEntryNum];
  };
  // Both tables carry their length, so an index past them answers nothing.
  struct RecordTable {
    u32 mNum;
    const Record* mpRecord;
  };
  struct EntryArea {
    u32 mNum;
    const Entry* mpEntry;
  };

  cMotVarManager() = default;

  void setRecordTable(const RecordTable* table) { mpRecordTable = table; }
  void setEntryArea(const EntryArea* area) { mpEntryArea = area; }
  const RecordTable* getRecordTable() const { return mpRecordTable; }
  // The variation number the enemy picks its items by.
  void setVariation(s32 n) { mVariation = n; }
  s32 getVariation() const { return mVariation; }

  // Item n (modulo the list's length) of entry i of record a; null when a
  // table, the record, the entry or the list is missing, or the list is empty.
  const Item* find(s32 a, s32 i, s32 n) const;
  // The number of items in a list (up to its -1 end).
  static u32 countItems(const Item* list);

private:
  const RecordTable* mpRecordTable = nullptr;
  const EntryArea* mpEntryArea = nullptr;
  s32 mVariation = 0;
};
