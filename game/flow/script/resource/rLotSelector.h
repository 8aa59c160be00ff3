// Layout resource of the stage's placed objects ("los", object document with
// tag 14): the layouts (lots) as lists of area-hit shapes, and the area hits
// that tell which players stand in which lot. This form holds the records;
// their fields in the document are not here yet. The editable form is
// rLotSelectorXml.
#pragma once

#include <memory>
#include <vector>

#include "game/flow/script/resource/cGameResource.h"

class AreaHitShape;

// One lot: the shapes its placed objects lie in.
struct LOTAreaList : ZeObject {
  ZE_DTI_DECLARE(LOTAreaList)
public:
  LOTAreaList();
  ~LOTAreaList();
  LOTAreaList(LOTAreaList&&) noexcept;
  u32 getAreaNum() const { return u32(mAHLists.size()); }
  std::vector<std::unique_ptr<AreaHitShape>> mAHLists;
};

// One area hit: its shape and the lot it reports players for.
struct LOTAreaNo : ZeObject {
  ZE_DTI_DECLARE(LOTAreaNo)
public:
  LOTAreaNo();
  ~LOTAreaNo();
  LOTAreaNo(LOTAreaNo&&) noexcept;
  std::unique_ptr<AreaHitShape> mpAH;
  s32 LOTListNo = -1;
};

class rLotSelector : public cResource {
  ZE_DTI_DECLARE(rLotSelector)
public:
  static constexpr u16 kTag = 14;
  static constexpr const char* kExtension = "los";
  static constexpr u32 kAttr = 22;
  rLotSelector() { mAttr = kAttr; }
  ~rLotSelector() override;
  rLotSelector(const rLotSelector&) = delete;
  rLotSelector& operator=(const rLotSelector&) = delete;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  // Drops the records first; false for a document of another tag.
  bool load(ZeStream* stream) override;  // slot 8
  bool save(ZeStream* stream) override;  // slot 9: the serializer's result
  void unload() override { clearRecords(); }  // slot 11
  void clearRecords() {
    mLALists.clear();
    mLANos.clear();
  }
  bool checkRecords() { return true; }

  std::vector<LOTAreaList> mLALists;
  std::vector<LOTAreaNo> mLANos;
};

// The editable form ("los.xml", root "rLotSelector"); its binary form is
// written by a temporary rLotSelector that is lent the records.
class rLotSelectorXml : public cGameResourceXml<rLotSelectorXml, rLotSelector> {
  ZE_DTI_DECLARE(rLotSelectorXml)
public:
  static constexpr const char* kXmlExtension = "los.xml";
  static constexpr const char* kRootName = "rLotSelector";
  void lendRecords(rLotSelector& binary) {
    binary.mLALists.swap(mLALists);
    binary.mLANos.swap(mLANos);
  }
  void takeRecordsBack(rLotSelector& binary) { lendRecords(binary); }
};
