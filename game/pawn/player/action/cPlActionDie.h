// The death actions (157-167): each plays its death motion with the body kept
// on the ground, leaves the blood pool decal at its frame, closes the cameras
// in on the dying player and darkens the views, then sets the done bit and
// makes the death final through uPlayer::dieInstantly.
#pragma once

#include "game/pawn/player/action/cPlAction.h"
#include "game/pawn/player/action/cPlActionDamage.h"

namespace pldie {
constexpr s32 kDyingPosture = 10;
constexpr u8 kDyingFadeMode = 1;
constexpr s32 kVibration = 33;
using pldamage::kAttr;
using pldamage::kBlend;
using pldamage::kStatusKeepAim;
using pldamage::kStatusLying;
constexpr f32 kChainBlendFrame = 110.0f, kChainBlendSeconds = 1.2f;
constexpr f32 kFramesPerSecond = 60.0f;  // the chain blend steps by game frames
constexpr f32 kHalloranEndFrame = 160.0f;
constexpr f32 kHalloranYaw = -0.69813174f;  // -40 degrees
constexpr s32 kLeaveLayer = 6;
constexpr u32 kLeaveMotion = 1034;
}  // namespace pldie

// What every death action shares: the start around the class's own steps,
// the death itself and the end that gives the views their fade mode back.
class cPlActDieBase : public cPlAction {
  ZE_DTI_DECLARE(cPlActDieBase)
public:
  cPlActDieBase() = default;
  void start() override;
  void end() override;

protected:
  // Run before the reset.
  virtual void startFirst(uPlayer* player) {}
  // The class's own start steps, between the reset and the dying posture.
  virtual void startOwn(uPlayer* player) {}
  // Run after the fade mode is pushed.
  virtual void startAfterFade(uPlayer* player) {}
  // Run between the base end and the fade restore, and after it.
  virtual void endBeforeFade(uPlayer* player) {}
  virtual void endOwn(uPlayer* player) {}
  virtual bool keepsAimStatus() const { return false; }
  // Character 00 lays its chain down for the death and has it reset at the end.
  virtual bool laysChainDown() const { return false; }

  static void playDeathMotion(uPlayer* player, u32 motion);
  // The done bit, then the final death.
  static void die(uPlayer* player);
  // The lying deaths' phases: the motion (phase 0), the decal at `decalFrame`
  // (phase 1, none when !decal) and the death at the motion's end (phase 2).
  void moveLying(uPlayer* player, u32 motion, bool opt1, f32 decalFrame, bool decal);
  static bool isCharacter00(const uPlayer* player);
};

#define GW_PL_DIE_CLASS(Class, Body)  \
  class Class : public cPlActDieBase { \
    ZE_DTI_DECLARE(Class)              \
  public:                              \
    Class() = default;                 \
    void move() override;              \
    Body                               \
  };

// The class bodies: the hooks each one fills, and its own fields.
#define GW_PL_DIE_START void startOwn(uPlayer* player) override;
#define GW_PL_DIE_END void endOwn(uPlayer* player) override;
#define GW_PL_DIE_CHAIN \
  bool laysChainDown() const override { return true; }
#define GW_PL_DIE_KEEP_AIM \
  bool keepsAimStatus() const override { return true; }

GW_PL_DIE_CLASS(cPlAction_pl_act_die_common, GW_PL_DIE_START void endBeforeFade(uPlayer* player) override;)
GW_PL_DIE_CLASS(cPlAction_pl_act_die_blow, GW_PL_DIE_START GW_PL_DIE_END GW_PL_DIE_KEEP_AIM)
GW_PL_DIE_CLASS(cPlAction_pl_act_die_lie, GW_PL_DIE_START GW_PL_DIE_CHAIN)
// The model's cull level before the action, -1 when none was saved.
GW_PL_DIE_CLASS(cPlAction_pl_act_die_boatair, GW_PL_DIE_START GW_PL_DIE_END s32 mSavedCullLevel = -1;)
GW_PL_DIE_CLASS(cPlAction_pl_act_die_syokei_lie, GW_PL_DIE_START GW_PL_DIE_CHAIN)
GW_PL_DIE_CLASS(cPlAction_pl_act_die_fire,
                void startFirst(uPlayer* player) override; GW_PL_DIE_START void startAfterFade(uPlayer* player) override;)
GW_PL_DIE_CLASS(cPlAction_pl_act_die_bomb, GW_PL_DIE_START GW_PL_DIE_CHAIN)
GW_PL_DIE_CLASS(cPlAction_pl_act_die_skarn_beat, GW_PL_DIE_START)
GW_PL_DIE_CLASS(cPlAction_pl_act_die_halloran_blow, GW_PL_DIE_START GW_PL_DIE_KEEP_AIM u32 mSpare = 0;)
GW_PL_DIE_CLASS(cPlAction_pl_act_die_leave_common, )
GW_PL_DIE_CLASS(cPlAction_pl_act_die_leave_lie, GW_PL_DIE_START GW_PL_DIE_CHAIN)
#undef GW_PL_DIE_CLASS
#undef GW_PL_DIE_START
#undef GW_PL_DIE_END
#undef GW_PL_DIE_CHAIN
#undef GW_PL_DIE_KEEP_AIM
