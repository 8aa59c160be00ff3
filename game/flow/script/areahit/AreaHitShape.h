// Trigger-zone shapes: six upright volume kinds with a point test, a base
// position that can be read and moved, and the data of the angle window. A
// live zone (cAreaHit) owns one; shape lists (rAreaHitShape) hold them too.
// Heights run along world Y; outlines are tested in the XZ plane.
#pragma once

#include <vector>

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"

class AreaHitShape : public ZeObject {
  ZE_DTI_DECLARE(AreaHitShape)
public:
  enum Type : s32 { kNone, kBox, kSphere, kCylinder, kPolygon, kBoxRotate, kCone, kTypeNum };

  AreaHitShape() = default;

  // A shape of the type: `kept` made anew in its own storage when it is one
  // already, else a new one (`kept` deleted); null for an unknown type.
  static AreaHitShape* remakeOrCreate(AreaHitShape* kept, s32 type);
  virtual s32 getType() const { return kNone; }
  // getType's answer without the virtual call.
  s32 getKind() const { return mKind; }
  // The point test without the virtual call for the six kinds (their classes
  // are final, so this is what isInside answers); the zones' per-frame update
  // runs through it.
  inline bool isInsideDirect(const ZeVector3& p) const;
  virtual ZeVector3 getPos() const { return ZeVector3(0, 0, 0); }
  // Moves the shape so that getPos answers p.
  virtual void setPos(const ZeVector3& p) {}
  // Boundaries count as inside.
  virtual bool isInside(const ZeVector3& p) const { return false; }
  // Rotated boxes only: each angle brought into [-pi, pi], then stored.
  virtual void setAngle(const ZeVector3& angles) {}

  // The angle window: CheckAngle plus or minus half CheckRange; its lower
  // edge counts as outside. Always true while AngleFlag is off.
  bool checkAngle(f32 angle) const;
  bool isInsideWithAngle(const ZeVector3& offset, const ZeVector3& p, f32 angle) const {
    return checkAngle(angle) && isInside(p - offset);
  }

  // A new shape of kind 1-6 with its defaults; null for any other type.
  static AreaHitShape* createByType(s32 type);
  static f32 wrapAngle(f32 a);

  f32 CheckAngle = 0.0f;   // radians
  f32 CheckRange = 0.0f;   // full width of the angle window
  f32 CheckToward = 0.0f;  // full width of the facing window
  bool AngleFlag = false;
  bool TowardFlag = false;

protected:
  explicit AreaHitShape(s32 kind) : mKind(kind) {}

private:
  s32 mKind = kNone;  // getType's answer, readable without a virtual call
};

class AHShapeBox final : public AreaHitShape {
  ZE_DTI_DECLARE(AHShapeBox)
public:
  AHShapeBox();
  s32 getType() const override { return kBox; }
  ZeVector3 getPos() const override;
  void setPos(const ZeVector3& p) override;
  bool isInside(const ZeVector3& p) const override;
  // The four-edge outline test on XZ corners c0-c3 (shared with the rotated box).
  static bool isInsideOutline(const ZeVector3 corners[4], f32 x, f32 z);

  ZeVector3 mPos[4];
  f32 mPosY = 100.0f;
  f32 mHeight = 100.0f;
};

class AHShapeSphere final : public AreaHitShape {
  ZE_DTI_DECLARE(AHShapeSphere)
public:
  AHShapeSphere() : AreaHitShape(kSphere) {}
  s32 getType() const override { return kSphere; }
  ZeVector3 getPos() const override { return mCenterPos; }
  void setPos(const ZeVector3& p) override { mCenterPos = p; }
  bool isInside(const ZeVector3& p) const override {
    const ZeVector3 d = p - mCenterPos;
    return d.dot(d) <= mRadius * mRadius;
  }

  ZeVector3 mCenterPos{0, 0, 0};
  f32 mRadius = 100.0f;
};

class AHShapeCylinder final : public AreaHitShape {
  ZE_DTI_DECLARE(AHShapeCylinder)
public:
  AHShapeCylinder() : AreaHitShape(kCylinder) {}
  s32 getType() const override { return kCylinder; }
  ZeVector3 getPos() const override { return mCenterPos; }
  void setPos(const ZeVector3& p) override { mCenterPos = p; }
  bool isInside(const ZeVector3& p) const override {
    if (p.y < mCenterPos.y || p.y > mCenterPos.y + mHeight) return false;
    const f32 dx = p.x - mCenterPos.x;
    const f32 dz = p.z - mCenterPos.z;
    return dx * dx + dz * dz <= mRadius * mRadius;
  }

  ZeVector3 mCenterPos{0, 0, 0};  // centre of the base disc
  f32 mHeight = 300.0f;
  f32 mRadius = 200.0f;
};

class AHShapePolygon final : public AreaHitShape {
  ZE_DTI_DECLARE(AHShapePolygon)
public:
  struct PolyIndex {
    u32 no0 = 0, no1 = 0, no2 = 0;
    f32 y = 0.0f, h = 0.0f;
    u32 flag = 0;
  };
  AHShapePolygon();
  s32 getType() const override { return kPolygon; }
  ZeVector3 getPos() const override;
  void setPos(const ZeVector3& p) override;
  // Y is not tested. A triangle naming a vertex past the count contains nothing.
  bool isInside(const ZeVector3& p) const override;

  std::vector<PolyIndex> mIndex;
  f32 Height = 100.0f;
  f32 PosY = 0.0f;
  std::vector<ZeVector3> mVertex;
};

class AHShapeBoxRotate final : public AreaHitShape {
  ZE_DTI_DECLARE(AHShapeBoxRotate)
public:
  AHShapeBoxRotate();
  s32 getType() const override { return kBoxRotate; }
  ZeVector3 getPos() const override { return mCtr; }
  void setPos(const ZeVector3& p) override { mCtr = p; }
  bool isInside(const ZeVector3& p) const override;
  void setAngle(const ZeVector3& angles) override;

  f32 mHeight = 100.0f;
  ZeVector3 mCtr{0, 0, 0};  // centre of the base
  ZeVector3 mPos[4];        // corners relative to mCtr before rotation
  ZeVector3 mAngle{0, 0, 0};

private:
  // Rows of the yaw-pitch-roll rotation of mAngle (local l maps to l R); its
  // inverse is its transpose, so a world offset's local coordinates are its
  // dot products with the rows. Kept with the angles so tests read only.
  ZeVector3 mRow[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

class AHShapeCone final : public AreaHitShape {
  ZE_DTI_DECLARE(AHShapeCone)
public:
  AHShapeCone() : AreaHitShape(kCone) {}
  s32 getType() const override { return kCone; }
  ZeVector3 getPos() const override { return mCenterPos; }
  void setPos(const ZeVector3& p) override { mCenterPos = p; }
  bool isInside(const ZeVector3& p) const override;

  ZeVector3 mCenterPos{0, 0, 0};  // centre of the base disc
  f32 mHeight = 300.0f;
  f32 mTopRadius = 250.0f;
  f32 mBottomRadius = 100.0f;
};

inline bool AreaHitShape::isInsideDirect(const ZeVector3& p) const {
  switch (mKind) {
    case kBox: return static_cast<const AHShapeBox*>(this)->AHShapeBox::isInside(p);
    case kSphere: return static_cast<const AHShapeSphere*>(this)->AHShapeSphere::isInside(p);
    case kCylinder: return static_cast<const AHShapeCylinder*>(this)->AHShapeCylinder::isInside(p);
    case kPolygon: return static_cast<const AHShapePolygon*>(this)->AHShapePolygon::isInside(p);
    case kBoxRotate: return static_cast<const AHShapeBoxRotate*>(this)->AHShapeBoxRotate::isInside(p);
    case kCone: return static_cast<const AHShapeCone*>(this)->AHShapeCone::isInside(p);
    default: return isInside(p);
  }
}
