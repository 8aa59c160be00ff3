// Collision nodes: shape slots, placement matrices, the swept box and the
// node-against-node contact with its horizontal push-out for capsules.
#include "geometry/collision/sCollisionNode.h"

#include <cmath>
#include <cstring>

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/ZeGeomSphere.h"
#include "geometry/ZeGeomTriangle.h"
#include "geometry/collision/sCollisionCollider.h"

// Holds a node's shapes and placements and turns them into boxes for the broad phase and contacts
// for requests. setShape and setMatrix supply the state, and updateAABB derives the slot boxes and
// the swept node box from it. contact pairs the shapes of two nodes and reports through the
// request; between nodes with several shapes it filters by the slot boxes, so updateAABB has to
// run first. contactShapes picks the ordinary test or, in the passes selected by the system, a
// push-out that moves capsules only sideways.
ZE_DTI_DEFINE(sCollision::Node, ZeObject, 0, 0)

namespace {

constexpr f32 kNodeBoxGrow = 1.0f;
constexpr f32 kNodeDegenerateSq = 1.0e-8f;
constexpr f32 kNodeAxisNearX = 0.9999f;

ZeAllocator* nodeHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotGlobal); }

// A push-out contact: the point on A, the normal against the push, and the
// push length as a negative distance.
bool nodeStorePushOut(ZeContact* out, const ZeVector3& point, const ZeVector3& push) {
  const f32 pushLen = push.length();
  out->point = point;
  // A push too short to normalise is only negated, which avoids a division by almost zero; the
  // normal is then not of unit length.
  out->normal = pushLen >= ZeGeomTol::kShortLength ? -push * (1.0f / pushLen) : -push;
  out->distance = -pushLen;
  out->time = 0;
  out->hit = 1;
  return true;
}

void nodeTakeIn(ZeVector3& lo, ZeVector3& hi, const ZeVector3& p) {
  for (int a = 0; a < 3; ++a) {
    if (p[a] < lo[a]) lo[a] = p[a];
    if (p[a] > hi[a]) hi[a] = p[a];
  }
}

bool nodeSlotsOverlap(const sCollision::Node::Slot& a, const sCollision::Node::Slot& b) {
  // Strict comparisons let boxes that merely share a face count as overlapping.
  return !(a.mMin.x > b.mMax.x || b.mMin.x > a.mMax.x || a.mMin.y > b.mMax.y || b.mMin.y > a.mMax.y ||
           a.mMin.z > b.mMax.z || b.mMin.z > a.mMax.z);
}

// getMatrix returns this by reference for nodes without matrices, so it must live as long as the
// program.
const ZeMatrix kNodeIdentity;

}  // namespace

sCollision::Node::Node(ZeGeometry* shape) {
  // The node's own address serves as the default group, so two live nodes start out in different
  // groups.
  mGroup = reinterpret_cast<std::uintptr_t>(this);
  if (shape) setShape(shape, 0);
}

sCollision::Node::~Node() {
  // Only the node's own blocks are freed; the shapes in the slots belong to whoever set them.
  if (mpMatrices) nodeHeap()->free(mpMatrices);
  if (mpSlots) nodeHeap()->free(mpSlots);
}

void sCollision::Node::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addAccessor<&Node::getGroupNumber, &Node::setGroupNumber>(this, "mGroup", ZeProperty::kU32);
  list->addMember(this, "mData", ZeProperty::kU32, &mData);
  list->addMember(this, "mDataPtr", ZeProperty::kClassRef, &mpDataPtr);
}

void sCollision::Node::getShapeEnds(ZeVector3* a, ZeVector3* b) const {
  // Only the first slot is looked at. Without a shape there, or with a kind not listed, `a` and
  // `b` keep what the caller had in them.
  const ZeGeometry* shape = mShapeNum ? mpSlots[0].mpShape : nullptr;
  if (!shape) return;
  ZeVector3 p0, p1;
  switch (shape->mType) {
    case ZeGeometry::kKindSphere: {
      const ZeVector3& c = static_cast<const ZeGeomSphere*>(shape)->mSphere.c;  // w holds the radius
      p0 = p1 = ZeVector3(c.x, c.y, c.z);
      break;
    }
    case ZeGeometry::kKindCapsule:
      p0 = static_cast<const ZeGeomCapsule*>(shape)->mCapsule.p0;
      p1 = static_cast<const ZeGeomCapsule*>(shape)->mCapsule.p1;
      break;
    case ZeGeometry::kKindAABB: {
      const ZeAABB& box = static_cast<const ZeGeomAABB*>(shape)->mAABB;
      p0 = p1 = (box.min + box.max) * 0.5f;
      break;
    }
    case ZeGeometry::kKindOBB: {
      const ZeVector4& c = static_cast<const ZeGeomOBB*>(shape)->mOBB.m.m[3];
      p0 = p1 = ZeVector3(c.x, c.y, c.z);
      break;
    }
    default:
      return;
  }
  if (a) *a = p0;
  if (b) *b = p1;
}

bool sCollision::Node::setShape(ZeGeometry* shape, u32 n) {
  // The slot holds it already (a shape moved in place each frame): the
  // used count stands.
  if (n < mSlotNum && shape && mpSlots[n].mpShape == shape && mpSlots[n].mUsed) return true;
  // Slots fill without gaps: n may replace a shape or follow directly after the last one.
  if (n > mShapeNum) {
    report("collision node: shape slot %u set before slot %u", n, mShapeNum);
    return false;
  }
  // n is at most mShapeNum, which never exceeds mSlotNum, so growing by one slot is enough.
  if (n >= mSlotNum) {
    Slot* grown = static_cast<Slot*>(nodeHeap()->alloc(sizeof(Slot) * (mSlotNum + 1), 16));
    // The old array is still in place here, so a failed allocation leaves the node as it was.
    if (!grown) return false;
    for (u32 i = 0; i < mSlotNum; ++i) new (&grown[i]) Slot(mpSlots[i]);
    new (&grown[mSlotNum]) Slot();
    if (mpSlots) nodeHeap()->free(mpSlots);
    mpSlots = grown;
    ++mSlotNum;
  }
  mpSlots[n].mpShape = shape;
  mpSlots[n].mUsed = shape != nullptr;
  // Counts up to the first empty slot. Clearing slot 1 of three gives a count of 1, with slot 2
  // kept but ignored; filling slot 1 again brings the count back to 3.
  mShapeNum = 0;
  while (mShapeNum < mSlotNum && mpSlots[mShapeNum].mpShape) ++mShapeNum;
  return true;
}

const ZeMatrix& sCollision::Node::getMatrix(u32 no) const {
  return mpMatrices && no < 3 ? mpMatrices[no] : kNodeIdentity;
}

void sCollision::Node::setMatrix(const ZeMatrix* matrix, bool reset) {
  // The collider reads this flag when the node is registered: a node placed by a reset is not
  // counted as moving.
  mMatReset = reset;
  if (!matrix) {
    if (mpMatrices) mpMatrices[kMatNow] = mpMatrices[kMatHalf] = mpMatrices[kMatOld] = ZeMatrix();
    return;
  }
  if (!mpMatrices) {
    void* block = nodeHeap()->alloc(sizeof(ZeMatrix) * 3, 16);
    if (!block) return;
    mpMatrices = static_cast<ZeMatrix*>(block);
    // The new matrices start as the identity, so a first call without `reset` takes the origin as
    // the previous placement.
    for (int i = 0; i < 3; ++i) new (&mpMatrices[i]) ZeMatrix();
  }
  if (reset) {
    // With all three equal the node has no motion, and its swept box covers a single placement.
    mpMatrices[kMatNow] = mpMatrices[kMatHalf] = mpMatrices[kMatOld] = *matrix;
    return;
  }
  const ZeMatrix previous = mpMatrices[kMatNow];
  // An average of the elements, not a true half rotation: translations 0 and 10 give 5, but axes
  // (1,0,0) and (0,1,0) give (0.5,0.5,0), which is shorter than unit length.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) mpMatrices[kMatHalf][r][c] = (previous[r][c] + (*matrix)[r][c]) * 0.5f;
  mpMatrices[kMatOld] = previous;
  mpMatrices[kMatNow] = *matrix;
}

void sCollision::Node::updateAABB() {
  for (u32 i = 0; i < mShapeNum; ++i) {
    Slot& slot = mpSlots[i];
    const ZeGeometry* shape = slot.mpShape;
    if (!shape) continue;
    switch (shape->mType) {
      case ZeGeometry::kKindSphere: {
        const ZeSphere& s = static_cast<const ZeGeomSphere*>(shape)->mSphere;
        const ZeVector3 r(s.radius(), s.radius(), s.radius());
        slot.mMin = s.c - r;
        slot.mMax = s.c + r;
        break;
      }
      case ZeGeometry::kKindCapsule: {
        const ZeCapsule& c = static_cast<const ZeGeomCapsule*>(shape)->mCapsule;
        // Starting inside out lets the first point set both corners.
        slot.mMin = ZeVector3(FLT_MAX, FLT_MAX, FLT_MAX);
        slot.mMax = ZeVector3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        nodeTakeIn(slot.mMin, slot.mMax, c.p0);
        nodeTakeIn(slot.mMin, slot.mMax, c.p1);
        slot.mMin -= ZeVector3(c.r, c.r, c.r);
        slot.mMax += ZeVector3(c.r, c.r, c.r);
        break;
      }
      case ZeGeometry::kKindAABB: {
        const ZeAABB& b = static_cast<const ZeGeomAABB*>(shape)->mAABB;
        slot.mMin = b.min;
        slot.mMax = b.max;
        break;
      }
      case ZeGeometry::kKindTriangle: {
        const ZeTriangle& t = static_cast<const ZeGeomTriangle*>(shape)->mTriangle;
        slot.mMin = ZeVector3(FLT_MAX, FLT_MAX, FLT_MAX);
        slot.mMax = ZeVector3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        nodeTakeIn(slot.mMin, slot.mMax, t.p0);
        nodeTakeIn(slot.mMin, slot.mMax, t.p1);
        nodeTakeIn(slot.mMin, slot.mMax, t.p2);
        break;
      }
      case ZeGeometry::kKindOBB: {
        const ZeOBB& b = static_cast<const ZeGeomOBB*>(shape)->mOBB;
        const ZeVector3 centre(b.m[3].x, b.m[3].y, b.m[3].z);
        if (mShapeNum == 1) {
          // A single box is wrapped in a cube that holds it in any orientation.
          const f32 h = b.h.length();
          // The half diagonal is used: half extents 1, 2 and 2 give 3, so the cube reaches 3 from
          // the centre on each side.
          slot.mMin = centre - ZeVector3(h, h, h);
          slot.mMax = centre + ZeVector3(h, h, h);
        } else {
          slot.mMin = ZeVector3(FLT_MAX, FLT_MAX, FLT_MAX);
          slot.mMax = ZeVector3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
          const ZeVector3 ax(b.m[0].x, b.m[0].y, b.m[0].z), ay(b.m[1].x, b.m[1].y, b.m[1].z),
              az(b.m[2].x, b.m[2].y, b.m[2].z);
          // With several shapes the box is fitted tightly to the eight corners, since contact uses
          // it to skip pairs of slots.
          for (int k = 0; k < 8; ++k) {
            const ZeVector3 p = centre + ax * ((k & 1) ? b.h.x : -b.h.x) + ay * ((k & 2) ? b.h.y : -b.h.y) +
                                az * ((k & 4) ? b.h.z : -b.h.z);
            nodeTakeIn(slot.mMin, slot.mMax, p);
          }
        }
        break;
      }
      default: break;  // keeps the box already in the slot
    }
  }
  if (mShapeNum == 1) {
    mMin = mpSlots[0].mMin;
    mMax = mpSlots[0].mMax;
  } else {
    mMin = ZeVector3(FLT_MAX, FLT_MAX, FLT_MAX);
    mMax = ZeVector3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (u32 i = 0; i < mShapeNum; ++i) {
      if (!mpSlots[i].mpShape) continue;
      nodeTakeIn(mMin, mMax, mpSlots[i].mMin);
      nodeTakeIn(mMin, mMax, mpSlots[i].mMax);
    }
  }
  if (mpMatrices) {
    const ZeVector3 lo = mMin, hi = mMax;
    mMin = ZeVector3(FLT_MAX, FLT_MAX, FLT_MAX);
    mMax = ZeVector3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    // The old and current placements are joined so that the box covers the motion. The half
    // placement adds nothing, because the averaged matrix puts a point midway between its two
    // ends.
    for (u32 no : {u32(kMatOld), u32(kMatNow)}) {
      nodeTakeIn(mMin, mMax, mpMatrices[no].transformPoint(lo));
      nodeTakeIn(mMin, mMax, mpMatrices[no].transformPoint(hi));
    }
  }
  // The margin goes on after the matrices, so it is the same in world units whatever the
  // placement.
  mMin -= ZeVector3(kNodeBoxGrow, kNodeBoxGrow, kNodeBoxGrow);
  mMax += ZeVector3(kNodeBoxGrow, kNodeBoxGrow, kNodeBoxGrow);
  mMin.w = mMax.w = 0;
}

bool sCollision::Node::contact(ContactRequest* request, Node* other) {
  bool touched = false;
  for (u32 i = 0; i < mShapeNum; ++i) {
    const ZeGeometry* shape = mpSlots[i].mpShape;
    if (!shape) continue;
    // Against a single shape there is no box filter, and each shape of this node that touches is
    // reported, whatever mAllContacts says.
    if (other->mShapeNum == 1) {
      ZeContact rec;
      if (other->mpSlots[0].mpShape && contactShapes(&rec, shape, other->mpSlots[0].mpShape)) {
        // The shape tests give overlap as a negative distance and the request receives it as a
        // positive depth: -0.3 is passed on as 0.3.
        rec.distance = -rec.distance;
        request->call(ContactRequest::kCodeContact, other, &rec, i, 0, 0);
        touched = true;
      }
      continue;
    }
    // Tells the callback whether this shape has already reported a contact with the other node: 0
    // for its first, 1 after that. It restarts with each shape of this node.
    u32 earlier = 0;
    for (u32 j = 0; j < other->mShapeNum; ++j) {
      const ZeGeometry* otherShape = other->mpSlots[j].mpShape;
      if (!otherShape || !nodeSlotsOverlap(mpSlots[i], other->mpSlots[j])) continue;
      ZeContact rec;
      if (!contactShapes(&rec, shape, otherShape)) continue;
      rec.distance = -rec.distance;
      request->call(ContactRequest::kCodeContact, other, &rec, i, j, earlier);
      earlier = 1;
      touched = true;
      // Unless the request wants all contacts, the first one ends the search over both nodes'
      // shapes.
      if (!request->mAllContacts) return true;
    }
  }
  return touched;
}

bool sCollision::Node::contactShapes(ZeContact* out, const ZeGeometry* a, const ZeGeometry* b) const {
  const sCollision* system = sCollision::get();
  // The push-out needs the mode switched on and the collider's current pass bit present in the
  // mode mask, so it can be enabled for some passes only.
  const bool pushOutMode = system && system->mFlgCapsuleClosestXZMode && system->mpCollider &&
                           (system->mTypeCapsuleClosestXZMode & system->mpCollider->mContactPassBit);
  // Only a capsule on this node's side is pushed. A box here against a capsule there takes the
  // ordinary test.
  if (pushOutMode && a->mType == ZeGeometry::kKindCapsule) {
    const ZeGeomCapsule& capsule = *static_cast<const ZeGeomCapsule*>(a);
    if (b->mType == ZeGeometry::kKindCapsule)
      return pushOutCapsuleCapsule(out, capsule, *static_cast<const ZeGeomCapsule*>(b));
    if (b->mType == ZeGeometry::kKindOBB) return pushOutCapsuleOBB(out, capsule, *static_cast<const ZeGeomOBB*>(b));
  }
  return ZeGeom::contactShapes(out, a, b);
}

bool sCollision::Node::pushOutCapsuleCapsule(ZeContact* out, const ZeGeomCapsule& capsuleA,
                                             const ZeGeomCapsule& capsuleB) {
  const ZeCapsule& a = capsuleA.mCapsule;
  const ZeCapsule& b = capsuleB.mCapsule;
  const f32 radii = a.r + b.r;
  const ZeSegment axisA(a.p0, a.p1), axisB(b.p0, b.p1);
  f32 s = 0, t = 0;
  const f32 distSq = ZeGeom::distSqSegmentSegment(axisA, axisB, &s, &t);
  ZeVector3 closestA, closestB;
  axisA.pointAtDistance(closestA, s);
  axisB.pointAtDistance(closestB, t);
  ZeVector3 n;
  if (distSq < kNodeDegenerateSq) {
    // Axes meet: any direction across A's axis will do.
    const ZeVector3 axis = a.p1 - a.p0;
    const f32 len = axis.length();
    // A capsule whose ends coincide has no axis direction, so straight up stands in.
    const ZeVector3 unit = len > 0 ? axis * (1.0f / len) : ZeVector3(0, 1, 0);
    // The helper must not be parallel to the axis, or the cross products below would vanish; an
    // axis close to x therefore takes y.
    const ZeVector3 helper = std::fabs(unit.x) > kNodeAxisNearX ? ZeVector3(0, 1, 0) : ZeVector3(1, 0, 0);
    // Leaves the part of the helper that is perpendicular to the axis: an upright axis with helper
    // (1,0,0) gives (1,0,0).
    n = unit.cross(helper).cross(unit);
    const f32 nl = n.length();
    if (nl > 0) n *= 1.0f / nl;
  } else {
    n = closestB - closestA;
    n *= 1.0f / n.length();
  }
  const f32 d = std::sqrt(distSq);
  const ZeVector3 point = closestA + n * a.r;
  const bool touching = d - radii <= 0;
  // A level normal already separates the capsules sideways, so the plain result is enough.
  // Capsules that do not touch also fill `out`, with a positive distance and hit cleared.
  if (!touching || n.y == 0) {
    out->point = point;
    out->normal = n;
    out->distance = d - radii;
    out->time = 0;
    out->hit = touching;
    return touching;
  }
  // Push A out sideways: start 3R back along the horizontal normal and sweep forward.
  const ZeVector3 m = ZeVector3(n.x, 0, n.z) * (3.0f * radii);
  ZeCapsule back(a.p0 - m, a.p1 - m, a.r);
  f32 travel = 0;
  ZeContact recA, recB;
  ZeGeom::sweepCapsuleCapsule(back, b, m, &travel, &recA, &recB);
  const f32 mLen = m.length();
  // `travel` is a length along m. When the normal is vertical m is zero, and the guard leaves the
  // capsule in place with a push of zero.
  const ZeVector3 moved = back.p0 + (mLen > 0 ? m * (travel / mLen) : ZeVector3());
  return nodeStorePushOut(out, point, moved - a.p0);
}

bool sCollision::Node::pushOutCapsuleOBB(ZeContact* out, const ZeGeomCapsule& capsuleA, const ZeGeomOBB& boxB) {
  const ZeCapsule& a = capsuleA.mCapsule;
  const ZeOBB& b = boxB.mOBB;
  // Without an axis there is no segment to work with, so the capsule is tested as a sphere and no
  // sideways push is made.
  if ((a.p1 - a.p0).lengthSq() < kNodeDegenerateSq)
    return ZeGeom::contactSphereOBB(ZeSphere(a.p0, a.r), b, nullptr, out);
  const ZeSegment axis(a.p0, a.p1);
  ZeContact closest;
  // A distance along the axis, which pointAtDistance below turns back into a point.
  f32 along = 0;
  ZeGeom::closestSegmentOBB(axis, b, &closest, &along);
  if (closest.distance > a.r) return false;
  const ZeVector3 n = closest.normal;
  ZeVector3 onAxis;
  axis.pointAtDistance(onAxis, along);
  const ZeVector3 point = onAxis + n * a.r;
  // Half the box's diagonal plus the radius: half extents 1, 2 and 2 with radius 0.5 give 3.5, and
  // a level normal then makes the sweep 7 long.
  const f32 reach = b.h.length() + a.r;
  const ZeVector3 flat(n.x, 0, n.z);
  const ZeVector3 offset = flat * reach;
  const ZeCapsule start(a.p0 + offset, a.p1 + offset, a.r);
  // Twice the offset and opposite to it, so the sweep passes A's own position halfway and ends
  // equally far on the other side.
  const ZeVector3 sweep = flat * (-2.0f * reach);
  f32 travel = 0;
  ZeContact recA, recB;
  ZeGeom::sweepCapsuleOBB(start, b, sweep, &travel, &recA, &recB);
  const f32 sweepLen = sweep.length();
  // The point where the sweep stops, less A's real position, is the push. It has no height,
  // because both the offset and the sweep are level.
  const ZeVector3 stop = start.p0 + (sweepLen > 0 ? sweep * (travel / sweepLen) : ZeVector3());
  return nodeStorePushOut(out, point, stop - a.p0);
}
