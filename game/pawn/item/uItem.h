// The item unit: one item lying in, falling through or carried around the
// stage (weapons derive from it). It owns its placement record and pick-up
// area (cDropItem), its flight (cParabola), the requests that start its five
// item actions, its vanish timer, its reaction to being struck, its push-out
// and its following of moving floors. The kind word of its class record is
// 0x07 << 24 | id << 8 | variant.
// Sources: uItem.cpp (record, construction, properties, action table),
// uItemFrame.cpp (frame, stop test, timers, struck), uItemRequest.cpp
// (requests, set-up, pick-up, life), uItemFloor.cpp (push-out, moving floor,
// draw settings, init).
#pragma once

#include "core/math/ZeVector.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/item/cItemSetInfo.h"
#include "game/pawn/motion/cParabola.h"
#include "game/pawn/work/uPawn.h"

class cAreaHit;

class uItem : public uPawn {
  ZE_DTI_DECLARE(uItem)
public:
  static constexpr u32 kKindItem = 0x07;
  static constexpr u32 kNoItem = 0xffff;
  static constexpr u32 kHitCategory = 32;
  // Item actions: the first five rows of every item and weapon table.
  enum Action : s32 { kActWait, kActThrow, kActGet, kActPut, kActDrop, kActNum };
  // Routine byte (byte 0 of mRno) and sub-routine byte (byte 1).
  enum Routine : u8 { kRoutineInit, kRoutineAlive, kRoutineDying, kRoutineDead };
  enum AliveStep : u8 { kAliveStart, kAliveFirstStep, kAliveStep };
  // Bits of the mix stop-flag word the stop test reads.
  static constexpr u32 kStopHideAll = 0x20000, kStopHideEnemySide = 0x80000, kStopHidePlayerSide = 0x100000;
  static constexpr u32 kStopFreezeAll = 0x10000000, kStopFreezeEnemySide = 0x40000000,
                       kStopFreezePlayerSide = 0x80000000;
  // Status-flag bit that keeps a frozen item's hit flag.
  static constexpr u32 kStatusKeepHit = 0x800;
  // Stop-exemption bits: 0 keeps the last freeze answer, 1 skips hiding.
  static constexpr u8 kExemptFreeze = 0x1, kExemptHide = 0x2;
  // The item's item messages to the peer (item channel) and its unit-id one.
  static constexpr u8 kItemMsgErase = 2, kItemMsgState = 3, kItemMsgType6 = 6, kUnitIdMsgState = 6;
  static constexpr f32 kLifeDefault = 90.0f, kLifeLongDefault = 180.0f;
  static constexpr s32 kLongLifeProgress = 8000;
  static constexpr f32 kWarnTime = 6.0f;
  // Draw words of a lying item and of one held under an enemy or another unit.
  static constexpr u32 kDrawWordLying = 0x8820, kDrawWordHeldEnemy = 0x8008, kDrawWordHeld = 0x2002;
  static constexpr u32 kDrawPassHeld = 47;
  // Group-1 draw-word bit of an item that can be picked up.
  static constexpr u32 kDrawPickUp = 0x8000000;
  static constexpr f32 kPosLimit = 1.0e8f;

  uItem();
  ~uItem() override;
  void registerProperties(ZePropertyList* list) override;

  // Bits 8-23 of the class record's kind id word; 0xffff for a null item or
  // a class outside kind 7.
  static u32 getItemId(const uItem* item);
  u32 getItemId() const { return getItemId(this); }
  static u32 kindWordOf(u32 id) { return kKindItem << 24 | (id & 0xffff) << 8; }
  // The item's ITEM_INFO row; null for 0xffff and ids without a row.
  const sParameter::ITEM_INFO_STRUCT* getItemInfo() const;
  // The step every item timer counts by: the frame's seconds times the time scale.
  // The frame's seconds at the item's time scale (inline: read many times a frame).
  f32 getItemStep() const {
    const sFps* fps = sFps::get();
    return (fps ? fps->mDeltaSec : 0.0f) * mTimeScale;
  }

  // ---- The pawn's operations.
  void init() override;
  void move() override;
  void moveLast() override;
  void moveAfter() override;
  void preDelete() override;
  void update() override;
  void initRenderFlags() override;
  // The draw settings of an item in a hand: word 0x8008 under an enemy, else 0x2002.
  void initHeldRenderFlags();
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActNum; }
  void applyMove() override;
  cFSMOrder* createFsmOrder() override;
  void cancelAction() override {}
  // Answers whether the item is frozen this frame (hiding applied on the way).
  virtual bool checkStop();

  // ---- Added operations, in order.
  virtual void erase();
  virtual void restartAlive();
  virtual bool onHit();
  virtual void startHitFall();
  virtual void moveInit();
  virtual void moveAlive();
  virtual void moveDying();
  virtual void moveDead();
  virtual void aliveStart();
  virtual void aliveFirstStep();
  virtual void aliveStep();
  virtual void clearThrowRequest();
  virtual void onThrow() { clearThrowRequest(); }
  virtual void onGet() { clearThrowRequest(); }
  virtual void onPut() { clearThrowRequest(); }
  virtual void onDrop() { clearThrowRequest(); }
  // The two co-op hooks: a request (a, b, c) that the host answers (unit-id
  // 6), and a state (a, b, c) that every machine takes, the sender's own
  // copy included (item 3). The item base does nothing with either.
  virtual void onNetRequest(u8 a, u8 b, u8 c) {}
  virtual void onNetState(u8 a, u8 b, u8 c) {}

  // ---- Requests (uItemRequest.cpp).
  void throwItem(bool thrown, bool reSetUp, u16 id, s32 count, const ZeVector3& velocity,
                 const ZeVector3& rollSpeed, f32 decay, s32 rotAxisNo, bool pushOutInFlight);
  void throwAtTarget(bool thrown, bool reSetUp, u16 id, s32 count, const ZeVector3& target, f32 throwAngle,
                     const ZeVector3& throwDist, const ZeVector3& rollSpeed, f32 decay, s32 rotAxisNo,
                     bool pushOutInFlight);
  void leaveHand(bool thrown, bool reSetUp, u16 id, s32 count);
  void putDown(bool thrown, bool reSetUp, u16 id, s32 count);
  void dropDown(bool thrown, bool reSetUp, u16 id, s32 count);
  void startGet();
  void setLifeTime(f32 t);
  void setupOnce();
  void setPickUpEnable(bool on);
  // Kept for the item manager's callers: the member form on a non-null item.
  static void setPickUpEnable(uItem* item, bool on) {
    if (item) item->setPickUpEnable(on);
  }
  const sParameter::ITEM_INFO_STRUCT* resetSetInfo(u16 id, s32 count);
  // Messages to the peer for this item: unit-id 6 and item 3 with the word
  // a | b << 8 | c << 16, item 6 with 0. The host takes its own request at
  // once; a sent state also reaches this machine's own item.
  void sendUnitIdState(u8 a, u8 b, u8 c);
  void sendItemState(u8 a, u8 b, u8 c);
  void sendItemType6();
  void sendItemErase();

  // ---- Frame parts (uItemFrame.cpp, uItemFloor.cpp).
  // The vanish and age timers of update, with the warning glow.
  void countTimers();
  void stepHits();
  bool isHitByOther();
  void followGround();
  // Position, checked against the ±1e8 limit; false when refused.
  bool setPosLimited(const ZeVector3& position);
  static bool isInLimit(const ZeVector3& v);

  u8 getRoutine() const { return u8(mRno); }
  u8 getSubRoutine() const { return u8(mRno >> 8); }
  void setRoutine(u8 routine, u8 sub) { mRno = u32(routine) | u32(sub) << 8; }

  // The pick-up area as the prompts and drops read it: a missing area hit is
  // inactive, accepts nobody and sits at the item's position.
  bool isPickUpActive() const;
  u32 getPickUpPlayerMask() const;
  u32 getPickUpFlags() const;
  ZeVector3 getPickUpCenter() const;

  // The throw request the request operations fill and the throw and drop
  // actions hand to the parabola.
  struct ThrowRequest {
    u32 mMode = 0;  // 0 velocity, 1 target
    ZeVector3 mMoveSpd{0, 0, 0};
    ZeVector3 mThrowPos{0, 0, 0};
    f32 mThrowAng = 0.0f;
    ZeVector3 mThrowDist{0, 0, 0};
    ZeVector3 mRollSpd{0, 0, 0};
    f32 mDecay = 0.0f;
    s32 RotAxisNo = 0;
    bool mbPushOutInFlight = false;
  };

  s32 mGroundPart = -1;
  bool mbOnMovingFloor = false;
  bool mbFollowFloor = false;
  bool mbHeld = false;  // held in an inventory
  bool mbFallAtStart = false;
  cParabola mParabola;
  bool mbSink[2] = {};
  cDropItem mDropItem;
  bool mbSetUp = false;
  f32 EraseTimer = -1.0f;
  f32 AliveTimer = -1.0f;
  bool IsErase = false;
  bool mbWarnShown = false;
  bool mbPlaced = false;
  bool mbPickUpOnLanding = false;
  bool mbEraseOnLanding = false;
  bool mbAreaWanted = true;
  bool mbNoGlow = false;
  bool mbNoPickUpAtSetUp = false;
  bool mbStrikable = false;
  // The running item action's status: cleared when an action starts; bits
  // 0x30000000 mark its motion and step done.
  u32 mActStatus = 0;
  ThrowRequest mThrow;
  bool mbThrown = false;
  // A landing that makes no sound.
  u8 mbQuiet = 0;
  // A strike the peer reported (item message 6); the kinds that crack take
  // and clear it.
  u8 mbHitFall = 0;
  s32 mWeaponWord[3] = {-1, 0, 0};
  // The last network word a machine sent for this item (item message 6).
  u32 mNetWord = 0;
  // Pawn state the item code keeps: stop exemption, the last freeze answer,
  // the contact word (bit 2: the flight touched something), the draw word,
  // the draw option byte and the two draw option words the render front reads.
  u8 mStopExempt = 0;
  bool mbFrozen = false;
  u32 mContactWord = 0;
  u32 mDrawWord = 0;
  u8 mDrawOption = 0;
  u32 mDrawOptionWord[2] = {};
  // Model flags the render front reads: every part (group 4) and the unit (group 7, 0x12f).
  bool mbPartFlag = false;
  bool mbUnitFlag = false;

  // The item manager's own fields.
  u32 mItemSerial = 0;  // given by the item manager at creation
  u8 mbCreatedByManager = 0;
  u8 mbPickUpLock = 0;
  u8 mbKeepLocked = 0;
  u8 mbHitOnReveal = 0;
  s32 mOwnerSlot = -1;
  ZeVector3 mPrevPos{0, 0, 0};
  u8 mDropMark = 0;  // thrown or dropped with its first option set
  u8 mbThrownByPartner = 0;
  u8 mbSecond = 0;
  ZeVector3 mVelocity{0, 0, 0};

private:
  void applyHiding(u32 stop);
  bool isFrozenBy(u32 stop) const;
  void placeFromSetInfo();
  void makePickUpArea();
  void attachToFloor(cUnit* parent, s32 joint);
  void detachFromFloor();
  void keepPoseOfLostFloor();
};
