// An item class of the benchmark programs: a uItem that adds nothing but its
// class record under a kind word 0x07 << 24 | id << 8 | variant.
#pragma once

#include "core/object/ZeDTI.h"
#include "game/pawn/item/uItem.h"

#define GW_BENCH_ITEM_CLASS(Name, kind) \
  class Name : public uItem {           \
    ZE_DTI_DECLARE(Name)                \
  public:                               \
    Name() = default;                   \
  };                                    \
  ZE_DTI_DEFINE(Name, uItem, 0, kind)
