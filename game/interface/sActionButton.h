// The action-button system: the button prompts of the field. Units post prompt
// requests (`cActionButton`); every frame one manager per player slot picks at
// most two of them, shows them in two display slots, checks the player's input
// against each shown prompt and fires the request of the first that succeeds.
#pragma once

#include <vector>

#include "core/object/cSystem.h"
#include "game/pawn/work/cActionButton.h"

class cResource;

class sActionButton : public cSystem {
  ZE_DTI_DECLARE(sActionButton)
public:
  static constexpr s32 kSlotNum = 4;
  static constexpr u32 kButtonIndexNum = 30;
  static constexpr u32 kArtNum = 154;
  static constexpr s32 kChallengeKindNum = 38;
  static constexpr s32 kNoCode = 787;  // also the code of a slot without a live player
  static constexpr s32 kHiddenMessage = 256;
  // A prompt's words: message number n is message kPromptTextFirst + n of
  // the interface table (its own numbers below are the screens' texts).
  static constexpr u32 kPromptTextTable = 0, kPromptTextFirst = 2500;
  static constexpr s32 kLayoutSlotFirst = 2;
  static constexpr s32 kLayoutSlotNum = 8;
  static constexpr s32 kTogetherWindow = 3;  // frames
  static constexpr s32 kPressOnceFrames = 9;
  static constexpr f32 kAiAnswerTime = 0.1f;
  static constexpr u32 kViewLockNum = 8;
  static constexpr u32 kItemKindNum = 7;
  static const char* const kNoResourceText;

  // Main-system flags read here: status word and the MIX stop level.
  enum : u32 {
    kStatusPause = 0x1000,
    kStatusResetA = 0x20000000,
    kStatusResetB = 0x40000000,
    kMixDraw = 0x8000,
    kMixPromptLock = 0x800000,
    kMixAiHold = 0x1800000,
    kMixNoDraw = 0x2000000,
    kMixPlayerStop = 0x80000000,
  };
  // Pad bits of the stick directions (left stick).
  enum : u32 {
    kStickUp = 0x10000,
    kStickRight = 0x20000,
    kStickDown = 0x40000,
    kStickLeft = 0x80000,
    kStickMask = 0xf0000,
    kStickUpDown = 0x50000,
    kStickLeftRight = 0xa0000,
    kFaceButtons = 0xf000
  };
  enum CheckType : u8 {
    kCheckNone = 0,
    kCheckPress = 1,
    kCheckRelease = 2,
    kCheckTogether = 3,
    kCheckMash = 4,
    kCheckPressOnce = 5,
    kCheckWiggle = 6,
    kCheckRotate = 7,
    kCheckStickUpDown = 8,
    kCheckStickLeftRight = 9
  };

  // One row of the button table: required pad buttons, the button group a
  // player takes once a frame, and the drawing order of two prompts.
  struct ButtonInfo {
    u32 mMask;
    u32 mGroup;
    u8 mOrder;
  };
  // An index outside the table reads as index 0 (no button, never checked).
  static const ButtonInfo& getButtonInfo(s32 index);
  static s32 readButtonIndex(const cActionButton* request);
  static const char* getArtName(u32 n);
  static s32 getStickDirIndex(u32 on);

  // What the prompts need to know of a slot's player (the player manager's view).
  struct PlayerState {
    bool mbExists = false;  // a live player unit holds the slot
    bool mbAlive = false;
    bool mbMoving = false;  // state 2 with the move bit
    bool mbPromptBlock = false;
    s32 mControlKind = 0;         // 0 local pad, 1 computer, 2 network
    s32 mPadNo = -1;              // the pad (user index) of a local player
    bool mbPartnerThink = false;  // a computer player with its partner think
    bool mbPartnerBusy = false;
    bool mbPartnerWait = false;
    u32 mPromptState = 0;  // the player's prompt state word
    u32 mSecondState = 0;
    bool mbEventAction = false;
    // The unit that holds the player in his running event action (an enemy's
    // grab, a grabbing object): its prompts are his escape. Null otherwise.
    const cUnit* mpHolder = nullptr;
    bool mbCarry = false;     // carry flag 0x20
    bool mbSequence = false;  // a player sequence runs
    bool mbFreeHands = true;
    bool mbActionsAllowed = true;  // the four action-blocking tests all pass
  };
  // A key's state in one frame: held, pressed and released.
  struct KeyState {
    bool mbHeld = false;
    bool mbPressed = false;
    bool mbReleased = false;
  };
  // The player manager, the message windows and the session's player levels,
  // as the prompts see them. The base answers: no player, no window, level 0
  // (until the in-game area answers levels); without an installed link the
  // players come from the player manager (`defaultLink`).
  class Link {
  public:
    virtual ~Link() = default;
    virtual bool getPlayerState(s32 slot, PlayerState* out) { return false; }
    // A computer player's prompt decision for checks it does not simulate.
    virtual bool decidePrompt(s32 slot, cActionButton* request) { return false; }
    // The player's action for an answered prompt.
    virtual void doPromptAction(s32 slot, cActionButton* request) {}
    virtual bool isMessageWindowOpen(s32 slot) { return false; }
    virtual s32 getPlayerLevel(s32 slot) { return 0; }
    virtual bool isPlayerUnit(s32 slot, const cUnit* unit) { return false; }
    // The pad system's keyboard mode with its keyboard lock off.
    virtual bool isKeyboardMode() { return false; }
    // The key art of a key-assignment option of the live user; -1 for none.
    virtual s32 lookupKeyArt(s32 option) { return -1; }
    // The key of a key-assignment option of the live user this frame.
    virtual KeyState readKeyOption(s32 option) { return KeyState(); }
    // The slot's view shares the screen (the camera system's view of the player).
    virtual bool isSplitView(s32 slot) { return false; }
    // A message's width at a text size (the message system's measure).
    virtual f32 getTextWidth(s32 message, s32 size) { return 0; }
  };
  static void setLink(Link* link) { spLink = link; }
  static Link& link();
  static Link& defaultLink();

  // What a manager draws this frame: the layout sprites and the message
  // system place the art and the texts from it.
  enum : s32 { kPosLeft = 0, kPosCentre = 1, kPosPoint = 2, kPosSecondPoint = 3 };
  struct DrawItem {
    cActionButton* mpRequest = nullptr;
    s32 mLayoutSlot = 0;
    s32 mArt[3] = {-1, -1, -1};  // art elements; parts 1 and 2 only for keyboard keys
    s32 mPosMode = kPosLeft;
    f32 mX = 0;  // start of a centred pair, else the shift from the mode's place
    f32 mArtWidth = 0;
    bool mbText = true;       // art and text drawn here
    bool mbItem = false;      // with the item the player faces
    bool mbTwoItems = false;  // the second set of text points
  };
  struct DrawPlan {
    s32 mCount = 0;
    DrawItem mItem[2];
    f32 mScale = 0;
    f32 mLayoutWidth = 0;
    s32 mTextSize = 0;
  };
  static s32 getMessageClass(s32 message);

  // The input of one frame as a check reads it.
  struct PadInput {
    u32 mOn = 0;
    u32 mTrg = 0;
    u32 mRel = 0;
    // On the keyboard: a key of a stick prompt's pair went down this frame.
    bool mKeyStep = false;
  };

  class ButtonUnit : public ZeObject {
    ZE_DTI_DECLARE(sActionButton::ButtonUnit)
  public:
    void release();
    void start(cActionButton* request);
    void restartCheck();
    // A human player's check of this frame; true when it succeeds.
    bool check(const PadInput& in, f32 deltaFrame, f32 gain);
    // A computer player's simulated answer for check types 4-7.
    bool answerAi(f32 deltaSec, const sActionButton& system, bool waiting);

    bool mbShown = false;
    bool mbVisible = false;
    s32 mSlotNo = 0;
    s32 mLayoutSlot = 0;
    cActionButton* mpRequest = nullptr;
    u8 mCheckType = 0;
    s32 mCheckState = 0;
    u32 mMask = 0;
    u32 mAccum = 0;
    f32 mTimer[2] = {};
    f32 mCount = 0;
    f32 mCountTarget = 0;
    u32 mStamp = 0;
    u8 mOrder = 255;
    s32 mStickDir = -1;
    u32 mLastStick = 0;
    s32 mSense = 0;  // turning sense of the last rotation step

  private:
    bool checkPress(const PadInput& in, bool pressed);
    bool checkTogether(const PadInput& in, f32 deltaFrame);
    bool checkWiggle(const PadInput& in, f32 deltaFrame, f32 gain);
    bool checkRotate(const PadInput& in);
    bool checkStick(const PadInput& in, u32 bits);
    void failExclusive(const PadInput& in);
    void loadCount();
  };

  class ButtonMgr : public ZeObject {
    ZE_DTI_DECLARE(sActionButton::ButtonMgr)
  public:
    static constexpr s32 kCandidateMax = 2;
    static constexpr s32 kPadUnbound = 255;
    void reset();
    void beginFrame(sActionButton& system);
    void offer(sActionButton& system, cActionButton* request);
    void chooseCheckAndFire(sActionButton& system);
    // Drops every reference to a request that leaves the system.
    void forget(const cActionButton* request);
    u32 getResult() const;

    s32 mSlotNo = 0;
    u8 mbActive = 0;
    s32 mPadNo = kPadUnbound;
    PadInput mPad;
    ButtonUnit mUnit[2];
    cActionButton* mpCandidate[kCandidateMax] = {};
    s32 mCandidateNum = 0;
    u32 mTakenGroups = 0;
    bool mbHadCandidate = false;
    DrawPlan mDraw;
    void planDraw(sActionButton& system);

  private:
    bool accepts(sActionButton& system, const cActionButton* request) const;
    bool acceptsForPlayer(const sActionButton& system, const cActionButton* request,
                          const PlayerState& player) const;
    void checkComputer(sActionButton& system, ButtonUnit* order[2], const PlayerState& player);
    void markVisible(const sActionButton& system, ButtonUnit& unit, bool computer) const;
    void fire(sActionButton& system, ButtonUnit& unit, const PlayerState& player);
    void readPad();
    static PadInput withPromptKey(const ButtonUnit& unit, PadInput in);
  };

  sActionButton();
  ~sActionButton() override;
  static sActionButton* get() { return spInstance; }
  void move() override;
  void cleanup() override;
  void shutdown();

  // Requests.
  cActionButton* entry(cUnit* owner, u8 enable, s32 player, s32 kindNo, s32 mode, s32 checkCode, s32 message,
                       f32 value, ZeObject* flagSource, const ZeDTI* eventRecord, s32 eventArgument,
                       cUnit* targetPawn, s32 targetAction, cActionButton::Callback callback, s32 first,
                       s32 second, f32 third, cActionButton::Test test, s32 testArgument);
  cActionButton* entryFromDesc(cUnit* owner, const cActionButton::Desc& desc);
  // A request whose owner is an object that is not a unit (a scenario
  // trigger's argument, an order set): no event action or target pawn; the
  // callback and the availability test receive the owner, which removes the
  // request before it goes.
  cActionButton* entryForObject(ZeObject* owner, u8 enable, s32 player, s32 kindNo, s32 mode, s32 checkCode,
                                s32 message, f32 value, ZeObject* flagSource, cActionButton::ObjectCallback callback,
                                s32 first, s32 second, f32 third, cActionButton::ObjectTest test, s32 testArgument);
  bool remove(cActionButton* request);
  void clearAll();
  // Holds (hide) or frees every listed prompt of that button kind: a held
  // prompt is neither checked nor drawn.
  void setHide(bool hide, s32 message);
  // The request is listed and still carries that stamp: it has not been
  // destroyed or made anew for another prompt since it was stamped.
  bool isListed(const cActionButton* request, u32 stamp);
  u32 newStamp();
  u32 getRequestCount() const { return u32(mRequest.size()); }
  cActionButton* getRequest(u32 n) const { return n < mRequest.size() ? mRequest[n] : nullptr; }

  // Challenge codes.
  s32 getButtonCode(s32 kind, s32 slot);
  s32 getButtonForPawn(s32 kind, cUnit* pawn);
  s32 remapForKeyboard(s32 code, s32 part);
  // The art code of a prompt: its button index's element, or the stick
  // element of a stick check.
  static s32 getPromptArt(s32 buttonIndex, s32 checkType);
  // The key option that stands for part 0-2 of an art code on the keyboard,
  // or -1; a part drawn as a fixed element writes it to *fixedArt.
  static s32 getKeyboardOption(s32 code, s32 part, s32* fixedArt);

  // Item preview records (16 f32), null for an id without one.
  static const f32* getItemViewRecord(u32 itemId);

  // Queries of a slot's shown prompts.
  u32 getPlayerResult(s32 slot) const;
  bool getPlayerButton(s32 slot, s32 message) const;
  bool isShowingMessageOf(s32 slot, s32 message, const cUnit* owner) const;
  bool isShowingKind(s32 slot, s32 kindNo) const;

  void lockView(bool lock, s32 view);
  bool isViewLocked(s32 view, s32 slot) const;

  void setResource(cResource* resource);
  void releaseResource();

  bool isEventMode() const { return mbEvent; }
  void setEventMode(bool on) { mbEvent = on; }
  // Frame values of the frame-rate system (1 frame and 1/30 s without one).
  static f32 deltaFrame();
  static f32 deltaSec();
  static u32 statusFlags();
  static u32 mixFlags();

  cResource* mResource = nullptr;
  bool mbResource = false;
  bool mbListChanged = false;
  std::vector<cActionButton*> mRequest;
  ButtonMgr mMgr[kSlotNum];
  s32 mArt[kArtNum];
  bool mbEvent = false;
  f32 mAiPressTime = kAiAnswerTime;
  f32 mAiHoldTime = kAiAnswerTime;
  f32 mAiAltTime = kAiAnswerTime;
  f32 mAiRotTime = kAiAnswerTime;
  u8 mViewLock[kViewLockNum] = {};

private:
  cActionButton* listNewRequest();
  void resetManagers();
  void sortRequests();
  void destroyRequest(cActionButton* request);
  void destroyPending();
  void forgetEverywhere(const cActionButton* request);

  u32 mStamp = 0;
  bool mbMoving = false;
  // Locked requests whose owner removed them while they were listed: they
  // leave the list at the end of the move and are destroyed then.
  std::vector<cActionButton*> mPendingDestroy;
  // Destroyed requests kept for the next entries, made anew (a prompt that
  // opens every few frames allocates nothing); at most kFreeRequestMax, as
  // many as a crowded stage opens at once (every enemy offering a follow-up
  // to each of four players).
  static constexpr u32 kFreeRequestMax = 1024;
  std::vector<cActionButton*> mFreeRequests;
  static s32 sNextLayoutSlot;
  static Link* spLink;
  static sActionButton* spInstance;
};
