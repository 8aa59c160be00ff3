// Stage dressing whose joints lean away from characters walking through
// it (bushes, strip curtains). A large outer zone wakes it when a player
// or an enemy comes near; each joint of its range then bends away from up
// to six nearby pushers, at most 2 degrees a frame, and springs back when
// they leave. A rustle plays when a joint starts being pushed.
#pragma once

#include <vector>

#include "core/math/ZeVector.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/work/cAction.h"

class cAreaHit;

class uOmEvade : public uObjModel {
  ZE_DTI_DECLARE(uOmEvade)
public:
  enum Action : s32 { kActWait, kActEvade, kActionNum };
  static constexpr u32 kPusherMax = 6;
  static constexpr s32 kSeRustle = 16;
  static constexpr s32 kZoneCylinder = 3;
  static constexpr u32 kJointZoneFlags = 0xc000030, kOuterZoneFlags = 0x1000030;
  static constexpr f32 kJointZoneHeight = 80.0f, kOuterZoneHeight = 100.0f, kOuterZoneDrop = -10.0f;
  static constexpr f32 kStepMax = 0.034906585f;       // 2 degrees
  static constexpr f32 kStepMinSq = 1.4210855e-14f;   // a smaller step leaves the joint
  static constexpr f32 kAngleMax = 1.5707964f;        // pi / 2
  static constexpr u32 kEm66ClassId = 0x66;
  static constexpr f32 kEm66Weight = 4.0f;
  static constexpr s32 kEm66Joints[3] = {2, 5, 24};

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
    uOmEvade* mpEvade = nullptr;
    u8 mStep[2] = {};
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void start() override;
    void move() override;
    void end() override;
  };
  class cActEvade : public cActBase {
    ZE_DTI_DECLARE(cActEvade)
  public:
    void move() override;
  };

  // Zones are looked up in the area-hit system on use: one it dropped
  // (a stage reset) is never touched again.
  struct JointEntry {
    cOmZoneRef mZone;
    u8 mbFree = 1;
  };
  struct Pusher {
    f32 mX = 0.0f, mZ = 0.0f;  // horizontal offset pusher - joint
    f32 mWeight = 0.0f;
  };

  uOmEvade();
  ~uOmEvade() override;
  uOmEvade(const uOmEvade&) = delete;
  uOmEvade& operator=(const uOmEvade&) = delete;
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void preDelete() override;
  void setDrawEnable(bool on) override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }

  // The range as the joint table holds it: joint numbers are 0-255, so a
  // range reaching past them (a bad placement value) is cut to them.
  static constexpr s32 kJointNoMax = 255;
  s32 getFirstJointNo() const { return mJointStart < 0 ? 0 : mJointStart; }
  u32 getJointCount() const {
    const s32 first = getFirstJointNo(), last = mJointEnd > kJointNoMax ? kJointNoMax : mJointEnd;
    return last >= first ? u32(last - first + 1) : 0u;
  }
  JointEntry* getEntry(u32 i) const { return mpJointTable && i < mJointTableNum ? &mpJointTable[i] : nullptr; }
  cAreaHit* getOuterZone() const { return mOuterZone.get(); }
  // Every joint zone on or off (off also clears its result).
  void enableJointZones(bool on);
  // The outer zone is enabled and holds someone.
  bool isOuterOccupied() const;
  // One frame of bending for every joint of the range.
  void evade();
  // Everyone who may push this frame, in the order the joints take them:
  // the players, then the enemies (a uEm66 with its three joints). Read
  // once a frame for all joints.
  void gatherCandidates();
  // The pushers of joint zone `zone` around the joint's world point (x, z)
  // from the candidates (players when the zone holds one, enemies when it
  // holds one), at most six; answers how many.
  u32 collectPushers(const cAreaHit& zone, f32 x, f32 z, Pusher (&out)[kPusherMax]) const;
  // Target angles (about x, about z) from the pushers in the object's frame.
  void targetAngles(const Pusher* pushers, u32 n, f32 yaw, f32& tx, f32& tz) const;
  // The same with the cosine and sine of minus the yaw worked out already.
  void targetAnglesTurned(const Pusher* pushers, u32 n, f32 c, f32 s, f32& tx, f32& tz) const;
  // Joint `joint` one step toward (tx, tz); `pushed` tells whether any
  // pusher was found (the rustle starts a push).
  void bendJoint(uModel::Joint& joint, JointEntry& entry, f32 tx, f32 tz, bool pushed);
  virtual void playRustle(const ZeVector3& at);

  f32 mNear = 200.0f;
  u32 mGradient = 40;
  s32 mJointStart = 0;
  s32 mJointEnd = -1;
  JointEntry* mpJointTable = nullptr;
  u32 mJointTableNum = 0;
  cOmZoneRef mOuterZone;
  struct Candidate {
    f32 mX, mZ, mWeight;
    u32 mResultBit;  // the zone result bit that lets it push
  };
  // Kept between frames: it grows only past the most it ever held.
  std::vector<Candidate> mCandidates;

private:
  void removeZones();
};

#define GW_EVADE_CLASS(name)                        \
  class name : public uOmEvade {                    \
    ZE_DTI_DECLARE(name)                            \
  public:                                           \
    name();                                         \
    const ResourceRow* getResourceTable() override; \
    u32 getResourceCount() override;                \
  };
GW_EVADE_CLASS(uOm086e)
GW_EVADE_CLASS(uOm086f)
GW_EVADE_CLASS(uOm08ad)
GW_EVADE_CLASS(uOm091a)
GW_EVADE_CLASS(uOm091b)
#undef GW_EVADE_CLASS
