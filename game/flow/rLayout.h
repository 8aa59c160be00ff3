// Placement list of a stage ("object document" resource, tag 4): one record
// per unit to place, each the unit's class name and its placement object.
// This form holds only what the work-list managers read: the records.
#pragma once

#include <string>
#include <vector>

#include "resource/cResource.h"

class rLayout : public cResource {
  ZE_DTI_DECLARE(rLayout)
public:
  static constexpr u16 kTag = 4;

  struct Record {
    std::string mClassName;      // empty when missing
    ZeObject* mpSetInfo = nullptr;  // the placement object; owned by the list
  };

  rLayout() = default;
  ~rLayout() override;
  rLayout(const rLayout&) = delete;
  rLayout& operator=(const rLayout&) = delete;

  u32 getRecordNum() const { return u32(mRecords.size()); }
  // Record n, or null past the count.
  const Record* getRecord(u32 n) const { return n < mRecords.size() ? &mRecords[n] : nullptr; }
  // Appends a record and takes ownership of its placement object.
  void addRecord(const char* className, ZeObject* setInfo);

private:
  std::vector<Record> mRecords;
};
