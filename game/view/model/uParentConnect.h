// A placed coordinate unit that hangs itself, and through itself a group of
// child units, under another unit known only by name. Until bound it looks
// for the parent along chosen move lines every frame; once bound it watches
// that the parent lives and mirrors its shown state onto its children's draw
// bits. Children are coordinate units whose parent link is this unit, so
// their world matrices follow the parent through it.
#pragma once

#include "core/ZeString.h"
#include "core/object/ZeArray.h"
#include "core/unit/uCoord.h"

class uParentConnect : public uCoord {
  ZE_DTI_DECLARE(uParentConnect)
public:
  enum ConnectState : u8 { kConnectNew, kConnectSearching, kConnectBound };

  uParentConnect() = default;
  ~uParentConnect() override;

  void registerProperties(ZePropertyList* list) override;
  void move() override;

  // The first unit, lines 0-31 ascending and from each line's head, whose
  // name equals `name` byte for byte; null when none.
  static cUnit* findUnit(const ZeString& name, u32 lineMask);
  // Rebuilds mChildList: the coordinate units of the masked lines whose parent is this unit.
  void collectChildren(u32 lineMask);
  // Active with its draw and visible bits.
  static bool isShown(const cUnit* unit) { return unit->isDraw(); }

  u8 mConnectState = kConnectNew;
  u32 mParentMoveLine = 0;
  ZeString mParent;
  u32 mGrandMoveLine = 0;  // stored and edited only
  ZeString mGrand;         // stored and edited only
  u32 mChildMoveLine = 0;
  ZeArray mChildList;  // not owning
  bool mParentShown = false;

private:
  void checkParent();
  uCoord* getNowParent() const { return getParent(); }
  void setNowParent(uCoord* parent) { setParentUnit(parent); }
};
