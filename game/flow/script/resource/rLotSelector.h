// Lot selector resource of the stage's placed objects ("los", object document
// with tag 14): the lots as lists of area-hit shapes (the objects inside a
// list's shapes belong to that lot), and the area hits that tell which lot
// applies where a player stands. The editable form is rLotSelectorXml.
#pragma once

#include "core/object/ZeArray.h"
#include "game/flow/script/resource/cGameResource.h"

class AreaHitShape;

// Records of the lot resources hold at most this many shapes and entries.
constexpr u32 kLotRecordMax = 65536;

// One lot: the shapes its placed objects lie in ("AreaNum" reads their count).
class LOTAreaList : public ZeObject {
  ZE_DTI_DECLARE(LOTAreaList)
public:
  LOTAreaList();
  ~LOTAreaList() override;
  LOTAreaList(const LOTAreaList&) = delete;
  LOTAreaList& operator=(const LOTAreaList&) = delete;
  void registerProperties(ZePropertyList* list) override;
  u32 getAreaNum() const { return mAHLists.mLength; }
  // Shape n; null past the count or for a record of another class.
  AreaHitShape* getArea(u32 n) const;
  // Appends a shape; the list owns it from here.
  bool addArea(AreaHitShape* shape);
  ZeArray mAHLists;  // owned
};

// One area hit: its shape and the lot that applies inside it.
class LOTAreaNo : public ZeObject {
  ZE_DTI_DECLARE(LOTAreaNo)
public:
  LOTAreaNo() = default;
  ~LOTAreaNo() override;
  LOTAreaNo(const LOTAreaNo&) = delete;
  LOTAreaNo& operator=(const LOTAreaNo&) = delete;
  void registerProperties(ZePropertyList* list) override;
  AreaHitShape* getAH() const { return mpAH; }
  // Owns the shape; setting another deletes the old one.
  void setAH(AreaHitShape* shape);
  s32 LOTListNo = -1;

private:
  ZeObject* getAHObject() const;
  void setAHObject(ZeObject* object);
  AreaHitShape* mpAH = nullptr;
};

class rLotSelector : public cResource {
  ZE_DTI_DECLARE(rLotSelector)
public:
  static constexpr u16 kTag = 14;
  static constexpr const char* kExtension = "los";
  static constexpr u32 kAttr = 22;
  rLotSelector();
  ~rLotSelector() override;
  rLotSelector(const rLotSelector&) = delete;
  rLotSelector& operator=(const rLotSelector&) = delete;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  // Drops the records first; a document of another tag, or one that holds a
  // record twice, leaves none.
  bool load(ZeStream* stream) override;       // slot 8
  bool save(ZeStream* stream) override;       // slot 9: the serializer's result
  void unload() override { clearRecords(); }  // slot 11
  void clearRecords();
  bool checkRecords();

  u32 getAreaListNum() const { return mLALists.mLength; }
  LOTAreaList* getAreaList(u32 n) const;
  bool addAreaList(LOTAreaList* list);
  u32 getAreaNoNum() const { return mLANos.mLength; }
  LOTAreaNo* getAreaNo(u32 n) const;
  bool addAreaNo(LOTAreaNo* record);

  ZeArray mLALists;  // LOTAreaList, owned
  ZeArray mLANos;    // LOTAreaNo, owned
};

// The editable form ("los.xml", root "rLotSelector"); its binary form is
// written by a temporary rLotSelector that is lent the arrays.
class rLotSelectorXml : public cGameResourceXml<rLotSelectorXml, rLotSelector> {
  ZE_DTI_DECLARE(rLotSelectorXml)
public:
  static constexpr const char* kXmlExtension = "los.xml";
  static constexpr const char* kRootName = "rLotSelector";
  void lendRecords(rLotSelector& binary);
  void takeRecordsBack(rLotSelector& binary);
};
