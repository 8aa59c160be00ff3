// The game's shared static routines: distances, angles, frame timers, matrix
// and frame builders, throw arcs, unit, stage and camera queries. The class
// holds no data; only the unit search remembers anything between calls.
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"

class ZeArray;
class ZeProperty;
class cUnit;
class uScheduler;
class uCamera;

class cSub : public ZeObject {
  ZE_DTI_DECLARE(cSub)
public:
  static constexpr f32 kPi = 3.1415927f;
  static constexpr f32 k2Pi = 6.2831855f;
  static constexpr f32 kRadToDeg = 57.295776f;
  // 2^-23 and 2^-46: below these a length or a squared length counts as zero.
  static constexpr f32 kTiny = 1.1920929e-7f;
  static constexpr f32 kTinySq = 1.4210855e-14f;
  // Stage contact classes of a query result (floor, slope).
  static constexpr u32 kSurfaceFloorBit = 1, kSurfaceSlopeBit = 2;

  // A ray record: origin, then direction (the camera ray's is not normalised).
  struct Ray {
    ZeVector3 mOrigin;
    ZeVector3 mDir;
  };

  // One row of a weighted pick; the first row with a negative value ends the table.
  struct WeightedRow {
    f32 mWeight;
    s32 mValue;
  };

  // Distances and position tests.
  static f32 dist(const ZeVector3& a, const ZeVector3& b);
  static f32 distXZ(const ZeVector3& a, const ZeVector3& b);
  static f32 distXZSq(const ZeVector3& a, const ZeVector3& b) {
    return (b.x - a.x) * (b.x - a.x) + (b.z - a.z) * (b.z - a.z);
  }
  static bool isInCylinder(const ZeVector3& a, const ZeVector3& b, f32 radius, f32 height);
  static bool isInRingXZ(const ZeVector3& a, const ZeVector3& b, f32 outer, f32 inner);
  static bool isNearBox(const ZeVector3& a, const ZeVector3& b, f32 x);
  static bool isNearerXZBy(const ZeVector3& p, const ZeVector3& a, const ZeVector3& b, f32 x);
  static bool isAboveBy(const ZeVector3& a, const ZeVector3& b, f32 x);
  static bool isBelowBy(const ZeVector3& a, const ZeVector3& b, f32 x);
  // Inline: the partner keeps a handful of these flags per frame.
  static void updateRangeHysteresis(bool& flag, const ZeVector3& a, const ZeVector3& b, f32 stayRadius,
                                    f32 enterRadius, f32 stayHeight, f32 enterHeight) {
    const f32 d = distXZSq(a, b);
    const f32 dy = b.y > a.y ? b.y - a.y : a.y - b.y;
    flag = flag ? (d <= stayRadius * stayRadius && dy <= stayHeight)
                : (d <= enterRadius * enterRadius && dy <= enterHeight);
  }
  static ZeVector3& limitVector(ZeVector3& out, const ZeVector3& a, const ZeVector3& b, f32 max);
  static void moveAlongYaw(ZeVector3& p, f32 distance, f32 yaw);
  static void placeFacingBack(const ZeVector3& origin, f32 yaw, const ZeVector3& offset, ZeVector3& outPos,
                              ZeVector3& outAngles);
  static void placeFacingBackDir(const ZeVector3& origin, const ZeVector3& direction, const ZeVector3& offset,
                                 ZeVector3& outPos, ZeVector3& outAngles);
  static bool intersectSegmentsXZ(const ZeVector3& p1, const ZeVector3& p2, const ZeVector3& p3,
                                  const ZeVector3& p4, ZeVector3& out);
  static bool intersectLinesXZ(const ZeVector3 line1[2], const ZeVector3 line2[2], ZeVector3& out);

  // Angle arithmetic (radians; a wrapped angle lies in [-pi, pi)).
  static f32 wrapAngle(f32 x);
  static f32 wrapAnglePositive(f32 x);
  static f32 angleDiff(f32 a, f32 b);
  static f32 turnStep(f32 from, f32 to, f32 maxStep);
  static f32 approachStep(f32 from, f32 to, f32 maxStep);
  static void splitBlend(f32 x, f32& w0, f32& wPos, f32& wNeg);
  static f32 acosClamped(f32 x);
  static f32 asinClamped(f32 x);

  // Directions.
  static f32 yawOfVector(const ZeVector3& v);
  static f32 pitchOfVector(const ZeVector3& v);
  static f32 yawOfMatrix(const ZeMatrix& m);
  static f32 pitchOfMatrix(const ZeMatrix& m);
  static f32 yawToRaw(const ZeVector3& a, const ZeVector3& b);
  static f32 yawTo(const ZeVector3& a, const ZeVector3& b);
  static f32 pitchBetween(const ZeVector3& a, const ZeVector3& b);
  static f32 pitchTo(const ZeVector3& a, const ZeVector3& b);
  static f32 yawDiffTo(const ZeVector3& a, const ZeVector3& b, f32 yaw);
  static f32 pitchDiffTo(const ZeVector3& a, const ZeVector3& b, f32 pitch);
  static bool isYawInRange(const ZeVector3& a, const ZeVector3& b, f32 yaw, f32 range);
  static bool isAngleInRange(f32 a, f32 b, f32 range);
  static bool isTargetOnNegSide(const ZeVector3& a, const ZeVector3& b, f32 yaw);
  static bool isOnNegSideOf(const ZeVector3& a, const ZeVector3& b, const ZeVector3& c);
  // 0 in front, 1 toward growing yaw, 2 the other side, 3 behind.
  static s32 getDirectionQuadrant(const ZeVector3& a, const ZeVector3& b, f32 yaw);
  static void updateAngleHysteresis(bool& flag, f32 a, f32 b, f32 stayLimit, f32 enterLimit);
  static u16 getAngleToReverse12(const ZeMatrix& m, const ZeVector3& v);

  // Timers in seconds, stepped by the frame system's frame length.
  static bool countUpTo(f32& t, f32 limit);
  static bool countUpPassed(f32& t, f32 limit);
  static bool countDownReached(f32& t);
  static bool countDown(f32& t);
  static void updateDebounce(bool& flag, s32 request, f32& t, f32 onDelay, f32 offDelay);
  static void shakeOffset(ZeVector3& dst, const ZeVector3& src, f32& phase, const ZeVector3& amplitude);

  // Matrices (row vectors: p' = p x M).
  static ZeMatrix& matrixFromPosAngles(ZeMatrix& out, const ZeVector3& pos, const ZeVector3& angles);
  static ZeMatrix& matrixFromPosAnglesZYX(ZeMatrix& out, const ZeVector3& pos, const ZeVector3& angles);
  static void setMatrixAngles(ZeMatrix& m, const ZeVector3& angles);
  static ZeVector3& getMatrixAngles(ZeVector3& out, const ZeMatrix& m);
  static void matrixToYawPitch(ZeVector3& out, const ZeMatrix& m);
  static ZeVector3& transformPointByMatrix(ZeVector3& out, const ZeVector3& p, const ZeMatrix& m);
  static ZeVector3& transformPoint(ZeVector3& out, const ZeVector3& p, const ZeVector3& pos,
                                   const ZeVector3& angles);
  static ZeMatrix& composePosAngles(ZeMatrix& out, const ZeVector3& posA, const ZeVector3& anglesA,
                                    const ZeVector3& posB, const ZeVector3& anglesB);
  static ZeMatrix& setMatrixPos(ZeMatrix& m, const ZeVector3& p);
  static ZeVector3& getMatrixPos(ZeVector3& out, const ZeMatrix& m);
  static ZeMatrix& copyRotation(ZeMatrix& dst, const ZeMatrix& src);
  static f32 det3(const ZeMatrix& m);

  // Other routines.
  static s32 pickWeighted(const WeightedRow* rows);
  static s32 lowestSetBit(u32 word);
  static void compactArray(ZeArray& array);

  // Axis frames: d is normalised along the first named axis, the hint h is made
  // into the second one; both are written back. A zero or parallel pair gives
  // the identity and leaves both vectors as they were.
  static ZeMatrix& matrixFromAxesXY(ZeMatrix& out, ZeVector3& d, ZeVector3& h);
  static ZeMatrix& matrixFromAxesYZ(ZeMatrix& out, ZeVector3& d, ZeVector3& h);
  static ZeMatrix& matrixFromAxesZX(ZeMatrix& out, ZeVector3& d, ZeVector3& h);
  static ZeMatrix& matrixFromAxesYX(ZeMatrix& out, ZeVector3& d, ZeVector3& h);
  static ZeMatrix& matrixFromAxesZY(ZeMatrix& out, ZeVector3& d, ZeVector3& h);
  static ZeMatrix& matrixFromAxesXZ(ZeMatrix& out, ZeVector3& d, ZeVector3& h);
  static ZeMatrix& matrixFromAxes(ZeMatrix& out, const ZeVector3& x, const ZeVector3& y, const ZeVector3& z);
  // 0 to pi; 0 when either vector is zero.
  static f32 angleBetween(const ZeVector3& a, const ZeVector3& b);
  // Never leaves the surface's normal side; a zero normal gives v itself.
  static ZeVector3& reflectAway(ZeVector3& out, const ZeVector3& v, const ZeVector3& n);
  static void matrixRotateAroundPoint(ZeMatrix& out, const ZeVector3& axis, const ZeVector3& p, f32 angle);

  // Unit classification; every test answers false for a null unit.
  static bool isEnemyOrObject(cUnit* u);
  static bool isGameUnit(cUnit* u);
  static bool isTargetableEnemy(cUnit* u);
  static bool isTargetableObject(cUnit* u);
  static bool isFreeEnemy(cUnit* u);
  static bool isFreeItem(cUnit* u);
  static bool isTargetCandidate(cUnit* u);
  static u32 isUnitStopped(cUnit* u);
  // The look and knife joints of an enemy class's parameter row; 0 for
  // anything that is not an enemy and for classes without a row.
  static s32 getEnemyInfoWord(cUnit* u);
  static s32 getEnemyInfoWordB(cUnit* u);
  // The motion code to play for a requested code and the held item's id; 0: none.
  static u32 mapKindCode(u32 code, u32 itemId);

  // Where a unit moving from start toward target may stand: pushed off a
  // wall by the clearance, then dropped to the ground below or raised to
  // ground at most 200 above. The ground probe's flags; 0 without ground.
  static constexpr f32 kWallClearance = 40.0f;
  static u32 probeMovePoint(ZeVector3& out, const ZeVector3& start, const ZeVector3& target, bool flag);
  // The centre of entry entryNo of the scenario's area-hit list listNo,
  // dropped to the ground found from the shape's top down through it. False
  // (out untouched) for entry -1 or a missing list or shape; true otherwise,
  // with or without ground.
  static bool getAreaHitGroundPos(s32 listNo, s32 entryNo, ZeVector3& out);
  static cUnit* getSchedulerUnitOfClass(uScheduler* scheduler, u32 n);
  // True when the navigation graph of the unnamed path finder routes from a to
  // b; false for two points on one face and without a graph.
  static bool hasNavPath(const ZeVector3& a, const ZeVector3& b);

  // The unit search: one at a time, from the frame thread. The remembered unit
  // is held weakly; once it is deleted the search has nothing to resume.
  static cUnit* findUnitByName(const char* name, u32 firstLine, u32 lastLine);
  static cUnit* findNextUnitByName();

  // The first viewport's camera: its position and its look vector.
  static void getCameraRay(Ray& out);
  static bool isInFrontOfCamera(const ZeVector3& p);
  // A copy of the object's first property of that type and name; false for none.
  static bool findProperty(ZeProperty& out, ZeObject* object, u16 typeCode, const char* name);

  // Room codes: kind (0-3 for the letters s, m, o, f) x 20 + number (0-19);
  // kNoRoom for kind kNoIdKind or a number of 20 or more.
  static constexpr u8 kNoRoom = 255;
  static constexpr u8 kNoIdKind = 5;
  static u8 packStageRoom(s32 kind, s32 number);
  static char getIdKindLetter(s32 kind);  // 0 for kinds outside 0-3
  // The "_id" code of a unit name, read case-blind: the kind letter right
  // after the first "_id", then one or two hexadecimal characters read as a
  // decimal number. A missing or malformed part gives kNoIdKind, -1, kNoRoom.
  static u8 getIdKind(const char* name);
  static s32 getIdNumber(const char* name);
  static u8 getIdCode(const char* name);
  // The number of two or more decimal digits right after the first tag in
  // the name; -1 without the tag or with fewer than two digits.
  static s32 getNumberAfter(const char* name, const char* tag, bool lower);
  static s32 getNumberAfterU(const char* name);
  static s32 getNumberAfterMS(const char* name);
  static s32 getNumberAfterSP(const char* name);
  static s32 getNumberAfterEm(const char* name);
  // The number of one or more decimal digits right after the first key in
  // the name (both upper-cased first when asked), saturating at the s32
  // range; -1 without the key or without a digit after it. A null name is
  // an empty one.
  static s32 getNameValue(const char* name, const char* key, bool ignoreCase);
  // The loop pieces' start frame ("_MS") and speed percentage ("_SP"), case ignored.
  static s32 getNameMS(const char* name);
  static s32 getNameSP(const char* name);
  // Placement file names: 's' and a three-digit stage number, then the kind's
  // ending with or without ".lot.xml".
  static bool isInsLotName(const char* name);
  static bool isEnemyLotName(const char* name);
  static bool isItemLotName(const char* name);

  // Property copy. Properties are matched by name and type; those whose
  // attribute word (on either side) meets skipMask are left alone. Resources
  // are shared, owned sub-objects and array elements copied deeply. A copy
  // that would reach an object it is already copying (a cycle) is refused
  // with a diagnostic; the rest of the copy goes on.
  static void copyProperties(ZeObject* dst, ZeObject* src, u16 skipMask);
  // A new instance of src's class filled from src; the caller owns it.
  static ZeObject* cloneObject(ZeObject* src, u16 skipMask);
  // Swaps every resource the object refers to (recursively) for its derived
  // form; resources that keep their form (attribute 0x10) are not visited.
  static void deriveResources(ZeObject* object);

  // View and stage rays. A sphere is (centre x, y, z, radius).
  static Ray& getScreenRay(Ray& out, s32 x, s32 y, uCamera* camera, u32 viewport);
  static bool isSphereInView(const ZeVector4& sphere, uCamera* camera);
  static bool isSphereInViewport(const ZeVector4& sphere, u32 viewport);
  // The first floor or slope along the ray, passing through walls and ceilings;
  // without one, where the ray meets the level of the fallback point, else it.
  static ZeVector3& findGroundAlongRay(ZeVector3& out, const ZeVector3& fallback, const Ray& ray);
  // The normal of the first surface along the ray whose hit kind meets the
  // mask; (0, 1, 0) without one.
  static ZeVector3& findSurfaceNormalAlongRay(ZeVector3& out, const ZeVector3& ignored, const Ray& ray,
                                              u32 mask);
  // A diagnostic census of the resource cache into the two counters below;
  // the class name changes nothing. Without a resource manager both are 0.
  static void countCachedResources(const char* className);
  static u32 sCachedResourceNum;
  static s64 sCachedResourceRefTotal;

  // Throw arcs under the thrown objects' gravity (along -Y, no drag). Each has
  // a twin without the time output. A target straight above or below, or an
  // arc too flat to reach it, gives a zero velocity and leaves the time alone.
  static constexpr f32 kThrowGravity = 735.498779296875f;
  static constexpr f32 kThrowInvGravity = 0.0013596215f;
  static constexpr f32 kThrowHalfGravity = 367.74939f;
  // Landing searches give up once the arc has flown this long (seconds).
  static constexpr f32 kThrowLandingLimit = 10.0f;
  static void calcThrowSpeed(const ZeVector3& offset, f32 angle, ZeVector3& outVelocity, f32& outTime);
  static void calcThrowSpeed(const ZeVector3& offset, f32 angle, ZeVector3& outVelocity);
  // True when the rising half of the arc, start to apex, is clear of the stage.
  static bool checkThrowApex(const ZeVector3& start, const ZeVector3& velocity, ZeVector3& outApex,
                             f32& outTime);
  static bool checkThrowApex(const ZeVector3& start, const ZeVector3& velocity, ZeVector3& outApex);
  static bool checkThrowToTarget(const ZeVector3& start, const ZeVector3& target, f32 angle,
                                 ZeVector3& outApex, f32& outTime);
  static bool checkThrowToTarget(const ZeVector3& start, const ZeVector3& target, f32 angle,
                                 ZeVector3& outApex);
  // Marches the arc in steps of `step` seconds, one stage query per step; true
  // with the first stage point met within the limit. A step that is not a
  // positive finite number answers false at once.
  static bool findThrowLanding(const ZeVector3& start, const ZeVector3& velocity, f32 step,
                               ZeVector3& outPoint, f32& outTime);
  static bool findThrowLanding(const ZeVector3& start, const ZeVector3& velocity, f32 step,
                               ZeVector3& outPoint);
  static bool findThrowLandingToTarget(const ZeVector3& start, const ZeVector3& target, f32 angle, f32 step,
                                       ZeVector3& outPoint, f32& outTime);
  static bool findThrowLandingToTarget(const ZeVector3& start, const ZeVector3& target, f32 angle, f32 step,
                                       ZeVector3& outPoint);
};
