// Stand-ins for operations of the collision system that land with the
// collider and node work: the branch links and queries answer for the stage
// alone until then. Removed when the real definitions arrive.
#include "geometry/collision/sCollisionCollider.h"
#include "geometry/collision/sCollisionQuery.h"

u32 sCollision::Collider::queryDynamic(QueryCallbacks*) { return 0; }

void sCollision::getTriangleLocal(const HitRecord& hit, ZeTriangle& out) const {
  const u16* v = hit.mpTriangle->mVertex;
  out.set(hit.mpVertices[v[0]], hit.mpVertices[v[1]], hit.mpVertices[v[2]]);
}

void sCollision::getTriangleWorld(const HitRecord& hit, ZeTriangle& out) const {
  getTriangleLocal(hit, out);
  out.set(hit.mEnd.transformPoint(out.p0), hit.mEnd.transformPoint(out.p1), hit.mEnd.transformPoint(out.p2));
}

bool sCollision::prepareNodeHit(QueryCallbacks*, Node*, ScrColInfoBasic*, HitRecord&) { return false; }
u8 sCollision::nodeCheckOverlap(QueryCallbacks*, Node*, ScrColInfoBasic*) { return 0; }
u8 sCollision::nodeFindSegment(QueryCallbacks*, Node*, ScrColInfoBasic*) { return 0; }
u8 sCollision::nodeSweepSphere(QueryCallbacks*, Node*, ScrColInfoBasic*) { return 0; }
u8 sCollision::nodeCastConvex(QueryCallbacks*, Node*, ScrColInfoBasic*) { return 0; }
u8 sCollision::nodeForward(QueryCallbacks*, Node*, ScrColInfoBasic*) { return 0; }
