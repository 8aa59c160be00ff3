// What the stage routines read of the world: scenario area-hit list 2, the
// live progress and game flags, and the placed units found by set number
// (each answered only when it is of the asked class or a subclass).
// Included only by the stage object's own sources.
#pragma once

#include <type_traits>

#include "core/ZeTypes.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/item/uItem.h"

namespace npcstage {

inline SCE_AH_LIST* areaList() {
  const sScenario* scenario = sScenario::get();
  return scenario ? scenario->getAHList(2) : nullptr;
}
// Whether the unit stands in entry n of the list; false for a number past
// the list, a negative one or no unit.
inline bool inArea(const SCE_AH_LIST* list, s32 n, cUnit* unit) {
  return list && n >= 0 && list->checkUnit(u32(n), unit);
}
inline s32 progress() {
  sInfoMan* info = sInfoMan::get();
  return info ? info->getLiveGameInfo().mProgress.mProgress : 0;
}
inline s32 stageNo() {
  sInfoMan* info = sInfoMan::get();
  return info ? info->getLiveGameInfo().mProgress.mStage : 0;
}
inline bool flag(u32 n) {
  const cNoxMainState* main = cNoxMainState::get();
  return main && main->checkGameFlag(n);
}
inline void setFlag(u32 n) {
  if (cNoxMainState* main = cNoxMainState::get()) main->setGameFlag(n);
}
inline void clearFlag(u32 n) {
  if (cNoxMainState* main = cNoxMainState::get()) main->clearGameFlag(n);
}

// The manager that places units of the class: items, enemies or objects.
template <class T>
sWork* managerOf() {
  if constexpr (std::is_base_of_v<uItem, T>) return sItem::get();
  else if constexpr (std::is_base_of_v<uEnemy, T>) return sEnemy::get();
  else return sObjModel::get();
}
template <class T>
T* asKind(uNoxModel* unit) {
  return unit && unit->isKindOf(&T::DTI) ? static_cast<T*>(unit) : nullptr;
}
template <class T>
T* findUnit(u8 group, s16 no) {
  sWork* work = managerOf<T>();
  return work ? asKind<T>(work->findBySetNo(group, no)) : nullptr;
}
template <class T>
T* findObject(s32 a, s32 b, s16 no) {
  sWork* work = managerOf<T>();
  return work ? asKind<T>(work->findBySetStageRoom(a, b, no)) : nullptr;
}

}  // namespace npcstage
