// Members of sCollision that the queries, the position adjustment, the
// traversal and the tree walks add. Included inside the body of sCollision
// (geometry/collision/sCollision.h), so it holds declarations only.
// (No include guard: it is read exactly once, inside that class.)

  struct CollectedHit;
  // A traversal driver: the bounds shape and the callback record.
  using TraverseFunc = u32 (sCollision::*)(ZeGeometry* shape, QueryCallbacks* callbacks);

  // Query records' shared routines (sCollisionQueryInfo.cpp).
  // The slab test of a segment against a box (touching passes).
  static bool testSegmentBox(const ZeAABB& box, const ZeSegment& segment);
  // Overlap of a query shape with a triangle, by the shape's type.
  static bool testShapeTriangle(const ZeGeometry* shape, const ZeTriangle& tri);
  // The swept boxes of a sphere cast (offset and radius) and of a capsule cast
  // (end offsets and radius), from a start and a move.
  static ZeAABB getSphereCastBox(const ZeVector3& start, const ZeVector3& move, const ZeSphere& sphere);
  static ZeAABB getCapsuleCastBox(const ZeVector3& start, const ZeVector3& move, const ZeCapsule& capsule);

  // Queries (sCollisionQuery.cpp).
  bool checkSegment(const ZeSegment& segment, const QueryInfo* info);
  bool checkSegmentWith(const ZeSegment& segment, QueryCallbacks* callbacks);
  bool checkSphere(const ZeSphere& sphere, QueryCallbacks* callbacks);
  bool checkCapsule(const ZeCapsule& capsule, QueryCallbacks* callbacks);
  u32 findSegment(const ZeSegment& segment, u8 acceptBack, HitInfo* hitInfo, const QueryInfo* info);
  u32 findSegmentWith(const ZeSegment& segment, u8 acceptBack, HitInfo* hitInfo, QueryCallbacks* callbacks);
  u32 findSphere(const ZeSphere& sphere, HitInfo* hitInfo, const QueryInfo* info);
  u32 castSphere(ZeVector3& end, const ZeVector3& start, const ZeSphere& sphere, HitInfo* hitInfo,
                 const QueryInfo* info);
  u32 castSphere(ZeVector3& end, const ZeVector3& start, const ZeSphere& sphere, const QueryInfo* info);
  u32 castSphereMoving(ZeVector3& end, const ZeVector3& start, const ZeSphere& sphere, const QueryInfo* info);
  u32 castCapsule(const ZeCapsule& capsule, ZeVector3& end, const ZeVector3& start, HitInfo* hitInfo,
                  QueryCallbacks* callbacks);
  u32 castWith(ZeVector3& end, const ZeVector3& start, QueryCallbacks* callbacks, ScrColInfoCastConvex* info);

  // Query callbacks (sCollisionQueryCallbacks.cpp): triangle and frame families.
  u32 segmentAnyHit(HitRecord& hit, ScrColInfoBasic* info);
  u32 segmentNearest(HitRecord& hit, ScrColInfoBasic* info);
  u32 sphereTouch(HitRecord& hit, ScrColInfoBasic* info);
  u32 capsuleTouch(HitRecord& hit, ScrColInfoBasic* info);
  u32 sphereNearestPlane(HitRecord& hit, ScrColInfoBasic* info);
  u32 segmentToLocal(ZeGeometry* bounds, HitRecord& hit, ScrColInfoBasic* info);
  u32 sphereToLocal(ZeGeometry* bounds, HitRecord& hit, ScrColInfoBasic* info);
  u32 capsuleToLocal(ZeGeometry* bounds, HitRecord& hit, ScrColInfoBasic* info);
  u32 segmentCopy(ZeGeometry* bounds, HitRecord& hit, ScrColInfoBasic* info);
  u32 sphereCopy(ZeGeometry* bounds, HitRecord& hit, ScrColInfoBasic* info);
  u32 capsuleCopy(ZeGeometry* bounds, HitRecord& hit, ScrColInfoBasic* info);
  // Swept sphere (centre c, move m, radius r) against one triangle: the
  // contact (normal into the triangle) and whether it lies off the face.
  static bool sweepSphereTriangle(const ZeTriangle& tri, const ZeVector3& c, const ZeVector3& m, f32 r, u8* edge,
                                  ZeContact* out);

  // Cast, adjustment and fitting callbacks (sCollisionCastCallbacks.cpp).
  u32 sphereCastNearest(HitRecord& hit, ScrColInfoBasic* info);
  u32 sphereCastToLocal(ZeGeometry* bounds, HitRecord& hit, ScrColInfoBasic* info);
  u32 sphereCastToLocalMoving(ZeGeometry* bounds, HitRecord& hit, ScrColInfoBasic* info);
  u32 sphereCastCopy(ZeGeometry* bounds, HitRecord& hit, ScrColInfoBasic* info);
  u32 capsuleCastNearest(HitRecord& hit, ScrColInfoBasic* info);
  u32 capsuleCastToLocal(ZeGeometry* bounds, HitRecord& hit, ScrColInfoBasic* info);
  u32 capsuleCastToLocalMoving(ZeGeometry* bounds, HitRecord& hit, ScrColInfoBasic* info);
  u32 capsuleCastCopy(ZeGeometry* bounds, HitRecord& hit, ScrColInfoBasic* info);
  u32 sphereDistance(HitRecord& hit, ScrColInfoBasic* info);
  u32 capsuleDistance(HitRecord& hit, ScrColInfoBasic* info);
  static bool sweepCapsuleTriangle(const ZeCapsule& capsule, const ZeTriangle& tri, const ZeVector3& m, f32 limit,
                                   f32* travel, ZeContact* out);
  static bool isInsideTriangle(const ZeVector3& p, const ZeTriangle& tri, f32 tolerance);
  // The same with the triangle's unit normal already at hand.
  static bool isInsideTriangle(const ZeVector3& p, const ZeTriangle& tri, const ZeVector3& n, f32 tolerance);
  static bool crossTriangle(const ZeTriangle& tri, const ZeSegment& segment, f32* fraction, ZeVector3* point);

  // Position adjustment (sCollisionAdjust.cpp).
  u32 adjustSphereAuto(ZeVector3& end, const ZeVector3& start, const ZeSphere& sphere, const QueryInfo* settings);
  u32 adjustCapsuleAuto(ZeVector3& end, const ZeVector3& start, const ZeCapsule& capsule,
                        const QueryInfo* settings);
  u32 adjustSphere(const QueryInfo* settings, const ZeVector3& start, ZeVector3& end, const ZeSphere& sphere);
  u32 adjustCapsule(const QueryInfo* settings, const ZeVector3& start, ZeVector3& end, const ZeCapsule& capsule);
  // Sphere (type 5) or capsule (type 6) shape object; 0 for any other type.
  u32 adjustShape(const ZeGeometry* shape, const QueryInfo* settings, ZeVector3& end, const ZeVector3& start);
  u32 adjustSphereHalves(const QueryInfo* settings, ZeVector3& end, const ZeVector3& start, const ZeSphere& sphere);
  // The two-half split of a sphere or capsule shape object, stepping with the
  // static or the moving adjustment.
  u32 adjustHalves(const ZeGeometry* shape, bool moving, const QueryInfo* settings, ZeVector3& end,
                   const ZeVector3& start);
  bool isInsideViewVolumes(const ZeVector3& centre, f32 radius) const;
  // The camera system hands over the view volume of each viewport (six planes,
  // inside where n·p + e >= 0) every frame; null switches the viewport off.
  void setViewVolume(u32 viewport, const ZePlane* planes);
  u32 adjustSphereWith(const ZeSphere& sphere, const ZeVector3& start, ZeVector3& end, QueryCallbacks* callbacks,
                       TraverseFunc driver);
  u32 adjustCapsuleWith(const ZeCapsule& capsule, const ZeVector3& start, ZeVector3& end,
                        QueryCallbacks* callbacks, TraverseFunc driver);
  u32 adjustLoop(ZeVector3& end, const ZeVector3& start, QueryCallbacks* callbacks, TraverseFunc driver,
                 ScrColInfoAdjustPosition* work);
  void snapVertical(ZeVector3& start, const ZeVector3& move, const ZeVector3& normal, HitRecord& hit,
                    ScrColInfoAdjustPosition& work);
  // Passes an adjustment loop may run when its pass limit is 0 ("no limit"):
  // beyond them the loop ends with a diagnostic instead of spinning.
  static constexpr u32 kAdjustPassCap = 1024;

  // Adjustment on moving parts (sCollisionAdjustMoving.cpp).
  u32 adjustSphereMoving(const ZeSphere& sphere, const ZeVector3& start, ZeVector3& end, const QueryInfo* settings);
  u32 adjustCapsuleMoving(const ZeCapsule& capsule, const ZeVector3& start, ZeVector3& end,
                          const QueryInfo* settings);
  u32 adjustMovingLoop(ZeVector3& end, const ZeVector3& start, ScrColInfoAdjustPosition* work,
                       QueryCallbacks* callbacks,
                       u32 (sCollision::*leave)(ZeGeometry* bounds, HitRecord& hit, ScrColInfoBasic* info));
  u32 checkSqueeze(ZeVector3& end, const ZeVector3& start, QueryCallbacks* callbacks,
                   ScrColInfoAdjustPosition* work);

  // Traversal (sCollisionTraverse.cpp).
  u32 traverseAll(ZeGeometry* shape, QueryCallbacks* callbacks);
  u32 traverseFirst(ZeGeometry* shape, QueryCallbacks* callbacks);
  u32 traverseAllCallback(ZeGeometry* shape, QueryCallbacks* callbacks) { return traverseAll(shape, callbacks); }
  u32 retestCurrentParts(ZeGeometry* shape, QueryCallbacks* callbacks);
  u32 retestCurrentNode(ZeGeometry* shape, QueryCallbacks* callbacks);
  ZeGeometry* getCastBounds(ScrColInfoBasic* info);
  // The calling thread's job slot; false (with a diagnostic) on a thread that
  // has none, which must not query.
  static bool takeJobSlot(u32& slot);
  // Copies a shape moved by an offset into its scratch object (type, depth,
  // slot); null for a type without scratch objects.
  ZeGeometry* copyToScratch(const ZeGeometry* shape, u32 depth, u32 slot, const ZeVector3& offset);
  // The bounds form of a query shape (depth 0): short segments and capsules
  // become boxes.
  ZeGeometry* getBoundsForm(const ZeGeometry* shape, u32 slot);
  // The entry and part box tests of the traversal by bounds type.
  static bool testBoxBounds(const ZeAABB& box, const ZeGeometry* bounds);

  // Bounding-tree walks (sCollisionTreeWalk.cpp).
  u32 walkPartsTree(const ZeGeometry* bounds, Sbc* entry, QueryCallbacks* callbacks, u32 slot, bool first);
  u32 walkTriTree(Sbc* entry, u32 slot, const ZeGeometry* bounds, HitRecord& hit, QueryCallbacks* callbacks,
                  bool first);
  static bool passAttributes(u32 attr, u32 mask);
  // Walks that found a full stack (a tree deeper than the stacks allow).
  std::atomic<u32> mStackOverflowNum{0};

  // Sphere and capsule fitting (sCollisionFit.cpp).
  u32 fitSphere(const ZeVector3& position, ZeSphere& out, const ZeSphere& in, const QueryInfo* info);
  u32 fitCapsule(ZeCapsule& out, const ZeVector3& position, const ZeCapsule& in, const QueryInfo* info);
  u32 castCapsuleAxis(const ZeVector3& axis, ZeVector3& out, const ZeVector3& end, const ZeVector3& start,
                      f32 radius, QueryCallbacks* callbacks, ScrColInfoFind* record, f32 sign);

  // Triangle collection (sCollisionCollect.cpp).
  u32 collectInBox(const ZeAABB& box, CollectedHit* hits, u32 maxCount, const QueryInfo* info);
  u32 collectTriangles(ScrColInfoGetAreaPoly* record, const ZeGeometry* shape, const QueryInfo* info,
                       u32 (sCollision::*collector)(HitRecord& hit, ScrColInfoBasic* info));
  u32 collectHit(HitRecord& hit, ScrColInfoBasic* info);
  u32 collectTriangleOnly(HitRecord& hit, ScrColInfoBasic* info);
  // The hit triangle in world space when it meets the collected shape and passes
  // the facing filter; false otherwise.
  bool acceptCollectedTriangle(const HitRecord& hit, const ScrColInfoGetAreaPoly* rec, ZeTriangle& world) const;
  u32 enterCollect(ZeGeometry* bounds, HitRecord& hit, ScrColInfoBasic* info);
  u32 leaveCollect(ZeGeometry* bounds, HitRecord& hit, ScrColInfoBasic* info);

  // View volumes of the eight viewports, as the camera system last set them.
  struct ViewVolume {
    u8 mEnabled = 0;
    ZePlane mPlanes[6];
  };
  ViewVolume mViewVolumes[8];
