// The collapse escape of stage 301: a director that runs along an invisible
// rail with both players glued beside it while a walkway falls apart behind
// them. A player keeps up by mashing the run button; one whose presses fall
// behind the required rate fails, and so does one who misses a leg-end
// button prompt; every failure ends in the failing player's death, success
// in the goal at the next start position. Here: the run bookkeeping (press
// history and counts, the speed factor, the rate test, the pass and judged
// bits, the stream cues, zones and resources, uOma004_Collapse.cpp), the 22
// actions (uOma004_CollapseActions.cpp) and the players' events with the run
// camera (uOma004_CollapseEvents.cpp).
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/interface/sActionButton.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"
#include "game/view/camera/uCameraCallback.h"
#include "resource/cResourceRef.h"

class cAreaHit;
class cPos;
class cUnit;
class uCoord;
class uPlayer;

class uOma004_Collapse : public uObjModel {
  ZE_DTI_DECLARE(uOma004_Collapse)
public:
  static constexpr u32 kKindId = 0x06a00400u;
  // Where the poles and the script find it: stage 3 room 19, number 0.
  static constexpr s32 kPlaceStage = 3, kPlaceRoom = 19, kPlaceNo = 0;
  static constexpr s32 kZoneNum = 7, kPlayerNum = 4, kHistoryNum = 16, kLegNum = 3;
  static constexpr u32 kZoneFlagsTrigger = 16, kZoneFlagsCurve = 0, kZoneFlagsPoles = 0x0b000000u;
  static constexpr s32 kZoneStart = 0, kZoneCurve = 5, kZonePoles = 6;
  // The run legs' actions; the failures of a leg's rate test.
  static constexpr s32 kActRun[kLegNum] = {3, 6, 9};
  static constexpr s32 kActFailedRun0 = 16, kActFailedRun1 = 17;

  // The run camera's shots, three a leg, in player 1's frame; the presets
  // of "Copy Camera Data" too.
  struct CameraShot {
    f32 mFov;
    ZeVector3 mPos, mTarget;
    f32 mDist, mBob, mRoll;
  };
  static constexpr s32 kShotNum = 9;
  static const CameraShot kShot[kShotNum];
  // What a player's run camera keeps between frames.
  struct CameraDriver {
    uOma004_Collapse* mpDirector = nullptr;
    cUnitRef<uPlayer> mPlayer;
    uCameraCallback::Handle mHandle = 0;
    f32 mTimer = 0.0f, mBlendLength = 0.0f;
    u8 mPhase = 0, mbBlending = 0, mCurrent = 0, mNext = 0;
  };
  // The run camera of the driver's player, each frame: holds a shot of the
  // leg a while, blends to one of the leg's two others, pulls in as the
  // player mashes faster and rolls with player 0's bob; the points in
  // player 1's frame. No output without the director or player 1.
  static s32 cameraCallback(void* data, uCameraCallback::Request* out);
  // "Copy Camera Data": preset mCameraForce (0-8) into the editing aids,
  // then mCameraForce -2; any other value does nothing.
  void copyCameraData();

  // ---- The director's actions (uOma004_CollapseActions.cpp): the owner
  // kept as the typed director at the start, nothing without it after.
  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
    void move() override;
    void end() override;
    uOma004_Collapse* getDirector() const;

  protected:
    virtual void onStart(uOma004_Collapse&) {}
    virtual void onMove(uOma004_Collapse&) {}
    virtual void onEnd(uOma004_Collapse&) {}
    // The run effects killed once, one frame after the start (step byte 1).
    void killRunEffectsOnce(uOma004_Collapse& d);
  };
  // 0: waits for both players to enter, then the opening cut.
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  protected:
    void onStart(uOma004_Collapse& d) override;
    void onMove(uOma004_Collapse& d) override;
  };
  // 1, 2: the opening cut's two parts.
  class cActStart : public cActBase {
    ZE_DTI_DECLARE(cActStart)
  protected:
    void onStart(uOma004_Collapse& d) override;
    void onMove(uOma004_Collapse& d) override;
    void onEnd(uOma004_Collapse& d) override;
  };
  // 3, 6, 9: a leg along the rail with the rate test.
  class cActRun : public cActBase {
    ZE_DTI_DECLARE(cActRun)
  protected:
    void onStart(uOma004_Collapse& d) override;
    void onMove(uOma004_Collapse& d) override;
    void onEnd(uOma004_Collapse& d) override;
  };
  // 4, 7, 10, 12: a leg's end prompt and the final prompt.
  class cActActBtn : public cActBase {
    ZE_DTI_DECLARE(cActActBtn)
  protected:
    void onStart(uOma004_Collapse& d) override;
    void onMove(uOma004_Collapse& d) override;
    void onEnd(uOma004_Collapse& d) override;
  };
  // 5, 8, 11, 13, 14: the success cuts.
  class cActSuccess : public cActBase {
    ZE_DTI_DECLARE(cActSuccess)
  protected:
    void onStart(uOma004_Collapse& d) override;
    void onMove(uOma004_Collapse& d) override;
    void onEnd(uOma004_Collapse& d) override;
  };
  // 16-21: a failure; the failing player's event ends the game.
  class cActFailed : public cActBase {
    ZE_DTI_DECLARE(cActFailed)
  protected:
    void onStart(uOma004_Collapse& d) override;
    void onMove(uOma004_Collapse& d) override;
    void onEnd(uOma004_Collapse& d) override;
  };
  // 15: both players to the next start position behind a black screen.
  class cActGoal : public cActBase {
    ZE_DTI_DECLARE(cActGoal)
  protected:
    void onStart(uOma004_Collapse& d) override;
    void onMove(uOma004_Collapse& d) override;
    f32 mTimer = 0.0f;
  };

  // ---- The players' events (uOma004_CollapseEvents.cpp): the owner the
  // player, the partner the director, the argument the director's action.
  class cActPlBase : public cEventAct {
    ZE_DTI_DECLARE(cActPlBase)
  public:
    void start() override;
    void end() override;
    s32 eventMove() override;
    uPlayer* getPlayer() const;
    uOma004_Collapse* getDirector() const;
    // The player at director record r (one above for a female player).
    void placeAtRecord(s32 r) const;
    // Posture, state byte 1 and player motion 0xF00 + m.
    void playEventMotion(u32 m) const;
    // The start's hold on the player (hits, collision, weapon, fade mode) is
    // on; letGo undoes it once.
    void letGo();
    u8 mbHeld = 0;
  };
  class cActPlRun : public cActPlBase {
    ZE_DTI_DECLARE(cActPlRun)
  public:
    ~cActPlRun() override;
    void start() override;
    void end() override;
    s32 eventMove() override;
    cOmPromptRef mPrompt;
    cUnitHandle mHeld;
    f32 mMotionSpeed = 2.0f;
  };
  class cActPlActBtn : public cActPlBase {
    ZE_DTI_DECLARE(cActPlActBtn)
  public:
    ~cActPlActBtn() override;
    void start() override;
    s32 eventMove() override;
    cOmPromptRef mPrompt;
    f32 mWindow = 0.0f;
  };
  class cActPlSuccess : public cActPlBase {
    ZE_DTI_DECLARE(cActPlSuccess)
  public:
    void start() override;
    s32 eventMove() override;
    u32 mMotion = 0;
  };
  class cActPlFailed : public cActPlBase {
    ZE_DTI_DECLARE(cActPlFailed)
  public:
    void start() override;
    void end() override;
    s32 eventMove() override;
    u8 mbFlagged = 0;
  };
  // The button prompt's window by difficulty level (seconds).
  static f32 promptWindow(s32 level);
  // The prompt of director action a for player n: text, button, motion and record.
  struct PromptRow {
    s32 mText, mButton;
    u32 mMotion;
    s32 mRecord;
  };
  PromptRow promptRow(s32 action, s32 n) const;
  // The success cut's record and motion of director action a for player n.
  void successRow(s32 action, s32 n, s32* record, u32* motion) const;
  // The other player of a final prompt's comparison (1 for 0, 0 for the rest).
  static s32 otherPlayer(s32 n) { return n == 0 ? 1 : 0; }
  bool isBehind(s32 n) const { return mHighest[n & 3] < mHighest[otherPlayer(n)]; }

  static constexpr s32 kActNum = 22, kActGoal = 15;
  static constexpr s32 kProgressEntered = 6205, kProgressDone = 6210;
  static constexpr u32 kFlagEntered = 210, kFlagPlayerIn = 200;
  static constexpr u32 kStatusEvent = 0x200;
  static constexpr u8 kSceneryGroup = 40;
  static constexpr s32 kStage = 301;
  static constexpr u32 kCameraPriority = 8;

  // Offline, or the session's host.
  static bool isHost();
  // Every existing player 0-3 gets the event of the class with the action's number.
  void giveEvents(ZeDTI* record);
  // Scenery unit u (group 40) takes the director's motion list 0 and plays motion m.
  void playSceneryMotion(s32 u, u32 m);
  // Stage-301 effect e at the origin.
  void spawnEffect(s32 e);
  // The run effects (group 19's units of the core lists 0x00 and 0x1f) stopped.
  void killRunEffects();
  // Player n's camera on all views as the event camera, or the views back.
  void setEventCamera(bool on, s32 n);
  // The main system's status bit 0x200 (the event sequence runs).
  static void setEventStatus(bool on);
  const cPos* getRecord(s32 n) const;
  // The unit at the record's position (when in range) and angles.
  bool placeAt(uCoord& unit, s32 record) const;
  // The director's current action number as the players' events see it.
  s32 getActionNo() const { return mActionNo; }
  // Player n judged failed here (judged set, pass cleared) and told to the peers.
  void judgeFailed(s32 n);
  // Press callbacks in the prompt system's form.
  static void runPressCallback(cUnit* owner, s32 slot, s32, s32, f32) { onRunPress(owner, slot); }
  static void buttonPressCallback(cUnit* owner, s32 slot, s32, s32, f32) { onButtonPress(owner, slot); }

  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActNum; }
  // The base step; then in a sequence (not actions 0 and 15) player 0's
  // weapon-slot ring is held off.
  void moveObject() override;

  u8 mbReady = 0;        // set by a player event when its motion ends
  u8 mbRailStopped = 0;  // a member at a leg's end waits for the host

  uOma004_Collapse();
  ~uOma004_Collapse() override;
  uOma004_Collapse(const uOma004_Collapse&) = delete;
  uOma004_Collapse& operator=(const uOma004_Collapse&) = delete;

  // "RunSum" (the two players' counts), "ActBtn", the rail, pair and
  // camera tunings, "Copy Camera Data", "mRunFace", "mCoefRunSpeed"; then
  // the object base's.
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void preDelete() override;
  // Message 4: a player's button result (judged, passed or not) and his
  // count; message 5: a count word. A player or index outside 0-3 is
  // dropped and counted.
  void takePlayerState(s32 player, bool passed, u16 count) override;
  void takeSharedWord(s32 index, u32 value) override;
  u32 mRefusedMessages = 0;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 8; }
  // The stream request is kept with a reference of its own.
  bool setResource(cResource* resource, s32 index) override;
  // The press frame counter and the run timer while a leg runs, the press
  // history's current slot cleared, and the highest counts kept.
  void update() override;

  // Zones 0-6 from the area-hit shapes 0-6.
  void createZones();
  cAreaHit* getZone(s32 n) const { return n >= 0 && n < kZoneNum ? mpZone[n] : nullptr; }
  bool isRunAction() const { return mActionNo == kActRun[0] || mActionNo == kActRun[1] || mActionNo == kActRun[2]; }

  // The press count of player n (the low half of its count word).
  u16 getRunSum(s32 n) const { return n >= 0 && n < kPlayerNum ? u16(mShared[n]) : 0; }
  // The property's view: entries 0 and 1, the low half read, the whole word written.
  u16 getRunSumAt(u32 i) { return getRunSum(s32(i)); }
  void setRunSumAt(u16 value, u32 i) {
    if (i < 2) mShared[i] = value;
  }
  u32 getRunSumCount() { return 2; }
  void addRunSum(s32 n, u16 add) {
    if (n >= 0 && n < kPlayerNum) mShared[n] = (mShared[n] & 0xffff0000u) | u16(mShared[n] + add);
  }
  // A leg's start for player n: 10 of the 16 history slots pressed (those
  // not divisible by 3), the count at mAdvance + n.
  void resetPlayerRun(s32 n);
  // 0.8 + 0.1375 per pressed history slot, times the player's multiplier
  // (0.8 to 3.0; 2.175 at a leg's start); 0.75 above player 3.
  f32 getRunSpeedFactor(s32 n) const;
  // The count a player must keep above per half unit of run time in leg k
  // (0-2) at a difficulty level; and for player n at its level.
  static f32 requiredRate(s32 level, s32 leg);
  f32 getRequiredRate(s32 n, s32 leg) const;
  // The prompts' callbacks (the owner a director, else nothing): a run press
  // marks the history and adds 2; a button press sets the judged and pass
  // bits and tells the peers.
  static void onRunPress(cUnit* owner, s32 n);
  static void onButtonPress(cUnit* owner, s32 n);
  // True in a demo play and for a computer partner; false without the
  // player; else the pass bit n / the judged bit n + 4.
  bool isPassed(s32 n) const;
  bool isJudged(s32 n) const;
  // Leg k's rate test of players 0 and 1 (skipped for a missing, computer or
  // network player, and one judged already): a count below
  // trunc(rate x round(2 x run timer)) judges the player failed.
  void testRunRates(s32 leg);
  // The host's failure of a leg: 16 or 17 for the first player 0 or 1 that
  // is there, not the computer's, judged and not passed; -1 for none (and
  // always in a demo play).
  s32 getRunFailure() const;
  // Stream cue c: what it plays and what it fades (see the table in the
  // source); nothing without the stream request.
  void cueStream(s32 c);

  static constexpr u8 passBit(s32 n) { return u8(1u << n); }
  static constexpr u8 judgedBit(s32 n) { return u8(1u << (n + 4)); }

  cAreaHit* mpZone[kZoneNum] = {};
  f32 mRailSpeed = 15.0f;
  f32 mDistPair = 40.0f;
  u32 mAdvance = 10;
  f32 mCoefRunSpeed[4] = {0.15f, 0.16f, 0.18f, 0.21f};
  f32 mJiggleRoll = 9.0f;
  f32 mBobNow = 0.0f, mBobBefore = 0.0f;
  f32 mSpeedUpCoef = 5.0f;
  f32 mRunTimer = 0.0f;
  CameraDriver mCameraDriver[2];
  u16 mPressFrame = 0;
  u8 mPressHistory[kPlayerNum][kHistoryNum] = {};
  cResourceRef mStreamRes;
  u8 mDone[kPlayerNum] = {};
  s8 mCameraForce = -1;
  ZeVector3 mCameraPos{60.0f, 67.0f, 170.0f};
  ZeVector3 mTargetPos{0.0f, 140.0f, 0.0f};
  f32 mCameraFov = 25.0f, mCameraDist = 240.0f, mJiggleCoef = 10.0f, mCameraRoll = 0.0f;
  f32 mCamTransMax = 1.5f, mCamTransMin = 1.0f, mCamSpeedMax = 2.5f, mCamSpeedMin = 2.0f;
  u32 mRunFace = 3;
  u32 mHighest[kPlayerNum] = {};
};
