// The glazed window: players dive through it, vault over it once it is
// broken, enemies bang on it, vault over it or shoot it to pieces. At life 0
// the pane goes, the broken frame shows, the shards burst and the placement
// is marked used, so the window stays broken. Each side has one prompt: a
// dive while the glass stands (or toward a drop of more than 300 behind the
// far side), a vault over the empty frame otherwise. Uses are granted by the
// host through the shared slot; enemies take the pseudo-slot 4.
//
// The engaged mask byte: bits 0-3 players using the window, bit 5 an enemy,
// bit 7 the broken mark. Shared word 0 holds two window entries: entry 0 the
// side the window broke from (0 front, 1 back), entry 1 the cause (1 a dive
// or a hit that shatters, 0 otherwise).
#pragma once

#include <vector>

#include "core/math/ZeVector.h"
#include "game/object/uOmHavok.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"

class cActionButton;
class cAreaHit;
class uOmCoopBox;
class uPlayer;

class uOmWindow : public uOmHavok {
  ZE_DTI_DECLARE(uOmWindow)
public:
  static constexpr u32 kObjectId = 0x1103;
  static constexpr s32 kLife = 350;
  // Stage 203's windows have half the life.
  static constexpr s32 kHalfLifeStage = 203;
  enum Row : s32 { kRowWait = 0, kRowDive = 1, kRowBang = 2, kRowFence = 3, kRowFenceEnemy = 4, kRowNum = 9 };
  enum RequestKind : s32 { kRequestVault = 0, kRequestDive = 1 };
  static constexpr u8 kMaskEnemy = 0x20, kMaskBroken = 0x80;
  static constexpr s32 kEnemySlot = 4;
  // Placement modes: 2 offers no prompts, 8 starts broken.
  static constexpr s32 kModeNoPrompt = 2, kModeBroken = 8;
  // Model joints: the pane and the broken frame.
  static constexpr s32 kJointPane = 1, kJointFrame = 2;
  // The drop tests: 200 either side, from 5 above down by 100000; a hit
  // more than 300 below the window is a drop.
  static constexpr f32 kDropAhead = 200.0f, kDropTop = 5.0f, kDropDepth = 100000.0f, kDropHeight = 300.0f;
  static constexpr u32 kStageMask = 0x3fffff00u;
  // The prompt zones: kind 5, half size (130, 100, 100), centres
  // (0, -105, +-50); the prompt kind 0x21 with 1, 0x101 and the button.
  static constexpr s32 kZoneKind = 5;
  static constexpr u32 kZoneFlags = 0x3200010u;
  static constexpr s32 kPromptKind = 0x21, kPromptMode = 1, kPromptButton = 0x101, kPromptAnyPlayer = 4;
  static constexpr s32 kButtonDiveFront = 0x30, kButtonDiveBack = 10, kButtonVault = 8;
  // Co-op-box test boxes (lower corners in the window's frame).
  static constexpr f32 kBoxLowY = -250.0f, kBoxBackZ = -200.0f;
  static constexpr s32 kBoxBlowPoints = 150;
  static constexpr f32 kBoxBlowInvincible = 0.1f, kBoxBlowPush = 100.0f;
  // Hit record flags: shatter by a dive-like blow (cause 1) or plainly (0).
  static constexpr u32 kHitShatter = 0x80, kHitBreak = 0x800;
  // Sound entries: a hit, the break, an enemy's blow.
  static constexpr s32 kSeHit = 10, kSeBreak = 11, kSeBlow = 16;
  // Effect numbers: the hit cracks 0, the burst 1 + cause, the frame's 8.
  static constexpr u32 kEffectKind = 4, kEffectGroup = 17, kEffectHit = 0, kEffectBurst = 1, kEffectFrame = 8;
  // Enemy vault: the point ahead of the enemy it turns to, and how far
  // back toward it the reference point is moved.
  static constexpr f32 kVaultAhead = 200.0f, kVaultBack = 70.0f;
  static constexpr s32 kEnemyActVault = 27, kPlayerActVault = 45;
  // What a pose approach may write.
  static constexpr f32 kPosLimit = 1e8f;

  uOmWindow();
  ~uOmWindow() override;
  uOmWindow(const uOmWindow&) = delete;
  uOmWindow& operator=(const uOmWindow&) = delete;

  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void preDelete() override;
  bool setResource(cResource* resource, s32 index) override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kRowNum; }
  void preAction() override;
  void onHavokImpulse(phys::Handle, const ZeVector3&, const ZeVector3&, cUnit*, bool) override {}
  void moveObject() override;
  void onRequest(s32 n, s32 kind, s32 value) override;
  void onNetEvent(s32 n, s32 kind, s32 value) override { onRequest2(n, kind, value); }
  bool onDamage() override;
  using uOmHavok::onDamage;
  void forceBreak() override;

  // ---- Services
  bool isBroken() const { return (mPlayerMask & kMaskBroken) != 0; }
  void setBrokenMark() { mPlayerMask = kMaskBroken; }
  // An enemy bangs on an intact window: false when broken or the enemy
  // slot is taken; else bit 5 and row 2 with the enemy.
  virtual bool requestBangByEnemy(cUnit* enemy);
  // An enemy passes: the bang when a co-op box blocks, the vault over a
  // broken window; false for an intact window without a box.
  virtual bool requestPassByEnemy(cUnit* enemy);
  // An intact co-op box in front or behind (test boxes of half size
  // mRectSize), or null.
  uOmCoopBox* findBlockingBox() const;
  void pushBlockingBox();
  void addShardEffect(s32 handle) { mShards.push_back(handle); }
  // The two window entries of shared word 0.
  void setState(s32 entry, u32 value) { setPlayerState(entry, value); }
  using uOmHavok::getState;
  using uOmHavok::setState;
  u32 getState(s32 entry) const { return getPlayerState(entry); }
  void requestUse(s32 n, s32 kind);
  // Runs a host answer: kind 0 vault, 1 dive; `granted` 0 sends the player back.
  void onRequest2(s32 n, s32 kind, s32 granted);
  // The unit stands in front of the window (its yaw from the window within
  // pi/2 of the facing).
  bool isInFront(const ZeVector3& at) const;
  // The two drop tests; answers whether the side drops.
  void runDropTests();
  bool dropsAt(f32 localZ) const;
  // What a side's prompt offers: -1 none, else the request kind; `button`
  // the prompt's button value. Side 0 front, 1 back.
  struct PromptChoice {
    s32 mKind = -1;
    s32 mButton = 0;
  };
  static PromptChoice choosePrompt(s32 side, bool broken, bool frontDrop, bool backDrop);
  // The break: burst and visuals (unless already broken), the mark and the
  // placement used.
  void breakNow();
  void breakBurst();
  void breakVisuals();
  void killShards();
  // The model's reference point for an enemy vaulting from that side.
  ZeVector3 getVaultPoint(bool fromFront) const;
  // A stand pose before the window: the window's rotation applied to
  // (0, -100, +-dz), the angle turned for the side.
  void getStandPose(bool inFront, f32 dz, ZeVector3& pos, ZeVector3& angle) const;
  // An effect of the window's words (4, 17, 3 + variant, n); 0 when none spawned.
  s32 spawnEffect(u32 n, const ZeVector3& at, f32 yaw);
  void playSe(s32 entry, const ZeVector3& at);
  void armPrompts(bool on);

  u8 mbBroken = 0;
  u8 mbFrontDrop = 0;
  u8 mbBackDrop = 0;
  std::vector<s32> mShards;
  ZeVector3 mRectSize{100.0f, 100.0f, 100.0f};
  u8 mbImpact = 0;
  u8 mbEnemyEngaged = 0;
  // Prompts and their zones (the wait row builds them).
  cActionButton* mpPrompt[2] = {};
  cAreaHit* mpZone[2] = {};
  s32 mPromptNum = 0;
  u8 mbPromptsBroken = 0;
  // The prompts' presses (owner = the window).
  static void onDivePress(cUnit* owner, s32 n, s32, s32, f32);
  static void onVaultPress(cUnit* owner, s32 n, s32, s32, f32);
};

class uOm1103 : public uOmWindow {
  ZE_DTI_DECLARE(uOm1103)
public:
  static constexpr u32 kKindId = 0x06110300u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
};
class uOm1104 : public uOmWindow {
  ZE_DTI_DECLARE(uOm1104)
public:
  static constexpr u32 kKindId = 0x06110301u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
};

// ---- The rows

class cOmWindowAction : public cAction {
  ZE_DTI_DECLARE(cOmWindowAction)
public:
  uOmWindow* getWindow() const;
  // Row 0 again, the slot back to the host, the engaged players cleared.
  void backToWait(s32 netFlag);
  u8 mStepNo = 0;
  f32 mTimer = 0.0f;
};
class cOmWindowAction_wait : public cOmWindowAction {
  ZE_DTI_DECLARE(cOmWindowAction_wait)
public:
  void start() override;
  void move() override;
  void end() override;
  virtual void buildPrompts();
  void removePrompts();
};
class cOmWindowAction_dive : public cOmWindowAction {
  ZE_DTI_DECLARE(cOmWindowAction_dive)
public:
  void start() override;
  void move() override;
};
class cOmWindowAction_bang : public cOmWindowAction {
  ZE_DTI_DECLARE(cOmWindowAction_bang)
public:
  void start() override;
  void move() override;
};
class cOmWindowAction_fence : public cOmWindowAction {
  ZE_DTI_DECLARE(cOmWindowAction_fence)
public:
  void start() override;
  void move() override;
};
class cOmWindowAction_fence_em10 : public cOmWindowAction {
  ZE_DTI_DECLARE(cOmWindowAction_fence_em10)
public:
  void start() override;
  void move() override;
  s8 mStep = 0;
};
class cOmWindowAction_dummy : public cOmWindowAction {
  ZE_DTI_DECLARE(cOmWindowAction_dummy)
};

// ---- The user's event actions

class cOmWindowEvent : public cEventAct {
  ZE_DTI_DECLARE(cOmWindowEvent)
public:
  uOmWindow* getWindow() const;
  // Steps the pose approach on the owner; false once it has ended.
  bool stepApproach(uPawn& owner);
  cUnitHandle mpWindow;
  s32 mMotionSet = 0;
  s32 mStepNo = 0;
  cPosHokan mHokan;
  u8 mbFront = 0;
};
class cOmWindowEvent_dive : public cOmWindowEvent {
  ZE_DTI_DECLARE(cOmWindowEvent_dive)
public:
  static constexpr f32 kApproach = 0.1f, kBreakDelay = 0.3f, kStandOff = 120.0f;
  static constexpr u32 kMotionDive = 0xf01, kMotionDiveDrop = 0xf03, kMotionAttr = 6;
  void start() override;
  s32 eventMove() override;
  void end() override;
  uPlayer* getPlayer() const;
  f32 mTimer = 0.0f;
  u8 mbNoMotion = 0;
};
class cOmWindowEvent_emBang : public cOmWindowEvent {
  ZE_DTI_DECLARE(cOmWindowEvent_emBang)
public:
  static constexpr f32 kApproach = 0.3f;
  static constexpr s32 kBlowPoints = 120;
  static constexpr u32 kMotionAttrOnce = 4;
  void start() override;
  s32 eventMove() override;
  void end() override;
  // A blow of kBlowPoints; the lethal one sets the entries and syncs.
  void blow(uPawn& enemy, uOmWindow& window);
  // A motion that cannot play (no list or entry) counts as ended at once.
  void play(uPawn& enemy, u32 n, u32 attr);
  bool isMotionOver(const uPawn& enemy) const;
  s32 mVariant = 0;
  u8 mbNoMotion = 0;
  u8 mbBlow = 0;
  u8 mbBlowLast = 0;
  u8 mbForceBlow = 0;
  u32 mPrevBits = 0;
};
