// The scripted escape from the giant creature of stage 504: a director that
// runs a fixed chain of thirty steps. In every step both players and the
// director's six creature actors play one motion each from the step table,
// a stream plays and an effect may start. Eight steps show each player a
// button prompt: both pressed in time takes the success branch, otherwise
// the failure branch plays a death scene and the player who missed dies.
// Only the co-op host decides the steps.
// Sources: uOma00c_VexAction.cpp (the director, its table and steps),
// uOma00c_VexActionActors.cpp (the actors' event actions).
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"
#include "resource/cResourceRef.h"

class uOmVex_S504;
class uPlayer;

class uOma00c_VexAction : public uObjModel {
  ZE_DTI_DECLARE(uOma00c_VexAction)
public:
  static constexpr u32 kKindId = 0x06a00c00u;
  static constexpr s32 kStepNum = 30, kSlotNum = 8, kActorNum = 6, kPlayerNum = 4;
  static constexpr u32 kActorLine = 13;
  static constexpr s32 kProgressStart = 10440;
  static constexpr s32 kStageMessage = 504;
  static constexpr u32 kEffectGroup = 503;
  static constexpr s32 kNoEffect = 255;
  static constexpr u32 kStatusSequence = 0x200;
  static constexpr u32 kPlayerList = 15, kMotionBase = 0xF00;
  static constexpr u32 kAttrOnce = 4, kAttrLoop = 0;
  static constexpr s32 kKeep = -1, kHide = -2;
  static constexpr s32 kGameOverKind = 3;
  static constexpr f32 kDeathLead = 160.0f;
  static constexpr f32 kWeaponLockSeconds = 0.3f;
  // The prompts' window past which the step decides without the players.
  static constexpr f32 kDecideGrace = 2.0f;
  // Step 1's cut to player 0's camera: the scene state, the fade out of black.
  static constexpr s32 kSceneState = 7, kFadeLayer = 32;
  static constexpr f32 kFadeSeconds = 1.0f;

  struct ActorRecord {
    s32 mMotion;  // in the slot's list 15; kKeep, kHide
    u8 mbLoop;
    ZeVector3 mPos;    // placed only when every value lies inside -1e8 .. 1e8
    ZeVector3 mAngle;  // exactly (1, 0, 0) leaves the rotation
  };
  struct StepRow {
    f32 mSpeed;
    s32 mEffect;  // in group 503; 255 none
    s32 mStream;
    s32 mOther;   // the other outcome's stream; -1 none
    s32 mPosture;
    ActorRecord mActor[kSlotNum];
  };

  // ---- The steps: the owner looked up as a director first.
  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
    void move() override;
    void end() override;
    virtual void onStart(uOma00c_VexAction& d) {}
    virtual void onEnd(uOma00c_VexAction& d) {}
    virtual void onMove(uOma00c_VexAction& d) {}
    uOma00c_VexAction* getDirector() const;
    // The stream hand-over every step runs in its move.
    void stepStream(uOma00c_VexAction& d);
    u8 mStreamState = 0;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void onMove(uOma00c_VexAction& d) override;
    void onEnd(uOma00c_VexAction& d) override;
  };
  class cActAct : public cActBase {
    ZE_DTI_DECLARE(cActAct)
  public:
    void onStart(uOma00c_VexAction& d) override;
    void onMove(uOma00c_VexAction& d) override;
  };
  class cActAB : public cActBase {
    ZE_DTI_DECLARE(cActAB)
  public:
    void onStart(uOma00c_VexAction& d) override;
    void onMove(uOma00c_VexAction& d) override;
    void onEnd(uOma00c_VexAction& d) override;
    cOmPromptRef mPrompt[kPlayerNum];
    f32 mTimer = 0.0f;
    u8 mbDecided = 0;
  };
  class cActEnd : public cActBase {
    ZE_DTI_DECLARE(cActEnd)
  public:
    void onStart(uOma00c_VexAction& d) override;
    void onMove(uOma00c_VexAction& d) override;
    void onEnd(uOma00c_VexAction& d) override;
    f32 mElapsed = 0.0f;
  };

  // ---- The actors' event actions (owner the actor, partner the director).
  class cActActorBase : public cEventAct {
    ZE_DTI_DECLARE(cActActorBase)
  public:
    void start() override;
    void end() override;
    s32 eventMove() override;
    virtual void onStart(uPawn& actor, uOma00c_VexAction& d) {}
    virtual void onEnd(uPawn& actor, uOma00c_VexAction& d) {}
    virtual s32 onEventMove(uPawn& actor, uOma00c_VexAction& d) { return kStateRunning; }
    uOma00c_VexAction* getDirector() const;
    uPawn* getActor() const;
    u8 mSlot = 9;
  };
  class cActActorAct : public cActActorBase {
    ZE_DTI_DECLARE(cActActorAct)
  public:
    void onStart(uPawn& actor, uOma00c_VexAction& d) override;
    s32 onEventMove(uPawn& actor, uOma00c_VexAction& d) override;
    f32 mCountdown = 0.0f;  // frames to the fail player's death
  };
  class cActActorAB : public cActActorBase {
    ZE_DTI_DECLARE(cActActorAB)
  public:
    void onStart(uPawn& actor, uOma00c_VexAction& d) override;
    s32 onEventMove(uPawn& actor, uOma00c_VexAction& d) override;
    f32 mWindow = 0.0f;  // seconds
  };

  uOma00c_VexAction();
  ~uOma00c_VexAction() override;
  uOma00c_VexAction(const uOma00c_VexAction&) = delete;
  uOma00c_VexAction& operator=(const uOma00c_VexAction&) = delete;

  void init() override;
  void preDelete() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 15; }
  bool setResource(cResource* resource, s32 index) override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kStepNum; }
  void moveObject() override;
  // Message 4 from a peer: that player's press (closed, hit by the flag). A
  // player outside 0-3 or not in the game is dropped and counted.
  void takePlayerState(s32 player, bool hit, u16 value) override;
  u32 mRefusedMessages = 0;

  // ---- The step table's queries (none, 1.0, -1 and 3 past it).
  static const StepRow* getStepRow(s32 step);
  static const ActorRecord* getStepActor(s32 step, s32 slot);
  static s32 getStepEffect(s32 step);
  static f32 getStepSpeed(s32 step);
  static s32 getStepPosture(s32 step);
  static bool isPromptStep(s32 step);
  static bool isFailureStep(s32 step);
  // The step a motion step hands on to when its lead-in ends; -1 for none
  // (the failure steps and the end).
  static s32 nextMotionStep(s32 step);
  // The step a prompt step hands on to on success or failure.
  static s32 nextPromptStep(s32 step, bool success);

  // ---- The players' bits (hit n, closed n + 4).
  bool isPlayerHit(s32 n) const;
  bool isPlayerClosed(s32 n) const;
  void setPlayerHit(s32 n, bool on);
  void setPlayerClosed(s32 n, bool on);
  void setAllPlayerBits(bool on);
  void setFailPlayer(s32 n) { if (n >= 0 && n < kPlayerNum) mFailPlayer = u8(n); }
  s32 getFailPlayer() const { return mFailPlayer; }
  // The first of players 0 and 1 without the hit bit; -1 when both have it.
  s32 findMissingPlayer() const;
  static constexpr u8 hitBit(s32 n) { return u8(1u << n); }
  static constexpr u8 closedBit(s32 n) { return u8(1u << (n + 4)); }

  // ---- Streams.
  void playStepStream(s32 step);
  void stopStepStream();
  s32 getStepStreamState() const;
  cResource* getStreamResource() const { return mStreamRes.get(); }

  // The prompts' callback: a press by player n.
  static void onButtonPress(cUnit* owner, s32 n, s32, s32, f32);

  // The motion steps' and the end's event actions on every player (slots
  // 0, 1) and actor unit (slots 2-7).
  void pushActorActs(s32 step);
  // Effect e of group 503 at the origin at the step's speed (nothing for 255).
  void spawnStepEffect(s32 step);
  void hidePlayersHud();

  uOmVex_S504* getActor(s32 k) const;
  // The actor of a slot: players for 0 and 1, the units for 2-7.
  uPawn* getSlotActor(s32 slot) const;

  u8 mFailPlayer = 0;
  u8 mbReady = 0;
  s32 mStreamNo = 0;

private:
  void setMaskBits(u8 bits, bool on);

  cUnitRef<uOmVex_S504> mActor[kActorNum];
  cResourceRef mStreamRes;
};
