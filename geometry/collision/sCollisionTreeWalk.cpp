// Walks of a collision mesh's bounding-box trees: the part tree of an entry
// and the triangle tree of one part, for each kind of query bounds, visiting
// everything or stopping at the first answer. Explicit per-thread stacks.
// Segment and box walks read the entry's compact copy of the nodes when it is
// current, with the same decisions in the same order.
#include <cfloat>
#include <cmath>
#include <emmintrin.h>

#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/ZeGeomSphere.h"
#include "geometry/collision/sCollisionCompactTree.h"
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
  static constexpr bool kCompact = true;
  __m128 mStart, mInvDir;
  __m128 mSlabLanes;      // all ones on the x, y, z lanes the segment is not parallel to
  __m128 mParallelLanes;  // all ones on the parallel lanes among x, y, z
  __m128 mLength;
  // The same per lane for a compact node's two children side by side.
  __m128 mStartXY, mInvXY, mSlabXY, mParallelXY;
  __m128 mStartZ, mInvZ, mSlabZ, mParallelZ;
  bool mFinite;
  bool mAllSlabs;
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
    mStartXY = _mm_setr_ps(s.a.x, s.a.x, s.a.y, s.a.y);
    mInvXY = _mm_setr_ps(inv[0], inv[0], inv[1], inv[1]);
    mSlabXY = _mm_castsi128_ps(_mm_setr_epi32(s32(slab[0]), s32(slab[0]), s32(slab[1]), s32(slab[1])));
    mParallelXY = _mm_castsi128_ps(
        _mm_setr_epi32(s32(parallel[0]), s32(parallel[0]), s32(parallel[1]), s32(parallel[1])));
    mStartZ = _mm_set1_ps(s.a.z);
    mInvZ = _mm_set1_ps(inv[2]);
    mSlabZ = _mm_castsi128_ps(_mm_set1_epi32(s32(slab[2])));
    mParallelZ = _mm_castsi128_ps(_mm_set1_epi32(s32(parallel[2])));
    mAllSlabs = slab[0] && slab[1] && slab[2];
    mFinite = std::isfinite(length);
    for (int axis = 0; axis < 3; ++axis)
      mFinite = mFinite && std::isfinite(s.a[axis]) && std::isfinite(inv[axis]);
  }
  // With no NaN anywhere the reductions below give the single-child values
  // whatever the lane order.
  bool compactReady() const { return mFinite; }
  // Bit k set when child k of a compact node passes; the same decisions as
  // the single-child pass on the same floats: an axis's far end below 0 is the
  // least far end below 0, a near end past the length the greatest one past it.
  u32 pairMask(const sCollision::Sbc::CompactTree::Node& node) const {
    const __m128 minXY = _mm_load_ps(node.mMinXY), maxXY = _mm_load_ps(node.mMaxXY), z = _mm_load_ps(node.mZ);
    const __m128 t1 = _mm_mul_ps(_mm_sub_ps(minXY, mStartXY), mInvXY);
    const __m128 t2 = _mm_mul_ps(_mm_sub_ps(maxXY, mStartXY), mInvXY);
    const __m128 tz = _mm_mul_ps(_mm_sub_ps(z, mStartZ), mInvZ);  // near plane 0, 1, far plane 0, 1
    const __m128 tzSwap = _mm_shuffle_ps(tz, tz, _MM_SHUFFLE(1, 0, 3, 2));
    if (mAllSlabs) {
      // No axis runs parallel: every lane has a slab and no start check.
      const __m128 enterXY = _mm_min_ps(t1, t2), leaveXY = _mm_max_ps(t1, t2);
      const __m128 enter =
          _mm_max_ps(_mm_max_ps(enterXY, _mm_movehl_ps(enterXY, enterXY)), _mm_min_ps(tz, tzSwap));
      const __m128 leave =
          _mm_min_ps(_mm_min_ps(leaveXY, _mm_movehl_ps(leaveXY, leaveXY)), _mm_max_ps(tz, tzSwap));
      __m128 refuse = _mm_or_ps(_mm_cmplt_ps(leave, _mm_setzero_ps()), _mm_cmpgt_ps(enter, mLength));
      refuse = _mm_or_ps(refuse, _mm_cmpgt_ps(enter, leave));
      return ~u32(_mm_movemask_ps(refuse)) & 3u;
    }
    const __m128 lowest = _mm_set1_ps(-FLT_MAX), highest = _mm_set1_ps(FLT_MAX);
    const __m128 nearXY = _mm_or_ps(_mm_and_ps(mSlabXY, _mm_min_ps(t1, t2)), _mm_andnot_ps(mSlabXY, lowest));
    const __m128 farXY = _mm_or_ps(_mm_and_ps(mSlabXY, _mm_max_ps(t1, t2)), _mm_andnot_ps(mSlabXY, highest));
    const __m128 nearZ = _mm_or_ps(_mm_and_ps(mSlabZ, _mm_min_ps(tz, tzSwap)), _mm_andnot_ps(mSlabZ, lowest));
    const __m128 farZ = _mm_or_ps(_mm_and_ps(mSlabZ, _mm_max_ps(tz, tzSwap)), _mm_andnot_ps(mSlabZ, highest));
    const __m128 enter = _mm_max_ps(_mm_max_ps(nearXY, _mm_movehl_ps(nearXY, nearXY)), nearZ);
    const __m128 leave = _mm_min_ps(_mm_min_ps(farXY, _mm_movehl_ps(farXY, farXY)), farZ);
    const __m128 outXY =
        _mm_and_ps(mParallelXY, _mm_or_ps(_mm_cmplt_ps(mStartXY, minXY), _mm_cmpgt_ps(mStartXY, maxXY)));
    const __m128 aboveZ = _mm_cmpgt_ps(mStartZ, z);
    const __m128 outZ =
        _mm_and_ps(mParallelZ, _mm_or_ps(_mm_cmplt_ps(mStartZ, z), _mm_movehl_ps(aboveZ, aboveZ)));
    __m128 refuse = _mm_or_ps(_mm_cmplt_ps(leave, _mm_setzero_ps()), _mm_cmpgt_ps(enter, mLength));
    refuse = _mm_or_ps(refuse, _mm_cmpgt_ps(enter, leave));
    refuse = _mm_or_ps(refuse, _mm_or_ps(_mm_or_ps(outXY, _mm_movehl_ps(outXY, outXY)), outZ));
    return ~u32(_mm_movemask_ps(refuse)) & 3u;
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
  static constexpr bool kCompact = true;
  ZeVector3 mMin, mMax;
  __m128 mMinXY, mMaxXY, mMinZ, mMaxZ;
  explicit WalkBoxTest(const ZeGeometry* g) {
    const ZeAABB& b = static_cast<const ZeGeomAABB*>(g)->mAABB;
    mMin = b.min;
    mMax = b.max;
    mMinXY = _mm_setr_ps(mMin.x, mMin.x, mMin.y, mMin.y);
    mMaxXY = _mm_setr_ps(mMax.x, mMax.x, mMax.y, mMax.y);
    mMinZ = _mm_set1_ps(mMin.z);
    mMaxZ = _mm_set1_ps(mMax.z);
  }
  bool operator()(const ZeVector3& lo, const ZeVector3& hi) const {
    return !(lo.x > mMax.x || lo.y > mMax.y || lo.z > mMax.z || mMin.x > hi.x || mMin.y > hi.y || mMin.z > hi.z);
  }
  bool compactReady() const { return true; }
  // The same six comparisons for both children of a compact node.
  u32 pairMask(const sCollision::Sbc::CompactTree::Node& node) const {
    const __m128 minXY = _mm_load_ps(node.mMinXY), maxXY = _mm_load_ps(node.mMaxXY), z = _mm_load_ps(node.mZ);
    const __m128 outXY = _mm_or_ps(_mm_cmpgt_ps(minXY, mMaxXY), _mm_cmpgt_ps(mMinXY, maxXY));
    const __m128 belowZ = _mm_cmpgt_ps(mMinZ, z);  // the far planes, lanes 2 and 3
    const __m128 outZ = _mm_or_ps(_mm_cmpgt_ps(z, mMaxZ), _mm_movehl_ps(belowZ, belowZ));
    const __m128 refuse = _mm_or_ps(_mm_or_ps(outXY, _mm_movehl_ps(outXY, outXY)), outZ);
    return ~u32(_mm_movemask_ps(refuse)) & 3u;
  }
};

struct WalkSphereTest {
  static constexpr bool kCompact = false;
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
  static constexpr bool kCompact = false;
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
  static constexpr bool kCompact = false;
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

// Where a walk reads its nodes: the mesh's own array.
struct WalkMeshNodes {
  const rCollision::Node* mpNodes;
  u8 flags(u32 i) const { return mpNodes[i].mFlags; }
  u16 child(u32 i, u32 k) const { return mpNodes[i].mChild[k]; }
  // Bit k set when child k passes.
  template <class Test>
  u32 pass(const Test& test, u32 i) const {
    const rCollision::Node& node = mpNodes[i];
    return u32(test(node.mMin0, node.mMax0)) | u32(test(node.mMin1, node.mMax1)) << 1;
  }
  void prefetch(u32 i) const { __builtin_prefetch(&mpNodes[i]); }
};

// Or the entry's compact copy at the same indices: the same floats through
// the same operations, both children in one pass.
struct WalkCompactNodes {
  using Compact = sCollision::Sbc::CompactTree;
  const Compact::Node* mpCompact;
  WalkMeshNodes mMesh;
  u8 flags(u32 i) const { return mpCompact[i].mFlags; }
  u16 child(u32 i, u32 k) const { return mpCompact[i].mChild[k]; }
  template <class Test>
  u32 pass(const Test& test, u32 i) const {
    const Compact::Node& node = mpCompact[i];
    return node.mFlags & Compact::Node::kPlain ? mMesh.pass(test, i) : test.pairMask(node);
  }
  void prefetch(u32 i) const { __builtin_prefetch(&mpCompact[i]); }
};

inline bool walkIsLeaf(u8 flags, u32 k) {
  return flags & (k == 0 ? rCollision::Node::kLeaf0 : rCollision::Node::kLeaf1);
}

template <class Test, class Nodes>
u32 walkTriangles(sCollision* system, const Test& test, const Nodes& nodes, sCollision::Sbc* entry, u32 slot,
                  sCollision::HitRecord& hit, sCollision::QueryCallbacks* callbacks, bool first) {
  const rCollision* mesh = entry->getResource();
  const rCollision::Parts* partInfo = hit.mpPartsInfo;
  if (!mesh || !partInfo || !mesh->getNodes()) return 0;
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
    const u32 index = stack[--top];
    const u8 flags = nodes.flags(index);
    const u32 passed = nodes.pass(test, index);
    // Start loading the nodes to be pushed before any triangle callback runs.
    for (u32 k = 0; k < 2; ++k)
      if ((passed >> k & 1u) && !walkIsLeaf(flags, k)) nodes.prefetch(root + nodes.child(index, k));
    for (u32 k = 2; k-- > 0;) {
      if (!(passed >> k & 1u)) continue;
      const u32 child = nodes.child(index, k);
      const bool leaf = walkIsLeaf(flags, k);
      if (leaf) {
        hit.mTriangle = child;
        hit.mpTriangle = triangles + child;
        hit.mpVertices = vertices;
        if (calls && sCollision::passAttributes(hit.mpTriangle->mAttr, attrMask)) {
          const u32 answer = callbacks->callTriangle(hit);
          if (answer) result = answer;
        }
        if (first && result) break;
      } else if (child != 0) {
        walkPush(stack, top, root + child, system->mStackOverflowNum);
      }
    }
  }
  return result;
}

template <class Test, class Nodes>
u32 walkParts(sCollision* system, const Test& test, const Nodes& nodes, const ZeGeometry* bounds,
              sCollision::Sbc* entry, sCollision::QueryCallbacks* callbacks, u32 slot, bool first) {
  const u32 current = system->mCurrentSbc[slot];
  u32* stack = system->mPartsStack[slot];
  u32 top = 0;
  u32 result = 0;
  stack[top++] = 0;
  while (top) {
    const u32 index = stack[--top];
    const u8 flags = nodes.flags(index);
    const u32 passed = nodes.pass(test, index);
    for (u32 k = 0; k < 2; ++k) {
      if (!(passed >> k & 1u)) continue;
      const u32 child = nodes.child(index, k);
      if (!walkIsLeaf(flags, k)) {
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
      const u32 answer = walkTriangles(system, test, nodes, entry, slot, hit, callbacks, first);
      if (first) {
        if (answer) return answer;
      } else {
        result |= answer;
      }
    }
  }
  return result;
}

// Runs a walk on the compact copy where the kind allows and the entry has a
// current one, else on the mesh's nodes.
template <class Test, class Walk>
u32 walkChooseNodes(const Test& test, sCollision::Sbc* entry, const Walk& walk) {
  const rCollision::Node* meshNodes = entry->getResource()->getNodes();
  if constexpr (Test::kCompact) {
    const sCollision::Sbc::CompactTree* tree = entry->getCompactTree();
    if (tree && test.compactReady())
      return walk(WalkCompactNodes{tree->getNodes(), WalkMeshNodes{meshNodes}});
  }
  return walk(WalkMeshNodes{meshNodes});
}

template <class Test>
u32 walkPartsOf(sCollision* system, const Test& test, const ZeGeometry* bounds, sCollision::Sbc* entry,
                sCollision::QueryCallbacks* callbacks, u32 slot, bool first) {
  const rCollision* mesh = entry->getResource();
  if (!mesh || !mesh->getNodes() || mesh->getNodeNum() == 0) return 0;
  return walkChooseNodes(test, entry, [&](const auto& nodes) {
    return walkParts(system, test, nodes, bounds, entry, callbacks, slot, first);
  });
}

template <class Test>
u32 walkTrianglesOf(sCollision* system, const Test& test, sCollision::Sbc* entry, u32 slot,
                    sCollision::HitRecord& hit, sCollision::QueryCallbacks* callbacks, bool first) {
  const rCollision* mesh = entry->getResource();
  if (!mesh || !mesh->getNodes()) return 0;
  return walkChooseNodes(test, entry, [&](const auto& nodes) {
    return walkTriangles(system, test, nodes, entry, slot, hit, callbacks, first);
  });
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
      return walkPartsOf(this, WalkSegmentTest(bounds), bounds, entry, callbacks, slot, first);
    case ZeGeometry::kKindAABB:
      return walkPartsOf(this, WalkBoxTest(bounds), bounds, entry, callbacks, slot, first);
    case ZeGeometry::kKindCapsule:
      return walkPartsOf(this, WalkCapsuleTest(bounds), bounds, entry, callbacks, slot, first);
    case ZeGeometry::kKindSphere:
      return walkPartsOf(this, WalkSphereTest(bounds), bounds, entry, callbacks, slot, first);
    case ZeGeometry::kKindOBB:
      return walkPartsOf(this, WalkOBBTest(bounds), bounds, entry, callbacks, slot, first);
    default:
      return 0;
  }
}

u32 sCollision::walkTriTree(Sbc* entry, u32 slot, const ZeGeometry* bounds, HitRecord& hit,
                            QueryCallbacks* callbacks, bool first) {
  switch (bounds->mType) {
    case ZeGeometry::kKindLineSegment:
      return walkTrianglesOf(this, WalkSegmentTest(bounds), entry, slot, hit, callbacks, first);
    case ZeGeometry::kKindAABB:
      return walkTrianglesOf(this, WalkBoxTest(bounds), entry, slot, hit, callbacks, first);
    case ZeGeometry::kKindCapsule:
      return walkTrianglesOf(this, WalkCapsuleTest(bounds), entry, slot, hit, callbacks, first);
    case ZeGeometry::kKindSphere:
      return walkTrianglesOf(this, WalkSphereTest(bounds), entry, slot, hit, callbacks, first);
    case ZeGeometry::kKindOBB:
      return walkTrianglesOf(this, WalkOBBTest(bounds), entry, slot, hit, callbacks, first);
    default:
      return 0;
  }
}
