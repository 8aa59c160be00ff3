// Unit shape trees: node creation, joint binding, the per-frame shape refresh,
// segment tests and the contact point of two overlapping nodes.
#include "game/pawn/hit/cNoxTree.h"

#include <algorithm>
#include <cmath>

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/ZeGeomSphere.h"
#include "render/model/uModel.h"

// Builds collision shapes that follow a unit's joints and answers geometric questions about them.
// A node stores offsets in joint space; each update turns them into world points and writes them
// into its one geometry, which segment tests and contact points then read. The node's shape number
// and the geometry's own type have to agree, and a mismatch is treated as no shape. The contact
// helpers work on the shapes as last updated, so update has to run first.
ZE_DTI_DEFINE_NOINSTANCE(cNoxTree, ZeObject, 1, 0)
ZE_DTI_DEFINE_NOINSTANCE(cNoxTree::Node, sCollision::Node, 1, 0)

namespace {

// Mostly compared with squared lengths, where it stands for a length of about 0.000345.
constexpr f32 kShortSq = ZeGeomTol::kShortLength;  // 2^-23
constexpr f32 kTinySq = 1.4210855e-14f;             // 2^-46
constexpr u32 kNodeAlignment = 32;
const ZeVector3 kUp(0, 1, 0);

// The caller owns the new geometry until a node accepts it.
ZeGeometry* newGeometry(u32 shape) {
  switch (shape) {
    case cNoxTree::kShapeSphere: return new ZeGeomSphere;
    case cNoxTree::kShapeCapsule: return new ZeGeomCapsule;
    case cNoxTree::kShapeBox: return new ZeGeomAABB;
    case cNoxTree::kShapeOrientedBox: return new ZeGeomOBB;
    default: return nullptr;
  }
}

// The table is indexed by shape number, so its order must match the shape constants. Other numbers
// give a value meant to match no geometry, which makes the type checks fail.
u32 kindOf(u32 shape) {
  static constexpr u32 kinds[] = {ZeGeometry::kKindSphere, ZeGeometry::kKindCapsule, ZeGeometry::kKindAABB,
                                  ZeGeometry::kKindOBB};
  return shape < 4 ? kinds[shape] : ~0u;
}

// C + (X - C)/|X - C|·r; a zero direction takes `fallback`.
ZeVector3 toward(const ZeVector3& x, f32 r, const ZeVector3& c, const ZeVector3& fallback = kUp) {
  const ZeVector3 d = x - c;
  const f32 l = d.length();
  return c + (l > 0 ? d * (1.0f / l) : fallback) * r;
}

ZeVector3 clampInto(const ZeVector3& p, const ZeAABB& box) {
  // A point inside the box comes back unchanged. Each min must not exceed its max, which
  // setBoxFromPoints ensures.
  return ZeVector3(std::clamp(p.x, box.min.x, box.max.x), std::clamp(p.y, box.min.y, box.max.y),
                   std::clamp(p.z, box.min.z, box.max.z));
}

ZeVector3 unitOr(const ZeVector3& v, const ZeVector3& fallback) {
  // Tests the squared length, so short vectors take the fallback and are not blown up by the
  // division.
  const f32 sq = v.lengthSq();
  return sq < kShortSq ? fallback : v * (1.0f / std::sqrt(sq));
}

// Ray against an oriented box: the ray's contact point.
bool rayOBB(const ZeVector3& origin, const ZeVector3& direction, const ZeOBB& box, ZeVector3& out) {
  const ZeRay ray(origin, direction);
  f32 t = 0;
  ZeContact rayRec, boxRec;
  if (!ZeGeom::intersectRayOBB(ray, box, &t, &rayRec, &boxRec)) return false;
  out = rayRec.point;
  return true;
}

// Rotation taking a unit vector n onto +Y, as a quaternion (x, y, z, w).
struct Turn {
  ZeVector3 v;
  f32 w = 1;
  ZeVector3 apply(const ZeVector3& p) const {
    const ZeVector3 t = v.cross(p) * 2.0f;
    return p + t * w + v.cross(t);
  }
  // The inverse of a unit quaternion has its vector part negated.
  ZeVector3 undo(const ZeVector3& p) const { return Turn{-v, w}.apply(p); }
  static Turn onto(const ZeVector3& n) {
    // Here s below would come close to 0 and the division would lose its precision.
    if (n.y < -0.999f) {
      // Nearly -Y: a half turn about an axis across n.
      const ZeVector3 axis = unitOr(std::fabs(n.x) < 0.01f ? n.cross(ZeVector3(1, 0, 0)) : n.cross(ZeVector3(0, 0, 1)),
                                    ZeVector3(1, 0, 0));
      return Turn{axis, 0};
    }
    // Half-angle form that needs no trigonometry. For n = (1, 0, 0), s is 1.414, the vector part
    // (0, 0, 0.707) and w 0.707: a quarter turn about z, which takes +X to +Y.
    const f32 s = std::sqrt(2.0f * (1.0f + n.y));
    return Turn{ZeVector3(-n.z, 0, n.x) * (1.0f / s), s * 0.5f};
  }
};

}  // namespace

// ---- tree ----

cNoxTree::Node* cNoxTree::createShapeNode(cUnit* unit, u32 shape) {
  if (shape > kShapeOrientedBox) return nullptr;
  Node* node = createNode();
  if (!node) return nullptr;
  ZeGeometry* geometry = newGeometry(shape);
  // Until setShape succeeds the geometry is still owned here, so on failure it is deleted along
  // with the node.
  if (!geometry || !node->setShape(geometry, 0)) {
    delete geometry;
    delete node;
    return nullptr;
  }
  node->mGroup = reinterpret_cast<std::uintptr_t>(unit);
  node->mpUnit = unit;
  node->mShape = shape;
  // A new node takes no part in the frame: cHit::enterNode skips it until mEntry is set.
  node->mEntry = false;
  return node;
}

ZeVector3 cNoxTree::closestPointOnSegment(const ZeVector3& point, const ZeVector3& a, const ZeVector3& b) {
  const ZeVector3 ab = b - a;
  const f32 sq = ab.lengthSq();
  // A segment of almost no length has no usable direction, so its first end is the answer.
  if (sq <= kShortSq) return a;
  const f32 t = std::clamp((point - a).dot(ab) / sq, 0.0f, 1.0f);
  return a + ab * t;
}

// Not clamped, unlike closestPointOnSegment: for a segment from x = 0 to x = 10, a point at x = 15
// gives 1.5. Callers use values outside 0 to 1 to reject points beyond the ends.
f32 cNoxTree::segmentParameter(const ZeVector3& point, const ZeVector3& a, const ZeVector3& b) {
  const ZeVector3 ab = b - a;
  const f32 sq = ab.lengthSq();
  return sq <= kShortSq ? 0.0f : (point - a).dot(ab) / sq;
}

// ---- node ----

void* cNoxTree::Node::operator new(size_t size) noexcept {
  return ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->alloc(u32(size), kNodeAlignment);
}

// Must use the same allocator slot as operator new.
void cNoxTree::Node::operator delete(void* p) noexcept { ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->free(p); }

cNoxTree::Node::~Node() { releaseShape(); }

void cNoxTree::Node::registerProperties(ZePropertyList* list) {
  list->addAccessor<&Node::getUnitProperty, &Node::setUnitProperty>(this, "mpUnit", ZeProperty::kClassRef);
  list->addMember(this, "mAttr1", ZeProperty::kU32, &mAttr1);
  list->addMember(this, "mAttr2", ZeProperty::kU32, &mAttr2);
  list->addMember(this, "mAttr3", ZeProperty::kU32, &mAttr3);
  list->addMember(this, "mHandle", ZeProperty::kS32, &mHandle);
  list->addMember(this, "mShape", ZeProperty::kU32, &mShape);
  list->addMember(this, "mRadius", ZeProperty::kF32, &mRadius);
  list->addMember(this, "mRadiusBase", ZeProperty::kF32, &mRadiusBase);
  list->addMember(this, "mRadiusChange", ZeProperty::kF32, &mRadiusChange);
  list->addMember(this, "mRadiusTimeMax", ZeProperty::kS16, &mRadiusTimeMax);
  list->addMember(this, "mRadiusTimeNow", ZeProperty::kS16, &mRadiusTimeNow);
  list->addMember(this, "X0", ZeProperty::kF32, &X0);
  list->addMember(this, "Y0", ZeProperty::kF32, &Y0);
  list->addMember(this, "Z0", ZeProperty::kF32, &Z0);
  list->addMember(this, "X1", ZeProperty::kF32, &X1);
  list->addMember(this, "Y1", ZeProperty::kF32, &Y1);
  list->addMember(this, "Z1", ZeProperty::kF32, &Z1);
  list->addAccessor<&Node::getJnt0, &Node::setJnt0>(this, "Jnt0", ZeProperty::kS32);
  list->addAccessor<&Node::getJnt1, &Node::setJnt1>(this, "Jnt1", ZeProperty::kS32);
  list->addMember(this, "mResult", ZeProperty::kBool, &mResult);
  list->addMember(this, "mActiveOld", ZeProperty::kBool, &mActiveOld);
  list->addMember(this, "mEntry", ZeProperty::kBool, &mEntry);
  sCollision::Node::registerProperties(list);
}

void cNoxTree::Node::setOffset(u32 i, const ZeVector3& p) {
  (i == 0 ? X0 : X1) = p.x;
  (i == 0 ? Y0 : Y1) = p.y;
  (i == 0 ? Z0 : Z1) = p.z;
}

ZeMatrix cNoxTree::Node::getJointMatrix(u32 i) const {
  const s32 j = i == 0 ? Jnt0 : Jnt1;
  cUnit* unit = mpUnit.get();
  // With an identity matrix the node's offsets are used as world coordinates.
  if (j == kJointNone || !unit) return ZeMatrix::identity();
  if (uModel* model = unit->castTo<uModel>()) {
    if (j == kJointWorld) return model->getJointMatrix(-1);
    // Joint numbers are bytes: anything else, or one the model maps to no
    // joint, is no joint.
    if (j < 0 || j > 255) return ZeMatrix::identity();
    const uModel::Joint* joint = model->getJoint(j);
    if (!joint) return ZeMatrix::identity();
    ZeMatrix m;
    joint->getWorldMat(&m);
    return m;
  }
  // Reached for a unit that is no model: it has no joints, but its own matrix can still serve as
  // the world joint.
  if (uCoord* coord = unit->castTo<uCoord>(); coord && j == kJointWorld) return coord->getJointMatrix(0);
  return ZeMatrix::identity();
}

ZeVector3 cNoxTree::Node::getJointPoint(u32 i) const { return getJointMatrix(i).transformPoint(getOffset(i)); }

f32 cNoxTree::Node::stepRadius() {
  if (mRadiusTimeNow == 0) return mRadius;
  // Counts down once per call, so it must be called once per frame. With base 10, change 30 and a
  // time of 4, the four calls give 15, 20, 25 and 30.
  const s32 n = mRadiusTimeNow--;
  const f32 t = mRadiusTimeMax != 0 ? f32(n - 1) / f32(mRadiusTimeMax) : 0.0f;
  // The last step assigns the target itself, so no rounding error is left. A maximum time of 0
  // gives t = 0 and jumps to the target.
  mRadius = n == 1 ? mRadiusChange : (1.0f - t) * mRadiusChange + t * mRadiusBase;
  return mRadius;
}

void cNoxTree::Node::setShapeFromPoints(f32 radius, const ZeVector3* p0, const ZeVector3* p1) {
  ZeGeometry* shape = mShapeNum ? getShape(0) : nullptr;
  // Guards the static casts in the setters against a geometry that does not match the node's shape
  // number.
  if (!shape || shape->mType != kindOf(mShape)) return;
  switch (shape->mType) {
    case ZeGeometry::kKindSphere:
      setSphere(shape, radius, p0);
      break;
    case ZeGeometry::kKindCapsule:
      setCapsule(shape, radius, p0, p1);
      break;
    case ZeGeometry::kKindAABB:
      setBoxFromPoints(shape, p0, p1);
      break;
    case ZeGeometry::kKindOBB:
      setOrientedBoxFromJoint(p0, p1);
      // The oriented box calls setShape itself, so it must not go on to the call below.
      return;
    default:
      return;
  }
  setShape(shape, 0);
}

void cNoxTree::Node::setSphere(ZeGeometry* geometry, f32 radius, const ZeVector3* point) {
  if (!geometry || geometry->mType != ZeGeometry::kKindSphere) return;
  ZeSphere& s = static_cast<ZeGeomSphere*>(geometry)->mSphere;
  // Without a point the sphere keeps its centre and just its radius changes.
  s = ZeSphere(point ? *point : s.c, radius);
}

void cNoxTree::Node::setCapsule(ZeGeometry* geometry, f32 radius, const ZeVector3* p0, const ZeVector3* p1) {
  if (!geometry || geometry->mType != ZeGeometry::kKindCapsule) return;
  ZeCapsule& c = static_cast<ZeGeomCapsule*>(geometry)->mCapsule;
  // A null end stays where it is.
  if (p0) c.p0 = *p0;
  if (p1) c.p1 = *p1;
  c.r = radius;
}

void cNoxTree::Node::setBoxFromPoints(ZeGeometry* geometry, const ZeVector3* p0, const ZeVector3* p1) {
  if (!geometry || geometry->mType != ZeGeometry::kKindAABB || !p0 || !p1) return;
  ZeAABB& box = static_cast<ZeGeomAABB*>(geometry)->mAABB;
  // The two points can be opposite corners in any order; sorting each axis keeps min at or below
  // max.
  box.min = ZeVector3(std::min(p0->x, p1->x), std::min(p0->y, p1->y), std::min(p0->z, p1->z));
  box.max = ZeVector3(std::max(p0->x, p1->x), std::max(p0->y, p1->y), std::max(p0->z, p1->z));
}

// Unlike the other setters this takes offsets in joint space, because the box gets its axes and
// scale from the joint's matrix.
void cNoxTree::Node::setOrientedBoxFromJoint(const ZeVector3* p, const ZeVector3* q) {
  ZeGeometry* shape = mShapeNum ? getShape(0) : nullptr;
  if (!p || !q || !shape || shape->mType != ZeGeometry::kKindOBB) return;
  const ZeMatrix m = getJointMatrix(0);
  ZeOBB& box = static_cast<ZeGeomOBB*>(shape)->mOBB;
  const ZeMatrix identity = ZeMatrix::identity();
  for (int k = 0; k < 3; ++k) {
    const ZeVector4& row = m.m[k];
    const f32 l = std::sqrt(row.x * row.x + row.y * row.y + row.z * row.z + row.w * row.w);
    // A collapsed row gives no extent along an identity axis, never a division by zero.
    if (l < kShortSq) {
      box.h[k] = 0;
      box.m.m[k] = identity.m[k];
      continue;
    }
    // Half the extent along the axis, scaled by the row's length: offsets 3 and -1 under a scale
    // of 2 give 2 * 4 * 0.5 = 4. The absolute value makes the order of the offsets irrelevant.
    box.h[k] = std::fabs(l * ((*p)[k] - (*q)[k]) * 0.5f);
    box.m.m[k] = ZeVector4{row.x / l, row.y / l, row.z / l, row.w / l};
  }
  // The centre is the middle of the two transformed offsets and goes into the translation row,
  // which getContactPoint reads back.
  const ZeVector3 c = (m.transformPoint(*p) + m.transformPoint(*q)) * 0.5f;
  box.m.m[3] = ZeVector4{c.x, c.y, c.z, 1.0f};
  setShape(shape, 0);
}

void cNoxTree::Node::update() {
  switch (mShape) {
    case kShapeSphere: {
      const ZeVector3 p0 = getJointPoint(0);
      setShapeFromPoints(stepRadius(), &p0, nullptr);
      break;
    }
    case kShapeCapsule:
    case kShapeBox: {
      const ZeVector3 p0 = getJointPoint(0), p1 = getJointPoint(1);
      // A box has no radius to animate, so its radius timer is not advanced.
      setShapeFromPoints(mShape == kShapeCapsule ? stepRadius() : mRadius, &p0, &p1);
      break;
    }
    case kShapeOrientedBox: {
      // Raw offsets are passed here, not joint points; transforming them now would apply the joint
      // twice.
      const ZeVector3 p = getOffset(0), q = getOffset(1);
      setShapeFromPoints(mRadius, &p, &q);
      break;
    }
    default:
      return;
  }
  // Clears last frame's result. cutAtStage and recordHit set it again later, so they have to run
  // after the update.
  mResult = false;
}

void cNoxTree::Node::releaseShape() {
  if (mShapeNum == 0) return;
  ZeGeometry* shape = getShape(0);
  if (!shape) return;
  // The slot is emptied before the delete, so the node does not point at freed geometry.
  mpSlots[0].mpShape = nullptr;
  mpSlots[0].mUsed = 0;
  if (mShapeNum == 1) mShapeNum = 0;
  delete shape;
}

bool cNoxTree::Node::testSegment(const ZeSegment& segment) const {
  const ZeGeometry* shape = mShapeNum ? getShape(0) : nullptr;
  if (!shape || shape->mType != kindOf(mShape)) return false;
  switch (mShape) {
    case kShapeSphere: {
      const ZeSphere& s = static_cast<const ZeGeomSphere*>(shape)->mSphere;
      // Touching counts as a hit, and so does a segment that lies wholly inside the shape.
      return ZeGeom::distSqPointSegment(segment, s.c) <= s.radius() * s.radius();
    }
    case kShapeCapsule: {
      const ZeCapsule& c = static_cast<const ZeGeomCapsule*>(shape)->mCapsule;
      return ZeGeom::distSqSegmentSegment(segment, ZeSegment(c.p0, c.p1)) <= c.r * c.r;
    }
    case kShapeBox: return ZeGeom::testSegmentAABB(static_cast<const ZeGeomAABB*>(shape)->mAABB, segment);
    // The type check above has already refused numbers past the oriented box, so this is the one
    // shape left.
    default: return ZeGeom::testSegmentOBB(static_cast<const ZeGeomOBB*>(shape)->mOBB, segment);
  }
}

// Unlike testSegment, a segment that starts inside the shape is no hit here; such a return leaves
// the outputs unwritten. A missing or mismatched shape sets the distance to -1.
bool cNoxTree::Node::castSegment(const ZeSegment& segment, f32* distance, ZeContact* contact1,
                                 ZeContact* contact2) const {
  const ZeGeometry* shape = mShapeNum ? getShape(0) : nullptr;
  if (!shape || shape->mType != kindOf(mShape)) {
    if (distance) *distance = -1.0f;
    return false;
  }
  if (sNoxCollision* system = sNoxCollision::get()) system->countCast();
  const ZeVector3& a = segment.a;
  switch (mShape) {
    case kShapeSphere: {
      const ZeSphere& s = static_cast<const ZeGeomSphere*>(shape)->mSphere;
      if ((a - s.c).lengthSq() <= s.radius() * s.radius()) return false;
      return ZeGeom::contactSegmentSphere(segment, s, distance, contact1, contact2);
    }
    case kShapeCapsule: {
      const ZeCapsule& c = static_cast<const ZeGeomCapsule*>(shape)->mCapsule;
      if (ZeGeom::testCapsulePoint(c, a)) return false;
      return ZeGeom::contactSegmentCapsule(segment, c, distance, contact1, contact2);
    }
    case kShapeBox: {
      const ZeAABB& box = static_cast<const ZeGeomAABB*>(shape)->mAABB;
      if (a.x >= box.min.x && a.x <= box.max.x && a.y >= box.min.y && a.y <= box.max.y && a.z >= box.min.z &&
          a.z <= box.max.z)
        return false;
      return ZeGeom::contactSegmentAABB(segment, box, distance, contact1, contact2);
    }
    default: {
      const ZeOBB& box = static_cast<const ZeGeomOBB*>(shape)->mOBB;
      if (ZeGeom::testOBBPoint(box, a)) return false;
      return ZeGeom::contactSegmentOBB(segment, box, distance, contact1, contact2);
    }
  }
}

// ---- contact point ----

namespace {

using Node = cNoxTree::Node;

// Null for a mismatched node, so the casts that follow can rely on the type.
const ZeGeometry* shapeOf(const Node* node) {
  const ZeGeometry* shape = node->mShapeNum ? node->getShape(0) : nullptr;
  return shape && shape->mType == kindOf(node->mShape) ? shape : nullptr;
}

// A point-like node A (a sphere's or an oriented box's centre) against B.
ZeVector3 contactFromCentre(const ZeVector3& ca, const ZeGeometry* b, const ZeVector3& ref) {
  switch (b->mType) {
    case ZeGeometry::kKindSphere: {
      const ZeSphere& s = static_cast<const ZeGeomSphere*>(b)->mSphere;
      // The point of B's surface that faces A's centre; when both centres coincide it is the top
      // of B.
      return toward(ca, s.radius(), s.c);
    }
    case ZeGeometry::kKindCapsule: {
      const ZeCapsule& c = static_cast<const ZeGeomCapsule*>(b)->mCapsule;
      return toward(ca, c.r, cNoxTree::closestPointOnSegment(ca, c.p0, c.p1));
    }
    case ZeGeometry::kKindAABB: {
      const ZeAABB& box = static_cast<const ZeGeomAABB*>(b)->mAABB;
      const ZeVector3 centre = (box.min + box.max) * 0.5f;
      // Steps out from the box centre by a full diagonal, which always leaves the box, then clamps
      // back onto its surface. For a box from -1 to 1 and a centre at (5, 0, 0), the point (3.46,
      // 0, 0) is clamped to (1, 0, 0).
      return clampInto(toward(ca, (box.max - box.min).length(), centre), box);
    }
    case ZeGeometry::kKindOBB: {
      const ZeOBB& box = static_cast<const ZeGeomOBB*>(b)->mOBB;
      ZeVector3 out;
      // The same vector is passed as its own fallback, so a very short one is used unscaled.
      if (rayOBB(ca, unitOr(ref - ca, ref - ca), box, out)) return out;
      ZeContact boxRec, sphereRec;
      // Second try when the ray misses: a sphere at the reference point, with that point's w as
      // its radius.
      if (ZeGeom::contactSphereOBB(ZeSphere(ref, ref.w), box, &boxRec, &sphereRec)) return boxRec.point;
      return ref;
    }
    default:
      return ref;
  }
}

ZeVector3 contactCapsuleCapsule(const ZeCapsule& a, const ZeCapsule& b, const ZeVector3& ref) {
  // The radii are added, so A shrinks to its axis segment and B grows to radius s. The point where
  // A's axis enters the grown capsule is then sought in a frame with B's first end at the origin
  // and its axis along +Y.
  const f32 s = a.r + b.r, s2 = s * s;
  const ZeVector3 p = cNoxTree::closestPointOnSegment(ref, a.p0, a.p1);
  const Turn turn = Turn::onto(unitOr(b.p1 - b.p0, kUp));
  auto local = [&](const ZeVector3& x) { return turn.apply(x - b.p0); };
  const ZeVector3 a0 = local(a.p0), a1 = local(a.p1), pl = local(p);
  const f32 h = local(b.p1).y;
  const ZeVector3 flat(pl.x, 0, pl.z);
  if (flat.lengthSq() > s2) return ref;
  ZeVector3 best = local(ref);
  // The reference point is the starting answer. A candidate replaces it when it lies closer to A's
  // first end than A's whole length, and among candidates the closest to that end wins.
  f32 bestSq = (a1 - a0).lengthSq();
  auto consider = [&](const ZeVector3& point, f32 t, bool keep) {
    if (!keep || t < 0 || t > 1) return;
    const f32 sq = (point - a0).lengthSq();
    if (sq < bestSq) {
      bestSq = sq;
      best = point;
    }
  };
  // Side of the inflated cylinder around B's axis.
  const ZeVector3 a0f(a0.x, 0, a0.z), a1f(a1.x, 0, a1.z);
  const ZeVector3 across = a1f - a0f;
  // An A parallel to B's axis does not move sideways and cannot cross the cylinder's side; the
  // caps handle it.
  if (across.lengthSq() >= kShortSq) {
    const ZeVector3 d = across * (1.0f / across.length());
    // Half the chord through the circle of radius s: with s = 5 and flat at distance 3 and square
    // to d, k is 4, giving one crossing on either side.
    const f32 k = std::sqrt(s2 - flat.lengthSq());
    for (f32 sign : {-1.0f, 1.0f}) {
      const ZeVector3 q = flat + d * (sign * k);
      const f32 t = cNoxTree::segmentParameter(q, a0f, a1f);
      const f32 y = a0.y + (a1.y - a0.y) * t;
      // Crossings above or below B's axis belong to the caps and are refused here.
      consider(ZeVector3(q.x, y, q.z), t, y >= 0 && y <= h);
    }
  }
  // The caps around B's two ends.
  const ZeVector3 axis = unitOr(a1 - a0, kUp);
  for (int end = 0; end < 2; ++end) {
    const ZeVector3 centre(0, end == 0 ? 0.0f : h, 0);
    const ZeVector3 q = cNoxTree::closestPointOnSegment(centre, a0, a1);
    const f32 dq = (q - centre).lengthSq();
    if (dq > s2) continue;
    const f32 k = std::sqrt(s2 - dq);
    for (f32 sign : {-1.0f, 1.0f}) {
      const ZeVector3 point = q + axis * (sign * k);
      // Just the outer half of each cap's sphere counts, since the inner half lies within the
      // cylinder.
      consider(point, cNoxTree::segmentParameter(point, a0, a1), end == 0 ? point.y < 0 : point.y > h);
    }
  }
  // Goes from the point on A's axis back to B's real surface, at radius b.r instead of s, before
  // the turn is undone.
  const ZeVector3 onAxis = cNoxTree::closestPointOnSegment(best, ZeVector3(0, 0, 0), ZeVector3(0, h, 0));
  return turn.undo(toward(best, b.r, onAxis)) + b.p0;
}

ZeVector3 contactFromCapsule(const ZeCapsule& a, const ZeGeometry* b, const ZeVector3& ref) {
  switch (b->mType) {
    case ZeGeometry::kKindSphere: {
      const ZeSphere& sb = static_cast<const ZeGeomSphere*>(b)->mSphere;
      ZeVector3 c = cNoxTree::closestPointOnSegment(sb.c, a.p0, a.p1);
      const f32 s = a.r + sb.radius();
      const f32 dq = (c - sb.c).lengthSq();
      // The shapes do not overlap, so there is no better point than the reference.
      if (dq > s * s) return ref;
      // Along A's axis to where it leaves the inflated sphere around B.
      if ((a.p0 - c).lengthSq() > kTinySq) c = toward(a.p0, std::sqrt(s * s - dq), c);
      return toward(c, sb.radius(), sb.c);
    }
    case ZeGeometry::kKindCapsule:
      return contactCapsuleCapsule(a, static_cast<const ZeGeomCapsule*>(b)->mCapsule, ref);
    case ZeGeometry::kKindAABB:
      // A point of A's axis that lies inside the box is kept as it is and not moved to the
      // surface.
      return clampInto(cNoxTree::closestPointOnSegment(ref, a.p0, a.p1), static_cast<const ZeGeomAABB*>(b)->mAABB);
    case ZeGeometry::kKindOBB: {
      const ZeOBB& box = static_cast<const ZeGeomOBB*>(b)->mOBB;
      ZeVector3 out;
      // A's own axis is tried first, then the line from its first end to the reference point. If
      // both miss, the reference stands.
      if (rayOBB(a.p0, unitOr(a.p1 - a.p0, a.p1 - a.p0), box, out)) return out;
      if (rayOBB(a.p0, unitOr(ref - a.p0, ref - a.p0), box, out)) return out;
      return ref;
    }
    default:
      return ref;
  }
}

}  // namespace

void cNoxTree::getContactPoint(ZeVector3& out, const Node* a, const Node* b, const ZeVector3& reference) {
  // The reference is the answer whenever a shape is missing or mismatched, or when A is an
  // axis-aligned box.
  out = reference;
  const ZeGeometry* sa = a ? shapeOf(a) : nullptr;
  const ZeGeometry* sb = b ? shapeOf(b) : nullptr;
  if (!sa || !sb) return;
  switch (a->mShape) {
    case kShapeSphere:
      out = contactFromCentre(static_cast<const ZeGeomSphere*>(sa)->mSphere.c, sb, reference);
      break;
    case kShapeCapsule:
      out = contactFromCapsule(static_cast<const ZeGeomCapsule*>(sa)->mCapsule, sb, reference);
      break;
    case kShapeOrientedBox: {
      const ZeVector4& row = static_cast<const ZeGeomOBB*>(sa)->mOBB.m.m[3];
      out = contactFromCentre(ZeVector3(row.x, row.y, row.z), sb, reference);
      break;
    }
    default:
      break;
  }
  // Drops a w carried over from the reference point, where it can hold a radius.
  out.w = 0;
}
