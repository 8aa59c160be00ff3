// The wall spot: an invisible point at a wall edge where one character at a
// time sticks to the wall. While free it offers its stick prompt to the
// nearest eligible player in its zone; the press asks the host, and a granted
// player takes the spot's place and facing (the cover kind: side + 1) and
// sticks. A player holder gets a release prompt; enemies take the spot
// through their intelligence and hide at the wall.
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/cCoverSpot.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"

class cActionButton;
class uPlayer;

class uOmWallStick : public uObjModel {
  ZE_DTI_DECLARE(uOmWallStick)
public:
  static constexpr u32 kKindId = 0x06F10400u;
  enum Row : s32 { kRowWait = 0, kRowStick = 1 };
  enum RequestKind : s32 { kRequestStick = 0, kRequestRelease = 1 };
  // Player actions: the wall approach and leaving the wall.
  static constexpr s32 kActStickOn = 17, kActStickOff = 18;
  // The actions in which the release prompt is not offered: the fire-ready
  // at the wall and the reload.
  static constexpr s32 kActStickFireReady = 26, kActReload = 31;
  // Enemy actions: the wall hide to the right (side 1) and to the left.
  static constexpr s32 kEnemyHideRight = 38, kEnemyHideLeft = 35;
  static constexpr s32 kEnemySlot = 4;
  // The stick prompt: every player, group 54 shown inside the zone to a
  // player the test passes, flags 0x101, button kind 36. The release
  // prompt: the holder only, group 52 decided by its test, button kind 69.
  static constexpr s32 kPromptAnyPlayer = 4, kStickGroup = 54, kStickMode = 3, kPromptFlags = 0x101;
  static constexpr s32 kStickButton = 36, kReleaseGroup = 52, kReleaseMode = 2, kReleaseButton = 69;
  // Each player's prompt waits this long after one of its requests.
  static constexpr f32 kPromptPause = 0.5f;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
    uOmWallStick* getSpot() const;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void start() override;
    void move() override;
    void end() override;
    cActionButton* mpPrompt = nullptr;
  };
  class cActWallStick : public cActBase {
    ZE_DTI_DECLARE(cActWallStick)
  public:
    void start() override;
    void move() override;
    void end() override;
    cActionButton* mpPrompt = nullptr;
    s32 mUserKind = 0;  // 0 a player, 1 an enemy
  };

  uOmWallStick() = default;
  ~uOmWallStick() override;
  // "Wall Stick Param": "PlLook", "PlDist", "Keep Stick", "Appear Pos", "Stick Pos".
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  // Steps the row, counts the prompt timers down and renews the distances.
  void move() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 2; }
  void onRequest(s32 n, s32 kind, s32 value) override;
  void onNetEvent(s32 n, s32 kind, s32 value) override;

  // The kind of the cover this spot gives: side + 1.
  s32 getCoverKind() const { return mbStickSide ? 2 : 1; }
  // Fills the player's cover data (position, yaw, the kind, this spot) and
  // requests the wall approach; false when the player refused it.
  virtual bool requestCoverAction(uPlayer* player);
  u8 getCoverValue(u8 mask) const { return mCover.getCoverValue(mask); }
  void requestRelease() { mbRelease = 1; }
  // An enemy takes the spot: refused without its network work id, without
  // user kind 0x2, while held or when the enemy slot is taken.
  virtual bool requestUseByEnemy(cUnit* enemy);
  // The is-usable-by query: the placement's user kinds and, for a computer
  // partner, its cover request against the spot's back; a spot held by
  // somebody else serves nobody.
  bool acceptsPlayer(s32 slot) override {
    if (mActionNo != kRowWait && mHolder != slot) return false;
    return cCoverSpot::isUsableBy(slot, mCover.mUsers, mPos, getAngleY());
  }
  // The prompts' presses and tests (owner = the spot).
  static void onStickPress(cUnit* owner, s32 n, s32, s32, f32);
  static void onReleasePress(cUnit* owner, s32 n, s32, s32, f32);
  static s32 canPlayerStick(cUnit* owner, s32 n, s32);
  static s32 canPlayerRelease(cUnit* owner, s32 n, s32);
  // The reference point (distances), "Appear Pos" and "Stick Pos" in the
  // spot's frame by side.
  static ZeVector3 referenceOffset(u8 side) { return ZeVector3(side ? -50.0f : 50.0f, 160.0f, 50.0f); }
  static ZeVector3 appearOffset(u8 side) { return ZeVector3(side ? -53.0f : 53.0f, 0.0f, 53.0f); }
  static ZeVector3 stickOffset(u8 side) { return ZeVector3(side ? 30.0f : -30.0f, 0.0f, 20.0f); }

  u8 mbStickSide = 0;
  // "Keep Stick": 0 switches the spot off (no prompt, the holder let go).
  u8 mbEnable = 1;
  u8 mbRelease = 0;        // the holding row lets its holder go
  u8 mbPromptDisable = 0;  // prompts shown disabled, a holder let go
  f32 mPromptTimer[cCoverSpot::kSlotNum] = {};
  s32 mHolder = -1;  // the player holding the spot, -1 none
  ZeVector3 mAppearPos{0, 0, 0};
  ZeVector3 mStickPos{0, 0, 0};
  ZeVector3 mReferencePos{0, 0, 0};
  cCoverSpot mCover;
  f32 mPlDist[cCoverSpot::kSlotNum] = {};
  bool mbPlLook[cCoverSpot::kSlotNum] = {};
  // The placement's zone (zone words 0xB200C10 with the angle window,
  // 0xB000C10 without).
  static constexpr u32 kZoneAngle = 0xB200C10, kZonePlain = 0xB000C10;
  void setAreaShape(AreaHitShape* shape) {
    if (cCoverSpot::isZoneShape(shape)) mpZone = setZoneFromShape(mpZone, shape, kZoneAngle, kZonePlain);
  }
  cAreaHit* mpZone = nullptr;
};
