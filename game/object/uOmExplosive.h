// The explosive placed objects (kind 6, id 0x0018): barrels, tanks and
// charges on the physics object base that blow up when shot, touched or
// kicked. Their variant byte chooses what differs: the radii, the effects,
// how long the wreck stays and which broken look it keeps. A blast hurts
// through attack nodes 0-3 and pushes bodies through a sphere query of node
// 3's radius. Shots and blasts never push the explosive itself.
#pragma once

#include "geometry/ZeGeomRecords.h"
#include "game/object/uOmHavok.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"

class uOmExplosive : public uOmHavok {
  ZE_DTI_DECLARE(uOmExplosive)
public:
  enum Act : s32 { kActWait = 0, kActExplode = 1 };
  // The hit words of every explosive.
  static constexpr u32 kHitTarget = 31, kHitGroup = 64;
  // The blast's nodes: entries, value words and the radii variants 1, 2, 9
  // and 255 set up.
  static constexpr u32 kBlastNodeNum = 4;
  static constexpr s32 kBlastEntry[kBlastNodeNum] = {0x1E0001, 0x1E0003, 0x1E0002, 0x1E0004};
  static constexpr u32 kBlastValue[kBlastNodeNum] = {15, 0xFFFF09B0u, 15, 0xFFFF09B0u};
  static constexpr f32 kBlastRadius[kBlastNodeNum] = {500, 100, 800, 500};
  static constexpr u32 kBlastLateValue = 64;  // node 3 from the third explosion step
  static constexpr u32 kBlastNode = 3;        // the node whose sphere pushes bodies
  static constexpr u32 kNodeFlagMode9 = 0x20000;
  // The trip charge's (variant 4) contact nodes.
  static constexpr u32 kTripNode[2] = {4, 5};
  static constexpr u8 kTripNodeFlag = 0x10;
  // Variant 2 on stage 111: nodes 1 and 3 carry this contact value.
  static constexpr s32 kStageHeavyBlast = 111;
  static constexpr s32 kHeavyContactValue = 2000;
  static constexpr s32 kSeBlast = 11, kSeBrokenStays = 9;
  static constexpr f32 kWreckSeconds = 2.0f, kBrokenSoundSeconds = 8.5f;
  static constexpr u32 kFlagNoTrip = 0x800;     // a hit flag only the trip charge takes
  static constexpr u32 kFlagHeavyShot = 0x80000;  // lets weapon 334 through
  // The hit words' player status: an active player with this bit (and
  // without bit 0x1) trips no charge.
  static constexpr u32 kStatusNoTrip = 0x40000, kStatusNoTripClear = 0x1;

  uOmExplosive() { setHitMasks(kHitTarget, kHitGroup); }
  ~uOmExplosive() override;
  uOmExplosive(const uOmExplosive&) = delete;
  uOmExplosive& operator=(const uOmExplosive&) = delete;

  void init() override;
  void preDelete() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 2; }
  // Shots and blasts do not push explosives.
  void onHavokImpulse(phys::Handle, const ZeVector3&, const ZeVector3&, cUnit*, bool) override {}
  bool onDamage() override;
  using uObjModel::onDamage;
  bool getOmFlag() const override { return mbExploded != 0; }
  void forceBreak() override { setBrokenState(); }

  // The joint the stored pose goes on; -1 for none.
  virtual s32 getPoseJoint() const { return -1; }
  // The destroyed look a used placement or a script's break gives.
  virtual void setBrokenState() {}

  // Weapon ids (bits 8-23 of the kind word) whose shots no explosive takes;
  // 334 passes only with kFlagHeavyShot.
  static bool isRefusedWeapon(u32 attackerKindId, u32 hitFlags);
  // The refusals every damage path shares: no fresh record, and the weapon
  // list. The record, or null when refused.
  const DmgInfo* freshHit() const;
  // The explosion's sound, effect and blast sphere, and the hiding.
  void applyStoredPose();
  // The position and Euler angles, and out = position + offset turned by them.
  void localToWorld(ZeVector3* out, ZeVector3* angles, const ZeVector3& offset) const;
  // Arms node n with an entry and a value word.
  void armNode(u32 n, s32 entry, u32 value);
  // The blast: a sphere query of node 3's radius at the position.
  void queueBlast();
  // Variant 10's block of the navigation mesh under push-out box 0.
  bool setNavBlock(bool on);

  // The pose the placement record gives (position in world space, angles in
  // radians) for the pose joint.
  ZeVector3 mStoredPos{0, 0, 0};
  ZeVector3 mStoredAngle{0, 0, 0};
  u8 mbExploded = 0;
  // The navigation block box of variant 10 and whether one is set.
  ZeOBB mNavBox;
  u8 mbNavBoxSet = 0;
};

class uOmExplosive_cActBase : public cAction {
  ZE_DTI_DECLARE(uOmExplosive_cActBase)
public:
  uOmExplosive* getExplosive() const;
};
class uOmExplosive_cActWait : public uOmExplosive_cActBase {
  ZE_DTI_DECLARE(uOmExplosive_cActWait)
public:
  void start() override;
  void move() override;
};
class uOmExplosive_cActExplode : public uOmExplosive_cActBase {
  ZE_DTI_DECLARE(uOmExplosive_cActExplode)
public:
  void start() override {
    for (u8& b : mStep) b = 0;
    mTimer = 0.0f;
  }
  void move() override;
  f32 mTimer = 0.0f;
};
class uOm08c8_cActWait2 : public uOmExplosive_cActWait {
  ZE_DTI_DECLARE(uOm08c8_cActWait2)
public:
  void move() override;
  void end() override;
};

// The per-id classes: the class record and the resource table.
#define GW_EXPLOSIVE_TABLE                          \
  const ResourceRow* getResourceTable() override; \
  u32 getResourceCount() override;
class uOm0886 : public uOmExplosive {
  ZE_DTI_DECLARE(uOm0886)
public:
  GW_EXPLOSIVE_TABLE
};
class uOm08ba_Fix : public uOmExplosive {
  ZE_DTI_DECLARE(uOm08ba_Fix)
public:
  GW_EXPLOSIVE_TABLE
};
// The trip charge (variant 4): a touch sets it off.
class uOm0017 : public uOmExplosive {
  ZE_DTI_DECLARE(uOm0017)
public:
  GW_EXPLOSIVE_TABLE
  void init() override;
  s32 getPoseJoint() const override { return 1; }
};
// The breakable piece (variant 9): swaps to its broken look and stays.
class uOm0957 : public uOmExplosive {
  ZE_DTI_DECLARE(uOm0957)
public:
  GW_EXPLOSIVE_TABLE
  void setBrokenState() override;
};
// The barrel that blocks navigation while intact (variant 10) and stays.
class uOm08c8 : public uOmExplosive {
  ZE_DTI_DECLARE(uOm08c8)
public:
  GW_EXPLOSIVE_TABLE
  const ActionRow* getActionTable() override;
  static constexpr f32 kNavBoxDrop = 20.0f;
};

// The venting tank (variant 5): vents every 3 s, falls when hit, then burns
// for 5 s.
class uOm0933 : public uOmExplosive {
  ZE_DTI_DECLARE(uOm0933)
public:
  GW_EXPLOSIVE_TABLE
  enum Act : s32 { kActWait = 0, kActExplode = 1, kActFall = 2, kActBurnt = 3 };
  enum State : u32 { kIntact = 0, kExploded = 1, kFalling = 2 };
  static constexpr f32 kVentSeconds = 3.0f, kBurnSeconds = 5.0f, kHissSeconds = 2.0f / 3.0f;
  static constexpr f32 kNavDrop = 50.0f;
  ~uOm0933() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 4; }
  bool onDamage() override;
  void setBrokenState() override { requestAction(kActBurnt, kNetFlagLocal); }
  void stopEffect();
  s32 mEffect = -1;
  u32 mState = kIntact;
  f32 mSoundTimer = 0.0f;
};

// The burning object (variant 6): burns out when hit.
class uOm0934 : public uOmExplosive {
  ZE_DTI_DECLARE(uOm0934)
public:
  GW_EXPLOSIVE_TABLE
  enum Act : s32 { kActWait = 0, kActBurning = 1, kActBurnt = 2 };
  static constexpr f32 kBurnFrames = 400, kBurnStartFrames = 20, kBurnSoundFrame = 360;
  static constexpr u32 kNavBurnBit = 0x200000;
  static constexpr f32 kNavDrop = 10.0f;
  ~uOm0934() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 3; }
  bool onDamage() override;
  // The damage before the action step.
  void stepActionHook() override;
  void setBrokenState() override { requestAction(kActBurnt, kNetFlagLocal); }
  // The colour factor at a burn time (frames).
  static f32 burnColourAt(f32 frames);
  void markBurnNav(bool set);
  void stopEffect();
  s32 mEffect = -1;
};

class uOm0933_cActWait : public uOmExplosive_cActBase {
  ZE_DTI_DECLARE(uOm0933_cActWait)
public:
  void start() override;
  void move() override;
  f32 mTimer = 0.0f;
};
class uOm0933_cActFall : public uOmExplosive_cActBase {
  ZE_DTI_DECLARE(uOm0933_cActFall)
public:
  void start() override;
  void move() override;
};
class uOm0933_cActExplode : public uOmExplosive_cActBase {
  ZE_DTI_DECLARE(uOm0933_cActExplode)
public:
  void start() override;
  void move() override;
  f32 mTimer = 0.0f;
  u8 mbFinished = 0;
  u32 mFrames = 0;
};
class uOm0934_cActWait : public uOmExplosive_cActBase {
  ZE_DTI_DECLARE(uOm0934_cActWait)
public:
  void start() override;
  void move() override;
  f32 mTimer = 0.0f;
};
class uOm0934_cActBurning : public uOmExplosive_cActBase {
  ZE_DTI_DECLARE(uOm0934_cActBurning)
public:
  void start() override;
  void move() override;
  f32 mTime = 0.0f;  // frames
  u8 mbSoundPlayed = 0;
};
class uOm0934_cActBurnt : public uOmExplosive_cActBase {
  ZE_DTI_DECLARE(uOm0934_cActBurnt)
public:
  void start() override;
};

// ---- Hanging and kicked explosives (uOmExplosiveFell.cpp)

class cActionButton;
class cAreaHit;

// An explosive hanging under a prompt zone: a player drops it (from the side
// nearer the placement unit (0, 0)); it falls, lies, and explodes when hit.
class uOmExplosive_Fell : public uOmExplosive {
  ZE_DTI_DECLARE(uOmExplosive_Fell)
public:
  enum Act : s32 { kActWait = 0, kActExplode = 1, kActLetFall = 2, kActFall = 3, kActFallen = 4, kActFallAlt = 5,
                   kActExplodeAlt = 6 };
  // Bits of the extra bit byte.
  static constexpr s32 kBitFallen = 7, kBitMirrored = 6, kBitAltExplode = 5;
  static constexpr u32 kZoneFlags = 0x3200010;
  static constexpr s32 kButton = 33, kPromptId = 0x101, kPromptArt = 17;
  static constexpr f32 kSpotX = 13.456f, kSpotZ = -100.0f;
  static constexpr u32 kStatusSkip = 0x600;  // main system status flags that hold it
  static constexpr u32 kAltNode = 5;

  uOmExplosive_Fell() = default;
  ~uOmExplosive_Fell() override;
  void init() override;
  void preDelete() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 7; }
  void update() override;
  void stepActionHook() override;
  bool onDamage() override;
  void onRequest(s32 player, s32 what, s32 arg) override;
  void onNetEvent(s32 player, s32 what, s32 arg) override;
  void setAltExplode(bool on) { setSubFlag(kBitAltExplode, on); }
  static void onPress(cUnit* owner, s32 slot, s32, s32, f32);
  static bool isHeld();
  void removeZone();

  cAreaHit* mpZone = nullptr;
};
class uOm08ba : public uOmExplosive_Fell {
  ZE_DTI_DECLARE(uOm08ba)
public:
  GW_EXPLOSIVE_TABLE
};
class uOm08d8 : public uOmExplosive_Fell {
  ZE_DTI_DECLARE(uOm08d8)
public:
  GW_EXPLOSIVE_TABLE
};

// The explosive a player kicks over (variant 7): it explodes where it lands.
class uOm08db : public uOmExplosive {
  ZE_DTI_DECLARE(uOm08db)
public:
  GW_EXPLOSIVE_TABLE
  enum Act : s32 { kActWait = 0, kActFall = 1, kActExplode = 2 };
  static constexpr s32 kPromptArt = 177;
  static constexpr u32 kLoopEffectSet = 20;
  ~uOm08db() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 3; }
  void onRequest(s32 player, s32 what, s32 arg) override;
  void onNetEvent(s32 player, s32 what, s32 arg) override;
  static void onPress(cUnit* owner, s32 slot, s32, s32, f32);
  void stopLoop();
  s32 mEffect = -1;
  u8 mbKickDone = 0;
  ZeVector3 mFallStart{0, 0, 0};
};

class uOmExplosive_Fell_cActBase : public cAction {
  ZE_DTI_DECLARE(uOmExplosive_Fell_cActBase)
public:
  uOmExplosive_Fell* getFell() const;
};
class uOmExplosive_Fell_cActWait : public uOmExplosive_Fell_cActBase {
  ZE_DTI_DECLARE(uOmExplosive_Fell_cActWait)
public:
  void start() override;
  void move() override;
  void end() override;
  cActionButton* mpPrompt = nullptr;
};
class uOmExplosive_Fell_cActLetFall : public uOmExplosive_Fell_cActBase {
  ZE_DTI_DECLARE(uOmExplosive_Fell_cActLetFall)
public:
  void start() override;
};
class uOmExplosive_Fell_cActFall : public uOmExplosive_Fell_cActBase {
  ZE_DTI_DECLARE(uOmExplosive_Fell_cActFall)
public:
  void start() override;
  void move() override;
  void end() override;
};
class uOmExplosive_Fell_cActFallen : public uOmExplosive_Fell_cActBase {
  ZE_DTI_DECLARE(uOmExplosive_Fell_cActFallen)
public:
  void start() override;
  void move() override;
};
class uOm08db_cActWait : public uOmExplosive_cActBase {
  ZE_DTI_DECLARE(uOm08db_cActWait)
public:
  void start() override;
  void move() override;
  void end() override;
  cActionButton* mpPrompt = nullptr;
  cAreaHit* mpZone = nullptr;
};
class uOm08db_cActFall : public uOmExplosive_cActBase {
  ZE_DTI_DECLARE(uOm08db_cActFall)
public:
  void start() override;
  void move() override;
};
class uOm08db_cActExplode : public uOmExplosive_cActBase {
  ZE_DTI_DECLARE(uOm08db_cActExplode)
public:
  void start() override {
    for (u8& b : mStep) b = 0;
    mTimer = 0.0f;
  }
  void move() override;
  f32 mTimer = 0.0f;
};

// The player's side of the drop and the kick: the player held for the
// event, moved to its spot at the object, then playing the object's motion.
class uPlayer;
class cOmExplosiveEventPL : public cEventAct {
  ZE_DTI_DECLARE(cOmExplosiveEventPL)
public:
  static constexpr f32 kPlaceRate = 0.1f;
  static constexpr u32 kPlMotionList = 15, kPlMotionBase = 0x0F00;
  void start() override;
  uPlayer* getPlayer() const;
  uOmExplosive* getExplosive() const;
  // Steps 0 and 1: the move to the spot in the object's frame; true on arrival.
  bool place(const ZeVector3& spot);
  // The object's player motions in the player's list slot 15, motion 0x0F00
  // plus the character flag.
  void playObjectMotion(u32 attr);
  cPosHokan mHokan;
};
class cOm08baEventPL_ActFall : public cOmExplosiveEventPL {
  ZE_DTI_DECLARE(cOm08baEventPL_ActFall)
public:
  s32 eventMove() override;
  void end() override;
};
class cOm08dbEventPL_ActKick : public cOmExplosiveEventPL {
  ZE_DTI_DECLARE(cOm08dbEventPL_ActKick)
public:
  static constexpr ZeVector3 kSpot[2] = {ZeVector3(30, 0, -128.131f), ZeVector3(0, 0, -138.131f)};
  s32 eventMove() override;
};
#undef GW_EXPLOSIVE_TABLE
