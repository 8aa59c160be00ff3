// The follower: a stage part whose joint 1 slides along or turns about one
// axis in step with a progress value. Stage code fills up to eight volume
// entries (percent); the follower takes the largest, moves to it at once
// with its movement sounds and, when it has an acceleration, falls back
// under it with a bounce when the progress drops.
#pragma once

#include "game/flow/physics/cHavok.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"

class uOmFollow : public uObjModel {
  ZE_DTI_DECLARE(uOmFollow)
public:
  enum Action : s32 { kActWait, kActMove, kActionNum };
  enum MoveType : u8 { kMoveX, kMoveY, kMoveZ, kTurnX, kTurnY, kTurnZ };
  enum State : u8 { kStateRest, kStateFollow, kStateFall, kStateBounceHard };
  // Entries of the sound request table.
  static constexpr s32 kSeUp = 0, kSeDown = 1, kSeBounce = 2, kSeStop = 9;
  static constexpr u32 kVolNum = 8;
  static constexpr f32 kFull = 100.0f;
  static constexpr f32 kSettled = 0.01f;
  static constexpr f32 kSoundSeconds = 0.1f;
  // A landing faster than this bounces; faster than the hard one marks it.
  static constexpr f32 kBounceSpeed = -2.0f, kHardBounceSpeed = -6.0f;
  static constexpr u32 kHitGroup0 = 0, kHitGroup1 = 32;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
    uOmFollow* mpFollow = nullptr;
    u8 mStep[2] = {};
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void start() override;
    void move() override;
    void end() override;
    u8 mbSound = 0;
    f32 mSoundTimer = 0.0f;
    s32 mDirection = 0;
  };
  class cActMove : public cActBase {
    ZE_DTI_DECLARE(cActMove)
  public:
    void start() override;
    void move() override;
    void end() override;
    f32 mVelocity = 0.0f;
    f32 mAcceleration = 0.0f;
    u8 mbSounded = 0;
  };

  uOmFollow();
  ~uOmFollow() override;
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void moveAfter() override;
  void preDelete() override;
  void update() override;
  bool setResource(cResource* resource, s32 index) override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }
  bool getOmFlag() const override { return getProgress() >= kFull; }
  f32 getOmVol() const override { return getProgress(); }
  f32 getProgressValue() override { return getProgress(); }

  // ---- What stage code calls
  // The largest of 0 and the eight entries, in percent.
  f32 getProgress() const;
  // Adds `delta` to entry `index`; a sum of 100 or more is stored as 100 and
  // answers false, as does an index of 8 or more (which changes nothing).
  bool addVolume(u32 index, f32 delta);
  // The current travel without the base offset.
  f32 getTravel() const { return mMax * mCurrent * 0.01f; }
  f32 getMaxAngle() const { return mMax * 57.2958f; }
  void setMaxAngle(f32 degrees) { mMax = degrees * (3.14159265f / 180.0f); }
  f32 getBaseAngle() const { return mBase * 57.2958f; }
  void setBaseAngle(f32 degrees) { mBase = degrees * (3.14159265f / 180.0f); }
  // Joint 1 at the current travel on the move type's axis.
  void applyPose();
  // Plays entry `entry` of the sound table on the follower under `key`
  // (the follower itself or its second key for the bounce).
  virtual void playSound(s32 entry, const void* key);
  void playSound(s32 entry) { playSound(entry, this); }
  const void* bounceKey() const { return &mRestitution; }
  f32 frameSeconds() const;

  f32 mVol[kVolNum] = {};
  f32 mCurrent = 0.0f;
  f32 mMax = 100.0f;
  f32 mBase = 0.0f;
  f32 mAccel = 0.0f;
  f32 mRestitution = 0.25f;
  u8 mMoveType = kMoveX;
  u8 mState = kStateRest;
  cHavok mBody;
};

#define GW_FOLLOW_CLASS(name)                       \
  class name : public uOmFollow {                   \
    ZE_DTI_DECLARE(name)                            \
  public:                                           \
    name();                                         \
    const ResourceRow* getResourceTable() override; \
    u32 getResourceCount() override;                \
  };
GW_FOLLOW_CLASS(uOm0875)
GW_FOLLOW_CLASS(uOm08a4)
GW_FOLLOW_CLASS(uOm08a3)
GW_FOLLOW_CLASS(uOm08a8)
GW_FOLLOW_CLASS(uOm08a7)
GW_FOLLOW_CLASS(uOm08ab)
GW_FOLLOW_CLASS(uOm08ae)
GW_FOLLOW_CLASS(uOm0913)
GW_FOLLOW_CLASS(uOm08ea)
GW_FOLLOW_CLASS(uOm090f)
GW_FOLLOW_CLASS(uOm091c)
#undef GW_FOLLOW_CLASS
