// Trigger-zone shapes: defaults, properties, copies, base positions, the
// polygon's vertices and triangles, and the point and segment tests.
#include "game/flow/script/areahit/AreaHitShape.h"

#include <cmath>
#include <new>
#include <unordered_map>
#include <utility>

#include "core/object/ZePropertyList.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/work/uPawn.h"
#include "geometry/ZeGeomMath.h"

// The base makes no instance: only the six kinds are created.
ZE_DTI_DEFINE_NOINSTANCE(AreaHitShape, ZeObject, ZeDTI::kAbstract, 0)
ZE_DTI_DEFINE(AHShapeBox, AreaHitShape, 0, 0)
ZE_DTI_DEFINE(AHShapeSphere, AreaHitShape, 0, 0)
ZE_DTI_DEFINE(AHShapeCylinder, AreaHitShape, 0, 0)
ZE_DTI_DEFINE(AHShapePolygon, AreaHitShape, 0, 0)
ZE_DTI_DEFINE(AHShapePolygon::PolyIndex, ZeObject, 0, 0)
ZE_DTI_DEFINE(AHShapePolygon::Vector, ZeObject, 0, 0)
ZE_DTI_DEFINE(AHShapeBoxRotate, AreaHitShape, 0, 0)
ZE_DTI_DEFINE(AHShapeCone, AreaHitShape, 0, 0)

namespace areahitshape {
constexpr f32 kPi = 3.14159265f;
constexpr f32 kTwoPi = 6.2831855f;
constexpr f32 kRadToDeg = 57.29578f;
constexpr f32 kDegToRad = kPi / 180.0f;
// Property attributes: an accessor the serializer skips, a fixed array the
// serializer skips, an accessor, an accessor array, a group marker nobody stores.
constexpr u16 kAttrEditorView = 0x82, kAttrMirror = 0x22, kAttrAccess = 0x80, kAttrAccessArray = 0xA0;
constexpr u16 kAttrGroupHidden = 0x06;
// Joint-map entry of a joint the model does not have.
constexpr u32 kNoJoint = 255;

// The row for kNone is listed too, although createByType answers null for it. The array has no
// written size: getTypeTableNum counts the rows, so a new kind needs only its row here.
constexpr AreaHitShape::TypeName kTypeNames[] = {
    {"NONE", AreaHitShape::kNone},         {"BOX", AreaHitShape::kBox},       {"SPHERE", AreaHitShape::kSphere},
    {"CYLINDER", AreaHitShape::kCylinder}, {"POLYGON", AreaHitShape::kPolygon}, {"BOX_ROTATE", AreaHitShape::kBoxRotate},
    {"CONE", AreaHitShape::kCone},
};

// The XZ cross product of two offsets.
inline f32 crossXZ(f32 ax, f32 az, f32 bx, f32 bz) { return ax * bz - az * bx; }

}  // namespace areahitshape

using areahitshape::allFinite;
using areahitshape::crossXZ;

// ---- Base

const AreaHitShape::TypeName* AreaHitShape::getTypeTable() { return areahitshape::kTypeNames; }

u32 AreaHitShape::getTypeTableNum() { return u32(std::size(areahitshape::kTypeNames)); }

// The angle window goes in twice: as degrees through the accessors, for editors, and as the raw
// radian members, which are what gets stored. Both reach the same fields, so a write through
// either shows in the other.
void AreaHitShape::registerProperties(ZePropertyList* list) {
  using namespace areahitshape;
  ZeObject::registerProperties(list);
  list->addAccessor<&AreaHitShape::getCheckAngleDegrees, &AreaHitShape::setCheckAngleDegrees>(
      this, "mCheckAngle", ZeProperty::kF32, kAttrEditorView);
  list->addAccessor<&AreaHitShape::getCheckRangeDegrees, &AreaHitShape::setCheckRangeDegrees>(
      this, "mCheckRange", ZeProperty::kF32, kAttrEditorView);
  list->addAccessor<&AreaHitShape::getAngleFlag, &AreaHitShape::setAngleFlag>(this, "mAngleFlag", ZeProperty::kBool,
                                                                              kAttrEditorView);
  list->addMember(this, "Name", ZeProperty::kString, &Name);
  list->addMember(this, "CheckAngle", ZeProperty::kF32, &CheckAngle);
  list->addMember(this, "CheckRange", ZeProperty::kF32, &CheckRange);
  list->addMember(this, "CheckToward", ZeProperty::kF32, &CheckToward);
  list->addMember(this, "AngleFlag", ZeProperty::kBool, &AngleFlag);
  list->addMember(this, "TowardFlag", ZeProperty::kBool, &TowardFlag);
}

f32 AreaHitShape::getCheckAngleDegrees() const { return CheckAngle * areahitshape::kRadToDeg; }
// 90 degrees is stored as about 1.5708 radians. The value is not wrapped here; checkAngle takes
// whole turns out when it tests.
void AreaHitShape::setCheckAngleDegrees(f32 degrees) { CheckAngle = degrees * areahitshape::kDegToRad; }
f32 AreaHitShape::getCheckRangeDegrees() const { return CheckRange * areahitshape::kRadToDeg; }
void AreaHitShape::setCheckRangeDegrees(f32 degrees) { CheckRange = degrees * areahitshape::kDegToRad; }

// The caller owns the new shape. kNone and numbers outside the enum end in the default case.
AreaHitShape* AreaHitShape::createByType(s32 type) {
  switch (type) {
    case kBox: return new AHShapeBox;
    case kSphere: return new AHShapeSphere;
    case kCylinder: return new AHShapeCylinder;
    case kPolygon: return new AHShapePolygon;
    case kBoxRotate: return new AHShapeBoxRotate;
    case kCone: return new AHShapeCone;
    default: return nullptr;
  }
}

// The caller must go on with the returned pointer: when the kinds differ, `kept` has been deleted,
// also when the type is unknown and null comes back. A null `kept` simply leads to a new shape.
AreaHitShape* AreaHitShape::remakeOrCreate(AreaHitShape* kept, s32 type) {
  if (!kept || kept->getType() != type) {
    delete kept;
    return createByType(type);
  }
  // The destructor call is virtual, so the kind's own cleanup runs first; a polygon frees its
  // triangles here. The global placement form then builds the same class in the same storage, so
  // the address stays valid and every field is back at its default.
  kept->~AreaHitShape();
  switch (type) {
    case kBox: return ::new (kept) AHShapeBox;
    case kSphere: return ::new (kept) AHShapeSphere;
    case kCylinder: return ::new (kept) AHShapeCylinder;
    case kPolygon: return ::new (kept) AHShapePolygon;
    case kBoxRotate: return ::new (kept) AHShapeBoxRotate;
    default: return ::new (kept) AHShapeCone;
  }
}

// The facing window is copied only here. The box, sphere, cylinder, cone and rotated box overrides
// call copyWindowAndName and leave their own TowardFlag and CheckToward as they were.
void AreaHitShape::copyFrom(AreaHitShape* other) {
  if (!other || other->getType() != getType()) return;
  copyWindowAndName(*other);
  TowardFlag = other->TowardFlag;
  CheckToward = other->CheckToward;
}

void AreaHitShape::copyWindowAndName(const AreaHitShape& other) {
  AngleFlag = other.AngleFlag;
  CheckAngle = other.CheckAngle;
  CheckRange = other.CheckRange;
  Name = other.Name;
}

// An angle of 4.0 takes one step down and becomes about -2.283. A NaN fails both loop conditions
// and comes back unchanged.
f32 AreaHitShape::wrapAngle(f32 a) {
  while (a > areahitshape::kPi) {
    const f32 next = a - areahitshape::kTwoPi;
    // For a huge value a whole turn is smaller than the rounding step, and infinity minus a turn
    // is still infinity; without this exit the loop would not end.
    if (next == a) break;
    a = next;
  }
  while (a < -areahitshape::kPi) {
    const f32 next = a + areahitshape::kTwoPi;
    if (next == a) break;
    a = next;
  }
  return a;
}

bool AreaHitShape::checkAngle(f32 angle) const {
  if (!AngleFlag) return true;
  const f32 x = angle - CheckAngle + CheckRange * 0.5f;
  // std::fmod keeps the sign of its argument, so negative values are mirrored and taken from a
  // full turn. An x of exactly 0 takes the second branch and gives a full turn, which puts the
  // lower edge outside. A NaN fails the comparison below and answers false.
  const f32 r = x > 0.0f ? std::fmod(x, areahitshape::kTwoPi) : areahitshape::kTwoPi - std::fmod(-x, areahitshape::kTwoPi);
  return CheckRange > r;
}

// ---- Box

AHShapeBox::AHShapeBox() : AreaHitShape(kBox) {
  // The order of the corners is a rule of isInsideOutline, which expects fixed signs from its
  // cross products. In the reverse order, points in the middle of the box would fail.
  mPos[0] = ZeVector3(0, 100, 100);
  mPos[1] = ZeVector3(100, 100, 100);
  mPos[2] = ZeVector3(100, 100, 0);
  mPos[3] = ZeVector3(0, 100, 0);
}

void AHShapeBox::registerProperties(ZePropertyList* list) {
  using namespace areahitshape;
  AreaHitShape::registerProperties(list);
  // The array is a view that the serializer skips; the corners are stored through the four mSetPos
  // accessors below, one name for each corner.
  list->addArray(this, "Box.mPos", ZeProperty::kVector3, mPos, kAttrMirror);
  list->addMember(this, "Box.mHeight", ZeProperty::kF32, &mHeight);
  list->addMember(this, "Box.mPosY", ZeProperty::kF32, &mPosY);
  list->addAccessor<&AHShapeBox::getCorner<0>, &AHShapeBox::setCorner<0>>(this, "Box.mSetPos0", ZeProperty::kVector3,
                                                                          kAttrAccess);
  list->addAccessor<&AHShapeBox::getCorner<1>, &AHShapeBox::setCorner<1>>(this, "Box.mSetPos1", ZeProperty::kVector3,
                                                                          kAttrAccess);
  list->addAccessor<&AHShapeBox::getCorner<2>, &AHShapeBox::setCorner<2>>(this, "Box.mSetPos2", ZeProperty::kVector3,
                                                                          kAttrAccess);
  list->addAccessor<&AHShapeBox::getCorner<3>, &AHShapeBox::setCorner<3>>(this, "Box.mSetPos3", ZeProperty::kVector3,
                                                                          kAttrAccess);
}

// castTo gives null for a shape of another class, so a mismatched source changes nothing.
void AHShapeBox::copyFrom(AreaHitShape* other) {
  const AHShapeBox* box = other ? other->castTo<AHShapeBox>() : nullptr;
  if (!box) return;
  copyWindowAndName(*box);
  mHeight = box->mHeight;
  for (u32 i = 0; i < 4; ++i) mPos[i] = box->mPos[i];
  mPosY = box->mPosY;
}

// The base height comes from mPosY, not from the corners' y. The defaults give (50, 100, 50).
ZeVector3 AHShapeBox::getPos() const {
  const f32 x = (mPos[0].x + mPos[1].x + mPos[2].x + mPos[3].x) * 0.25f;
  const f32 z = (mPos[0].z + mPos[1].z + mPos[2].z + mPos[3].z) * 0.25f;
  return ZeVector3(x, mPosY, z);
}

void AHShapeBox::setPos(const ZeVector3& p) {
  // The change has to be taken before mPosY is overwritten, because getPos reads mPosY. Moving the
  // default box to the origin gives a change of (-50, -100, -50), and corner 0 goes from x 0, z
  // 100 to x -50, z 50.
  const ZeVector3 delta = p - getPos();
  mPosY = p.y;
  for (ZeVector3& corner : mPos) {
    corner += delta;
    corner.y = mPosY;
  }
}

// Inside when no edge test puts the point outside; each test is written as
// the inside condition, so that a NaN in it answers outside.
bool AHShapeBox::isInsideOutline(const ZeVector3 c[4], f32 x, f32 z) {
  // Two edges are tested from corner 0 and two from the opposite corner 2, which covers all four
  // sides. For the default box, the point x 50, z 50 gives -5000, 5000, 5000 and -5000, so all
  // hold; x 150, z 50 gives -5000 in the third test and is outside. Zero passes, so points on an
  // edge count as inside.
  return crossXZ(c[1].x - c[0].x, c[1].z - c[0].z, x - c[0].x, z - c[0].z) <= 0.0f &&
         crossXZ(c[3].x - c[0].x, c[3].z - c[0].z, x - c[0].x, z - c[0].z) >= 0.0f &&
         crossXZ(c[1].x - c[2].x, c[1].z - c[2].z, x - c[2].x, z - c[2].z) >= 0.0f &&
         crossXZ(c[3].x - c[2].x, c[3].z - c[2].z, x - c[2].x, z - c[2].z) <= 0.0f;
}

bool AHShapeBox::isInside(const ZeVector3& p) const {
  // The condition is negated as a whole, so that a NaN in the point or in the heights leaves
  // through this return.
  if (!(p.y >= mPosY && p.y <= mPosY + mHeight)) return false;
  // Comparisons alone would let infinities through: an infinite mHeight passes the line above for
  // every point over the base, and an infinite corner can still give products of the wanted sign.
  if (!allFinite(mPosY, mHeight, mPos[0].x, mPos[0].z, mPos[1].x, mPos[1].z, mPos[2].x, mPos[2].z, mPos[3].x,
                 mPos[3].z))
    return false;
  return isInsideOutline(mPos, p.x, p.z);
}

bool AHShapeBox::crossesSegment(const cAreaHit* areaHit, const ZeVector3& from, const ZeVector3& to,
                                ZeVector3* out) const {
  // Works on copies, since the joint matrix below must not move the stored corners.
  ZeVector3 corners[4] = {mPos[0], mPos[1], mPos[2], mPos[3]};
  // Without an owner, with an owner that is no uPawn, or without the joint, the corners are used
  // as stored.
  if (areaHit && (areaHit->mFlags & cAreaHit::kFlagFollowJoint)) {
    cUnit* owner = areaHit->getOwner();
    const uPawn* pawn = owner ? owner->castTo<uPawn>() : nullptr;
    // Only the low byte of mShapeJointNo names the joint, and 255 there means none, so getJoint is
    // not asked for it.
    const uModel::Joint* joint =
        pawn && (areaHit->mShapeJointNo & 0xFF) != areahitshape::kNoJoint ? pawn->getJoint(s32(areaHit->mShapeJointNo & 0xFF))
                                                                          : nullptr;
    if (joint) {
      const ZeMatrix& m = joint->mWorldMat;
      for (ZeVector3& c : corners) {
        const ZeVector3 p = m.transformPoint(c);
        // The fourth coordinate is worked out by hand for the perspective division. It is 1 for a
        // plain rotation and translation, which leaves the point as it is; at 0 the division is
        // left out.
        const f32 w = c.x * m.m[0].w + c.y * m.m[1].w + c.z * m.m[2].w + m.m[3].w;
        c = w != 0.0f ? p * (1.0f / w) : p;
      }
    }
  }
  // The mask makes the last edge run from corner 3 back to corner 0. The first edge crossed in
  // corner order ends the search, which need not be the crossing nearest to `from`.
  for (u32 e = 0; e < 4; ++e) {
    ZeVector3 hit;
    if (!cSub::intersectSegmentsXZ(from, to, corners[e], corners[(e + 1) & 3], hit)) continue;
    // `out` may be null when the caller only wants the answer; it is left untouched when nothing
    // is crossed.
    if (out) *out = hit;
    return true;
  }
  return false;
}

// ---- Sphere, cylinder, cone

void AHShapeSphere::registerProperties(ZePropertyList* list) {
  // The base's properties are registered first and the kind's own follow, under names that start
  // with the kind.
  AreaHitShape::registerProperties(list);
  list->addMember(this, "Sphere.mCenterPos", ZeProperty::kVector3, &mCenterPos);
  list->addMember(this, "Sphere.mRadius", ZeProperty::kF32, &mRadius);
}

// The source must be a sphere; null or another kind leaves every field as it was.
void AHShapeSphere::copyFrom(AreaHitShape* other) {
  const AHShapeSphere* sphere = other ? other->castTo<AHShapeSphere>() : nullptr;
  if (!sphere) return;
  copyWindowAndName(*sphere);
  mCenterPos = sphere->mCenterPos;
  mRadius = sphere->mRadius;
}

void AHShapeCylinder::registerProperties(ZePropertyList* list) {
  AreaHitShape::registerProperties(list);
  list->addMember(this, "Cylinder.mCenterPos", ZeProperty::kVector3, &mCenterPos);
  list->addMember(this, "Cylinder.mHeight", ZeProperty::kF32, &mHeight);
  list->addMember(this, "Cylinder.mRadius", ZeProperty::kF32, &mRadius);
}

void AHShapeCylinder::copyFrom(AreaHitShape* other) {
  const AHShapeCylinder* cylinder = other ? other->castTo<AHShapeCylinder>() : nullptr;
  if (!cylinder) return;
  copyWindowAndName(*cylinder);
  mCenterPos = cylinder->mCenterPos;
  mHeight = cylinder->mHeight;
  mRadius = cylinder->mRadius;
}

void AHShapeCone::registerProperties(ZePropertyList* list) {
  AreaHitShape::registerProperties(list);
  list->addMember(this, "Cone.mCenterPos", ZeProperty::kVector3, &mCenterPos);
  list->addMember(this, "Cone.mHeight", ZeProperty::kF32, &mHeight);
  list->addMember(this, "Cone.mTopRadius", ZeProperty::kF32, &mTopRadius);
  list->addMember(this, "Cone.mBottomRadius", ZeProperty::kF32, &mBottomRadius);
}

// The radii are copied as a pair with the height, since the cone's point test blends them along
// it: bottom radius at the base, top radius at full height.
void AHShapeCone::copyFrom(AreaHitShape* other) {
  const AHShapeCone* cone = other ? other->castTo<AHShapeCone>() : nullptr;
  if (!cone) return;
  copyWindowAndName(*cone);
  mCenterPos = cone->mCenterPos;
  mHeight = cone->mHeight;
  mTopRadius = cone->mTopRadius;
  mBottomRadius = cone->mBottomRadius;
}

// ---- Polygon

void AHShapePolygon::PolyIndex::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "no0", ZeProperty::kU32, &no0);
  list->addMember(this, "no1", ZeProperty::kU32, &no1);
  list->addMember(this, "no2", ZeProperty::kU32, &no2);
  list->addMember(this, "y", ZeProperty::kF32, &y);
  list->addMember(this, "h", ZeProperty::kF32, &h);
  list->addMember(this, "flag", ZeProperty::kU32, &flag);
}

bool AHShapePolygon::PolyIndex::hasVertices(u32 a, u32 b, u32 c) const {
  // Sorted, the two triples are the same multiset exactly when they are equal.
  u32 mine[3] = {no0, no1, no2};
  u32 theirs[3] = {a, b, c};
  // Three compare-and-swap steps sort any three numbers: 3, 1, 2 becomes 1, 3, 2, then 1, 2, 3.
  // Repeated numbers count, so 1, 1, 2 does not match 1, 2, 2.
  auto sort3 = [](u32 (&v)[3]) {
    if (v[0] > v[1]) std::swap(v[0], v[1]);
    if (v[1] > v[2]) std::swap(v[1], v[2]);
    if (v[0] > v[1]) std::swap(v[0], v[1]);
  };
  sort3(mine);
  sort3(theirs);
  return mine[0] == theirs[0] && mine[1] == theirs[1] && mine[2] == theirs[2];
}

void AHShapePolygon::Vector::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  // The number ties the handle to its vertex, so it can be seen but is neither edited nor stored.
  list->addMember(this, "ID", ZeProperty::kS32, &ID, ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
  list->addAccessor<&Vector::getVec, &Vector::setVec>(this, "vec", ZeProperty::kVector3,
                                                      areahitshape::kAttrEditorView);
}

ZeVector3 AHShapePolygon::Vector::getVec() const {
  // The sign has to be checked before the cast, which would turn -1 into a huge vertex number.
  // Numbers past the end are handled by getVertex.
  if (ID < 0 || !mpPolygon) return ZeVector3(0, 0, 0);
  return mpPolygon->getVertex(u32(ID));
}

void AHShapePolygon::Vector::setVec(const ZeVector3& p) {
  if (ID >= 0 && mpPolygon) mpPolygon->setVertex(p, u32(ID));
}

AHShapePolygon::AHShapePolygon() : AreaHitShape(kPolygon) {
  mIndex.mAutoDelete = true;
  mVertex = {ZeVector3(100, 0, 100), ZeVector3(-100, 0, 100), ZeVector3(100, 0, -100)};
  addTriangle(0, 1, 2);
}

AHShapePolygon::~AHShapePolygon() { mIndex.deleteAll(); }

// mIndex is left out of the initializers and filled with clones below, so that both polygons can
// delete their own triangles.
AHShapePolygon::AHShapePolygon(const AHShapePolygon& other)
    : AreaHitShape(other), Height(other.Height), PosY(other.PosY), mVertex(other.mVertex),
      mSkippedTriangles(other.mSkippedTriangles) {
  mIndex.mAutoDelete = true;
  copyTriangles(other.mIndex);
}

AHShapePolygon& AHShapePolygon::operator=(const AHShapePolygon& other) {
  // copyTriangles deletes this polygon's triangles before it reads the source, so assigning a
  // polygon to itself would otherwise lose them all.
  if (this == &other) return *this;
  AreaHitShape::operator=(other);
  Height = other.Height;
  PosY = other.PosY;
  mVertex = other.mVertex;
  mSkippedTriangles = other.mSkippedTriangles;
  copyTriangles(other.mIndex);
  return *this;
}

// Replaces the list with clones. Null elements and elements of another class are dropped, so the
// copy can be shorter than the source and later triangles can move to lower numbers.
void AHShapePolygon::copyTriangles(const ZeArray& from) {
  mIndex.deleteAll();
  mIndex.mAutoDelete = true;
  for (u32 i = 0; i < from.mLength; ++i) {
    const ZeObject* object = from.mpArray[i];
    const PolyIndex* tri = object ? const_cast<ZeObject*>(object)->castTo<PolyIndex>() : nullptr;
    if (!tri) continue;
    PolyIndex* copy = new PolyIndex(*tri);
    // A clone the list did not take has no owner and must be deleted here.
    if (copy && !mIndex.push(copy)) delete copy;
  }
}

void AHShapePolygon::registerProperties(ZePropertyList* list) {
  using namespace areahitshape;
  AreaHitShape::registerProperties(list);
  list->addMember(this, "Polygon.Height", ZeProperty::kF32, &Height);
  list->addMember(this, "Polygon.PosY", ZeProperty::kF32, &PosY);
  list->addArrayAccessor<&AHShapePolygon::getVertexAt, &AHShapePolygon::setVertexAt, &AHShapePolygon::getVertexNum,
                         &AHShapePolygon::resizeVertices>(this, "Polygon.Pos", ZeProperty::kVector3, kAttrAccessArray);
  list->addMarker(this, ZeProperty::kGroup, "Index", kAttrGroupHidden);
  list->addMember(this, "Polygon.Index", ZeProperty::kClass, &mIndex);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kAttrGroupHidden);
}

void AHShapePolygon::copyFrom(AreaHitShape* other) {
  if (AHShapePolygon* polygon = other ? other->castTo<AHShapePolygon>() : nullptr) {
    // The copy goes through the registered properties, leaving out the read-only and not-stored
    // ones. Copying a polygon from itself skips this step.
    if (polygon != this) cSub::copyProperties(this, polygon, ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
    // The property copy also goes over the triangle list, so ownership is set again after it;
    // otherwise the triangles might not be deleted with the polygon.
    ownTriangles();
  }
  // Stands outside the condition on purpose of the contract: a null source or one of another kind
  // still gets the triangles turned and their edge bits rebuilt.
  fixTriangles();
}

AHShapePolygon::PolyIndex* AHShapePolygon::getTriangle(u32 n) const {
  ZeObject* object = mIndex.at(n);
  return object ? object->castTo<PolyIndex>() : nullptr;
}

// The numbers are not checked against the vertices, so triangles may be added before them. The
// edge bits stay 0 and the winding stays as given until fixTriangles runs. When the list does not
// take the triangle, it is deleted and null is returned.
AHShapePolygon::PolyIndex* AHShapePolygon::addTriangle(u32 a, u32 b, u32 c) {
  PolyIndex* tri = new PolyIndex(a, b, c);
  if (!tri) return nullptr;
  if (mIndex.push(tri)) return tri;
  delete tri;
  return nullptr;
}

ZeVector3 AHShapePolygon::getPos() const {
  // Avoids dividing by a count of zero.
  if (mVertex.empty()) return ZeVector3(0, 0, 0);
  ZeVector3 sum(0, 0, 0);
  for (const ZeVector3& v : mVertex) sum += v;
  return sum * (1.0f / f32(mVertex.size()));
}

void AHShapePolygon::setPos(const ZeVector3& p) {
  // The mean is taken once, before any vertex moves. PosY plays no part in getPos, so it is
  // shifted by the change instead of being set to p.y.
  const ZeVector3 delta = p - getPos();
  for (ZeVector3& v : mVertex) v += delta;
  PosY += delta.y;
}

// Triangles are not touched, so shrinking can leave some that name missing vertices; isInside
// passes over those, and fixTriangles counts them.
void AHShapePolygon::setVertexNum(s32 n) {
  if (n == s32(mVertex.size())) return;
  if (n <= 0) {
    // Swapping with an empty vector also gives the memory back, which clear would not do.
    std::vector<ZeVector3>().swap(mVertex);
    return;
  }
  // getPos still sees the old vertices here. Growing the default triangle to four puts the new
  // vertex at about (33.3, 0, 33.3); growing from none puts all of them at the origin.
  std::vector<ZeVector3> grown(size_t(n), getPos());
  const size_t kept = std::min(mVertex.size(), size_t(n));
  for (size_t i = 0; i < kept; ++i) grown[i] = mVertex[i];
  mVertex.swap(grown);
}

// Run this after vertices or triangles change: isInside expects the winding it sets, and the edge
// bits are only right for the list as it was then.
void AHShapePolygon::fixTriangles() {
  const u32 count = getVertexNum();
  mSkippedTriangles = 0;
  std::vector<PolyIndex*> tris;
  tris.reserve(mIndex.mLength);
  for (u32 i = 0; i < mIndex.mLength; ++i) {
    PolyIndex* tri = getTriangle(i);
    if (!tri) continue;
    // Cleared before the range check, so a skipped triangle loses its old edge bits as well.
    tri->flag = 0;
    if (tri->no0 >= count || tri->no1 >= count || tri->no2 >= count) {
      ++mSkippedTriangles;
      continue;
    }
    // The y of (v1 - v0) x (v2 - v0): its unit normal points down exactly when it is negative.
    const ZeVector3 a = mVertex[tri->no1] - mVertex[tri->no0];
    const ZeVector3 b = mVertex[tri->no2] - mVertex[tri->no0];
    // Exchanging two vertices reverses the winding. For the constructor's triangle 0, 1, 2 the
    // value is -40000, so it becomes 1, 0, 2. A triangle with no area in XZ gives 0 and stays.
    // This comes before the edges are filed, because bit k refers to the final vertex order.
    if (a.z * b.x - a.x * b.z < 0.0f) std::swap(tri->no0, tri->no1);
    tris.push_back(tri);
  }
  // An edge is shared when another triangle joins the same two vertices, in
  // either direction. One pass files each edge under its two vertex numbers
  // (the first triangle met, and whether a second one was), so that a list of
  // many triangles costs a pass, not a comparison of every pair.
  struct EdgeUse {
    size_t mFirst;
    bool mbShared;
  };
  std::unordered_map<u64, EdgeUse> edges;
  edges.reserve(tris.size() * 3);
  // The smaller number goes into the upper 32 bits, so the edge from 5 to 2 and the edge from 2 to
  // 5 get the same key.
  auto edgeKey = [](u32 a, u32 b) { return a < b ? (u64(a) << 32 | b) : (u64(b) << 32 | a); };
  auto vertex = [](const PolyIndex* t, u32 k) { return k == 0 ? t->no0 : k == 1 ? t->no1 : t->no2; };
  for (size_t t = 0; t < tris.size(); ++t)
    for (u32 k = 0; k < 3; ++k) {
      auto [it, made] = edges.try_emplace(edgeKey(vertex(tris[t], k), vertex(tris[t], (k + 1) % 3)), EdgeUse{t, false});
      // A triangle that names a vertex twice, such as 1, 1, 2, meets its own edge again; comparing
      // with mFirst keeps that from counting as shared.
      if (!made && it->second.mFirst != t) it->second.mbShared = true;
    }
  // Needs its own pass, since the first triangle on an edge is filed before a second one is known.
  // Triangles 0, 1, 2 and 2, 1, 3 share the edge between 1 and 2: it is edge 1 of the first, whose
  // flag becomes 2, and edge 0 of the second, whose flag becomes 1.
  for (PolyIndex* tri : tris)
    for (u32 k = 0; k < 3; ++k)
      if (edges[edgeKey(vertex(tri, k), vertex(tri, (k + 1) % 3))].mbShared) tri->flag |= 1u << k;
}

bool AHShapePolygon::isInside(const ZeVector3& p) const {
  const size_t count = mVertex.size();
  const ZeVector3* v = mVertex.data();
  for (u32 i = 0; i < mIndex.mLength; ++i) {
    // The kind test's one write, the class tree's numbering on the first
    // test after a registration, gives the same numbers whoever makes it:
    // this test still reads only (it is declared pure).
    ZeObject* object = mIndex.mpArray[i];
    const PolyIndex* tri = object ? object->castTo<PolyIndex>() : nullptr;
    // The numbers are checked again here, because the vertex count can change after fixTriangles
    // has run.
    if (!tri || tri->no0 >= count || tri->no1 >= count || tri->no2 >= count) continue;
    const ZeVector3& a = v[tri->no0];
    const ZeVector3& b = v[tri->no1];
    const ZeVector3& c = v[tri->no2];
    // All three products must be zero or negative, which holds for inner points only under the
    // winding fixTriangles sets. With the constructor's triangle turned to 1, 0, 2, the point x
    // 50, z 50 gives -10000, -10000 and -20000. The finite test comes last, so only a triangle
    // about to accept the point pays for it.
    if (crossXZ(b.x - a.x, b.z - a.z, p.x - a.x, p.z - a.z) <= 0.0f &&
        crossXZ(c.x - b.x, c.z - b.z, p.x - b.x, p.z - b.z) <= 0.0f &&
        crossXZ(a.x - c.x, a.z - c.z, p.x - c.x, p.z - c.z) <= 0.0f && allFinite(a.x, a.z, b.x, b.z, c.x, c.z))
      return true;
  }
  return false;
}

// ---- Rotated box

AHShapeBoxRotate::AHShapeBoxRotate() : AreaHitShape(kBoxRotate) {
  // Offsets from mCtr in the box's own frame, in the same corner order as the upright box, because
  // both use isInsideOutline.
  mPos[0] = ZeVector3(-100, 0, 100);
  mPos[1] = ZeVector3(100, 0, 100);
  mPos[2] = ZeVector3(100, 0, -100);
  mPos[3] = ZeVector3(-100, 0, -100);
}

void AHShapeBoxRotate::registerProperties(ZePropertyList* list) {
  using namespace areahitshape;
  AreaHitShape::registerProperties(list);
  list->addArray(this, "BoxRotate.mPos", ZeProperty::kVector3, mPos, kAttrMirror);
  list->addMember(this, "BoxRotate.mHeight", ZeProperty::kF32, &mHeight);
  // The angles go through setAngle so that a write also rebuilds mInverse; registered as a plain
  // member, they could change while the point test kept using the old rotation.
  list->addAccessor<&AHShapeBoxRotate::getAngleValue, &AHShapeBoxRotate::setAngle>(this, "BoxRotate.mAngle",
                                                                                  ZeProperty::kVector3, kAttrAccess);
  list->addMember(this, "BoxRotate.mCtr", ZeProperty::kVector3, &mCtr);
  list->addMember(this, "BoxRotate.mSetPos0", ZeProperty::kVector3, &mPos[0]);
  list->addMember(this, "BoxRotate.mSetPos1", ZeProperty::kVector3, &mPos[1]);
  list->addMember(this, "BoxRotate.mSetPos2", ZeProperty::kVector3, &mPos[2]);
  list->addMember(this, "BoxRotate.mSetPos3", ZeProperty::kVector3, &mPos[3]);
}

// The rotation is not taken over: the target keeps its own mAngle and the mInverse that belongs to
// it.
void AHShapeBoxRotate::copyFrom(AreaHitShape* other) {
  const AHShapeBoxRotate* box = other ? other->castTo<AHShapeBoxRotate>() : nullptr;
  if (!box) return;
  copyWindowAndName(*box);
  mHeight = box->mHeight;
  for (u32 i = 0; i < 4; ++i) mPos[i] = box->mPos[i];
  mCtr = box->mCtr;
}

// Turns about z first, then x, then y. With only y set to a quarter turn, row 2 is (1, 0, 0), so
// the local z axis points along world x.
void AHShapeBoxRotate::rotationRows(const ZeVector3& angles, ZeVector3 rows[3]) {
  const f32 cx = std::cos(angles.x), sx = std::sin(angles.x);
  const f32 cy = std::cos(angles.y), sy = std::sin(angles.y);
  const f32 cz = std::cos(angles.z), sz = std::sin(angles.z);
  rows[0] = ZeVector3(cz * cy + sz * sx * sy, sz * cx, sz * sx * cy - cz * sy);
  rows[1] = ZeVector3(cz * sx * sy - sz * cy, cz * cx, sz * sy + cz * sx * cy);
  rows[2] = ZeVector3(cx * sy, -sx, cx * cy);
}

void AHShapeBoxRotate::setAngle(const ZeVector3& angles) {
  mAngle = ZeVector3(wrapAngle(angles.x), wrapAngle(angles.y), wrapAngle(angles.z));
  ZeVector3 rows[3];
  rotationRows(mAngle, rows);
  ZeMatrix r;
  for (u32 i = 0; i < 3; ++i) r.m[i] = ZeVector4{rows[i].x, rows[i].y, rows[i].z, 0.0f};
  // A singular matrix comes back as the identity.
  const ZeMatrix inverse = ZeGeomMath::inverse(r);
  // Gathers column c of the inverse by reading x, y and z of each row as consecutive floats. For a
  // quarter turn about y the columns are (0, 0, -1), (0, 1, 0) and (1, 0, 0), so the world offset
  // (1, 0, 0) becomes local (0, 0, 1).
  for (u32 c = 0; c < 3; ++c) {
    const f32* col0 = &inverse.m[0].x;
    const f32* col1 = &inverse.m[1].x;
    const f32* col2 = &inverse.m[2].x;
    mInverse[c] = ZeVector3(col0[c], col1[c], col2[c]);
  }
}

bool AHShapeBoxRotate::isInside(const ZeVector3& p) const {
  const ZeVector3 d = p - mCtr;
  // l = d x R^-1 for the row vector d.
  const ZeVector3 local(d.dot(mInverse[0]), d.dot(mInverse[1]), d.dot(mInverse[2]));
  // Height is measured along the box's own y axis from mCtr, so a tilted box tilts its floor and
  // top too. The negated form turns a NaN away.
  if (!(local.y >= 0.0f && local.y <= mHeight)) return false;
  if (!allFinite(mCtr.x, mCtr.y, mCtr.z, mHeight, mPos[0].x, mPos[0].z, mPos[1].x, mPos[1].z, mPos[2].x, mPos[2].z,
                 mPos[3].x, mPos[3].z))
    return false;
  // The corners are relative to mCtr, so the local point is compared with them directly and their
  // y is not used.
  return AHShapeBox::isInsideOutline(mPos, local.x, local.z);
}
