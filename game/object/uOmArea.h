// Trigger areas: invisible objects that own one area-hit zone built from
// their placement record's rotated box and report the players inside it.
// The co-op area waits until two players inside have pressed its prompt;
// the player-touch area reports the first player inside by the number of
// the action it switches to.
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"

class cActionButton;

class uOmArea : public uObjModel {
  ZE_DTI_DECLARE(uOmArea)
public:
  static constexpr u32 kZoneAngle = 0x3200010, kZonePlain = 0x3000010;
  // An empty action: its start clears the step bytes.
  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
  };

  uOmArea() = default;
  ~uOmArea() override;
  uOmArea(const uOmArea&) = delete;
  uOmArea& operator=(const uOmArea&) = delete;
  void init() override;
  const ResourceRow* getResourceTable() override { return nullptr; }
  u32 getResourceCount() override { return 0; }
  // The placement's shape: a rotated box only (another shape is ignored),
  // copied into the area's zone at the area's origin with no turn; the zone
  // word by the shape's angle flag, the angle window against the area's yaw.
  void setShape(AreaHitShape* shape);
  // The player slot an area's current action names (0-3), or -1.
  s32 getTouchingPlayer() const { return mActionNo >= 0 && mActionNo < 4 ? mActionNo : -1; }
  cAreaHit* mpZone = nullptr;

protected:
  // The first action init requests, and the ground-contact switch it sets.
  virtual s32 getFirstAction() const = 0;
  virtual u8 getGroundContact() const = 0;
};

class uOmAreaCoop : public uOmArea {
  ZE_DTI_DECLARE(uOmAreaCoop)
public:
  static constexpr u32 kKindId = 0x06f10500u;
  static constexpr s32 kActWait = 0, kActCoop = 1;
  // The player action a pressed prompt starts, and the prompt's request
  // words: any player, category 33, offered inside the zone, button 260,
  // caption 89.
  static constexpr s32 kPlayerReadyWait = 103;
  static constexpr s32 kPromptPlayer = 4, kPromptCategory = 33, kPromptMode = 1, kPromptButton = 260,
                       kPromptCaption = 89;
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void start() override;
    void move() override;
    void end() override;
    cActionButton* mpButton = nullptr;
  };
  class cActCoop : public cActBase {
    ZE_DTI_DECLARE(cActCoop)
  };
  // The prompt's answer: the player of the slot waits.
  static void onPrompt(cUnit* owner, s32 slot, s32 first, s32 second, f32 third);

  uOmAreaCoop() = default;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 2; }
  bool getOmFlag() const override { return mActionNo == kActCoop; }

protected:
  s32 getFirstAction() const override { return kActWait; }
  u8 getGroundContact() const override { return 1; }
};

class uOmAreaPlHit : public uOmArea {
  ZE_DTI_DECLARE(uOmAreaPlHit)
public:
  static constexpr u32 kKindId = 0x06f10501u;
  static constexpr s32 kActWait = 4;
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void move() override;
  };
  uOmAreaPlHit() = default;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 5; }
  bool getOmFlag() const override { return mActionNo != kActWait; }

protected:
  s32 getFirstAction() const override { return kActWait; }
  u8 getGroundContact() const override { return 0; }
};
