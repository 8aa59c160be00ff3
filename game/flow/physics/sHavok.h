// The physics system: owns the world, queues the rays and shape queries units
// ask for during their move, runs them and steps the world once a frame.
// Lengths cross this interface in centimetres and enter the world in metres.
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/cSystem.h"
#include "core/unit/cUnitHandle.h"
#include "game/flow/physics/rHavokLinkCollisionLayout.h"
#include "platform/physics/Physics.h"

#include <memory>
#include <vector>

class cResource;
struct cHkxPackfile;

class sHavok : public cSystem {
  ZE_DTI_DECLARE(sHavok)
public:
  static constexpr u32 kDefaultFilterInfo = 0x0FFFFF00;
  static constexpr u32 kStackSize = 0x40000;

  struct RayCastEntry {
    phys::Vec3 mFrom, mTo;  // metres
    u32 mFilterInfo = 0;
    ZeObject* mpOwner = nullptr;
    s32 mPierce = 0;
    RayCastEntry* mpNext = nullptr;  // the free list
    phys::EditKey mKey;              // the passes run entries in key order
    cUnitHandle mOwner;              // the owner when it is a unit, read weakly by the passes
  };
  struct QueryEntry {
    phys::Shape* mpShape = nullptr;  // the entry owns one reference
    phys::Vec3 mPosition;            // metres
    phys::Quat mRotation;
    ZeObject* mpOwner = nullptr;
    QueryEntry* mpNext = nullptr;
    phys::EditKey mKey;
    cUnitHandle mOwner;
  };

  sHavok();
  ~sHavok() override;
  static sHavok* get() { return spInstance; }

  void cleanup() override;
  void move() override;
  virtual void moveExtra() {}
  virtual void init();
  virtual void shutdown();
  virtual u32 getRayFilterInfo() { return kDefaultFilterInfo; }
  virtual u32 getBodyFilterInfo() { return kDefaultFilterInfo; }
  virtual void startSettle() {}
  virtual void clearStage() {}
  virtual bool userQuery(void*, void*) { return false; }
  virtual void userHook1(void*) {}
  virtual f32 getTimeStep() { return mTimeStep; }
  virtual void setStep(f32 step) { mTimeStep = step; }
  virtual f32 getStepRate() { return mStepRate; }
  virtual void setStepRate(f32 rate) { mStepRate = rate; }
  virtual void rayCastPass();
  virtual void queryPass();
  virtual void extraPass() {}
  virtual bool isStepStopped() { return false; }
  virtual void userHook2(void*) {}
  virtual bool userFlag() { return false; }
  virtual void userHook3() {}
  virtual void afterStep() {}

  // From any thread, under the system lock.
  void queueRayCast(const ZeVector3& from, const ZeVector3& to, ZeObject* owner, s32 pierce);
  // Takes a query built by newQueryEntry; the list owns it from here.
  QueryEntry* newQueryEntry(phys::Shape* shape, const ZeVector3& position, const ZeQuaternion& rotation, ZeObject* owner);
  void entryQuery(QueryEntry* entry);
  u32 getRayCastCount() const { return mRayCount; }
  u32 getRayCastCapacity() const { return mRayCapacity; }
  u32 getQueryCount() const { return mQueryCount; }
  const RayCastEntry* getRayCast(u32 index) const { return index < mRayCount ? mpRays[index] : nullptr; }
  const QueryEntry* getQuery(u32 index) const { return index < mQueryCount ? mpQueries[index] : nullptr; }

  // Body operations: none and -1 handles (and stale ones) do nothing.
  void setBodyRotation(const ZeQuaternion& rotation, phys::Handle body);
  void setBodyPosition(const ZeVector3& position, phys::Handle body);
  void setBodyAngularVelocity(const ZeVector3& velocity, phys::Handle body);
  void setBodyLinearVelocity(const ZeVector3& velocity, phys::Handle body);
  void applyBodyAngularImpulse(const ZeVector3& impulse, phys::Handle body);
  void applyBodyImpulse(const ZeVector3& impulse, phys::Handle body);
  void applyBodyForce(const ZeVector3& force, f32 time, phys::Handle body);
  void applyBodyForceAtPoint(const ZeVector3& force, const ZeVector3& point, f32 time, phys::Handle body);
  void setBodyMotionType(u8 motion, phys::Handle body);
  void moveBodyTo(const ZeVector3& position, const ZeQuaternion& rotation, phys::Handle body);
  void removeBody(phys::Handle body);
  void removeConstraint(phys::Handle constraint);
  // Readers: the pose record, positions in centimetres; nothing written for a bad handle.
  phys::Handle getBodyRotation(ZeQuaternion* out, phys::Handle body);
  phys::Handle getBodyPosition(ZeVector3* out, phys::Handle body);
  phys::Handle getBodyPose(ZeVector3* position, ZeQuaternion* rotation, phys::Handle body);

  // The closest hit point in centimetres; the end point when nothing is hit.
  bool rayCastClosest(ZeVector3* hit, const ZeVector3& from, const ZeVector3& to);

  // Makes the packfile's physics systems the world's static collision: every
  // body gets getRayFilterInfo's filter. The resource (the packfile's owner) is
  // held by one reference until cleanup; without contents nothing is added. A
  // collision already in place is cleaned up first.
  void addStageCollision(cResource* resource, const cHkxPackfile* contents);
  cResource* getStageCollision() const { return mpStageCollision; }
  u32 getStageSystemCount() const { return u32(mStageSystems.size()); }
  u32 getStageBodyCount() const;

  // The kit memory of a job thread, from its start until its loop ends: a
  // stack area of kStackSize bytes, 32-byte aligned, from the "Unit" heap.
  // The main system's job-thread entry calls these around the base loop.
  static bool startThreadMemory();
  static void stopThreadMemory();

  static void copyVector3(f32* out, const f32* in);
  static void toVector4(f32* out, const f32* in);
  static void toMatrix3(f32 out[12], const ZeMatrix& matrix);
  // The data part of a link-collision layout entry, member by member.
  static void copyLinkLayoutEntry(rHavokLinkCollisionLayout::LayoutInfo* out,
                                  const rHavokLinkCollisionLayout::LayoutInfo& entry);

  phys::World* getWorld() { return mpWorld.get(); }
  phys::ContactListener* mpContactListener = nullptr;

protected:
  void clearLists();
  f32 mTimeStep = 1.0f / 30.0f;
  f32 mStepRate = 30.0f;

private:
  struct StageSystem {
    std::vector<phys::Handle> mBodies, mConstraints;
  };
  template <typename T>
  bool growList(T**& items, u32 count, u32& capacity);
  template <typename T>
  void dropList(T**& items, u32& capacity);
  void releaseStorage();
  phys::EditKey takeQueueKey();
  void sortQueues();

  static sHavok* spInstance;
  // Stage collision: any number of physics systems (the list grows).
  cResource* mpStageCollision = nullptr;
  std::vector<StageSystem> mStageSystems;
  // Queue storage of each capacity (2, 6, 14, ... by the 2n + 2 rule) kept on
  // free lists once a frame is done with it, so a steady frame allocates nothing.
  static constexpr u32 kStorageClasses = 32;
  void* mpFreeStorage[kStorageClasses] = {};
  // Entries queued outside a job run sort after the last run that queued any.
  u64 mQueueRun = 0;
  u32 mQueueSequence = 0;
  phys::RayHits mPassHits;
  phys::BodyPairs mPassBodies;
  std::unique_ptr<phys::World> mpWorld;
  void* mpStack = nullptr;
  std::unique_ptr<phys::ThreadMemory> mpThreadMemory;
  RayCastEntry** mpRays = nullptr;
  u32 mRayCount = 0, mRayCapacity = 0;
  QueryEntry** mpQueries = nullptr;
  u32 mQueryCount = 0, mQueryCapacity = 0;
  RayCastEntry* mpFreeRays = nullptr;
  QueryEntry* mpFreeQueries = nullptr;
  bool mHooksSet = false;
};

// The settings of one rigid body, with the defaults bodies are built with.
class HavokInfo : public ZeObject {
  ZE_DTI_DECLARE(HavokInfo)
public:
  ZeVector3 mPosition;
  u32 mFlags = 0;
  u32 mUserValue = 0;
  f32 mMass = 1.0f;
  f32 mLinearDamping = 0.1f;
  f32 mAngularDamping = 0.05f;
  f32 mFriction = 0.5f;
  f32 mRestitution = 0.4f;
  u32 mCollisionFilterInfo = sHavok::kDefaultFilterInfo;
};
