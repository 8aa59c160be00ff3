// The order set of a pawn (player, enemy, object, item): the general orders
// plus eight that act on the owner pawn ("Motion", "EventAct", "Normal",
// "Position", "Sound", "Effect", "Damage", "ObjAdj"), the helpers its kinds'
// action orders use, and a read-only view of the pawn's place and life that
// it refreshes every frame. Characters, players, enemies, objects and items
// derive their own sets from it.
#pragma once

#include "core/math/ZeVector.h"
#include "game/ai/fsm/cAIFSMFunc.h"
#include "game/flow/script/order/cFSMAct.h"
#include "game/flow/script/order/cFSMOrder.h"

class uPawn;

class cFSMOrderPawn : public cFSMOrder {
  ZE_DTI_DECLARE(cFSMOrderPawn)
public:
  // Parameter records of the pawn orders (cFSMOrderParam.h).
  class FuncParamMotion;
  class FuncParamEventAct;
  class FuncParamPosition;
  class FuncParamSound;
  class FuncParamEffect;
  class FuncParamDamage;
  class FuncParamSetAction;
  class FuncParamObjAdj;
  class cMotionAct;

  // Bits of the motion record's mAttrEx.
  enum MotionAttrEx : u32 {
    kMotReverse = 0x1,        // played backwards from its end
    kMotStateByte = 0x4,      // the pawn's state byte becomes 1
    kMotScrHitOn = 0x8,       // the stage-collision switch on while it plays
    kMotObjAdjOn = 0x10,      // the push-out switch on while it plays
    kMotEndOnHit = 0x20,      // a player's hit reports
    kMotLookAtPlayer = 0x40,  // the character keeps looking at the nearest player
    kMotIgnoreEnd = 0x80,     // the motion's end does not report
    kMotEndOnIntel = 0x100,   // the enemy intel's answer reports
    kMotKeepFlag = 0x200,     // the motion flag word's scripted bit left alone
    kMotSkipObjAdj = 0x400,   // every push-out node skipped while it plays
  };
  // Bits of the attacker masks: players 0-3, an enemy, an object, any attacker.
  static constexpr u32 kAttackerPlayers = 0xF, kAttackerEnemy = 0x10, kAttackerObject = 0x100;
  static constexpr u32 kAttackerAny = 0x10000000;
  static constexpr u8 kNotSaved = 255;  // the "ObjAdj" record's empty saved bytes

  cFSMOrderPawn() = default;
  explicit cFSMOrderPawn(uPawn* owner);

  uPawn* getOwner() const { return getOwnerPawn(); }

  void registerProperties(ZePropertyList* list) override;
  void move() override;
  void reset() override;
  void stop() override;
  void registerOrders() override;
  void updateTimers() override;

  // ---- Orders (slots 79-90).
  virtual void motionEnter(cAIFSMAgent* agent);
  virtual void motionUpdate(cAIFSMAgent* agent);
  virtual void eventActEnter(cAIFSMAgent* agent);
  virtual void normal(cAIFSMAgent* agent);
  virtual void position(cAIFSMAgent* agent);
  virtual void sound(cAIFSMAgent* agent);
  virtual void effect(cAIFSMAgent* agent);
  virtual void damageEnter(cAIFSMAgent* agent);
  virtual void damageUpdate(cAIFSMAgent* agent);
  // The kinds' "SetAction" orders: the record's number through the kind's
  // table, then requested.
  virtual void setAction(cAIFSMAgent* agent);
  // A script action number as the pawn's own; this set answers it unchanged.
  virtual s32 mapActionNo(s32 no) { return no; }
  virtual void objAdj(cAIFSMAgent* agent);
  // The request of a mapped number: action `no` with network flag 1 (a pawn
  // refuses -1, the number of an unmapped order).
  virtual void requestMapped(s32 no);

  // ---- Helpers of the orders and the motion action.
  // The owner is an active, moving pawn whose event stop does not hold it
  // and which allows its scripts.
  bool canRunScript() const;
  // Who last hit the pawn, as the bits of `wanted` it matches.
  static u32 getAttackerMask(uPawn* pawn, u32 wanted);
  static bool isHitByPlayer(uPawn* pawn);
  static bool askEnemyIntel(uPawn* pawn);
  static void lookAtNearestPlayer(uPawn* pawn);
  // Makes the action the pawn's event action, holding a copy of the record.
  static void pushAction(uPawn* pawn, cFSMAct* action, s32 argument, const cAIFSMFuncParam* record);

  // One order of a kind's registration table.
  struct OrderRow {
    const char* mName;
    cAIFSMFunc::Function mEnter;
    cAIFSMFunc::Function mUpdate;
    const char* mpParamClass;  // null: the order takes no record
  };
  // Registers the rows with `owner` as their owner class.
  static void registerTable(const ZeDTI* owner, const OrderRow* rows, u32 count);

  // The display values ("PAWN INFO"), refreshed every frame.
  ZeVector3 mPos{0, 0, 0};
  ZeVector3 mAngle{0, 0, 0};
  s16 mLifeVal = 0;
  f32 mLifeRate = 0.0f;
};

// The event action behind "Motion": plays the record's motion on layer 0 with
// the pawn's switches the record asks for, reports its condition every frame
// and restores the switches at its end. It never finishes by itself.
class cFSMOrderPawn::cMotionAct : public cFSMAct {
  ZE_DTI_DECLARE(cMotionAct)
public:
  void start() override;
  void end() override;
  s32 eventMove() override;

private:
  // The record copy, its pawn and that pawn's order set; false when any is gone.
  bool getParts(FuncParamMotion** record, uPawn** pawn, cFSMOrder** order);
  // The owner last found to be a pawn, by its handle (the same unit while
  // the handle compares equal), so that every frame's step skips the class test.
  cUnitHandle mPawnOwner;
  uPawn* mpPawnOwner = nullptr;
  static void startCopyMotion(uPawn* p, const FuncParamMotion& r, u32 motionNo, u16* attr);
  static void choosePlayerBank(uPawn* p, const FuncParamMotion& r, u32* motionNo, u32* bank);
};
