// The helmets the helmeted enemy wears (four kinds of one family, by life):
// three joint constraints hold them on the wearer's head and neck; shot off,
// they show their break, the wearer shows its bare head, and a second later
// they go.
#pragma once

#include "game/enemy/humanoid/uOmChildEm10.h"
#include "game/pawn/weapon/uWp.h"

class uEm12;

class uOm120a : public uOmChildEm10 {
  ZE_DTI_DECLARE(uOm120a)
public:
  static constexpr u32 kKindId = 0x06120a00;
  static constexpr u32 kConstraintNum = 3;
  // The joints of helmet and wearer each constraint ties, in order.
  static constexpr s32 kBoundJoint[kConstraintNum] = {4, 3, 2};
  static constexpr u32 kArmourNodeFlag = 0x40000;
  static constexpr s32 kSeBreak = 11, kSeHitBlast = 19, kSeHit = 10;
  static constexpr u32 kHitBlast = 0x800;
  enum Step : u8 { kStepWorn = 0, kStepBroken = 1 };
  uOm120a() = default;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
  // Life of the class, and the last word of its break effect's key.
  virtual s32 getHelmetLife() const { return 1; }
  virtual u32 getBreakEffectNo() const { return 10; }
  void init() override;
  // A wearer missing or dead lets the helmet go where it is.
  void update() override;
  void frameBegin() override;

  ConstraintJointToJoint* getConstraint(u32 n);
  void releaseConstraints();
  void playBreakEffect();
  // Broken at once (the wearer's owner broke it): no hit needed.
  void breakNow();
  // The random break of a hit for the generator's word: one in four.
  static bool breaksAtRandom(u32 random) { return (random & 3u) == 0; }

  wp_table::BoundJoint mConstraint[kConstraintNum];
  u8 mHelmetStep = kStepWorn;
  f32 mBreakTimer = 0.0f;  // seconds since the break

private:
  void takeHit(const DmgInfo& record);
  void goBroken();
  ZeVector3 worldPos() const;
  uEm12* getWearer() const;
};

class uOm120b : public uOm120a {
  ZE_DTI_DECLARE(uOm120b)
public:
  static constexpr u32 kKindId = 0x06120b00;
  uOm120b() = default;
  const ResourceRow* getResourceTable() override;
  s32 getHelmetLife() const override { return 200; }
  u32 getBreakEffectNo() const override { return 11; }
};

class uOm120c : public uOm120a {
  ZE_DTI_DECLARE(uOm120c)
public:
  static constexpr u32 kKindId = 0x06120c00;
  uOm120c() = default;
  const ResourceRow* getResourceTable() override;
  s32 getHelmetLife() const override { return 1500; }
  u32 getBreakEffectNo() const override { return 12; }
};

class uOm120d : public uOm120a {
  ZE_DTI_DECLARE(uOm120d)
public:
  static constexpr u32 kKindId = 0x06120d00;
  uOm120d() = default;
  const ResourceRow* getResourceTable() override;
  s32 getHelmetLife() const override { return 1000; }
  u32 getBreakEffectNo() const override { return 13; }
};
