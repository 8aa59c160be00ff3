// Position adjustment that follows moving parts of the stage: a body that
// meets a lift or platform is carried with the part's motion, adjusted in the
// part's own frame, then settled against the whole stage.
#include "geometry/collision/sCollisionQuery.h"
#include "geometry/collision/sCollisionQueryShapes.h"

namespace cs = sCollisionShapes;

namespace {

// Contact distances are negative while shapes overlap, so a pass counts as deep when its distance
// is below this: -0.1 passes, -0.05 does not.
constexpr f32 kSqueezeNodeDepth = -0.0625f;
constexpr f32 kSqueezeStageDepth = -0.01171875f;
constexpr f32 kCarriedAxisSlack = 0.01f;
// Compared with a squared length, so it stands for a distance of 0.01.
constexpr f32 kSettledSq = 1e-4f;
constexpr u32 kFlagsNodesOnly = 11;
constexpr u32 kFlagsStageOnly = 7;
// The squeezed variant below is this mask without bit 8 (13 - 8 = 5).
constexpr u32 kFlagsMovingFree = 13;
constexpr u32 kFlagsMovingFreeSqueezed = 5;
constexpr u32 kFlagsNoFreeMoving = 14;

// Every kind other than a sphere is read as a capsule, so callers must pass one of these two.
f32 radiusOfShape(const ZeGeometry* shape) {
  return shape->mType == ZeGeometry::kKindSphere ? cs::sphereOf(shape).radius() : cs::capsuleOf(shape).r;
}

// Puts the caller's parameter record and working record back on every return.
struct MovingLoopRestore {
  sCollision::QueryCallbacks* mpCallbacks;
  sCollision::ScrColInfoBasic* mpWork;
  const sCollision::QueryInfo* mpInfo;
  ~MovingLoopRestore() {
    mpCallbacks->mpQueryInfo = mpInfo;
    mpCallbacks->mpInfo = mpWork;
    mpWork->mpQueryInfo = mpInfo;
  }
};

}  // namespace

u32 sCollision::adjustSphereMoving(const ZeSphere& sphere, const ZeVector3& start, ZeVector3& end,
                                   const QueryInfo* settings) {
  // With no moving part registered there is no motion to follow, and the plain adjustment answers
  // alone.
  if (mTotalMovingScrNum == 0) return adjustSphere(settings, start, end, sphere);
  ZeGeomSphere world, local;
  // The world shape stays as given, while the frame callbacks overwrite the local one for each
  // part. Its centre is an offset from the start position, not a world point.
  world.mSphere = local.mSphere = sphere;
  ScrColInfoAdjustPosition work(&local, &world, end - start, start, settings->mCastSkin, settings->mVerticalSnap);
  work.mpQueryInfo = settings;
  QueryCallbacks callbacks(this, &sCollision::sphereCastNearest, &sCollision::sphereCastToLocalMoving,
                           &sCollision::sphereCastCopy, &sCollision::nodeCastConvex, settings);
  callbacks.mpInfo = &work;
  callbacks.mNormalInPartFrame = 1;
  // The copying callback is handed over separately: the loop installs it while start and move are
  // already in the part's frame, where another transform would apply the part's matrices twice.
  return adjustMovingLoop(end, start, &work, &callbacks, &sCollision::sphereCastCopy);
}

u32 sCollision::adjustCapsuleMoving(const ZeCapsule& capsule, const ZeVector3& start, ZeVector3& end,
                                    const QueryInfo* settings) {
  if (mTotalMovingScrNum == 0) return adjustCapsule(settings, start, end, capsule);
  ZeGeomCapsule world, local;
  // Both axis ends are offsets from the start position. On entering a part they are turned by the
  // inverse of its start matrix alone, so the capsule keeps one orientation through the local
  // sweep.
  world.mCapsule = local.mCapsule = capsule;
  ScrColInfoAdjustPosition work(&local, &world, end - start, start, settings->mCastSkin, settings->mVerticalSnap);
  work.mpQueryInfo = settings;
  QueryCallbacks callbacks(this, &sCollision::capsuleCastNearest, &sCollision::capsuleCastToLocalMoving,
                           &sCollision::capsuleCastCopy, &sCollision::nodeCastConvex, settings);
  callbacks.mpInfo = &work;
  callbacks.mNormalInPartFrame = 1;
  return adjustMovingLoop(end, start, &work, &callbacks, &sCollision::capsuleCastCopy);
}

// Tells whether the body is caught between nodes and the rest of the stage. One set pushes it out
// of a deep overlap at the start, then the path of that push is tested against the other set.
// Returns 1 when the nodes push first, 2 when the stage does, 0 when neither order meets both.
u32 sCollision::checkSqueeze(ZeVector3& end, const ZeVector3& start, QueryCallbacks* callbacks,
                             ScrColInfoAdjustPosition* work) {
  const ZeVector3 savedEnd = end;
  const ZeVector3 savedStart = work->mStart, savedLocalStart = work->mLocalStart;
  const ZeVector3 savedMove = work->mMove, savedLocalMove = work->mLocalMove;
  const QueryInfo* savedInfo = callbacks->mpQueryInfo;
  // One pass from `from` to `to` (to adjusted in place) on the installed copy.
  auto pass = [&](const ZeVector3& from, ZeVector3& to) -> u32 {
    work->setStartMove(to - from, from);
    return adjustLoop(to, from, callbacks, &sCollision::traverseAll, work);
  };
  u32 answer = 0;
  QueryInfo copy = *savedInfo;
  copy.mAdjustPassLimit = 1;
  copy.mTraverseFlags = kFlagsNodesOnly;
  callbacks->mpQueryInfo = &copy;
  // Start and target coincide, so the first pass has no movement of its own and its result shows
  // just the push out of an overlap.
  ZeVector3 pushed = start;
  if (pass(start, pushed) && work->mContact.distance < kSqueezeNodeDepth) {
    copy.mTraverseFlags = kFlagsStageOnly;
    if (pass(start, pushed)) answer = 1;
  }
  if (answer == 0) {
    // The callbacks still point at this copy, so refilling it is enough. The target returns to the
    // start because the first attempt may have moved it.
    copy = *savedInfo;
    copy.mAdjustPassLimit = 1;
    copy.mTraverseFlags = kFlagsStageOnly;
    pushed = start;
    if (pass(start, pushed) && work->mContact.distance < kSqueezeStageDepth) {
      copy.mTraverseFlags = kFlagsNodesOnly;
      if (pass(start, pushed)) answer = 2;
    }
  }
  // Start, move and settings go back, but the contact and hit of the last pass remain in the
  // record; the caller has to reset them before its own search.
  end = savedEnd;
  work->mStart = savedStart;
  work->mLocalStart = savedLocalStart;
  work->mMove = savedMove;
  work->mLocalMove = savedLocalMove;
  // The copy ends with this function, so the pointer to it must be replaced before returning.
  callbacks->mpQueryInfo = savedInfo;
  callbacks->mpInfo = work;
  return answer;
}

// Finds the first moving part in the way, then repeats rounds of adjusting in its frame, following
// its motion and settling in the stage. The end position is changed in place; the answer is
// nonzero when some adjustment took effect. Without a free job slot it returns 0 and leaves the
// end as it was.
u32 sCollision::adjustMovingLoop(ZeVector3& end, const ZeVector3& start, ScrColInfoAdjustPosition* work,
                                 QueryCallbacks* callbacks,
                                 u32 (sCollision::*leave)(ZeGeometry* bounds, HitRecord& hit, ScrColInfoBasic* info)) {
  u32 t;
  if (!takeJobSlot(t)) return 0;
  const ZeGeometry* shape = work->mpShape;
  const bool sphere = shape->mType == ZeGeometry::kKindSphere;
  auto adjustIn = [&](const ZeGeometry* s, const ZeVector3& from, ZeVector3& to, TraverseFunc driver) -> u32 {
    const u32 answer = s->mType == ZeGeometry::kKindSphere
                           ? adjustSphereWith(cs::sphereOf(s), from, to, callbacks, driver)
                           : adjustCapsuleWith(cs::capsuleOf(s), from, to, callbacks, driver);
    // Later steps reach the record through the callbacks, so it is installed again after each
    // adjustment.
    callbacks->mpInfo = work;
    return answer;
  };
  // 1-3: the swept box, the two settings copies and the squeeze test.
  ZeGeomAABB box;
  box.mAABB = sphere ? getSphereCastBox(work->mStart, work->mMove, cs::sphereOf(shape))
                     : getCapsuleCastBox(work->mStart, work->mMove, cs::capsuleOf(shape));
  const QueryInfo* callerInfo = callbacks->mpQueryInfo;
  // The settings copies are locals, and the callbacks must not point at them after a return. The
  // enter callback is not covered here: it has to be put back by hand on each path that swaps it.
  MovingLoopRestore restore{callbacks, work, callerInfo};
  // The first copy is retuned from step to step; the second keeps the caller's values, less the
  // nodes when squeezed, for the closing overlap checks.
  QueryInfo a = *callerInfo, b = *callerInfo;
  ZeVector3 start0 = start;
  // A limit of 0 means no count, leaving just the fixed round cap. A limit of 2 allows three
  // rounds, since the count is tested before it is lowered.
  const bool limited = a.mAdjustPassLimit != 0;
  u32 count = a.mAdjustPassLimit;
  callbacks->mpQueryInfo = &a;
  const u32 squeeze = checkSqueeze(end, start, callbacks, work);
  if (squeeze) b.mTraverseFlags &= ~u32(QueryInfo::kTraverseNodes);
  a.mTraverseFlags = squeeze ? kFlagsMovingFreeSqueezed : kFlagsMovingFree;
  // 4-5: the nearest contact with a moving part that is not reset, if any.
  work->resetHit();
  work->mLocalStart = work->mStart;
  work->mLocalMove = work->mMove;
  work->mpQueryInfo = &a;
  callbacks->mpInfo = work;
  traverseAll(&box, callbacks);
  // This is a reference into the record, not a copy, so it changes with the record's hit.
  const HitRecord& found = work->mHit;
  if (!work->mCastHit || found.mpNode || found.mHandle == kHandleNone || !found.mMoving || found.mReset)
    return adjustShape(shape, callerInfo, end, start);
  // 6: a contact near the start of the move is carried with the part first.
  const f32 radius = radiusOfShape(shape);
  if (work->mContact.time < mAdjPosMvSkipEpsilon) {
    const ZeVector3 push = work->mContact.normal * work->mContact.distance;
    // Takes a world point into the part at its start pose and out again at its end pose. For a
    // part that slides from x = 0 to x = 2, a point at x = 5 lands at 7.
    const ZeMatrix motion = ZeGeomMath::inverse(found.mStart) * found.mEnd;
    const ZeVector3 carriedEnd = cs::mapPoint(end + push, motion);
    const ZeVector3 carriedStart = cs::mapPoint(start + push, motion);
    end = carriedEnd;
    start0 = carriedStart;
    // With radius 0.5, a carry of 0.3 (0.09 against 0.25) allows the full traversal, while 0.6
    // (0.36) uses the narrower mask.
    a.mTraverseFlags = (carriedStart - (start + push)).lengthSq() <= radius * radius ? QueryInfo::kTraverseAll
                                                                                      : kFlagsNoFreeMoving;
    // Tries the way from the original start to the carried end on a scratch copy. If nothing is
    // met, the carry stands and one last adjustment finishes; otherwise the rounds begin from the
    // untried carried end.
    ZeVector3 trial = carriedEnd;
    if (adjustShape(shape, &a, trial, start) == 0) return adjustShape(shape, &b, end, carriedStart);
  }
  // 7: adjust in the part's frame, follow its motion, settle in the stage.
  u32 result = 0;
  // Not cleared between rounds, so a touch in an early round still shows in the final answer.
  u32 local = 0;
  Node* node = found.mpNode;
  const QueryCallbacks::FrameFunc enter = callbacks->enterCallback;
  for (u32 round = 0;; ++round) {
    if (round >= kAdjustPassCap) {
      report("sCollision: moving adjustment stopped after %u rounds", kAdjustPassCap);
      return result;
    }
    const ZeVector3 endPrev = end;
    const HitRecord hit = work->mHit;
    mCurrentSbc[t] = hit.mEntry;
    mCurrentParts[t] = hit.mPart;
    mCurrentNode[t] = node;
    (this->*enter)(&box, work->mHit, work);
    // The enter callback maps the start by the part's start pose and the end by its end pose,
    // which makes the move relative to the part. A body resting at y = 5 on a lift rising from 0
    // to 1 gets a local move of -1 in y.
    const ZeVector3 localStart = work->mLocalStart;
    ZeVector3 localEnd = localStart + work->mLocalMove;
    work->mStart = localStart;
    work->mMove = work->mLocalMove = localEnd - localStart;
    callbacks->enterCallback = leave;
    a.mPartFrame = 1;
    const TraverseFunc driver = node ? &sCollision::retestCurrentNode : &sCollision::retestCurrentParts;
    const ZeVector3 localEndRaw = localEnd;
    // No contact with the part in its own frame ends the rounds, and the closing overlap check
    // after the loop decides the rest.
    if (adjustIn(work->mpLocalShape, localStart, localEnd, driver) == 0) {
      callbacks->enterCallback = enter;
      break;
    }
    bool keep[3];
    const ZeVector3 adjustedWorld = cs::mapPoint(localEnd, hit.mEnd);
    const ZeVector3 rawWorld = cs::mapPoint(localEndRaw, hit.mEnd);
    // Marks the world axes on which the part shifted the end by more than the slack; they are
    // exempt from the carrying below. A shift of 1.02 in y marks y, one of 0.004 in x leaves x
    // free to follow.
    for (int i = 0; i < 3; ++i) keep[i] = std::fabs(adjustedWorld[i] - rawWorld[i]) > kCarriedAxisSlack;
    ZeMatrix rotation = ZeGeomMath::inverse(hit.mStart);
    rotation.m[3] = {0, 0, 0, 1};
    ZeVector3 target = cs::mapPoint(localEnd, rotation * hit.mEnd);
    for (int i = 0; i < 3; ++i)
      if (keep[i]) target[i] = localEnd[i];
    work->mStart = work->mLocalStart = localEnd;
    work->mMove = work->mLocalMove = target - localEnd;
    a.mAdjustPassLimit = 1;
    a.mTraverseFlags = kFlagsMovingFree;
    local |= adjustIn(work->mpLocalShape, localEnd, target, driver);
    a.mPartFrame = 0;
    const ZeVector3 p = cs::mapPoint(target, hit.mEnd);
    // Back in world space, the free axes are swept on by the part's translation. For (0.3, 1, 0)
    // with y marked, the target is p + (0.3, 0, 0).
    ZeVector3 t1 = p + (ZeGeomMath::row(hit.mEnd, 3) - ZeGeomMath::row(hit.mStart, 3));
    for (int i = 0; i < 3; ++i)
      if (keep[i]) t1[i] = p[i];
    work->mStart = work->mLocalStart = p;
    work->mMove = work->mLocalMove = t1 - p;
    // The start is a world position again, so the transforming callback must return before the
    // part is tested once more.
    callbacks->enterCallback = enter;
    local |= adjustIn(shape, p, t1, driver);
    end = t1;
    // The single-pass limit and narrow mask served the carrying steps; settling needs the full
    // limit and traversal.
    a.mAdjustPassLimit = b.mAdjustPassLimit;
    a.mTraverseFlags = QueryInfo::kTraverseAll;
    work->mHit.mpNode = nullptr;
    work->mNodeOverlap = 0;
    const u32 settled = adjustShape(shape, &a, end, start0);
    // A sweep of zero length asks whether the body still overlaps something. Its corrected
    // position is dropped: an overlap starts another round from the current end.
    ZeVector3 still = end;
    const u32 overlapping = adjustShape(shape, &b, still, end);
    if (overlapping != 0) {
      if (limited) {
        if (count == 0) return result;
        --count;
      }
      start0 = end;
      continue;
    }
    result |= settled | local;
    if (settled == 0) {
      end = t1;
      return result;
    }
    work->mStart = end;
    work->mMove = ZeVector3();
    // A round that changed the end by 0.008 (6.4e-5 squared) stops here, while 0.02 (4e-4) goes on
    // if the count allows.
    if ((endPrev - end).lengthSq() < kSettledSq) return result;
    if (limited) {
      if (count == 0) return result;
      --count;
    }
  }
  // Reached only through the break above: a last zero-length adjustment pushes the body out of
  // what it still overlaps.
  ZeVector3 settledEnd = end;
  result |= adjustShape(shape, &b, settledEnd, end);
  end = settledEnd;
  return result;
}
