// The player pawn as the player manager and the item exchanges see it: its
// slot, serial and control kind, team and user bytes, gold, contact entries,
// cues, partner links, hit masks, inventory and the operations the manager
// calls. The character classes (one per character and costume, kind id word
// 0x01IIIIVV) derive from it. For physics, a melee hit asks the player's pad
// for a vibration.
#pragma once

#include "core/math/ZeVector.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/action/cOpeEmotion.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/character/uCharacter.h"

class cActionButton;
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
  ZeVector3 mBlastPos{0, 0, 0};  // where the player's last bomb, mine or projectile exploded
  // The shot line of the current aim: its origin and target points.
  ZeVector3 mShotOrigin{0, 0, 0};
  ZeVector3 mShotTarget{0, 0, 0};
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
