// The treasure box: a stage object holding the items its placement numbers
// name. A player presses the prompt at its front; the host reserves the box
// for that player, the lid opens under a scripted camera while the player
// stands, and the items inside become pickable. An open box stays open; once
// every item is taken its life drops to 0. Ten per-id classes share the
// behaviour and differ by variant (the low byte of the kind word): the seat,
// the front the box opens from and the opening camera.
#pragma once

#include <vector>

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/flow/physics/cHavok.h"
#include "game/object/uOmTreasureBase.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"
#include "game/view/camera/uCameraCallback.h"
#include "geometry/collision/sCollisionNode.h"

class cActionButton;
class cAreaHit;
class uCameraCtrl;
class uItem;
class uPlayer;

class uOmTreasureBox : public uOmTreasureBase {
  ZE_DTI_DECLARE(uOmTreasureBox)
public:
  static constexpr s32 kActWait = 0, kActOpen = 1;
  static constexpr s32 kWhatOpen = 0, kWhatFinish = 1;
  static constexpr u32 kOmFlagOpened = 0x80;
  // The approach zone: a rotated box in front of the box, its origin 105
  // above the floor the player stands on.
  static constexpr s32 kZoneKind = 5;
  static constexpr u32 kZoneFlags = 0x0b200010u;
  static constexpr f32 kZoneReach = 75.0f, kZoneDrop = 105.0f;
  static constexpr f32 kZoneWidth = 120.0f, kZoneHeight = 200.0f, kZoneDepth = 150.0f;
  // The prompts: the closed box's for any player, the opening's for its player.
  static constexpr s32 kPromptKindOpen = 0x21, kPromptModeOpen = 1, kPromptKindEnd = 2, kPromptModeEnd = 0;
  static constexpr s32 kPromptCheck = 0x101, kArtOpen = 0xbf, kArtEnd = 0x100;
  static constexpr f32 kPromptDelay = 0.5f, kEndDelay = 1.0f;
  static constexpr u32 kCameraPriority = 8;
  static constexpr f32 kCameraSeconds = 1.0f, kCameraFov = 40.0f;
  static constexpr u32 kPlayerMotionOpen = 0x500;
  static constexpr u32 kStageSoftLid = 303;
  static constexpr u32 kHitNoDamageFlag = 0x40000u;
  // The stage collision list the first push-out shape of variants 1-4 joins.
  static constexpr u32 kStageCollisionList = 0x80000000u;
  // The unit state word of an item still in the stage: init pending, active.
  static constexpr u32 kItemFromZoneFlag = 0x200u, kItemToZoneFlag = 0x1000u;

  // What a variant sets: the seat joint (by parameter for 6 and 9), the
  // item's yaw, the front's yaw in the box's frame, the camera set and
  // whether the first push-out shape joins the stage collision.
  struct VariantRow {
    s32 mItemJoint = -1;
    f32 mItemYaw = 0.0f;
    f32 mFrontAngle = 0.0f;
    s32 mCameraSet = 0;
    bool mbStageShape = false;
  };
  static VariantRow getVariantRow(u32 variant, s32 setArg);
  // Start eye, end eye and target in the box's frame.
  struct CameraSet {
    ZeVector3 mStart, mEnd, mTarget;
  };
  static const CameraSet& getCameraSet(s32 set);

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    uOmTreasureBox* getBox() const;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    ~cActWait() override { removePrompt(); }
    void start() override;
    void move() override;
    void end() override { removePrompt(); }
    void removePrompt();
    cAreaHit* mpZone = nullptr;
    cActionButton* mpPrompt = nullptr;
  };
  class cActOpen : public cActBase {
    ZE_DTI_DECLARE(cActOpen)
  public:
    ~cActOpen() override { removePrompt(); }
    void start() override;
    void move() override;
    void end() override;
    void removePrompt();
    u8 mStepNo = 0;
    cActionButton* mpPrompt = nullptr;
    f32 mTimer = 0.0f;

  private:
    void enablePrompt();
    void backToWait(uOmTreasureBox& box);
  };
  // The opening player's side: it stands, the box's camera shows the lid,
  // and the player is hidden in its own views.
  class cEventBase : public cEventAct {
    ZE_DTI_DECLARE(cEventBase)
  };
  class cEventOpen : public cEventBase {
    ZE_DTI_DECLARE(cEventOpen)
  public:
    void start() override;
    s32 eventMove() override;
    void end() override;
    uPlayer* getPlayer() const;
    uOmTreasureBox* getBox() const;
  };

  uOmTreasureBox();
  ~uOmTreasureBox() override;
  uOmTreasureBox(const uOmTreasureBox&) = delete;
  uOmTreasureBox& operator=(const uOmTreasureBox&) = delete;
  void init() override;
  void preDelete() override;
  void update() override;
  bool setResource(cResource* resource, s32 index) override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 2; }
  void onRequest(s32 n, s32 what, s32 arg) override;
  // Every member's side of the host's decision (the sender's included).
  void onNetEvent(s32 n, s32 what, s32 granted) override;
  bool getOmFlag() const override { return mOpened == 1; }

  VariantRow getVariantRow() const { return getVariantRow(getVariant(), mSetArg); }
  void collectItems();
  void releaseItems();
  void checkEmpty();
  // The first push-out shape entered into the stage collision for this frame.
  bool enterStageShape();
  void startOpenCamera(uCameraCtrl* camera);
  void stopOpenCamera(uCameraCtrl* camera);
  static s32 openCameraStep(void* data, uCameraCallback::Request* request);
  void setGlow(s32 number);
  static void onWaitPromptPress(cUnit* owner, s32 slot, s32 arg, s32 code, f32);
  static void onOpenPromptPress(cUnit* owner, s32 slot, s32 arg, s32 code, f32);

  u8 mOpened = 0;
  s32 mItemSerial = -1;
  // Items placed in the stage for this box: held by handle, so one taken or
  // deleted while the box waits is never read through a stale pointer.
  std::vector<cUnitHandle> mItemList;
  uCameraCallback::Handle mCamEntry = 0;
  f32 mCamTime = 0.0f;
  u8 mCamDone = 0;
  sCollision::Node mColNode;
  cHavok mBodySet;
  s32 mEffect = -1;  // the glow of variant 4 (an effect handle), -1 none
  s32 mGlowNumber = -1;
};

#define GW_TREASURE_BOX(name, kind)                \
  class name : public uOmTreasureBox {             \
    ZE_DTI_DECLARE(name)                           \
  public:                                          \
    static constexpr u32 kKindId = kind;           \
    const ResourceRow* getResourceTable() override; \
    u32 getResourceCount() override;               \
  };
GW_TREASURE_BOX(uOm088a, 0x06f00601u)
GW_TREASURE_BOX(uOm088b, 0x06f00602u)
GW_TREASURE_BOX(uOm088c, 0x06f00603u)
GW_TREASURE_BOX(uOm088d, 0x06f00604u)
GW_TREASURE_BOX(uOm094b, 0x06f00605u)
GW_TREASURE_BOX(uOm0921, 0x06f00606u)
GW_TREASURE_BOX(uOm091f, 0x06f00609u)
GW_TREASURE_BOX(uOm08f0, 0x06f0060au)
GW_TREASURE_BOX(uOm08f1, 0x06f0060bu)
GW_TREASURE_BOX(uOm08f2, 0x06f0060cu)
#undef GW_TREASURE_BOX
