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

// One light-link entry of a head: the colour its light takes now and the
// colour kept in the link (the host's light of the same kind, taken at init).
struct uEmHeadLight {
  ZeVector4 mColor{1.0f, 1.0f, 1.0f, 1.0f};
  ZeVector4 mKept{1.0f, 1.0f, 1.0f, 1.0f};
};

// What both heads share.
struct uEmSkarnHead {
  // As many light-link entries as the host keeps, each white by default.
  static constexpr u32 kLightNum = 16;
  static constexpr f32 kLightEase = 0.1f;
  // Each colour's red, green and blue move the ease factor of the way
  // toward the kept colour (toKept) or toward white; alpha stays.
  static void easeLights(uEmHeadLight* lights, bool toKept);
  // The host's view fade for a live host, taken before the head is drawn
  // into the view, so the head fades with the body it grows from.
  static void takeHostFade(uEnemy* head, const uEnemy* host, s32 view);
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
  // Faded with the host.
  bool cullForDraw(cTrans* context, s32& planeMask) override;

  uEmJointBind mBind[2];
  cUnitRef<uEm10> mpHost;
  bool mbDying = false;
  // The head's second hit set, built empty: its nodes are its own resource's.
  cHit mHitSub;
  uEmHeadLight mLight[uEmSkarnHead::kLightNum];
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
  // end by the host's action, the lights eased.
  void frameBegin() override;
  static u32 nextMotion(u32 ended, s32 hostAction);
  // The lights ease toward their kept colours while the head rests on its
  // host (motions 40 and 41), toward white otherwise.
  static bool lightsToKept(u32 motion) { return motion == kMotRest || motion == kMotRestIn; }
  bool cullForDraw(cTrans* context, s32& planeMask) override;
  // uEnemy's; the joint helper reset once the first motion has ended.
  void update() override;

  uEmJointBind mBind[2];
  u8 mbReleased = 0;
  uEmHeadLight mLight[uEmSkarnHead::kLightNum];
};
