// Move resource of the stage's placed objects ("lom", object document with
// tag 10): records that show and hide the placed objects lying in their
// shapes once the story reaches a point. Shape n of a record shows its objects
// when enable flag n is set and hides them otherwise. The editable form is
// rLotSelectorMoveXml.
#pragma once

#include "core/object/ZeArray.h"
#include "game/flow/script/resource/cGameResource.h"
#include "game/flow/script/resource/rLotSelector.h"

class AreaHitShape;

class LOMList : public ZeObject {
  ZE_DTI_DECLARE(LOMList)
public:
  static constexpr u32 kEnableNum = 64;
  LOMList();
  ~LOMList() override;
  LOMList(const LOMList&) = delete;
  LOMList& operator=(const LOMList&) = delete;
  void registerProperties(ZePropertyList* list) override;
  u32 getAreaNum() const { return mAHLists.mLength; }
  // Shape n; null past the count or for a record of another class.
  AreaHitShape* getArea(u32 n) const;
  bool addArea(AreaHitShape* shape);
  // The show (1) or hide (0) tag of shape n; shapes past the flags have none (-1).
  s32 getTag(u32 n) const { return n < kEnableNum ? s32(mEnableList[n]) : -1; }

  u32 mSceNo = 0;    // the record's id
  ZeArray mAHLists;  // owned
  bool mEnableList[kEnableNum] = {};
};

class rLotSelectorMove : public cResource {
  ZE_DTI_DECLARE(rLotSelectorMove)
public:
  static constexpr u16 kTag = 10;
  static constexpr const char* kExtension = "lom";
  static constexpr u32 kAttr = 22;
  rLotSelectorMove();
  ~rLotSelectorMove() override;
  rLotSelectorMove(const rLotSelectorMove&) = delete;
  rLotSelectorMove& operator=(const rLotSelectorMove&) = delete;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  // Drops the records first; a document of another tag, or one that holds a
  // record twice, leaves none.
  bool load(ZeStream* stream) override;       // slot 8
  bool save(ZeStream* stream) override;       // slot 9: the serializer's result
  void unload() override { clearRecords(); }  // slot 11
  void clearRecords();
  bool checkRecords();

  u32 getListNum() const { return mLomList.mLength; }
  LOMList* getList(u32 n) const;
  bool addList(LOMList* record);

  ZeArray mLomList;  // LOMList, owned
};

// The editable form ("lom.xml", root "rLotSelectorMove"); its binary form is
// written by a temporary rLotSelectorMove that is lent the array.
class rLotSelectorMoveXml : public cGameResourceXml<rLotSelectorMoveXml, rLotSelectorMove> {
  ZE_DTI_DECLARE(rLotSelectorMoveXml)
public:
  static constexpr const char* kXmlExtension = "lom.xml";
  static constexpr const char* kRootName = "rLotSelectorMove";
  void lendRecords(rLotSelectorMove& binary);
  void takeRecordsBack(rLotSelectorMove& binary);
};
