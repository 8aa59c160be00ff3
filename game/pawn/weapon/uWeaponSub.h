// Two empty classes registered beside the weapons: records only, with no
// operation of their own and nothing that refers to them.
#pragma once

#include "core/object/ZeObject.h"

class uWeaponSub : public ZeObject {
  ZE_DTI_DECLARE(uWeaponSub)
public:
  uWeaponSub() = default;
};

class uWeaponEnemySub : public ZeObject {
  ZE_DTI_DECLARE(uWeaponEnemySub)
public:
  uWeaponEnemySub() = default;
};
