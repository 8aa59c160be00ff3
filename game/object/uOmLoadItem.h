// The load-item marker: an invisible placed spot that keeps one hidden item
// of its "ItemId" present at its place, making a new one whenever the last
// is gone. No model, no resources, no hits.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"

class uItem;

class uOmLoadItem : public uObjModel {
  ZE_DTI_DECLARE(uOmLoadItem)
public:
  // Row 0: watches the item; asks for row 1 when it is gone.
  class cActWait : public cAction {
    ZE_DTI_DECLARE(cActWait)
  public:
    void move() override;
  };
  // Row 1: makes the item every frame until one is made.
  class cActItemLoad : public cAction {
    ZE_DTI_DECLARE(cActItemLoad)
  public:
    void move() override;
  };
  // "ItemId" of a marker that makes nothing.
  static constexpr u32 kItemNone = 0x100;
  enum Action : s32 { kActWait, kActItemLoad, kActionNum = 3 };

  uOmLoadItem() = default;
  ~uOmLoadItem() override;
  // The pawn's properties and "ItemId", without a group.
  void registerProperties(ZePropertyList* list) override;
  // The pawn's init (not the object base's), the stage push-out asleep,
  // the table, action 0.
  void init() override;
  // The last item stays where it is.
  void preDelete() override { clearActions(); }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }

  // The item made last while it is still there (init pending or active).
  uItem* getItem() const;
  // One try at the item; true when it was made.
  bool loadItem();

  // Weak: an item removed or deleted reads as gone.
  cUnitRef<uItem> mpItem;
  u32 mItemId = kItemNone;
};
