// The first placed object of a class among the object manager's units, or
// null: stage flow and picture tests find the stage's placed objects so.
#pragma once

#include "game/flow/manager/sObjModel.h"

namespace apptest {

template <class Kind>
Kind* findPlacedOfKind() {
  sObjModel* objects = sObjModel::get();
  for (s32 n = 0; objects && n < objects->getWorkNum(); ++n)
    if (uNoxModel* unit = objects->getWork(n))
      if (auto* found = unit->castTo<Kind>()) return found;
  return nullptr;
}

}  // namespace apptest
