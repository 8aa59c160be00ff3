// Move resource of the stage's placed objects ("lom", object document with
// tag 10): records that show and hide the placed objects lying in their
// shapes once the story reaches a point. Shape n of a record shows its objects
// when enable flag n is set and hides them otherwise. This form holds the
// records; their fields in the document are not here yet. The editable form
// is rLotSelectorMoveXml.
#pragma once

#include <memory>
#include <vector>

#include "game/flow/script/resource/cGameResource.h"

class AreaHitShape;

struct LOMList : ZeObject {
  ZE_DTI_DECLARE(LOMList)
public:
  static constexpr u32 kEnableNum = 64;
  LOMList();
  ~LOMList();
  LOMList(LOMList&&) noexcept;
  u32 getAreaNum() const { return u32(mAHLists.size()); }
  // The show (1) or hide (0) tag of shape n; shapes past the flags have none (-1).
  s32 getTag(u32 n) const { return n < kEnableNum ? s32(mEnableList[n]) : -1; }

  u32 mSceNo = 0;  // the record's id
  std::vector<std::unique_ptr<AreaHitShape>> mAHLists;
  bool mEnableList[kEnableNum] = {};
};

class rLotSelectorMove : public cResource {
  ZE_DTI_DECLARE(rLotSelectorMove)
public:
  static constexpr u16 kTag = 10;
  static constexpr const char* kExtension = "lom";
  static constexpr u32 kAttr = 22;
  rLotSelectorMove() { mAttr = kAttr; }
  ~rLotSelectorMove() override;
  rLotSelectorMove(const rLotSelectorMove&) = delete;
  rLotSelectorMove& operator=(const rLotSelectorMove&) = delete;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  // Drops the records first; false for a document of another tag.
  bool load(ZeStream* stream) override;  // slot 8
  bool save(ZeStream* stream) override;  // slot 9: the serializer's result
  void unload() override { clearRecords(); }  // slot 11
  void clearRecords() { mLomList.clear(); }
  bool checkRecords() { return true; }

  std::vector<LOMList> mLomList;
};

// The editable form ("lom.xml", root "rLotSelectorMove"); its binary form is
// written by a temporary rLotSelectorMove that is lent the records.
class rLotSelectorMoveXml : public cGameResourceXml<rLotSelectorMoveXml, rLotSelectorMove> {
  ZE_DTI_DECLARE(rLotSelectorMoveXml)
public:
  static constexpr const char* kXmlExtension = "lom.xml";
  static constexpr const char* kRootName = "rLotSelectorMove";
  void lendRecords(rLotSelectorMove& binary) { binary.mLomList.swap(mLomList); }
  void takeRecordsBack(rLotSelectorMove& binary) { binary.mLomList.swap(mLomList); }
};
