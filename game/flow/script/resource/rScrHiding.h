// The stage hiding resource ("smh"): hide areas, each an area-hit shape and
// the number of the hide list that applies inside it, and the hide lists of
// scenery (scheduler slot, unit name, bounding sphere). This form is filled
// in memory (tools and tests build it record by record); the stage's two
// hiders (cScrHiding) read it.
#pragma once

#include "core/ZeString.h"
#include "core/math/ZeVector.h"
#include "core/object/ZeArray.h"
#include "resource/cResource.h"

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
  // Owned: setting another deletes the old one.
  void setArea(AreaHitShape* area);

  s32 HideListNo = -1;

private:
  AreaHitShape* mpArea = nullptr;
};

class rScrHiding : public cResource {
  ZE_DTI_DECLARE(rScrHiding)
public:
  rScrHiding();
  ~rScrHiding() override;
  rScrHiding(const rScrHiding&) = delete;
  rScrHiding& operator=(const rScrHiding&) = delete;
  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return "smh"; }

  u32 getAreaNum() const { return mHideArea.mLength; }
  u32 getListNum() const { return mHideList.mLength; }
  // Null past the count or for a record of another class.
  ScrHideArea* getArea(u32 n) const;
  ScrHideList* getList(u32 n) const;
  // Appends a record; the resource owns it from here.
  bool addArea(ScrHideArea* area);
  bool addList(ScrHideList* list);

  ZeArray mHideArea;
  ZeArray mHideList;
};
