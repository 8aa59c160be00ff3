// The rolling boulder a stage script releases from its two chutes: the
// release motion, then a free roll under gravity that bounces off the ground
// and the walls, its horizontal speed held between the class's limits, the
// spin from the distance travelled, and an attack node that hurts whatever it
// rolls into. It breaks when its life runs out, on its rank's count of wall
// hits, when it touches a player of this machine or a partner, or past the
// course's end line. The side word (which chute: 0 left, 1 right) is written
// by the stage script, or by the host's game-flow 32 on a member, before init.
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"
#include "game/view/collision/sNoxCollision.h"

class uOm0026 : public uObjModel {
  ZE_DTI_DECLARE(uOm0026)
public:
  static constexpr u32 kKindId = 0x06002600;
  enum Act : s32 { kActInit, kActWaitL, kActWaitR, kActStartL, kActStartR, kActMove, kActBreak, kActNum };
  static constexpr f32 kRadius = 140.0f;
  static constexpr f32 kGravity = 980.0f;
  static constexpr f32 kRestitution = 0.5f;
  static constexpr f32 kWallKeep = 0.9f;
  static constexpr f32 kLoudBounce = 120.0f;  // upward speed from which a bounce sounds
  static constexpr f32 kEndLineZ = 37200.0f;
  static constexpr f32 kProbeLength = 280.0f;
  static constexpr f32 kSpinDownDot = -0.9f;
  static constexpr f32 kAxisNearZero = 0.1f;
  static constexpr f32 kSpinMinMove = 1e-4f;
  static constexpr s32 kDustBounces = 4;
  static constexpr f32 kBreakSec = 1.0f;
  static constexpr s16 kLife = 1000;
  static constexpr u32 kObjAdjAttr = 9;
  static constexpr u32 kSweepMask = 0x3FFFFF00;
  static constexpr s32 kAttackHitParam = 0x1E0009;
  static constexpr u32 kContactBit = 1, kWallBit = 4;
  enum Se : s32 { kSeRoll = 0, kSeRollStop = 1, kSeRollRestart = 2, kSeBreak = 3, kSeBounce = 5 };
  enum Effect : s32 { kEffDust = 0, kEffRoll = 1, kEffBreak = 3, kEffWall = 4 };
  // The release motions by side (0 L, 1 R) and the start motions.
  static constexpr u32 kWaitMotion[2] = {2, 0}, kStartMotion[2] = {3, 1};
  static constexpr u16 kWaitMotionAttr = 6;

  // The class-wide tuning every boulder shares (also its properties).
  struct Tuning {
    f32 mSpeedMax = 500.0f;
    f32 mSpeedMin = 150.0f;
    f32 mSpeedDmg = 10.0f;  // no behaviour attached
    s32 mGameRank = 0;
    s32 mBreakCntMax = 10;
  };
  static Tuning sTuning;
  // The stage script's rank: 1-2 four wall hits and 300, 3-6 six and 500,
  // any other ten and 1000.
  static void setGameRank(s32 rank);
  // Boulders whose side was neither 0 nor 1: they request nothing and lie
  // still (a bad side from a peer is no fault of this machine's).
  static u32 getIdleSideCount();

  uOm0026() = default;
  ~uOm0026() override;
  uOm0026(const uOm0026&) = delete;
  uOm0026& operator=(const uOm0026&) = delete;

  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void preDelete() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 8; }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActNum; }
  void preAction() override;
  void applyMove() override;
  bool onDamage() override;

  // ---- The roll's rules, each on its own so the table tests can reach them.
  // The bounce off a contact normal: reflected, half of the new normal part
  // taken off. `loud` answers whether the upward speed left is 120 or more.
  static ZeVector3 bounceOff(const ZeVector3& v, const ZeVector3& n, bool* loud);
  // The wall's reflection: 90 % of the new normal part kept.
  static ZeVector3 wallOff(const ZeVector3& v, const ZeVector3& n);
  // Gravity in free flight, or with the contact normal.
  static ZeVector3 acceleration(bool contact, const ZeVector3& n);
  // The horizontal limits: at or above the maximum scaled down to it; after a
  // bounce, at or below the minimum scaled up to it. A speed of 0 stays 0.
  static void limitSpeed(ZeVector3& v, bool bounced, f32 speedMax, f32 speedMin);
  // The frame's spin from its move: the axis (up x d/L, kept while d points
  // down) and the angle L / 140. False for no move (no spin, no NaN).
  bool spinOf(const ZeVector3& move, ZeVector3* axis, f32* angle);

  void stopRollingSound();
  void spawnEffectAt(s32 n, const ZeVector3& at);
  // One roll frame of the move action (its bounced flag in and out).
  void rollFrame(f32 dt, u8& bounced);

  u32 mSideWord = 0;
  u32 mContactFlags = 0;
  ZeVector3 mContactPoint{0, 0, 0};
  ZeVector3 mContactNormal{0, 1, 0};
  sNoxCollision::HitPolygon mContactData;
  ZeVector3 mDisplacement{0, 0, 0};
  ZeVector3 mSpeed{0, 0, 0};
  ZeVector3 mSpinAxis{0, 0, 0};
  s32 mGroundBounces = 0;
  u8 mRollState = 0;  // 1 released and waiting, 2 rolling
  s32 mLoopEffect = -1;
  s32 mWallHits = 0;
  u8 mbRollingSe = 0;
  // The roll's start velocity, and where the frame's move began.
  ZeVector3 mPendingVelocity{0, 0, 0};
  ZeVector3 mFrameStart{0, 0, 0};
};

class uOm0026_cActBase : public cAction {
  ZE_DTI_DECLARE(uOm0026_cActBase)
public:
  void start() override {
    for (u8& b : mStep) b = 0;
  }
  uOm0026* getBoulder() const;
};
class uOm0026_cActWait : public uOm0026_cActBase {
  ZE_DTI_DECLARE(uOm0026_cActWait)
public:
  void start() override;
  void move() override;
  u32 mSide = 0;
};
class uOm0026_cActWaitL : public uOm0026_cActWait {
  ZE_DTI_DECLARE(uOm0026_cActWaitL)
public:
  uOm0026_cActWaitL() { mSide = 0; }
};
class uOm0026_cActWaitR : public uOm0026_cActWait {
  ZE_DTI_DECLARE(uOm0026_cActWaitR)
public:
  uOm0026_cActWaitR() { mSide = 1; }
};
class uOm0026_cActStart : public uOm0026_cActBase {
  ZE_DTI_DECLARE(uOm0026_cActStart)
public:
  void start() override;
  void move() override;
  u32 mSide = 0;
};
class uOm0026_cActStartL : public uOm0026_cActStart {
  ZE_DTI_DECLARE(uOm0026_cActStartL)
public:
  uOm0026_cActStartL() { mSide = 0; }
};
class uOm0026_cActStartR : public uOm0026_cActStart {
  ZE_DTI_DECLARE(uOm0026_cActStartR)
public:
  uOm0026_cActStartR() { mSide = 1; }
};
class uOm0026_cActMove : public uOm0026_cActBase {
  ZE_DTI_DECLARE(uOm0026_cActMove)
public:
  void start() override;
  void move() override;
  u8 mbBounced = 0;
};
class uOm0026_cActBreak : public uOm0026_cActBase {
  ZE_DTI_DECLARE(uOm0026_cActBreak)
public:
  void start() override;
  void move() override;
  f32 mTimer = 0.0f;
};
