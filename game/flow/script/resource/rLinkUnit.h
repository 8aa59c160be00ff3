// Link-unit lists of a stage ("lku", object document with tag 1): the
// "mArray" of link records that the stage offers each newly spawned unit.
#pragma once

#include <vector>

#include "resource/cResource.h"

class cLinkUnit;

class rLinkUnit : public cResource {
  ZE_DTI_DECLARE(rLinkUnit)
public:
  static constexpr u16 kTag = 1;
  static constexpr u32 kRecordMax = 65536;
  static constexpr const char* kExtension = "lku";

  rLinkUnit();
  ~rLinkUnit() override;
  rLinkUnit(const rLinkUnit&) = delete;
  rLinkUnit& operator=(const rLinkUnit&) = delete;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }
  bool load(ZeStream* stream) override;
  bool save(ZeStream* stream) override;
  void unload() override { resize(0); }

  u32 getRecordNum() const { return u32(mArray.size()); }
  // Record n when it is a link record; null past the count or for another class.
  cLinkUnit* getLinkUnit(u32 n) const;
  // Takes ownership.
  void addRecord(ZeObject* record) { mArray.push_back(record); }

private:
  ZeObject* getAt(u32 n) { return n < mArray.size() ? mArray[n] : nullptr; }
  void setAt(ZeObject* record, u32 n);
  u32 getCount() { return getRecordNum(); }
  bool resize(u32 n);

  std::vector<ZeObject*> mArray;
};
