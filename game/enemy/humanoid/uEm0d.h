// The parasite heads that grow from a humanoid enemy's neck: uEm0d (the
// long-necked one, bound to its host's joints) and uEm0e (the one that
// flies loose on its joint helper). Both live on their host: they follow its
// state, scale their transparency with its view fade and give the enemy
// system's attacker counter 0 back when they go.
#pragma once

#include "game/pawn/enemy/uEnemy.h"

class uEm10;

// One joint of the head held to a joint of another model.
struct uEmJointBind {
  s32 mTargetJoint = -1;  // the head's joint
  s32 mSourceJoint = -1;  // the host's joint
  cUnitRef<uModel> mpSource;
  ZeVector3 mTargetOfs{0, 0, 0}, mSourceOfs{0, 0, 0};
};

// What both heads share.
struct uEmSkarnHead {
  static constexpr s32 kLife = 600;
  static constexpr u32 kResourceNumD = 8, kResourceNumE = 10;
  static constexpr s32 kHostActAppearB = 133;  // the host's second emergence action
  // The host: the uEm10 that is the head's parent unit.
  static uEm10* hostOf(const uEnemy* head);
  // Life 600 of 600, draw pass 15 and mode 16, the host's draw settings.
  static void initCommon(uEnemy* head);
  // Counter 0 back to the enemy system.
  static void giveCounterBack();
};

class uEm0d : public uEnemy {
  ZE_DTI_DECLARE(uEm0d)
public:
  static constexpr u32 kKindId = 0x03000d00;
  static constexpr s32 kBindJoint[2] = {0, 100};
  // Motions (list 0).
  enum : u32 {
    kMotStand = 1,
    kMotLook = 3,
    kMotRear = 10,
    kMotWeak0 = 11,
    kMotWeak1 = 12,
    kMotBite = 14,
    kMotBack = 15,
    kMotHit = 20,
    kMotDie = 22,
  };
  static constexpr s32 kSeHitByPlayer = 202, kVoiceDie = 49;
  static constexpr f32 kEaseHome = 0.02f;
  uEm0d();
  ~uEm0d() override;
  const char* getName() override { return "uEm0d"; }
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return uEmSkarnHead::kResourceNumD; }
  // Life, draw settings, its two joints bound to the host's.
  void init() override;
  // Its per-frame step: the host's state followed, the death when the host
  // is gone, the next motion at each motion end.
  void frameBegin() override;
  // The host's sub-part state for the head's motion and frame (-1: none).
  static s32 hostStateFor(u32 motion, f32 frame, u32 hostActFlag);
  // The motion after a motion end while alive.
  static u32 nextMotion(u32 ended, u32 hostActFlag, s32 life, s32 lifeMax);

  uEmJointBind mBind[2];
  cUnitRef<uEm10> mpHost;
  bool mbDying = false;
};

class uEm0e : public uEnemy {
  ZE_DTI_DECLARE(uEm0e)
public:
  static constexpr u32 kKindId = 0x03000e00;
  enum : u32 { kMotAppearB = 0, kMotStand = 1, kMotWalk = 2, kMotTurn = 5, kMotRest = 40, kMotRestIn = 41 };
  static constexpr u32 kOffNodeGroup = 10;
  // A hit with this bit bursts on the head.
  static constexpr u32 kHitBurstBit = 0x2000000, kHitBurstEffect = 12;
  uEm0e();
  ~uEm0e() override;
  const char* getName() override { return "uEm0e"; }
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return uEmSkarnHead::kResourceNumE; }
  // Life and draw settings; the first motion by the host's action; node
  // group 10 off, flying, no stage push-out; its joint helper in mode 1.
  void init() override;
  // Angles reset, damage node groups 5-9 on, the next motion at each motion
  // end by the host's action.
  void frameBegin() override;
  static u32 nextMotion(u32 ended, s32 hostAction);
  // uEnemy's; the joint helper reset once the first motion has ended.
  void update() override;

  uEmJointBind mBind[2];
  u8 mbReleased = 0;
};
