// The joint extension resource ("jex", object document with tag 1): three rows
// of records that correct a character's skeleton after each pose (blends of
// two joints' rotations, a share of another joint's twist, mirror pairs); the
// character's joint helper (cJointEx) reads it. The editable form is
// rJointExXml.
#pragma once

#include "core/object/ZeArray.h"
#include "game/flow/script/resource/cGameResource.h"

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
  static constexpr const char* kExtension = "jex";
  static constexpr u16 kTag = 1;

  rJointEx();
  ~rJointEx() override;
  rJointEx(const rJointEx&) = delete;
  rJointEx& operator=(const rJointEx&) = delete;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }  // slot 6
  // Drops the records first; a document that fails, or names one record
  // twice, leaves none.
  bool load(ZeStream* stream) override;  // slot 8
  bool save(ZeStream* stream) override;  // slot 9: the serializer's result
  void unload() override {}  // slot 11: the records stay until destruction or the next load

  // Record n of a row when it is of the row's class; null past the row's
  // count or for a record of another class.
  const cJointCombi* getCombi(u32 n) const;
  const cJointTwist* getTwist(u32 n) const;
  const cJointSymmetry* getSymmetry(u32 n) const;
  u32 getCount(Row row) const { return row < kRowNum ? mArray[row].mLength : 0; }
  // Appends a record to a row; the resource owns it from here.
  bool add(Row row, cJointExBase* record);
  void clearRecords();
  bool checkRecords();

  ZeArray mArray[kRowNum];
};

// The editable form ("jex.xml", root "rJointEx"); its binary form is written
// by a temporary rJointEx that is lent the three rows.
class rJointExXml : public cGameResourceXml<rJointExXml, rJointEx> {
  ZE_DTI_DECLARE(rJointExXml)
public:
  static constexpr const char* kXmlExtension = "jex.xml";
  static constexpr const char* kRootName = "rJointEx";
  void lendRecords(rJointEx& binary);
  void takeRecordsBack(rJointEx& binary);
};
