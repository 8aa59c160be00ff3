// The hinged door of the stages: a family of 32 kinds (one class per
// variant, differing only in their files), with the door's flag word, state
// byte, lock and attachment, the co-op host's decision on a player's press,
// and the services enemy intelligence, stage code and the scenario orders
// call. The door stands at its position facing +z of its yaw.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/object/uOmHavok.h"

class uOmCoopBox;
class uOmLock;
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

  u8 mDoorState = kDoorSolid;
  u8 mDoorUpdateRequest = 0;
  u32 mDoorUpdateCount = 0;

  // ---- Enemy breaking and opening (begin)
  // The door stands at its position facing +z of its yaw; its back side is
  // the half-space behind that face.
  static constexpr f32 kEnemyStandDist = 100.0f;
  virtual bool isBackSide(const ZeVector3& position) const;
  // The point and yaw where an enemy on the given side (1: back) stands to
  // break the door, facing it; 1 (it only computes them).
  virtual s32 onEnemyBreak(ZeVector3* outPos, ZeVector3* outAngle, bool side) const;
  // Refuses a dead, broken or not closed door; otherwise requests the
  // enemy's opening (the blocked opening, action 15, for a blocked door: see
  // isBlocked), the door busy while it runs, and answers true.
  virtual bool requestOpenByEnemy(cUnit* enemy, s32 flag);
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
  // Enemy 20 breaks a live, closed door whose attribute word allows it
  // (mDoorAttr, kAttrEnemyBreak below).
  bool isEnemyBreakable() const;
  // ---- Enemy breaking and opening (end)

  // ---- Enemy passage (begin)
  // Attribute word bits: blocked (the door opens only by its blocked
  // opening), and enemies may break it.
  static constexpr u32 kAttrBlocked = 0x8, kAttrEnemyBreak = 0x20;
  // Sides of the door for the box search: behind, in front, either.
  enum Side : s32 { kSideBack = 0, kSideFront = 1, kSideBoth = 2 };
  // The swing space on one side: up to this far from the door's plane, this
  // far either side of its centre, and this much above or below it.
  static constexpr f32 kSwingDepth = 150.0f, kSwingHalfWidth = 120.0f, kSwingHeight = 250.0f;
  // This door or its linked door is broken.
  bool isBroken() const;
  // The door's attribute word has the blocked bit, or a co-op box stands in
  // its swing space on either side; false for no door.
  static bool isBlocked(const uOmDoor* door);
  // A co-op box whose own flag byte is clear standing in the swing space on
  // the side (Side), or null.
  uOmCoopBox* findBlockingBox(s32 side) const;
  // The pass-through request: an open, living door lets the enemy pass (the
  // door's action 15, busy while it runs); false otherwise.
  static constexpr s32 kActEnemyPass = 15, kActEnemyOpen = 9;
  virtual bool requestPassByEnemy(cUnit* enemy);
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
  // An attachment (a barring object) is mounted.
  virtual bool hasHolder() const { return mpAttachment.get() != nullptr; }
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
  // Pending attachment: a lock (id 0x0014) is mounted, other ids are not
  // built yet and only clear the pending mark.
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
  // The object step, then the lock check.
  void moveObject() override;
  // The 11 files of a kind by its variant byte (null for a variant that
  // is no door kind).
  static constexpr u32 kResourceNum = 11;
  static const ResourceRow* filesOf(u32 variant);
  cUnitRef<uOmLock> mpLock;
  cUnitRef<uObjModel> mpAttachment;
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
