// The two traversal drivers of every stage query: which entries, parts and
// node lists are visited, how each is culled, and the per-thread scratch
// shapes and selectors that let queries run on every job thread at once.
#include <cstring>

#include "core/app/sMain.h"
#include "geometry/ZeGeom.h"
#include "geometry/ZeGeomAABB.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/ZeGeomMath.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/ZeGeomSphere.h"
#include "geometry/ZeGeomTriangle.h"
#include "geometry/collision/sCollisionCollider.h"
#include "geometry/collision/sCollisionQuery.h"
#include "geometry/collision/sCollisionSbc.h"

namespace {

// Widens a box on every side before a capsule test, so a box from 0 to 1 is tested as -0.001 to
// 1.001.
constexpr f32 kCapsuleBoxGrow = 0.001f;
// Depths keep scratch shapes apart that are alive at the same time on one thread. A tree visit
// copies its shape at one depth and searchMovingPart copies that again at another, so sharing a
// number between nested steps would overwrite a shape still in use.
constexpr u32 kScratchBounds = 0;
constexpr u32 kScratchCast = 1;
constexpr u32 kScratchTreeItem = 3;
constexpr u32 kScratchPartFrame = 5;

// The callbacks pointer itself must be valid; only its query info may be missing.
const sCollision::QueryInfo& queryInfoOf(const sCollision::QueryCallbacks* callbacks) {
  return callbacks->mpQueryInfo ? *callbacks->mpQueryInfo : sCollision::QueryInfo::kDefault;
}

void zeroBoxW(ZeGeometry* shape) {
  if (shape && shape->mType == ZeGeometry::kKindAABB) {
    ZeAABB& box = static_cast<ZeGeomAABB*>(shape)->mAABB;
    box.min.w = 0;
    box.max.w = 0;
  }
}

// One visit of the moving-parts tree: the query's callback record and the
// scratch slot of its thread.
struct TraverseTreeVisit {
  sCollision* mpSystem;
  sCollision::QueryCallbacks* mpCallbacks;
  const ZeGeometry* mpShape;
  u32 mSlot;
};

}  // namespace

// The slot indexes the per-thread state of a query: scratch shapes, visited flags, and the current
// entry, part and node. A thread number outside 0 to kJobSlotNum - 1 is reported and refused, and
// slot is then left unset.
bool sCollision::takeJobSlot(u32& slot) {
  const s32 no = sMain::getJobThreadNo();
  if (no < 0 || no >= s32(kJobSlotNum)) {
    report("sCollision: query refused on a thread without a job slot (%d)", no);
    return false;
  }
  slot = u32(no);
  return true;
}

// Copies a shape into the thread's scratch storage and moves its points by the offset, leaving
// radii alone. The caller does not own the result. Null means there is no scratch shape or the
// kind has no case here, so callers must check it.
ZeGeometry* sCollision::copyToScratch(const ZeGeometry* shape, u32 depth, u32 slot, const ZeVector3& offset) {
  ZeGeometry* out = getScratch(shape->mType, depth, slot);
  if (!out) return nullptr;
  switch (shape->mType) {
    case ZeGeometry::kKindLineSegment: {
      const ZeSegment& s = static_cast<const ZeGeomLineSegment*>(shape)->mSegment;
      static_cast<ZeGeomLineSegment*>(out)->mSegment = ZeSegment(s.a + offset, s.b + offset);
      break;
    }
    case ZeGeometry::kKindSphere: {
      const ZeSphere& s = static_cast<const ZeGeomSphere*>(shape)->mSphere;
      static_cast<ZeGeomSphere*>(out)->mSphere = ZeSphere(s.c + offset, s.radius());
      break;
    }
    case ZeGeometry::kKindCapsule: {
      const ZeCapsule& c = static_cast<const ZeGeomCapsule*>(shape)->mCapsule;
      static_cast<ZeGeomCapsule*>(out)->mCapsule = ZeCapsule(c.p0 + offset, c.p1 + offset, c.r);
      break;
    }
    case ZeGeometry::kKindAABB: {
      const ZeAABB& b = static_cast<const ZeGeomAABB*>(shape)->mAABB;
      static_cast<ZeGeomAABB*>(out)->mAABB = ZeAABB(b.min + offset, b.max + offset);
      break;
    }
    case ZeGeometry::kKindOBB: {
      ZeOBB box = static_cast<const ZeGeomOBB*>(shape)->mOBB;
      // Row 3 of the matrix holds the box's position, so only its x, y and z take the offset; the
      // axes and the w value stay as they were.
      box.m.m[3] = {box.m.m[3].x + offset.x, box.m.m[3].y + offset.y, box.m.m[3].z + offset.z, box.m.m[3].w};
      static_cast<ZeGeomOBB*>(out)->mOBB = box;
      break;
    }
    case ZeGeometry::kKindTriangle: {
      const ZeTriangle& t = static_cast<const ZeGeomTriangle*>(shape)->mTriangle;
      static_cast<ZeGeomTriangle*>(out)->mTriangle = ZeTriangle(t.p0 + offset, t.p1 + offset, t.p2 + offset);
      break;
    }
    default:
      return nullptr;
  }
  return out;
}

// Chooses the shape used for culling and walking. Short segments and all capsules become
// axis-aligned boxes, longer segments stay segments, and other kinds are copied as they are. The
// input shape is never changed.
ZeGeometry* sCollision::getBoundsForm(const ZeGeometry* shape, u32 slot) {
  if (shape->mType == ZeGeometry::kKindLineSegment) {
    const ZeSegment& s = static_cast<const ZeGeomLineSegment*>(shape)->mSegment;
    // Compares squared lengths, so mRayLengthSq must be a square as well. With a limit of 25, a
    // segment from (0,0,0) to (3,4,0) still becomes a box.
    if ((s.b - s.a).lengthSq() <= mRayLengthSq) {
      auto* box = static_cast<ZeGeomAABB*>(getScratch(ZeGeometry::kKindAABB, kScratchBounds, slot));
      box->mAABB = ZeAABB(ZeGeomMath::vmin(s.a, s.b), ZeGeomMath::vmax(s.a, s.b));
      return box;
    }
  } else if (shape->mType == ZeGeometry::kKindCapsule) {
    const ZeCapsule& c = static_cast<const ZeGeomCapsule*>(shape)->mCapsule;
    auto* box = static_cast<ZeGeomAABB*>(getScratch(ZeGeometry::kKindAABB, kScratchBounds, slot));
    const ZeVector3 r(c.r, c.r, c.r);
    // For ends (0,0,0) and (0,2,0) with radius 0.5 the box runs from (-0.5,-0.5,-0.5) to
    // (0.5,2.5,0.5).
    box->mAABB = ZeAABB(ZeGeomMath::vmin(c.p0, c.p1) - r, ZeGeomMath::vmax(c.p0, c.p1) + r);
    return box;
  }
  ZeGeometry* copy = copyToScratch(shape, kScratchBounds, slot, ZeVector3());
  zeroBoxW(copy);
  return copy;
}

// Culling test between a box and a query shape. Kinds without a case answer true, so they go on to
// the finer tests instead of being dropped.
bool sCollision::testBoxBounds(const ZeAABB& box, const ZeGeometry* bounds) {
  switch (bounds->mType) {
    case ZeGeometry::kKindLineSegment:
      return testSegmentBox(box, static_cast<const ZeGeomLineSegment*>(bounds)->mSegment);
    case ZeGeometry::kKindSphere:
      return ZeGeom::testAABBSphere(box, static_cast<const ZeGeomSphere*>(bounds)->mSphere);
    // Capsules reach this case through the moving-parts tree, whose visits start from the original
    // shape and not from getBoundsForm.
    case ZeGeometry::kKindCapsule: {
      const ZeCapsule& c = static_cast<const ZeGeomCapsule*>(bounds)->mCapsule;
      const ZeVector3 g(kCapsuleBoxGrow, kCapsuleBoxGrow, kCapsuleBoxGrow);
      const ZeAABB grown(box.min - g, box.max + g);
      // With both ends equal the capsule has no axis direction, so it is tested as a sphere.
      if (c.p0 == c.p1) return ZeGeom::testAABBSphere(grown, ZeSphere(c.p0, c.r));
      return ZeGeom::testAABBCapsule(grown, c);
    }
    case ZeGeometry::kKindAABB: {
      const ZeAABB& b = static_cast<const ZeGeomAABB*>(bounds)->mAABB;
      return !(box.min.x > b.max.x || box.min.y > b.max.y || box.min.z > b.max.z || b.min.x > box.max.x ||
               b.min.y > box.max.y || b.min.z > box.max.z);
    }
    case ZeGeometry::kKindOBB:
      return ZeGeom::testAABBOBB(box, static_cast<const ZeGeomOBB*>(bounds)->mOBB);
    default:
      return true;
  }
}

// Searches one moving part in its own frame: the bounds are moved into the
// part's frame by the enter callback, culled by the part's box, then its
// triangle tree is walked.
static u32 searchMovingPart(sCollision* system, sCollision::Sbc* entry, sCollision::Sbc::Parts* part,
                            const ZeGeometry* bounds, sCollision::QueryCallbacks* callbacks, u32 slot) {
  u8* visited = entry->getVisited(slot);
  const u32 index = part->mPartsIndex;
  // The visited flags hold one byte per part, so the index must be below the part count. A part
  // already marked answers 0, which limits it to one search until the flags are cleared.
  if (!visited || index >= entry->getPartsNum() || visited[index]) return 0;
  visited[index] = 1;
  if (!part->mActive || !part->mpPartsInfo) return 0;
  ZeAABB localBox = part->getLocalBox();
  localBox.min.w = localBox.max.w = 0;
  sCollision::HitRecord hit;
  // The hit record carries the part's matrices for the end and start numbers set for this thread;
  // the enter callback receives it along with the shape.
  hit.init(sCollision::makeHandle(entry->mIndexID), entry->mIndexID, index, index, part->mpPartsInfo,
           part->mMoving, part->mMatResetSet, part->getMatrix(system->mMatEndNo[slot]),
           part->getMatrix(system->mMatStartNo[slot]));
  // The enter callback may rewrite the shape, so it gets a copy. The caller's bounds must stay as
  // they are for the next part.
  ZeGeometry* copy = system->copyToScratch(bounds, kScratchPartFrame, slot, ZeVector3());
  if (!copy) return 0;
  if (callbacks->mpUser && callbacks->enterCallback) callbacks->callEnter(copy, hit);
  // Runs again after the callback because the callback may have written new corner values.
  zeroBoxW(copy);
  if (!sCollision::testBoxBounds(localBox, copy)) return 0;
  // Remembered for retestCurrentParts, and set only for a part that passed the box test.
  system->mCurrentParts[slot] = index;
  return system->walkTriTree(entry, slot, copy, hit, callbacks, false);
}

static u32 traverseTreeItem(void* user, ZeObject* item, void*) {
  auto* visit = static_cast<TraverseTreeVisit*>(user);
  auto* part = static_cast<sCollision::Sbc::Parts*>(item);
  sCollision* system = visit->mpSystem;
  sCollision::Sbc* entry = part->mpOwner;
  if (!entry) return 0;
  const u32 slot = visit->mSlot;
  const u32 remembered = system->mCurrentSbc[slot];
  system->mCurrentSbc[slot] = entry->mIndexID;
  const sCollision::QueryInfo& info = queryInfoOf(visit->mpCallbacks);
  if (!system->filterSbc(entry->mIndexID, info.mTypeMask, info.mGroupMask)) return 0;
  // Copies the query's original shape, so this path tests a capsule as a capsule where the stage
  // loop would use its box.
  ZeGeometry* copy = system->copyToScratch(visit->mpShape, kScratchTreeItem, slot, ZeVector3());
  if (!copy) return 0;
  zeroBoxW(copy);
  const u32 answer = searchMovingPart(system, entry, part, copy, visit->mpCallbacks, slot);
  if (answer == 0) system->mCurrentSbc[slot] = remembered;
  return answer;
}

namespace {

// Runs in three steps: the stage entries one by one, then the moving-parts tree, then the node
// lists. Answers are joined with a bitwise or. With `first` set, the stage loop returns at its
// first non-zero answer; the later steps do not look at it.
u32 traverseDriver(sCollision* system, ZeGeometry* shape, sCollision::QueryCallbacks* callbacks, bool first) {
  u32 slot;
  if (!shape || !sCollision::takeJobSlot(slot)) return 0;
  ZeGeometry* bounds = system->getBoundsForm(shape, slot);
  if (!bounds) return 0;
  const sCollision::QueryInfo& info = queryInfoOf(callbacks);
  const u32 flags = info.mTraverseFlags;
  const u32 kind = bounds->mType;
  // Shapes of other kinds, such as triangles, skip both the static walk and the scan of moving
  // parts in the stage loop.
  const bool walkable = kind == ZeGeometry::kKindLineSegment || kind == ZeGeometry::kKindSphere ||
                        kind == ZeGeometry::kKindCapsule || kind == ZeGeometry::kKindAABB ||
                        kind == ZeGeometry::kKindOBB;
  u32 result = 0;
  const u32 entryNum = system->getSbcNum();
  if (flags & sCollision::QueryInfo::kTraverseStage) {
    for (u32 i = 0; i < entryNum; ++i) {
      sCollision::Sbc* entry = system->getSbc(i);
      if (!entry || !entry->isActive() || !(entry->mType & info.mTypeMask) || !entry->matchesGroup(info.mGroupMask))
        continue;
      rCollision* mesh = entry->getResource();
      if (!mesh) continue;
      const u32 movingNum = entry->getMovingPartsNum();
      // The mesh bounds can rule out an entry only when nothing in it moves, because a moving part
      // may have left them.
      if (movingNum == 0) {
        ZeAABB box = mesh->getBounds();
        box.min.w = box.max.w = 0;
        if (!sCollision::testBoxBounds(box, bounds)) continue;
      }
      system->mCurrentSbc[slot] = i;
      // Must happen before either search of this entry, and also when the scan below is skipped:
      // the tree visits after the loop read the same flags through searchMovingPart.
      if (u8* visited = entry->getVisited(slot)) std::memset(visited, 0, entry->getPartsNum());
      // The static walk needs at least one part that is not moving: with 10 parts and 10 moving
      // there is nothing for it to find.
      if ((flags & sCollision::QueryInfo::kTraverseStatic) && entry->getPartsNum() > movingNum && walkable) {
        result |= system->walkPartsTree(bounds, entry, callbacks, slot, first);
        if (first && result) return result;
      }
      // Scans moving parts one by one only when the moving-parts tree cannot be used. Otherwise
      // the tree query after the loop reaches them, so the two conditions must stay in step.
      if (!(system->isFrameReady() && system->mFlgEnableSbcTree) && walkable) {
        for (u32 m = 0; m < entry->getMovingPartsNum(); ++m) {
          sCollision::Sbc::Parts* part = entry->getMovingPart(m);
          if (!part) continue;
          // A part whose matrix was set by a reset is taken with the static parts; the others need
          // the moving flag.
          const bool take = part->mMatResetSet ? (flags & sCollision::QueryInfo::kTraverseStatic) != 0
                                               : (flags & sCollision::QueryInfo::kTraverseMovingFree) != 0;
          if (!take) continue;
          const u32 answer = searchMovingPart(system, entry, part, bounds, callbacks, slot);
          result |= answer;
          if (first && answer) return result;
        }
      }
    }
  }
  if (system->isFrameReady()) {
    sCollision::cColTree& tree = system->getSbcTree();
    if ((flags & sCollision::QueryInfo::kTraverseStage) && system->mFlgEnableSbcTree && entryNum > 0 &&
        tree.countItems() > 0) {
      ZeAABB box;
      // The tree is searched with the box of the original shape, and each part found is then
      // tested with the shape itself.
      shape->getAABB(box);
      // Lives on this stack frame and only borrows the shape and callbacks, so the visitor must
      // not be kept after the query.
      TraverseTreeVisit visit{system, callbacks, shape, slot};
      sCollision::cColTree::Visitor visitor;
      visitor.mpUser = &visit;
      visitor.mCallback = &traverseTreeItem;
      result |= tree.query(box, &visitor, nullptr);
    }
    if (info.mNodeList && (flags & sCollision::QueryInfo::kTraverseNodes) && system->getCollider())
      result |= system->getCollider()->queryDynamic(callbacks);
  }
  return result;
}

}  // namespace

// Visits everything the query info allows. The result is a mask, not a count: answers 1 and 2 give
// 3.
u32 sCollision::traverseAll(ZeGeometry* shape, QueryCallbacks* callbacks) {
  return traverseDriver(this, shape, callbacks, false);
}

u32 sCollision::traverseFirst(ZeGeometry* shape, QueryCallbacks* callbacks) {
  return traverseDriver(this, shape, callbacks, true);
}

// Searches again the entry and part that the last traversal on this thread left as current, with a
// new shape. It must therefore run on the same job thread as that traversal. The entry filter is
// applied again with the info of these callbacks.
u32 sCollision::retestCurrentParts(ZeGeometry* shape, QueryCallbacks* callbacks) {
  u32 slot;
  if (!shape || !takeJobSlot(slot)) return 0;
  const QueryInfo& info = queryInfoOf(callbacks);
  const u32 index = mCurrentSbc[slot];
  if (!filterSbc(index, info.mTypeMask, info.mGroupMask)) return 0;
  Sbc* entry = getSbc(index);
  Sbc::Parts* part = entry ? entry->getPart(mCurrentParts[slot]) : nullptr;
  if (!part) return 0;
  // The earlier traversal has marked this part as visited, and without clearing the flags
  // searchMovingPart would return 0 at once.
  if (u8* visited = entry->getVisited(slot)) std::memset(visited, 0, entry->getPartsNum());
  ZeGeometry* bounds = getBoundsForm(shape, slot);
  return bounds ? searchMovingPart(this, entry, part, bounds, callbacks, slot) : 0;
}

// Calls the node callback again for this thread's current node. The shape is not used, and
// callbacks must not be null.
u32 sCollision::retestCurrentNode(ZeGeometry*, QueryCallbacks* callbacks) {
  u32 slot;
  if (!takeJobSlot(slot)) return 0;
  if (!(queryInfoOf(callbacks).mTraverseFlags & QueryInfo::kTraverseNodes)) return 0;
  if (!callbacks->mpUser || !callbacks->nodeCallback || !mCurrentNode[slot]) return 0;
  // Keeps the low byte only, so an answer of 0x101 comes back as 1.
  return callbacks->callNode(mCurrentNode[slot]) & 0xFFu;
}

// Builds one shape that covers a whole cast: a capsule for a moving sphere, a box for a moving
// capsule. Other kinds, a missing shape or a thread without a slot give null. The result is
// scratch storage and is overwritten by the next cast of the same kind on this thread.
ZeGeometry* sCollision::getCastBounds(ScrColInfoBasic* info) {
  u32 slot;
  if (!info->mpShape || !takeJobSlot(slot)) return nullptr;
  if (info->mpShape->mType == ZeGeometry::kKindSphere) {
    const ZeSphere& s = static_cast<const ZeGeomSphere*>(info->mpShape)->mSphere;
    auto* out = static_cast<ZeGeomCapsule*>(getScratch(ZeGeometry::kKindCapsule, kScratchCast, slot));
    // The shape's centre is an offset from mStart. A sphere centred at its origin, started at
    // (1,0,0) and moved by (0,0,5), gives a capsule from (1,0,0) to (1,0,5) with the same radius.
    const ZeVector3 c = info->mStart + s.c;
    out->mCapsule = ZeCapsule(c, c + info->mMove, s.radius());
    return out;
  }
  if (info->mpShape->mType == ZeGeometry::kKindCapsule) {
    const ZeCapsule& c = static_cast<const ZeGeomCapsule*>(info->mpShape)->mCapsule;
    auto* out = static_cast<ZeGeomAABB*>(getScratch(ZeGeometry::kKindAABB, kScratchCast, slot));
    const ZeVector3 a0 = info->mStart + c.p0, a1 = info->mStart + c.p1;
    const ZeVector3 b0 = a0 + info->mMove, b1 = a1 + info->mMove;
    const ZeVector3 r(c.r, c.r, c.r);
    // Takes both ends at the start and at the end of the move. Ends (0,0,0) and (0,2,0), radius
    // 0.5, started at the origin and moved by (4,0,0), give a box from (-0.5,-0.5,-0.5) to
    // (4.5,2.5,0.5). The box also holds space the capsule never crosses, so it suits culling and
    // not an exact answer.
    out->mAABB = ZeAABB(ZeGeomMath::vmin(ZeGeomMath::vmin(a0, a1), ZeGeomMath::vmin(b0, b1)) - r,
                        ZeGeomMath::vmax(ZeGeomMath::vmax(a0, a1), ZeGeomMath::vmax(b0, b1)) + r);
    return out;
  }
  return nullptr;
}
