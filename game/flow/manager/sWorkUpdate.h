// The pruning pass of the work-list managers' update step (sWork::updateWith),
// for the manager sources that pass their own keep test.
#pragma once

#include "core/unit/cUnit.h"
#include "game/flow/manager/sWork.h"
#include "game/pawn/character/uNoxModel.h"

// Removals and pruning in one pass that keeps the order: a unit queued for
// removal leaves; a unit deleted elsewhere reads null and leaves; a unit the
// manager no longer keeps leaves and its placement is marked done. A kept
// unit that left the live states may hold a work id to release.
template <class Keep>
bool sWork::updateWith(Keep keep) {
  bool changed = mbChanged != 0;
  bool idScan = false;
  size_t kept = 0;
  // The four lists are read through local pointers (nothing in the pass
  // grows them): every store to a unit could otherwise make each step load
  // them again.
  cUnitRef<uNoxModel>* const list = mWorkList.data();
  u32* const kinds = mWorkKind.data();
  uNoxModel** const units = mWorkUnit.data();
  u32* const classes = mWorkClassNo.data();
  const size_t num = mWorkList.size();
  for (size_t i = 0; i < num; ++i) {
    uNoxModel* unit = list[i].get();
    bool drop = unit == nullptr;
    if (unit && unit->mbWorkRemoveQueued) {
      drop = true;
    } else if (unit && !keep(unit, kinds[i])) {
      setSetDone(unit->mSetGroup, unit->mSetNo);
      drop = true;
    }
    if (drop) {
      if (unit) {
        unit->mpWorkOwner = nullptr;
        unit->mbWorkRemoveQueued = false;
      }
      changed = true;
      continue;
    }
    if (unit->getState() != cUnit::kStateInit && unit->getState() != cUnit::kStateActive) idScan = true;
    if (kept != i) {
      list[kept] = list[i];
      kinds[kept] = kinds[i];
      classes[kept] = classes[i];
    }
    units[kept] = unit;
    ++kept;
  }
  if (kept != num) ++mWorkListVersion;
  mWorkList.resize(kept);
  mWorkKind.resize(kept);
  mWorkUnit.resize(kept);
  mWorkClassNo.resize(kept);
  return joinEntries(changed, idScan);
}
