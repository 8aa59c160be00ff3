// Collection of every stage triangle and dynamic node that a shape touches,
// into the caller's array, with the frame callbacks of that query.
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/ZeGeomTriangle.h"
#include "geometry/collision/sCollisionNode.h"
#include "geometry/collision/sCollisionQuery.h"
#include "geometry/collision/sCollisionQueryShapes.h"

namespace cs = sCollisionShapes;

namespace {

// Collects what a shape touches by running one traversal whose per-hit callback appends to the
// caller's array until it is full. The record carries two scratch copies of the shape: the world
// copy is the fixed source, and the local copy follows the frame being searched. enterCollect
// moves the local copy into a part's frame before its triangles are tested, and leaveCollect puts
// it back. The collecting callback then tests against whichever copy matches the frame, and the
// record's count becomes the result.
constexpr u32 kCollectWorldDepth = 1;
constexpr u32 kCollectLocalDepth = 2;

// The local copy of a collection's shape set from its world copy, moved by
// `m` (the identity for a plain copy). Boxes stay in world coordinates.
void collectMapShape(const ZeGeometry* world, ZeGeometry* local, const ZeMatrix& m, bool copy) {
  switch (world->mType) {
    case ZeGeometry::kKindSphere: {
      const ZeSphere& s = cs::sphereOf(world);
      // Only the centre is mapped and the radius is kept, so the mapping relies on a matrix
      // without scale. The capsule below relies on the same.
      cs::sphereOf(local) = copy ? s : ZeSphere(cs::mapPoint(cs::centreOf(s), m), s.radius());
      break;
    }
    case ZeGeometry::kKindCapsule: {
      const ZeCapsule& c = cs::capsuleOf(world);
      cs::capsuleOf(local) = copy ? c : ZeCapsule(cs::mapPoint(c.p0, m), cs::mapPoint(c.p1, m), c.r);
      break;
    }
    case ZeGeometry::kKindOBB: {
      const ZeOBB& box = static_cast<const ZeGeomOBB*>(world)->mOBB;
      // Vectors are rows here, so the box's own placement applies first and `m` second; swapping
      // the factors would turn the box about the wrong origin.
      static_cast<ZeGeomOBB*>(local)->mOBB = copy ? box : ZeOBB(box.h, box.m * m);
      break;
    }
    case ZeGeometry::kKindTriangle: {
      const ZeTriangle& t = static_cast<const ZeGeomTriangle*>(world)->mTriangle;
      static_cast<ZeGeomTriangle*>(local)->mTriangle =
          copy ? t : ZeTriangle(cs::mapPoint(t.p0, m), cs::mapPoint(t.p1, m), cs::mapPoint(t.p2, m));
      break;
    }
    default:
      break;
  }
}

}  // namespace

u32 sCollision::collectInBox(const ZeAABB& box, CollectedHit* hits, u32 maxCount, const QueryInfo* info) {
  ZeGeomAABB shape;
  shape.mAABB = box;
  ScrColInfoGetAreaPoly record(maxCount, 0, ZeVector3(), 0);
  record.mpHits = hits;
  return collectTriangles(&record, &shape, info, &sCollision::collectHit);
}

u32 sCollision::collectTriangles(ScrColInfoGetAreaPoly* record, const ZeGeometry* shape, const QueryInfo* info,
                                 u32 (sCollision::*collector)(HitRecord& hit, ScrColInfoBasic* info)) {
  u32 slot;
  // A return of 0 can mean that no job slot was free or that a scratch copy failed, as well as
  // that nothing was touched.
  if (!takeJobSlot(slot)) return 0;
  record->mpShape = copyToScratch(shape, kCollectWorldDepth, slot, ZeVector3());
  record->mpLocalShape = copyToScratch(shape, kCollectLocalDepth, slot, ZeVector3());
  if (!record->mpShape || !record->mpLocalShape) return 0;
  record->mpQueryInfo = info;
  QueryCallbacks callbacks(this, collector, &sCollision::enterCollect, &sCollision::leaveCollect,
                           &sCollision::nodeForward, info);
  callbacks.mpInfo = record;
  // The traversal gets its own box rather than the shape's, because enterCollect overwrites the
  // bounds it is handed.
  ZeGeomAABB bounds;
  shape->getAABB(bounds.mAABB);
  traverseAll(&bounds, &callbacks);
  return record->mCount;
}

bool sCollision::acceptCollectedTriangle(const HitRecord& hit, const ScrColInfoGetAreaPoly* rec,
                                         ZeTriangle& world) const {
  // collectMapShape leaves an AABB unmapped, so its local copy is never in the part's frame and
  // the triangle has to be brought to world coordinates before the test.
  if (rec->mpShape->mType == ZeGeometry::kKindAABB) {
    getTriangleWorld(hit, world);
    if (!testShapeTriangle(rec->mpShape, world)) return false;
  } else {
    ZeTriangle local;
    getTriangleLocal(hit, local);
    if (!testShapeTriangle(rec->mpLocalShape, local)) return false;
    // The world triangle is worked out only after the local test passes, so rejected triangles do
    // not pay for the transform.
    getTriangleWorld(hit, world);
  }
  if (rec->mFacing) {
    ZeVector3 n;
    world.getNormal(n);
    // Keeps triangles whose normal stays below the limit along mFacingDir. With direction (0,1,0)
    // and limit 0, a floor normal (0,1,0) gives 1 and is dropped, while a ceiling normal (0,-1,0)
    // gives -1 and is kept.
    if (n.dot(rec->mFacingDir) >= rec->mFacingLimit) return false;
  }
  return true;
}

u32 sCollision::collectHit(HitRecord& hit, ScrColInfoBasic* info) {
  auto* rec = static_cast<ScrColInfoGetAreaPoly*>(info);
  // Hits past the capacity are dropped silently, so a count equal to mMaxCount may stand for a
  // larger set.
  if (rec->mCount >= rec->mMaxCount || !rec->mpHits) return 0;
  CollectedHit& out = rec->mpHits[rec->mCount];
  if (Node* node = hit.mpNode) {
    ZeAABB mine;
    rec->mpLocalShape->getAABB(mine);
    const ZeAABB theirs = node->getAABB();
    if (mine.min.x > theirs.max.x || mine.min.y > theirs.max.y || mine.min.z > theirs.max.z ||
        theirs.min.x > mine.max.x || theirs.min.y > mine.max.y || theirs.min.z > mine.max.z)
      return 0;
    for (u32 i = 0; i < node->getShapeNum(); ++i) {
      const ZeGeometry* part = node->getShape(i);
      if (!part || !ZeGeom::testShapes(part, rec->mpLocalShape)) return 0;
    }
    rec->mHit = hit;
    // All bits set marks an entry that is a node. Its mV is not written, so a reader must check
    // the id before using the vertices.
    out.mTriangleId = 0xFFFFFFFFu;
    out.mHit = hit;
    ++rec->mCount;
    return 1;
  }
  ZeTriangle world;
  if (!acceptCollectedTriangle(hit, rec, world)) return 0;
  // The id counts across the whole mesh: triangle 5 of a part that starts at 120 becomes 125.
  out.mTriangleId = hit.mpPartsInfo->mTriangleStart + hit.mTriangle;
  out.mV[0] = world.p0;
  out.mV[1] = world.p1;
  out.mV[2] = world.p2;
  out.mHit = hit;
  ++rec->mCount;
  return 1;
}

u32 sCollision::collectTriangleOnly(HitRecord& hit, ScrColInfoBasic* info) {
  auto* rec = static_cast<ScrColInfoGetAreaPoly*>(info);
  if (rec->mCount >= rec->mMaxCount || !rec->mpTriangles || hit.mpNode) return 0;
  ZeTriangle world;
  if (!acceptCollectedTriangle(hit, rec, world)) return 0;
  rec->mpTriangles[rec->mCount++] = world;
  return 1;
}

u32 sCollision::enterCollect(ZeGeometry* bounds, HitRecord& hit, ScrColInfoBasic* info) {
  // Nodes are tested in world coordinates: the local copy must not keep the
  // frame of the last moving part searched.
  if (hit.mpNode) return leaveCollect(bounds, hit, info);
  const ZeMatrix inv = ZeGeomMath::inverse(hit.mEnd);
  if (bounds && bounds->mType == ZeGeometry::kKindAABB) {
    ZeAABB& box = cs::boxOf(bounds);
    const ZeVector3 c = (box.min + box.max) * 0.5f, h = box.max - c;
    ZeAABB mapped;
    // Bits 0, 1 and 2 of i choose the sign on x, y and z, so i = 5 is the corner +x, -y, +z. All
    // eight are mapped because under a rotation the min and max corners alone no longer bound the
    // box.
    for (int i = 0; i < 8; ++i) {
      const ZeVector3 corner(c.x + (i & 1 ? h.x : -h.x), c.y + (i & 2 ? h.y : -h.y), c.z + (i & 4 ? h.z : -h.z));
      const ZeVector3 p = cs::mapPoint(corner, inv);
      mapped.min = ZeGeomMath::vmin(mapped.min, p);
      mapped.max = ZeGeomMath::vmax(mapped.max, p);
    }
    box = mapped;
  }
  // Mapping starts from the world copy each time, so transforms do not pile up from one part to
  // the next.
  collectMapShape(info->mpShape, info->mpLocalShape, inv, false);
  return 0;
}

u32 sCollision::leaveCollect(ZeGeometry*, HitRecord&, ScrColInfoBasic* info) {
  collectMapShape(info->mpShape, info->mpLocalShape, ZeMatrix(), true);
  return 0;
}
