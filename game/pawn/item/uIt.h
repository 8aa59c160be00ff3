// The per-id item classes: uItIIII is item 0xIIII, with the kind word
// 0x07IIII00 as the explicit id of its class record, so the item manager
// makes the class from an item id. Every class is one row of uItTable.inc
// naming its three resources (model, object-adjust shapes, hit shapes); all
// but uIt0211, which glows only while it lies in the stage, are plain items.
#pragma once

#include "game/pawn/item/uItem.h"

namespace it_table {

// The rows every class loads, in this order.
enum Row : u8 { kRowModel, kRowObjAdj, kRowHit, kRowNum };
static constexpr u32 kPathMax = 40;
// A class's paths; a null model is the item's own, a null other row loads
// nothing.
struct Spec {
  u32 mId;
  const char* mpModel;
  const char* mpObjAdj;
  const char* mpHit;
};
// A class's resource table, built from its spec at its first request.
struct Table {
  explicit Table(const Spec& spec);
  uWork::ResourceRow mRow[kRowNum] = {};
  char mOwnModel[kPathMax] = {};
};

// The specs in registration order.
u32 getSpecNum();
const Spec* getSpec(u32 n);

}  // namespace it_table

#define GW_IT_BODY_PLAIN
// Its glow: ended when it is picked up, started again (effect 13) when it is
// put down, for an item whose row marks the extra slot with 3.
#define GW_IT_BODY_IT0211                      \
  static constexpr u32 kGlowSlotFlag = 3;      \
  static constexpr u8 kGlowEffType = 3;        \
  void onGet() override;                       \
  void onPut() override;

#define GW_IT(digits, lo, Body, model, objadj, hit)       \
  class uIt##digits : public uItem {                     \
    ZE_DTI_DECLARE(uIt##digits)                          \
  public:                                                \
    static constexpr u32 kKindId = 0x07000000u | 0x##lo##u << 8; \
    uIt##digits() = default;                             \
    const ResourceRow* getResourceTable() override;      \
    u32 getResourceCount() override { return it_table::kRowNum; } \
    GW_IT_BODY_##Body                                    \
  };
#include "game/pawn/item/uItTable.inc"
#undef GW_IT
