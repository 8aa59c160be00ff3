// The joint extension resource ("jex"): three rows of records that correct a
// character's skeleton after each pose (blends of two joints' rotations, a
// share of another joint's twist, mirror pairs). This form is filled in
// memory (tools and tests build it record by record); the character's joint
// helper (cJointEx) reads it.
#pragma once

#include "core/object/ZeArray.h"
#include "resource/cResource.h"

// Base of the three record classes; a row hands out only records of its own class.
class cJointExBase : public ZeObject {
  ZE_DTI_DECLARE(cJointExBase)
};

class cJointCombi : public cJointExBase {
  ZE_DTI_DECLARE(cJointCombi)
public:
  void registerProperties(ZePropertyList* list) override;
  s32 Jnt = 0;
  s32 RefA = 0;
  s32 RefB = 0;
  f32 PctA = 0.0f;  // 1: RefA's rotation, 0: RefB's
  f32 PctB = 0.0f;  // stored only
};

class cJointTwist : public cJointExBase {
  ZE_DTI_DECLARE(cJointTwist)
public:
  void registerProperties(ZePropertyList* list) override;
  s32 Jnt = 0;
  s32 Ref = 0;
  s32 Axis = 0;  // 1 Y, 2 Z, any other value X
  f32 Pct = 0.0f;
  f32 Old = 0.0f;  // stored only: the helper keeps its own last angles
  s32 DecJnt = 0;  // -1: no fade
  s32 DecAxis = 0;
  f32 DecAng0 = 0.0f;  // degrees
  f32 DecAng1 = 0.0f;
};

class cJointSymmetry : public cJointExBase {
  ZE_DTI_DECLARE(cJointSymmetry)
public:
  void registerProperties(ZePropertyList* list) override;
  s32 Jnt1 = 0;
  s32 Jnt2 = 0;
};

class rJointEx : public cResource {
  ZE_DTI_DECLARE(rJointEx)
public:
  enum Row : u32 { kRowCombi, kRowTwist, kRowSymmetry, kRowNum };

  rJointEx();
  ~rJointEx() override;
  rJointEx(const rJointEx&) = delete;
  rJointEx& operator=(const rJointEx&) = delete;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return "jex"; }

  // Record n of a row when it is of the row's class; null past the row's
  // count or for a record of another class.
  const cJointCombi* getCombi(u32 n) const;
  const cJointTwist* getTwist(u32 n) const;
  const cJointSymmetry* getSymmetry(u32 n) const;
  u32 getCount(Row row) const { return row < kRowNum ? mArray[row].mLength : 0; }
  // Appends a record to a row; the resource owns it from here.
  bool add(Row row, cJointExBase* record);

  ZeArray mArray[kRowNum];
};
