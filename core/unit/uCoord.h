// The positioned unit: position, rotation quaternion and scale, an optional
// parent unit (or one joint of it), and the local and world matrices that every
// model, effect and placed unit builds on.
#pragma once

#include <atomic>

#include "core/math/ZeVector.h"
#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"

class uCoord : public cUnit {
  ZE_DTI_DECLARE(uCoord)
public:
  // What the parent transform passes on to rows 0-2 of the world matrix.
  enum ParentFlags : u16 { kParentPos = 0, kParentPosRot = 1, kParentPosScale = 2, kParentAll = 3 };

  uCoord() = default;

  void registerProperties(ZePropertyList* list) override;

  // Stores both; the parent is held weakly and reads null once it is deleted.
  void setParent(uCoord* parent, s32 parentNo);
  uCoord* getParent() const { return mpParent.get(); }
  void setParentUnit(uCoord* parent) {
    if (mpParent.get() != parent) countParentChange();
    mpParent = parent;
  }
  // How many times any unit's parent has changed (set to another, or let go
  // when it was killed; a deleted parent, which reads null, is not counted:
  // nobody can ask for it any more). Who carries what, worked out once, holds
  // while the count stands.
  static u32 getParentChangeCount() { return sParentChangeCount.load(std::memory_order_relaxed); }
  u32 getParentFlags() const { return mParentFlags; }
  void setParentFlags(u32 flags) { mParentFlags = u16(flags); }
  u32 getOrder() const { return mOrder; }
  void setOrder(u32 order) { mOrder = u16(order); }
  // The translation row of the world matrix; the number is not used here.
  ZeVector3* getWorldPos(ZeVector3* out, u32 no) const;
  virtual void updateLocalMatrix();
  virtual void updateWorldMatrix();
  // Matrix of joint `no`; a unit without joints answers its world matrix.
  virtual const ZeMatrix& getJointMatrix(s32 no) { return mWorldMat; }

  // Euler angles (radians) in the rotation order `mOrder`; an unknown order is no rotation.
  void setAngle(const ZeVector3& angles);
  ZeVector3* getAngle(ZeVector3* out) const;
  ZeVector3 getAngle() const;
  void setAngleY(f32 y);
  // The y of getAngle() alone (the same value, worked out with less).
  f32 getAngleY() const;
  // setAngle(angles) with y replaced: setAngleY for a caller that has read
  // the angles already.
  void setAngleY(const ZeVector3& angles, f32 y) { setAngle(ZeVector3(angles.x, y, angles.z)); }
  // Every component strictly within +-1e8 (NaN never is).
  static bool isPosInRange(const ZeVector3& v);
  // Copy only when every component lies strictly within +-1e8 (NaN never does).
  const ZeVector3& setPosChecked(const ZeVector3& v);
  const ZeQuaternion& setQuatChecked(const ZeQuaternion& q);
  // The world position: the translation row of the world matrix.
  void copyPos(ZeVector3* out) const { *out = ZeVector3(mWorldMat.m[3].x, mWorldMat.m[3].y, mWorldMat.m[3].z); }

  // Written through setParent or setParentUnit, which count the change.
  cUnitRef<uCoord> mpParent;
  s32 mParentNo = -1;  // below 0: the parent's own world matrix
  u16 mOrder = 4;      // ZXY
  u16 mParentFlags = kParentAll;
  ZeVector3 mPos{0, 0, 0};
  ZeQuaternion mQuat{0, 0, 0, 1};
  ZeVector3 mScale{1, 1, 1};
  ZeMatrix mLocalMat;
  ZeMatrix mWorldMat;

private:
  static void countParentChange() { sParentChangeCount.fetch_add(1, std::memory_order_relaxed); }
  static std::atomic<u32> sParentChangeCount;
};
