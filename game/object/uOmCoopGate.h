// The heavy co-op gate that players push open together from one side: two
// players in a normal game, one in single-player mode. Each player takes
// the open prompt of a side, walks up and braces; once enough engaged
// players stand on one side the host starts the opening, every player
// pushes under player 0's camera and the gate stays open. Engaged players
// are the low bits of mPlayerMask, each player's side its two-bit state;
// mask bit 4 is the side the gate opened from, bit 6 closed, bit 7 opened.
// Stage scripts open it directly (setOpenSide, then action 3) or close it
// (action 4, cFSMOrderCoopGate).
#pragma once

#include "core/math/ZeVector.h"
#include "game/flow/physics/cHavok.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"
#include "geometry/collision/sCollisionNode.h"

class cActionButton;
class cAreaHit;
class uPlayer;

class uOmCoopGate : public uObjModel {
  ZE_DTI_DECLARE(uOmCoopGate)
public:
  static constexpr s32 kActWait = 0, kActReady = 1, kActOpening = 2, kActOpened = 3, kActClosed = 4;
  static constexpr s32 kActionNum = 9;
  static constexpr s32 kCodeEngage = 0, kCodeLetGo = 1, kCodeReady = 240, kCodeRefused = 242;
  static constexpr s32 kSideNum = 2, kSlotNum = 4;
  static constexpr u8 kSideBit = 0x10, kClosedBit = 0x40, kOpenedBit = 0x80;
  static constexpr s32 kCategoryOpen = 33, kCategoryRelease = 2, kModeAlways = 0, kModeZone = 1;
  static constexpr s32 kButtonRelease = 257, kCaptionOpen = 89, kCaptionRelease = 57;
  static constexpr s32 kZoneKind = 5;
  static constexpr u32 kZoneFlags = 0x0b200010;
  // The navigation box is push-out shape 0 lowered this much.
  static constexpr f32 kNavDrop = -50.0f;
  // Stage 104 leaves the mesh alone from this progress on, and stages
  // 800-899 always; a used gate on stage 104 comes up opened from side 1.
  static constexpr s32 kStageUsedOpen = 104, kProgressNavOff = 2219, kStageNavOffFirst = 800,
                       kStageNavOffLast = 899;
  static constexpr f32 kWalkUpSeconds = 0.1f;

  class cOmCoopGateAction : public cAction {
    ZE_DTI_DECLARE(cOmCoopGateAction)
  public:
    void start() override;
    uOmCoopGate* getGate() const;
    // The partner player (a live player) or null.
    uPlayer* getPartnerPlayer() const;
    u8 mStepNo = 0;
    // The gate's motion could not play (no list or entry): it counts as
    // ended, so a gate without its files still opens.
    u8 mbNoMotion = 0;
  };
  class cOmCoopGateAction_om_act_wait : public cOmCoopGateAction {
    ZE_DTI_DECLARE(cOmCoopGateAction_om_act_wait)
  public:
    void start() override;
    void move() override;
  };
  class cOmCoopGateAction_om_act_ready : public cOmCoopGateAction {
    ZE_DTI_DECLARE(cOmCoopGateAction_om_act_ready)
  public:
    void start() override;
    void move() override;
  };
  class cOmCoopGateAction_om_act_opening : public cOmCoopGateAction {
    ZE_DTI_DECLARE(cOmCoopGateAction_om_act_opening)
  public:
    void start() override;
    void move() override;
  };
  class cOmCoopGateAction_om_act_opened : public cOmCoopGateAction {
    ZE_DTI_DECLARE(cOmCoopGateAction_om_act_opened)
  public:
    void start() override;
  };
  class cOmCoopGateAction_om_act_closed : public cOmCoopGateAction {
    ZE_DTI_DECLARE(cOmCoopGateAction_om_act_closed)
  public:
    void start() override;
  };
  class cOmCoopGateAction_om_act_dummy : public cOmCoopGateAction {
    ZE_DTI_DECLARE(cOmCoopGateAction_om_act_dummy)
  };

  uOmCoopGate();
  ~uOmCoopGate() override;
  uOmCoopGate(const uOmCoopGate&) = delete;
  uOmCoopGate& operator=(const uOmCoopGate&) = delete;
  void init() override;
  void moveAfter() override;
  bool setResource(cResource* resource, s32 index) override;
  void moveObject() override;
  bool setupObject() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }
  cFSMOrder* createFsmOrder() override;  // a cFSMOrderCoopGate bound to it
  void onRequest(s32 n, s32 code, s32 argument) override;
  void onNetEvent(s32 n, s32 code, s32 argument) override;
  bool getOmFlag() const override { return (mPlayerMask & kOpenedBit) != 0; }

  // Mask bit 4: the side the gate opened (or opens) from.
  void setOpenSide(s32 side) { mPlayerMask = u8((mPlayerMask & ~kSideBit) | (side & 1 ? kSideBit : 0)); }
  s32 getOpenSide() const { return (mPlayerMask & kSideBit) ? 1 : 0; }
  // ---- What the stage scripts reach
  // The gate stands ready to be opened while its sub-routine is 2.
  static constexpr u8 kSubReady = 2;
  u8 getSubRoutine() const { return u8(mRno >> 8 & 0xff); }
  // The scripts' name for mask bit 4, the side the gate opened from: a
  // script opening the gate sets it (side 1) before it asks for the action.
  void setScriptBit(bool on) { setOpenSide(on ? 1 : 0); }
  bool isScriptBit() const { return getOpenSide() == 1; }
  rMotionList* getPlayerMotionList() const { return mpMotionList[1]; }
  // The side zones and open prompts of every live player (none once used).
  void buildPrompts();
  void releasePrompts();
  s32 countOnSide(s32 side) const;
  // The player's stand point: index 0 approach, 1 bracing, 2 opening, by
  // its side and build. With `glide` the player walks there over 0.1 s,
  // otherwise it is put there. False (nothing moved) for a state the gate
  // has no rows for.
  static bool getStandPoint(s32 index, u32 side, u8 sex, ZeVector3* outLocal, f32* outYaw);
  bool placeAtGate(uPlayer* player, s32 index, bool glide);
  // Navigation under push-out shape 0: 0 blocked, 1 free.
  void markNav(u8 value);
  bool isNavLeftAlone() const;
  bool isBrokenFlag() const { return mbBrokenByte != 0; }
  // Waiting, held ready or closed by a script: the leaves stand shut across
  // the gateway. From the opening on they swing away and nothing holds.
  bool isShut() const { return mActionNo == kActWait || mActionNo == kActReady || mActionNo == kActClosed; }
  // The shut gate as stage collision for this frame: push-out shape 0.
  void enterGateCollision();
  // The prompts' answers.
  static void onOpenPrompt(cUnit* owner, s32 slot, s32 side, s32 second, f32 third);
  static void onReleasePrompt(cUnit* owner, s32 slot, s32 argument, s32 second, f32 third);

  cHavok mBodies;
  u32 mSideMask = 3;
  ZeVector3 mHalfSize{180.0f, 250.0f, 35.0f};
  cActionButton* mOpenPrompt[kSlotNum][kSideNum] = {};
  cAreaHit* mSideZone[kSlotNum][kSideNum] = {};
  // The pawn's broken byte: the gate counts as used.
  u8 mbBrokenByte = 0;
  // Set while an engaged player braces or pushes.
  u8 mSignal = 0;
  // Carries push-out shape 0 into the stage collision.
  sCollision::Node mGateColl;
};

// The players' part of the gate: the common start and the typed gate.
class cOmCoopGateActionPl : public cOmCoopEventPl {
  ZE_DTI_DECLARE(cOmCoopGateActionPl)
public:
  void start() override;
  uOmCoopGate* getGate() const;
  // Player and gate of a running action; the player goes back to action 0
  // when the gate is gone.
  bool resolve(uPlayer** outPlayer, uOmCoopGate** outGate);
};

class cOmCoopGateAction_pl_act_ready : public cOmCoopGateActionPl {
  ZE_DTI_DECLARE(cOmCoopGateAction_pl_act_ready)
public:
  static constexpr u32 kMotionApproach = 0xF00, kMotionBrace = 0xF01, kMotionOpen = 0xF02, kMotionAltStep = 0x14;
  static constexpr u32 kStatusReady = 0x40, kStatusSet = 0x80;
  static constexpr s32 kSituationGate = 4;
  ~cOmCoopGateAction_pl_act_ready() override;
  void start() override;
  s32 eventMove() override;
  void end() override;
  cActionButton* mpReleasePrompt = nullptr;

private:
  void removeRelease();
};

class cOmCoopGateAction_pl_act_opening : public cOmCoopGateActionPl {
  ZE_DTI_DECLARE(cOmCoopGateAction_pl_act_opening)
public:
  static constexpr u32 kMainStatusOpening = 0x200;
  void start() override;
  s32 eventMove() override;
  void end() override;
  u8 mbViewsPushed = 0;
};

// Registered without behaviour.
class cOmCoopGateAction_sub : public ZeObject {
  ZE_DTI_DECLARE(cOmCoopGateAction_sub)
};

class uOm0893 : public uOmCoopGate {
  ZE_DTI_DECLARE(uOm0893)
public:
  static constexpr u32 kKindId = 0x06089300u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
};
