// The partner stage object's scenes, shared by its tests and its benchmark
// program: entries of scenario area-hit list 2 as boxes on the floor, units
// placed by set number in their managers, and the objects of the stage
// routines' table scene (what each routine needs to run its candidates).
// No test framework here.
#pragma once

#include "game/enemy/uEm42.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/object/uOm090d_Floor.h"
#include "game/object/uOm0924_Container.h"
#include "game/object/uOmCoopBox.h"
#include "game/object/uOmCoopSwitch.h"
#include "game/object/uOmDoor.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/item/uItem.h"

namespace partnerstagescene {

// Entry n of the list: an upright box of half size `half` round the floor
// point `centre`, 5000 high from 200 below; the entries before it stay
// empty when unset.
inline void addBox(sScenario& scenario, SCE_AH_LIST& list, s32 n, const ZeVector3& centre, f32 half) {
  while (list.getEntryNum() <= u32(n)) list.appendEntry(nullptr);
  auto* shape = new AHShapeBox;
  shape->mPos[0] = ZeVector3(centre.x - half, 0, centre.z - half);
  shape->mPos[1] = ZeVector3(centre.x - half, 0, centre.z + half);
  shape->mPos[2] = ZeVector3(centre.x + half, 0, centre.z + half);
  shape->mPos[3] = ZeVector3(centre.x + half, 0, centre.z - half);
  shape->mPosY = -200.0f;
  shape->mHeight = 5000.0f;
  cScenario* trigger = scenario.createTrigger(0);
  trigger->setShape(shape);
  list.mArray[u32(n)] = trigger;
}

inline void placePawn(uPawn* p, const ZeVector3& pos, f32 yaw) {
  p->mPos = pos;
  p->setAngleY(yaw);
  p->updateLocalMatrix();
  p->updateWorldMatrix();
}

// A live unit of the class made by the manager on its line, with its
// placement group and set number.
template <class T>
T* placeUnit(sWork* work, u32 line, s32 group, s32 no) {
  work->mbActive = 1;
  auto* unit = static_cast<T*>(work->create(&T::DTI, line, true, 1));
  if (!unit) return nullptr;
  unit->mSetGroup = group;
  unit->mSetNo = no;
  unit->mLife = 100;
  unit->setState(cUnit::kStateActive);
  work->update();
  return unit;
}
template <class T>
T* placeObject(s32 group, s32 no, const ZeVector3& pos) {
  T* unit = placeUnit<T>(sObjModel::get(), sObjModel::kMoveLine, group, no);
  if (unit) placePawn(unit, pos, 0.0f);
  return unit;
}
template <class T>
T* placeEnemy(s32 group, s32 no, const ZeVector3& pos, f32 yaw = 0.0f) {
  T* unit = placeUnit<T>(sEnemy::get(), sEnemy::kMoveLine, group, no);
  if (unit) placePawn(unit, pos, yaw);
  return unit;
}

// The table scene, round the floor corner `origin`: entries 0..17 along a
// row 100 apart (half size 45) at z 1500; an item (0, 0); the door
// (2, 0, 3); enemy 42 (0, 0); stage 301's six two-lever switches (72 with a
// player at a lever, (3, 19, 2) finished); the one-seat switches 56, 55,
// 54, 2, 50 and 49; the box (2, 0, 4); the floor (2, 0, 32); stage 500's
// four lift containers (down) and its door (2, 0, 100). Placement groups
// are the work-unit manager's stage-room codes (2, 0 is group 40).
struct TableScene {
  uOmCoopSwitch_S301* mLever[6] = {};
  bool mbReady = false;
  static ZeVector3 areaOf(const ZeVector3& origin, s32 n) {
    return origin + ZeVector3(100.0f + 100.0f * f32(n), 0, 1500);
  }
};
inline TableScene placeTableScene(sScenario& scenario, SCE_AH_LIST& list, const ZeVector3& origin) {
  TableScene scene;
  auto at = [&](f32 x, f32 z) { return origin + ZeVector3(x, 0, z); };
  for (s32 n = 0; n < 18; ++n) addBox(scenario, list, n, TableScene::areaOf(origin, n), 45);
  if (!placeUnit<uItem>(sItem::get(), 0, 0, 0) || !placeObject<uOm1000>(40, 3, at(0, 0)) ||
      !placeEnemy<uEm42>(0, 0, at(1500, 1500)))
    return scene;
  const s16 leverNos[5] = {70, 71, 72, 73, 74};
  for (s32 i = 0; i < 5; ++i)
    if (!(scene.mLever[i] = placeObject<uOm0939>(40, leverNos[i], at(200.0f + 100.0f * f32(i), 500)))) return scene;
  if (!(scene.mLever[5] = placeObject<uOm0939>(3 * 20 + 19, 2, at(800, 500)))) return scene;
  scene.mLever[2]->mPlayerState[0] = uOmCoopSwitch_S301::kGranted;
  scene.mLever[5]->mActionNo = uOmCoopSwitch_S301::kActFinish;
  for (s16 n : {56, 55, 54, 2, 50, 49})
    if (!placeObject<uOm08bc>(40, n, at(1000, 500))) return scene;
  if (!placeObject<uOm1302Track>(40, 4, at(1100, 500)) || !placeObject<uOm090d_Floor>(40, 32, at(1200, 500)))
    return scene;
  for (s16 n : {134, 133, 131, 130})
    if (!placeObject<uOm0924_Container>(40, n, at(1400, 500))) return scene;
  scene.mbReady = placeObject<uOm1000>(40, 100, at(1500, 500)) != nullptr;
  return scene;
}

}  // namespace partnerstagescene
