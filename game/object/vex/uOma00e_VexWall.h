// A mass of creature flesh in the stage 504 arena: it drops down to block a
// way when a player comes near, hurts the players it touches, blocks the
// way for collision and for the partner's path finding, and withdraws when
// it is shot to pieces or the stage raises game flag 2.
#pragma once

#include "game/object/uOmSwitch.h"
#include "game/object/vex/uOmVex_S504.h"
#include "game/pawn/work/cAction.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/collision/sCollision.h"
#include "geometry/collision/sCollisionNode.h"

class uOma00e_VexWall : public uOmVex_S504 {
  ZE_DTI_DECLARE(uOma00e_VexWall)
public:
  static constexpr u32 kKindId = 0x06a00e00u;
  enum Action : s32 { kActWait, kActFall, kActBack, kActionNum };
  static constexpr u32 kDrawWord = 0x8008, kDrawPass = 37;
  static constexpr u32 kHitAttack = 15, kHitDamage = 0x410;
  // The strike: the row of the objects' hit table and the attack value
  // every piece carries; the contact a struck player gets.
  static constexpr s32 kStrikeParam = 0x1E0014;
  static constexpr u32 kStrikeValue = 0xFFFF09FFu;
  static constexpr s32 kStrikeContact = 240;
  static constexpr u32 kZoneFlags = 0x3000010u;
  static constexpr u32 kZonePlayer = 0x10;
  static constexpr u32 kWithdrawFlag = 2;
  static constexpr s32 kLife = 10000;
  static constexpr f32 kCapsuleHeight = 172.0f, kCapsuleRadius = 160.0f;
  static constexpr u32 kEffectGroup = 504, kEffectFall = 13, kEffectBack = 14;
  static constexpr s32 kSeHit = 260, kSeHitSoft = 251;
  static constexpr u32 kDestroyFlag = 0x1000000u;
  static constexpr u32 kEventUnblock = 1;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
    void move() override;
    void end() override;
    virtual void onStart(uOma00e_VexWall& wall) {}
    virtual void onEnd(uOma00e_VexWall& wall) {}
    virtual void onMove(uOma00e_VexWall& wall) {}
    uOma00e_VexWall* getWall() const;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void onStart(uOma00e_VexWall& wall) override;
    void onMove(uOma00e_VexWall& wall) override;
    void onEnd(uOma00e_VexWall& wall) override;
    cOmZoneRef mZone;
  };
  class cActFall : public cActBase {
    ZE_DTI_DECLARE(cActFall)
  public:
    void onStart(uOma00e_VexWall& wall) override;
    void onMove(uOma00e_VexWall& wall) override;
    void onEnd(uOma00e_VexWall& wall) override;
    s32 mEffect = 0;
  };
  class cActBack : public cActBase {
    ZE_DTI_DECLARE(cActBack)
  public:
    void onStart(uOma00e_VexWall& wall) override;
    void onMove(uOma00e_VexWall& wall) override;
    void onEnd(uOma00e_VexWall& wall) override;
  };

  uOma00e_VexWall();
  ~uOma00e_VexWall() override;
  void init() override;
  void preDelete() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 12; }
  void initRenderFlags() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }
  void moveObject() override;
  // A hit of this frame: its damage, life 0 for the destroying flag, the sounds.
  bool onDamage() override;

  // The capsule from the wall's foot; the blocking node refreshed and put
  // into the collision system's query list.
  void placeCapsule();
  bool registerBlock();
  // The partner's path finding: the cost inside the capsule.
  void setNavCost(u8 value);
  static bool isWithdrawFlagSet();

  sCollision::Node mBlockNode;
  ZeGeomCapsule mBlockCapsule;
};
