// The co-op box: a heavy crate that players push across the floor, some for
// one player, others only when two push together from one side. Standing
// still it marks the navigation mesh under it; enemies bang on it; one
// variant breaks into physics pieces. A box may be kept inside a rectangle,
// whose edge ends its prompts and raises its OmFlag.
// Sources: uOmCoopBox.cpp (data, prompts, requests, push geometry),
// uOmCoopBoxActions.cpp (the box's, players' and enemy's actions),
// uOmCoopBoxSurround.cpp (damage, enemy entries, footprint, camera).
#pragma once

#include "game/flow/physics/cHavok.h"
#include "game/object/uObjModel.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/collision/sCollisionNode.h"
#include "resource/cResourceRef.h"

class cActionButton;
class cAreaHit;
class uEnemy;
class uPlayer;

class uOmCoopBox : public uObjModel {
  ZE_DTI_DECLARE(uOmCoopBox)
public:
  static constexpr u32 kObjectId = 0x0003;
  static constexpr s32 kSideNum = 4, kSlotNum = 4;
  // The box's actions (its table has seven rows).
  enum Act : s32 {
    kActWait = 0,
    kActPush = 1,
    kActShake = 2,
    kActDownBreak = 3,
    kActNowBreak = 4,
    kActBang = 5,
    kActReady = 6,
  };
  static constexpr s32 kActEnemyPush = kActBang;
  // Request codes of the co-op protocol.
  enum Code : s32 { kCodeEngage = 0, kCodeLetGo = 1, kCodeInPosition = 240, kCodeStart = 241, kCodeRefused = 242 };
  // Shared word 0: the range end, a push decided or running, the side of the last hit.
  static constexpr u32 kSharedRangeEnd = 0x100, kSharedPushing = 0x200;
  static constexpr u32 kSharedHitSideShift = 12, kSharedHitSideMask = 0x3000;
  // The side zones: kind 5, flags with the player's slot bit.
  static constexpr u32 kZoneFlags = 0x0b200010u;
  static constexpr s32 kZoneKind = 5;
  // Prompts: category 33 to engage, 2 to let go; captions.
  static constexpr s32 kPromptEngage = 33, kPromptLetGo = 2;
  static constexpr s32 kCaptionPush = 3, kCaptionLetGo = 57, kCaptionPartner = 114;
  static constexpr s32 kPartnerRequestKind = 4;
  // Variant 7's stage-collision box: its centre raised, its half height grown.
  static constexpr f32 kCollRaise = 100.0f, kCollGrow = 200.0f, kCollMargin = 0.04f;
  // The push input: pad bit or game action (variant 6 its own pair).
  static constexpr u32 kHoldPadBit = 0x8000, kHoldPadBit6 = 0x2000;
  static constexpr s32 kHoldAction = 15, kHoldAction6 = 16;
  // The clamp tolerance of the push rectangle.
  static constexpr f32 kRangeTolerance = 1.0f;
  static constexpr s32 kStageSleepsAdjuster = 103;
  // Player motions of the box (0xF00 | index, +20 for the second character).
  static constexpr u32 kPlayerMotionBase = 0xF00;
  enum PlayerMotion : u32 { kPlArrive = 3, kPlWait = 4, kPlFirstPush = 3, kPlPushLoop = 4, kPlLetGo = 5 };
  static constexpr u32 kPlayerMotionAlt = 20;
  static constexpr u32 kPlayerListSlot = 15;
  // Enemy bang motions.
  static constexpr u32 kEmApproach = 64, kEmBangLoop = 65, kEmBreak = 66;
  static constexpr s32 kBangPoints = 30;
  // Sounds of the box.
  static constexpr s32 kSeStroke = 8, kSeBreak = 11, kSeShake = 16, kSeStrokeEnd = 18;
  static constexpr f32 kPlayerLoopSpeed = 0.6f;
  static constexpr f32 kIdleLeaveSeconds = 10.0f;

  // One row of the variant table.
  struct Variant {
    u8 mVariant;
    f32 mHalf[3];  // half width, height, half depth
    u32 mSideMask;
    s32 mNeedPlayers;
  };
  static const Variant* findVariant(u32 variant);

  uOmCoopBox();
  ~uOmCoopBox() override;
  uOmCoopBox(const uOmCoopBox&) = delete;
  uOmCoopBox& operator=(const uOmCoopBox&) = delete;

  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void moveAfter() override;
  bool setResource(cResource* resource, s32 index) override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 7; }
  void moveObject() override;
  // Variants 6-8 stand in stage collision for this frame: push-out shape 0
  // (variant 7 a copy raised by 100 and 200 taller each way); false when
  // nothing was entered.
  bool enterBoxCollision();
  bool setupObject() override;
  void stepActionHook() override;
  void onRequest(s32 a, s32 b, s32 c) override;
  void onNetEvent(s32 a, s32 b, s32 c) override;
  bool onDamage() override;
  using uObjModel::onDamage;
  bool getOmFlag() const override { return isAtRangeEnd(); }
  void updateMotion() override;

  // The variant byte of the class record.
  u32 getBoxVariant() const { return getVariant(); }
  bool isTwoPlayer() const { return mNeedPlayers >= 2; }

  // ---- Stage scripts and scenario arguments
  void setRanges(const s32 (&values)[4]);
  bool isPlayerEngaged(s32 n) const { return testPlayerBit(n); }
  // Ready for a stage's next step: pushed to its rectangle's edge.
  bool isReady() const { return isAtRangeEnd(); }
  bool isAtRangeEnd() const { return (mShared[0] & kSharedRangeEnd) != 0; }
  // Not shaking, not broken, not moving.
  bool isUsable() const;

  // ---- Push geometry
  // The push point of side d in the box frame (face centre, stand-off away).
  ZeVector3 getSidePoint(s32 side) const;
  // The stand point of a unit (a player or an enemy) and its angles.
  bool getPushPoint(const cUnit* unit, ZeVector3* outPos, ZeVector3* outAngles) const;
  // Player yaw and push movement yaw of a side, added to the box yaw.
  static f32 sidePlayerYaw(s32 side);
  static f32 sideMoveYaw(s32 side);
  // The rectangle sector (0 -z, 1 +z, 2 -x, 3 +x) that a yaw moves toward.
  static s32 sectorOfYaw(f32 yaw);
  bool canMoveToward(s32 side);
  bool canMove();
  bool canEngage(s32 n, s32 side);
  bool isBlockedByDoor(s32 side);
  // The clamp of one stroke frame; answers the coordinates set onto a bound.
  s32 clampToRange();
  void onRangeEnd();

  // ---- The protocol
  static void onPushPrompt(cUnit* owner, s32 slot, s32 side, s32, f32);
  static s32 testEngage(cUnit* owner, s32 slot, s32 side);
  static void onCallPartnerPrompt(cUnit* owner, s32 slot, s32 side, s32, f32);
  static s32 testCallPartner(cUnit* owner, s32 slot, s32 side);
  static void onLetGoPrompt(cUnit* owner, s32 slot, s32 argument, s32, f32);
  void rejectPlayer(s32 n);
  s32 syncHoldingBits();
  void updateHoldState(uPlayer* player);
  void removePushPrompts();
  void releasePrompts();
  void setHoldingBit(s32 n, bool on);
  static uPlayer* playerOf(s32 slot);
  // The player's motion index for the box (its second character adds 20).
  static u32 playerMotion(const uPlayer* player, u32 index);
  rMotionList* getPlayerMotionList() const { return mpMotionList[1]; }

  // ---- Damage, enemies and the surroundings (uOmCoopBoxSurround.cpp)
  void receiveBlow(const ZeVector3& from, s32 points, f32 invincibility, s32 value);
  bool requestBang(uEnemy* enemy);
  bool isWallBehind();
  // The wall-test segments in the box frame, from this box's half sizes:
  // 0-2 the -z face, 3-5 the +z face, each at x = -a, 0 and a.
  struct WallSegment {
    ZeVector3 mFrom, mTo;
  };
  WallSegment getWallSegment(s32 i) const;
  bool setNavBlock(bool on);
  s32 selectCameraView();
  struct CameraView {
    ZeVector3 mEye, mTarget;
    f32 mFov;
    f32 mWord[2];
    u8 mbCut;
  };
  bool cameraCallback(s32 view, CameraView* out);
  // The push's camera of variants 7 and 8 on the player's camera controller
  // (priority 8: the view of mCameraView, entered by a cut), and off again.
  void addPushCamera(uPlayer* player);
  void removePushCamera(uPlayer* player);
  void setHitSide(u32 side) { mShared[0] = (mShared[0] & ~kSharedHitSideMask) | (side & 3u) << kSharedHitSideShift; }
  u32 getHitSide() const { return (mShared[0] & kSharedHitSideMask) >> kSharedHitSideShift; }
  // The side (0 front, 1 back) from which a hit at `from` came.
  u32 sideOfHit(const ZeVector3& from) const;
  // The enemy-facing words: the old handles now go through the bang.
  virtual bool isClearToPush() const { return isUsable(); }
  virtual bool takeByEnemy(cUnit* enemy);

  // ---- The piece build of the breaking variant
  bool buildPieces(bool down);

  // The box's own flag byte: set, the box stands aside and blocks no door.
  u8 mBoxFlag = 0;
  // The kind of use a stage gives the box (4 or 8 in the stages that set it).
  s32 mUseMode = 0;

  u8 mbHavokBody = 0;
  u8 mbPiecesBuilt = 0;
  cResourceRef mBrokenModel;
  u32 mModelCount = 0;
  s32 mLastDamage = 0;
  f32 mLastDamageValue = 0.0f;
  u32 mCameraEntry = 0;  // the camera controller's callback handle, 0 for none
  cUnitHandle mCameraPlayer;  // whose controller holds it: a box that goes takes it back
  s32 mCameraView = 0;
  u8 mbCameraCut = 0;
  u8 mbShaking = 0;
  u8 mbBroken = 0;
  // The pawn's broken byte: a box that comes back broken ends at its init.
  u8 mbBrokenFlag = 0;
  ZeOBB mNavBox;
  // The box as stage collision (variants 6-8): the node that carries it and
  // variant 7's box, taller than its push-out box.
  sCollision::Node mCollNode;
  ZeGeomOBB mCollObb;
  u8 mbNavApplied = 0;
  u8 mbNavBlock = 0;
  s32 mPushDir = 0;
  f32 mPushSpeed = 1.0f;
  ZeVector3 mHalfSize{50.0f, 100.0f, 50.0f};
  u32 mSideMask = 15;
  s32 mNeedPlayers = 1;
  s32 mRangeMax[2] = {0, 0};
  s32 mRangeMin[2] = {0, 0};
  u8 mbRange = 0;
  u8 mbMoving = 0;
  u8 mbHold[kSlotNum] = {};
  u8 mbHolding[kSlotNum] = {};
  u8 mbReadyBusy = 0;
  u8 mbFirstPush[kSlotNum] = {};
  cActionButton* mPushPrompt[kSlotNum][kSideNum] = {};
  cActionButton* mCallPrompt[kSlotNum][kSideNum] = {};
  cAreaHit* mSideZone[kSlotNum][kSideNum] = {};
  f32 mSideOffset = 30.0f;
  f32 mStandOff = 40.0f;
  ZeVector3 mShakeAmp{1.5f, 0.0f, 0.0f};
  f32 mShakeTime = 0.2f;
  f32 mSettleTime = 0.5f;
  u8 mbPartnerDone = 0;
  cHavok mBodySet;
  // The box's signal byte: the pushers or the enemy's blow tell the box to go on.
  u8 mSignal = 0;
  // The hit attribute words of the box's hit setting.
  u32 mHitSetting[2] = {0xffff0dffu, 32u};
  // Frames and pieces counted for tests and the journal.
  u32 mRangeEndCount = 0;
};

// The five boxes: their constructor values and files.
#define GW_COOP_BOX_CLASS(name)                          \
  class name : public uOmCoopBox {                       \
    ZE_DTI_DECLARE(name)                                 \
  public:                                                \
    name();                                              \
    const ResourceRow* getResourceTable() override;      \
    u32 getResourceCount() override;                     \
  };
GW_COOP_BOX_CLASS(uOm00031mBox)
GW_COOP_BOX_CLASS(uOm1302Track)
GW_COOP_BOX_CLASS(uOm089b)
GW_COOP_BOX_CLASS(uOm089aSelf)
#undef GW_COOP_BOX_CLASS

// The breaking box: its rigid-body info list goes onto the body set.
class uOm0856S114 : public uOmCoopBox {
  ZE_DTI_DECLARE(uOm0856S114)
public:
  uOm0856S114();
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override;
  bool setResource(cResource* resource, s32 index) override;
};
