// The player unit: every player character (local pad, computer partner or
// the peer's player) is one of these in one of the four player slots, made
// by the player system and moved in line 6 between the two marker units.
// Sources: uPlayer.cpp (record, construction, state reset, destruction and
// the small operations), uPlayerSetup.cpp (set-up), uPlayerSlots.cpp (the
// stop test, level of detail, motion events, motion mapping, resources).
// The character classes (one per character and costume, kind id word
// 0x01IIIIVV) derive from it.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/flow/param/sParameter.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/character/uCharacter.h"
#include "game/pawn/work/cActionButton.h"
#include "game/view/sound/uSoundMotionSe.h"

class cHavok;
class cMaterial;
class cNetPlayer;
class cOpeEmotion;
class cPad;
class cPadEx;
class cOpeWepSlot;
class cPosHokanParent;
class cResource;
class uEfCam;
class cPlIntelNpcThink;
class uIdCockpit00;
class uIdMap00;
class uIdScope00;
class uIdSubScreen00;
class uIdWpSlot00;
class uLaserSight;
class uPlIntel;
class uWeapon;

class uPlayer : public uCharacter {
  ZE_DTI_DECLARE(uPlayer)
public:
  // ==== Unit record, construction, set-up and slots (uPlayer.cpp,
  // uPlayerSetup.cpp, uPlayerSlots.cpp).
  static constexpr s32 kActionNum = 172;  // rows of the action table
  static constexpr s32 kActNoEmpty = 172;  // an empty queue entry
  static constexpr u32 kActNoQueueMax = 16;
  static constexpr u32 kActionButtonNum = 32;
  static constexpr u32 kAHCameraNum = 3;
  static constexpr u32 kSmoothNum = 5;
  static constexpr u32 kStatusTimerNum = 4;
  static constexpr s16 kLifeStart = 1000;
  static constexpr s32 kLayerPosture = 6, kLayerFace = 7;
  // Mode byte (byte 0 of the routine word) and running sub-mode (byte 1).
  enum Mode : u8 { kModeFirst, kModeRunning, kModeLeaving, kModeRemove };
  enum SubMode : u8 { kSubStart, kSubFirstStep, kSubNormal };
  // Control kinds.
  enum ControlKind : s32 { kControlNone = -1, kControlPad = 0, kControlComputer = 1, kControlNetwork = 2 };
  // Status bits the unit itself acts on (every bit's owner is listed in the
  // bit tables of the player's status words).
  static constexpr u32 kStatusLying = 0x10;
  static constexpr u32 kStatusTimed = 0x100;
  static constexpr u32 kStatusDone = 0x10000000, kStatusCancel = 0x20000000;
  static constexpr u32 kStateHitCancelled = 0x80000;
  static constexpr u32 kStateLeave = 0x40000000;
  // Option bits of mPlFlag.
  static constexpr u32 kPlFlagInactive = 0x2;

  uPlayer();
  ~uPlayer() override;

  // Set-up (uPlayerSetup.cpp): false, with one diagnostic, when the action
  // table cannot be made; the player system then does not keep the player.
  void init() override;
  bool isSetUp() const { return mbSetUp != 0; }
  // Set-up steps, in order (virtual so that a character may add to one).
  // The parameter row of (character, costume); without one nothing changes.
  virtual void applyCharacterRow(u32 characterId, u32 costume);
  virtual void setupScrAdj();
  virtual bool buildPlayerActionTable();
  virtual void createHavokProxy();
  virtual void createCameraCtrl();
  virtual void createSubUnits();
  virtual void setupSubHitSets();
  virtual void createInterfaceUnits();
  virtual void setupNeck();
  virtual void registerActionButtons();
  // The action-button row's request (the prompts' own parts fill it in).
  virtual cActionButton::Desc getActionButtonDesc(u32 row);
  virtual void setupObjAdjSub();
  virtual void createPropUnit();
  virtual void finishChain();
  // Releases the sub-units, interface units and resources; safe before set-up
  // and a second time (every holder is checked).
  void destroy() override;
  // The state reset: with the flag also the position, the indexed resets of
  // index 1 and the action queue.
  void resetState(bool full);
  void restart();

  // ---- Slots (uPlayerSlots.cpp).
  virtual bool isStopped();
  s32 getLodMask(s32 distance) override;
  // The layer hook: a danger face on layer 7 leaves the body joints alone.
  void onMotionBound(u32 layer) override;
  // A turn on the spot turns by its motion's advance in the frame it was made.
  void afterMotion() override;
  bool isKnifeEquipped();
  static s32 levelOfDetail(f32 value, f32 farThreshold, f32 nearThreshold, s32 quality);
  // The motion events of layer 0, then the character's motion effects.
  void emitMotionEffects() override;
  void playBlowSe(cHit::Node* node);
  bool setResource(cResource* resource, s32 index) override;
  void setViewportMask(u8 mask) override;
  // Slot 20: with the own-bounds byte the sphere is the model's carried by the
  // base joint, grown by the centre's distance from the player; else the
  // model unit's bounds.
  void updateBounds() override;
  // Slot 76: the pawn's fade, then the views that show this player's own
  // camera show the player fully.
  void updateViewFade() override;
  // Slot 77: the player's scripted-order object.
  cFSMOrder* createFsmOrder() override;
  void setDrawEnable(bool on) override;
  bool isRunning() const { return getSubMode() == kSubNormal && mLife > 0; }
  void cancelAction() override { requestAction(0, kNetFlagLocal, nullptr, -1, 0); }
  void requestNormal() override { requestAction(0, 1, nullptr, -1, 0); }
  void clearHitFlag() override;
  // Motion starts: slot 123 with the option word (1: the face layer follows
  // layer 0; 2: mirror the listed motions of a left-handed player).
  bool playMotionOnLayer(s32 layer, u32 no, f32 blend, f32 frame, f32 speed, u32 attr, u32 options);
  bool playMotion(u32 no, f32 blend, f32 frame, f32 speed, u32 attr) override {
    return playMotionOnLayer(0, no, blend, frame, speed, attr, 3);
  }
  bool playLayerMotion(s32 layer, u32 no, f32 blend, f32 frame, f32 speed, u32 attr) override {
    return playMotionOnLayer(layer, no, blend, frame, speed, attr, 3);
  }
  bool playMotionOpt1(u32 no, f32 blend, f32 frame, f32 speed, u32 attr) {
    return playMotionOnLayer(0, no, blend, frame, speed, attr, 1);
  }
  bool playMotionOpt2(u32 no, f32 blend, f32 frame, f32 speed, u32 attr) {
    return playMotionOnLayer(0, no, blend, frame, speed, attr, 2);
  }
  // The second play operation under the name the stage objects call it by.
  bool playMotionAlt(u32 no, f32 blend, f32 frame, f32 speed, u32 attr) {
    return playMotionOpt2(no, blend, frame, speed, attr);
  }
  bool playLayerMotionOpt1(s32 layer, u32 no, f32 blend, f32 frame, f32 speed, u32 attr) {
    return playMotionOnLayer(layer, no, blend, frame, speed, attr, 1);
  }
  bool playLayerMotionOpt2(s32 layer, u32 no, f32 blend, f32 frame, f32 speed, u32 attr) {
    return playMotionOnLayer(layer, no, blend, frame, speed, attr, 2);
  }
  // Motions a left-handed character plays mirrored: the motions on foot
  // (bank 5, 0x00-0x0d: stand, walk, run, back, the turns, the stop and the
  // side steps). His set holds the right-hander's motions there; the actions
  // pick the other one of each side pair for him and the mirror turns it
  // back to the side asked for. His raised-weapon motions are his own,
  // made for the left hand, and play as they are.
  virtual bool isMirroredMotion(u32 no) const;
  // The player's mirror flag: its layer-0 motion plays mirrored.
  bool isMotionMirrored() const;
  // Slot 111: false while the hold byte is set, else whether the placement
  // helper is free; slot 124 sets the byte.
  bool isHookFree() const;
  void playPostureOverlay();
  void setHookHold(u8 hold) { mHookHold = hold; }
  // The hurt motion map of layer 0: only bank 5 changes; sets mHurtFace.
  void mapHurtMotion(u32& bank, u32& index);
  bool needsPostureChange() const;
  // The hurt face the present life and mSkarnLevel ask for (0 not hurt).
  u8 wantedHurtFace() const;
  bool isHurt() const;
  // Hooks of later player parts, with their defaults. The danger answer is
  // inline (as are the other state queries): asked of every player each frame.
  virtual bool isInDangerState() const {
    return isLifeDanger() || mLife == 1 || mDangerByte != 0 || mDownByte != 0 || isStoryDanger();
  }
  // Lets go of a ridden or jeep gun in hand (uPlayerEquip.cpp).
  virtual void resetEquippedWeapon(s32 atExit);
  // The start-point check of a shot leaving the player away from its
  // origin: kShotStartBlocked when a stage wall stands between `origin` and
  // `start`, with `start` moved onto the wall; 0 when the way is clear.
  static constexpr s32 kShotStartBlocked = 3;
  s32 checkShotStart(const ZeVector3& origin, ZeVector3& start) const;
  virtual void resetNeck();
  // The indexed resets: the character's request and reference records of the
  // index, and a computer partner's think state.
  void resetIndexed(u32 index);
  virtual void onWeaponMotionEvent(uWeapon* weapon, u32 bits) {}
  // The splash of a motion event (a splash-table index) and the ground effect
  // of a step or landing (uPlayerLook.cpp).
  virtual void spawnWaterSplash(u32 index);
  virtual void spawnGroundEffect(s32 effect);
  // The lying hook of the leaving mode and of event bit 0x2000.
  virtual void onLieMotionEvent() {}
  // The item of equip slot 14's id (0 none).
  u32 getSlot14ItemId();
  uWeapon* getSlot14Weapon();

  // ---- Small operations (uPlayer.cpp).
  void setChainMotionBlend(f32 start, f32 target, f32 frames);
  bool stepChainMotionBlend();
  void setChainWeights(f32 a, f32 b);
  void resetChainWeights();
  bool isSlot14Lightless();
  // Hands camera set `index` (0-2, the resource table's rows 13-15) to the
  // camera controller; nothing without a controller or for another index.
  void setCameraSet(s32 index);
  static constexpr s32 kInventoryUnitNum = 12;
  void setViewportMaskOfItems(u8 mask);
  void destroyScheduler();
  void releaseActionButtons();
  // The scope camera's entry with the controller's callback camera (its
  // weapon camera, priority 7), made anew with the value; removed again
  // before the record goes.
  struct ScopeCamera {
    f32 mValue = 0.0f;
    uPlayer* mpOwner = nullptr;
    u32 mHandle = 0;
  };
  ScopeCamera mScopeCamera;
  void addScopeCameraCallback(f32 value);
  void removeScopeCameraCallback();

  // ---- Control.
  u8 mPlayerNo = 0;
  u8 mPartnerNo = 0;
  s32 mControlKind = kControlNone;
  cUnitRef<uPlIntel> mpPlIntel;
  // The event state word: bit 0 the player asks to skip the scene, bits 1
  // and 8 busy with an event. What raises the bits comes with the player's
  // event handling.
  static constexpr u32 kEventSkip = 0x1, kEventBusy = 0x2, kEventHeld = 0x100;
  u32 mEventState = 0;
  // The event-mode word: 1 while the game's event mode holds this player
  // (set and cleared with it), read by whatever the player leaves then.
  u32 mEventMode = 0;
  bool isEventIdle() const { return (mEventState & (kEventSkip | kEventBusy)) == 0; }
  // Free for a scripted event: neither skip, busy nor held.
  bool isEventFree() const { return (mEventState & (kEventSkip | kEventBusy | kEventHeld)) == 0; }
  // The view key (the player's slot), by which the views and windows know it.
  s32 getViewKey() const { return s32(mPlayerNo); }
  // ---- What keeps the in-game map away. The suppress byte stops the map
  // altogether (neither stepped nor drawn); the four blocking conditions make
  // it unavailable: the grab byte, status bit 0x100, the busy word and mode 1
  // of the carried-object record. refreshMapBlockers writes the other three
  // each frame from what the player is doing: an enemy's grab is an event
  // action with the enemy as its partner, any other event action (a door
  // worked with the player, a scripted move) keeps the player busy, and a
  // carried object in hand (the equip on the carry slot) is mode 1.
  static constexpr s32 kCarryModeMapBlock = 1;
  static constexpr s32 kCarrySlot = 10;
  void refreshMapBlockers();
  // The night scope: stage 506's room is dark once all three of its light
  // switches are on (game flags 64-66); the player sees it through the
  // night scope then.
  static constexpr s32 kNightStage = 506;
  static constexpr u32 kNightFlagFirst = 64, kNightFlagNum = 3;
  void refreshNightVision();
  u8 mbMapSuppress = 0;
  u8 mbGrabbed = 0;
  s32 mBusyWord = 0;
  s32 mCarryMode = 0;
  bool isMapBlocked() const {
    return mbGrabbed != 0 || (mStatus & kStatusTimed) != 0 || mBusyWord != 0 || mCarryMode == kCarryModeMapBlock;
  }
  // ---- Status.
  u32 mStatus = 0;
  u32 mStatus2 = 0;
  u32 mState = 0;
  u32 mStatusOld = 0;
  u32 mStatus2Old = 0;
  u32 mActivity = 0;
  u8 mSkarnLevel = 0;
  // The state queries' bytes (uPlayerQuery.cpp), kept beside the status words
  // the same queries read, in the padding before mPlFlag.
  u8 mDownByte = 0;         // set while a down action runs
  u8 mDangerByte = 0;       // forces the danger answer
  u8 mbStoryDangerOff = 0;  // the story danger rule never answers true
  u32 mPlFlag = 0;  // the script override word: 0x10 hits forced off, 0x20 on, 0x80 weapon kept hidden
  // ---- What the scripted orders read of a player (begin)
  u8 mbFemale = 0;      // the male/female byte: 0 a man
  u32 mRideState = 0;   // bit 0x4000 while riding a vehicle
  // ---- What the scripted orders read of a player (end)
  // Set while a moving stage object (a lift cage) carries the player.
  virtual void setRideFlag(s32 on) { mbRideFlag = on ? 1 : 0; }
  u8 mbRideFlag = 0;
  // Seconds of protection after a grab ends: the common enemies neither
  // attack the player nor come within 350 while it is above 0, and none
  // grabs him. It is the player's own: every grabbing kind ends its grab
  // in the player leaving the enemy's event actions (or, for the latching
  // parasite, in its hold word falling to 0), and the player's update sees
  // that and starts it, so no enemy sets it. Counted down by the player's
  // timer step (the frame's seconds), so it lasts as long at any frame rate.
  f32 mHoldOffTimer = 0.0f;
  // 120 steps of the game's 60 Hz frame, 2.0 s: as long as the grabbed
  // status outlasts a parasite's latch or a flier's catch (both raise it
  // with a 2-second hold) and as the least invincibility after going down;
  // long enough to stand up and take a step, short enough that the enemies
  // nearby stay a threat.
  static constexpr f32 kHoldOffTime = 120.0f / 60.0f;
  // Set while an enemy holds the player in the running exchange; its end
  // starts the protection. Exchanges in which he was never held (a rescue
  // worked on an enemy) start none.
  u8 mbGrabHeld = 0;
  // In an event action an enemy pushed onto him (a grab, its escape or its
  // release), finished or not, while it is still his action.
  bool isInEnemyEvent() const;
  // Counts the protection down by `step`, then starts it anew when a grab
  // that held him ended this frame.
  void stepHoldOff(f32 step);
  // With kPlFlagLinked the player rides the vehicle unit mpLinkUnit (enemies
  // aim at the vehicle from behind it).
  static constexpr u32 kPlFlagLinked = 0x400;
  cUnitRef<uPawn> mpLinkUnit;
  // The stage object the player is linked to (a uObjModel), if any.
  cUnitRef<uPawn> mpObjLink;
  // The state byte of that object (0 without one).
  u8 getLinkedStateByte() const;
  // The control mode a mounted gun binds its user in (kControlModeGun) and
  // the climb word its take clears; nothing of the player's own reads them
  // yet.
  static constexpr s32 kControlModeGun = 13;
  s32 mControlMode = 0;
  s32 mClimbWord = 0;
  // ---- Actions.
  s32 mActNoQueue[kActNoQueueMax];
  s32 mActNoQueueNum = 0;
  s32 mLieDir = 0;
  // The blow sequence of the damage blows: its phase and three working
  // bytes; and whether the push-out set's lying-body shape is on.
  u8 mBlowPhase = 0;
  u8 mBlowBytes[3] = {};
  u8 mbLieBodyShape = 0;
  // ---- Down state (the timers count down to 0 each frame). The down timer
  // is the seconds a downed player has left; a copy driven from the network
  // does not count his: it takes the driving machine's with his life (the
  // life message's condition value), so that he is not past helping, nor
  // dying by time-out, on the other machine while he still has time.
  f32 mDownTimer = 0.0f;
  f32 mDownTime = 0.0f;
  u8 mDownCount = 0;
  u8 mbForcedWait = 0, mbNoScaling = 0, mbKeepUp = 0, mbStoppedDying = 0;
  s32 mLastLifeDelta = 0;
  s32 mMultiHitCount = 0;
  f32 mMultiHitTimer = 0.0f, mAfterMeleeTimer = 0.0f, mWaitTimer[3] = {}, mCameraCountdown = 0.0f;
  // ---- Inventory: the slot to return to after the knife.
  s32 mRememberedSlot = 0;
  // ---- Operations (made at set-up, owned).
  cOpeWepSlot* mpOpeWepSlot = nullptr;
  cOpeEmotion* mpOpeEmotion = nullptr;
  // ---- Interface units.
  cUnitRef<uIdCockpit00> mpIdCockpit;
  cUnitRef<uIdScope00> mpIdScope;
  cUnitRef<uIdSubScreen00> mpIdSubScreen;
  cUnitRef<uIdMap00> mpIdMap;
  cUnitRef<uIdWpSlot00> mpIdWpSlot;
  cActionButton* mpActionButton[kActionButtonNum] = {};
  // ---- Sub-units.
  cUnitRef<uEfCam> mpEfCam;
  cUnitRef<uLaserSight> mpLaserSight;
  cPosHokanParent* mpPosHokan = nullptr;  // owned
  cHavok* mpHavokProxy = nullptr;         // owned
  cNetPlayer* mpNetPlayer = nullptr;      // owned, made by the constructor
  // The co-op player messages' marks until the weapon and action code take
  // them: the weapon actions the driving member started (player type 25)
  // and the mark in the action state (type 27).
  void netWeaponAction() { ++mNetWeaponActionNum; }
  u32 mNetWeaponActionNum = 0;
  u8 mbNetActionMark = 0;
  cUnitRef<uWeapon> mpPropUnit;
  u8 mbPropCreated = 0;
  cUnitHandle mpScheduler;
  cUnitHandle mpSchedUnit;
  // ---- Helpers.
  cObjAdj mObjAdjSub;
  cHit mHitSub;
  cHit mHitSub2;
  uSoundMotionSe mMotionSeWeapon;
  uSoundMotionSe mMotionSeSub;
  // The ground probe of the movement step: what it found this frame.
  struct GroundProbe {
    u32 mFlags = 0;
    ZeVector3 mPos{0, 0, 0};
    f32 mHeight = 0.0f;
    s32 mAttr = 0;
  };
  GroundProbe mGroundProbe;
  // ---- Resources.
  cResourceRef mAHCamera[kAHCameraNum];
  cResourceRef mVoiceStream;
  cResourceRef mMotionSeRes;
  cResourceRef mAttributeSeRes;
  cResourceRef mSpareRes;
  // ---- Presentation.
  f32 mScale = 1.0f;
  u8 mFlashSeState = 0;
  u8 mbFlashRequest = 0;
  f32 mFlashStepTimer = 0.0f, mFlashElapsed = 0.0f, mFlashLimit = 0.0f;
  u8 mbLaserDisp = 0, mbLaserDispOld = 0, mbLaserSuppress = 0;
  f32 mVibTimer = 0.0f;
  u8 mFaceState = 0;
  u8 mFaceRequest[2] = {};
  f32 mFaceDelay = 0.0f;
  u8 mHurtFace = 0;     // 0 none, 1 hurt, 2 at life 1, 3 skarn
  u8 mbHurtFlag = 0;    // counts as hurt whatever the life
  u8 mHookHold = 0;     // slot 124's hold byte, read by slot 111
  u8 mbOwnBounds = 0;
  u8 mViewExclude[4] = {};
  // ---- Network smoothing and forced placement.
  struct Smooth {
    f32 mValue = 0.0f, mTarget = 0.0f, mStep = 0.0f, mRemaining = 0.0f;
  };
  Smooth mSmooth[kSmoothNum];
  u32 mSmoothFlag = 0;
  ZeVector3 mStorePos{0, 0, 0};
  u8 mbStorePos = 0;
  f32 mStoreAngle = 0.0f;
  u8 mbStoreAngle = 0;
  u32 mStoreWord = 0;
  // ---- Construction values read by later parts: hit-set pass masks, the
  // partner-count thresholds, the chain blend and the view and aim tuning.
  u32 mHitPassMask[2] = {};
  s32 mPartnerCountThreshold[2] = {};
  struct ChainBlend {
    f32 mCurrent = 0.0f, mTarget = 0.0f, mStep = 0.0f;
    u8 mbActive = 0;
  };
  ChainBlend mChainBlend;
  ZeVector3 mViewOffset[3];
  f32 mViewPair[2] = {};
  ZeVector3 mAimOffset;
  f32 mAimPair[2] = {};
  f32 mAimLimit[2] = {};
  // ---- State kept by the state reset.
  f32 mPadLockTime = 0.0f;
  f32 mStatusTimer[kStatusTimerNum] = {};
  f32 mStatusTimerDuration = 0.0f;
  u32 mLinkWord[2] = {};
  u32 mFrameControlFlag = 0;
  s32 mIdlePosture = 0;
  u8 mPostureOverlay[3] = {};
  f32 mItemPlaceBlockTimer = 0.0f;
  cUnitHandle mpVersusOwner;
  f32 mVersusOwnerTimer = 0.0f;
  struct LookAt {
    s32 mMode = 0;
    s32 mLastKind = 0;
    cUnitHandle mpTarget;
    f32 mTimer = 0.0f;
    u8 mbHold = 0;
    f32 mValue = 0.0f;
  };
  LookAt mLookAt;
  u8 mbPickUpHeight = 0;
  // Set-up's inherited words whose use lies with their owners.
  s32 mModelWord = 0;
  u8 mModelByte = 0;
  u8 mCharacterByte = 0;
  // What a computer player's partner AI counts before it lets a held object
  // go (positive: let go), and the situation code that objects write while
  // the player stands ready at them (the partner AI reads it).
  s32 mAiReleaseCount = 0;
  s32 mSituationCode = 0;
  s32 mModelWord2 = 0;
  u8 mChainFlag[2] = {};
  u8 mbSetUp = 0;
  // ==== end of the unit record
  // ---- What the player system and the item exchanges use.
  static constexpr s32 kContactNum = 4;
  // Per-frame flag bits the manager clears every move.
  static constexpr u32 kFrameFlagClear = 0x1 | 0x2 | 0x8;

  // Vibration list `no` on this player's pad: every request is kept (its
  // list, option and count); only a local pad human starts it (with the
  // partner check: not while the focused partner is dead or inactive),
  // offline or online with fewer than 3 members (uPlayerPartner.cpp).
  void requestVibration(s32 no, s32 partnerCheck);
  // The unit that killed the player (set through setKiller), held weakly.
  cUnitRef<cUnit> mpKiller;

  // ---- Control.
  void setPadStop(bool on) { mbPadStop = on; }
  // Clears this frame's hit and marks it cancelled (mState 0x80000).
  virtual void cancelHit();
  bool isNetworkControlled() const { return mControlKind == kControlNetwork; }
  bool isComputerControlled() const { return mControlKind == kControlComputer; }
  // Down or dead, or any player while a scripted event runs (uPlayerQuery.cpp).
  virtual bool isInactive() const { return isDownOrDead() || isEventRunning(); }
  // A scripted event runs in the running main system (uPlayerQuery.cpp).
  static bool isEventRunning();
  // A player is dead by its life alone: 0 or below (life 1 is down, not dead).
  // Final, so the queries of one player about another read the life without
  // a class dispatch.
  bool isDead() const final { return mLife <= 0; }
  // Life above 1 and at most a quarter of the maximum.
  bool isLifeDanger() const { return mLife > 1 && s32(mLife) * 4 <= s32(mLifeMax); }

  // ---- Partner links: 1 the partner, 0 the nearest teammate; a link to a
  // unit that is gone reads null.
  uPlayer* getPartner(s32 which) const { return which == 0 || which == 1 ? mpPartner[which].get() : nullptr; }
  // The player system's per-frame link upkeep: last frame's links kept as
  // the previous ones, the nearest candidates found anew.
  virtual void refreshPartnerLinks();
  // In reach (cylinder 300 x 180, or mState 0x10), then the segment tests
  // that `mode`'s bits ask for, each between the points raised by 50.
  virtual bool canReach(uNoxModel* unit, u32 mode);
  // A head broken within the partner's sight (a sphere of radius 30, 180
  // above the unit, inside the partner's camera view) cues its voice.
  void cueVoiceOnContact(cUnit* unit);
  // An enemy's catch that the player's prompt answered (the spear jump). The
  // grab start itself (its line test and the caught action) comes with the
  // player's grab operations; this form keeps the catcher and the point.
  virtual bool catchByEnemyChecked(s32 slot, uPawn* enemy, const ZeVector3& point) {
    mpCaughtBy = enemy;
    mCaughtPoint = point;
    return enemy != nullptr;
  }
  cUnitRef<uPawn> mpCaughtBy;
  ZeVector3 mCaughtPoint{0, 0, 0};
  // While mState has kStateWall: the unit the player is linked to; enemies
  // behind it aim at its stored aim point (its target position).
  cUnitRef<uPawn> mpLinkedUnit;
  void addPartnerEvaluation(s32 delta) { mPartnerEvaluation += delta; }
  // The partner think of the player's control unit (a computer-controlled
  // player's): whether it has one, its long-wait mark (raised after three
  // seconds in its move modes 6 to 8) and its move-state reset.
  virtual bool hasPartnerThink() const;
  virtual s32 getPartnerWaitLong() const;
  virtual void resetPartnerMove();
  // The partner think's blocking flag, which keeps characters from marking
  // the navigation mesh under them: set while the partner finds no way to
  // its goal and heads for the fallback point by the leader.
  virtual bool getPartnerNavBlocking() const;
  // Whether the partner logic of a computer-controlled player takes an
  // action-button prompt; the stand-in answers its byte.
  virtual bool acceptsPrompt(cActionButton* entry) { return mbTakesPrompts != 0; }
  u8 mbTakesPrompts = 1;

  // ---- Operations of the character (the character classes do the work).
  // Stage-restart reset.
  virtual void restartStage() { ++mRestartCount; }
  // The down-state damage: ends the down state (with 5000 points and both
  // players down it ends both).
  virtual void applyDownDamage(s32 points, s32 life);
  // Fills the inventory from the saved records: an entry of state 1 is the
  // equip and plays the draw motion, a weapon without rounds shows empty.
  virtual void setupInventory(const cPlayerInfo::Item (&items)[cPlayerInfo::kItemNum], s32 currentSlot);
  virtual s32 getHandJointNo() const { return mHandType == 1 ? 11 : 6; }
  // The pad option that sends new items to the lowest free slot.
  virtual bool getPadOptionFlag() const { return mbPadOption != 0; }
  // The first and second item joints (weapons carried by their option bytes).
  virtual s32 getItemJointNo(s32 n) const { return n == 0 ? 6 : 11; }
  u8 mbPadOption = 0;
  u8 mBodyByte = 0;  // set: the second body's equip offsets and carry place
  // Shows or hides the weapon in hand; answers the hand pose's result.
  virtual s32 setWeaponDraw(s32 show, s32 withSubItems, s32 lightAllowed);
  // Makes the selector's slot the equip (the flag is the caller's, unused here).
  virtual bool equipSlot(s32 selector, s32 flag);
  virtual void playItemGetSe(u32 id, s32 forceWeaponSound);
  // The equipped weapon unit's sound 0 (a scoped weapon's by the view).
  void playWeaponSe();
  // The motion the held item maps the base code to, on the layer; false
  // when the map gives none.
  bool playWeaponLayerMotion(s32 layer, u32 baseCode, u32 option);
  // The cue kind and countdown; the third countdown is cleared (uPlayerVoice.cpp).
  virtual void setVoiceCue(u8 kind, f32 countdown);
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
    mStatus2 |= bits;
    return 0;
  }
  // The status word after the second; the pause reads its tutorial hold.
  u32 mStatusFlag3 = 0;
  // What the common enemies read of the player beside his status: state
  // word A (bit 0 the enemies pay him no attention, bit 8 he faces away),
  // state word B (bit 2 counts for the enemies' near awareness; bits 8-11
  // his aim: 0x100 aiming, 0x200 aim ending, 0x400 aiming at a point, 0x800
  // aim turned away) and the point his aim rests on, when he has one.
  static constexpr u32 kStateAExempt = 0x1, kStateAFacesAway = 0x100;
  static constexpr u32 kStateBNearAware = 0x4, kStateBAim = 0x100, kStateBAimEnd = 0x200, kStateBAimPoint = 0x400,
                       kStateBAimAway = 0x800;
  u32 mStateA = 0;
  u32 mStateB = 0;
  u8 mbGoalPoint = 0;
  ZeVector3 mGoalPoint{0, 0, 0};
  // The weapon ring is up (open or still busy): no pause for keyboard users.
  virtual bool isWeaponRingUp() const;
  u8 mSecondPosition = 0;  // the player's view takes the second window position
  u8 mSecondVoice = 0;
  const cResource* mSpeakVoice = nullptr;
  s32 mSpeakMessage = -1, mSpeakArgument = 0, mSpeakChannel = 0;
  s32 mSpeakResult = 0;
  u32 mSpeakCount = 0;

  s32 mVibrationNo = -1;
  s32 mVibrationOption = 0;
  u32 mVibrationRequests = 0;
  // A reaction an object asks of the player (0x10000000: glass broke
  // nearby) and where it happened; the player's own code answers it.
  static constexpr u32 kReactGlassBreak = 0x10000000;
  u32 mReactionRequest = 0;
  ZeVector3 mReactionPoint{0, 0, 0};

  u32 mSerial = 0;
  u8 mTeamNo = 0;
  u8 mUserNo = 0;
  u32 mGold = 0;
  u32 mGoldSub = 0;  // the word after the gold
  u8 mbPadStop = 0;
  // Other players whose push-out shapes touched this one in their last move:
  // the count (cleared by the player manager each frame before the players
  // move) and the first four, each with the touched shape of this player.
  s32 mContactNum = 0;
  const void* mpContactShape[kContactNum] = {};
  cUnitRef<uPlayer> mpContactPlayer[kContactNum];
  // The pawn this player's own last push-out pressed against, kept from its
  // move to the next: the push-out set forgets its contact unit as soon as
  // the player's update enters its shapes again, which for a player early in
  // the move line is before a later player reads it.
  cUnitRef<uPawn> mpContactPawn;
  u8 mValue = 0;
  u8 mVoiceCueKind = 0;
  f32 mVoiceCueTime = 0.0f;  // the cue countdown
  // Seconds the player still thanks the partner who freed it from a grab.
  f32 mThanksTimer = 0;
  // The close-up camera word: 1 while a grab shows the player's face up close.
  u8 mCloseUpCamera = 0;
  // 1 while an object's callback camera shows the player's view (a treasure
  // box opening): the object decides which views show the player then.
  u8 mbCallbackCamera = 0;
  u8 mSubCueKind = 0;
  f32 mSubCueTime = 0.0f;
  s32 mVoiceChannel = -1, mVoiceNo = -1;
  u32 mVoiceFlags = 0;
  u8 mDropMode = 0;
  ZeVector3 mDropPoint{0, 0, 0};
  ZeVector3 mBlastPos{0, 0, 0};  // where the player's last bomb, mine or projectile exploded
  // The shot line of the current aim: its origin and target points.
  ZeVector3 mShotOrigin{0, 0, 0};
  ZeVector3 mShotTarget{0, 0, 0};
  f32 mYawOffset = 0.0f;  // degrees
  f32 mPrevHeight = 0.0f;  // height in the previous frame
  ZeVector3 mPrevPos{0, 0, 0};  // position in the previous frame
  u32 mFrameFlag = 0;
  u32 mHostileMask = 0;
  u32 mOwnGroup = 0;
  cUnitRef<uPlayer> mpPartner[2];
  // Claim byte: bit 0 claimed by an enemy (for the frame: the player's
  // update lets it go), bit 2 allows a claim while an event action runs.
  static constexpr u8 kClaimTaken = 0x1;
  u8 mClaim = 0;
  s32 mPartnerEvaluation = 0;
  cItemManager mItemManager;
  // The item prompts' target: the serial of the item the player is taking,
  // and the hand-over byte (1: clearing the reservation re-enables the item's pick-up).
  u32 mTargetItemSerial = 0;
  u8 mHandOver = 0;
  // 1 when the player can take the item (stack room, weapon and ammunition rules).
  virtual s32 canTakeItem(u32 itemId, s32 forPickUp, s32 needFreeSlot);

  // ---- What the HUD reads of mStatus.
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

  // Counters of the stand-in operations, read by the manager's tests.
  u32 mCancelHitCount = 0;
  u32 mPartnerRefreshCount = 0;
  u32 mRestartCount = 0;
  u32 mDownDamageCount = 0;
  s32 mDownDamagePoints = 0;
  u32 mWeaponDrawCount = 0;
  u32 mItemGetSeCount = 0;

  // ==== Control: what the control unit, its control state and its handlers
  // read and write of the player (uPlIntel*.cpp, cPadEx*.cpp). Queries of
  // later player work are hooks with their resting answers.
  cPadEx* getPlIntel() const;   // the control state, null without a control unit
  cPad* getIntelPad() const;    // its pad record
  // Control kind 0 while keyboard and mouse are the active input.
  bool isKeyboardMouseInput() const;
  bool isPadLocked() const { return mPadLockTime > 0.0f; }
  // Up; offline also a dead partner keeps the player from acting (the online
  // flag is read only then: a partner standing answers alike either way).
  virtual bool isAbleToAct() {
    if (mLife == 1 || isDead() || mDownByte) return false;
    const uPlayer* partner = getPartner(1);
    return !partner || !partner->isDead() || isOnlineGame();
  }
  virtual bool isAbleToActInStage();
  virtual bool isAbleToActExceptWp37();
  virtual bool isSlotUsable(s32 selector);
  // The item in hand has a round to fire (or never runs out); false with nothing in hand.
  bool hasSlot14Bullets();
  virtual bool canReachNearPlayer();
  virtual bool isHelpless();
  // The cover-return test: true when it acted (it may request 12, 16, 26, 36).
  virtual bool checkCoverReturn() { return leaveCoverAim(); }
  virtual bool pollNetItemConfirm();
  // The player system's hold test with 0: its shared hold timer still runs
  // (no relax while it does).
  virtual bool isProximityBlocked();
  // Firing possible: the weapon in hand is not overheated, its item class is
  // not 7, and the lock-on launcher (308) has its lock.
  bool canFire();
  bool isSlot14Overheated();
  // The weapon in hand clicks empty (its dry-fire sound by this player's view).
  void playEmptySound();
  // A popped combined partner-use request (171): the partner-use choice
  // runs again (uPlayerButton.cpp); 171 itself is never requested.
  virtual void onPartnerUseQueued();
  // The walk style: 0 normal, 1 injured, 2 dying, 3 hidden.
  virtual u8 getWalkStyle() const { return mHideCount > 0 ? 3 : mLife == 1 ? 2 : isLifeDanger() ? 1 : 0; }
  // The fire mode (0-4) of the weapon in hand (its row's burst mode; 0
  // without a weapon row), and the shot values of slot 14's item.
  s32 getWeaponFireMode();
  // The aim kicks of a shot of slot 14's weapon, by its recoil class (the
  // recoil tables of getRecoilPitchKick and getRecoilYawKick): the pitch
  // kick (up is negative) and the sideways swing; 0 for an item that is no
  // weapon.
  virtual f32 getWeaponRecoil();
  virtual f32 getWeaponSwing();
  // The scope magnification of slot 14's weapon at an upgrade level (its
  // level row's scope column); 0 for other items and levels outside 0-13.
  virtual f32 getZoomMagnification(s32 level);
  // The camera controller's pitch and its yaw about the player's facing
  // (radians) when aiming starts; 0 without a controller.
  f32 getCameraPitch() const;
  f32 getCameraYaw() const;
  f32 getFacingYaw() const { return mWorldAngle.y; }
  // The item class of slot 14's item, its row's ready kind (1 a gun, 2 a
  // blade, 3 and 4 thrown, 7 no count needed); 0 with nothing in hand.
  s32 getSlot14ItemClass();
  // The camera's aim point 5000 ahead; until the view work gives it, the
  // point 5000 ahead of the player's facing.
  virtual ZeVector3 getCameraAimPoint();
  // The aim ray (origin and end); false without one.
  virtual bool getAimRay(ZeVector3& origin, ZeVector3& end);
  // The knife start's target search (enemy lists A, B, C, an open door
  // facing the player, then the object list), within 200 and 90 degrees of
  // the facing; null when nothing is in reach.
  virtual cUnit* findKnifeTarget();
  u8 mbKeyboardMode = 0, mbMouseFacing = 0, mbTurning = 0, mbWalkToTarget = 0;
  s8 mMouseTurnSign = 0;  // the way the last frame's mouse-facing turn went: 1 left, -1 right, 0 none
  u8 mbAim = 0;  // the aim byte: aiming this frame

  // ==== State queries (uPlayerQuery.cpp): computed on the spot, no state
  // changed (but canPlaceItem's block timer).
  // Dead, or at life 1 with the down time run out, or marked dead or inactive.
  // Inline: the game flow and the co-op layer ask it of every player each frame.
  bool isDownOrDead() const {
    return isDead() || (mLife == 1 && mDownTimer <= 0.0f) || (mStatus & kStatusDead) ||
           (mPlFlag & kPlFlagInactive);
  }
  // Up, and not holding the lamp (weapon 0x130).
  bool isGrabbableByEnemy() {
    if (mDownByte || mLife == 1 || isDead()) return false;
    const cItem* entry = mItemManager.getSlot(cItemManager::kSelectEquip1);
    return !entry || entry->Id != kLampWeaponId;
  }
  static constexpr u32 kLampWeaponId = 0x130;
  // Placing the item of `slot`: never in cover, and not while riding (or
  // just off) a tram, boat or moving floor.
  bool canPlaceItem(s32 slot);
  bool isStoryDanger() const;
  // The story danger windows of the progress number for a player class.
  static bool isStoryDangerProgress(u32 kindId, s32 progress);
  static constexpr f32 kItemPlaceBlockTime = 1.0f;

  // ==== Status, reach and partner links (uPlayerStatus.cpp).
  static constexpr f32 kStatusTimeDefault = 2.9f;
  static constexpr f32 kReachRadius = 300.0f, kReachHeight = 180.0f, kReachLineLift = 50.0f;
  static constexpr f32 kLinkKeepMargin = 30.0f, kLinkSearchStart = 100000.0f;
  // canReach's test bits.
  static constexpr u32 kReachStageA = 0x1, kReachStageABack = 0x2, kReachStageB = 0x4, kReachStageBBack = 0x8;
  static constexpr u32 kReachObjects = 0x10, kReachHandOver = 0x11;
  // Wait postures the rules choose.
  enum : s32 { kPostureNormal = 0, kPostureHurt = 5, kPostureDanger = 6, kPostureDown = 7, kPostureDead = 10 };
  // ORs bits into mStatus; with 0x100 the status timer is set (0: 2.9 s).
  void setStatusFlags(u32 bits, f32 timer);
  // Kind 1: not dead; kind 2: always; others: not held, dead or timed.
  bool canInteract(s32 kind) const;
  static bool isActionAllowedForKey(s32 kind, s32 action);
  bool isUsingObject(s32 kind, const cUnit* unit) const {
    return mObjectUseKind == kind && mpObjectUse.get() == unit;
  }
  void setObjectLock(bool on);
  bool isInReachOf(const uCoord* unit) const;
  // 1 the partner (nearest same-team player outside a group), 0 the nearest
  // same-team player; `previous` stays unless 30 or more farther.
  uPlayer* findPartnerCandidate(s32 flag, uPlayer* previous);
  uPlayer* getPreviousPartner(s32 flag) const {
    return flag == 0 || flag == 1 ? mpPreviousPartner[flag].get() : nullptr;
  }
  void setPartnerLink(s32 flag, uPlayer* unit) {
    if (flag == 0 || flag == 1) mpPartner[flag] = unit;
  }
  void setPreviousPartnerLink(s32 flag, uPlayer* unit) {
    if (flag == 0 || flag == 1) mpPreviousPartner[flag] = unit;
  }
  uPlayer* findGroupedPlayer() const;
  // Adds to the attention counters of the enemies around the player (up to
  // 100) for this player and its partner; nothing without a partner.
  void addEnemyAttention(f32 amount, f32 partnerAmount);
  bool getPadStop() const;
  // The recoil-return value stage scripts set (0 gives 0.5).
  void setPadLockTime(f32 value) { mPadLockTime = value == 0.0f ? kPadLockDefault : value; }
  static constexpr f32 kPadLockDefault = 0.5f;
  void switchViewCamera(cUnit* camera, f32 value);
  void setLookAt(s32 mode, const ZeVector3& target);
  void clearTraversalRecord() { mTraversal = Traversal{}; }
  // With the camera controller, stores the shake in it.
  void setCameraShake(f32 strength, f32 time, u8 flags);
  // Keyboard and mouse are the active input of a player that is not the computer partner.
  bool isKeyboardMouseInputNotAi() const;
  // The slot remembered when the knife was drawn, 9 read as 11.
  s32 getKnifeReturnSlot() const { return mRememberedSlot == 9 ? 11 : mRememberedSlot; }
  static constexpr u32 kGroupApart = 0x1;
  u32 mGroupFlag = 0;  // bit 0x1: the player stands apart from the others
  cUnitRef<uPlayer> mpPreviousPartner[2];
  s32 mObjectUseKind = 0;
  cUnitHandle mpObjectUse;
  u8 mbObjectLockHeld = 0;
  ZeVector3 mObjectLockPos{0, 0, 0};
  f32 mSavedCameraValue = 0.0f;
  ZeVector3 mLookAtTarget{0, 0, 0};
  // The co-op item confirmation: the wait, its timer, result and the get byte.
  u8 mbNetWait = 0, mItemGetResult = 0;
  f32 mNetWaitTimer = 0.0f;
  s32 mNetWaitResult = 0;
  u8 mbPostureChange = 0;
  s32 mHurtCount = 0;
  // The jump and ledge geometry the player's probes found (the action
  // buttons read it): two validity words, flags, the target point and height.
  struct Traversal {
    u32 mValid[2] = {};
    u32 mFlags = 0;
    u32 mWord3 = 0, mWord4 = 0;
    ZeVector3 mTarget{0, 0, 0};
    f32 mHeight = 0.0f;
  };
  Traversal mTraversal;

  // ==== Action commands and action-button callbacks (uPlayerCommand.cpp).
  // Every command finds the player by slot and does nothing for an empty
  // slot (or a null target where it needs one).
  // The command of action `no`: its preparation (aim reset, the values it
  // copies), then the request; melee actions aim at the target's joint
  // `value`. Numbers no command knows do nothing.
  static void runCommand(s32 no, s32 slot, cUnit* target, s32 value);
  // Action 129 with the emotion number the control state asked for.
  static void runEmotionFromPad(s32 slot);
  static void requestAvoidCrouch(s32 slot, cUnit* enemy, s32 joint);
  static void requestAvoidFront(s32 slot, cUnit* enemy, s32 joint);
  static void requestAvoidBack(s32 slot, cUnit* enemy, s32 joint);
  static void requestAvoidLeft(s32 slot, cUnit* enemy, s32 joint);
  static void requestAvoidRight(s32 slot, cUnit* enemy, s32 joint);
  // The paired co-op moves, run directly when the peer asks for them.
  static void runCoopTreat(s32 slot);
  static void runCoopItemLoad(s32 slot, cUnit* other);
  static void runCoopClimbRescue(s32 slot, cUnit* other);
  static void runCoopJump(s32 slot, cUnit* other, s32 first);
  // Their action-button callbacks (owner: the other player): online the
  // player waits for the peer, who is sent message 21; offline the command.
  static void onCoopTreatButton(cUnit* owner, s32 slot, s32 first, s32 second, f32 third);
  static void onCoopItemLoadButton(cUnit* owner, s32 slot, s32 first, s32 second, f32 third);
  static void onCoopClimbRescueButton(cUnit* owner, s32 slot, s32 first, s32 second, f32 third);
  // The conditions of the player's own action buttons.
  enum ButtonCondition : s32 {
    kCondStatus800, kCondNever, kCondCoverReloadIn, kCondCoverReloadAim, kCondCoverReady, kCondItem529Loaded,
    kCondUseKind3, kCondUseKind4, kCondCoopItemLoad, kCondNotEmpty309, kCondNum
  };
  static s32 testButtonCondition(s32 condition, s32 slot);
  static void onStatus800Button(cUnit* owner, s32 slot, s32 first, s32 second, f32 third);
  // The traversal record's rules (flag 0x800, 0x40000, 0x400 drop and step,
  // 0x200, 0x2000), then the partner's area rule.
  enum TraversalRule : s32 { kTravFlag800, kTravFlag40000, kTravDrop, kTravStep, kTravFlag200, kTravFlag2000 };
  static bool testTraversal(s32 rule, s32 slot);
  // The partner holds 529 and this player an empty 309.
  bool canCoopItemLoad();
  bool canCoopItemLoadWith(uPlayer* partner);
  // Hanging from a ledge (the cliff state).
  static constexpr u32 kStateHanging = 0x10000;
  bool isHanging() const { return (mState & kStateHanging) != 0; }
  // The peer asked for a co-op move (message 21 kind 0-2).
  static constexpr s32 kCoopTreat = 0, kCoopItemLoad = 1, kCoopClimbRescue = 2;
  static bool sendCoopRequest(const uPlayer* player, s32 kind, s32 partnerSlot);
  static bool isOnlineGame();
  void clearActionButtons() { releaseActionButtons(); }
  void resetActionButtonHandles() {
    for (cActionButton*& entry : mpActionButton) entry = nullptr;
  }
  static constexpr f32 kTurnAmountFlagged = 1.1f, kStatus800Time = 0.5f;
  f32 mTurnAmount = 0.0f, mBackStepValue = 0.0f;
  s32 mWaitValue = 0;
  f32 mCoopPose[3] = {};
  u8 mbPartnerRequest = 0;
  f32 mStatus800Timer = 0.0f;
  u8 mBodyType = 0;  // 0 takes the first action of a co-op jump pair
  f32 mDesiredYaw = 0.0f, mWalkTargetYaw = 0.0f;
  s32 mHideCount = 0;
  u8 mWalkMotionStyle = 0, mKneeHitCount = 0, mBurstShots = 0;
  s32 mExtWaitWord = 0;
  f32 mCamPitchKick = 0.0f, mCamKick[2] = {};
  f32 mWallYaw = 0.0f;
  u8 mWallSide = 0;
  f32 mCtlWalkAngleY = 0.0f, mCtlWalkSideRate = 0.0f, mCtlWalkSpeedFactor = 1.0f;
  u8 mCtlPadOption = 0;
  // The copied strafing flag the walking actions read; 0 for a computer partner.
  u8 getPadWalkFlag() const { return isComputerControlled() ? 0 : mCtlPadOption; }
  // A computer partner of character 0 or 1 whose think's evaluation is at
  // least +1000 (high) or at most -1000 (low); without a think it counts as 0.
  bool isPartnerEvaluationHigh() const;
  bool isPartnerEvaluationLow() const;
  // The partner think's two unit queries, forwarded (false without a
  // control unit or think), and the unit handed on to the think: the control
  // unit's notice byte is set, and a computer partner's think gets the unit.
  bool askPartnerThinkA(cUnit* unit) const;
  bool askPartnerThinkB(cUnit* unit) const;
  void notifyPartnerThink(cUnit* unit);
  cPlIntelNpcThink* getPartnerThink() const;
  // While a game area runs, it records what killed this (not remote) player.
  void setKiller(cUnit* killer);
  // The screen effect unit; the refresh points it at this player's view and
  // answers the unit, or the player without one.
  void setCameraEffectUnit(uEfCam* unit);
  uEfCam* getCameraEffectUnit() const;
  cUnit* refreshCameraEffectView();
  // The contact segment (two world points) against the capsule of the first
  // push-out node of `unit`; the contact point and normal (w 1) on a hit.
  bool testObjAdjContact(cUnit* unit, ZeVector3* point, ZeVector3* normal) const;
  ZeVector3 mObjContactSeg[2];
  // The neck and look-at settings of the idle fidgets: looking about freely
  // at the partner, or following the fidget's motion.
  void setNeckFreeLook();
  void setNeckIdleLook();
  f32 mCtlAimRateX = 0.0f, mCtlWaistAngleY = 0.0f, mCtlAimAngleY = 0.0f;
  f32 mCtlAccel = 0.0f, mCtlBreak = 0.0f, mCtlSteer = 0.0f;
  u32 mRandomU32 = 0;
  f32 mRandomF32 = 0.0f;

  // ==== Action requests, the action queue, stops and resets (uPlayerRequest.cpp).
  // Refreshes the partner links (unless the keep-partner byte holds), then
  // the pawn's request. An empty row is refused: nothing recorded or sent.
  bool requestAction(s32 no, u32 netFlags = 0, cUnit* partner = nullptr, s32 priority = -1, s32 spare = 0) override;
  bool startEventAction(ZeDTI* record, cUnit* partner, s32 arg, s32 spare = 0) override;
  bool setEventAction(cEventAct* action, cUnit* partner) override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override;

  // The queue of action numbers waiting for the running action (a stack).
  s32 clearActionQueue();
  void pushActionQueue(s32 no);
  // The top entry is a number waiting.
  bool hasQueuedAction() const;
  // Pops the top entry while the running action allows it (done or cancel
  // window) and requests it again when it is one the queue knows (31, 32,
  // 33, 93, 97, 99). Answers the popped number when it was requested or is
  // 171 (left to the caller), else kActNoEmpty (nothing popped, or a
  // number dropped).
  s32 replayQueuedAction();

  void resetActionState(s32 kind, bool full);
  void resetStopState(s32 stopCover, s32 resetWeapon);
  void stopForEvent(s32 kind, s32 flag, s32 clearQueue);
  void stopForGrab();
  // The unit every held item unit is linked to (null: none).
  void setItemUnitLinks(cUnit* unit) { mItemUnitLink = unit; }
  cUnitRef<cUnit> mItemUnitLink;
  void resetAndCloseMessages();
  bool setKnifeEquip(bool on, bool altMotion, s32 keep);
  void callPartner(s32 kind, cUnit* target);
  void setPartnerRequestPos(const ZeVector3& pos, const ZeVector3& facing);
  // Float n (0-121) of the weapon level row of ids 0x100-0x14f; 0 for any
  // other id and for n from 122 on.
  static f32 getWeaponParam(u32 weaponId, u32 n);

  // Hooks of the player's later operations, each with its resting answer.
  // The grab escape rate by the player's level (uPlayerLife.cpp).
  virtual void updateEscapeRate();
  // On with a scoped weapon in hand: the camera's scope mode, the player
  // hidden in its own view and the overlay shown there; anything else closes it.
  virtual void setScopeView(s32 on);
  void resetScopeZoom();
  virtual void setDamageNodeSet(s32 set, s32 flag);
  // The request waits mPartnerRequestDelay first (uPlayerPartner.cpp).
  virtual void queuePartnerRequest(s32 kind, cUnit* target);
  // The posture overlay on layer 6 is on (the third posture-overlay byte,
  // which every state reset turns on): a full reset leaves that layer playing.
  bool isPostureOverlayOn() const { return mPostureOverlay[2] != 0; }
  // The idle posture asked for, overridden by the hurt, danger, down and dead rules.
  virtual void setWaitPosture(s32 posture);
  s32 getWaitPosture() const { return mIdlePosture; }
  // Damage reception on or off (uPlayerLife.cpp): option bit 0x10 keeps it
  // off, 0x20 on; off with reactionOnly leaves the nodes on with status bit
  // 0x40000, so hits still arrive as reactions only.
  virtual void setHitEnable(s32 on, s32 reactionOnly);

  u8 mbKeepPartner = 0;  // set by the use-on-partner handler for one request
  u8 mbActionStarted = 0;  // an action started this frame
  u8 mbHitEnable = 1;
  f32 mEscapeRate = 0.0f;  // what grabbing enemies read
  // The aim turn and pitch factor that a reset of the action state zeroes.
  f32 mAimTurn = 0.0f, mAimPitch = 0.0f;
  // The aim pitch against its range (the control state keeps it within
  // +-0.5 before the sway): -1 up, 1 down, held at the ends. What a throw's
  // pitch and a strike's facing read.
  f32 getAimFactor() const {
    const f32 f = mAimPitch / kAimPitchRange;
    return f > 1.0f ? 1.0f : f < -1.0f ? -1.0f : f;
  }
  static constexpr f32 kAimPitchRange = 0.5f;
  // The feet's turn while aiming (-1, 0 still, 1) and whether a firearm is raised.
  s8 mFootTurn = 0;
  u8 mbWeaponRaised = 0;
  // 0 from a shot until the fire action ends, else 1.
  u8 mbNotFiring = 1;
  // Debug switches; bit 0x1 holds the ready loop's motion still.
  static constexpr u32 kDebugFreezeMotion = 0x1;
  u32 mDebugFlag = 0;
  // Speaks the voice under the player system's lock (speakCueToPartner:
  // a local human partner is cued for the listed voices) and, with `send`,
  // tells the co-op peer (message 15; never for a remote player). The last
  // call is kept: mNo the voice, mOption the priority, mChannel the flags,
  // mFlags the send word (uPlayerVoice.cpp).
  virtual void playVoice(s32 voice, s32 priority, s32 flags, s32 send);
  struct VoicePlay {
    s32 mNo = -1, mOption = 0, mChannel = 0, mFlags = 0;
  } mPlayVoice;
  u32 mPlayVoiceCount = 0;
  // What a caller leaves with its computer partner: where it stands and its
  // facing offset.
  ZeVector3 mPartnerRequestPos{0, 0, 0};
  ZeVector3 mPartnerRequestFacing{0, 0, 0};
  s32 mEmotionWord = 0;
  // What a command leaves for the action it requests: the target unit, the
  // point, yaw, word and height, and the object of the cover actions.
  struct ActionTarget {
    cUnitHandle mpUnit;
    ZeVector3 mPos{0, 0, 0};
    f32 mYaw = 0.0f;
    s32 mWord = 0;
    f32 mHeight = 0.0f;
    cUnitHandle mpObject;
  };
  ActionTarget mActionTarget;
  // The target and cover helpers' state that a stop out of cover drops.
  struct CoverHelper {
    u8 mByte[2] = {};
    ZeVector3 mPoint[4];
  };
  CoverHelper mCoverHelper;

  // ==== Cover (the cover actions, cPlActionCover.cpp). The cover object
  // that asked for the cover action is the action target's object (`mpCoverObj`).
  cUnit* getCoverObj() const { return mActionTarget.mpObject.get(); }
  // The wall object of the present wall cover (a uOmWallStick), else empty.
  cUnitHandle mpWallStick;
  // The action target's position and yaw copied when the cover was taken.
  ZeVector3 mCoverPos{0, 0, 0};
  // The angles that face the wall object (yaw: action target yaw + pi).
  ZeVector3 mWallAngle{0, 0, 0};
  // The aim pitch the aim update starts from when aiming starts.
  f32 mAimPitchInit = 0.0f;
  // Where the interface's player marker shows this player this frame (flag
  // 1), instead of its joint 2; the frame start clears the flag.
  ZeVector3 mMarkerPos{0, 0, 0};
  u8 mbMarkerPos = 0;

  // ==== Placement by the movement controller and the stage-collision sleep
  // (uPlayerPlace.cpp). Placing "facing back": the point plus the offset
  // turned by the yaw, facing yaw + pi; without the height flag the player
  // keeps its own height.
  bool warpFacing(const ZeVector3& origin, f32 yaw, const ZeVector3& offset, bool useOffsetHeight,
                  bool updateMatrices, bool withChain);
  void getPlacePosFacing(const ZeVector3& origin, f32 yaw, f32 time, const ZeVector3& offset, bool useOffsetHeight);
  // Turns toward the point (yaw only) over the time, keeping the position.
  void aimControllerAt(const ZeVector3& point, f32 time);
  // One turn step: the angle only; 1 while the controller still runs.
  u8 turnByController();
  // After a position change by anyone else: matrices, stage collision, the
  // previous poses, the partner think's move state, the chain, smoothing.
  bool syncWarpPosition(bool updateMatrices, bool withChain);
  // Mode 1 puts the stage-collision adjuster to sleep, any other mode wakes it.
  // Both keep the mode and its position or value.
  void setScrAdjSleep(s32 mode, const ZeVector3& position);
  void setScrAdjSleepTimed(s32 mode, f32 value);
  s32 mScrAdjHoldMode = 0;
  ZeVector3 mScrAdjHoldPos{0, 0, 0};
  s32 mScrAdjSleepMode = 0;
  f32 mScrAdjSleepValue = 0.0f;

private:
  // Drops links sPlayer no longer accepts; the partner's slot into mPartnerNo.
  void dropStaleLinks();
  void cancelFrameHit();
  void dropCoverState();
  void resetAimValues(s32 kind);
  void resetAdjusters();
  bool areDamageNodesForcedOff() const;
  void resetHitNodes();
  void stopUpperMotions();
  void resetHandWeapon(bool full);
  void endIceFreeze();
  void stopCoverState();
  s32 knifeReturnSlot() const;

public:
  // ==== End of the action requests.
  // ==== Frame passes, mode machine, movement and hit filter
  // (uPlayerFrame.cpp, uPlayerMove.cpp, uPlayerHitFilter.cpp).
  // Further status and state bits these passes set or test.
  static constexpr u32 kStatusHeld = 0x1, kStatusIsDead = 0x2, kStatusFirearm = 0x4, kStatusStatusA = 0x40;
  static constexpr u32 kStatusReactionOnly = 0x40000, kStatusAiming = 0x80000, kStatusKneeBazooka = 0x100000;
  static constexpr u32 kStatusStopped = 0x2000000, kStatusEventStop = 0x80000000u;
  static constexpr u32 kStateRoundFired = 0x4, kStateFixedGun = 0x80, kStateCrouch = 0x100, kStateCrouchReady = 0x200;
  static constexpr u32 kStateWall = 0x400, kStateWallReady = 0x800, kStateWallCover = 0x1000, kStateLocked = 0x4000;
  static constexpr u32 kStateVersusChain = 0x100000;

  // The time factor times the frame's seconds: what the player's timers count by.
  f32 getTimerStep() const;
  // Whether the session plays versus.
  static bool isVersusGame();
  // The three passes of move line 6.
  void move() override;
  void frameBegin() override;
  void update() override;
  void moveAfter() override;
  void moveLast() override;
  // The mode handlers and the running sub-mode handlers.
  virtual void runModeFirst();
  virtual void runModeRunning();
  virtual void runModeLeaving();
  virtual void runModeRemove();
  virtual void runSubStart();
  virtual void runSubFirstStep();
  virtual void runSubFrame();

  // Movement: the third pass's move with moving floors, the push-out set-up,
  // the slide along the contact plane and the movement controller.
  void applyMove() override;
  void resetPosition() override;
  virtual void setupPushOut();
  virtual void slideAlongContact();
  u8 moveByController(bool drop);
  const ZeVector3& setWallTarget(u8 kind, const ZeVector3& point, const ZeVector3& second);
  bool isLaserDisplayStart() const { return mbLaserDisp == 1 && mbLaserDispOld == 0; }
  // True: the hit does not count.
  bool onHitCheck(cHitTree::Node* attackNode, cHitTree::Node* damageNode, cAtkParam* block,
                  const ZeVector3& position) override;

  // ---- Steps of later player work the passes call. Defaults: no change,
  // false, silence.
  // The running game scene stops this player, or a cut scene runs.
  bool isStoppedByScene() const;
  // The screen cursor point of a local human: moved by the pad record's
  // mouse motion while the lock marker stays shown, else set once from the
  // mouse position after the cursor was used.
  void moveCursor();
  // The computer partner's delayed cue (uPlayerButton.cpp).
  virtual void stepPartnerCue();
  virtual void updatePartnerRequest();
  virtual void updatePartnerSignal();
  virtual void dropDeadSubUnits();
  virtual void updateItems() {}
  // The motion sound units follow the weapon in hand and the carried unit.
  void stepMotionSounds();
  virtual void updateNpcMessage();
  virtual void updateLookAt();
  virtual void sampleMovement();
  // Tells the co-op sync record of the frame; its life goes to the other
  // members whenever it changed.
  virtual void updateNetPlayer();
  virtual void updateVoice();
  virtual void stepFaceLayer();
  virtual void stepFlashBlind();
  // Asks for the flash-blind screen effect (kind 1 the flash bomb's, 0 the
  // other); a request while one plays waits for its end.
  void requestFlashBlind(u8 kind) {
    mFlashBlindKind = kind;
    mbFlashBlindRequest = 1;
  }
  // The local human's contextual prompts of rows 24 (cover ready) and 20
  // (placing a mine), asked again every frame with the button column of the
  // input in use.
  virtual void requestPrompts();
  // The life step: true when a hit or the end of the down time asks for the
  // hit reaction.
  virtual bool stepLife();
  virtual void reactToHit();
  virtual void updateRecoil();
  // The units in hand (14) and of the held sub item (16) follow the shift the
  // body took this frame (uPlayerEquip.cpp).
  virtual void shiftHeldUnits();
  virtual void updateViewAndAimRay();
  // The live game record's stage number; -1 without the information system.
  virtual s32 getLiveStageNo() const;
  // The weapon-slot ring's grid (the player's item menu) is open.
  bool isMenuOpen() const;
  virtual void updateWeaponAim();
  // 0 nothing, 1 a pawn, 2 a physics body, 3 the stage.
  virtual s32 resolveSightLine();
  // The laser line clipped by the stage and the physics world: 0 or 2.
  virtual s32 resolveLaserLine();
  // The laser line, beam, end dot and hit marker handed to the laser sight
  // unit in a frame with the laser display flag up (sight: the sight line's
  // result); the aim end point is kept as the shot target.
  void drawLaser(s32 sight, uWeapon* weapon, const sParameter::WEAPON_INFO_STRUCT* row);
  virtual bool isLaserAllowed() const;
  // The running game scene holds the players' lasers off.
  bool isSceneLaserOff() const;
  // The live user's keyboard control style; -1 (no crosshair) without the
  // information system.
  s32 getControlStyle() const;
  // The local human's own view shows it unless that view's camera is in its
  // first-person state.
  virtual void stepViewport();
  // The moving floor's link: setParentJoint at the present world position.
  virtual void setParentJoint(uCoord* parent, s32 joint);
  virtual bool snapToGroundBelow();
  // The push-out nodes skip while the newest move-target record in use is
  // reached: a player brought to its scripted spot is not pushed off it.
  virtual bool isAttachJointSkipped();
  // With a camera controller, its cameras start again at the model matrix.
  void resetCameraToModel();

  // ---- Record fields the passes keep.
  u8 mbMouseUsed = 0;
  f32 mScreenCursor[2] = {};
  u8 mbMarkerShown = 0, mbMarkerShownOld = 0;
  u8 mbAimLayersLive = 0;
  u8 mbAimHold = 0, mbAimHoldHeld = 0;
  s32 mLockOn = 0, mLockOnOld = 0;
  f32 mSameTargetTimer = 0.0f;
  u8 mFlashBlindStage = 0, mbFlashBlindRequest = 0;
  u8 mFlashBlindKind = 0;  // 0 a flash object's flash, 1 a player's flash bomb
  s32 mCallCoolDown = 0;
  cUnitRef<uPawn> mpTargetUnit;
  ZeVector3 mTargetStorePos{0, 0, 0};
  f32 mTargetHoldTimer = 0.0f;
  u8 mbPropActionDone = 0;
  s32 mPropVisible = 1;
  u8 mbScopeView = 0, mbScopeViewOld = 0;
  // Night vision on (1): the scope shows its night-scope picture.
  u8 mbNightVision = 0;
  // The scope's silent (no open sound) and extra flags, and the slot's
  // camera option the camera's scope mode takes.
  u8 mbScopeSilent = 0, mbScopeExtra = 0, mCameraOption = 0;
  // The aim target the aim step finds each frame: the unit under the
  // crosshair (weakly held), the index of its aimed hit node (-1 none) and
  // how long the aim has rested on it (seconds).
  cUnitRef<uPawn> mpAimUnit;
  s32 mAimPart = -1;
  f32 mAimTimer = 0.0f;
  u8 mbOnGround = 0;
  u8 mbGroundProbeLift = 0;
  // Character flag byte: bits 0x1 and 0x4 last one frame.
  static constexpr u8 kCharFlagFrameBits = 0x5;
  u8 mCharFlag = 0;
  s32 mMotionEffectCountdown = 0;
  f32 mCoverAngle = 0.0f;
  s32 mMutekiLevel = 0;
  u8 mWallTargetKind = 0;
  ZeVector3 mWallTargetPos{0, 0, 0}, mWallTargetVec{0, 0, 0};

  // ==== Equipment and items (uPlayerEquip.cpp): equipping, showing the
  // weapon, the hand pose, the taking rule and the slot queries, the item
  // sounds, the weapon unit states, the hand-over operations of the player
  // system and damage with armour.
  static constexpr u32 kPlFlagWeaponHidden = 0x80;
  static constexpr u32 kStateNoHandLight = 0x20;
  static constexpr u32 kStatePartsOff = 0x20000000;
  static constexpr s32 kSlotKnife = 9;
  // Hand pose: word A 0 is the knife grip, word B 0 the second grip; the coat
  // word (character 3) shows the coat part.
  s32 refreshHandPose();
  s32 setHandPoseA(s32 word);
  s32 setHandPoseB(s32 word);
  s32 setCoatFlag(s32 word);
  // Sets motion-list slot listSlot of the model from the selector's weapon
  // (its list for the player's body type), else the player's own list.
  void setWeaponMotionList(s32 selector, s32 listSlot);
  bool hasItem(u32 id);
  bool canPickUpItem(u32 id, s32 needFreeSlot);
  static bool isFirearm(u32 id);
  // The slot number of the first live firearm below slot 9 not being handed
  // over; 11 for none.
  s32 findFirearmSlot();
  u32 getItemMenuKind(u32 id) const;
  // What a weapon is handed over as: the mine launcher by its loaded round.
  static u32 getHandOverId(u32 id, const cItem* entry);
  u32 getShotLineMask();
  // The system sound of taking an item, before the screen offsets (0 none).
  static s32 getItemGetSeNo(u32 id, s32 forceWeaponSound);
  void setWeaponOverheat();
  // The hand-over operations, each one player-system operation under its lock.
  cItem* takeItemUnit(uNoxModel* unit);
  s32 useItemUnitNow(uNoxModel* unit);
  s32 useItemOn(uPlayer* target, s32 selector, s32 spread);
  s32 handItemTo(uPlayer* other, s32 selector);
  void putItemDown(s32 a, s32 b, cItem* entry, uNoxModel* unit, bool asNewUnit);
  void dumpItem(s32 a, s32 b, cItem* entry, uNoxModel* unit, bool asNewUnit);
  uNoxModel* dropCarriedItem(s32 a, s32 b, bool reequip);
  // Damage with the armour rule; true when life reached 0. Unforced, a
  // player never goes below 2 this way.
  bool applyDamage(s32 points, s32 kind, f32 invincibleTime, s32 force);
  // The world matrices of the player, then of the units in hand and of the sub item.
  void updateWorldMatrixWithWeapons();
  // A placed item unit's notice to the peer: the unit gets a work id first
  // (the member number above bit 8, marked with bit 16); kind 0 put, 1
  // dumped, 2 carried object dropped (messages 11-13). Answers the id sent.
  u32 sendItemPlaced(uNoxModel* unit, s32 kind);
  // Whether fewer than 30 units of item 266 are in the stage.
  bool isBelowItem266Limit();
  u32 mItemPlacedNoticeCount = 0;
  u32 mLastItemPlacedType = 0;
  // ---- What the weapon-slot ring asks of the player (later player parts
  // answer them; these are their resting answers).
  virtual bool canOpenWeaponRing();
  virtual bool canReachPartner();
  virtual bool areBothInventoriesFull();
  // The voice of an item picked on the ring, played, sent and cued to a
  // computer partner (uPlayerPartner.cpp); the last id is kept.
  virtual void cueItemVoice(s32 id);
  bool isEventActionRunning() const { return mActionNo == kEventAction; }
  s32 mItemVoiceId = 0;
  // Fire ends that tell the peer the held slot (co-op message 17), counted.
  u32 mFireEndNoticeCount = 0;
  s32 mShowPartnerGrid = 0;  // the partner's grid is shown beside the own one
  f32 mViewHoldTime = 0.0f;  // held at 0.5 while the ring's grid is open

  u8 mbWeaponInHand = 0;
  s32 mHandPoseA = 1, mHandPoseB = 1, mCoatWord = 0;
  // The selector the equip requests last asked for; the sync record carries it (a change's
  // record the slot the change equips), and the peer's copy's change equips it.
  s32 mEquipRequest = cItemManager::kSlotAny;
  u8 mbArmorIgnore = 0;
  u8 mDamageState = 0;
  u8 mbRevive = 0;
  // ---- Held by an enemy's grab.
  u8 mbAltGrabMotion = 0;  // set: every grab motion index, on both sides, is 60 higher
  u8 mbGrabMirror = 0;     // 1: the grab motions play mirrored, the enemy's joint helper matches
  // Second status word: a bite at the last life point is fatal (its event action kills).
  static constexpr u32 kStatus2FatalHold = 0x2;

  // ==== Action buttons, item handlers and partner calls (uPlayerButton.cpp).
  // The button table's row: prompt kind, flags word, button kind and the two callbacks.
  struct ButtonRow {
    s32 mKind;
    s32 mFlags;
    s32 mButton;
    cActionButton::Callback mpAction;
    cActionButton::Test mpCondition;
  };
  static const ButtonRow* getButtonRow(u32 row);
  // The player of a slot, and a unit as a player of the player system (null otherwise).
  static uPlayer* getBySlot(s32 slot);
  static uPlayer* asPlayerUnit(cUnit* unit);
  // Copies the control unit's aim values into the player.
  void takeAimFromPad();
  // Bit 0: the revive by hand keeps the partner away from its own partner.
  u8 mTreatByte = 0;
  // Weapon and item handlers by slot; the item ones answer the request's result.
  static bool changeWeaponFirst(s32 slot);
  static bool changeWeaponReady(s32 slot);
  static bool readyKnife(s32 slot);
  static bool readyKnifeFromWeapon(s32 slot);
  static bool startItemDump(s32 slot);
  static bool useItemOnSelf(s32 slot);
  static bool useItemOnPartner(s32 slot);
  static bool handItemToPartner(s32 slot);
  static bool returnToWait(s32 slot);
  // With an item in the hand (slot 14 is slot 10): `no` queued (unless
  // negative), the put-away requested and the aim copied; true when it applied.
  bool putAwayFirst(s32 no);
  // The partner-use choice: a held 772, 773, 775 or 777 requests 97 at once;
  // else a supply slot for the partner's life is equipped (32) with 97
  // queued; false when there is none.
  bool choosePartnerUse();
  // Conditions of the player's own buttons, by slot.
  static bool canTreatPartner(s32 slot);
  static bool canReviveByHand(s32 slot);
  static bool canUseItemOnSelf(s32 slot);
  static bool canUseItemOnPartner(s32 slot);
  static bool canHandItemToPartner(s32 slot);
  static bool canCallPartnerToAct(s32 slot);
  static bool canCallPartnerVoice(s32 slot);
  // The item system's partner-fetch prompt: the computer partner can be sent
  // for the item (its condition), and sending it (its action).
  static bool canPartnerFetchItem(s32 slot, cUnit* item);
  static void callPartnerToFetch(s32 slot, cUnit* item);
  // Partner calls.
  static void callPartnerVoice(s32 slot);
  static void callPartnerToAct(s32 slot);
  s32 pickPartnerCallVoice(bool pressed);
  // 0 refused, 1 spoken on the player, 2 spoken far away as voice + 100.
  s32 speakVoice(const void* owner, s32 voice, s32 priority, u32 flags);
  void speakCueToPartner(s32 voice, s32 priority, u32 flags);
  // The partner-request kinds the computer partner can be called for (the
  // partner-request work answers; its resting answer is yes).
  // A target must be a call-ready player; link A must be the computer
  // partner with another request kind, no queued delay and no cue running
  // (uPlayerPartner.cpp).
  virtual bool canCallPartner(s32 kind, cUnit* target = nullptr);
  // The response kind is n and its timer runs (uPlayerVoice.cpp).
  virtual bool isResponse(s32 n) const;
  // The computer partner's response hold (startHold), counted.
  virtual void startResponseHold() {
    ++mResponseHoldCount;
    startHold();
  }
  u32 mResponseHoldCount = 0;
  // Call-state bits: 0x1 the downed partner was called, 0x2 the timed
  // status voice, 0x4 the help call, 0x10 the computer partner's voice 79.
  u32 mCallState = 0;
  u32 mCallCounter = 0;   // picks the entries of the voice lists
  f32 mCallHoldTimer = 0.0f;
  u8 mbEmotionCall = 0;   // the emotion selection's call byte
  // The delayed cue of the computer partner: its byte and frame counter.
  u8 mbDelayedCue = 0;
  s32 mDelayedCueCount = 0;
  // What a pressed call adds to while the timed status (mStatus 0x100) or the
  // down state holds; kept apart from the status and down countdowns, which
  // a press must not lengthen.
  f32 mTimedStatusTimer = 0.0f, mHelpCallTimer = 0.0f;
  // The voice record: what the player says now, its priority, owner and
  // flags, the time since it started, the request data handed back to the
  // sound system, the second start value and the last word.
  struct VoiceRecord {
    s32 mVoice = -1;
    s32 mPriority = 0;
    const void* mpOwner = nullptr;
    u32 mFlags = 0;
    u8 mbActive = 0;
    u8 mbFar = 0;  // played at the speaker's position as voice + 100
    f32 mTime = 0.0f;
    const void* mpData = nullptr;
    s32 mValue = 0;
    u32 mLastWord = 0;
  };
  VoiceRecord mVoiceRecord;
  u32 mVoiceSpoken = 0;  // voices started, counted
  // Prompts that hide the item-use prompts (the two revive prompts).
  static bool isRevivePromptUp(s32 slot) { return canTreatPartner(slot) || canReviveByHand(slot); }

  // ==== Further commands and prompt conditions (uPlayerPrompt.cpp).
  // What a stage prompt of a jump or climb leaves in the player.
  struct StagePrompt {
    f32 mX = 0.0f, mZ = 0.0f;
    f32 mHeight = 0.0f, mHeight2 = 0.0f;
    f32 mDirX = 0.0f, mDirZ = 1.0f;
    s32 mWord = 0;
  };
  StagePrompt mStagePrompt;
  // The weapon stance commands (22, 25, 27-30, 35, 38, 39) with their aim preparations.
  static void startStance(s32 slot, s32 no);
  // The fire target of the fire command (30): the control state's, or none.
  u8 mbFireTarget = 0;
  ZeVector3 mFireTargetPos{0, 0, 0};
  static void startReloadAnywhere(s32 slot);
  static void startReloadPrompt(s32 slot);
  static void startWeaponChange(s32 slot);
  static void startKnifeReadyEnd(s32 slot);
  bool leaveCoverAim();
  // Prompt movement: 40, 41, 45, 113 (yaw and word), 42, 44, 116 (a drop to
  // the prompt point), 43 (a climb to the second height).
  static void startPromptMove(s32 slot, s32 no);
  static void startAttackFinishing(s32 slot, s32 no, cUnit* target, s32 joint);
  // The knife on a lasher's tongue (60): only a uEm32 with its tongue linked;
  // the target point is the tongue's joint 30.
  static void startAttackKnifeTongue(s32 slot, cUnit* target);
  static void startAvoid(s32 slot, cUnit* enemy, s32 joint);
  // The dodge the three side probes leave free: 84, 83, 82 or 81.
  s32 chooseAvoid(cUnit* enemy, s32 joint);
  static bool startItemGet(s32 slot, cUnit* item);
  static bool startItemPut(s32 slot);
  static bool startItemLoad(s32 slot, cUnit* item);
  // The item-get command on this player (the item system's pick-up prompt
  // calls it with the player it found for its slot).
  bool beginItemGet(cUnit* item);
  static bool startItemGetSecond(s32 slot);
  void requestItemTutorials();
  // The item-action target; an item unit also becomes the prompts' target serial.
  void setItemActionTarget(cUnit* item);
  static bool startItemUseOnPartner(s32 slot);
  // The item command's reservation: a guest asks the host and waits for its
  // answer (the co-op item confirmation's wait, mbNetWait, doubles as the
  // item-action wait byte); the host and an offline game answer at once, a
  // refusal setting the failure word and the confirmation's refused result.
  bool requestItemAction();
  // Stage 108: the blow-back becomes a cliff grasp near an edge.
  static void startDamageBlow(s32 slot, s32 no);
  bool tryGraspCliff();
  static bool canFinishDownedPrompt(cUnit* owner, s32 slot);
  static bool isAloneAtLifeOne(s32 slot);
  static bool canUseHeldPrompt(s32 slot, s32 code);
  static bool canPlaceMinePrompt(s32 slot);
  // The item unit may be offered to the slot's player for pick-up: it has a
  // record, the player can take its id and is not taking another or changing
  // weapons, and two items of the held kind (slot flag 3) are never carried.
  static bool canPickUpPrompt(s32 slot, cUnit* item);
  // Bit 0: the player is picking an item up.
  static constexpr u8 kItemUsePickUp = 0x1;
  u8 mItemUse = 0;
  // The item action's failure word (its result byte and wait are the co-op
  // item confirmation's mItemGetResult and mbNetWait).
  s32 mItemFailure = 0;
  cUnitRef<cUnit> mpItemTarget;
  u8 mTutorialByte[2] = {};  // A and B: the result of the tutorial message last asked for
  // A partner or tutorial message (table, list, two message numbers) shown
  // for `time` after `delay`: only for the computer partner (false for any
  // other); delay 0 opens it at once, else it waits in the message record.
  // Every request is kept (table, list, both numbers) and counted
  // (uPlayerPartner.cpp).
  virtual bool requestNpcMessage(s32 table, s32 list, s32 msg0, s32 msg1, f32 time, u32 flags, f32 delay);
  s32 mLastNpcMessage[4] = {-1, -1, -1, -1};
  u32 mNpcMessageCount = 0;
  u32 mReservationSent = 0;  // unit-id messages 2 sent
  // The last point a fall would come back to (the ground the player last stood safely on).
  ZeVector3 mSafePos{0, 0, 0};
  static constexpr f32 kAvoidTestHeight = 40.0f, kAvoidTestDistance = 100.0f;

  // ==== Placement by the movement controller, the stage push-out's timed
  // sleep, the scenario area test and the partner request poll
  // (uPlayerPlace.cpp), as the item and co-op actions use them.
  // (The placement operations are declared with the warp above.) The
  // controller to the point facing the yaw, and a turn to the yaw, each over
  // `time`.
  void moveToPointFacing(const ZeVector3& point, f32 yaw, f32 time);
  void turnControllerTo(f32 yaw, f32 time);
  // Inside scenario area-hit list 0 (position raised by 50); false without the list.
  virtual bool isInScenarioArea() const;
  // The partner request the partner think works on: its kind, target and
  // state (2 nothing pending). The poll closes it while the think is not busy
  // and answers the think's busy flag (false without a think).
  static constexpr s32 kPartnerRequestIdle = 2;
  bool pollPartnerRequest();
  s32 mPartnerRequestKind = 0;
  cUnitHandle mpPartnerRequestTarget;
  s32 mPartnerRequestState = kPartnerRequestIdle;
  // The cover query the partner fills before it searches for cover: a
  // threat point (with its flag) or threat angles, and the half-angle of
  // the side the cover must face.
  u8 mbCoverThreatPoint = 0;
  ZeVector3 mCoverThreatPoint{0, 0, 0};
  ZeVector3 mCoverThreatAngles{0, 0, 0};
  f32 mCoverHalfAngle = 0.0f;
  // ==== Item actions and co-op pairs (action/cPlActionItem.cpp, cPlActionCoop.cpp).
  // The unit whose item an item action takes: the item the prompts chose
  // (mTargetItemSerial); null once it is gone.
  uNoxModel* getItemActionTarget() const;
  // The co-op wait kind the partner think reads (1: waiting to be loaded).
  s32 mCoopWaitKind = 0;

private:
  void frameStart();
  void dropSchedulerOnEvent();
  void refreshTarget();
  void stepStatusTimers();
  void applyStoredPose();
  void enableJeepDamageNodes();
  void requestPropAction();
  void stepFaceMotion();
  void stepVibration();
  void stepFlashRinging();
  void endFlashRinging();
  void runAimHold();
  void runAimStep();
  void runCrosshair(s32 sight, const sParameter::WEAPON_INFO_STRUCT* row);
  // The laser end put along the muzzle joint's laser axis at its distance
  // from the origin (the line the laser step took from the muzzle).
  void alignLaserToMuzzle(uWeapon* weapon, const sParameter::WEAPON_INFO_STRUCT* row, ZeVector3& end) const;
  static bool isStereoShown();
  bool canShowLockMarker(const sParameter::WEAPON_INFO_STRUCT* row) const;
  void probeGround();
  // Movement helpers (uPlayerMove.cpp).
  bool liftsGroundProbe() const;
  void followMovingFloor(bool attached);
  void keepSafePoint();
  bool isBelowStage() const;
  void keepPushContacts();
  void setPushKinds();
  void setPushOffsets();
  // Hit filter rules (uPlayerHitFilter.cpp).
  bool isPartnerOut();
  bool isFromVersusOwner(cHitTree::Node* attackNode) const;
  bool isBelowGuard(cHitTree::Node* attackNode, cAtkParam* block) const;
  bool isCoverFacing(cHitTree::Node* attackNode) const;
  bool isShieldFacing(cHitTree::Node* attackNode, cAtkParam* block);

public:
  // ==== View selection and aim ray (uPlayerView.cpp).
  // Camera types: the controller's normal and aim cameras, by held item and cover.
  s32 chooseCameraType(bool aiming, u32 heldId, bool nonGun) const;
  // The item of slot 14 asks for aiming this frame (status, control flags, ready column).
  bool isAimingView(u32 heldId) const;
  // The live user's aim option: 0 the camera turns the aim, 1 pointing at the cursor.
  virtual s32 getAimOption() const;
  virtual void restoreViewCamera();
  // How the player's view splits the screen (0 whole, 1 top or bottom half,
  // 2 left or right half); the camera system's layouts set it.
  void setSplitKind(s32 kind) { mSplitKind = kind; }
  s32 mSplitKind = 0;
  // The mouse-aim row of a held id (weapon ids 0x100-0x1ff; anything else 0x106) into the copies.
  void refreshAimTable(u32 heldId);
  // The aim ray from the aim joint's frame, the hand offset and the pitch of the aim pitch factor.
  void updateAimRay();
  u8 mbPartnerLookRequest = 0, mbPartnerLookActive = 0;
  f32 mPartnerLookTimer = 0.0f;
  u8 mbKeepPitch = 0, mbHadParent = 0;
  f32 mKeptPitch = 0.0f;
  f32 mFixedViewYaw = 0.0f;
  u8 mbViewOffsetOn = 0;
  ZeVector3 mViewOffsetPos{0, 0, 0}, mViewOffsetAng{0, 0, 0};
  u8 mbAimTurnAllowed = 1, mAimOptionCopy = 0, mbAimStartCaptured = 0, mbCursorHold = 0;
  ZeVector3 mAimStartAngles{0, 0, 0};
  f32 mFpsValue = 0.8f;
  cUnitHandle mpSavedCamera;
  f32 mSavedCameraTimer = 0.0f;
  u8 mbAimTableRefresh = 1;
  ZeVector3 mAimOfsAng{0, 0, 0}, mAimOfs{0, 0, 0}, mAimOfsUp{0, 0, 0}, mAimOfsDown{0, 0, 0};
  f32 mAimAngXUp = 0.0f, mAimAngXDown = 0.0f;
  s32 mAimJoint = 0;
  u8 mbAimRayValid = 0;
  ZeVector3 mAimRayOrigin{0, 0, 0}, mAimRayEnd{0, 0, 0};

  // ==== Weapon aim, laser line and recoil (uPlayerAim.cpp).
  static constexpr u32 kStateScopeHold = 0x400000;
  // The accelerated key and stick aim: past the threshold the ramp rises and
  // the value grows by ramp x step away from 0; below it the ramp falls.
  static f32 stepAimAccel(f32 value, f32& accel, f32 threshold, f32 step, f32 rise, f32 fall, f32 dt);
  // The aim yaw window: a = last frame's yaw, b = this frame's (both in [0, 2pi));
  // answers the yaw kept inside [lo, hi] (wrapCover: a turn of more than pi first
  // moves by 2pi toward 0, as in cover).
  static f32 limitAimYaw(f32 a, f32 b, f32 lo, f32 hi, bool wrapCover);
  // The cover window (lo, hi) of the present cover side and aim option, radians.
  void getCoverYawWindow(f32& lo, f32& hi) const;
  // out = to; a nearest stage hit between the points: out = the hit, answer 3; else 0.
  s32 testStageSegment(const ZeVector3& from, const ZeVector3& to, ZeVector3& out) const;
  f32 getRecoilPitchKick(u32 id);
  f32 getRecoilYawKick(u32 id, f32 current);
  // The stage's laser length factor (1 without a row).
  f32 getLaserLengthFactor() const;
  // The live user's aim-reverse option: bit 0 the vertical, bit 1 the horizontal mouse axis.
  virtual s32 getAimReverseOption() const;
  // The ridden fixed gun's window (its yaw in [0, 2pi) +- its half range); false unless slot 14 holds one.
  bool getFixedGunYawWindow(f32& lo, f32& hi);
  void updateLaserLine(uWeapon* unit, u32 id, const sParameter::WEAPON_INFO_STRUCT* row, bool keyboard);
  void trackParentYaw();
  void turnAimByCamera(f32 dt);
  void updateSight(const sParameter::WEAPON_INFO_STRUCT* row, bool keyboard, f32 dt);
  void applyAimYawWindow(f32 startYaw);
  // The line that shows what the sight hits (none until a sight unit is bound).
  cUnitRef<uLaserSight> mpSightLine;
  u32 mHitNodeWord[2] = {};
  u8 mbSightResolved = 0;
  ZeVector3 mLaserOrigin{0, 0, 0}, mLaserOriginCopy{0, 0, 0}, mMuzzlePos{0, 0, 0};
  ZeVector3 mLaserEnd{0, 0, 0}, mLaserEndOld{0, 0, 0}, mLaserHitPos{0, 0, 0}, mLaserDir{0, 0, 1};
  f32 mLaserBlend = 1.0f, mLaserHoldTimer = 0.0f;
  u8 mbLaserFromMuzzle = 0;  // this frame's laser end came from the muzzle joint, not the sight
  u8 mbLaserSmooth = 0, mbScopeLaserOld = 0;
  u8 mbFollowParent = 0, mbParentYawTracking = 0;
  f32 mLastParentYaw = 0.0f, mParentYawChange = 0.0f;
  f32 mAimYaw = 0.0f, mAimPitchAngle = 0.0f, mAimPitchBlur = 0.0f;
  f32 mYawAccel = 0.0f, mPitchAccel = 0.0f;
  ZeVector3 mSightOrigin{0, 0, 0}, mSightEnd{0, 0, 0}, mSightFar{0, 0, 0}, mCamera5000{0, 0, 0};
  ZeVector3 mCameraDir{0, 0, 1};
  // Recoil: the copy of the aim pitch value the kick moves, what is left of
  // each kick and its return speed per second.
  f32 mRecoilPitch = 0.0f;
  f32 mPitchKickLeft = 0.0f, mPitchKickSpeed = 0.0f;
  f32 mYawKickLeft = 0.0f, mYawKickSpeed = 0.0f;
  u8 mbJustFired = 0;
  // The hit node a line passes: where it meets the node's shape, nearer than
  // the line's end; false when the line unit shows no node.
  bool testLineNode(const uLaserSight& line, const ZeVector3& from, const ZeVector3& to, ZeVector3& point,
                    uPawn*& owner, s32& nodeNo) const;
  // The pawn becomes the locked target and counts this player as an aimer.
  void lockPawn(uPawn* pawn, s32 nodeNo);
  void recordAimUnit(uPawn* pawn, s32 nodeNo);
  // The cockpit's aim guide for this aiming frame (keyboard and mouse, fixed guns).
  void updateAimGuide();
  // Pointing mode: the ray through the cursor and the key and stick turn.
  void turnAimByPointing(f32 dt, bool aiming);
  void turnTowardCursorHold(uCameraCtrl* camera, f32 dt);
  void pointThroughCursor(ZeVector3& eye, ZeVector3& direction);
  cUnitRef<uPawn> mpLockedTarget;
  s32 mLockedNode = -1;
  ZeVector3 mLockPoint{0, 0, 0};
  f32 mLockTime = 0.0f;
  u32 mNodeFlags = 0;
  u8 mbLaserKeep = 0, mbAimGuideSet = 0;
  f32 mAimTurnSpeed = 0.0f;

  // ==== Life, damage, down state and death (uPlayerLife.cpp).
  u32 getCharacterId() const;
  // The down time by the live game's difficulty: 30, 15, 15 or 3 seconds.
  f32 getDyingTime() const;
  // Remote players take no damage here; the points are scaled by the scene
  // and the game mode (at least 1 when positive).
  bool damage(s32 points, f32 timer) override;
  void setLife(s32 n) override;
  void addLife(s32 n) override;
  void subLife(s32 n) override;
  // The down-state rules after a change of life.
  void onLifeChanged(s32 delta, s32 old);
  s32 setLifeFromNet(s32 value);
  bool isWaitTimerRunning(s32 n) const;
  bool canBeRevived(uPlayer* helper, uPlayer* target) const;
  // The death action the record (or none) asks for, requested; -1 for a remote player.
  s32 chooseDeathAction(const DmgInfo* record);
  void dieByTimeout();
  // Nothing for a network-controlled player.
  void dieInstantly();
  // A scripted run's hold on the player's own locomotion: while on, the
  // player moves by the given step (a scripted director places him each
  // frame with a zero step). The locomotion does not read it yet: the
  // switch and the step are only kept.
  void setMoveOverride(s32 on, const ZeVector3& step) {
    mbMoveOverride = u8(on ? 1 : 0);
    mMoveOverrideStep = step;
  }
  u8 mbMoveOverride = 0;
  ZeVector3 mMoveOverrideStep{0, 0, 0};
  // The struggle record of versus and score attack: whether there is one,
  // the press byte of this frame and the mark the step leaves.
  u8 mbStruggle = 0, mbStrugglePress = 0, mbStruggleMarked = 0;
  cUnitHandle mpLastHitter;
  // The hit reaction of a frame with a recorded hit: the damage (multi-hit
  // table by level band), kill rules, then the death or damage action.
  s32 chooseDamageAction(const DmgInfo& record, s32 reaction, s32 points);
  // The damage action of another player's hit; -1 for a vibration only.
  s32 chooseVersusAction(const DmgInfo& record, bool newlyDown, u8 attackerTeam);
  virtual s32 getMultiHitBand() const;  // by the scene's player level: below 4, 4-6, 7 up
  s32 takeMultiHit(const DmgInfo& record, s32& reaction);
  // Whether the player counts as armoured (costumes 5 and 7 of character 0,
  // character 3 in its coat) while not down.
  bool isArmoured() const;
  // The attacker is one of the close-blow weapons (uWp84, uWp85).
  virtual bool isCloseBlowWeapon(const cUnit* unit) const;
  // The attacker's root is an object of the flash class (the flash
  // grenade's, uWp08).
  virtual bool isFlashObject(const uCoord* root) const;
  // An event action of the stop class (cPlEventAct_stop or derived) holds the player.
  bool isInStopEvent() const;
  ZeVector3 mDamagePos{0, 0, 0}, mDamageDir{0, 0, 0};
  // Wait timer n (0-2) takes the value in versus play only.
  void setWaitTimer(s32 n, f32 value);
  // Another player's hit in versus play (or with a third session member):
  // the damage by the hit parameter's versus class and the attacker's team.
  bool getVersusHitDamage(s32& points, u8& team);
  // The versus class and team rule of each hit parameter (0-153); class 0,
  // rule 0 (the hit's own damage, any team) until the parameter data give them.
  struct VersusHitRule {
    u8 mClass = 0;
    u8 mTeamRule = 0;
  };
  static constexpr s32 kVersusHitRuleNum = 154;
  static VersusHitRule sVersusHitRule[kVersusHitRuleNum];
  // Deaths for a given reason: kind 1 with the damage record, 0 by the kind
  // the scene stored; and from the control side once the player is dead.
  void dieByHit(s32 kind, const DmgInfo* record);
  void dieByControl(const void* context, s32 slot);
  // Character 3 loses its coat (the coat word drops to 0; the character does the rest).
  // (uPlayerLook.cpp): part 0x20 off, effect 53 on the player, the byte set.
  virtual void dropCoat();
  u8 mbCoatDropped = 0;  // character 3 lost its coat (the peer's shows in the life step)
  u32 mCoatDropCount = 0;
  // Stops the player's voice stream and clears the voice record, counted
  // (uPlayerPartner.cpp).
  virtual void stopVoice();
  u32 mVoiceStopCount = 0;
  // The blow commands of the damage handler: the aim reset, the cliff grasp
  // chance, then the request (uPlayerLife.cpp).
  void startDamageBlowS0();
  void startDamageBlowL0();
  // The cliff grasp of a blow near a cliff edge; true when it took the blow.
  // In stage 108 the grasp of tryGraspCliff (uPlayerPrompt.cpp).
  virtual bool tryCliffGrasp();
  // The boat the player rides is held still under it while a damage action
  // runs on board (the stage objects' boat does the work).
  virtual void holdRiddenBoat(uNoxModel* boat) {}

private:
  void markLifeChange(s32 old);
  void clampLifeTo(s32 n);
  void goDown(s32 old);
  void noteVersusOwner(const DmgInfo& record);
  void requestDamageAction(s32 no);
  void turnViewToward();
  void stepDownTimer(f32 dt);

public:
  // ==== Melee attacks (action/cPlActionAttack.cpp).
  // The attack kind the hit records read: 1 a landed strike, 2 the second
  // hook (111) under way, 3 its landed hit.
  s32 mAttackKind = 0;
  // Set once a melee attack has finished its placement, cleared at its start
  // and end: a paired enemy starts its motion with it and is glued while it holds.
  u8 mbMeleePlaced = 0;
  // The kind of the last attack counted as a shot (0x40 for a melee attack).
  u32 mShotWord = 0;
  // Sound a, b or c by this player's view (cPlAction::playActionSound's
  // choice) at the source's joint with the sound option; a source without
  // that joint plays at this player, unjointed. The last entry and option
  // played are kept.
  static constexpr u32 kSeByViewOption = 1;
  void playSeByView(s32 a, s32 b, s32 c, cUnit* source, s32 joint, u32 option = kSeByViewOption);
  s32 mSeByViewLast = -1;
  u32 mSeByViewOption = 0;

  // ==== Jumps, ledges and cliffs (action/cPlActionJump.cpp, cPlActionCliff.cpp).
  // The root-motion option byte: 1 lets the pawn's root-motion step carry the
  // player by the root events of layer 0's motion (that step reads and clears it).
  u8 mRootMotionOption = 0;
  // ==== Waits and special stances (action/cPlActionWait.cpp).
  // The ready-wait kind the partner think reads to place itself beside the
  // player: 0 front, 3 side (stage objects write others).
  s32 mReadyWaitKind = 0;
  // The vehicle the player rides (a boat or aircraft object), held weakly.
  cUnitRef<uNoxModel> mpRideObj;
public:
  // ==== Voices, cues, holds, messages and the face layer (uPlayerVoice.cpp).
  // Sound a, b or c by this player's view (as playSeByView) at a position,
  // this player the owner.
  void playSeAtByView(s32 a, s32 b, s32 c, const ZeVector3& pos);
  // on 1 starts the voice record (owner, id, data, priority, value, flags;
  // flag 0x2 plays system sound 700 first); any other on ends it (701 with 0x2).
  static constexpr u32 kVoiceFlagSystemSe = 0x2;
  void setVoiceState(s32 on, const void* owner, s32 voice, const void* data, s32 priority, s32 value, u32 flags);
  // The voice is this one and started less than 0.5 s ago, or its sound still plays.
  bool isVoicePlaying(s32 voice) const;
  bool canStartVoice(s32 voice, s32 priority) const;
  void resetVoiceCue();
  void setResponse(u8 kind, f32 time);
  // The computer partner waits for its answer (hold flag and countdown 2).
  void startHold();
  void clearHold();
  // Ends a hold: time 0 means 0.3; from the partner cue 3 / response 1, else
  // cue 4 / response 2, the cue countdown 3.0. False when no hold runs.
  bool endHoldState(s32 fromPartner, f32 time);
  // Virtual: tests stand in a partner whose cue is busy.
  virtual bool isCueBusy() const;
  // The cue countdown, the response timer and the third countdown, by the frame step.
  void stepCueTimers();
  void stepCueTimers(f32 dt);
  // messageB for player number 1, messageA for any other.
  void openPlayerMessage(s32 table, s32 list, s32 messageA, s32 messageB, f32 time, u32 flags);
  s32 mLastPlayerMessage = -1;  // the message number last opened
  u32 getIdleFaceMotion(s32 posture) const;
  bool isSlowFaceBlend() const;
  // Plays the voice stream (voice + 100 at the speaker's place when far) on
  // the voice stream resource; the cue played is kept.
  void playVoiceStream(s32 cue, u32 flags, bool far);
  s32 mVoiceStreamCue = -1;
  u8 mbTalk = 0;          // 1 while a voice plays; drives the face layer
  u8 mbVoiceBusy = 0;     // cleared when the voice ends
  f32 mCueThirdTime = 0.0f;
  // The wait after a scripted call-out (10 counts, its companion word
  // cleared) and the gap kept after a voice (0.5 s when 0 is given).
  static constexpr s32 kVoiceWaitCount = 10;
  static constexpr f32 kVoiceGapDefault = 0.5f;
  void startVoiceWait() {
    mVoiceWaitCount = kVoiceWaitCount;
    mVoiceWaitWord = 0;
  }
  void setVoiceGap(f32 gap) { mVoiceGap = gap == 0.0f ? kVoiceGapDefault : gap; }
  s32 mVoiceWaitCount = 0;
  u32 mVoiceWaitWord = 0;
  f32 mVoiceGap = 0.0f;
  u8 mbHold = 0;
  s32 mHoldCount = 0;
  u8 mbMessageHold = 0;  // set while a scenario message holds the player
  f32 mEmotionTimer = 0.0f;
  u8 mFaceStage = 0;

  // ==== Partner requests, signals, NPC messages and the camera callback (uPlayerPartner.cpp).
  void setPartnerRequest(s32 kind, cUnit* target);
  // Virtual: tests record the signals a player queues.
  virtual void queuePartnerSignal(s32 signal);
  // Registers (on 1) or only removes the camera callback with its words and points.
  void setCameraCallback(s32 on, s32 a, const ZeVector3& posA, s32 b, const ZeVector3& posB);
  u8 mbCallReady = 1;  // may be the target of a partner call
  cUnitHandle mpQueuedRequestTarget;
  s32 mQueuedRequestKind = 0;
  f32 mQueuedRequestDelay = 0.0f;
  s32 mQueuedSignal = 0;
  f32 mSignalDelay = 0.0f;
  struct NpcMessage {
    u8 mbPending = 0;
    f32 mDelay = 0.0f;
    u8 mTable = 0;
    s16 mList = 0, mMessage0 = 0, mMessage1 = 0;
    f32 mTime = 0.0f;
    u8 mFlags = 0;
  };
  NpcMessage mNpcMessage;
  struct CameraCallback {
    u32 mHandle = 0;
    s32 mWord[2] = {};
    ZeVector3 mPos[2];
    u32 mRuns = 0;  // the camera's calls (the player's camera routine fills nothing yet)
  };
  CameraCallback mCameraCallback;
  u32 mVibrationStarted = 0;  // requests that reached the vibration system

  // ==== Parenting, placement, aim transfer, network smoothing and the
  // movement samplers (uPlayerPlace.cpp).
  // Attaches the player to the joint of the parent keeping its world
  // transform (null detaches); tells the peer unless the player is remote.
  void setParentJoint(const ZeVector3& worldPosition, uCoord* parent, s32 joint);
  // The peer's link: the present world position kept, smoothing ended.
  void applyNetParent(uCoord* parent, s32 joint);
  // The world position: the local position through the parent joint while
  // parented, else the position.
  ZeVector3 getParentedWorldPos();
  u8 mbParented = 0;
  // The two attach pairs (unit, local point) and their world points.
  struct AttachPair {
    cUnitRef<uCoord> mpUnit;
    ZeVector3 mPoint{0, 0, 0};
  };
  AttachPair mAttachPair[2];
  static bool getAttachPoints(uPlayer* player, ZeVector4* out);
  void setupLightGroups(uModel* model);
  static constexpr u32 kLightGroupBody0 = 0x2002, kLightGroupOther = 0x6006;
  static constexpr u32 kShadowCast = 3, kShadowReceive = 1, kLightTransMode = 0x2f;
  // The dead-zone ramp of the keyboard and pad aim accelerators.
  static f32 rampOutsideDeadZone(f32 value, f32& ramp, f32 deadZone, f32 push, f32 rateUp, f32 rateDown, f32 delta);
  // Smoothing slots: 0 waist yaw (bit 0x4), 1 aim angle (0x8, the shorter
  // way round), 2 aim rate (0x10), 3 aim rate at aim start (0x20), 4 zoom
  // rate (0x40). A start takes the target already in the slot.
  enum SmoothSlot : u32 { kSmoothWaistYaw, kSmoothAimAngle, kSmoothAimRate, kSmoothAimRateOrg, kSmoothZoom };
  static constexpr u32 smoothBit(u32 slot) { return 0x4u << slot; }
  void startNetLerp(u32 slot, f32 n);
  void stepNetLerp(u32 slot);
  void startNetLerpValue4(f32 n) { startNetLerp(kSmoothWaistYaw, n); }
  void startNetLerpYaw(f32 n) { startNetLerp(kSmoothAimAngle, n); }
  void startNetLerpValue10(f32 n) { startNetLerp(kSmoothAimRate, n); }
  void startNetLerpValue20(f32 n) { startNetLerp(kSmoothAimRateOrg, n); }
  void startNetLerpValue40(f32 n) { startNetLerp(kSmoothZoom, n); }
  void stepNetLerpValue4() { stepNetLerp(kSmoothWaistYaw); }
  void stepNetLerpYaw() { stepNetLerp(kSmoothAimAngle); }
  void stepNetLerpValue10() { stepNetLerp(kSmoothAimRate); }
  void stepNetLerpValue20() { stepNetLerp(kSmoothAimRateOrg); }
  void stepNetLerpValue40() { stepNetLerp(kSmoothZoom); }
  // Every running slot one frame on (the player's update).
  void stepNetLerps() {
    for (u32 slot = 0; slot < kSmoothNum; ++slot) stepNetLerp(slot);
  }
  // The peer's target of a slot: taken only when finite (false otherwise).
  bool setNetLerpTarget(u32 slot, f32 target);
  // Movement samplers: the last n frames' distance and direction difference.
  static constexpr u32 kMoveSampleMax = 30;
  static constexpr u32 kMoveSampleWindow = 30;
  static_assert(kMoveSampleWindow >= 1 && kMoveSampleWindow <= kMoveSampleMax, "sampler window out of range");
  static constexpr u32 kMoveSamplerNum = 2;
  struct MoveSampler {
    u32 mIndex = 0;
    u32 mNum = kMoveSampleWindow;
    f32 mDist[kMoveSampleMax] = {};
    f32 mDir[kMoveSampleMax] = {};
    u32 mBand = 0;
    f32 mAverage = 0.0f;
    f32 mTurnAverage = 0.0f;
  };
  MoveSampler mMoveSampler[kMoveSamplerNum];
  static constexpr u32 kStatusMoveSample = 0x1000000;
  u32 getMoveBand(u32 n) const { return n < kMoveSamplerNum ? mMoveSampler[n].mBand : 0; }
  f32 getMoveAverage(u32 n) const { return n < kMoveSamplerNum ? mMoveSampler[n].mAverage : 0.0f; }
  f32 getTurnAverage(u32 n) const { return n < kMoveSamplerNum ? mMoveSampler[n].mTurnAverage : 0.0f; }
  // The band of an average distance and direction difference at a frame scale.
  static u32 moveBandOf(f32 average, f32 turnAverage, f32 frameScale);

  // ==== Head look-at (uPlayerLook.cpp). The look mode (0 automatic, 1-5 a
  // forced kind), the stored point and hold byte start afresh with a preset.
  void setLookMode(s32 mode, u8 hold);
  // The automatic choice of a frame (look mode 0).
  s32 chooseLookKind();
  // The right stick turns the camera and the weapon-slot grid is not shown.
  bool isTurningCamera() const;
  // The look point of a kind; false where the kind has none (no look).
  bool findLookPoint(s32 kind, ZeVector3& point);

  // ==== View fade of the materials (uPlayerFade.cpp): the pawn's fade of
  // the view onto the model and its materials (uPawn), with the special
  // materials of the character and costume switched between opaque (1) and
  // blended (8); views 0 and 1 only.
  // Slot 36: 0 for a view this player is excluded from, else the view's fade
  // onto the materials, then the light group.
  u32 getLightGroupAt(s32 view);
  // Slot 48: the pawn's render flags, then the player's light and shadow groups.
  void initRenderFlags() override;
  // The special materials of a character and costume; false for none.
  static bool getFadeMaterials(u32 character, u32 costume, FadeMaterials* out);
  // This player's: its character's and costume's.
  bool getFadeMaterialList(FadeMaterials* out) const override;
  // The player is held by an enemy (the claim byte's bit 0).
  bool isHeld() const { return (mClaim & 1u) != 0; }

  // ==== Enemy 20 and 22 grabs: the display switch a cutting grab sets from
  // the program's region (1 in the second region, else 0), and whether the
  // player still thanks a partner who freed it.
  u8 mbRegionDisplay = 0;
  bool isThanksPending() const { return mThanksTimer > 0.0f; }

  // ==== What the co-op sync record (cNetPlayer) copies of the player and
  // its send timers. The actions give the vectors, words and bytes their
  // meaning; the record carries them verbatim.
  struct NetSync {
    u8 mStateFlags = 0;  // bit 1: riding a mounted gun
    u8 mSyncByte = 0;    // the first sync byte
    u8 mbExchange = 0;   // an item exchange with the partner is under way
    u8 mPadFlag2 = 0;    // the second pad flag byte
    u8 mbSuspended = 0;  // the network-sync-suspended byte: state messages wait
    u8 mbSyncFlag = 0;   // set by player message 16
    f32 mStance = 0.0f;
    ZeVector3 mActVec{0, 0, 0};
    u32 mActWord[3] = {};
    u32 mActVec2[3] = {}, mActVec3[3] = {};
    u32 mActByte[2] = {};
    // The move-lock bits (0x100, 0x200, 0x400, 0x800, 0x2000, 0x8000), the
    // move-lock word and the word after it.
    u32 mMoveLockBits = 0, mMoveLockWord = 0, mMoveLockWord2 = 0;
    // The send timers: the hold-off after an action record and the interval
    // of the periodic messages (seconds).
    f32 mHoldOff = 0.0f, mInterval = 0.0f;
    cUnitHandle mpPickUpTarget;
  };
  NetSync mNetSync;
  // The item exchange with the partner that a deferred pick-up action runs
  // once the peer's player moved on: the hand-over gives the linked unit's
  // item and answers the slot number of the entry it filled (-1 none); the
  // trade swaps with it. The item actions' exchange fills them; this form
  // keeps the unit and counts.
  virtual s32 giveItemTo(cUnit* target) {
    mpExchangeTarget = target;
    ++mGiveItemCount;
    return -1;
  }
  virtual void tradeItemWith(cUnit* target) {
    mpExchangeTarget = target;
    ++mTradeItemCount;
  }
  cUnitHandle mpExchangeTarget;
  u32 mGiveItemCount = 0, mTradeItemCount = 0;
};

// Marker units the player system makes before the players: uBefPlayer at
// the head of move line 0 counts its moves, uAftPlayer sits in line 7 (the
// line after the players'), so that work can run before and after every
// player's move. Both are unkillable.
class uBefPlayer : public cUnit {
  ZE_DTI_DECLARE(uBefPlayer)
public:
  uBefPlayer() = default;
  void move() override { ++mFrameCount; }
  void registerProperties(ZePropertyList* list) override;
  u32 mFrameCount = 0;
};

class uAftPlayer : public cUnit {
  ZE_DTI_DECLARE(uAftPlayer)
public:
  uAftPlayer() = default;
  void registerProperties(ZePropertyList* list) override;
};
