// Expanding-polytope penetration depth.
#include "geometry/ZeCollisionEpa.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/memory/ZeAllocator.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomMath.h"
#include "geometry/ZeGeomMinkowskiDiff.h"
#include "geometry/ZeGjkSimplex.h"

ZE_DTI_DEFINE(ZeCollisionEpa, ZeObject, 0, 0)

namespace {

constexpr f32 kEpaTurn = 0.2617994f;  // pi/12: half of the 30-degree turn of the octahedron ring

// One arena block per thread, handed to one solver at a time: every contact
// still takes and releases its block, without a trip to the general heap.
class EpaBlockPool final : public ZeAllocator {
public:
  EpaBlockPool() : ZeAllocator("EpaBlock", 0) {}
  ~EpaBlockPool() override {
    if (mpBlock) ZeAllocator::getDefault()->free(mpBlock);
  }
  bool isFree() const { return !mbInUse; }
  void* alloc(u32 size, u32 alignment) override {
    if (mbInUse || size > ZeCollisionEpa::kArenaBytes || alignment > kAlignment) return nullptr;
    if (!mpBlock) mpBlock = ZeAllocator::getDefault()->alloc(ZeCollisionEpa::kArenaBytes, kAlignment);
    mbInUse = mpBlock != nullptr;
    return mpBlock;
  }
  void free(void* p) override {
    if (p && p == mpBlock) mbInUse = false;
  }
  u32 getSize(void* p) override { return p && p == mpBlock ? ZeCollisionEpa::kArenaBytes : 0; }

private:
  static constexpr u32 kAlignment = 64;
  void* mpBlock = nullptr;
  bool mbInUse = false;
};

thread_local EpaBlockPool tEpaBlockPool;

}  // namespace

ZeAllocator* ZeCollisionEpa::getBlockSource() {
  if (tEpaBlockPool.isFree()) return &tEpaBlockPool;
  return ZeAllocator::getSlot(ZeAllocator::kSlotGlobal);
}

bool ZeCollisionEpa::Arena::reserve(ZeAllocator* allocator, u32 bytes) {
  release();
  mpAllocator = allocator;
  mpBlock = static_cast<u8*>(allocator->alloc(bytes, 16));
  mCapacity = mpBlock ? bytes : 0;
  mUsed = 0;
  mRefused = 0;
  return mpBlock != nullptr;
}

void ZeCollisionEpa::Arena::release() {
  if (mpBlock) mpAllocator->free(mpBlock);
  mpBlock = nullptr;
  mUsed = mCapacity = 0;
}

void* ZeCollisionEpa::Arena::cut(u32 bytes) {
  u32 size = (bytes + 15u) & ~15u;
  if (!mpBlock || size > mCapacity - mUsed) {
    ++mRefused;
    return nullptr;
  }
  void* p = mpBlock + mUsed;
  mUsed += size;
  return p;
}

void ZeCollisionEpa::NodeList::bind(Arena* arena) {
  mpHead = mpTail = mpFree = nullptr;
  mCount = 0;
  mpArena = arena;
}

bool ZeCollisionEpa::NodeList::insertBefore(Node* pos, void* item, f32 key) {
  Node* node = mpFree;
  if (node)
    mpFree = node->mpNext;
  else
    node = mpArena ? static_cast<Node*>(mpArena->cut(sizeof(Node))) : nullptr;
  if (!node) return false;
  node->mpItem = item;
  node->mKey = key;
  node->mpNext = pos;
  node->mpPrev = pos ? pos->mpPrev : mpTail;
  if (node->mpPrev)
    node->mpPrev->mpNext = node;
  else
    mpHead = node;
  if (pos)
    pos->mpPrev = node;
  else
    mpTail = node;
  ++mCount;
  return true;
}

void* ZeCollisionEpa::NodeList::popFront() {
  Node* node = mpHead;
  if (!node) return nullptr;
  mpHead = node->mpNext;
  if (mpHead)
    mpHead->mpPrev = nullptr;
  else
    mpTail = nullptr;
  node->mpNext = mpFree;
  mpFree = node;
  --mCount;
  return node->mpItem;
}

ZeEpaFace* ZeCollisionEpa::allocFace() {
  ZeEpaFace* face = static_cast<ZeEpaFace*>(mDeadFaces.popFront());
  if (!face) face = static_cast<ZeEpaFace*>(mArena.cut(sizeof(ZeEpaFace)));
  if (!face) {
    mbExhausted = true;
    return nullptr;
  }
  *face = ZeEpaFace();  // every field zero, the nearest-point record primed
  return face;
}

void ZeCollisionEpa::supportVertex(const ZeVector3& d, ZeEpaVertex& vertex) {
  mpMinkowski->getSupportWithMargin(vertex.mPoint, d);
  vertex.mPointA = mpMinkowski->mWitnessA;
  vertex.mPointB = mpMinkowski->mWitnessB;
}

// The face routines below give exactly what ZeGeom::closestTrianglePoint and
// ZePlane::setNormalPoint give, bit for bit, with the cross product computed
// once per face and the divisions and roots taken only where a result needs
// them. Faces they cannot settle that way take the general routines.
namespace {

// normalizeOrKeep of a vector whose squared length is known.
ZeVector3 epaUnit(const ZeVector3& v, f32 lengthSq) {
  const f32 length = std::sqrt(lengthSq);
  return length < ZeGeomTol::kShortLength ? v : v * (1.0f / length);
}

// The nearest point of the face (p0, p1, p2) to `p`, as closestTrianglePoint
// finds it; false for the faces it leaves to that routine (short edges, a
// normal below 2^-23, zero area).
bool epaNearestOnFace(const ZeTriangle& tri, const ZeVector3& p, const ZeVector3& cross, f32 crossSq,
                      ZeContact* out) {
  using namespace ZeGeomTol;
  const ZeVector3 e1 = tri.p1 - tri.p0, e2 = tri.p2 - tri.p0;
  const f32 e11 = e1.lengthSq(), e22 = e2.lengthSq();
  if (e11 < kShortLength || e22 < kShortLength || (tri.p2 - tri.p1).lengthSq() < kShortLength) return false;
  // |cross| >= 2^-23 and finite, deciding by the square away from the bound.
  if (!(crossSq > 1.5e-14f && crossSq <= FLT_MAX)) {
    const f32 length = std::sqrt(crossSq);
    if (!(length >= kShortLength && length < FLT_MAX)) return false;
  }
  if (crossSq <= kDegenerateSq * e11 * e22) return false;
  // Region code of p (triangleRegion).
  const ZeVector3 w = p - tri.p0;
  const f32 e12 = e1.dot(e2), we1 = w.dot(e1), we2 = w.dot(e2);
  const f32 den = e11 * e22 - e12 * e12;
  const f32 numU = we1 * e22 - we2 * e12, numV = we2 * e11 - we1 * e12;
  // u = numU/den and v = numV/den; their signs and that of 1 - u - v follow
  // from the numerators wherever those stand clear of zero (and of underflow);
  // elsewhere the quotients decide.
  const f32 scale = den + std::fabs(numU) + std::fabs(numV);
  const f32 rest = den - numU - numV;
  const auto clear = [&](f32 n) { return n >= 0 || n < -den * 1e-30f; };
  u32 code;
  if (den > 1e-30f && scale <= FLT_MAX && clear(numU) && clear(numV) && std::fabs(rest) > 1e-5f * scale) {
    code = 4 * (rest < 0) + 2 * (numU < 0) + 1 * (numV < 0);
  } else {
    const f32 u = numU / den;
    const f32 v = numV / den;
    code = 4 * (1 - u - v < 0) + 2 * (u < 0) + 1 * (v < 0);
  }
  // contactTrianglePoint: its plane's normal unit((p2 - p0) × (p1 - p0)) is -unit(cross).
  if (code == 0) {
    const ZeVector3 nb = -epaUnit(cross, crossSq);
    const f32 eb = -nb.dot(tri.p0);
    const f32 s = nb.dot(p) + eb;
    const bool result = std::fabs(s) < kTouch;
    out->point = result ? p : p - nb * s;
    out->normal = s < 0 && !result ? -nb : nb;
    out->distance = result ? 0 : std::fabs(s);
  } else {
    // The nearest point on the edges the code names (both edges through the
    // vertex of a vertex zone), as the triangle's own query picks it: the
    // edge's nearest point is distSqPointSegment's along and pointAtDistance's
    // point, and the first edge of the smallest squared distance wins.
    ZeVector3 q;
    f32 bestSq = FLT_MAX;
    for (u32 bit : {1u, 2u, 4u}) {
      if (!(code & bit)) continue;
      const ZeVector3& a = bit == 1 ? tri.p0 : bit == 2 ? tri.p2 : tri.p1;
      const ZeVector3& b = bit == 1 ? tri.p1 : bit == 2 ? tri.p0 : tri.p2;
      const ZeVector3 d = b - a;
      const ZeVector3 w = p - a;
      const f32 lenSq = d.lengthSq();
      ZeVector3 edgePoint;
      f32 distSq;
      if (lenSq < kDegenerateSq) {
        edgePoint = a;
        distSq = w.lengthSq();
      } else {
        const f32 len = std::sqrt(lenSq);
        const ZeVector3 u = d * (1.0f / len);
        f32 k = w.dot(u);
        if (k < 0)
          k = 0;
        else if (k >= len)
          k = len;
        edgePoint = a + d * (k / len);
        distSq = (w - u * k).lengthSq();
      }
      if (distSq < bestSq) {
        bestSq = distSq;
        q = edgePoint;
      }
    }
    const ZeVector3 away = p - q;
    const f32 distSq = away.lengthSq();
    const bool result = distSq < kDegenerateSq;
    const f32 distance = std::sqrt(distSq);
    out->point = q;
    out->normal = result                    ? -epaUnit(cross, crossSq)
                  : distance < kShortLength ? away
                                            : away * (1.0f / distance);
    out->distance = result ? 0 : distance;
  }
  out->time = 0;
  out->hit = 0;
  return true;
}

// The orientation test against the origin: the plane through p0 with normal
// unit(unit(cross)) has the origin behind it exactly when that normal·p0 > 0.
// The sign of cross·p0 decides it wherever it stands clear of the rounding of
// both normalisations (a relative 1e-5 against a worst case near 5e-7); -1
// leaves the test to the plane itself.
int epaOriginBehindFast(const ZeVector3& cross, f32 crossSq, const ZeVector3& p0) {
  if (!(crossSq > 1e-30f && crossSq < 1e30f)) return -1;
  const f32 x = cross.x * p0.x, y = cross.y * p0.y, z = cross.z * p0.z;
  const f32 bound = std::fabs(x) + std::fabs(y) + std::fabs(z);
  const f32 s = cross.dot(p0);
  if (!(bound > 1e-30f && bound <= FLT_MAX && std::fabs(s) > 1e-5f * bound)) return -1;
  return s > 0 ? 1 : 0;
}

}  // namespace

ZeCollisionEpa::FaceNormal ZeCollisionEpa::faceNormal(const ZeEpaFace* face) {
  const ZeVector3& p0 = face->mVertex[0]->mPoint;
  FaceNormal n;
  n.mCross = (face->mVertex[1]->mPoint - p0).cross(face->mVertex[2]->mPoint - p0);
  n.mLengthSq = n.mCross.lengthSq();
  return n;
}

void ZeCollisionEpa::computeFace(ZeEpaFace* face) {
  FaceNormal n = faceNormal(face);
  computeFace(face, n);
}

void ZeCollisionEpa::computeFace(ZeEpaFace* face, const FaceNormal& normal) {
  ZeTriangle tri(face->mVertex[0]->mPoint, face->mVertex[1]->mPoint, face->mVertex[2]->mPoint);
  if (!epaNearestOnFace(tri, mOrigin, normal.mCross, normal.mLengthSq, &face->mNearest))
    ZeGeom::closestTrianglePoint(&face->mNearest, tri, mOrigin);
  face->mNearest.time = 0;
  // Oriented faces have the polytope's inside in front of (b - a) × (c - a).
  // Normalised whatever its length: small shapes have faces whose cross
  // product stays below the 2^-23 that normalizeOrKeep leaves as it is.
  const f32 length = std::sqrt(normal.mLengthSq);
  face->mOutward = length > 0 && length <= FLT_MAX ? normal.mCross * (-1.0f / length) : ZeVector3();
  face->mPlaneDistance = face->mOutward.dot(tri.p0 - mOrigin);
  face->mObsolete = false;
}

bool ZeCollisionEpa::orientFace(ZeEpaFace* face) {
  FaceNormal n = faceNormal(face);
  return orientFace(face, n);
}

bool ZeCollisionEpa::orientFace(ZeEpaFace* face, FaceNormal& normal) {
  const ZeVector3& p0 = face->mVertex[0]->mPoint;
  const bool originZero = mOrigin.x == 0 && mOrigin.y == 0 && mOrigin.z == 0;
  int behind = originZero ? epaOriginBehindFast(normal.mCross, normal.mLengthSq, p0) : -1;
  if (behind < 0) {
    // The plane through corner a with the unit normal normalised once more, as
    // ZePlane::setNormalPoint builds it.
    ZePlane plane;
    plane.setNormalPoint(epaUnit(normal.mCross, normal.mLengthSq), p0);
    behind = plane.distance(mOrigin) >= 0 ? 0 : 1;
  }
  if (!behind) return false;
  std::swap(face->mVertex[1], face->mVertex[2]);
  // (c - a) × (b - a) is exactly the negated cross product.
  normal.mCross = -normal.mCross;
  return true;
}

void ZeCollisionEpa::linkFaces(ZeEpaFace** faces, u32 count) {
  for (u32 i = 0; i < count; ++i) {
    for (u32 k = 0; k < 3; ++k) {
      ZeEpaVertex* a = faces[i]->mVertex[k];
      ZeEpaVertex* b = faces[i]->mVertex[(k + 1) % 3];
      bool found = false;
      for (u32 j = 0; j < count && !found; ++j) {
        if (j == i) continue;
        for (u32 m = 0; m < 3; ++m) {
          ZeEpaVertex* c = faces[j]->mVertex[m];
          ZeEpaVertex* d = faces[j]->mVertex[(m + 1) % 3];
          if ((c == a && d == b) || (c == b && d == a)) {
            faces[i]->mAdjacent[k] = faces[j];
            faces[i]->mAdjacentEdge[k] = u8(m);
            found = true;
            break;
          }
        }
      }
    }
  }
}

void ZeCollisionEpa::sortFaces(ZeEpaFace** faces, u32* order, u32 count) {
  for (u32 i = 0; i < count; ++i) order[i] = i;
  for (u32 i = 0; i < count; ++i)
    for (u32 j = i + 1; j < count; ++j)
      if (faces[order[j]]->mPlaneDistance < faces[order[i]]->mPlaneDistance)
        std::swap(order[i], order[j]);
}

void ZeCollisionEpa::pushFaces(u32 count, ZeEpaFace** faces, const u32* order) {
  for (u32 i = 0; i < count; ++i)
    if (!mFaces.pushBack(faces[order[i]], faces[order[i]]->mPlaneDistance)) mbExhausted = true;
}

bool ZeCollisionEpa::isOriginInside(const ZeEpaVertex* a, const ZeEpaVertex* b, const ZeEpaVertex* c,
                                    const ZeEpaVertex* d) {
  const ZeEpaVertex* faces[4][4] = {{a, b, c, d}, {b, c, d, a}, {c, d, a, b}, {d, a, b, c}};
  for (const auto& f : faces) {
    ZeVector3 n = (f[1]->mPoint - f[0]->mPoint).cross(f[2]->mPoint - f[0]->mPoint);
    if (n.dot(f[0]->mPoint) > 0 && n.dot(f[3]->mPoint) > 0) return false;
  }
  return true;
}

ZeEpaVertex* ZeCollisionEpa::newVertex(bool atBack) {
  ZeEpaVertex* v = static_cast<ZeEpaVertex*>(mArena.cut(sizeof(ZeEpaVertex)));
  if (!v || !(atBack ? mVertices.pushBack(v) : mVertices.pushFront(v))) {
    mbExhausted = true;
    return nullptr;
  }
  return v;
}

void ZeCollisionEpa::setFace(ZeEpaFace* f, ZeEpaVertex* a, ZeEpaVertex* b, ZeEpaVertex* c) {
  f->mVertex[0] = a;
  f->mVertex[1] = b;
  f->mVertex[2] = c;
  FaceNormal n = faceNormal(f);
  computeFace(f, n);
  orientFace(f, n);
}

// Each starting face is oriented against the origin alone, which cannot tell
// the sides of a face that passes through it or of a polytope that does not
// enclose it: neighbours can then run their shared edge the same way, and
// the faces the expansion grows from them fold over. From the face whose
// plane stands farthest from the origin, the others take the winding that
// runs every shared edge both ways; if their (b - a) × (c - a) then point out
// of the surface rather than into it (a positive signed volume), every face
// turns.
void ZeCollisionEpa::settleOrientation(ZeEpaFace** f, u32 count) {
  auto swapCorners = [](ZeEpaFace* face) { std::swap(face->mVertex[1], face->mVertex[2]); };
  auto runsEdge = [](const ZeEpaFace* face, const ZeEpaVertex* a, const ZeEpaVertex* b) {
    for (u32 k = 0; k < 3; ++k)
      if (face->mVertex[k] == a && face->mVertex[(k + 1) % 3] == b) return true;
    return false;
  };
  u32 first = 0;
  f32 clearest = -1;
  for (u32 i = 0; i < count; ++i) {
    const FaceNormal n = faceNormal(f[i]);
    const f32 side = n.mLengthSq > 0 ? std::fabs(n.mCross.dot(f[i]->mVertex[0]->mPoint)) / std::sqrt(n.mLengthSq) : 0;
    if (side > clearest) clearest = side, first = i;
  }
  bool settled[8] = {};
  settled[first] = true;
  for (bool grew = true; grew;) {
    grew = false;
    for (u32 i = 0; i < count; ++i) {
      if (!settled[i]) continue;
      for (u32 j = 0; j < count; ++j) {
        if (settled[j]) continue;
        for (u32 k = 0; k < 3 && !settled[j]; ++k) {
          const ZeEpaVertex* a = f[i]->mVertex[k];
          const ZeEpaVertex* b = f[i]->mVertex[(k + 1) % 3];
          if (runsEdge(f[j], a, b)) swapCorners(f[j]);
          settled[j] = runsEdge(f[j], b, a);
        }
        grew |= settled[j];
      }
    }
  }
  f32 volume = 0;
  for (u32 i = 0; i < count; ++i)
    volume += f[i]->mVertex[0]->mPoint.dot(f[i]->mVertex[1]->mPoint.cross(f[i]->mVertex[2]->mPoint));
  const bool inward = volume < 0;
  for (u32 i = 0; i < count; ++i) {
    if (!inward) swapCorners(f[i]);
    computeFace(f[i]);
  }
}

void ZeCollisionEpa::buildTetrahedron(ZeEpaFace** f, ZeEpaVertex* const* v) {
  setFace(f[0], v[0], v[2], v[1]);
  setFace(f[1], v[1], v[2], v[3]);
  setFace(f[2], v[0], v[1], v[3]);
  setFace(f[3], v[0], v[3], v[2]);
  settleOrientation(f, 4);
  linkFaces(f, 4);
}

void ZeCollisionEpa::buildBipyramid(ZeEpaFace** f, ZeEpaVertex* const* v) {
  setFace(f[0], v[0], v[3], v[1]);
  setFace(f[1], v[1], v[3], v[2]);
  setFace(f[2], v[0], v[2], v[3]);
  setFace(f[3], v[0], v[1], v[4]);
  setFace(f[4], v[1], v[2], v[4]);
  setFace(f[5], v[0], v[4], v[2]);
  settleOrientation(f, 6);
  linkFaces(f, 6);
}

void ZeCollisionEpa::buildOctahedron(ZeEpaFace** f, ZeEpaVertex* p0, ZeEpaVertex* p1, ZeEpaVertex* p2,
                                     ZeEpaVertex* p3, ZeEpaVertex* p4, ZeEpaVertex* p5) {
  setFace(f[0], p0, p2, p4);
  setFace(f[1], p2, p4, p1);
  setFace(f[2], p0, p2, p5);
  setFace(f[3], p2, p1, p5);
  setFace(f[4], p0, p3, p4);
  setFace(f[5], p4, p3, p1);
  setFace(f[6], p0, p5, p3);
  setFace(f[7], p5, p1, p3);
  settleOrientation(f, 8);
  linkFaces(f, 8);
}

bool ZeCollisionEpa::finishStart(ZeEpaFace** faces, u32 count) {
  u32 order[8];
  sortFaces(faces, order, count);
  pushFaces(count, faces, order);
  return true;
}

bool ZeCollisionEpa::init(ZeGeomMinkowskiDiff* minkowski, const ZeGjkSimplex* simplex) {
  mbExhausted = false;
  mArena.release();  // the thread's cached block, when this solver held it, is free again
  mArena.reserve(getBlockSource(), kArenaBytes);
  mVertices.bind(&mArena);
  mFaces.bind(&mArena);
  mDeadFaces.bind(&mArena);
  mOrigin = {0, 0, 0};
  mpMinkowski = minkowski;
  // The bounds hold as they are for differences of unit size and larger and
  // shrink with smaller ones, which they would otherwise swallow whole.
  const f32 unit = std::min(1.0f, minkowski->getSize());
  mFlatDistance = ZeGeomTol::kShortLength * unit;
  mDegenerateSq = ZeGeomTol::kDegenerateSq * unit * unit;
  u32 n = simplex->getCount();
  // The search's overlap bound, with the rounding of the support points (a
  // relative 1e-6 of the largest witness).
  mZeroDistance = std::sqrt(ZeGeomTol::kDegenerateSq) * unit;
  for (u32 i = 0; i < n; ++i)
    mZeroDistance = std::max(
        mZeroDistance, 1e-6f * std::sqrt(std::max(simplex->getPointA(i).lengthSq(), simplex->getPointB(i).lengthSq())));
  ZeEpaVertex* v[8] = {};
  for (u32 i = 0; i < n; ++i) {
    ZeEpaVertex* vertex = newVertex(false);
    if (!vertex) return true;  // no block: no faces, and the expansion finds none
    vertex->mPoint = simplex->getPoint(i);
    vertex->mPointA = simplex->getPointA(i);
    vertex->mPointB = simplex->getPointB(i);
  }
  u32 k = 0;
  for (NodeList::Node* node = mVertices.getHead(); node && k < 4; node = node->mpNext)
    v[k++] = static_cast<ZeEpaVertex*>(node->mpItem);
  ZeEpaFace* faces[8] = {};
  auto allocFaces = [&](u32 from, u32 to) {
    for (u32 i = from; i < to; ++i)
      if (!(faces[i] = allocFace())) return false;
    return true;
  };
  auto addSupport = [&](const ZeVector3& d) {
    ZeEpaVertex* vertex = newVertex(true);
    if (vertex) supportVertex(d, *vertex);
    return vertex;
  };
  f32 sinTurn = std::sin(kEpaTurn), cosTurn = std::cos(kEpaTurn);
  if (n == 4) {
    if (!allocFaces(0, 4)) return true;
    buildTetrahedron(faces, v);
    u32 order[4];
    sortFaces(faces, order, 4);
    f32 nearest = FLT_MAX;
    for (u32 i = 0; i < 4; ++i) nearest = std::min(nearest, faces[i]->mNearest.distance);
    if (nearest < mFlatDistance) {
      // The origin lies on the tetrahedron's surface: an octahedron around
      // the first edge, its ring turned 30 degrees about Y, replaces it.
      ZeVector3 e = v[1]->mPoint - v[0]->mPoint;
      f32 y = sinTurn, w = cosTurn;
      ZeMatrix r;
      r.m[0] = {1 - 2 * y * y, 0, -2 * w * y, 0};
      r.m[1] = {0, 1, 0, 0};
      r.m[2] = {2 * w * y, 0, 1 - 2 * y * y, 0};
      ZeVector3 g = ZeGeomMath::transformDir(e, r);
      ZeEpaVertex* p4 = addSupport(g);
      ZeEpaVertex* p5 = addSupport(-g);
      if (!p4 || !p5) return true;
      // On a polyhedron a new support point can repeat a corner: the
      // octahedron would have faces without area, and the tetrahedron stays
      // (its faces through the origin grow along their normals).
      auto distinct = [&](const ZeEpaVertex* p) {
        for (const ZeEpaVertex* q : {v[0], v[1], v[2], v[3], p4, p5})
          if (q != p && (q->mPoint - p->mPoint).lengthSq() < mDegenerateSq) return false;
        return true;
      };
      if (distinct(p4) && distinct(p5)) {
        if (!allocFaces(4, 8)) return true;
        buildOctahedron(faces, v[0], v[1], v[2], v[3], p4, p5);
        return finishStart(faces, 8);
      }
    }
    pushFaces(4, faces, order);
    return isOriginInside(v[0], v[1], v[2], v[3]);
  }
  if (n == 3) {
    ZeVector3 normal;
    ZeTriangle(v[0]->mPoint, v[1]->mPoint, v[2]->mPoint).getNormal(normal);
    v[3] = addSupport(normal);
    v[4] = addSupport(-normal);
    if (!v[3] || !v[4] || !allocFaces(0, 6)) return true;
    buildBipyramid(faces, v);
    return finishStart(faces, 6);
  }
  if (n == 2) {
    ZeVector3 e = v[1]->mPoint - v[0]->mPoint;
    ZeVector3 ae = ZeGeomMath::vabs(e);
    ZeVector3 c = ae.x < ae.y && ae.x < ae.z    ? ZeVector3(1, 0, 0)
                  : ae.y <= ae.x && ae.y < ae.z ? ZeVector3(0, 1, 0)
                                                : ZeVector3(0, 0, 1);
    ZeVector3 f = e.cross(c);
    ZeEpaVertex* n1 = addSupport(f);
    ZeEpaVertex* n2 = addSupport(-f);
    // The ring's other two corners lie a quarter turn from e about f, square
    // to the segment like f. Turned by a twelfth about f (unnormalised, as
    // first laid out) they lay near the segment's ends, or on small shapes
    // almost on it, leaving the octahedron flat around the origin.
    const ZeVector3 g = ZeGeomMath::normalizeOrKeep(f).cross(e);
    ZeEpaVertex* n3 = addSupport(g);
    ZeEpaVertex* n4 = addSupport(-g);
    if (!n1 || !n2 || !n3 || !n4 || !allocFaces(0, 8)) return true;
    buildOctahedron(faces, v[0], v[1], n1, n2, n3, n4);
    return finishStart(faces, 8);
  }
  return true;
}

void ZeCollisionEpa::removeFace(ZeEpaFace* face) {
  for (u32 k = 0; k < 3; ++k) {
    ZeEpaFace* n = face->mAdjacent[k];
    if (n && n->mAdjacent[face->mAdjacentEdge[k]] == face) n->mAdjacent[face->mAdjacentEdge[k]] = nullptr;
  }
  face->mObsolete = true;
}

bool ZeCollisionEpa::isVisible(const ZeEpaFace* face, const ZeVector3& w) const {
  return face->mOutward.dot(w - face->mVertex[0]->mPoint) > 0;
}

void ZeCollisionEpa::walkHorizon(ZeEpaFace* face, u32 edge, ZeEpaVertex* w, NodeList& list) {
  u32 top = 0;
  mStack[top++] = {face, edge};
  while (top > 0 && !mbExhausted) {
    StackPair pair = mStack[--top];
    ZeEpaFace* n = pair.mpFace->mAdjacent[pair.mEdge];
    // A cleared link names a neighbour removed earlier in this step: the edge
    // lies inside the removed region. Ending the walk there would leave the
    // rest of the horizon without faces, a hole in the polytope.
    if (!n || n->mObsolete) continue;
    u32 j = pair.mpFace->mAdjacentEdge[pair.mEdge];
    if (!isVisible(n, w->mPoint)) {
      addHorizonFace(pair.mpFace, pair.mEdge, w, list);
      continue;
    }
    removeFace(n);
    if (top + 2 > kStackPairs) {  // the walk would outgrow its stack
      mbExhausted = true;
      return;
    }
    mStack[top++] = {n, (j + 2) % 3};
    mStack[top++] = {n, (j + 1) % 3};
  }
}

void ZeCollisionEpa::addHorizonFace(ZeEpaFace* face, u32 edge, ZeEpaVertex* w, NodeList& list) {
  ZeEpaFace* n = face->mAdjacent[edge];
  u32 j = face->mAdjacentEdge[edge];
  ZeEpaFace* q = allocFace();
  if (!q) return;
  // The new face runs along the horizon edge against N's direction, as two
  // faces of one closed surface do: its orientation follows from N's. Tested
  // against the origin instead, a face nearly in line with its neighbour can
  // come out folded back over it, leaving a seam the links cannot close.
  q->mVertex[0] = w;
  q->mVertex[1] = n->mVertex[(j + 1) % 3];
  q->mVertex[2] = n->mVertex[j];
  for (u32 k = 0; k < 3; ++k) {
    if ((q->mVertex[k]->mPoint - q->mVertex[(k + 1) % 3]->mPoint).lengthSq() < mDegenerateSq) {
      mDeadFaces.pushFront(q);  // dropped: recycled rather than lost
      return;
    }
  }
  computeFace(q, faceNormal(q));
  q->mAdjacent[1] = n;
  q->mAdjacentEdge[1] = u8(j);
  face->mAdjacent[edge] = nullptr;
  n->mAdjacent[j] = q;
  n->mAdjacentEdge[j] = 1;
  NodeList::Node* pos = list.getHead();
  const f32 distance = q->mPlaneDistance;
  while (pos && pos->mKey <= distance) pos = pos->mpNext;
  if (!list.insertBefore(pos, q, distance)) mbExhausted = true;
}

void ZeCollisionEpa::linkNewFace(ZeEpaFace* c, NodeList& list) {
  bool linked0 = c->mAdjacent[0] != nullptr, linked2 = c->mAdjacent[2] != nullptr;
  for (NodeList::Node* node = list.getHead(); node && !(linked0 && linked2); node = node->mpNext) {
    ZeEpaFace* q = static_cast<ZeEpaFace*>(node->mpItem);
    u32 ce, qe;
    if (c->mVertex[1] == q->mVertex[1])
      ce = 0, qe = 0;
    else if (c->mVertex[1] == q->mVertex[2])
      ce = 0, qe = 2;
    else if (c->mVertex[2] == q->mVertex[1])
      ce = 2, qe = 0;
    else if (c->mVertex[2] == q->mVertex[2])
      ce = 2, qe = 2;
    else
      continue;
    c->mAdjacent[ce] = q;
    c->mAdjacentEdge[ce] = u8(qe);
    q->mAdjacent[qe] = c;
    q->mAdjacentEdge[qe] = u8(ce);
    (ce == 0 ? linked0 : linked2) = true;
  }
}

bool ZeCollisionEpa::computePenetration(ZeVector3& v, ZeTriangle* triangleA, ZeTriangle* triangleB) {
  mIterations = 0;
  f32 best = FLT_MAX;
  ZeEpaFace* current = nullptr;
  v = {0, 0, 0};
  while (!mbExhausted) {
    ZeEpaFace* face = static_cast<ZeEpaFace*>(mFaces.popFront());
    while (face && face->mObsolete) {
      mDeadFaces.pushFront(face);
      face = static_cast<ZeEpaFace*>(mFaces.popFront());
    }
    if (!face) break;
    const f32 distance = face->mPlaneDistance;
    if (distance > best) break;
    // A face without area (two corners at one point, as when a starting
    // support point repeats a corner) has no direction to grow in: it leaves
    // the queue and its neighbours cover it.
    const ZeVector3& n = face->mOutward;
    if (n.x == 0 && n.y == 0 && n.z == 0) continue;
    v = n * std::max(distance, 0.0f);
    current = face;
    ZeEpaVertex w;
    supportVertex(n, w);
    removeFace(face);
    // The support plane's distance along the face's normal: within a factor
    // √1.1 of the face's own, or within the overlap bound of it, the face is
    // the answer.
    const f32 reach = n.dot(w.mPoint);
    if ((distance >= 0 && reach * reach <= 1.1f * distance * distance) || reach - distance <= mZeroDistance) break;
    ZeEpaVertex* vertex = newVertex(true);
    if (!vertex) break;
    *vertex = w;
    NodeList fresh;
    fresh.bind(&mArena);
    for (u32 edge = 0; edge < 3 && !mbExhausted; ++edge) walkHorizon(face, edge, vertex, fresh);
    if (mbExhausted) break;
    mDeadFaces.pushFront(face);
    NodeList::Node* pos = mFaces.getHead();
    while (ZeEpaFace* c = static_cast<ZeEpaFace*>(fresh.popFront())) {
      linkNewFace(c, fresh);
      const f32 key = c->mPlaneDistance;
      while (pos && pos->mKey <= key) pos = pos->mpNext;
      if (!mFaces.insertBefore(pos, c, key)) mbExhausted = true;
    }
    if (++mIterations == kMaxIterations) break;
    best = reach;
  }
  if (!current) return false;
  if (triangleA)
    triangleA->set(current->mVertex[0]->mPointA, current->mVertex[1]->mPointA, current->mVertex[2]->mPointA);
  if (triangleB)
    triangleB->set(current->mVertex[0]->mPointB, current->mVertex[1]->mPointB, current->mVertex[2]->mPointB);
  return true;
}
