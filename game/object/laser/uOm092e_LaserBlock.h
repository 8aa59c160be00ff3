// The heavy block of the laser puzzle: a laser piece in the beam's way (the
// beam stops on it) with a kick prompt on each of its four sides. A player
// who presses one slides into place and kicks, and the block topples away
// from him, hurting what it falls on; ten seconds after it lies it removes
// itself, which clears the beam's path for good. The session host reserves
// the block for one kicking player.
#pragma once

#include "game/object/laser/uOmLaserSub.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"

class uPlayer;

class uOm092e_LaserBlock : public uOmLaserSub {
  ZE_DTI_DECLARE(uOm092e_LaserBlock)
public:
  enum Action : s32 { kActWait, kActReady, kActFall, kActFallen, kActionNum };
  enum RequestType : s32 { kReqKick = 0, kReqRefused = 1 };
  static constexpr s32 kSideNum = 4;
  static constexpr u32 kZoneFlags = 0x03200010u;
  static constexpr s32 kKickKind = 33, kKickMode = 1, kKickWord = 0x101, kKickMessage = 5;
  static constexpr u32 kEffectStage = 303, kEffectFallFirst = 19;
  static constexpr f32 kAttackDelay = 0.5f, kLieSeconds = 10.0f;
  static constexpr u32 kFallHitParam = 0x1E000Du, kFallAttackValue = 31;
  static constexpr f32 kKickDistance = 120.0f, kKickSlideSeconds = 0.1f;
  static constexpr u32 kKickMotion[2] = {0xF08, 0xF09};  // by body type
  static constexpr u32 kKickEventBit = 1u << 1;
  static constexpr s32 kPlMotionList = 15;
  // Motion attribute: played once, its last frame held.
  static constexpr u32 kMotionOnce = 0x4;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
    void end() override;
    void move() override;
    virtual void onStart(uOm092e_LaserBlock& block) {}
    virtual void onEnd(uOm092e_LaserBlock& block) {}
    virtual void onMove(uOm092e_LaserBlock& block) {}
    uOm092e_LaserBlock* getBlock() const;
    u8& step() { return mStep[0]; }
    f32 mTimer = 0.0f;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void onStart(uOm092e_LaserBlock& block) override;
    void onEnd(uOm092e_LaserBlock& block) override;
    cOmPromptRef mPrompt[kSideNum];
  };
  class cActReady : public cActBase {
    ZE_DTI_DECLARE(cActReady)
  public:
    void onStart(uOm092e_LaserBlock& block) override;
    void onMove(uOm092e_LaserBlock& block) override;
  };
  class cActFall : public cActBase {
    ZE_DTI_DECLARE(cActFall)
  public:
    void onStart(uOm092e_LaserBlock& block) override;
    void onMove(uOm092e_LaserBlock& block) override;
    void onEnd(uOm092e_LaserBlock& block) override;
  };
  class cActFallen : public cActBase {
    ZE_DTI_DECLARE(cActFallen)
  public:
    void onStart(uOm092e_LaserBlock& block) override;
    void onMove(uOm092e_LaserBlock& block) override;
  };

  // The kicking player's event action.
  class cActPlBase : public cEventAct {
    ZE_DTI_DECLARE(cActPlBase)
  public:
    void start() override;
    void end() override;
    s32 eventMove() override;
    virtual void onStart(uPlayer& player, uOm092e_LaserBlock& block) {}
    virtual s32 onEventMove(uPlayer& player, uOm092e_LaserBlock& block) { return kStateRunning; }
    uPlayer* getPlayer() const;
    uOm092e_LaserBlock* getBlock() const;
    u8& step() { return mStep[0]; }
  };
  class cActPlKick : public cActPlBase {
    ZE_DTI_DECLARE(cActPlKick)
  public:
    void onStart(uPlayer& player, uOm092e_LaserBlock& block) override;
    s32 onEventMove(uPlayer& player, uOm092e_LaserBlock& block) override;
    cPosHokan mSlide;
  };

  uOm092e_LaserBlock() = default;
  ~uOm092e_LaserBlock() override;
  void init() override;
  void preDelete() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }
  void onRequest(s32 player, s32 type, s32 side) override;
  void onNetEvent(s32 player, s32 type, s32 side) override { onRequest2(player, type, side); }
  void onRequest2(s32 player, s32 type, s32 side);
  static void onKickPress(cUnit* owner, s32 slot, s32 side, s32, f32);

  // The fall's yaw for a side: 0, pi, pi/2, -pi/2 for sides 0-3.
  static f32 fallYaw(s32 side);
  void createKickZones();
  void removeKickZones();
  u32 getDroppedRequests() const { return mDroppedRequests; }

  cOmZoneRef mKickZone[kSideNum];
  // The fall direction 0-3 (the side kicked from).
  s32 mFallSide = 0;
  // Set once the block has lain its ten seconds: it removes itself.
  u8 mbRemoveRequest = 0;
  u32 mDroppedRequests = 0;

private:
  bool isKnownRequest(s32 player, s32 type, s32 side);
};
