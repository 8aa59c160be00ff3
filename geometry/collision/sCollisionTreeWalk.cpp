// Walks of a collision mesh's bounding-box trees: the part tree of an entry
// and the triangle tree of one part, for each kind of query bounds, visiting
// everything or stopping at the first answer. Explicit per-thread stacks.
#include <emmintrin.h>

#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/ZeGeomSphere.h"
#include "geometry/collision/sCollisionQuery.h"
#include "geometry/collision/sCollisionSbc.h"

namespace {

constexpr f32 kWalkCapsuleGrow = 0.001f;
constexpr f32 kWalkSlabParallel = 1.0e-4f;

// Child-box tests, one per kind of bounds.
//
// The segment slab test in one vector pass. Per axis it forms the same two
// distances as the scalar form, (plane - start) * (1 / u), so every decision
// is taken on identical values: an axis whose distances both fall before the
// start or past the end refuses, an axis the segment runs parallel to must hold
// the start, and the running interval [max of the near ends, min of the far
// ends] must not be empty. Checking emptiness once after all axes equals the
// per-axis check, as the near end only grows and the far end only shrinks.
struct WalkSegmentTest {
  __m128 mStart, mInvDir;
  __m128 mSlabLanes;      // all ones on the x, y, z lanes the segment is not parallel to
  __m128 mParallelLanes;  // all ones on the parallel lanes among x, y, z
  __m128 mLength;
  explicit WalkSegmentTest(const ZeGeometry* g) {
    const ZeSegment& s = static_cast<const ZeGeomLineSegment*>(g)->mSegment;
    const ZeVector3 d = s.b - s.a;
    const f32 length = d.length();
    const ZeVector3 u = length < 1.1920929e-7f ? d : d * (1.0f / length);
    alignas(16) f32 inv[4] = {0, 0, 0, 0};
    alignas(16) u32 slab[4] = {0, 0, 0, 0}, parallel[4] = {0, 0, 0, 0};
    for (int axis = 0; axis < 3; ++axis) {
      const bool isParallel = std::fabs(u[axis]) < kWalkSlabParallel;
      inv[axis] = isParallel ? 0.0f : 1.0f / u[axis];
      slab[axis] = isParallel ? 0u : ~0u;
      parallel[axis] = isParallel ? ~0u : 0u;
    }
    mStart = _mm_setr_ps(s.a.x, s.a.y, s.a.z, 0);
    mInvDir = _mm_load_ps(inv);
    mSlabLanes = _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(slab)));
    mParallelLanes = _mm_castsi128_ps(_mm_load_si128(reinterpret_cast<const __m128i*>(parallel)));
    mLength = _mm_set1_ps(length);
  }
  bool operator()(const ZeVector3& lo, const ZeVector3& hi) const {
    const __m128 vlo = _mm_loadu_ps(&lo.x), vhi = _mm_loadu_ps(&hi.x);
    const __m128 t1 = _mm_mul_ps(_mm_sub_ps(vlo, mStart), mInvDir);
    const __m128 t2 = _mm_mul_ps(_mm_sub_ps(vhi, mStart), mInvDir);
    // The near and far ends per axis; lanes without a slab are neutral.
    const __m128 nearEnd = _mm_or_ps(_mm_and_ps(mSlabLanes, _mm_min_ps(t1, t2)),
                                     _mm_andnot_ps(mSlabLanes, _mm_set1_ps(-FLT_MAX)));
    const __m128 farEnd = _mm_or_ps(_mm_and_ps(mSlabLanes, _mm_max_ps(t1, t2)),
                                    _mm_andnot_ps(mSlabLanes, _mm_set1_ps(FLT_MAX)));
    __m128 refuse = _mm_or_ps(_mm_cmplt_ps(farEnd, _mm_setzero_ps()), _mm_cmpgt_ps(nearEnd, mLength));
    refuse = _mm_or_ps(refuse, _mm_and_ps(mParallelLanes, _mm_or_ps(_mm_cmplt_ps(mStart, vlo),
                                                                     _mm_cmpgt_ps(mStart, vhi))));
    __m128 enter = _mm_max_ps(nearEnd, _mm_shuffle_ps(nearEnd, nearEnd, _MM_SHUFFLE(2, 3, 0, 1)));
    enter = _mm_max_ps(enter, _mm_shuffle_ps(enter, enter, _MM_SHUFFLE(1, 0, 3, 2)));
    __m128 leave = _mm_min_ps(farEnd, _mm_shuffle_ps(farEnd, farEnd, _MM_SHUFFLE(2, 3, 0, 1)));
    leave = _mm_min_ps(leave, _mm_shuffle_ps(leave, leave, _MM_SHUFFLE(1, 0, 3, 2)));
    refuse = _mm_or_ps(refuse, _mm_cmpgt_ps(enter, leave));
    return _mm_movemask_ps(refuse) == 0;
  }
};

struct WalkBoxTest {
  ZeVector3 mMin, mMax;
  explicit WalkBoxTest(const ZeGeometry* g) {
    const ZeAABB& b = static_cast<const ZeGeomAABB*>(g)->mAABB;
    mMin = b.min;
    mMax = b.max;
  }
  bool operator()(const ZeVector3& lo, const ZeVector3& hi) const {
    return !(lo.x > mMax.x || lo.y > mMax.y || lo.z > mMax.z || mMin.x > hi.x || mMin.y > hi.y || mMin.z > hi.z);
  }
};

struct WalkSphereTest {
  ZeVector3 mCentre;
  f32 mRadiusSq;
  explicit WalkSphereTest(const ZeGeometry* g) {
    const ZeSphere& s = static_cast<const ZeGeomSphere*>(g)->mSphere;
    mCentre = ZeVector3(s.c.x, s.c.y, s.c.z);
    mRadiusSq = s.radius() * s.radius();
  }
  bool operator()(const ZeVector3& lo, const ZeVector3& hi) const {
    f32 d = 0;
    for (int axis = 0; axis < 3; ++axis) {
      const f32 c = mCentre[axis];
      const f32 q = c < lo[axis] ? lo[axis] : c > hi[axis] ? hi[axis] : c;
      d += (c - q) * (c - q);
    }
    return d <= mRadiusSq;
  }
};

struct WalkCapsuleTest {
  ZeCapsule mCapsule;
  explicit WalkCapsuleTest(const ZeGeometry* g) : mCapsule(static_cast<const ZeGeomCapsule*>(g)->mCapsule) {}
  bool operator()(const ZeVector3& lo, const ZeVector3& hi) const {
    const ZeVector3 g(kWalkCapsuleGrow, kWalkCapsuleGrow, kWalkCapsuleGrow);
    const ZeAABB box(lo - g, hi + g);
    if (mCapsule.p0 == mCapsule.p1) return ZeGeom::testAABBSphere(box, ZeSphere(mCapsule.p0, mCapsule.r));
    return ZeGeom::testAABBCapsule(box, mCapsule);
  }
};

struct WalkOBBTest {
  ZeOBB mBox;
  explicit WalkOBBTest(const ZeGeometry* g) : mBox(static_cast<const ZeGeomOBB*>(g)->mOBB) {}
  bool operator()(const ZeVector3& lo, const ZeVector3& hi) const {
    return ZeGeom::testAABBOBB(ZeAABB(lo, hi), mBox);
  }
};

// Pushes a node index unless the stack is full; a full stack drops the
// branch and counts it (a tree deeper than the stacks allow).
inline bool walkPush(u32* stack, u32& top, u32 node, std::atomic<u32>& overflow) {
  if (top >= sCollision::kStackSize) {
    if (overflow.fetch_add(1, std::memory_order_relaxed) == 0) sCollision::report("sCollision: tree walk stack full (%u entries); branch skipped",
                                            sCollision::kStackSize);
    return false;
  }
  stack[top++] = node;
  return true;
}

template <class Test>
u32 walkTriangles(sCollision* system, const Test& test, sCollision::Sbc* entry, u32 slot, sCollision::HitRecord& hit,
                  sCollision::QueryCallbacks* callbacks, bool first) {
  const rCollision* mesh = entry->getResource();
  const rCollision::Parts* partInfo = hit.mpPartsInfo;
  if (!mesh || !partInfo || !mesh->getNodes()) return 0;
  const rCollision::Node* nodes = mesh->getNodes();
  const u32 nodeNum = mesh->getNodeNum();
  const rCollision::Triangle* triangles = mesh->getTriangles() + partInfo->mTriangleStart;
  const rCollision::Vertex* vertices = mesh->getVertices() + partInfo->mVertexStart;
  const u32 root = partInfo->mNodeRoot;
  if (root >= nodeNum) return 0;
  const u32 attrMask = callbacks->mpQueryInfo ? callbacks->mpQueryInfo->mAttrMask : rCollision::kAttrQueryMask;
  const bool calls = callbacks->mpUser && callbacks->triangleCallback;
  u32* stack = system->mTriStack[slot];
  u32 top = 0;
  u32 result = 0;
  stack[top++] = root;
  while (top) {
    const rCollision::Node& node = nodes[stack[--top]];
    for (int k = 1; k >= 0; --k) {
      if (!test(node.getMin(k), node.getMax(k))) continue;
      const u32 child = node.mChild[k];
      if (node.isLeaf(k)) {
        hit.mTriangle = child;
        hit.mpTriangle = triangles + child;
        hit.mpVertices = vertices;
        if (calls && sCollision::passAttributes(hit.mpTriangle->mAttr, attrMask)) {
          const u32 answer = callbacks->callTriangle(hit);
          if (answer) result = answer;
        }
        if (first && result) break;
      } else if (child != 0) {
        // The node's boxes are read when it is popped; start loading them now.
        __builtin_prefetch(&nodes[root + child]);
        walkPush(stack, top, root + child, system->mStackOverflowNum);
      }
    }
  }
  return result;
}

template <class Test>
u32 walkParts(sCollision* system, const Test& test, const ZeGeometry* bounds, sCollision::Sbc* entry,
              sCollision::QueryCallbacks* callbacks, u32 slot, bool first) {
  const rCollision* mesh = entry->getResource();
  if (!mesh || !mesh->getNodes() || mesh->getNodeNum() == 0) return 0;
  const rCollision::Node* nodes = mesh->getNodes();
  const u32 current = system->mCurrentSbc[slot];
  u32* stack = system->mPartsStack[slot];
  u32 top = 0;
  u32 result = 0;
  stack[top++] = 0;
  while (top) {
    const rCollision::Node& node = nodes[stack[--top]];
    for (int k = 0; k < 2; ++k) {
      if (!test(node.getMin(k), node.getMax(k))) continue;
      const u32 child = node.mChild[k];
      if (!node.isLeaf(k)) {
        if (child != 0) walkPush(stack, top, child, system->mStackOverflowNum);
        continue;
      }
      sCollision::Sbc::Parts* part = entry->getPart(child);
      if (!part || !part->mActive) continue;
      system->mCurrentParts[slot] = child;
      if (part->mMoving) continue;  // moving parts are searched in their own frame
      sCollision::HitRecord hit;
      hit.init(sCollision::makeHandle(current), current, 0, child, part->mpPartsInfo, 0, part->mMatResetSet,
               part->getMatrix(system->mMatEndNo[slot]), part->getMatrix(system->mMatStartNo[slot]));
      // Static parts are stored in world space: the query's local copy is reset.
      if (callbacks->mpUser && callbacks->enterCallback) callbacks->callLeave(const_cast<ZeGeometry*>(bounds), hit);
      const u32 answer = walkTriangles(system, test, entry, slot, hit, callbacks, first);
      if (first) {
        if (answer) return answer;
      } else {
        result |= answer;
      }
    }
  }
  return result;
}

}  // namespace

bool sCollision::passAttributes(u32 attr, u32 mask) {
  const u32 a = attr & rCollision::kAttrQueryMask & mask;
  return (mask & 0x80000000u) ? a == 0 : a != 0;
}

u32 sCollision::walkPartsTree(const ZeGeometry* bounds, Sbc* entry, QueryCallbacks* callbacks, u32 slot,
                              bool first) {
  switch (bounds->mType) {
    case ZeGeometry::kKindLineSegment:
      return walkParts(this, WalkSegmentTest(bounds), bounds, entry, callbacks, slot, first);
    case ZeGeometry::kKindAABB:
      return walkParts(this, WalkBoxTest(bounds), bounds, entry, callbacks, slot, first);
    case ZeGeometry::kKindCapsule:
      return walkParts(this, WalkCapsuleTest(bounds), bounds, entry, callbacks, slot, first);
    case ZeGeometry::kKindSphere:
      return walkParts(this, WalkSphereTest(bounds), bounds, entry, callbacks, slot, first);
    case ZeGeometry::kKindOBB:
      return walkParts(this, WalkOBBTest(bounds), bounds, entry, callbacks, slot, first);
    default:
      return 0;
  }
}

u32 sCollision::walkTriTree(Sbc* entry, u32 slot, const ZeGeometry* bounds, HitRecord& hit,
                            QueryCallbacks* callbacks, bool first) {
  switch (bounds->mType) {
    case ZeGeometry::kKindLineSegment:
      return walkTriangles(this, WalkSegmentTest(bounds), entry, slot, hit, callbacks, first);
    case ZeGeometry::kKindAABB:
      return walkTriangles(this, WalkBoxTest(bounds), entry, slot, hit, callbacks, first);
    case ZeGeometry::kKindCapsule:
      return walkTriangles(this, WalkCapsuleTest(bounds), entry, slot, hit, callbacks, first);
    case ZeGeometry::kKindSphere:
      return walkTriangles(this, WalkSphereTest(bounds), entry, slot, hit, callbacks, first);
    case ZeGeometry::kKindOBB:
      return walkTriangles(this, WalkOBBTest(bounds), entry, slot, hit, callbacks, first);
    default:
      return 0;
  }
}
