// The use-item spot: a prompt where players use key items. Its records (the
// needed items, the check and open events) are read from its placement
// record; what it plays comes with the object kinds, so the records here
// carry the values the placement and the prompt need so far.
#pragma once

#include <vector>

#include "game/object/uObjModel.h"

class uOmUseItem : public uObjModel {
  ZE_DTI_DECLARE(uOmUseItem)
public:
  static constexpr u32 kKindId = 0x06f10200u;
  // One event: whether it plays and its message.
  class UseEvent : public ZeObject {
    ZE_DTI_DECLARE(UseEvent)
  public:
    void registerProperties(ZePropertyList* list) override;
    bool mDo = false;
    u8 mListNo = 0;
    u16 mMesTab = 0;
    u16 mMesId = 0;
    u16 mMesId_Pl2 = 60000;
    f32 mDispSec = 5.0f;
    s32 mCameraId = -1;
  };
  // One needed item and the flag its use records.
  class UseItem : public ZeObject {
    ZE_DTI_DECLARE(UseItem)
  public:
    void registerProperties(ZePropertyList* list) override;
    s32 mItemId = 1;
    u8 mFlagType = 2;
    bool mFlagSet = true;
    u16 mFlagIndex = 0;
    u8 mActType = 0;
  };
  uOmUseItem() = default;
  ~uOmUseItem() override;
  uOmUseItem(const uOmUseItem&) = delete;
  uOmUseItem& operator=(const uOmUseItem&) = delete;
  // A copy of the item, or a null entry for null.
  void addUseItem(const UseItem* item);
  void setEvents(const UseEvent* check, const UseEvent* open);
  // Keeps a copy of the shape for its prompt zone.
  void setAreaShape(AreaHitShape* shape);
  u32 mActBtnMessage = 0;
  std::vector<UseItem*> mUseItems;  // owned; null entries kept
  UseEvent mEventCheck;
  UseEvent mEventOpen;
  AreaHitShape* mpAreaShape = nullptr;  // owned copy
};
