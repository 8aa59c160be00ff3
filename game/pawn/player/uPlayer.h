// The player pawn as the player manager and the item exchanges see it: its
// slot, serial and control kind, team and user bytes, gold, contact entries,
// cues, partner links, hit masks, inventory and the operations the manager
// calls. The character classes (one per character and costume, kind id word
// 0x01IIIIVV) derive from it. For physics, a melee hit asks the player's pad
// for a vibration.
#pragma once

#include "core/math/ZeVector.h"
#include "game/flow/param/sParameter.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/action/cOpeEmotion.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/character/uCharacter.h"
#include "game/view/sNoxCollision.h"

class cActionButton;
class cHavok;
class cPosHokanParent;
class uScheduler;
class cResource;
class uIdCockpit00;

class uPlayer : public uCharacter {
  ZE_DTI_DECLARE(uPlayer)
public:
  static constexpr s32 kContactNum = 4;
  // Per-frame flag bits the manager clears every move.
  static constexpr u32 kFrameFlagClear = 0x1 | 0x2 | 0x8;

  uPlayer() = default;
  ~uPlayer() override;

  // The player's initialisation: makes its HUD, gives it the slot and side
  // and binds it to this player.
  void init() override;

  // Keeps the latest request for the vibration system to pick up.
  void requestVibration(s32 no, s32 option) {
    mVibrationNo = no;
    mVibrationOption = option;
    ++mVibrationRequests;
  }

  // ---- Control.
  void setPadStop(bool on) { mbPadStop = on; }
  virtual void cancelHit() { ++mCancelHitCount; }
  bool isNetworkControlled() const { return mControlKind == 2; }
  bool isComputerControlled() const { return mControlKind == 1; }
  // Also true while the main system's event bit is set (the stand-in keeps a byte).
  virtual bool isInactive() const { return mbInactive != 0; }
  // A player is dead by its life alone: 0 or below (life 1 is down, not dead).
  bool isDead() const override { return mLife <= 0; }
  // Life above 1 and at most a quarter of the maximum.
  bool isLifeDanger() const { return mLife > 1 && s32(mLife) * 4 <= s32(mLifeMax); }

  // ---- Partner links: 1 the partner, 0 the nearest teammate; a link to a
  // unit that is gone reads null.
  uPlayer* getPartner(s32 which) const { return which == 0 || which == 1 ? mpPartner[which].get() : nullptr; }
  virtual void refreshPartnerLinks() { ++mPartnerRefreshCount; }
  virtual bool canReach(uNoxModel* unit, u32 mode) { return unit != nullptr; }
  void addPartnerEvaluation(s32 delta) { mPartnerEvaluation += delta; }
  // The partner think of the player's control unit (a computer-controlled
  // player's): whether it has one, its long-wait mark (raised after three
  // seconds in its move modes 6 to 8) and its move-state reset.
  virtual bool hasPartnerThink() const { return false; }
  virtual s32 getPartnerWaitLong() const { return 0; }
  virtual void resetPartnerMove() {}
  // The partner think's blocking flag, which keeps characters from marking
  // the navigation mesh under them.
  virtual bool getPartnerNavBlocking() const { return false; }
  // Whether the partner logic of a computer-controlled player takes an
  // action-button prompt; the stand-in answers its byte.
  virtual bool acceptsPrompt(cActionButton* entry) { return mbTakesPrompts != 0; }
  u8 mbTakesPrompts = 1;

  // ---- Operations of the character (the character classes do the work).
  // Stage-restart reset.
  virtual void restartStage() { ++mRestartCount; }
  // The down-state damage: ends the down state (with 5000 points and both
  // players down it ends both).
  virtual void applyDownDamage(s32 points, s32 life) {
    mDownDamagePoints = points;
    ++mDownDamageCount;
  }
  virtual void setupInventory(const cPlayerInfo::Item (&items)[cPlayerInfo::kItemNum], s32 currentSlot) {
    mItemManager.setup(items, currentSlot);
  }
  virtual s32 getHandJointNo() const { return mHandFlag == 1 ? 11 : 6; }
  // The pad option that sends new items to the lowest free slot.
  virtual bool getPadOptionFlag() const { return mbPadOption != 0; }
  // The first and second item joints (weapons carried by their option bytes).
  virtual s32 getItemJointNo(s32 n) const { return n == 0 ? 6 : 11; }
  u8 mbPadOption = 0;
  u8 mBodyByte = 0;  // set: the second body's equip offsets and carry place
  virtual void setWeaponDraw(s32 a, s32 b, s32 c) { ++mWeaponDrawCount; }
  virtual bool equipSlot(s32 slot, s32 flag) { return mItemManager.equip(slot); }
  virtual void playItemGetSe(u32 id, s32 flag) { ++mItemGetSeCount; }
  virtual void setVoiceCue(u8 kind, s32 time) {
    mVoiceCueKind = kind;
    mVoiceCueTime = time;
  }
  virtual void requestVoice(s32 channel, s32 no, u32 flags) {
    mVoiceChannel = channel;
    mVoiceNo = no;
    mVoiceFlags = flags;
  }

  // Speaks message m of a voice resource: 0 not played, 1 played on the
  // player, 2 on its second voice owner, 3 on both. The character classes
  // speak; this form keeps the call and answers mSpeakResult.
  virtual s32 speakMessage(const cResource* voice, s32 message, s32 argument, s32 channel) {
    mSpeakVoice = voice;
    mSpeakMessage = message;
    mSpeakArgument = argument;
    mSpeakChannel = channel;
    ++mSpeakCount;
    return mSpeakResult;
  }
  // The owner of the player's second voice (which object that is stays the
  // character's choice).
  virtual const void* getSecondVoiceOwner() const { return &mSecondVoice; }
  // ORs bits into the second status word.
  s32 setStatusFlags2(u32 bits) {
    mStatusFlag2 |= bits;
    return 0;
  }
  u32 mStatusFlag2 = 0;
  // The status word after the second; the pause reads its tutorial hold.
  u32 mStatusFlag3 = 0;
  // The weapon ring is up (open or still busy): no pause for keyboard users.
  virtual bool isWeaponRingUp() const { return false; }
  u8 mSecondPosition = 0;  // the player's view takes the second window position
  u8 mSecondVoice = 0;
  const cResource* mSpeakVoice = nullptr;
  s32 mSpeakMessage = -1, mSpeakArgument = 0, mSpeakChannel = 0;
  s32 mSpeakResult = 0;
  u32 mSpeakCount = 0;

  s32 mVibrationNo = -1;
  s32 mVibrationOption = 0;
  u32 mVibrationRequests = 0;

  u8 mSlotNo = 0;
  u32 mSerial = 0;
  s32 mControlKind = 0;  // 0 local pad, 1 computer, 2 network
  u8 mTeamNo = 0;
  u8 mUserNo = 0;
  u32 mGold = 0;
  u32 mGoldSub = 0;  // the word after the gold
  u8 mbCoopWait = 0;  // raised by co-op actions while they wait for the partner
  u8 mbInactive = 0;
  u8 mbPadStop = 0;
  s32 mContactNum = 0;
  const void* mpContactShape[kContactNum] = {};
  cUnitRef<uPlayer> mpContactPlayer[kContactNum];
  u8 mValue = 0;
  u8 mVoiceCueKind = 0;
  s32 mVoiceCueTime = 0;
  u8 mSubCueKind = 0;
  f32 mSubCueTime = 0.0f;
  s32 mVoiceChannel = -1, mVoiceNo = -1;
  u32 mVoiceFlags = 0;
  u8 mHandFlag = 0;
  u8 mDropMode = 0;
  ZeVector3 mDropPoint{0, 0, 0};
  f32 mAimFactor = 0.0f;
  f32 mYawOffset = 0.0f;  // degrees
  f32 mPrevHeight = 0.0f;  // height in the previous frame
  ZeVector3 mPrevPos{0, 0, 0};  // position in the previous frame
  u32 mFrameFlag = 0;
  u32 mHostileMask = 0;
  u32 mOwnGroup = 0;
  cUnitRef<uPlayer> mpPartner[2];
  // State flags read by the enemy manager: 0x100 assisted (0x100 and 0x400
  // make the player busy for its second focus choice), 0x80000 exempts the
  // player from enemy claims. Claim byte: bit 0 claimed by an enemy, bit 2
  // allows a claim while an event action runs.
  u32 mStateFlag = 0;
  u8 mClaim = 0;
  s32 mPartnerEvaluation = 0;
  cItemManager mItemManager;
  // The item prompts' target: the serial of the item the player is taking,
  // and the hand-over byte (1: clearing the reservation re-enables the item's pick-up).
  u32 mTargetItemSerial = 0;
  u8 mHandOver = 0;
  // 1 when the player can take the item (stack room, weapon and ammunition rules).
  virtual s32 canTakeItem(u32 itemId, s32 a, s32 b) { return 1; }

  // ---- What the HUD reads. The status word is mStateFlag.
  static constexpr u32 kStatusDead = 0x2, kStatusReady = 0x40, kStatusHelp = 0x100;
  // Life-change word: bit 0 life fell this frame, bit 1 it rose, bits 4 and 5
  // keep the partner-command panel away.
  static constexpr u32 kLifeFell = 0x1, kLifeRose = 0x2, kLifeNoCommand = 0x30;
  // The full dying time (player parameters by difficulty once they land).
  virtual f32 getDyingTimeMax() const { return mDyingTimeMax; }
  u8 mSideFlag = 0;  // the player's HUD mirrors its layout
  u32 mLifeChange = 0;
  s32 mPartnerCommand = 0;
  f32 mDyingTimer = 0.0f;
  f32 mDyingTimeMax = 1800.0f;
  u8 mInterfaceLock = 0;
  u8 mPartnerLocate = 0;
  u8 mPromptByte = 0;
  cOpeWepSlot mOpeWepSlot;
  cOpeEmotion mOpeEmotion;
  cOpeWepSlot* mpOpeWepSlot = &mOpeWepSlot;
  cOpeEmotion* mpOpeEmotion = &mOpeEmotion;  // null: the player has no command operation
  cUnitRef<uIdCockpit00> mpCockpit;

  // Counters of the stand-in operations, read by the manager's tests.
  u32 mCancelHitCount = 0;
  u32 mPartnerRefreshCount = 0;
  u32 mRestartCount = 0;
  u32 mDownDamageCount = 0;
  s32 mDownDamagePoints = 0;
  u32 mWeaponDrawCount = 0;
  u32 mItemGetSeCount = 0;

  // ==== Frame passes, mode machine, movement and hit filter
  // (uPlayerFrame.cpp, uPlayerMove.cpp, uPlayerHitFilter.cpp).
  // Status bits these passes set or test.
  enum : u32 {
    kStatusHeld = 0x1,
    kStatusIsDead = 0x2,
    kStatusLying = 0x10,
    kStatusFirearm = 0x4,
    kStatusStatusA = 0x40,
    kStatusTimed = 0x100,
    kStatusReactionOnly = 0x40000,
    kStatusAiming = 0x80000,
    kStatusKneeBazooka = 0x100000,
    kStatusStopped = 0x2000000,
    kStatusCancelWindow = 0x20000000,
    kStatusEventStop = 0x80000000u,
  };
  enum : u32 {
    kStateRoundFired = 0x4,
    kStateFixedGun = 0x80,
    kStateCrouch = 0x100,
    kStateCrouchReady = 0x200,
    kStateWall = 0x400,
    kStateWallReady = 0x800,
    kStateWallCover = 0x1000,
    kStateLocked = 0x4000,
    kStateHitCancelled = 0x80000,
    kStateVersusChain = 0x100000,
    kStateLeave = 0x40000000,
  };
  // Modes and running sub-modes of the routine bytes.
  enum : u8 { kModeFirst, kModeRunning, kModeLeaving, kModeRemove };
  enum : u8 { kSubStart, kSubFirstStep, kSubFrame };

  // The time factor times the frame's seconds: what the player's timers count by.
  f32 getTimerStep() const;
  // Whether the session plays versus.
  static bool isVersusGame();
  // The three passes of move line 6.
  void move() override;
  void frameBegin() override;
  void update() override;
  void moveLast() override;
  // The mode handlers and the running sub-mode handlers.
  virtual void runModeFirst();
  virtual void runModeRunning();
  virtual void runModeLeaving();
  virtual void runModeRemove();
  virtual void runSubStart();
  virtual void runSubFirstStep();
  virtual void runSubFrame();

  // Movement: the third pass's move with moving floors, the push-out set
  // up, the slide along the contact plane and the movement controller.
  void applyMove() override;
  void resetPosition() override;
  virtual void setupPushOut();
  virtual void slideAlongContact();
  u8 moveByController(bool drop);
  const ZeVector3& setWallTarget(u8 kind, const ZeVector3& point, const ZeVector3& second);
  bool isLaserDisplayStart() const { return mbLaserDisplay == 1 && mbLaserDisplayOld == 0; }
  // True: the hit does not count.
  bool onHitCheck(cHitTree::Node* attackNode, cHitTree::Node* damageNode, cAtkParam* block,
                  const ZeVector3& position) override;

  // ---- Steps of later player work the passes call. Defaults: no change,
  // false, silence.
  virtual bool isStoppedByScene() const { return false; }
  virtual bool isStopped() { return false; }
  virtual bool isInDangerState() const { return false; }
  virtual void stepPartnerCue() {}
  virtual void updatePartnerRequest() {}
  virtual void updatePartnerSignal() {}
  virtual void dropDeadSubUnits() {}
  virtual void updateNpcMessage() {}
  virtual void updateLookAt() {}
  virtual void sampleMovement() {}
  virtual void updateNetPlayer() {}
  virtual void updateVoice() {}
  virtual void stepFaceLayer() {}
  virtual void stepFlashBlind() {}
  virtual void requestPrompts() {}
  // The life step: true when a hit or the end of the down time asks for the
  // hit reaction.
  virtual bool stepLife() { return false; }
  virtual void reactToHit() {}
  virtual void updateRecoil() {}
  virtual void shiftHeldUnits() {}
  virtual void updateViewAndAimRay() {}
  virtual void updateWeaponAim() {}
  // 0 nothing, 1 a pawn, 2 a physics body, 3 the stage.
  virtual s32 resolveSightLine() { return 0; }
  // The laser line, beam, end dot and the laser sight unit of a frame with
  // the laser display flag up.
  virtual void drawLaser(s32 sight) {}
  virtual bool isLaserAllowed() const { return false; }
  virtual bool isSceneLaserOff() const { return false; }
  // The live user's control-style word; -1 (no crosshair) until the user's
  // system information carries it.
  virtual s32 getControlStyle() const { return -1; }
  virtual void stepViewport() {}
  virtual void runThink() {}
  virtual void moveCursor() {}
  virtual void setParentJoint(uCoord* parent, s32 joint) {}
  virtual void snapToGroundBelow() {}
  virtual bool isAttachJointSkipped() { return false; }
  virtual void resetCameraToModel() {}
  virtual void resetEquippedWeapon(s32 n) {}
  virtual void updateItems() {}
  virtual void stepMotionSounds() {}
  virtual s32 getLiveStageNo() const { return -1; }
  virtual bool isMenuOpen() const { return false; }
  virtual void resetLaserSight() {}
  virtual void destroyScheduler();
  virtual void setChainMotionBlend(f32 start, f32 target, f32 frames);
  // A hook query of the frame (slot 111): moving floors re-parent only
  // while it answers true.
  virtual bool canFollowFloor() const;

  // ---- Record fields the passes keep.
  u8 mbMouseUsed = 0;
  u8 mbMarkerShown = 0, mbMarkerShownOld = 0;
  u8 mbAimLayersLive = 0;
  u8 mbLaserDisplay = 0, mbLaserDisplayOld = 0, mbLaserSuppress = 0;
  u8 mbAimHold = 0, mbAimHoldHeld = 0;
  s32 mLockOn = 0, mLockOnOld = 0;
  f32 mSameTargetTimer = 0.0f;
  ZeVector3 mAimOrigin{0, 0, 0}, mAimEnd{0, 0, 0};
  // The flash ringing loop: state, request, step timer, elapsed, limit.
  u8 mFlashSeState = 0, mbFlashSeRequest = 0;
  f32 mFlashSeStep = 0.0f, mFlashSeElapsed = 0.0f, mFlashSeLimit = 0.0f;
  u8 mFlashBlindStage = 0, mbFlashBlindRequest = 0;
  // Seconds counted while status 0x40, status 0x100 (or a skarn level), life
  // 1 unheld, and the cancel window hold.
  f32 mStatusTimer[4] = {};
  f32 mVoiceCueCount[3] = {};
  f32 mPadLockTime = 0.0f;
  f32 mItemPlaceBlock = 0.0f;
  s32 mCallCoolDown = 0;
  cUnitRef<uPawn> mpTargetUnit;
  ZeVector3 mTargetStorePos{0, 0, 0};
  f32 mTargetHoldTimer = 0.0f;
  ZeVector3 mStoredPos{0, 0, 0};
  u8 mbStoredPos = 0;
  f32 mStoredYaw = 0.0f;
  u8 mbStoredYaw = 0;
  s32 mPropVisible = 1;
  u8 mbPropActionDone = 0;
  u8 mbScopeView = 0, mbScopeViewOld = 0;
  u8 mbFloorHold = 0;
  u8 mbOnGround = 0;
  // Face layer: delay before the request bytes (play, stop) take effect.
  f32 mFaceDelay = 0.0f;
  u8 mFaceRequest[2] = {};
  // Character flag byte: bits 0x1 and 0x4 last one frame.
  static constexpr u8 kCharFlagFrameBits = 0x5;
  u8 mCharFlag = 0;
  s32 mMotionEffectCountdown = 0;
  f32 mChainBlend = 0.0f;
  u8 mbGroundProbeLift = 0;
  // The third pass's probe straight down from the raised position.
  struct GroundProbe {
    u32 mHit = 0;
    ZeVector3 mPos{0, 0, 0};
    sNoxCollision::HitPolygon mPolygon;
  };
  GroundProbe mGroundProbe;
  f32 mCoverAngle = 0.0f;
  cUnitRef<uPawn> mpVersusOwner;
  s32 mMutekiLevel = 0;
  u8 mWallTargetKind = 0;
  ZeVector3 mWallTargetPos{0, 0, 0}, mWallTargetVec{0, 0, 0};

  // ---- Record fields of the unit the passes read (until its record lands).
  u32 mStatus = 0, mStatus2 = 0, mState = 0, mStatusOld = 0, mStatus2Old = 0;
  u32 mActivity = 0;
  u8 mSkarnLevel = 0;
  u32 mPlFlag = 0;
  s32 mLieDir = 0;
  f32 mVibTimer = 0.0f;
  u8 mSmoothFlag = 0;
  cPosHokanParent* mpPosHokan = nullptr;
  cHavok* mpHavokProxy = nullptr;
  cObjAdj mObjAdjSub;
  cHit mHitSub, mHitSub2;
  cUnitRef<uNoxModel> mpPropUnit;
  uScheduler* mpScheduler = nullptr;
  cUnitRef<uNoxModel> mpSchedUnit;

private:
  void frameStart();
  void dropSchedulerOnEvent();
  void refreshCursor();
  void refreshTarget();
  void stepStatusTimers();
  void applyStoredPose();
  void stepVibration();
  void stepFlashRinging();
  void endFlashRinging();
  void runAimStep();
  void runAimHold();
  void runCrosshair(s32 sight, const sParameter::WEAPON_INFO_STRUCT* row);
  bool canShowLockMarker(const sParameter::WEAPON_INFO_STRUCT* row) const;
  void probeGround();
  void requestPropAction();
  void enableJeepDamageNodes();
  void stepFaceMotion();
  // Movement helpers (uPlayerMove.cpp).
  bool liftsGroundProbe() const;
  void followMovingFloor(bool attached);
  void setPushKinds();
  void setPushOffsets();
  // Hit filter rules (uPlayerHitFilter.cpp).
  bool isPartnerOut();
  bool isFromVersusOwner(cHitTree::Node* attackNode) const;
  bool isBelowGuard(cHitTree::Node* attackNode, cAtkParam* block) const;
  bool isCoverFacing(cHitTree::Node* attackNode) const;
  bool isShieldFacing(cHitTree::Node* attackNode, cAtkParam* block);
};

// Marker units made with the players: one at the head of move line 0, one in
// move line 7, so that work can run before and after every player's move.
class uBefPlayer : public uCoord {
  ZE_DTI_DECLARE(uBefPlayer)
public:
  uBefPlayer() = default;
};

class uAftPlayer : public uCoord {
  ZE_DTI_DECLARE(uAftPlayer)
public:
  uAftPlayer() = default;
};
