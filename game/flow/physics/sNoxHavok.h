// The physics system the game creates: a time step that follows the frame
// rate within bounds, the stop rule while the game is halted or paused, the
// settle time after a stage load, the game's collision layers, the contact
// listener, the shot and blast passes and two immediate queries.
#pragma once

#include "game/flow/physics/sHavok.h"

class cHavokListener;
class cUnit;
class uPawn;

class sNoxHavok : public sHavok {
  ZE_DTI_DECLARE(sNoxHavok)
public:
  // Filter info words (the layer in bits 0-4): stage collision and the
  // closest-hit ray; bodies of body sets; the game's own rays; the blast
  // pass's line of sight, which meets every layer.
  static constexpr u32 kStageFilterInfo = 1, kBodyFilterInfo = 5, kGameRayFilterInfo = 2, kSightFilterInfo = 0;
  static constexpr u32 kLayerCharacter = 3;
  static constexpr f32 kSettleTime = 2.0f;
  static constexpr u32 kStatusStepStop = 0x800;
  // Blasts of this stage reach through walls.
  static constexpr s32 kStageOpenBlast = 108;

  // What one frame of the game tells the physics system. The default source
  // reads the frame-rate system, the main system and the live game information.
  struct FrameState {
    f32 mDeltaSec = 0.0f;
    bool mPaused = false;  // paused and no skip frame pending
    u32 mStatusFlag = 0;   // the main system's status word
    s32 mStageNo = -1;     // of the live game information
  };
  using FrameSource = FrameState (*)(void* user);

  // Source kinds of a blast, by the query's owner.
  enum BlastSource : u32 { kBlastMelee = 0, kBlastOther = 1, kBlastEnemy = 2, kBlastShell = 3, kBlastNone = 4 };

  sNoxHavok();
  ~sNoxHavok() override;
  static sNoxHavok* get();

  void move() override;
  void init() override;
  void shutdown() override;
  u32 getRayFilterInfo() override { return kStageFilterInfo; }
  u32 getBodyFilterInfo() override { return kBodyFilterInfo; }
  void startSettle() override { mSettleTimer = kSettleTime; }
  void clearStage() override { cleanup(); }
  void rayCastPass() override;
  void queryPass() override;
  bool isStepStopped() override;

  void setFrameSource(FrameSource source, void* user) {
    mpFrameSource = source;
    mpFrameUser = user;
  }
  // The step restarts its averaging window from this length.
  void setTimeStep(f32 step);
  // Queues a sphere query (centre and radius in cm) for the next move.
  void checkSphereOverlap(const ZeVector3& centre, f32 radius, cUnit* owner);
  // One ray now with the game's ray filter: the pawn owning the nearest hit
  // body, its point (cm) written to `hit`; null, `hit` untouched, when no
  // pawn is on the ray. `value` has no effect.
  uPawn* rayCastUnit(const ZeVector3& from, const ZeVector3& to, f32 value, ZeVector3* hit);

  // Impulse magnitude of a shot by the weapon class bits.
  static f32 getShotMagnitude(u32 classBits);
  // The source kind of a blast query's owner.
  static BlastSource getBlastSource(cUnit* owner);
  // A blast's push on a body at distance d (m) along `direction` (from the
  // centre to the body, any length; a zero one pushes straight up).
  static ZeVector3 getBlastImpulse(BlastSource source, const ZeVector3& direction, f32 distance, f32 mass);

  bool isSettling() const { return mSettleTimer > 0.0f; }
  cHavokListener* getContactListener() const { return mpListener; }
  FrameState getFrameState() const;

  f32 mSettleTimer = 0.0f;
  f32 mMaxStepChange = 0.1f;
  f32 mMinStep = 1.0f / 120.0f;
  f32 mMaxStep = 1.0f / 30.0f;
  f32 mAverageFrame = 1.0f / 30.0f;
  f32 mWindowTime = 0.0f;
  f32 mWindowLength = 1.0f;
  u32 mWindowFrames = 1;

private:
  void updateStep(f32 dt);
  void runBlast(const QueryEntry& entry, s32 stageNo);

  cHavokListener* mpListener = nullptr;
  FrameSource mpFrameSource = nullptr;
  void* mpFrameUser = nullptr;
  bool mReportsMuted = false;
  bool mMutedBefore[2] = {};
  // Sphere shapes of recent blast radii, reused so a steady frame makes none.
  static constexpr u32 kSphereCache = 8;
  phys::Shape* mpSpheres[kSphereCache] = {};
  f32 mSphereRadius[kSphereCache] = {};
  u32 mNextSphere = 0;
  phys::RayHits mShotHits;
  phys::RayHits mUnitHits;
  phys::RayHits mBlastHits;
  phys::BodyPairs mBlastBodies;
};
