// The blade kind: knives and long blades. A knife never shoots; it keeps the
// wound effect it last left on a struck enemy, and draws after the holder so
// the blade shows in front of the hand.
#pragma once

#include "game/pawn/weapon/uWeapon.h"

class uWpKnife : public uWeapon {
  ZE_DTI_DECLARE(uWpKnife)
public:
  static constexpr s32 kDrawOrder = 20;
  static constexpr f32 kHitEffectReload = 0.3f;
  // The backhand motion strikes with attack node 1; the others with node 0.
  static constexpr u32 kMotionBackhand = 40;
  static constexpr s32 kHitParamEntry = 1;
  // The blade tip along joint 1's Z; the short blade reaches less far.
  static constexpr s32 kJointBlade = 1;
  static constexpr u32 kShortBladeId = 0x124;
  static constexpr f32 kReach = 35.0f, kShortReach = 10.0f;
  // Where the wall test starts above the holder (the second character variant is shorter).
  static constexpr f32 kHolderRaise = 145.0f, kHolderRaiseVariant = 130.0f;
  static constexpr s32 kSePlayerStruck = 2;

  uWpKnife();
  // Ends the wound effect it still has.
  ~uWpKnife() override;

  void init() override;
  // The strike: attack node by the attack flag, the sweep at the blade tip
  // (unless a wall stands between holder and tip), the contact's effects.
  void moveActive() override;
  // The blade tip in the world: joint 1's matrix on (0, 0, reach).
  ZeVector3 getBladeTip();
  void endWoundEffect();
  // The hit sparks: one per interval, at the first attack node that met a
  // surface this frame.
  void moveLast() override;
  // Where a spark stands: facing the holder across the floor on a surface
  // with kSurfaceFaceHolder, else the blade's rotation turned by the angles.
  static ZeMatrix getSparkMatrix(const ZeMatrix& blade, const ZeVector3& angles, const ZeVector3& point,
                                 const ZeVector3& holder, u32 surface);
  static constexpr u32 kSurfaceFaceHolder = 0x80000;
  static constexpr u32 kSparkHand = 56, kSparkOffHand = 57, kSparkCharacter02 = 64;
  void fire(cItem* entry, const ZeVector3& origin, const ZeVector3& target) override {}

  // The knife's own ready motion while its player takes it in hand; the
  // knife keeps the last one asked for (its motions come with the blades'
  // behaviour).
  virtual void playReadyMotion(u32 no, f32 blend, f32 frame, f32 speed, u32 attr) {
    mReadyMotion = no;
    ++mReadyMotionCount;
  }

  s32 mWoundEffect = 0;  // 0: none
  u8 mbKept = 0;  // the player keeps the knife out after its action
  u32 mReadyMotion = 0;
  u32 mReadyMotionCount = 0;
};
