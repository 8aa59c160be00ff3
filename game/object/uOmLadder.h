// Ladders. uOmLadder is a free-standing ladder: it lies until somebody
// stands it up against a wall, is then climbed from its foot, and a player
// on the ledge at its top can kick it down again (the falling ladder hits
// whoever is under it). uOmLadderV is a fixed vertical ladder of a placed
// height, climbed rung by rung. The ladder stays where it was placed; its
// actions drive the character through the events of cOmLadderEvent.h,
// which place it at exact offsets from the ladder and play the ladder's
// motions on it. Requests go through the session host. Sources:
// uOmLadder.cpp (records, set-up, requests, the ladder's actions),
// uOmLadderEvents.cpp (the character's side), uOmLadderV.cpp.
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cActionButton.h"

class uCharacter;

class uOmLadder : public uObjModel {
  ZE_DTI_DECLARE(uOmLadder)
public:
  static constexpr u32 kKindId = 0x06002A00u;
  enum State : s32 { kStateLying, kStateStanding, kStateClimbed, kStateStandingUp, kStateKicked };
  enum Action : s32 { kActWaitLying, kActWaitStanding, kActStand, kActKick, kActClimb, kActWaitV, kActClimbV, kActionNum };
  enum Request : s32 { kReqStand, kReqKick, kReqClimb, kReqClimbV };
  static constexpr s32 kPatternStanding = 9, kPatternLying = 8;
  static constexpr s32 kEnemySlot = 4;
  static constexpr f32 kEnemyUseSeconds = 2.0f;
  // The ladder reach's default (the shared parameters hold the value): the
  // kick zone's depth is the reach plus 30.
  static constexpr f32 kLadderReach = 150.0f, kKickDepthExtra = 30.0f;
  static f32 getLadderReach();
  static constexpr u32 kZoneLying = 0x100010, kZoneKick = 0x3200010, kZoneClimb = 0x3300010;
  static constexpr f32 kCommitFrame = 40.0f, kKickHitFirst = 24.0f, kKickHitLast = 30.0f;
  static constexpr u32 kCharList = 15;

  // The two-entry tables: variants 1 and 2 take the second entry.
  static s32 tableEntry(u32 variant) { return variant == 1 || variant == 2 ? 1 : 0; }
  static ZeVector3 kickZoneOffset(u32 variant);
  static ZeVector3 kickerPoint(u32 variant);
  // The lifter's stand point and yaw offset (degrees) by body index (0-3).
  static ZeVector3 lifterPoint(s32 body);
  static f32 lifterYawDeg(s32 body);
  // Body index: player body 0 -> 0, body 1 -> 1 or 2 by its hand, enemy -> 3.
  static s32 bodyIndexOf(const uCharacter& character);
  // Vertical climbing cycles: trunc((height - 200) x 0.02 + 0.5), 0 for a
  // non-finite height, at most 1000.
  static s32 climbCycles(f32 height);

  // The actions that own prompts and zones.
  class cOmLadderAction_base_actbtn : public cAction {
    ZE_DTI_DECLARE(cOmLadderAction_base_actbtn)
  public:
    uOmLadder* getLadder() const;
    // A prompt on a zone (group, button, request kind given to the callback).
    void addPrompt(s32 group, s32 button, cAreaHit* zone, cActionButton::Callback callback);
    cAreaHit* addZone(s32 kind, u32 flags);
    void removeAll();
    s32 mPromptNum = 0;
    cOmPromptRef mPrompt[2];
    cOmZoneRef mZone[2];
  };
  class cOmLadderAction_wait : public cOmLadderAction_base_actbtn {
    ZE_DTI_DECLARE(cOmLadderAction_wait)
  public:
    void start() override;
    void end() override { removeAll(); }
  };
  class cOmLadderAction_climb : public cOmLadderAction_base_actbtn {
    ZE_DTI_DECLARE(cOmLadderAction_climb)
  public:
    void start() override;
    void move() override;
    void end() override { removeAll(); }
  };
  class cOmLadderActionV_wait : public cOmLadderAction_base_actbtn {
    ZE_DTI_DECLARE(cOmLadderActionV_wait)
  public:
    void start() override;
    void move() override;
    void end() override { removeAll(); }
  };
  class cOmLadderActionV_climb : public cOmLadderAction_base_actbtn {
    ZE_DTI_DECLARE(cOmLadderActionV_climb)
  public:
    void start() override;
    void move() override;
  };
  class cOmLadderAction_stand : public cAction {
    ZE_DTI_DECLARE(cOmLadderAction_stand)
  public:
    void start() override;
    void move() override;
    u8 mSub = 0;
  };
  class cOmLadderAction_kick : public cAction {
    ZE_DTI_DECLARE(cOmLadderAction_kick)
  public:
    void start() override;
    void move() override;
    u8 mSub = 0;
  };
  // Registered, in no action table.
  class cOmLadderAction_dummy : public cAction {
    ZE_DTI_DECLARE(cOmLadderAction_dummy)
  };

  uOmLadder();
  ~uOmLadder() override { clearActions(); }
  void init() override;
  void preDelete() override { clearActions(); }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }
  void moveObject() override;
  void onRequest(s32 playerNo, s32 kind, s32 arg) override;
  void onNetEvent(s32 playerNo, s32 kind, s32 granted) override;
  // An enemy's intelligence asks when its owner reached the ladder.
  virtual bool requestUseByEnemy(cUnit* enemy);
  static void onPressStand(cUnit* owner, s32 slot, s32, s32, f32);
  static void onPressKick(cUnit* owner, s32 slot, s32, s32, f32);
  static void onPressClimb(cUnit* owner, s32 slot, s32, s32, f32);
  static void onPressClimbV(cUnit* owner, s32 slot, s32, s32, f32);
  // The ladder's world matrix applied to a point of its frame.
  ZeVector3 toWorld(const ZeVector3& local) const;
  // Ends a ladder action: back to a wait and the shared slot to the host.
  void backTo(s32 action, u8 netFlag);

  s32 mLadderState = kStateLying;
  f32 mEnemyUseTimer = 0.0f;  // seconds
  // Set by the character's event once it stands in place and plays.
  u8 mbEventReady = 0;
  // The last frame's motion event word: sounds play on bits that turn on.
  u32 mLastEventBits = 0;
  // The enemy its last granted enemy use was for.
  cUnitHandle mpClimber;
};

#define GW_LADDER_CLASS(name, base)                 \
  class name : public base {                        \
    ZE_DTI_DECLARE(name)                            \
  public:                                           \
    const ResourceRow* getResourceTable() override; \
    u32 getResourceCount() override;                \
  };
GW_LADDER_CLASS(uOm002a, uOmLadder)
GW_LADDER_CLASS(uOm002b, uOmLadder)
GW_LADDER_CLASS(uOm08c9, uOmLadder)
