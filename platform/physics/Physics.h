// The physics layer: rigid bodies, shapes, constraints and queries in metres,
// over an open physics library. The engine never sees the library's types;
// bodies and constraints are named by handles that go stale when removed.
#pragma once

#include "platform/os/OsTypes.h"

#include <memory>

namespace phys {

using os::f32;
using os::s32;
using os::u16;
using os::u32;
using os::u64;
using os::u8;

struct Vec3 {
  f32 x = 0.0f, y = 0.0f, z = 0.0f;
};
struct Quat {
  f32 x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

// ---------------------------------------------------------------------------
// Memory. Every block the library allocates comes through these hooks (the
// engine points them at its physics heap). They can be changed only while no
// block taken through the previous hooks is alive.
struct MemoryHooks {
  void* (*allocate)(size_t size, size_t alignment, void* user) = nullptr;
  void (*release)(void* block, void* user) = nullptr;
  void* user = nullptr;
};
// Null hooks put the C heap back. False (and nothing changes) while blocks are alive.
bool setMemoryHooks(const MemoryHooks& hooks);
// Blocks taken through the hooks and not yet given back.
u64 liveBlocks();
// Blocks taken through the hooks since start-up (a steady state adds none).
u64 allocationCount();

// Per-thread memory for query blocks (ray inputs, transforms): free lists by
// size over a stack area the caller gives and keeps alive. Blocks too large for
// a size class, or taken once the area is used up, come from the hooks.
class ThreadMemory {
public:
  static constexpr size_t kGranule = 16;
  static constexpr size_t kClassCount = 32;  // blocks up to 512 bytes

  ThreadMemory(void* stackArea, size_t size);
  ~ThreadMemory();
  ThreadMemory(const ThreadMemory&) = delete;
  ThreadMemory& operator=(const ThreadMemory&) = delete;

  // 16-byte aligned; size 0 is taken as 1.
  void* allocate(size_t size);
  // Gives a block back to this thread's free list for its size.
  void release(void* block, size_t size);
  size_t stackUsed() const { return mUsed; }
  // Gives the stack area up (the owner frees it next): free blocks inside it
  // are forgotten, and every later block comes from the hooks. Only while no
  // block taken from the area is in use.
  void dropStackArea();
  bool hasStackArea() const { return mpArea != nullptr; }

  // The calling thread's memory: the one set with setCurrent, else one made on
  // first use (counted by lazyCount) and kept until the thread ends.
  static ThreadMemory& current();
  static void setCurrent(ThreadMemory* memory);
  static bool hasCurrent();
  static u32 lazyCount();

private:
  struct FreeBlock {
    FreeBlock* mpNext;
  };
  u8* mpArea;
  size_t mSize;
  size_t mUsed = 0;
  FreeBlock* mFree[kClassCount] = {};
};

// Reports of the layer go to the OS layer's report output; an id can be muted.
enum ReportId : u32 {
  kReportRefusedValue = 1,  // NaN, infinity or a huge value refused
  kReportBadHandle = 2,     // a stale handle used for an edit
  kReportLeftWorld = 3,     // a body left the world's region and became fixed
  kReportBadShape = 4,      // a shape with bad sizes or data refused
  kReportIdCount = 8
};
void muteReport(u32 id, bool mute);
bool isReportMuted(u32 id);

// ---------------------------------------------------------------------------
// Filter: a filter info word holds the layer (bits 0-4), a subsystem id (5-9),
// a subsystem not to collide with (10-14) and a system group (16-31).
class LayerFilter {
public:
  LayerFilter();  // every layer collides with every layer
  void enablePair(u32 layerA, u32 layerB, bool enable);
  bool isPairEnabled(u32 layerA, u32 layerB) const;
  bool needsCollision(u32 infoA, u32 infoB) const;

  static u32 makeInfo(u32 layer, u32 systemGroup, u32 subsystem, u32 dontCollideWith);

private:
  u32 mMask[32];
};

// ---------------------------------------------------------------------------
// Shapes are shared and reference counted; a body or query holds one reference.
enum class ShapeKind : u8 { kSphere = 1, kCapsule = 2, kBox = 3, kHull = 4, kCompound = 5, kMesh = 11 };

class Shape;
struct CompoundChild {
  Shape* mpShape = nullptr;
  Vec3 mTranslation;
  Quat mRotation;
};
// Each answers null (one report) for non-finite or non-positive sizes, an empty
// hull, out-of-range triangle indices or a child that is null.
Shape* createSphere(f32 radius);
Shape* createCapsule(const Vec3& a, const Vec3& b, f32 radius);
Shape* createBox(const Vec3& halfExtents, f32 convexRadius);
Shape* createHull(const Vec3* points, u32 count, f32 convexRadius);
Shape* createMesh(const Vec3* vertices, u32 vertexCount, const u32* indices, u32 triangleCount);
Shape* createCompound(const CompoundChild* children, u32 count);
void addRef(Shape* shape);
void release(Shape* shape);  // deleted at zero; children released with it
ShapeKind shapeKind(const Shape* shape);
u32 shapeRefCount(const Shape* shape);
// The rounding shell of boxes and hulls (outside their half extents or
// points); compounds pass it to their children. Spheres and capsules, whose
// radius is their size, and meshes keep theirs. Bodies already built on the
// shape keep their broad-phase bounds until they move. False for a bad radius.
bool setConvexRadius(Shape* shape, f32 radius);
// The shell of a box or hull (the first convex child's for a compound); 0 for others.
f32 convexRadius(const Shape* shape);

// ---------------------------------------------------------------------------
// Handles: an index and a generation. Zero and all-ones (the -1 that callers
// keep when they hold nothing) are never valid; a removed object's handle goes stale.
struct Handle {
  u32 mIndex = 0;
  u32 mGeneration = 0;
  bool isNone() const { return mGeneration == 0 || mGeneration == 0xFFFFFFFFu; }
  bool operator==(const Handle&) const = default;
};
constexpr Handle kNoHandle{0, 0};
constexpr Handle kMinusOneHandle{0xFFFFFFFFu, 0xFFFFFFFFu};

enum MotionType : u8 { kMotionDynamic = 1, kMotionKeyframed = 6, kMotionFixed = 7 };
constexpr u16 kQualityContinuous = 6;

// A 16-byte owner value the engine keeps with a body (its unit handle).
struct OwnerValue {
  u8 mBytes[16] = {};
};

struct BodyDesc {
  Shape* mpShape = nullptr;  // the body adds its own reference
  Vec3 mPosition;
  Quat mRotation;
  Vec3 mCenterOfMass;  // in the body frame
  f32 mMass = 1.0f;
  f32 mInertia[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // body frame, about the centre of mass
  f32 mLinearDamping = 0.0f;
  f32 mAngularDamping = 0.05f;
  f32 mFriction = 0.5f;
  f32 mRestitution = 0.4f;
  f32 mMaxLinearVelocity = 200.0f;
  f32 mMaxAngularVelocity = 200.0f;
  u8 mMotion = kMotionDynamic;
  u16 mQuality = 0;
  u32 mFilterInfo = 0;
  OwnerValue mOwner;
};

// ---------------------------------------------------------------------------
// Queries.
struct RayHit {
  f32 mFraction = 1.0f;
  Handle mBody;
  Vec3 mNormal;
  s32 mShapeKey = -1;  // triangle or child index where the shape has one
  u64 mSerial = 0;     // the body's creation number: breaks ties in fraction
};
struct BodyPair {
  Handle mBody;
  u64 mSerial = 0;
};

// Keeps its first N entries inline and grows beyond them.
template <typename T, u32 N>
class InlineList {
public:
  InlineList() = default;
  InlineList(const InlineList&) = delete;
  InlineList& operator=(const InlineList&) = delete;
  u32 size() const { return mSize; }
  bool empty() const { return mSize == 0; }
  T& operator[](u32 i) { return data()[i]; }
  const T& operator[](u32 i) const { return data()[i]; }
  T* data() { return mpHeap ? mpHeap.get() : mInline; }
  const T* data() const { return mpHeap ? mpHeap.get() : mInline; }
  u32 capacity() const { return mpHeap ? mCapacity : N; }
  void clear() { mSize = 0; }
  void push(const T& value) {
    if (mSize == capacity()) grow();
    data()[mSize++] = value;
  }

private:
  void grow() {
    u32 newCapacity = capacity() * 2;
    std::unique_ptr<T[]> heap(new T[newCapacity]);
    for (u32 i = 0; i < mSize; ++i) heap[i] = data()[i];
    mpHeap = std::move(heap);
    mCapacity = newCapacity;
  }
  T mInline[N];
  std::unique_ptr<T[]> mpHeap;
  u32 mCapacity = N;
  u32 mSize = 0;
};
using RayHits = InlineList<RayHit, 8>;
using BodyPairs = InlineList<BodyPair, 16>;

// ---------------------------------------------------------------------------
// Constraints. Frames are in each body's frame (the world's when body B is none).
enum class ConstraintKind : u8 {
  kBallSocket = 1,
  kHinge = 2,
  kLimitedHinge = 3,
  kRagdoll = 4,
  kPrismatic = 5,
  kFixed = 6
};
struct ConstraintFrame {
  Vec3 mPivot;
  Vec3 mAxis = {1, 0, 0};  // hinge axis, twist axis, slide axis
  Vec3 mPerp = {0, 1, 0};  // a perpendicular axis
};
struct ConstraintDesc {
  ConstraintKind mKind = ConstraintKind::kBallSocket;
  Handle mBodyA;
  Handle mBodyB;  // none: the world
  ConstraintFrame mFrameA, mFrameB;
  f32 mAngularMin = 0.0f, mAngularMax = 0.0f;  // limited hinge (radians)
  f32 mCone = 0.0f;                            // ragdoll cone half angle
  f32 mPlaneMin = 0.0f, mPlaneMax = 0.0f;      // prismatic limits (metres)
  f32 mTwistMin = 0.0f, mTwistMax = 0.0f;      // ragdoll twist
  f32 mMaxFriction = 0.0f;
};

// ---------------------------------------------------------------------------
// Contact events, gathered during a step and delivered after it on the
// stepping thread. Body A is the one with a listener when only one has it,
// else the older; normals point from B to A.
struct ContactPointInfo {
  u32 mId = 0;  // unique while the point lives
  Vec3 mPosition;
  Vec3 mNormal;
  f32 mDistance = 0.0f;
};
struct ContactEvent {
  Handle mBodyA, mBodyB;
  ContactPointInfo mPoint;  // added, confirmed, removed
  f32 mApproachSpeed = 0.0f;  // added: closing speed along the normal before the solver
  // added: the pair's other points; process: every point of the pair.
  const ContactPointInfo* mpPoints = nullptr;
  u32 mPointCount = 0;
  // added: the leading other points that the pair had before this one (those
  // of earlier steps, and the step's new ones that come before it), as if
  // the step's points were added one by one.
  u32 mEarlierCount = 0;
  // process: each body's velocities and centre of mass when the points were
  // found, before the step moved it.
  Vec3 mLinearA, mAngularA, mCenterA;
  Vec3 mLinearB, mAngularB, mCenterB;
};
class ContactListener {
public:
  virtual ~ContactListener() = default;
  virtual void contactAdded(const ContactEvent&) {}
  virtual void contactConfirmed(const ContactEvent&) {}  // the step after a point was added
  virtual void contactRemoved(const ContactEvent&) {}
  virtual void contactProcess(const ContactEvent&) {}  // once per step per touching pair
};

// A character proxy: a capsule phantom moved by position and velocity and
// integrated one step at a time; it slides along what it meets and pushes
// dynamic bodies with at most strength × dt of impulse per step.
struct CharacterDesc {
  Vec3 mCapsuleA, mCapsuleB;  // relative to the position
  f32 mRadius = 0.5f;
  Vec3 mPosition;
  u32 mFilterInfo = 0;
  Vec3 mUp = {0, 1, 0};
  f32 mDynamicFriction = 0.0f;
  f32 mStaticFriction = 0.0f;
  f32 mExtraUpStaticFriction = 0.0f;
  f32 mExtraDownStaticFriction = 0.0f;
  f32 mKeepDistance = 0.05f;
  f32 mKeepContactTolerance = 0.1f;
  f32 mContactAngleSensitivity = 10.0f;
  s32 mUserPlanes = 4;
  f32 mMaxCharacterSpeedForSolver = 10.0f;
  f32 mCharacterStrength = 5000.0f;
  f32 mCharacterMass = 0.0f;
  f32 mMaxSlopeCosine = 0.0f;
  f32 mPenetrationRecoverySpeed = 1.0f;
  s32 mMaxCastIterations = 10;
  bool mRefreshManifoldInCheckSupport = false;
};

struct WorldDesc {
  Vec3 mGravity = {0.0f, -9.8f, 0.0f};
  f32 mRegionEdge = 10000.0f;  // a cube centred on the origin
  s32 mSolverIterations = 4;
};

// Edits made inside a job run wait in a log and are applied in key order (run,
// entry, then the entry's own count) before the next call made outside a run,
// so the world does not depend on which thread ran which entry. The source
// answers true, with the calling thread's next key, while the thread runs an
// entry of a job run.
struct EditKey {
  u64 mRun = 0;
  u32 mEntry = 0;
  u32 mSequence = 0;
};
using EditKeySource = bool (*)(EditKey* key, void* user);

struct WorldStats {
  u64 mRefusedValues = 0;  // NaN, infinity or |x| >= 1e8 in an edit
  u64 mStaleHandles = 0;
  u64 mLeftRegion = 0;
  u64 mSteps = 0;
};

// ---------------------------------------------------------------------------
// The world. Every edit and every immediate query takes the world lock (a
// re-entrant one, so callers may hold it around a run of edits); pose readers
// take only a short lock on the pose record. Null, -1 and stale handles make
// every operation do nothing and answer its neutral result.
class World {
public:
  explicit World(const WorldDesc& desc = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void lock();
  void unlock();

  // Inside a run every edit (removals included) is checked at once, logged, and
  // answers as if applied; pose writes reach the pose record at once, the body
  // itself when the log is applied. Readers other than the pose record, queries
  // and creation see the world as it stood before the run's edits. Bodies,
  // constraints, phantoms and characters created inside a run are added at
  // once, in the order the threads arrive: create them outside runs.
  void setEditKeySource(EditKeySource source, void* user);
  u32 pendingEdits() const;

  // One library step of dt, no sub-steps.
  void step(f32 dt);
  const WorldStats& stats() const;

  void setFilter(const LayerFilter& filter);  // re-filters existing pairs
  const LayerFilter& filter() const;

  Handle addBody(const BodyDesc& desc);  // none when the desc is refused
  // Removes the body's constraints first; false for a stale handle.
  bool removeBody(Handle body);
  bool isValid(Handle body) const;
  u32 bodyCount() const;

  // Edits; false when the handle is stale or a value is refused.
  bool setMotionType(Handle body, u8 motion);
  bool setQualityType(Handle body, u16 quality);
  bool setPosition(Handle body, const Vec3& position);
  bool setRotation(Handle body, const Quat& rotation);
  bool setFilterInfo(Handle body, u32 info);
  bool setMass(Handle body, f32 mass);
  bool setFriction(Handle body, f32 friction);
  bool setRestitution(Handle body, f32 restitution);
  bool setDamping(Handle body, f32 linear, f32 angular);
  bool setVelocityLimits(Handle body, f32 maxLinear, f32 maxAngular);
  // A 3x3 tensor about the centre of mass in the body frame, taken along the
  // body's principal axes; every term there must be positive.
  bool setInertia(Handle body, const f32 inertia[9]);
  // How deep the body may sink into others within one step before its
  // continuous sweep takes over (continuous quality only); none set: half its
  // bounding radius.
  bool setAllowedPenetration(Handle body, f32 depth);
  bool setLinearVelocity(Handle body, const Vec3& velocity);
  bool setAngularVelocity(Handle body, const Vec3& velocity);
  bool applyLinearImpulse(Handle body, const Vec3& impulse);
  bool applyPointImpulse(Handle body, const Vec3& impulse, const Vec3& point);
  bool applyAngularImpulse(Handle body, const Vec3& impulse);
  bool applyForce(Handle body, const Vec3& force, f32 time);
  bool applyForceAtPoint(Handle body, const Vec3& force, const Vec3& point, f32 time);
  bool applyTorque(Handle body, const Vec3& torque, f32 time);
  // Keyframed bodies: velocities that reach the pose in 1/rate seconds.
  bool keyframeTo(Handle body, const Vec3& position, const Quat& rotation, f32 rate);
  bool activate(Handle body);
  bool setOwner(Handle body, const OwnerValue& owner);

  // Readers.
  bool getPose(Handle body, Vec3* position, Quat* rotation) const;
  bool getLinearVelocity(Handle body, Vec3* velocity) const;
  bool getAngularVelocity(Handle body, Vec3* velocity) const;
  bool getCenterOfMass(Handle body, Vec3* position) const;  // world space
  f32 getMass(Handle body) const;  // 0 while fixed or keyframed
  // The principal inertia along the body's principal axes.
  bool getInertia(Handle body, Vec3* principal) const;
  f32 getAllowedPenetration(Handle body) const;  // -1 while none is set
  u8 getMotionType(Handle body) const;
  u32 getFilterInfo(Handle body) const;
  bool getOwner(Handle body, OwnerValue* owner) const;
  bool isActive(Handle body) const;

  // Queries (metres). Rays keep every hit sorted by fraction (ties by body
  // serial) or the closest.
  void castRay(const Vec3& from, const Vec3& to, u32 filterInfo, RayHits& hits);
  bool castRayClosest(const Vec3& from, const Vec3& to, u32 filterInfo, RayHit* hit);
  // Every body penetrating the shape placed at the pose, once each, in serial order.
  void bodiesInShape(Shape* shape, const Vec3& position, const Quat& rotation, u32 filterInfo,
                     BodyPairs& bodies);
  // A capsule (a, b, radius) swept by `move`: the first hit.
  bool sweepCapsule(const Vec3& a, const Vec3& b, f32 radius, const Vec3& move, u32 filterInfo,
                    RayHit* hit);

  // Phantoms: shapes that see overlaps and give no collision response; queries
  // pass through them. Removed with removeBody.
  Handle addPhantom(Shape* shape, const Vec3& position, const Quat& rotation, u32 filterInfo);
  // Bodies overlapping the phantom now, once each, in serial order.
  void phantomOverlaps(Handle phantom, BodyPairs& bodies);

  // Character proxies (a capsule phantom each). Removed with removeBody.
  Handle addCharacter(const CharacterDesc& desc);
  bool setCharacterPosition(Handle character, const Vec3& position);
  bool setCharacterVelocity(Handle character, const Vec3& velocity);
  // One step of dt: sweeps by velocity × dt, pushes the dynamic bodies it meets.
  bool integrateCharacter(Handle character, f32 dt);
  CharacterDesc* characterParameters(Handle character);  // live; null when not a character

  // Null detaches. Removing a body while events are delivered waits until the
  // delivery ends; the body's later events in it are skipped.
  bool setContactListener(Handle body, ContactListener* listener);

  Handle addConstraint(const ConstraintDesc& desc);
  bool removeConstraint(Handle constraint);
  bool isConstraintValid(Handle constraint) const;
  u32 constraintCount() const;

  struct Impl;

private:
  std::unique_ptr<Impl> mpImpl;
};

// Refuses NaN, infinity and |x| >= 1e8 (the guard every pose, velocity and impulse passes).
bool isSaneValue(f32 value);
bool isSane(const Vec3& v);
bool isSane(const Quat& q);

}  // namespace phys
