// Trigger-zone shapes: six upright volume kinds with a point test, a base
// position that can be read and moved, the data of the angle window and their
// registered properties (the files and the editors go through them). A live
// zone (cAreaHit) owns one; shape lists (rAreaHitShape) and the resources
// that embed shapes hold them too. Heights run along world Y; outlines are
// tested in the XZ plane. Angles are radians; the "m..." degree properties
// are the editors' view of them.
//
// Every point test is written so that a shape with a value that is not a
// finite number (a corner, a radius, a height, an angle) contains no point.
#pragma once

#include <vector>

#include "core/ZeString.h"
#include "core/math/ZeVector.h"
#include "core/object/ZeArray.h"
#include "core/object/ZeObject.h"

class cAreaHit;

class AreaHitShape : public ZeObject {
  ZE_DTI_DECLARE(AreaHitShape)
public:
  enum Type : s32 { kNone, kBox, kSphere, kCylinder, kPolygon, kBoxRotate, kCone, kTypeNum };
  // The shape type names of editors and scripts.
  struct TypeName {
    const char* mpName;
    s32 mValue;
  };
  static const TypeName* getTypeTable();
  static u32 getTypeTableNum();

  AreaHitShape() = default;
  void registerProperties(ZePropertyList* list) override;

  // A new shape of kind 1-6 with its defaults; null for any other type.
  static AreaHitShape* createByType(s32 type);
  // A shape of the type: `kept` made anew in its own storage when it is one
  // already, else a new one (`kept` deleted); null for an unknown type.
  static AreaHitShape* remakeOrCreate(AreaHitShape* kept, s32 type);

  // Slot 5: the kind's fields of another shape of the same kind (see each
  // kind); a shape of another kind changes nothing, except that a polygon
  // still turns its triangles up.
  virtual void copyFrom(AreaHitShape* other);
  virtual s32 getType() const { return kNone; }                // slot 6
  virtual ZeVector3 getPos() const { return ZeVector3(0, 0, 0); }  // slot 7
  // Slot 8: moves the shape so that getPos answers p.
  virtual void setPos(const ZeVector3& p) {}
  // Slot 9: boundaries count as inside.
  virtual bool isInside(const ZeVector3& p) const { return false; }
  // Slot 10: the first crossing of the XZ segment with the outline (boxes
  // only), its point at from's height in `out`.
  virtual bool crossesSegment(const cAreaHit* areaHit, const ZeVector3& from, const ZeVector3& to,
                              ZeVector3* out) const {
    return false;
  }
  // Rotated boxes only: each angle brought into [-pi, pi], then stored.
  virtual void setAngle(const ZeVector3& angles) {}

  // getType's answer without the virtual call.
  s32 getKind() const { return mKind; }
  // The point test without the virtual call for the six kinds (their classes
  // are final, so this is what isInside answers); the zones' per-frame update
  // runs through it. The out-of-line tests only read (pure), and a shape of
  // no kind holds nothing, so a loop over points keeps the kind's branch
  // out of the loop and the round kinds' tests run as straight code.
  inline bool isInsideDirect(const ZeVector3& p) const;

  // The angle window: CheckAngle plus or minus half CheckRange; its lower
  // edge counts as outside. Always true while AngleFlag is off.
  bool checkAngle(f32 angle) const;
  bool isInsideWithAngle(const ZeVector3& offset, const ZeVector3& p, f32 angle) const {
    return checkAngle(angle) && isInside(p - offset);
  }
  // Into [-pi, pi] by whole turns; stops once a step no longer changes the
  // value, so a huge or infinite angle never loops for ever.
  static f32 wrapAngle(f32 a);

  f32 CheckAngle = 0.0f;   // radians
  f32 CheckRange = 0.0f;   // full width of the angle window
  f32 CheckToward = 0.0f;  // full width of the facing window
  bool AngleFlag = false;
  bool TowardFlag = false;  // stored only: the zone's flag word decides the facing test
  ZeString Name;

protected:
  explicit AreaHitShape(s32 kind) : mKind(kind) {}
  // The base fields every kind copies: the angle flag and window, the name.
  void copyWindowAndName(const AreaHitShape& other);

private:
  // The editors' degrees.
  f32 getCheckAngleDegrees() const;
  void setCheckAngleDegrees(f32 degrees);
  f32 getCheckRangeDegrees() const;
  void setCheckRangeDegrees(f32 degrees);
  bool getAngleFlag() const { return AngleFlag; }
  void setAngleFlag(bool on) { AngleFlag = on; }

  s32 mKind = kNone;  // getType's answer, readable without a virtual call
};

class AHShapeBox final : public AreaHitShape {
  ZE_DTI_DECLARE(AHShapeBox)
public:
  AHShapeBox();
  void registerProperties(ZePropertyList* list) override;
  // Angle flag and window, height, name, corners and base height.
  void copyFrom(AreaHitShape* other) override;
  s32 getType() const override { return kBox; }
  // (Mean corner x, mPosY, mean corner z).
  ZeVector3 getPos() const override;
  // Every corner moves by the change, then takes the new base height.
  void setPos(const ZeVector3& p) override;
  [[gnu::pure]] bool isInside(const ZeVector3& p) const override;
  // The edges c0-c1, c1-c2, c2-c3, c3-c0 in this order; under the zone's
  // joint flag the corners first go through the owner's joint matrix.
  bool crossesSegment(const cAreaHit* areaHit, const ZeVector3& from, const ZeVector3& to,
                      ZeVector3* out) const override;
  // The four-edge outline test on XZ corners c0-c3 (shared with the rotated box).
  static bool isInsideOutline(const ZeVector3 corners[4], f32 x, f32 z);

  ZeVector3 mPos[4];
  f32 mPosY = 100.0f;
  f32 mHeight = 100.0f;

private:
  template <u32 N>
  const ZeVector3* getCorner(ZeVector3* buffer) const {
    *buffer = mPos[N];
    return buffer;
  }
  template <u32 N>
  void setCorner(const ZeVector3& p) {
    mPos[N] = p;
  }
};

class AHShapeSphere final : public AreaHitShape {
  ZE_DTI_DECLARE(AHShapeSphere)
public:
  AHShapeSphere() : AreaHitShape(kSphere) {}
  void registerProperties(ZePropertyList* list) override;
  // Angle flag and window, name, centre and radius.
  void copyFrom(AreaHitShape* other) override;
  s32 getType() const override { return kSphere; }
  ZeVector3 getPos() const override { return mCenterPos; }
  void setPos(const ZeVector3& p) override { mCenterPos = p; }
  bool isInside(const ZeVector3& p) const override;

  ZeVector3 mCenterPos{0, 0, 0};
  f32 mRadius = 100.0f;
};

class AHShapeCylinder final : public AreaHitShape {
  ZE_DTI_DECLARE(AHShapeCylinder)
public:
  AHShapeCylinder() : AreaHitShape(kCylinder) {}
  void registerProperties(ZePropertyList* list) override;
  // Angle flag and window, centre, height, name and radius.
  void copyFrom(AreaHitShape* other) override;
  s32 getType() const override { return kCylinder; }
  ZeVector3 getPos() const override { return mCenterPos; }
  void setPos(const ZeVector3& p) override { mCenterPos = p; }
  bool isInside(const ZeVector3& p) const override;

  ZeVector3 mCenterPos{0, 0, 0};  // centre of the base disc
  f32 mHeight = 300.0f;
  f32 mRadius = 200.0f;
};

class AHShapePolygon final : public AreaHitShape {
  ZE_DTI_DECLARE(AHShapePolygon)
public:
  // One triangle: three vertex numbers, two stored values the tests do not
  // read, and the shared-edge bits (bit k: the edge from vertex k to vertex
  // k+1 modulo 3 belongs to another triangle too).
  class PolyIndex final : public ZeObject {
    ZE_DTI_DECLARE(PolyIndex)
  public:
    PolyIndex() = default;
    PolyIndex(u32 a, u32 b, u32 c) : no0(a), no1(b), no2(c) {}
    void registerProperties(ZePropertyList* list) override;
    // The three vertex numbers are a, b and c in any order.
    bool hasVertices(u32 a, u32 b, u32 c) const;

    u32 no0 = 0, no1 = 0, no2 = 0;
    f32 y = 0.0f, h = 0.0f;
    u32 flag = 0;
  };
  // An editor's handle on one vertex: "vec" reads and writes vertex ID of the
  // polygon; a missing polygon or an ID outside its vertices reads as zero
  // and writes nothing.
  class Vector : public ZeObject {
    ZE_DTI_DECLARE(Vector)
  public:
    Vector() = default;
    Vector(AHShapePolygon* polygon, s32 id) : ID(id), mpPolygon(polygon) {}
    void registerProperties(ZePropertyList* list) override;
    ZeVector3 getVec() const;
    void setVec(const ZeVector3& p);

    s32 ID = -1;
    AHShapePolygon* mpPolygon = nullptr;  // not owned
  };

  AHShapePolygon();
  ~AHShapePolygon() override;
  // A copy owns copies of the triangles.
  AHShapePolygon(const AHShapePolygon& other);
  AHShapePolygon& operator=(const AHShapePolygon& other);

  void registerProperties(ZePropertyList* list) override;
  // From another polygon every stored property (triangles as stored, then
  // turned); from any shape, the triangles turned up (fixTriangles).
  void copyFrom(AreaHitShape* other) override;
  s32 getType() const override { return kPolygon; }
  // The mean of the vertices; zero without any.
  ZeVector3 getPos() const override;
  // Every vertex moves by the change, PosY by its y part.
  void setPos(const ZeVector3& p) override;
  // Y is not tested. A triangle naming a vertex at or past the count, or an
  // element of the triangle list that is no triangle, contains nothing.
  [[gnu::pure]] bool isInside(const ZeVector3& p) const override;

  u32 getVertexNum() const { return u32(mVertex.size()); }
  // Vertex n; zero past the count.
  ZeVector3 getVertex(u32 n) const { return n < mVertex.size() ? mVertex[n] : ZeVector3(0, 0, 0); }
  // Nothing past the count.
  void setVertex(const ZeVector3& p, u32 n) {
    if (n < mVertex.size()) mVertex[n] = p;
  }
  // The same n: nothing; 0 or less: no vertices; otherwise n vertices, the
  // first of them kept, the new ones at the old mean position.
  void setVertexNum(s32 n);
  // Turns every triangle whose normal points down, clears and sets the
  // shared-edge bits. Triangles naming a vertex at or past the count are
  // left as they are and counted (getSkippedTriangleNum).
  void fixTriangles();
  u32 getSkippedTriangleNum() const { return mSkippedTriangles; }

  u32 getTriangleNum() const { return mIndex.mLength; }
  // Triangle n; null past the count or for an element of another class.
  PolyIndex* getTriangle(u32 n) const;
  // Appends a triangle; the polygon owns it.
  PolyIndex* addTriangle(u32 a, u32 b, u32 c);
  // The triangle list owns its triangles whatever a document said of it.
  void ownTriangles() { mIndex.mAutoDelete = true; }

  ZeArray mIndex;  // of PolyIndex, owned
  f32 Height = 100.0f;
  f32 PosY = 0.0f;
  std::vector<ZeVector3> mVertex;

private:
  const ZeVector3* getVertexAt(ZeVector3* buffer, u32 n) const {
    *buffer = getVertex(n);
    return buffer;
  }
  void setVertexAt(const ZeVector3& p, u32 n) { setVertex(p, n); }
  void resizeVertices(u32 n) { setVertexNum(n > 0x7FFFFFFFu ? 0x7FFFFFFF : s32(n)); }
  void copyTriangles(const ZeArray& from);

  u32 mSkippedTriangles = 0;
};

class AHShapeBoxRotate final : public AreaHitShape {
  ZE_DTI_DECLARE(AHShapeBoxRotate)
public:
  AHShapeBoxRotate();
  void registerProperties(ZePropertyList* list) override;
  // Angle flag and window, height, name, corners and centre (not the angles).
  void copyFrom(AreaHitShape* other) override;
  s32 getType() const override { return kBoxRotate; }
  ZeVector3 getPos() const override { return mCtr; }
  void setPos(const ZeVector3& p) override { mCtr = p; }
  // The point taken into the box's frame by the inverse of its rotation.
  [[gnu::pure]] bool isInside(const ZeVector3& p) const override;
  void setAngle(const ZeVector3& angles) override;
  const ZeVector3& getAngle() const { return mAngle; }
  // Corner n (0-3); zero for any other n, which setCorner ignores.
  ZeVector3 getCorner(u32 n) const { return n < 4 ? mPos[n] : ZeVector3(0, 0, 0); }
  void setCorner(const ZeVector3& p, u32 n) {
    if (n < 4) mPos[n] = p;
  }
  // The yaw-pitch-roll rotation of angles (x, y, z) for row vectors (a local
  // point l maps to l R): rows 0-2 of R.
  static void rotationRows(const ZeVector3& angles, ZeVector3 rows[3]);

  f32 mHeight = 100.0f;
  ZeVector3 mCtr{0, 0, 0};  // centre of the base
  ZeVector3 mPos[4];        // corners relative to mCtr before rotation

private:
  const ZeVector3* getAngleValue(ZeVector3* buffer) const {
    *buffer = mAngle;
    return buffer;
  }

  // Written only through setAngle, which keeps the inverse beside them (the
  // tests read it on several threads at once and never write).
  ZeVector3 mAngle{0, 0, 0};
  // Columns of the inverse of R as a 4x4 matrix (the identity when R is
  // singular): a world offset's local coordinates are its dot products with them.
  ZeVector3 mInverse[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

class AHShapeCone final : public AreaHitShape {
  ZE_DTI_DECLARE(AHShapeCone)
public:
  AHShapeCone() : AreaHitShape(kCone) {}
  void registerProperties(ZePropertyList* list) override;
  // Angle flag and window, centre, height, name and both radii.
  void copyFrom(AreaHitShape* other) override;
  s32 getType() const override { return kCone; }
  ZeVector3 getPos() const override { return mCenterPos; }
  void setPos(const ZeVector3& p) override { mCenterPos = p; }
  // Equal radii or no height: a cylinder of the larger radius; otherwise the
  // radius runs from bottom to top along the height.
  bool isInside(const ZeVector3& p) const override;

  ZeVector3 mCenterPos{0, 0, 0};  // centre of the base disc
  f32 mHeight = 300.0f;
  f32 mTopRadius = 250.0f;
  f32 mBottomRadius = 100.0f;
};

namespace areahitshape {
// True exactly when every value is a finite number: v - v is 0 for those and
// NaN for an infinity or a NaN, and a NaN stays in the sum.
template <class... V>
inline bool allFinite(V... v) {
  return ((v - v) + ...) == 0.0f;
}
}  // namespace areahitshape

// The round kinds' point tests are here, inline: the zones' per-frame update
// tests many points against one shape.
// Both conditions are formed and combined without a branch: the distance
// test's answer follows the points, which a branch would guess wrong often.
inline bool AHShapeSphere::isInside(const ZeVector3& p) const {
  const ZeVector3 d = p - mCenterPos;
  const bool within = d.dot(d) <= mRadius * mRadius;
  const bool finite = areahitshape::allFinite(mRadius);
  return within & finite;
}

inline bool AHShapeCylinder::isInside(const ZeVector3& p) const {
  const bool level = p.y >= mCenterPos.y && p.y <= mCenterPos.y + mHeight;
  const f32 dx = p.x - mCenterPos.x;
  const f32 dz = p.z - mCenterPos.z;
  const bool within = dx * dx + dz * dz <= mRadius * mRadius;
  const bool finite = areahitshape::allFinite(mRadius, mHeight);
  return level & within & finite;
}

inline bool AHShapeCone::isInside(const ZeVector3& p) const {
  if (!(p.y >= mCenterPos.y && p.y <= mCenterPos.y + mHeight)) return false;
  if (!areahitshape::allFinite(mHeight, mTopRadius, mBottomRadius)) return false;
  const f32 dx = p.x - mCenterPos.x;
  const f32 dz = p.z - mCenterPos.z;
  const f32 d2 = dx * dx + dz * dz;
  const f32 outer = mTopRadius > mBottomRadius ? mTopRadius : mBottomRadius;
  if (!(d2 <= outer * outer)) return false;
  if (mTopRadius == mBottomRadius || mHeight == 0.0f) return true;
  const f32 t = (p.y - mCenterPos.y) / mHeight;
  const f32 r = (1.0f - t) * mBottomRadius + t * mTopRadius;
  return d2 <= r * r;
}

inline bool AreaHitShape::isInsideDirect(const ZeVector3& p) const {
  // The cheapest kind first, as a plain test: a loop over points whose shape
  // is a sphere can then be split off as a loop of its own (the kind does
  // not change in it) and run several points at once.
  if (mKind == kSphere) return static_cast<const AHShapeSphere*>(this)->AHShapeSphere::isInside(p);
  switch (mKind) {
    case kBox: return static_cast<const AHShapeBox*>(this)->AHShapeBox::isInside(p);
    case kCylinder: return static_cast<const AHShapeCylinder*>(this)->AHShapeCylinder::isInside(p);
    case kPolygon: return static_cast<const AHShapePolygon*>(this)->AHShapePolygon::isInside(p);
    case kBoxRotate: return static_cast<const AHShapeBoxRotate*>(this)->AHShapeBoxRotate::isInside(p);
    case kCone: return static_cast<const AHShapeCone*>(this)->AHShapeCone::isInside(p);
    default: return false;
  }
}
