// Position lists ("pos", object document with tag 1): "mArray" of cPos
// records, each a position and Euler angles that stage objects take.
#pragma once

#include "core/math/ZeMatrix.h"
#include "core/math/ZeVector.h"
#include "game/flow/script/resource/cRecordListResource.h"

class cPos;

class rPos : public cRecordListResource {
  ZE_DTI_DECLARE(rPos)
public:
  static constexpr const char* kExtension = "pos";
  static constexpr u16 kTag = 1;
  static constexpr u32 kAttr = 18;
  static constexpr u32 kPosMax = 65536;

  rPos();
  const char* getExtension() override { return kExtension; }  // slot 6

  u32 getPosNum() const { return mArray.mLength; }
  // Record n; null past the count or for a record of another class.
  cPos* getPos(u32 n) const;
  // Appends a record; the list owns it from here.
  bool addPos(cPos* pos);
};

// One position: "Mat" shows it as the matrix of the rotation about Y, then
// X, then Z (row vectors) with the position as its translation row; writing
// "Mat" takes the position and the angles back out of a matrix.
class cPos : public ZeObject {
  ZE_DTI_DECLARE(cPos)
public:
  cPos() = default;
  cPos(const ZeVector3& pos, const ZeVector3& angle) : mPos(pos), mAngle(angle) {}
  void registerProperties(ZePropertyList* list) override;
  ZeMatrix getMatrix() const;
  void setMatrix(const ZeMatrix& m);

  ZeVector3 mPos{0, 0, 0};
  ZeVector3 mAngle{0, 0, 0};  // radians

private:
  const ZeMatrix* getMat(ZeMatrix* buffer) const;
  void setMat(const ZeMatrix& m) { setMatrix(m); }
  f32 getX() const { return mPos.x; }
  f32 getY() const { return mPos.y; }
  f32 getZ() const { return mPos.z; }
  f32 getAX() const { return mAngle.x; }
  f32 getAY() const { return mAngle.y; }
  f32 getAZ() const { return mAngle.z; }
  void setX(f32 v) { mPos.x = v; }
  void setY(f32 v) { mPos.y = v; }
  void setZ(f32 v) { mPos.z = v; }
  void setAX(f32 v) { mAngle.x = v; }
  void setAY(f32 v) { mAngle.y = v; }
  void setAZ(f32 v) { mAngle.z = v; }
};
