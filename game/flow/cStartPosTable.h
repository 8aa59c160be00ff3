// The stage start-position table: where each stage's players begin. This form
// holds the table's place among the main system's owned objects; its entries
// are not here yet.
#pragma once

#include "core/object/ZeObject.h"

class cStartPosTable : public ZeObject {
  ZE_DTI_DECLARE(cStartPosTable)
public:
  cStartPosTable() = default;
  ~cStartPosTable() override = default;
};
