// The switch family: a stage object a player works through an action prompt.
// The player walks into a box in front of it, presses, is placed against it
// and plays a press motion, and the switch turns on. Scripts poll the on/off
// state or are called back; some switches turn off again after a time, some
// stay on only while a player holds a button, and two switches can be paired
// so that both players must hold theirs at once. The pulley carries a player
// down, and its car then comes back for the next rider. The lever
// (uOmSwitch3) builds on this family.
// Sources: uOmSwitch.cpp (members, prompts, co-op routing, hints, the
// classes), uOmSwitchActions.cpp (the object actions), uOmSwitchPlayer.cpp
// (the player events).
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/object/uObjModel.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"

class cActionButton;
class cAreaHit;
class uCharacter;
class uPlayer;

// A prompt kept past a call: reads null once the prompt system has destroyed
// the request or made it anew for another prompt (its stamp changed).
class cOmPromptRef {
public:
  void set(cActionButton* prompt);
  cActionButton* get() const;
  // Gives the prompt back when it is still this one; clears the handle.
  void remove();

private:
  cActionButton* mpPrompt = nullptr;
  u32 mStamp = 0;
};

// An area hit kept past a call: reads null once the area-hit system no
// longer lists it (its cleanup destroys zones without telling their makers).
class cOmZoneRef {
public:
  void set(cAreaHit* zone) { mpZone = zone; }
  cAreaHit* get() const;
  void remove();

private:
  cAreaHit* mpZone = nullptr;
};

// A box and the two prompts an action shows in it.
struct cOmPromptSet {
  cOmZoneRef mZone;
  cOmPromptRef mPress;
  cOmPromptRef mPartner;
  void remove();
  // The prompts stay listed but show nothing.
  void switchOff();
};

class uOmSwitch : public uObjModel {
  ZE_DTI_DECLARE(uOmSwitch)
public:
  enum Action : s32 {
    kActWaitToOn,
    kActWaitToOff,
    kActDisable,
    kActSwitchOn,
    kActSwitchWait,
    kActSwitchOff,
    kActMessage,
    kActionNum
  };
  // What a request asks the host for.
  enum What : s32 {
    kWhatOn = 0,
    kWhatOff = 1,
    kWhatMessage = 2,
    kWhatRelease = 3,
    kWhatGrabbed = 8,
    kWhatRestore = 9,
    kWhatBoth = 10,
  };
  // The unit mode word: ordinary, off-trigger, hold, and the pulley whose
  // car returns by itself.
  enum Mode : s32 { kModeSwitch = 8, kModeOffTrigger = 9, kModeHold = 11, kModePulleyReturn = 12 };
  static constexpr s32 kArtPress = 71, kArtPartner = 114, kArtNoPartner = 104, kArtRelease = 147;
  static constexpr s32 kPromptId = 0x101, kPartnerPromptId = 0x104;
  static constexpr s32 kButtonPress = 33, kButtonRelease = 2;
  static constexpr s32 kPartnerCallKind = 5;
  static constexpr u32 kZoneFlags = 0xb200010;
  static constexpr s32 kZoneKind = 5;
  // The object facing angle the prompt boxes check, either way (degrees).
  static constexpr f32 kFacingDeg = 80.0f;
  // The hold button of the held-button word.
  static constexpr u32 kHoldButton = 0x8000;
  static constexpr s32 kSlotNum = 4;
  // Player motions of list 15.
  static constexpr u32 kPlPress = 0xf01, kPlGrab = 0xf02, kPlHold = 0xf03, kPlLetGo = 0xf04, kPlRide = 0xf09;
  static constexpr u32 kPlMotionList = 15;
  static constexpr f32 kPlaceSeconds = 0.1f;

  using Callback = s32 (*)(cUnit* target, s32 arg);

  // ---- Actions
  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    uOmSwitch* getSwitch() const;
    // The partner when it is a live character, or a player.
    uCharacter* getCharacter() const;
    uPlayer* getPlayer() const;
  };
  // Its box and prompts are the switch's (mpAreaHit, mpPressPrompt,
  // mpPartnerPrompt): a refill of the press prompt renews the handle there.
  class cActWaitToOn : public cActBase {
    ZE_DTI_DECLARE(cActWaitToOn)
  public:
    void start() override;
    void move() override;
    void end() override;
  };
  class cActWaitToOff : public cActBase {
    ZE_DTI_DECLARE(cActWaitToOff)
  public:
    void start() override;
    void end() override;
    cOmPromptSet mPrompts;
  };
  class cActDisable : public cActBase {
    ZE_DTI_DECLARE(cActDisable)
  };
  class cActSwitchOn : public cActBase {
    ZE_DTI_DECLARE(cActSwitchOn)
  public:
    void start() override;
    void move() override;
    void end() override;
    cOmPromptSet mPrompts;
  };
  class cActSwitchWait : public cActBase {
    ZE_DTI_DECLARE(cActSwitchWait)
  public:
    void start() override;
    void move() override;
  };
  class cActSwitchOff : public cActBase {
    ZE_DTI_DECLARE(cActSwitchOff)
  public:
    void start() override;
    void move() override;
  };
  class cActMessage : public cActBase {
    ZE_DTI_DECLARE(cActMessage)
  public:
    void start() override;
    void move() override;
  };

  // ---- Player events
  class cEventBase : public cEventAct {
    ZE_DTI_DECLARE(cEventBase)
  public:
    void start() override;
    void end() override;
    uOmSwitch* getSwitch() const;
    uCharacter* getCharacter() const;
    uPlayer* getPlayer() const;
    // Starts the move onto the point and angle; placed.
    void placeTo(const ZeVector3& point, const ZeVector3& angle);
    // One step of the move; true once it has arrived. The position is
    // written only inside +-1e8 on every axis.
    bool stepPlace();
    // 0 first player set, 1 second, 2 another character.
    s32 mBody = 0;
    cPosHokan mHokan;
    u8 mbPlaced = 0;
    u8 mbUsable = 0;  // the owner is a character and the partner a switch
  };
  class cEventSwitchOn : public cEventBase {
    ZE_DTI_DECLARE(cEventSwitchOn)
  public:
    void start() override;
    s32 eventMove() override;
    void end() override;
    cOmPromptRef mRelease;
  };
  class cEventSwitchOff : public cEventBase {
    ZE_DTI_DECLARE(cEventSwitchOff)
  public:
    s32 eventMove() override;
  };

  uOmSwitch();
  ~uOmSwitch() override;
  void init() override;
  void move() override;
  void moveAfter() override;
  void preDelete() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }
  void cancelAction() override { requestAction(kActWaitToOn, 0, nullptr, -1, 0); }
  void moveObject() override;
  void onRequest(s32 playerNo, s32 what, s32 arg) override;
  void onNetEvent(s32 playerNo, s32 what, s32 granted) override;
  bool getOmFlag() const override { return mState == 1; }

  // ---- What scripts, the partner AI and the pieces on the family call
  u8 getSwitchState() const { return mState; }
  bool isOn() const { return mState == 1; }
  void setSwitchState(u8 s) {
    mState = s;
    mbStateSet = 1;
  }
  bool hasChangedTo(u8 s) const { return mbMute != 1 && mbStateSet && mState == s; }
  bool fireSwitchOn(cUnit* player);
  void use(s32 playerNo, s32 what);
  void setPressArt(s32 art);
  void setPressPrompt(s32 id);
  void refillPressPrompt(s32 id, s32 art);
  u8 getPairState() const;
  void setPairState(u8 v);
  void setHold(s32 slot, u8 v);
  void trackHoldButton(const uPlayer& player);
  void resetTimer() { mTimer = mTimerStart; }
  void countDownTimer();
  bool isTimeUp() const { return mTimer <= 0.0f; }
  // The unit's delta-time factor x the frame's seconds.
  f32 getTimerStep() const;
  static bool areAllMainPlayersHolding();
  bool isPaired() const { return mpPair.get() != nullptr; }
  bool isPulley() const { const u32 v = getVariant(); return v == 3 || v == 7 || v == 8; }
  // The linked callback, when a live target and an operation are installed.
  s32 callLinkedCallback();
  // This machine decides for the co-op (offline, or the session host).
  static bool isHostHere();
  // The live stage number (0 without a game record).
  static s32 liveStageNo();
  // Joint 0's world position in the switch's own frame ((0, 0, 0) without it).
  ZeVector3 getLocalJoint0();
  // A prompt box of the family (kind 5, flags 0xb200010) in the switch's frame.
  cAreaHit* makeBox(const ZeVector3& centre, f32 yaw, const ZeVector3& size, f32 sizeWord, f32 checkAngle);
  // The held-button word of the player's pad, on the keyboard with the
  // held keys' pad and left-stick bits; 0 without a pad.
  static u32 heldWordOf(const uPlayer& player);
  // The end of a layer-0 motion; a motion that cannot play counts as ended.
  static bool isMotionEnded(const uModel& model);
  void playMotion(u32 no, u32 attr, f32 frame = 0.0f) { setMotionLayer0(no, 0.0f, frame, 1.0f, attr); }
  // The player of a slot, none outside 0-3.
  static uPlayer* playerOf(s32 slot);
  // The rows of uOm08bc, which the lever shares.
  static const ResourceRow* getSwitchRows();
  static u32 getSwitchRowCount();
  // The stage hints of a press (one table).
  void giveStageHints(uPlayer& presser);

  // ---- Prompt callbacks and tests
  static void onPressOn(cUnit* owner, s32 slot, s32, s32, f32);
  static void onPressOff(cUnit* owner, s32 slot, s32, s32, f32);
  static void onPressRelease(cUnit* owner, s32 slot, s32, s32, f32);
  static void onOrderPartner(cUnit* owner, s32 slot, s32, s32, f32);
  // Slot 4 asks for any of the slots 0-3.
  static s32 canOrderPartner(cUnit* owner, s32 slot, s32);
  // The wait-to-on form: also false for a press art of 104.
  static s32 canOrderPartnerOn(cUnit* owner, s32 slot, s32);
  // The pulley's form: the given slot only.
  static s32 canOrderPartnerSlot(cUnit* owner, s32 slot, s32);
  // The pre-event on the player and the request to the host.
  static void pressWith(uOmSwitch& sw, s32 slot, s32 what);

  u8 mState = 0;
  s32 mPressArt = kArtPress;
  s32 mPartnerArt = kArtPartner;
  s32 mOffPressArt = kArtPress;
  s32 mOffPartnerArt = kArtPartner;
  u8 mbStateSet = 0;
  u8 mHold[kSlotNum] = {};
  u8 mHoldOld[kSlotNum] = {};
  f32 mTimer = 0.0f;
  f32 mTimerStart = 0.0f;
  u8 mbStayOn = 0;
  u8 mbMute = 0;
  u8 mbOffTrigger = 0;
  u8 mbPauseWithStatus = 0;
  cUnitRef<uOmSwitch> mpPair;
  s32 mPairIndex = -1;
  s32 mHolderNo = -1;
  u8 mbBothHeld = 0;
  u8 mbBothHeldOld = 0;
  // The live prompts and box of the waiting action.
  cOmPromptRef mpPressPrompt;
  cOmPromptRef mpPartnerPrompt;
  cOmZoneRef mpAreaHit;
  cUnitHandle mpCallbackTarget;
  Callback mCallback = nullptr;
  s32 mCallbackArg = -1;
  u8 mbMessage = 0;
  u8 mMessageTable = 0;
  s16 mMessageList = 0;
  s16 mMessageNo = 0;
  f32 mMessageTime = 0.0f;
  // The unit mode word (Mode).
  s32 mUnitMode = kModeSwitch;
  // The handshake of the object's action and the player's event: the object
  // clears it when it pushes the event, the event sets it.
  u8 mbReady = 0;

  // One set for the whole program, reset by every switch constructor.
  static u8 sPair[2];
  static u8 sHolding[kSlotNum];
  static u8 sbBothDone;
  static u8 sbReleaseAllowed;
};

// The pulley: the switch works the car down and back.
class uOmSwitchPulley : public uOmSwitch {
  ZE_DTI_DECLARE(uOmSwitchPulley)
public:
  enum PulleyAction : s32 {
    kActPulleyWaitToOn = 0,
    kActPulleySwitchOn = 3,
    kActPulleyCome = 4,
    kActPulleyWaitToGo = 5,
    kActPulleyGo = 6
  };
  static constexpr s32 kWhatGo = 2;
  static constexpr s32 kArtGo = 119;
  static constexpr u8 kComeBit = 0x80;
  // Motions of the pulley: the car down, in, the ride, back.
  static constexpr u32 kMotionCar = 9, kMotionCome = 11;

  class cActPulleyWaitToOn : public uOmSwitch::cActWaitToOn {
    ZE_DTI_DECLARE(cActPulleyWaitToOn)
  public:
    void start() override;
    void end() override;
  };
  class cActPulleySwitchOn : public uOmSwitch::cActSwitchOn {
    ZE_DTI_DECLARE(cActPulleySwitchOn)
  public:
    void move() override;
  };
  class cActPulleyCome : public uOmSwitch::cActBase {
    ZE_DTI_DECLARE(cActPulleyCome)
  public:
    void start() override;
    void move() override;
  };
  class cActPulleyWaitToGo : public uOmSwitch::cActBase {
    ZE_DTI_DECLARE(cActPulleyWaitToGo)
  public:
    void start() override;
    void end() override;
    cOmPromptSet mPrompts;
  };
  class cActPulleyGo : public uOmSwitch::cActBase {
    ZE_DTI_DECLARE(cActPulleyGo)
  public:
    void start() override;
    void move() override;
  };
  class cEventRideDown : public uOmSwitch::cEventBase {
    ZE_DTI_DECLARE(cEventRideDown)
  public:
    void start() override;
    s32 eventMove() override;
  };

  void init() override;
  const ActionRow* getActionTable() override;
  void moveObject() override;
  void onNetEvent(s32 playerNo, s32 what, s32 granted) override;
  bool hasCome() const { return (mPlayerMask & kComeBit) != 0; }
  void setCome(bool on) { mPlayerMask = on ? u8(mPlayerMask | kComeBit) : u8(mPlayerMask & ~kComeBit); }
  static void onPressGo(cUnit* owner, s32 slot, s32, s32, f32);

  ZeVector3 mBaseAngle{0, 0, 0};
};

#define GW_SWITCH_CLASS(name, parent)               \
  class name : public parent {                      \
    ZE_DTI_DECLARE(name)                            \
  public:                                           \
    const ResourceRow* getResourceTable() override; \
    u32 getResourceCount() override;                \
  };
GW_SWITCH_CLASS(uOm08bc, uOmSwitch)
GW_SWITCH_CLASS(uOm08f3, uOmSwitch)
GW_SWITCH_CLASS(uOm08ec, uOmSwitchPulley)
GW_SWITCH_CLASS(uOm08de, uOmSwitchPulley)
GW_SWITCH_CLASS(uOm08dc, uOmSwitchPulley)
#undef GW_SWITCH_CLASS
