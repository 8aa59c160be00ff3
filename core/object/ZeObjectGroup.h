// An object group presents several objects as one to the tools that work
// through property lists: it offers the properties all members share, reads
// them from the first member and writes them into every member.
#pragma once

#include "core/object/ZeObject.h"

class ZeProperty;

class ZeObjectGroup : public ZeObject {
  ZE_DTI_DECLARE(ZeObjectGroup)
public:
  void registerProperties(ZePropertyList* list) override;  // slot 3
  virtual u32 getCount() = 0;                              // slot 5
  virtual ZeObject* getMember(u32 i) = 0;                  // slot 6

  // Records in the first member's list, 0 without members or a first member.
  u32 getPropertyCount();
  // A copy of the first member's record at a position (all records counted);
  // false when there is none there or it is read-only or an array.
  bool findFirstMemberRecord(u32 position, ZeProperty* out);
  // Writes a value into the record of that type and name of every member, up
  // to the first missing member; false when position and type do not agree.
  bool writeMembers(u32 position, u16 type, const void* value);
};
