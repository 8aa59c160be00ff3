// Goal-position lists ("glp", object document with tag 1): the goal markers
// of the map display, each valid for a range of scenario numbers until its
// game flag is set.
#pragma once

#include "core/math/ZeVector.h"
#include "game/flow/script/resource/cRecordListResource.h"

class cGoalPos;

class rGoalPos : public cRecordListResource {
  ZE_DTI_DECLARE(rGoalPos)
public:
  static constexpr const char* kExtension = "glp";
  static constexpr u16 kTag = 1;
  static constexpr u32 kAttr = 18;
  static constexpr u32 kGoalMax = 65536;

  rGoalPos();
  const char* getExtension() override { return kExtension; }  // slot 6

  u32 getGoalNum() const { return mArray.mLength; }
  // Record n; null past the count or for a record of another class.
  cGoalPos* getGoal(u32 n) const;
  bool addGoal(cGoalPos* goal);
};

class cGoalPos : public ZeObject {
  ZE_DTI_DECLARE(cGoalPos)
public:
  static constexpr u32 kFlagNum = 256;

  void registerProperties(ZePropertyList* list) override;
  // False once the game flag mRSFNo (0..255) is set; otherwise true when the
  // scenario number lies in mSceNoFrom..mSceNoTo, both ends included.
  bool isActive(u32 scenarioNo) const;

  ZeVector3 mPos{0, 0, 0};
  u8 mMarkType = 0;
  s32 mRSFNo = -1;  // outside 0..255: no flag
  u32 mSceNoFrom = 0;
  u32 mSceNoTo = 99999;

private:
  f32 getX() const { return mPos.x; }
  f32 getY() const { return mPos.y; }
  f32 getZ() const { return mPos.z; }
  void setX(f32 v) { mPos.x = v; }
  void setY(f32 v) { mPos.y = v; }
  void setZ(f32 v) { mPos.z = v; }
};
