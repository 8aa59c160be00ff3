// Placement records of the stage placement lists ("lot" resources): one
// record per placed unit, its registered properties the lot-file format. The
// enemy, item and placed-object managers create the unit an entry names,
// store its set numbers, then hand it to the record's applyToUnit.
// cSetInfoCoord carries name, position, angles, scale and rotation order;
// cSetInfoPawn adds pattern number, life and the stage-start mode. The enemy
// records are in cSetInfoEnemy.h.
#pragma once

#include "core/ZeString.h"
#include "core/math/ZeMatrix.h"
#include "core/object/ZeObject.h"

class cUnit;
struct ObjModelKind;

class cSetInfo : public ZeObject {
  ZE_DTI_DECLARE(cSetInfo)
public:
  cSetInfo() = default;
  // Slot 5: the editing tools' list, with captions of its own; never a lot file.
  virtual void registerEditProperties(ZePropertyList* list) {}
  // Slot 6: writes the record into a freshly created unit; false for a null
  // unit or one that fails the record's class check (values written before
  // the check stay).
  virtual bool applyToUnit(cUnit* unit) { return unit != nullptr; }
  // Slot 7: a record tied to another object pulls its values from it.
  virtual void syncFromLink() {}
  // Slot 8: the same contract as slot 6.
  virtual bool reapplyToUnit(cUnit* unit) { return applyToUnit(unit); }
};

class cSetInfoCoord : public cSetInfo {
  ZE_DTI_DECLARE(cSetInfoCoord)
public:
  cSetInfoCoord();
  void registerProperties(ZePropertyList* list) override;
  void registerEditProperties(ZePropertyList* list) override;
  bool applyToUnit(cUnit* unit) override;
  virtual void setPosition(const ZeVector3& position) { mPosition = position; }  // slot 9
  virtual void setAngle(const ZeVector3& angle) { mAngle = angle; }              // slot 10

  // The name, and the object model-name row it resolves to: the row whose
  // name is the longest case-insensitive prefix of it (null when none).
  const ZeString& getName() const { return mName; }
  void setName(const char* name);
  const ObjModelKind* getKind() const { return mpKind; }
  // Rz x Rx x Ry of mAngle with mPosition as row 3; the setter takes one
  // apart again (the scale is not part of it).
  ZeMatrix getMatrix() const { return composeMatrix(mAngle, mPosition); }
  void setMatrix(const ZeMatrix& matrix) { decomposeMatrix(matrix, &mAngle, &mPosition); }
  static ZeMatrix composeMatrix(const ZeVector3& angle, const ZeVector3& position);
  static void decomposeMatrix(const ZeMatrix& matrix, ZeVector3* angle, ZeVector3* position);

  ZeString mName;
  ZeString mParentName;  // stored and saved; nothing here reads it
  s32 mParentNo = 0;     // the lot always supplies it
  const ObjModelKind* mpKind = nullptr;
  ZeVector3 mPosition{0, 0, 0};
  ZeVector3 mAngle{0, 0, 0};  // radians
  ZeVector3 mScale{1, 1, 1};
  u32 mOrder = 4;  // the unit's rotation order (ZXY)

private:
  void registerPlacement(ZePropertyList* list);
};

class cSetInfoPawn : public cSetInfoCoord {
  ZE_DTI_DECLARE(cSetInfoPawn)
public:
  // What the enemy manager does with the entry at stage start.
  enum JumpInit : u32 { kJumpNone = 0, kJumpSpawn = 1, kJumpRespawn = 2, kJumpUnmark = 3 };
  cSetInfoPawn() = default;
  void registerProperties(ZePropertyList* list) override;
  void registerEditProperties(ZePropertyList* list) override;
  bool applyToUnit(cUnit* unit) override;

  u32 PatternNo = 0;
  u32 mLife = 0;  // 0: the life the unit sets up; else its low 16 bits as life and maximum
  u32 mJumpInit = kJumpNone;

protected:
  // Life and pattern number onto a pawn (shared with the model record).
  void applyLife(cUnit* unit) const;
};
