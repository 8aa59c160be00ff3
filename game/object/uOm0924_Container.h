// The hoist containers of stage 500: each stands down or up, and a player
// raises or lowers it by the prompt at its control box or by shooting one
// of its control parts. Where it stands opens and closes path-finding links
// for the partner (rows of link spheres), and while it comes down it strikes
// what stands below. The partner's stage routine reads its lift state.
#pragma once

#include "core/math/ZeVector.h"
#include "game/flow/physics/cHavok.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/work/cAction.h"

class cAIPathFinding;

class cOmContainerAction_base : public cAction {
  ZE_DTI_DECLARE(cOmContainerAction_base)
public:
  void start() override;
  class uOm0924_Container* getContainer() const;
};
class cOmContainerAction_wait : public cOmContainerAction_base {
  ZE_DTI_DECLARE(cOmContainerAction_wait)
public:
  void start() override;
  void end() override;
};
class cOmContainerAction_waitUp : public cOmContainerAction_wait {
  ZE_DTI_DECLARE(cOmContainerAction_waitUp)
public:
  void start() override;
};
class cOmContainerAction_waitDown : public cOmContainerAction_wait {
  ZE_DTI_DECLARE(cOmContainerAction_waitDown)
public:
  void start() override;
};
class cOmContainerAction_liftUp : public cOmContainerAction_base {
  ZE_DTI_DECLARE(cOmContainerAction_liftUp)
public:
  void start() override;
  void move() override;
  void end() override;
};
class cOmContainerAction_liftDown : public cOmContainerAction_liftUp {
  ZE_DTI_DECLARE(cOmContainerAction_liftDown)
};
// Registered, in no table.
class cOmContainerAction_dummy : public cOmContainerAction_base {
  ZE_DTI_DECLARE(cOmContainerAction_dummy)
};

class uOm0924_Container : public uObjModel {
  ZE_DTI_DECLARE(uOm0924_Container)
public:
  static constexpr u32 kKindId = 0x06092400u;
  enum Act : s32 { kActWaitUp = 0, kActWaitDown = 1, kActLiftUp = 2, kActLiftDown = 3 };
  // What the host decides on a press: raise, lower, or nothing.
  enum Kind : s32 { kKindRaise = 0, kKindLower = 1, kKindRefused = 2 };
  enum LiftState : s32 { kStateDown = 0, kStateUp = 1, kStateMoving = 2 };
  static constexpr s32 kConfigNone = -1, kConfigNoLower = 3;
  static constexpr s32 kSphereNum = 17, kRowNum = 17;
  static constexpr f32 kSphereRadius = 80.0f;
  static constexpr u32 kBodyZoneFlags = 0x0B002030u;
  static constexpr u32 kBodyZoneBlock = cAreaHit::kResultPlayer | cAreaHit::kResultEnemy;
  static constexpr u32 kPromptZoneFlags = 0x0B200010u;
  static constexpr s32 kPromptKind = 33, kPromptMode = 1, kPromptCheck = 257, kPromptButton = 145;
  static constexpr f32 kItemHeight = 250.0f;
  static constexpr f32 kPushOffFrame = 120.0f, kStrikeFrom = 120.0f, kStrikeTo = 160.0f;
  static constexpr s32 kStrikeHitParam = 0x1E0021;
  static constexpr u32 kStrikeMask = 16;
  static constexpr u32 kShotIgnored = 0x200000u;
  static constexpr u8 kMotionFixed = 7;

  uOm0924_Container();
  ~uOm0924_Container() override;
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void preDelete() override;
  void moveAfter() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 8; }
  bool setResource(cResource* resource, s32 index) override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 4; }
  void moveObject() override;
  void onRequest(s32 player, s32 kind, s32 arg) override;
  void onNetEvent(s32 player, s32 kind, s32 arg) override;
  bool onDamage() override;
  using uObjModel::onDamage;

  s32 getLiftState() const { return mLiftState; }
  // No player or enemy found in the body zone, and a configuration that lowers.
  bool isLowerable() const;
  // The row's spheres (in the container's frame) handed to the path finder.
  void setLinkRow(s32 row, bool on);
  void setLinkRowIn(cAIPathFinding& finder, s32 row, bool on);
  // The spheres of a row: their numbers, and how many (rows 7-16 are empty).
  static u32 rowSpheres(s32 row, const s32** spheres);
  // The links of the configuration for a container that stands up or down.
  void setLinksFor(bool up);
  void openPrompt();
  void closePrompt();
  void setPushOut(bool on) { mObjAdj.setAllSkip(!on); }
  static void onPress(cUnit* owner, s32 slot, s32, s32, f32);

  s32 mLiftState = kStateDown;
  s32 mConfig = kConfigNone;
  cOmZoneRef mBodyZone;
  u8 mbOperable = 1;
  cOmZoneRef mPromptZone;
  cOmPromptRef mPrompt;
  u8 mbNoPrompt = 1;
  s32 mPromptSide = 0;
  cHavok mHavok;
  f32 mLinkSphereRad = kSphereRadius;
  ZeVector3 mLinkSpherePos[kSphereNum];
  // Requests naming no player of a slot or a kind the container does not take.
  u32 mDroppedRequests = 0;
};
