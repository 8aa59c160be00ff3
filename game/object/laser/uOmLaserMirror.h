// The turnable mirror of the laser puzzle: a laser piece that reflects the
// beam into its own beam, glows while lit, and blocks units with an upright
// capsule. A player grabs it, is put in front of it and holds it, then turns
// it a quarter turn either way or lets go. The session host decides who may
// hold it (one player at a time); every member runs the decision's actions.
// Sources: uOmLaserMirror.cpp (the piece, requests, prompts),
// uOmLaserMirrorActions.cpp (the mirror's actions), uOmLaserMirrorPlayer.cpp
// (the holding player's event actions).
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/laser/cLaser.h"
#include "game/object/laser/uOmLaserSub.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"
#include "geometry/ZeGeomCapsule.h"
#include "geometry/collision/sCollisionNode.h"

class uPlayer;

class uOmLaserMirror : public uOmLaserSub {
  ZE_DTI_DECLARE(uOmLaserMirror)
public:
  enum Action : s32 { kActWait, kActReady, kActCatch, kActTurnDown, kActTurnUp, kActTurnDownNow, kActTurnUpNow,
                      kActLeave, kActionNum };
  enum RequestType : s32 { kReqGrab = 0, kReqRelease = 1, kReqNone = 2, kReqTurnUp = 3, kReqTurnDown = 4 };
  // The handshake byte both sides write.
  enum Handshake : u8 { kHsTurnStarted = 0, kHsPushing = 1, kHsTurnDone = 2, kHsReady = 3, kHsHolding = 4 };
  static constexpr u32 kZoneFlags = 0x0B000010u, kZoneFlagsShape = 0x0B200010u;
  static constexpr f32 kCapsuleHeight = 200.0f, kCapsuleRadius = 100.0f;
  static constexpr u32 kEffectStage = 303, kEffectTurn = 18, kEffectGlow = 13;
  static constexpr s32 kEffectSlotTurn = 0, kEffectSlotGlow = 1, kEffectJoint = 1;
  // Joint 1 is the turning frame: its yaw gives the mirror's normal.
  static constexpr s32 kMirrorJoint = 1;
  static constexpr f32 kSnapWindowDeg = 30.0f, kTurnDeg = 90.0f, kRollBackDegPerSec = 60.0f;
  // The turn: 60 / h x 30 degrees a second, the second sound at 80 degrees.
  static constexpr f32 kTurnSoundDeg = 80.0f;
  static constexpr u32 kPlTurnMotion = 0xF03;
  // Prompts.
  static constexpr s32 kGrabKind = 33, kGrabMode = 1, kGrabMessage = 149;
  static constexpr s32 kTurnKind = 8, kTurnMode = 0, kTurnWord = 2330, kTurnMessage = 70;
  static constexpr s32 kWordPad = 0x106, kWordOther = 0x105;
  static constexpr u32 kPressUp = 0x80000u, kPressDown = 0x20000u;
  // Sound requests of the mirror.
  static constexpr s32 kSeTurnStart = 0, kSeRollBack = 1, kSeRollBackEnd = 2, kSeTurnEnd = 3;
  static constexpr s32 kSlotNum = 4;
  static constexpr f32 kDegToRad = 3.1415927f / 180.0f;

  // ---- The mirror's actions
  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
    void end() override;
    void move() override;
    virtual void onStart(uOmLaserMirror& mirror) {}
    virtual void onEnd(uOmLaserMirror& mirror) {}
    virtual void onMove(uOmLaserMirror& mirror) {}
    uOmLaserMirror* getMirror() const;
    // The partner player no longer runs one of the mirror's event actions.
    bool hasPlayerLeft() const;
    // Sub-state byte and the sound-played flag.
    u8& subState() { return mStep[0]; }
    u8& soundPlayed() { return mStep[1]; }
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void onStart(uOmLaserMirror& mirror) override;
    void onMove(uOmLaserMirror& mirror) override;
    void onEnd(uOmLaserMirror& mirror) override;
    void enterPrompt(uOmLaserMirror& mirror, const uPlayer& player, s32 slot);
    cOmPromptRef mPrompt[kSlotNum];
  };
  class cActReady : public cActBase {
    ZE_DTI_DECLARE(cActReady)
  public:
    void onStart(uOmLaserMirror& mirror) override;
    void onMove(uOmLaserMirror& mirror) override;
  };
  class cActCatch : public cActBase {
    ZE_DTI_DECLARE(cActCatch)
  public:
    void onStart(uOmLaserMirror& mirror) override;
    void onMove(uOmLaserMirror& mirror) override;
    void onEnd(uOmLaserMirror& mirror) override;
    cOmPromptRef mPrompt;
  };
  class cActTurn : public cActBase {
    ZE_DTI_DECLARE(cActTurn)
  public:
    void onStart(uOmLaserMirror& mirror) override;
    void onMove(uOmLaserMirror& mirror) override;
    void onEnd(uOmLaserMirror& mirror) override;
    // Degrees a second of the turn for the partner's push.
    f32 getTurnRate(const uPlayer* player) const;
    bool turnsUp() const { return mArg == kActTurnUp || mArg == kActTurnUpNow; }
    void finishTurn(uOmLaserMirror& mirror);
    f32 mAngle = 0.0f;  // degrees turned so far
  };
  class cActLeave : public cActBase {
    ZE_DTI_DECLARE(cActLeave)
  public:
    void onStart(uOmLaserMirror& mirror) override;
    void onMove(uOmLaserMirror& mirror) override;
  };

  // ---- The holding player's event actions
  class cActPlBase : public cEventAct {
    ZE_DTI_DECLARE(cActPlBase)
  public:
    void start() override;
    void end() override;
    s32 eventMove() override;
    virtual void onStart(uPlayer& player, uOmLaserMirror& mirror) {}
    virtual void onEnd(uPlayer& player, uOmLaserMirror& mirror) {}
    virtual s32 onEventMove(uPlayer& player, uOmLaserMirror& mirror) { return kStateRunning; }
    uPlayer* getPlayer() const;
    uOmLaserMirror* getMirror() const;
    // The player at distance d in front of the mirror, facing it.
    static void placeInFront(uPlayer& player, const uOmLaserMirror& mirror, f32 d);
    static bool isMotionPassing(const uPlayer& player);
    static bool isMotionEnded(const uPlayer& player);
    static void setOffsetTransform(uPlayer& player, bool on);
    // The release prompt's words for the player.
    void refreshReleasePrompt(uPlayer& player, uOmLaserMirror& mirror);
    void removePrompt();
    u8& step() { return mStep[0]; }
    cOmPromptRef mPrompt;
  };
  class cActPlReady : public cActPlBase {
    ZE_DTI_DECLARE(cActPlReady)
  public:
    static constexpr f32 kHoldDist[2] = {181.5f, 179.1f};
    void onStart(uPlayer& player, uOmLaserMirror& mirror) override;
    void onEnd(uPlayer& player, uOmLaserMirror& mirror) override;
    s32 onEventMove(uPlayer& player, uOmLaserMirror& mirror) override;
  };
  class cActPlCatch : public cActPlBase {
    ZE_DTI_DECLARE(cActPlCatch)
  public:
    void onStart(uPlayer& player, uOmLaserMirror& mirror) override;
    void onEnd(uPlayer& player, uOmLaserMirror& mirror) override;
    s32 onEventMove(uPlayer& player, uOmLaserMirror& mirror) override;
  };
  class cActPlTurn : public cActPlBase {
    ZE_DTI_DECLARE(cActPlTurn)
  public:
    static constexpr f32 kPushDist = 157.5f;
    void onStart(uPlayer& player, uOmLaserMirror& mirror) override;
    void onEnd(uPlayer& player, uOmLaserMirror& mirror) override;
    s32 onEventMove(uPlayer& player, uOmLaserMirror& mirror) override;
    u32 attrBase() const { return mArg == kActTurnUp || mArg == kActTurnUpNow ? 0x100u : 0u; }
  };
  class cActPlLeave : public cActPlBase {
    ZE_DTI_DECLARE(cActPlLeave)
  public:
    void onStart(uPlayer& player, uOmLaserMirror& mirror) override;
    void onEnd(uPlayer& player, uOmLaserMirror& mirror) override;
    s32 onEventMove(uPlayer& player, uOmLaserMirror& mirror) override;
  };

  uOmLaserMirror();
  ~uOmLaserMirror() override;
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void preDelete() override;
  void update() override;
  void kill() override;
  void moveObject() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }
  void onRequest(s32 player, s32 type, s32 spare) override;
  void onNetEvent(s32 player, s32 type, s32 accepted) override { onRequest2(player, type, accepted); }
  // Every member's side of the host's decision.
  void onRequest2(s32 player, s32 type, s32 accepted);

  // n = (-sin a, 0, -cos a) of the turning frame's yaw a (the unit's without it).
  ZeVector3 getMirrorNormal();
  // The yaw onto the first diagonal (45, 135, -45, -135) within 30 degrees.
  void snapYaw();
  static f32 snapYawValue(f32 yaw);
  void startEffect(s32 slot);
  void endEffect(s32 slot);
  void playMirrorSe(s32 n);
  // The player's pad words: pad-controlled here, else by control type.
  static s32 promptWord(const uPlayer& player, s32 pad, s32 other);
  void createGrabZone();
  // Requests that named no live player or no known type.
  u32 getDroppedRequests() const { return mDroppedRequests; }
  // Player motion list for the body type (row 3 for body 1, else row 2).
  rMotionList* getPlayerMotionList(u8 body) const { return mpMotionList[body == 1 ? 2 : 1]; }

  // Prompt callbacks.
  static void onGrabPress(cUnit* owner, s32 slot, s32, s32, f32);
  static void onReleasePress(cUnit* owner, s32 slot, s32, s32, f32);
  static void onTurnPress(cUnit* owner, s32 slot, s32, s32, f32);
  static void onTurnCancelPress(cUnit* owner, s32 slot, s32, s32, f32);

  cOmZoneRef mGrabZone;
  cLaser mLaser;
  u8 mHandshake = kHsTurnStarted;
  s32 mEffect[2] = {};
  cOmPromptRef mTurnReleasePrompt;
  sCollision::Node mCollNode;
  ZeGeomCapsule mCollCapsule;
  u32 mDroppedRequests = 0;

private:
  void placeCapsule();
  bool isKnownRequest(s32 player, s32 type);
};

class uOm092d : public uOmLaserMirror {
  ZE_DTI_DECLARE(uOm092d)
public:
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
};
