// The crouch spot: a stage object behind low cover where one character at a
// time crouches. While free it offers its crouch prompt to the nearest
// eligible player in its zone; the press asks the host, and a granted
// player takes the spot's place and facing and crouches. A player holder
// gets a stand-up prompt; leaving the crouch frees the spot again.
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/cCoverSpot.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"

class cActionButton;
class uPlayer;

class uOmCrouch : public uObjModel {
  ZE_DTI_DECLARE(uOmCrouch)
public:
  static constexpr u32 kKindId = 0x06F10300u;
  // The player action of the crouch approach.
  static constexpr s32 kActCrouchOn = 10;
  // The rows: 0 free (the crouch prompt), 1 held.
  static constexpr s32 kRowWait = 0, kRowCrouch = 1;
  // Request kinds: 0 crouch (the value 1 when refused), 1 stand up.
  static constexpr s32 kRequestCrouch = 0, kRequestStandUp = 1;
  // The crouch prompt: every player, kind 0x35, shown inside the zone to a
  // player the test passes, button 0x101, action 102. The stand-up prompt:
  // the holder only, kind 0x33, decided by its test, action 60.
  static constexpr s32 kPromptAnyPlayer = 4, kCrouchPromptKind = 0x35, kCrouchPromptMode = 3;
  static constexpr s32 kPromptButton = 0x101, kCrouchPromptAction = 102;
  static constexpr s32 kStandPromptKind = 0x33, kStandPromptMode = 2, kStandPromptAction = 60;
  // The player actions: stand up, and those a crouching player may be in
  // when it stands up (on, wait, turn left, turn right, fire ready).
  static constexpr s32 kActCrouchOff = 11;
  static constexpr s32 kStandUpActions[] = {10, 12, 13, 14, 16};
  // Neither prompt shows for this long after a stand-up.
  static constexpr f32 kStandUpPause = 0.3f;
  // Where a user comes in: this far ahead of the spot; somebody within
  // cCoverSpot::kBlockRadius of that point on the side the spot faces hides
  // the prompt.
  static constexpr f32 kAppearAhead = 50.0f;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
    uOmCrouch* getSpot() const;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void start() override;
    void move() override;
    void end() override;
    cActionButton* mpPrompt = nullptr;
  };
  class cActCrouch : public cActBase {
    ZE_DTI_DECLARE(cActCrouch)
  public:
    void start() override;
    void move() override;
    void end() override;
    cActionButton* mpPrompt = nullptr;
    s32 mHolderKind = 0;  // 0 a player, 1 another character
  };

  uOmCrouch() { mFlags |= kFlagFix; }
  // The pawn's properties, then "Crouch Param": "PlLook", "PlDist", "Keep
  // Crouch", "Appear Pos".
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 2; }
  void onRequest(s32 n, s32 kind, s32 value) override;
  void onNetEvent(s32 n, s32 kind, s32 value) override;
  // The prompts' presses and tests (owner = the spot).
  static void onButtonPress(cUnit* owner, s32 n, s32, s32, f32);
  static void onReleasePress(cUnit* owner, s32 n, s32, s32, f32);
  static s32 canPlayerUse(cUnit* owner, s32 n, s32);
  static s32 canPlayerRelease(cUnit* owner, s32 n, s32);
  // Frees the holder at the holding row's next step.
  void requestRelease() { mbRelease = 1; }
  // The free byte when the mask shares a bit with the user kinds, else 0.
  u8 getCoverValue(u8 mask) const { return mCover.getCoverValue(mask); }
  // An enemy takes the spot (row 1, the enemy pseudo-slot 4 reserved):
  // refused without the enemy's network work id, without user kind 0x2,
  // while held, while "Keep Crouch" is 0 or when the slot is taken.
  static constexpr s32 kEnemySlot = 4;
  virtual bool requestUseByEnemy(cUnit* enemy);
  // Action target = this spot's position and yaw, word 0, object = this
  // spot; then action 10 (stays local, no partner) and the player becomes
  // the spot's user. False when the request was refused.
  virtual bool requestCoverAction(uPlayer* player);
  // The player that took the spot last (weakly held).
  cUnitHandle mpUser;
  // 0: the spot is switched off: no prompt, and its holder is let go.
  u8 mbEnable = 1;

  u8 mbRelease = 0;      // the holding row lets its holder go
  u8 mbSelfRelease = 0;  // the holder left through its stand-up prompt
  f32 mPromptTimer = 0.0f;
  s32 mHolder = -1;  // the player holding the spot, -1 none
  // The point kAppearAhead ahead of the spot, set at init.
  ZeVector3 mAppearPos{0, 0, 0};
  // ---- The enemies' use of the spot.
  // The move renews the spot's distances to the players.
  void move() override;
  cCoverSpot mCover;
  // "PlDist" (the distances of mCover's squares) and "PlLook" (kept for
  // other subsystems; the spot neither writes nor reads it).
  f32 mPlDist[cCoverSpot::kSlotNum] = {};
  bool mbPlLook[cCoverSpot::kSlotNum] = {};
  // The is-usable-by query: the placement's user kinds and, for a computer
  // partner, its cover request against the spot's back.
  // The spot held by somebody else serves nobody.
  bool acceptsPlayer(s32 slot) override {
    if (mActionNo != kRowWait && mHolder != slot) return false;
    return cCoverSpot::isUsableBy(slot, mCover.mUsers, mPos, getAngleY());
  }
  // ---- The placement's zone (zone words 0xB200C10 with the angle window,
  // 0xB000C10 without) and the target byte.
  static constexpr u32 kZoneAngle = 0xB200C10, kZonePlain = 0xB000C10;
  ~uOmCrouch() override;
  void setAreaShape(AreaHitShape* shape) {
    if (cCoverSpot::isZoneShape(shape)) mpZone = setZoneFromShape(mpZone, shape, kZoneAngle, kZonePlain);
  }
  cAreaHit* mpZone = nullptr;
};
