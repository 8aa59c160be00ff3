// The barrier of stage 508 that, once shot down, lets a stampede loose: the
// host marks the second player when he stands in its danger zone at that
// moment, and every member tramples the marked players to death.
#pragma once

#include "game/object/s508/uOmS508_Break.h"

class uOm095d_Stampede : public uOmS508_Break {
  ZE_DTI_DECLARE(uOm095d_Stampede)
public:
  static constexpr u32 kKindId = 0x06095a03u;
  static constexpr s32 kCaughtPlayer = 1;
  // The trample's attack: HIT_PARAM table 0x1E entry 0x20, attack value 0x410.
  static constexpr s32 kTrampleHitParam = 0x1E0020;
  static constexpr u32 kTrampleAttack = 0x410;
  static constexpr u32 kPlTrampled = 0xF00, kPlTrampledBody1 = 0xF14;
  static constexpr f32 kPlBlend = 10.0f, kDeathBeforeEnd = 30.0f;
  static constexpr f32 kTrampleYaw = -2.495821f;
  static const ZeVector3 kTramplePos;

  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void onStart(uOmS508_Break& piece) override;
    void onMove(uOmS508_Break& piece) override;
    void onEnd(uOmS508_Break& piece) override;
  };
  class cActFall : public cActBase {
    ZE_DTI_DECLARE(cActFall)
  public:
    void onStart(uOmS508_Break& piece) override;
    void onMove(uOmS508_Break& piece) override;
  };
  class cActPlStamped : public cActPlBase {
    ZE_DTI_DECLARE(cActPlStamped)
  public:
    void onStart(uPlayer& player, uOmS508_Break& piece) override;
    void onMove(uPlayer& player, uOmS508_Break& piece) override;
  };

  const ActionRow* getActionTable() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 8; }
};
