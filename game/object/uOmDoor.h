// The hinged door of the stages: a family of 32 kinds (one class per
// variant, differing only in their files), with the door's flag word, state
// byte, lock and attachment, the co-op host's decision on a player's press,
// and the services enemy intelligence, stage code and the scenario orders
// call. The door stands at its position facing +z of its yaw.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/object/uOmHavok.h"
#include "game/pawn/work/cAction.h"
#include "geometry/collision/sCollisionNode.h"

class cActionButton;
class cAreaHit;
class uOmCoopBox;
class uOmLock;
class uPlayer;
class uEnemy;
class cFSMOrder;

class uOmDoor : public uOmHavok {
  ZE_DTI_DECLARE(uOmDoor)
public:
  static constexpr u8 kDoorSolid = 0x8;
  uOmDoor();
  ~uOmDoor() override;
  // The door's scripted-order set, a cFSMOrderDoor bound to it.
  cFSMOrder* createFsmOrder() override;
  // The door family's per-frame update, run by the manager on request.
  // The manager calls it for a door whose attachment is pending: it is
  // the attachment's apply step (applyAttachment).
  virtual void updateDoor();

  // Bit kDoorSolid while closed collision is on: the closed leaf blocks
  // rays and is entered into the collision lists each frame.
  u8 mDoorState = kDoorSolid;
  u8 mDoorUpdateRequest = 0;  // the attachment is pending
  u32 mDoorUpdateCount = 0;

  // ---- Enemy breaking and opening (begin)
  // The door stands at its position facing +z of its yaw; its back side is
  // the half-space behind that face.
  virtual bool isBackSide(const ZeVector3& position) const;
  // The enemy's stand pose on the given side (1: back): getStandPose from
  // the point, 1 when found, else 0.
  virtual s32 onEnemyBreak(ZeVector3* outPos, ZeVector3* outAngle, bool side) const;
  // Refused (false) for a dead or sealed door, one not closed, a secondary
  // leaf without its primary or a leaf already reserved; else the enemy's
  // opening (row 9, or 10 without motion), or its banging (row 15) when an
  // intact co-op box blocks an unlocked door; true.
  virtual bool requestOpenByEnemy(cUnit* enemy, s32 withoutMotion);
  // The same refusals, then row 15 with the enemy.
  bool requestBangByEnemy(cUnit* enemy);
  // Tells the linked partner door to open (counted until doors link).
  // The scenario's lock side -1: the mounted lock is released.
  virtual void openLinkedDoor();
  // The variant byte of the door's class id (9, 15, 17 and 23 break under enemy 22).
  u8 getVariantByte() const { return u8(getDTI()->getId() & 0xffu); }
  u8 mbBroken = 0;
  // The leaf's state: 1 closed, 2 and 6 open (the door's own actions keep it).
  enum OpenState : u8 { kOpenClosed = 1, kOpenOpen = 2, kOpenWide = 6 };
  u8 mOpenState = kOpenClosed;  // the state byte (kState* below)
  // The side (0 or 1) a co-op box's push probe compares with.
  u8 mDoorSide = 0;
  bool isOpen() const { return mOpenState == kOpenOpen || mOpenState == kOpenWide; }
  u32 mEnemyOpenCount = 0;
  u32 mLinkedOpenCount = 0;
  // Enemy 20 breaks a live, closed, breakable door (isBreakableClosed).
  bool isEnemyBreakable() const;
  // ---- Enemy breaking and opening (end)

  // ---- Enemy passage (begin)
  // Attribute word bits: blocked (the door opens only by its blocked
  // opening), and enemies may break it.
  static constexpr u32 kAttrBlocked = 0x8, kAttrEnemyBreak = 0x20;
  // Sides of the door for the box search: behind, in front, either.
  enum Side : s32 { kSideBack = 0, kSideFront = 1, kSideBoth = 2 };
  // This door or its linked door is broken.
  bool isBroken() const;
  // The door is locked, or an intact co-op box stands in one of its test
  // boxes; false for no door.
  static bool isBlocked(const uOmDoor* door);
  // The intact co-op box in the front test box (kSideFront), the back one
  // (kSideBack), or the front one first and then the back one (kSideBoth).
  uOmCoopBox* findBlockingBox(s32 side) const;
  static constexpr s32 kActEnemyPass = 15, kActEnemyOpen = 9;
  // The enemy's banging (requestBangByEnemy).
  virtual bool requestPassByEnemy(cUnit* enemy) { return requestBangByEnemy(enemy); }
  u32 mDoorAttr = kFlagInit;  // the flag word (kFlag* below)
  cUnitRef<uOmDoor> mpLinkedDoor;
  s32 mDoorAction = 0;  // the door action requested last (0: none)
  u32 mEnemyPassCount = 0;
  // ---- Enemy passage (end)

  // ---- What the scripted door orders reach (begin)
  // The sealed byte, the lock (side and the lock's offset on the leaf) and
  // a barring object (valve 2162, bolt 2207: id, variant, facing).
  // The lock side (1 front, 2 back) and the lock's offset on the leaf; the
  // lock is mounted at the next attachment step.
  void setLock(u32 side, const ZeVector3& offset);
  // A barring object (id, variant, facing) mounted at the next attachment
  // step.
  void setGimmick(s32 id, s32 mode, u8 side);
  void setAttachment(s32 id, s32 variant, u8 facing) { setGimmick(id, variant, facing); }
  // Kills the attachment and clears its flags.
  void removeAttachment();
  uObjModel* getAttachment() const { return mpAttachment.get(); }
  bool hasAttachment() const { return mpAttachment.get() != nullptr; }
  // An attachment (a barring object) is mounted.
  virtual bool hasHolder() const { return hasAttachment(); }
  u8 mbSleep = 0;  // sealed: the door cannot be used
  u8 mLock = 0;  // the lock side: 0 none, 1 front, 2 back
  ZeVector3 mLockOfs{0, 0, 0};
  s32 mGimmickId = 0;
  s32 mGimmickMode = 0;
  u8 mGimmickSide = 0;
  // The lock word a stage script sets (0x100000 and 0x300000 are the ones
  // in use); the door kinds read it.
  u32 mLockWord = 0;
  // ---- What the scripted door orders reach (end)

  // ---- The family (begin)
  // Flag word bits.
  static constexpr u32 kFlagUsable = 0x1, kFlagAutoClose = 0x2, kFlagLeaf = 0x4, kFlagLocked = 0x8,
                       kFlagBreakable = 0x20, kFlagSwingHits = 0x40, kFlagValve = 0x100, kFlagBolt = 0x200,
                       kFlagFacingFront = 0x1000, kFlagPrimary = 0x10000, kFlagSecondary = 0x20000;
  static constexpr u32 kFlagInit = kFlagUsable | kFlagAutoClose | kFlagSwingHits;
  // State byte values beyond OpenState.
  static constexpr u8 kStateClosing = 3, kStateOpening = 4;
  // Status bits kept in the engaged-player byte's family half.
  static constexpr u8 kStatusDead = 0x80, kStatusLockGone = 0x40;
  static constexpr u32 kObjectId = 0x1000;
  static constexpr u32 kKindBase = 0x06100000u;
  static constexpr s32 kModeDouble = 9;
  // The object actions' rows.
  enum Row : s32 {
    kRowOpenWait = 0, kRowClosedWait = 1, kRowOpenForGood = 2,
    kRowHand = 3, kRowHandBoth = 4, kRowHandFollow = 5,
    kRowKick = 6, kRowKickBoth = 7, kRowKickFollow = 8,
    kRowEnemyOpen = 9, kRowAutoOpen = 10, kRowClose = 11,
    kRowMiss = 12, kRowMissBoth = 13, kRowMissFollow = 14,
    kRowBang = 15, kRowBreak = 16, kRowDead = 17, kRowNum = 18
  };
  // Request kinds and the host's opening kinds.
  enum RequestKind : s32 { kRequestPress = 0, kRequestKick = 1 };
  enum OpenKind : s32 { kOpenHand = 0, kOpenKick = 1, kOpenMiss = 2 };
  // A blow's points on a lock or a co-op box.
  static constexpr s32 kBlowPoints = 150, kBlowPointsLight = 50;
  static constexpr u32 kLockAttachId = 0x0014, kValveAttachId = 0x0872, kBoltAttachId = 0x089f;
  // The co-op-box test boxes: half size, and the lower corners on side 0
  // (front) and side 1 (back), in the door's frame.
  static constexpr f32 kBoxHalf[3] = {120.0f, 100.0f, 50.0f};
  static constexpr f32 kBoxFront[3] = {80.0f, -50.0f, -100.0f};
  static constexpr f32 kBoxBack[3] = {80.0f, -50.0f, 0.0f};

  // The host's answer to a prompt press, from what the host found: the
  // leaves granted (bits 0 primary or single door, 1 secondary), the box
  // bits, whether the door is locked and whether the lock or the box gives
  // way to a blow.
  struct GrantIn {
    u8 mGranted = 0;
    u8 mBoxBits = 0;
    bool mbLocked = false;
    bool mbLockBreaks = false;
    bool mbBoxBreaks = false;
  };
  struct GrantOut {
    s32 mKind = kOpenHand;
    u8 mMask = 0;
    u8 mRelease = 0;  // granted bits given back (a blocked leaf)
  };
  static GrantOut decideGrant(const GrantIn& in);
  // The leaves a press asks for: its own leaf (argument 0 primary or single
  // door, 1 secondary), both from the centre zone; a peer's argument past 1
  // asks for nothing.
  static u8 wantedMask(s32 argument, bool inCentre);
  // The row a carried-out answer requests on a leaf: by kind, the locked
  // door's miss being the both-leaves miss; -1 for a kind past 2.
  static s32 rowOfAnswer(s32 kind, bool both, bool locked);

  bool isDoorDead() const { return mbBroken || (mPlayerMask & kStatusDead); }
  bool isLocked() const { return (mDoorAttr & kFlagLocked) != 0; }
  bool isBreakable() const { return (mDoorAttr & kFlagBreakable) != 0; }
  static bool isBreakableVariant(u32 variant) {
    return variant == 0x00 || variant == 0x0b || variant == 0x0c || variant == 0x2e;
  }
  bool isSecondary() const { return (mDoorAttr & kFlagSecondary) != 0; }
  bool isLeaf() const { return (mDoorAttr & kFlagLeaf) != 0; }
  // The leaf whose requests, lock and shared bits count: the primary of a
  // secondary leaf, else this door.
  uOmDoor* getPrimary();
  // A request made through the primary leaf: a press names the caller's
  // leaf (1 for the secondary), a kick both leaves (3) unless its argument
  // is the one-leaf kick (6), then the caller's own leaf bit; other kinds
  // pass their argument.
  void requestForLeaf(s32 playerNo, s32 kind, s32 argument);
  // This door's or its linked leaf's sealed byte.
  bool isSealed() const;
  // Not dead, breakable and closed.
  bool isBreakableClosed() const;
  // The lock whose life and blows count (through the primary), when its
  // unit is waiting for init or active.
  uOmLock* getLiveLock();
  // Blows on the lock: the host takes the points when `apply` is set and
  // the actor's side (mirrored on a secondary leaf) is the lock's side;
  // then the lock shakes while it has life, else drops.
  void hitLock(s32 points, bool apply);
  // The same side test from a player's position; true when the lock's
  // life is at most the points.
  bool wouldLockBreak(s32 points, const ZeVector3& from);
  // The lock on the front (side 0) matches lock side 1, the back lock side 2.
  static bool sideMatchesLock(u8 side, s32 lockSide) {
    return (side == 0 && lockSide == 1) || (side == 1 && lockSide == 2);
  }
  // Mounts the lock of the pending lock side; false when nothing mounted.
  bool createLock();
  // The scenario's lock side -1: the mounted lock loses its life and drops.
  void releaseLock();
  // Pending attachment: a lock (id 0x0014) is mounted; another id replaces
  // the barring object (crank 0x0872 variant 2, bolts 0x089f) and seals the
  // door.
  void applyAttachment();
  // The per-frame step's lock check: a lock that is gone unlocks the door
  // for good (status bit 6, never mounted again).
  void checkLockGone();
  // The host's decision on a prompt press (kind 0) and the pass-through of
  // other kinds; carried out at once offline, sent in a session.
  void onRequest(s32 playerNo, s32 kind, s32 argument) override;
  // Carries out an answer on every member.
  void onRequest2(s32 playerNo, s32 kind, s32 mask);
  void onNetEvent(s32 playerNo, s32 kind, s32 mask) override { onRequest2(playerNo, kind, mask); }
  void init() override;
  // The per-frame step: actions, damage, lock and attachment checks,
  // navigation marks, body follow, the secondary leaf's drawing, closed
  // collision, a dead door's players.
  void moveObject() override;
  void moveAfter() override;
  // A door stands where it is placed (its leaves turn on its joints): the
  // push-out of its own closed collision, which it enters in the stage
  // collision every frame, carried it off 40 units a frame.
  void applyMove() override {}
  void initRenderFlags() override;
  // Row 0 or 1 of a dead door becomes the break (cause 0, side 1).
  bool requestAction(s32 no, u32 netFlags = 0, cUnit* partner = nullptr, s32 priority = -1, s32 spare = 0) override;
  void cancelAction() override {}
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kRowNum; }
  // Panels knocked out by impulses (breakable doors only).
  void onHavokImpulse(phys::Handle body, const ZeVector3& impulse, const ZeVector3& point, cUnit* source,
                      bool atPoint) override;
  // Enemies and heavy hits break a breakable door at once.
  bool onDamage() override;
  using uObjModel::onDamage;

  // ---- Services of the actions and events (uOmDoorActions.cpp)
  static constexpr u32 kMotionAttrRun = 0x44, kMotionAttrHeld = 0x10, kMotionAttrHeldRun = 0x50,
                       kMotionAttrKick = 4;
  enum Motion : u32 { kMotionClosed = 0, kMotionOpen = 2, kMotionHand = 4, kMotionForced = 6,
                      kMotionMiss = 8, kMotionClosing = 10 };
  enum Se : s32 { kSeHand = 0, kSeClose = 2, kSeForced = 7, kSeBreak = 11, kSePanel = 12, kSeBlow = 16 };
  // Motion `index` plus the actor side with blend 0 and speed 1; a motion
  // that cannot play counts as ended at once.
  void playDoorMotion(u32 index, u32 attr = kMotionAttrRun, f32 frame = 0.0f);
  bool isDoorMotionEnded() const;
  f32 getDoorMotionFrame() const;
  void setDoorMotionAttr(u32 attr);
  // The running motion's event bit (bit 0 of its first sequence).
  bool isDoorMotionEventBit() const;
  void playDoorSe(s32 n);
  void setClosedCollision(bool on);
  bool isClosedCollision() const { return (mDoorState & kDoorSolid) != 0; }
  // Attack nodes 0-2 on (value 0x1e0008, hit entry 16) with flag 0x40.
  void setSwingAttack(bool on);
  static constexpr u32 kSwingAttackValue = 0x1e0008;
  static constexpr s32 kSwingHitEntry = 16;
  // The host closes an open door with flag 0x2 when nobody is in its
  // doorway (nor the live linked leaf's) and the camera is not in an event.
  bool shouldAutoClose();
  // The intact co-op box (front box first) would reach life 0 after 150
  // (kind 0) or 50 (kind 1) points; pushBlockingBox deals them to a usable
  // one.
  bool wouldBoxBreak(s32 kind);
  void pushBlockingBox(s32 kind);
  // The stand pose at joint 1 (false without one), on the side, facing the
  // door, at the actor's own height (pos is in/out).
  bool getStandPose(ZeVector3& pos, ZeVector3& angle, u8 side) const;
  // The offset of the stand pose by the double-leaf mode and side, +30 z on
  // the valve's side; the rest of getStandPose around it.
  static ZeVector3 standOffsetOf(s32 doubleMode, u8 side, bool valveSide);
  // The break: status bit 7, life 0, cause and side, row 16.
  void breakDoor(s32 cause, u8 side, u32 netFlags);
  // The prompts' answers.
  static void onButtonPress(cUnit* owner, s32 slot, s32 first, s32 second, f32 third);
  static void onKickButtonPress(cUnit* owner, s32 slot, s32 value, s32 second, f32 third);
  static s32 canPlayerUseTest(cUnit* owner, s32 slot, s32 argument);
  static bool canPlayerUse(cUnit* door, s32 playerNo);
  static constexpr s32 kPromptKind = 0x21, kPromptMode = 3, kPromptCheck = 0x101, kPromptMessage = 2;
  static constexpr s32 kKickPromptKind = 2, kKickPromptMode = 0, kKickPromptCheck = 0x101,
                       kKickPromptMessage = 0x100, kKickValueOne = 6, kKickValueBoth = 7;
  // The actor is in (or about to start) an event action.
  static bool runsEvent(const uPawn& actor);
  // The closed-wait step's navigation marks: written only when blocked
  // changes or a request is pending.
  void updateNavigation();
  bool isBlockedNow() const;
  // The leaf's bit of the shared reservation; a door of no work id (no
  // shared slot: a test's or a tool's) has nothing to share and grants it.
  bool reserveLeaf(s32 n);
  u32 mNavWrites = 0;  // navigation marks written (counted for tools)
  // Area hits: prompt zone, doorway zone, centre zone.
  static constexpr u32 kAreaFlags[3] = {0x3100010, 0x3000030, 0x3100010};
  cAreaHit* mpArea[3] = {};
  void removeAreas();
  u8 mImpact = 0;        // raised by the actor's event at its blow or push
  s32 mBreakCause = 0;   // 0 request or kick, 1 impulses
  s32 mBreakSide = 0;
  u8 mEngagedEnemy = 0;  // an enemy bangs on the door
  u8 mbNoMotion = 0;     // the running motion could not play
  sCollision::Node mCollNode;
  s32 mbNodeUsed = 0;
  // The 11 files of a kind by its variant byte (null for a variant that
  // is no door kind).
  static constexpr u32 kResourceNum = 11;
  static const ResourceRow* filesOf(u32 variant);
  cUnitRef<uOmLock> mpLock;
  cUnitRef<uObjModel> mpAttachment;
  u8 mbAttachmentMounted = 0;
  void createPartner();
  s32 mDoubleMode = 0;
  s32 mLostPanels = 0;
  u32 mNavBits = 0;
  u8 mbBlockedLast = 0;
  s32 mNavRequest = 0;
  u8 mbKickArmed = 0;
  // Where the host's last answer went (kind, mask), for tests and traces.
  s32 mLastAnswerKind = -1;
  s32 mLastAnswerMask = -1;
  // ---- The family (end)
};

// The 32 kinds: a class each, the family's behaviour, their own files.
#define GW_DOOR_KINDS(X)                                                                                         \
  X(1000) X(1001) X(1003) X(1004) X(1005) X(1009) X(100a) X(100b) X(100c) X(100f) X(1011) X(1012) X(1013) X(1014) \
  X(1015) X(1017) X(1018) X(1019) X(101b) X(101d) X(101e) X(101f) X(1023) X(1024) X(1025) X(1026) X(1027)         \
  X(1028) X(1029) X(102a) X(102b) X(102e)

#define GW_DOOR_KIND_CLASS(n)                                          \
  class uOm##n : public uOmDoor {                                      \
    ZE_DTI_DECLARE(uOm##n)                                             \
  public:                                                              \
    static constexpr u32 kKindId = uOmDoor::kKindBase | (0x##n##u & 0xffu); \
    const ResourceRow* getResourceTable() override;                    \
    u32 getResourceCount() override { return uOmDoor::kResourceNum; } \
  };
GW_DOOR_KINDS(GW_DOOR_KIND_CLASS)

// ---- The door's object actions (uOmDoorActions.cpp). The common start
// clears the step bytes and takes the owner as the door; the actor is the
// partner, taken only when it is of the class the action names.
class cOmDoorAction : public cAction {
  ZE_DTI_DECLARE(cOmDoorAction)
public:
  void start() override;
  uOmDoor* getDoor() const { return mpDoor.get(); }
  uPlayer* getPlayerActor() const;
  uEnemy* getEnemyActor() const;
  // The start of a player's row (hand, kick, rattle): argument 1 asks the
  // linked leaf for `followRow` with the player, the side comes from the
  // player, and unless this is a follower leaf (argument 2) the player
  // starts `event`. Answers the player (null without one).
  uPlayer* startForPlayer(s32 followRow, ZeDTI& event);
  // Step 0 of a row that waits on its actor: true once the door's impact
  // byte is set or the actor's event has ended (a follower leaf waits on
  // the impact alone); the linked leaf of argument 1 then gets its impact.
  bool awaitImpact(const uPawn& actor);
  // The move of a player's row up to its own part: false without a player
  // (the door goes to `row`) or while step 0 waits; `impactNow` is true on
  // the frame step 0's wait ends.
  bool playerRowGoes(s32 row, bool& impactNow);
  // The forced opening without actor motion (enemy, by itself): impact 0,
  // opening, motion 6 with `attr`, closed collision off; and its step:
  // sound 7 once at frame 28, row 0 when the motion ends.
  void startForcedOpen(u32 attr);
  void moveForcedOpen();
  cUnitRef<uOmDoor> mpDoor;
};
class cOmDoorActWait : public cOmDoorAction {
  ZE_DTI_DECLARE(cOmDoorActWait)
public:
  ~cOmDoorActWait() override;
  void start() override;
  void move() override;
  void end() override;
  void removePrompts();
  cActionButton* mpPrompt[4] = {};
};
class cOmDoorActOpenHand : public cOmDoorAction {
  ZE_DTI_DECLARE(cOmDoorActOpenHand)
public:
  void start() override;
  void move() override;
};
class cOmDoorActOpenKick : public cOmDoorAction {
  ZE_DTI_DECLARE(cOmDoorActOpenKick)
public:
  void start() override;
  void move() override;
};
class cOmDoorActOpenEM : public cOmDoorAction {
  ZE_DTI_DECLARE(cOmDoorActOpenEM)
public:
  void start() override;
  void move() override;
};
class cOmDoorActOpenAuto : public cOmDoorAction {
  ZE_DTI_DECLARE(cOmDoorActOpenAuto)
public:
  void start() override;
  void move() override;
};
class cOmDoorActClose : public cOmDoorAction {
  ZE_DTI_DECLARE(cOmDoorActClose)
public:
  void move() override;
};
class cOmDoorActMiss : public cOmDoorAction {
  ZE_DTI_DECLARE(cOmDoorActMiss)
public:
  void start() override;
  void move() override;
};
class cOmDoorActBang : public cOmDoorAction {
  ZE_DTI_DECLARE(cOmDoorActBang)
public:
  void start() override;
  void move() override;
};
class cOmDoorActBreak : public cOmDoorAction {
  ZE_DTI_DECLARE(cOmDoorActBreak)
public:
  static constexpr f32 kFallSeconds = 2.0f, kVanishSeconds = 5.0f;
  static constexpr u32 kUnitFlagBreaking = 0x200000;
  static constexpr u32 kFilterBreak = 1, kFilterFallen = 4;
  void start() override;
  void move() override;
  f32 mTimer = 0.0f;
};
class cOmDoorActDead : public cOmDoorAction {
  ZE_DTI_DECLARE(cOmDoorActDead)
public:
  void start() override;
};
