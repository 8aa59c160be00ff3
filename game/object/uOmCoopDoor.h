// The heavy co-op door that players kick open together, and its exit area
// (uOmCoopDoorArea.h), which has no leaf and announces a stage move once the
// players gather in it. Each player presses the kick prompt of a side, the
// host engages it and every member sends it to its stand point; when enough
// players stand ready on one side the host starts the kick, every player
// kicks and the door swings down and stays open. The door's engaged players
// are the low bits of mPlayerMask, their sides the two-bit states of shared
// word 0; bit 7 of the mask is the opened flag (what enemies read as out of
// use).
#pragma once

#include <array>

#include "core/math/ZeVector.h"
#include "game/flow/physics/cHavok.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/collision/sCollisionNode.h"

class cActionButton;
class cAreaHit;
class uPlayer;

class uOmCoopDoor : public uObjModel {
  ZE_DTI_DECLARE(uOmCoopDoor)
public:
  static constexpr u32 kIdDoor = 0x1010, kIdArea = 0xf300;
  static constexpr s32 kActWait = 0, kActPush = 1, kActDown = 2;
  static constexpr s32 kCodeEngage = 0, kCodeLetGo = 1, kCodeReady = 240, kCodeRefused = 242;
  static constexpr s32 kSideNum = 2, kSlotNum = 4;
  static constexpr u8 kOpenedBit = 0x80;
  // Prompts: kick (category 33 door, 31 area), the let-go (category 2,
  // button 257), caption 89 to kick and 57 to let go.
  static constexpr s32 kCategoryDoor = 33, kCategoryArea = 31, kCategoryOther = 66, kCategoryLetGo = 2;
  static constexpr s32 kModeAlways = 0, kModeZone = 1, kModeZoneTest = 3;
  static constexpr s32 kButtonLetGo = 257, kCaptionKick = 89, kCaptionLetGo = 57;
  // Zones: the door's rotated boxes (kind 5), the area's copies of its
  // shape (kind 0) with the angle and facing bits by the shape's flags, and
  // the area's partner zone (kind 3) around the player that invites it.
  static constexpr s32 kZoneKindDoor = 5, kZoneKindArea = 0, kZoneKindPartner = 3;
  static constexpr u32 kZoneFlagsDoor = 0x03200010, kZoneFlagsArea = 0x03000010, kZoneFlagsPartner = 0x09000010;
  static constexpr u32 kZoneAreaAngle = 0x200000, kZoneAreaFacing = 0x400000;
  static constexpr f32 kPartnerZoneRadius = 120.0f, kPartnerZoneHeight = 160.0f, kPartnerZoneDrop = -80.0f;
  // The door's set-up leaf: half width, height, half depth.
  static constexpr f32 kSetupHalfX = 65.0f, kSetupHeight = 230.0f, kSetupHalfZ = 5.0f;
  // The navigation step that never writes; the box's drop below the door.
  static constexpr u8 kNavNever = 10;
  static constexpr f32 kNavDrop = 50.0f;
  // Stage 102 leaves the navigation mesh alone from this progress number.
  static constexpr s32 kNavStageOff = 102, kNavProgressOff = 1420;
  // The kick motion's effect frames.
  static constexpr f32 kEffectFrameFirst = 30.0f, kEffectFrameSecond = 45.0f;
  // The exit area's stand search: a segment this long either side of the
  // player along the area's facing.
  static constexpr f32 kAreaSearchHalf = 300.0f;
  static constexpr f32 kGlideSeconds = 0.1f;
  static constexpr const char* kDoorStream = "sound\\bgm\\st_door";
  // The body set follows the model: fixed bodies only.
  static constexpr s32 kBodyPlaceFixed = 5;

  // ---- The object's actions.
  class cOmCoopDoorAction : public cAction {
    ZE_DTI_DECLARE(cOmCoopDoorAction)
  public:
    void start() override;
    uOmCoopDoor* getDoor() const;
    u8 mStepNo = 0;
    // The door's motion could not play (no list or entry): it counts as
    // ended, so a door without its files still opens.
    u8 mbNoMotion = 0;
  };
  class cOmCoopDoorAction_om_act_dummy : public cOmCoopDoorAction {
    ZE_DTI_DECLARE(cOmCoopDoorAction_om_act_dummy)
  };
  class cOmCoopDoorAction_om_act_wait : public cOmCoopDoorAction {
    ZE_DTI_DECLARE(cOmCoopDoorAction_om_act_wait)
  public:
    void start() override;
    void end() override;
  };
  class cOmCoopDoorAction_om_act_push : public cOmCoopDoorAction {
    ZE_DTI_DECLARE(cOmCoopDoorAction_om_act_push)
  public:
    void start() override;
    void move() override;
  };
  class cOmCoopDoorAction_om_act_down : public cOmCoopDoorAction {
    ZE_DTI_DECLARE(cOmCoopDoorAction_om_act_down)
  public:
    void start() override;
    void move() override;
  };

  uOmCoopDoor();
  ~uOmCoopDoor() override;
  uOmCoopDoor(const uOmCoopDoor&) = delete;
  uOmCoopDoor& operator=(const uOmCoopDoor&) = delete;
  void init() override;
  void moveAfter() override;
  bool setResource(cResource* resource, s32 index) override;
  void moveObject() override;
  bool setupObject() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 3; }
  void onRequest(s32 n, s32 code, s32 argument) override;
  void onNetEvent(s32 n, s32 code, s32 argument) override;
  bool getOmFlag() const override { return (mPlayerMask & kOpenedBit) != 0; }

  bool isDoor() const { return getObjectId() == kIdDoor; }
  bool isArea() const { return getObjectId() == kIdArea; }
  // The players' door motions: the second motion list of the resources.
  rMotionList* getPlayerMotionList() const { return mpMotionList[1]; }
  // Stage scripts hide (1) or show (0) the kick prompts.
  void setPromptsHidden(bool hidden);
  void buildPrompts();
  void releasePrompts();
  // Exit areas: the invitation to an AI partner of the ready player.
  void updatePartnerPrompt(s32 slot, bool on);
  // The door-local stand point of a player of that build on that side,
  // from the table built for the half width.
  static ZeVector3 getStandPointLocal(u8 sex, s32 side, f32 halfWidth);
  // Carries (glide) or puts the player at its stand point; false for a
  // state the table has no row for.
  bool getDoorPoint(uPlayer* player, bool glide);
  // The engaged players standing on that side.
  s32 countOnSide(s32 side) const;
  void updateNavCost();
  static constexpr s32 kLeafFootJoint = 1;
  // The stage attribute of the ground under the leaf's foot (0 with no
  // ground there): the second generator mask of the landing dust.
  u32 getLeafGroundAttr() const;
  // The prompts' answers.
  static void onPushPrompt(cUnit* owner, s32 slot, s32 side, s32 second, f32 third);
  static void onLetGoPrompt(cUnit* owner, s32 slot, s32 argument, s32 second, f32 third);
  static s32 isAIPlayer(cUnit* owner, s32 slot, s32 argument);
  // The pawn's broken byte: set once the door is down, so a door restored
  // from a save stays open.
  bool isBrokenFlag() const { return mbBrokenByte != 0; }

  cHavok mBodySet;
  u32 mSideMask = 1;
  ZeVector3 mHalfSize{50.0f, 100.0f, 10.0f};
  cActionButton* mPushPrompt[kSlotNum][kSideNum] = {};
  cAreaHit* mSideZone[kSlotNum][kSideNum] = {};
  cActionButton* mPartnerPrompt[kSideNum] = {};
  cAreaHit* mPartnerZone = nullptr;
  u8 mbPromptsHidden = 0;
  u8 mNavStep = 0;
  u8 mbBrokenByte = 0;
  // Set by a kicker at its kick frame, read by the push action.
  u8 mSignal = 0;
  // The closed leaf's navigation box, taken at the first mark and cleared
  // with it once the door leaves the wait.
  ZeOBB mNavBox;
  // The closed leaf as stage collision, entered every frame of the wait, so
  // that a unit's stage push-out sweeps against it along its whole move (a
  // frame's step, however long). Its shape is push-out shape 0.
  sCollision::Node mCollNode;
  void enterLeafCollision();
  // Effect handles of the kick's two effects (-1 none).
  s32 mEffect[2] = {-1, -1};
  // What the exit area does when its push starts; nothing for a door.
  virtual void announceExit() {}

protected:
  // The shape a zone of the exit area copies; null for a door.
  virtual AreaHitShape* getAreaShape() const { return nullptr; }
};

// The player's part of the door: the common start and the typed door.
class cOmCoopDoorActionPl : public cOmCoopEventPl {
  ZE_DTI_DECLARE(cOmCoopDoorActionPl)
public:
  void start() override;
  uOmCoopDoor* getDoor() const;
  u8 mFlag[2] = {};
};

class cOmCoopDoorAction_pl_act_push_ready : public cOmCoopDoorActionPl {
  ZE_DTI_DECLARE(cOmCoopDoorAction_pl_act_push_ready)
public:
  // The player's motions (index, or + 20 for mSex 1), its sound and joint.
  static constexpr u32 kMotionReadyIn = 10, kMotionReady = 2, kMotionWait = 0, kMotionAltStep = 20;
  static constexpr u32 kAreaReadyMotion = 410, kAreaWaitMotion = 1280;
  static constexpr s32 kReadySound = 16, kReadyJoint = 22;
  static constexpr s32 kSituationDoor = 2, kSituationArea = 7;
  static constexpr u32 kStatusReady = 0x40, kStatusSet = 0x80;
  static constexpr f32 kAreaWaitSeconds = 0.5f;
  ~cOmCoopDoorAction_pl_act_push_ready() override;
  void start() override;
  s32 eventMove() override;
  void end() override;
  cActionButton* mpLetGoPrompt = nullptr;
  f32 mTimer = 0.0f;
  u8 mbSoundPlayed = 0;

private:
  void removeLetGo();
};

class cOmCoopDoorAction_pl_act_push_kick : public cOmCoopDoorActionPl {
  ZE_DTI_DECLARE(cOmCoopDoorAction_pl_act_push_kick)
public:
  static constexpr u32 kMotionKick = 1, kStatusKick = 0x80000, kMainStatusKick = 0x200;
  static constexpr f32 kKickStartFrame = 4.0f;
  static constexpr u8 kPawnStateKick = 4;
  void start() override;
  s32 eventMove() override;
  void end() override;
};

class uOm1010 : public uOmCoopDoor {
  ZE_DTI_DECLARE(uOm1010)
public:
  static constexpr u32 kKindId = 0x06101000u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
};
class uOm102c : public uOmCoopDoor {
  ZE_DTI_DECLARE(uOm102c)
public:
  static constexpr u32 kKindId = 0x06101001u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
};
class uOm102d : public uOmCoopDoor {
  ZE_DTI_DECLARE(uOm102d)
public:
  static constexpr u32 kKindId = 0x06101002u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
};
