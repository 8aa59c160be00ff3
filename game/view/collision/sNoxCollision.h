// The game's stage collision system: the engine's collision system with the
// game's wall angle and default mask, the three shape trees of the push-out
// and hit systems, and the game's line, ground and sphere queries.
#pragma once

#include <atomic>

#include "game/pawn/adjust/cObjAdjTree.h"
#include "game/pawn/hit/cHitTree.h"
#include "geometry/collision/rCollision.h"
#include "geometry/collision/sCollision.h"

class cUnit;

class sNoxCollision : public sCollision {
  ZE_DTI_DECLARE(sNoxCollision)
public:
  // The first word is the hit triangle's surface attribute (callers zero the
  // record, so it reads 0 when nothing is hit).
  struct LineHit {
    u32 mAttr = 0;
    ZeVector3 mPoint;
  };
  // The hit polygon's words: attribute words 0-3 (word 1 is -1 from the line
  // queries), the filter word the attribute mask selects by, and the part
  // index within its entry. Written only on a hit, with the entry's handle
  // and the triangle hit (what the stage numbers its polygons by).
  struct HitPolygon {
    enum Word : u32 { kAttr0, kAttr1, kAttr2, kAttr3, kFilter, kPart, kWordNum };
    u32 mWord[kWordNum] = {};
    u32 mHandle = kHandleNone;
    const rCollision::Triangle* mpTriangle = nullptr;
  };
  // Tree slots: push-out nodes, attack nodes (types 0 and 2), damage nodes (type 1).
  enum TreeSlot : u32 { kTreeObjAdj, kTreeAtkHit, kTreeDmgHit, kTreeNum };
  // What checkLineMulti finds at a wall, cleared before each query: the main
  // result, the pair's confirmation, the wall-top probes with the caller's
  // height and with 450, and the ground behind the wall, with their points.
  struct WallProbe {
    u32 mResult = 0;
    u32 mConfirm = 0;
    u32 mTopResult = 0;
    u32 mHighTopResult = 0;
    u32 mGroundResult = 0;
    ZeVector3 mHitPoint{0, 0, 0};
    ZeVector3 mTopPoint{0, 0, 0};
    ZeVector3 mHighTopPoint{0, 0, 0};
    ZeVector3 mGroundPoint{0, 0, 0};
    ZePlane mPlane{ZeVector3(0, 0, 0), 0.0f};
    HitPolygon mPolygon;
    HitPolygon mGroundPolygon;
  };

  static constexpr f32 kLineAbove = 50.0f, kLineBelow = 200.0f;
  // The stage mask of the line along a direction: every attribute bit but 12.
  static constexpr u32 kStageAttrMask = 0x3fffef00;
  static constexpr f32 kGameWallDegree = 55.0f;
  static constexpr u32 kGameDefaultMask = 0x100;
  static constexpr u32 kAllAttrMask = 0x3fffff00;
  // Ground probes: 40 above the reference point (the parameter system's
  // ground lift) down to 100,000 below the position.
  static constexpr f32 kGroundLift = 40.0f, kGroundDepth = 100000.0f;
  static constexpr f32 kFloorAttrAbove = 10.0f, kFloorAttrBelow = 50.0f;
  // The ground probe below an offset point: from 10 above it, 80 deep by default.
  static constexpr f32 kOffsetProbeAbove = 10.0f, kOffsetProbeDepth = 80.0f;
  // Segments shorter than 0.1 are no query.
  static constexpr f32 kShortSegmentSq = 0.01f;
  // A swept position beyond this on any axis is not taken.
  static constexpr f32 kSweepLimit = 100000000.0f;

  sNoxCollision();
  ~sNoxCollision() override;
  // The running collision system when it is the game's, else null.
  static sNoxCollision* get();
  u32 getDefaultMask(u32, u32, u32) override { return kGameDefaultMask; }

  // Tree n (TreeSlot); null past them.
  cNoxTree* getTree(u32 n) {
    cNoxTree* const trees[kTreeNum] = {&mObjAdjTree, &mAtkHitTree, &mDmgHitTree};
    return n < kTreeNum ? trees[n] : nullptr;
  }

  // Tests the segment from 50 cm along the normalised direction above the
  // position to 200 cm below it against the stage collision and fills the
  // record on a hit. Answers the hit flags, 0 for none (and for a zero direction).
  static u32 checkLineSimple(const ZeVector3& position, const ZeVector3& direction, LineHit* hit, cUnit* unit);
  // From 50 along the normalised direction to 200 against it, type mask 2
  // and the stage mask. A zero (or non-finite) direction is no query: 0,
  // nothing written.
  u32 checkLineAlongDir(const ZeVector3& origin, const ZeVector3& direction, ZeVector3* hitPosition,
                        ZePlane* hitPlane, HitPolygon* hitPolygon, u32 flag);
  // checkLineAlongDir with the hit point and plane dropped.
  u32 checkLineSimple(const ZeVector3& origin, const ZeVector3& direction, HitPolygon* hitPolygon, u32 flag);

  // The base line query: the result word of the nearest hit (0 for none and
  // for a segment shorter than 0.1, which writes nothing). The hit point (the
  // end point on a miss) and the plane are written on every query that runs.
  u32 checkLine(const ZeSegment& segment, ZeVector3* hitPosition, ZePlane* hitPlane, HitPolygon* hitPolygon,
                u32 typeMask, u32 attrMask, u32 flag);
  // Both local points turned by the Y angle and moved by the position, then checkLine.
  u32 checkLineRotY(const ZeVector3& localStart, const ZeVector3& localEnd, const ZeVector3& position, f32 angle,
                    ZeVector3* hitPosition, ZePlane* hitPlane, HitPolygon* hitPolygon, u32 typeMask, u32 attrMask,
                    u32 flag);
  // checkLineRotY; when it meets none of floor, slope and wall, the ground
  // probe below the segment's end point answers instead (depth 0 means 80).
  u32 checkLineRotYOrNearest(const ZeVector3& localStart, const ZeVector3& localEnd, const ZeVector3& position,
                             f32 angle, ZeVector3* hitPosition, ZePlane* hitPlane, HitPolygon* hitPolygon,
                             u32 typeMask, u32 attrMask, u32 flag, f32 depth);
  // The ground below the offset point (local offset turned by the angle and
  // moved by the position): a vertical test from 10 above it to `depth`
  // below (0 means 80). Floor or slope answers the result and leaves the out
  // point; anything else writes the offset point at the position's height.
  // The first argument is not read.
  u32 probeGroundAtOffset(const ZeVector3& unused, const ZeVector3& localOffset, const ZeVector3& position, f32 angle,
                          ZeVector3* outPoint, ZePlane* hitPlane, HitPolygon* hitPolygon, u32 typeMask, u32 attrMask,
                          u32 flag, f32 depth);
  // The stage surface nearest to a sphere that touches it: the engine's
  // sphere query with the game's query record. Answers that surface's
  // result word (bit 0x4: a wall), 0 when the sphere touches nothing; the
  // contact normal goes into `normal` on a touch.
  u32 findSphereContact(const ZeSphere& sphere, ZeVector3* normal, u32 typeMask, u32 attrMask);

  // ---- Wall and ledge queries of the enemies' traversal.
  // The wall-top probe: from `height` above the point (0 means 250) down to
  // its height, 15 ahead along the angle's forward direction. Floor or slope
  // raises the point to the hit and answers the result; else 0, point kept.
  // Of the rotated arguments only the angle, the point, masks and flag are read.
  static constexpr f32 kWallTopHeight = 250.0f, kWallTopAhead = 15.0f;
  u32 probeWallTop(const ZeVector3& localStart, const ZeVector3& localEnd, const ZeVector3& position, f32 angle,
                   ZeVector3* hitPosition, ZePlane* hitPlane, HitPolygon* hitPolygon, u32 typeMask, u32 attrMask,
                   u32 flag, f32 height);
  // Two rotated segments offset sideways by the half width and stretched 50
  // at both ends: the first into the caller's outputs, the second into
  // scratch. Both walls of one filter word answer the two results ANDed, else 0.
  static constexpr f32 kWallPairStretch = 50.0f;
  u32 checkWallPair(const ZeVector3& localStart, const ZeVector3& localEnd, const ZeVector3& position, f32 angle,
                    ZeVector3* hitPosition, ZePlane* hitPlane, HitPolygon* hitPolygon, u32 typeMask, u32 attrMask,
                    u32 flag, f32 halfWidth);
  // The wall pair turned to face the hit plane (local +z into the wall),
  // placed at the hit point; its result only when it is a wall of the
  // reference's filter word, else 0.
  u32 confirmWallAtHit(const ZeVector3& localStart, const ZeVector3& localEnd, const ZeVector3& hitPoint,
                       const ZePlane& hitPlane, const HitPolygon& reference, u32 typeMask, u32 attrMask, u32 flag,
                       f32 halfWidth);
  // The same placed at the hit point's x and z, at the local start's height
  // above the position.
  u32 confirmWallAtLevel(const ZeVector3& localStart, const ZeVector3& localEnd, const ZeVector3& position,
                         const ZeVector3& hitPoint, const ZePlane& hitPlane, const HitPolygon& reference, u32 typeMask,
                         u32 attrMask, u32 flag, f32 halfWidth);
  // checkLineRotY; a wall counts only when the wall-top probe with the height
  // finds its top (the hit position is then raised to it); else 0.
  u32 checkLineRotYRefine(const ZeVector3& localStart, const ZeVector3& localEnd, const ZeVector3& position, f32 angle,
                          ZeVector3* hitPosition, ZePlane* hitPlane, HitPolygon* hitPolygon, u32 typeMask,
                          u32 attrMask, u32 flag, f32 height);
  // checkLineRotYRefine whose wall the level confirmation finds again.
  u32 checkLineRotYRefineConfirm(const ZeVector3& localStart, const ZeVector3& localEnd, const ZeVector3& position,
                                 f32 angle, ZeVector3* hitPosition, ZePlane* hitPlane, HitPolygon* hitPolygon,
                                 u32 typeMask, u32 attrMask, u32 flag, f32 height, f32 halfWidth);
  // checkLineRotY whose wall the confirmation at the hit finds again.
  u32 checkLineRotYPair(const ZeVector3& localStart, const ZeVector3& localEnd, const ZeVector3& position, f32 angle,
                        ZeVector3* hitPosition, ZePlane* hitPlane, HitPolygon* hitPolygon, u32 typeMask, u32 attrMask,
                        u32 flag, f32 halfWidth);
  // The ground 40 behind a wall (facing its normal) from 153 above the hit
  // point down to 100,003 below it, type mask 1, every attribute: floor or
  // slope answers the result (the out point is the hit), else 0.
  static constexpr f32 kLedgeReach = 153.0f, kLedgeDepth = 100003.0f, kLedgeBehind = 40.0f;
  u32 probeGroundBeyondWall(const ZeVector3& hitPoint, const ZeVector3& wallNormal, ZeVector3* outPoint,
                            HitPolygon* hitPolygon);
  // The wall and ledge analysis into the record: the main rotated line, and
  // at a wall the pair's confirmation (half width 40), the wall tops at
  // `height` and at 450 and the ground behind it. Answers the main result
  // at a wall, else 0 (the record then holds only the main result).
  static constexpr f32 kMultiHalfWidth = 40.0f, kMultiHighTop = 450.0f;
  u32 checkLineMulti(const ZeVector3& localStart, const ZeVector3& localEnd, const ZeVector3& position, f32 angle,
                     WallProbe* probe, u32 typeMask, u32 attrMask, u32 flag, f32 height);
  // The facing of a wall pair against a plane normal, in [-pi, pi).
  static f32 getFacingAngle(const ZeVector3& normal);

  // Vertical test from 40 above the reference point's height down to far
  // below the position; the result only when it is floor or slope, else 0.
  u32 checkGround(const ZeVector3& position, const ZeVector3& reference, ZeVector3* hitPosition,
                  HitPolygon* hitPolygon);
  // The surface test of a pawn: the line along a direction through its
  // stored foot point along its stored surface normal, or through its
  // position along +y when its byte says so. The record is cleared first;
  // its first word is the surface attribute. checkUnitMoveLine runs it.
  u32 testUnitGround(cUnit* unit, HitPolygon* result, u32 filter);
  u32 checkUnitMoveLine(cUnit* unit, HitPolygon* result, u32 filter) { return testUnitGround(unit, result, filter); }
  // Attribute word 0 of the floor within 10 above and 50 below; 0 for none.
  u32 getFloorAttr(const ZeVector3& position, u32 flag = 0);
  // Moves a sphere (centre offset from the point and radius) from the
  // previous position to the position with `rise` added to its y, writing the
  // resolved point back. A miss, or a result beyond 1e8 on any axis, puts
  // the position back as it was given (the rise undone too).
  u32 sweepSphere(ZeVector3& position, const ZeVector3& previous, const ZeSphere& sphere, HitPolygon* hitPolygon,
                  u32 typeMask, u32 attrMask, f32 rise, u32 sweepWord);

  // The mover's slide on a contact plane: a slope under the query's mode
  // (mode bit 1 clear) loses its normal part and is scaled by 3 where the
  // plane is floor under mode 0, else by 1.5, and the mover goes on (0);
  // everything else slides as the engine does.
  static constexpr f32 kSlopeFloorScale = 3.0f, kSlopeScale = 1.5f;
  u32 slideOnContact(ZeVector3& out, ZeVector3& start, ZeVector3& move, const ZeVector3& initialMove,
                     const ZeVector3& normal, f32 factor, QueryInfo& settings, HitRecord& hit,
                     ScrColInfoAdjustPosition& work);
  u32 slide(ZeVector3& out, ZeVector3& start, ZeVector3& move, const ZeVector3& initialMove, const ZeVector3& normal,
            f32 factor, QueryInfo& settings, HitRecord& hit, ScrColInfoAdjustPosition& work) override {
    return slideOnContact(out, start, move, initialMove, normal, factor, settings, hit, work);
  }

  // Hit callbacks of the query records: the polygon of the chosen hit into the
  // HitPolygon the argument points at. The line form writes -1 as word 1; the
  // sweep form (also the stage surface record) keeps the polygon's own.
  static void reportHitPolygon(void* user, HitRecord* hit, void* argument);
  static void reportSweepPolygon(void* user, HitRecord* hit, void* argument);

  // checkLine with the stage hit callback: the surface record gets the hit
  // polygon's own word 1 (thrown objects read the material and attributes).
  u32 checkLineSurface(const ZeSegment& segment, ZeVector3* hitPosition, ZePlane* hitPlane, HitPolygon* surface,
                       u32 typeMask, u32 attrMask);
  // The same query at any length (a zero-length segment asks too): thrown
  // objects sweep from where they were, which may be where they are.
  u32 findSegmentSurface(const ZeSegment& segment, ZeVector3* hitPosition, ZePlane* hitPlane, HitPolygon* surface,
                         u32 typeMask, u32 attrMask);

  // Stage queries asked (line queries and sphere sweeps) and segment casts
  // against unit shape nodes, for statistics and budget checks.
  u32 getQueryCount() const { return mQueryNum.load(std::memory_order_relaxed); }
  u32 getCastCount() const { return mCastNum.load(std::memory_order_relaxed); }
  void countCast() { mCastNum.fetch_add(1, std::memory_order_relaxed); }
  void resetCounts() {
    mQueryNum.store(0, std::memory_order_relaxed);
    mCastNum.store(0, std::memory_order_relaxed);
  }

  // ---- The enemies' line tests (begin)
  // A stage test of the segment with both ends raised by `raise`: true on
  // any hit (segments shorter than 0.1 never hit).
  bool checkLineNearest(const ZeVector3& from, const ZeVector3& to, u32 typeMask, u32 attrMask, f32 raise);
  // The local segment turned by the yaw and placed at the position, then
  // checkLineNearest.
  bool checkLineNearestRotY(const ZeVector3& localStart, const ZeVector3& localEnd, f32 angle,
                            const ZeVector3& position, u32 typeMask, u32 attrMask, f32 raise);
  // ---- The enemies' line tests (end)

private:
  u32 findLine(const ZeSegment& segment, ZeVector3* hitPosition, ZePlane* hitPlane, HitPolygon* out, bool ownWord1,
               u32 typeMask, u32 attrMask);
  u32 runLine(const ZeSegment& segment, ZeVector3* hitPosition, ZePlane* hitPlane, HitPolygon* out, bool ownWord1,
              u32 typeMask, u32 attrMask);
  static void fillHitPolygon(const HitRecord* hit, HitPolygon* out, bool ownWord1);

  cObjAdjTree mObjAdjTree;
  cHitTree mAtkHitTree;
  cHitTree mDmgHitTree;
  std::atomic<u32> mQueryNum{0};
  std::atomic<u32> mCastNum{0};
};
