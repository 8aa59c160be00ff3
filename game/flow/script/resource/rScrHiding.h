// The stage hiding resource ("smh", object document with tag 10): hide areas,
// each an area-hit shape and the number of the hide list that applies inside
// it, and the hide lists of scenery (scheduler slot, unit name, bounding
// sphere); the stage's two hiders (cScrHiding) read it. The editable form is
// rScrHidingXml.
#pragma once

#include "core/ZeString.h"
#include "core/math/ZeVector.h"
#include "core/object/ZeArray.h"
#include "game/flow/script/resource/cGameResource.h"

class AreaHitShape;

class ScrHideNo : public ZeObject {
  ZE_DTI_DECLARE(ScrHideNo)
public:
  void registerProperties(ZePropertyList* list) override;
  s32 mSdlNo = 0;
  ZeString mName;
  ZeVector3 mCenter;  // in hundreds of world units, as mRadius
  f32 mRadius = 0.0f;  // 0: no distance test
};

class ScrHideList : public ZeObject {
  ZE_DTI_DECLARE(ScrHideList)
public:
  ScrHideList() { mArray.mAutoDelete = true; }
  ~ScrHideList() override { mArray.deleteAll(); }
  ScrHideList(const ScrHideList&) = delete;
  ScrHideList& operator=(const ScrHideList&) = delete;
  void registerProperties(ZePropertyList* list) override;
  u32 getHideNum() const { return mArray.mLength; }
  ScrHideNo* getEntry(u32 n) const;
  // Appends an entry; the list owns it from here.
  bool add(ScrHideNo* entry);

  ZeArray mArray;
};

class ScrHideArea : public ZeObject {
  ZE_DTI_DECLARE(ScrHideArea)
public:
  ScrHideArea() = default;
  ~ScrHideArea() override;
  ScrHideArea(const ScrHideArea&) = delete;
  ScrHideArea& operator=(const ScrHideArea&) = delete;
  void registerProperties(ZePropertyList* list) override;
  AreaHitShape* getArea() const { return mpArea; }
  // Owned: setting another lets go of the old one (cGameResource::setOwned).
  void setArea(AreaHitShape* area);

  s32 HideListNo = -1;

private:
  AreaHitShape* mpArea = nullptr;
};

class rScrHiding : public cResource {
  ZE_DTI_DECLARE(rScrHiding)
public:
  static constexpr const char* kExtension = "smh";
  static constexpr u16 kTag = 10;

  rScrHiding();
  ~rScrHiding() override;
  rScrHiding(const rScrHiding&) = delete;
  rScrHiding& operator=(const rScrHiding&) = delete;
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  // Drops the records first; a document that fails, or names one record
  // twice, leaves none.
  bool load(ZeStream* stream) override;  // slot 8
  bool save(ZeStream* stream) override;  // slot 9: the serializer's result
  void unload() override { clearRecords(); }  // slot 11

  u32 getAreaNum() const { return mHideArea.mLength; }
  u32 getListNum() const { return mHideList.mLength; }
  // Null past the count or for a record of another class.
  ScrHideArea* getArea(u32 n) const;
  ScrHideList* getList(u32 n) const;
  // Appends a record; the resource owns it from here.
  bool addArea(ScrHideArea* area);
  bool addList(ScrHideList* list);
  void clearRecords();
  bool checkRecords();

  ZeArray mHideArea;
  ZeArray mHideList;
};

// The editable form ("smh.xml", root "rScrHiding"); its binary form is
// written by a temporary rScrHiding that is lent both arrays.
class rScrHidingXml : public cGameResourceXml<rScrHidingXml, rScrHiding> {
  ZE_DTI_DECLARE(rScrHidingXml)
public:
  static constexpr const char* kXmlExtension = "smh.xml";
  static constexpr const char* kRootName = "rScrHiding";
  void lendRecords(rScrHiding& binary);
  void takeRecordsBack(rScrHiding& binary);
};
