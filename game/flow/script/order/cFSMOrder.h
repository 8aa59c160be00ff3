// The order set: the owner of the orders that a stage's scripted state
// machines name. One order set hosts one machine agent, receives every order
// call of its machine, and keeps the small working memory the machines read
// and write through its registered properties: 32 integer and 32 real
// variables, 32 local flags, two clocks and the event camera's bookkeeping.
// Classes derived for particular owners (pawns, enemies, items) add orders of
// their own after the base set's.
#pragma once

#include <vector>

#include "core/unit/cUnitHandle.h"
#include "game/ai/fsm/cAIFSMAgent.h"

class aStageBase;
class cAIFSMManager;
class cResource;
class cUnit;
class uCameraCtrl;
class uPawn;

class cFSMOrder : public ZeObject {
  ZE_DTI_DECLARE(cFSMOrder)
public:
  // Parameter classes (cFSMOrderParam.h): the shared result flag and the
  // scalar, vector and placement parameters, then those of the flow orders,
  // then those of the unit, sound, message, camera, item and player orders.
  class FuncParamFlag;
  class FuncParamBool;
  class FuncParamS32;
  class FuncParamF32;
  class FuncParamGameOver;
  class FuncParamVector3;
  class FuncParamAngle;
  class FuncParamPosAngle;
  class FuncParamFreeS;
  class FuncParamFreeF;
  class FuncParamSetFlag;
  class FuncParamTimer;
  class FuncParamJumpArea;
  class FuncParamEvent;
  class FuncParamChapter;
  class FuncParamEventTask;
  class FuncParamFade;
  class FuncParamSimpleEv;
  class FuncParamPersonalEv;
  class FuncParamActBtn;
  class cScenarioArg_eraseActBtn;
  class FuncParamActBtnHide;
  class FuncParamSetEnemy;
  class FuncParamAddEnemy;
  class FuncParamRandomEnemy;
  class FuncParamKillEnemy;
  class FuncParamCheckEnemy;
  class FuncParamCheckObjModel;
  class FuncParamUnitOnOff;
  class FuncParamUnitKill;
  class FuncParamOmEnd;
  class FuncParamNpcIgnoreUnit;
  class FuncParamCollision;
  class FuncParamApplyFSM;
  class FuncParamApplyPos;
  class ScenarioAreaHit;
  class FuncParamAreaHit;
  class FuncParamApplySound;
  class FuncParamApplyEffect;
  class FuncParamMessage;
  class FuncParamMessageNPC;
  class FuncParamMessageSce;
  class FuncParamMessageClr;
  class FuncParamCamera;
  class FuncParamCameraArea;
  class FuncParamCameraQuake;
  class FuncParamBenchCamera;
  class FuncParamKeyItem;
  class FuncParamEtcItem;
  class FuncParamBGM;
  class FuncParamBattleBGM;
  class FuncParamMap;
  class FuncParamBossMark;
  class FuncParamTutorial;
  class FuncParamPlayerPoint;
  class FuncParamPlayerCheck;

  using Order = void (cFSMOrder::*)(cAIFSMAgent* agent);
  // One registration of the base set: the name the machines use, the enter
  // and every-frame functions (virtual, so a derived class's override runs)
  // and the parameter class, by name (families not built yet have none).
  struct Registration {
    const char* mName;
    Order mEnter;
    Order mUpdate;
    const char* mpParamClass;  // null: the order takes no parameter object
  };
  static constexpr u32 kOrderNum = 51;
  static const Registration kOrders[kOrderNum];

  static constexpr u32 kFreeNum = 32;
  static constexpr u32 kGameFlagNum = 256;
  static constexpr u32 kRealNoBase = 10000;  // real variable n is numbered 10000 + n
  static constexpr u32 kNoStarter = 1000;
  static constexpr u32 kFlagEnable = 1;
  // The main system's status bit of the game over.
  static constexpr u32 kStatusGameOver = 0x8000000u;
  // Result flag spaces (setResultFlag).
  enum FlagSpace : u32 { kSpaceLocal = 0, kSpaceGame = 3, kSpaceHost = 7, kSpaceAll = 8, kSpaceGuest = 9 };
  // mCameraState
  enum CameraState : u8 { kCameraNone, kCameraRunning, kCameraEnded };

  cFSMOrder();
  explicit cFSMOrder(cUnit* owner);
  ~cFSMOrder() override;
  cFSMOrder(const cFSMOrder&) = delete;
  cFSMOrder& operator=(const cFSMOrder&) = delete;

  // Order sets sit on 32-byte boundaries in the "Unit" heap.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* p) noexcept;

  void registerProperties(ZePropertyList* list) override;  // slot 3
  virtual void move();                                      // slot 5: one frame
  virtual void reset();                                     // slot 6: the working memory
  virtual void stop();                                      // slot 7: disables the set
  virtual void registerOrders();                            // slot 8
  virtual void updateTimers();                              // slot 9: the clock step
  virtual f32 getDeltaTime();                               // slot 10: the frame-rate system's seconds
  virtual void onStateChanged();                            // slot 11
  // Slot 12: true when the set steps in the frame's second pass.
  virtual bool isAfterPass() const { return false; }

  // ---- Orders, slots 13 to 78 (flow family in cFSMOrderFlow.cpp, enemy,
  // unit and trigger orders in cFSMOrderUnits.cpp, sound, effect and music
  // orders in cFSMOrderSound.cpp, message orders in cFSMOrderMessage.cpp; the
  // other families keep empty bodies until they are built).
  virtual void orderFinish(cAIFSMAgent* agent);         // 13
  virtual void orderEnd(cAIFSMAgent* agent);            // 14
  virtual void orderFreeIns(cAIFSMAgent* agent);        // 15
  virtual void orderFreeReal(cAIFSMAgent* agent);       // 16
  virtual void orderFlagEnter(cAIFSMAgent* agent);      // 17
  virtual void orderFlagUpdate(cAIFSMAgent* agent);     // 18
  virtual void orderTimer(cAIFSMAgent* agent);          // 19
  virtual void orderSceNo(cAIFSMAgent* agent);          // 20
  virtual void orderAttackRights(cAIFSMAgent* agent);  // 21
  virtual void orderJumpArea(cAIFSMAgent* agent);       // 22
  virtual void orderEventEnter(cAIFSMAgent* agent);     // 23
  virtual void orderEventUpdate(cAIFSMAgent* agent);    // 24
  virtual void orderChapter(cAIFSMAgent* agent);        // 25
  virtual void orderCineSco(cAIFSMAgent*) {}            // 26
  virtual void orderGameOver(cAIFSMAgent* agent);       // 27
  virtual void orderActionButton(cAIFSMAgent* agent);   // 28
  virtual void orderActionButtonHide(cAIFSMAgent* agent); // 29
  virtual void orderEnemySet(cAIFSMAgent* agent);      // 30
  virtual void orderEnemyAddEnter(cAIFSMAgent* agent); // 31
  virtual void orderEnemyAddUpdate(cAIFSMAgent* agent); // 32
  virtual void orderEnemyRandom(cAIFSMAgent* agent);   // 33
  virtual void orderEnemyKill(cAIFSMAgent* agent);     // 34
  virtual void orderEnemyCheck(cAIFSMAgent* agent);    // 35
  virtual void orderObjModelCheck(cAIFSMAgent* agent); // 36
  virtual void orderOnOff(cAIFSMAgent* agent);         // 37
  virtual void orderKill(cAIFSMAgent* agent);          // 38
  virtual void orderOmEnd(cAIFSMAgent* agent);         // 39
  virtual void orderNpcIgnoreUnit(cAIFSMAgent* agent); // 40
  virtual void orderCollision(cAIFSMAgent* agent);     // 41
  virtual void orderApplyFSM(cAIFSMAgent* agent);      // 42
  virtual void orderApplyPosition(cAIFSMAgent* agent); // 43
  virtual void orderAreaHitEnter(cAIFSMAgent* agent);  // 44
  virtual void orderAreaHitUpdate(cAIFSMAgent* agent); // 45
  virtual void orderApplySound(cAIFSMAgent* agent);    // 46
  virtual void orderApplyEffect(cAIFSMAgent* agent);   // 47
  virtual void orderMessageEnter(cAIFSMAgent* agent);  // 48
  virtual void orderMessageUpdate(cAIFSMAgent* agent); // 49
  virtual void orderMessageNPCEnter(cAIFSMAgent* agent); // 50
  virtual void orderMessageNPCUpdate(cAIFSMAgent* agent); // 51
  virtual void orderMessageSceEnter(cAIFSMAgent* agent);  // 52
  virtual void orderMessageSceUpdate(cAIFSMAgent* agent); // 53
  virtual void orderMessageClr(cAIFSMAgent* agent);    // 54
  virtual void orderCameraEnter(cAIFSMAgent* agent);   // 55
  virtual void orderCameraUpdate(cAIFSMAgent*) {}       // 56: machines wait on "EndCamera"
  virtual void orderCameraArea(cAIFSMAgent* agent);    // 57
  virtual void orderCameraQuake(cAIFSMAgent* agent);   // 58
  virtual void orderBenchCameraEnter(cAIFSMAgent* agent); // 59
  virtual void orderBenchCameraUpdate(cAIFSMAgent*) {}  // 60
  virtual void orderKeyItemEnter(cAIFSMAgent* agent);  // 61
  virtual void orderKeyItemUpdate(cAIFSMAgent* agent); // 62
  virtual void orderEtcItem(cAIFSMAgent* agent);       // 63
  virtual void orderBGM(cAIFSMAgent* agent);           // 64
  virtual void orderSoundStream(cAIFSMAgent* agent);   // 65
  virtual void orderBattleBGM(cAIFSMAgent* agent);     // 66
  virtual void orderSimpleEv(cAIFSMAgent*) {}           // 67, never registered
  virtual void orderPersonalEv(cAIFSMAgent*) {}         // 68, never registered
  virtual void orderEventTaskEnter(cAIFSMAgent* agent);   // 69
  virtual void orderEventTaskUpdate(cAIFSMAgent* agent);  // 70
  virtual void orderMap(cAIFSMAgent* agent);           // 71
  virtual void orderBossMarkEnter(cAIFSMAgent* agent); // 72
  virtual void orderBossMarkUpdate(cAIFSMAgent* agent); // 73
  virtual void orderFade(cAIFSMAgent*) {}               // 74
  virtual void orderTutorialEnter(cAIFSMAgent* agent); // 75
  virtual void orderTutorialUpdate(cAIFSMAgent* agent); // 76
  virtual void orderPlayerPoint(cAIFSMAgent* agent);   // 77
  virtual void orderPlayerCheck(cAIFSMAgent* agent);   // 78

  // ---- Starting a machine.
  // False (nothing changed) for a null machine; otherwise the machine is
  // resolved, handed to the agent, the set enabled and the agent reset.
  bool startMachine(cAIFSM* machine);
  // A machine filled from the resource (kept by the registry, filled or
  // not) is started; always 1.
  s32 startFromResource(cResource* resource);
  // The current stage's act of that machine name, started from its resource.
  bool startByFsmName(const char* name);
  // Starts the stage act of the name on the pawn's order set, made when absent.
  static bool applyPawnFSM(uPawn* pawn, const char* name);
  // "ApplySound" and "ApplyEffect" with a pawn of the caller's standing in for
  // the record's target (null: the target's first unit).
  void applySound(cAIFSMAgent* agent, uPawn* target);
  void applyEffect(cAIFSMAgent* agent, uPawn* target);

  // The name of the agent's level-0 machine; "NO MACHINE" without one.
  const char* getMachineName() const;
  // The first owned unit that is a cinema-scope unit; null when none.
  cUnit* findCinemaScope() const;
  cUnit* getOwnerUnit() const { return mpOwnerUnit.get(); }
  // True when the set was made for an owner unit, deleted or not.
  bool hasOwnerUnit() const { return mbOwnerBound; }
  // The owner when it is a pawn, else null (its class is read once, at
  // construction: the scripted orders ask for it every frame).
  uPawn* getOwnerPawn() const { return mpOwnerPawn && mpOwnerUnit.get() ? mpOwnerPawn : nullptr; }
  static uPawn* getOwnerPawn(const cFSMOrder* order) { return order ? order->getOwnerPawn() : nullptr; }

  // The AI system's state-machine registry; null without one.
  static cAIFSMManager* getFSMManager();
  // The area in the area system's stage slot; null without one.
  static aStageBase* getStageArea();
  // Once at start-up: a temporary order set of this class, then one of every
  // class derived from it (depth first), registers its orders.
  static void registerAllOrderClasses();

  // Writes one flag of a flag space (local, game, host, every machine,
  // guest); a number outside its space writes nothing.
  void setResultFlag(u32 type, u32 number, bool value);
  void holdMessageSpeaker(s32 speaker, u32 window);
  // The reporting orders: report writes mFlagBool, clearing writes its negation.
  void report(const FuncParamFlag& flag);
  void clearReport(const FuncParamFlag& flag);

  bool getIsEnable() const { return (mOrderFlag & kFlagEnable) != 0; }
  void setIsEnable(bool on) { mOrderFlag = on ? (mOrderFlag | kFlagEnable) : (mOrderFlag & ~kFlagEnable); }
  bool getFreeFlag(u32 n) const { return n < kFreeNum && (mFreeFlag[n / 8] >> (n % 8) & 1) != 0; }
  void setFreeFlag(bool on, u32 n);
  // Adds a unit that lives as long as the set (killed with it).
  void addOwnedUnit(cUnit* unit);
  u32 getOwnedUnitNum() const { return u32(mOwnedUnitList.size()); }

  // The parameter object of the running order when it is of class T; else
  // null, and one diagnostic per machine for an object of another class.
  template <class T>
  T* getParam(cAIFSMAgent* agent) {
    ZeObject* param = findParam(agent);
    if (!param) return nullptr;
    // The record is nearly always of exactly the class asked for: that test
    // first, inline, as every order runs it every frame.
    if (const ZeDTI* own = param->getDTI(); own == &T::DTI || own->isKindOf(&T::DTI)) return static_cast<T*>(param);
    refuseParam(param, &T::DTI);
    return nullptr;
  }

  cUnitHandle mpOwnerUnit;
  uPawn* mpOwnerPawn = nullptr;  // the owner as a pawn; read through the handle's liveness
  cAIFSMAgent mAgent;
  u32 mOrderFlag = 0;
  cAIFSM::State* mLastState = nullptr;
  std::vector<cUnitHandle> mOwnedUnitList;  // weak: a unit killed elsewhere leaves at the next move
  s32 mFreeIns[kFreeNum] = {};
  f32 mFreeReal[kFreeNum] = {};
  u8 mFreeFlag[kFreeNum / 8] = {};
  f32 mCntState = 0.0f;
  f32 mCntFSM = 0.0f;
  u32 mAHStarter = kNoStarter;
  s8 mTimerNo = -1;
  u8 mCameraState = kCameraNone;
  u8 mCameraWaitKind = 0;
  u8 mCameraEndKind = 0;
  f32 mCameraWait = 0.0f;
  u8 mCameraHold = 0;
  u8 mCameraMesFlag = 0;
  cUnitHandle mpCamera;
  u8 mbStarted = 0;

  // ---- Event cameras (cFSMOrderCamera.cpp). Player selectors: 0 and 1 a
  // player slot, 10 the starter, 20 the stage's own camera (whole screen).
  static constexpr u8 kSelectorStarter = 10, kSelectorStage = 20;
  // The camera controller of a selector; null for any other value.
  uCameraCtrl* getEventCamera(u32 selector) const;
  void beginCameraWait(uCameraCtrl* camera, u8 selector, u8 endKind);
  // The scene is skipped: a running camera is stopped by its end kind and
  // the player or the screen handed back. True when a camera was stopped.
  bool skipCamera();
  // The order set whose camera holds player 0, player 1 or the stage (0-2);
  // null when none does.
  static cFSMOrder* getCameraOrder(u32 n) { return n < kCameraOrderNum ? spCameraOrder[n] : nullptr; }

  // The task unit that steps this set (it tells the set each frame); the
  // owner of the prompts the set makes.
  cUnitHandle mpTaskUnit;

protected:
  // The event camera's poll (the clock step's, while the camera runs); true
  // when it has ended.
  virtual bool pollCamera();

private:
  static constexpr u32 kCameraOrderNum = 3;
  static cFSMOrder* spCameraOrder[kCameraOrderNum];
  void forgetCameraOrder();
  bool mbOwnerBound = false;
  const cAIFSM* mpWarnedMachine = nullptr;  // the machine already told of a wrong parameter

  static ZeObject* findParam(cAIFSMAgent* agent) { return agent ? agent->getParam() : nullptr; }
  void refuseParam(const ZeObject* param, const ZeDTI* expected);
  void purgeOwnedUnits();
  // Read-only properties.
  bool getEndCamera() const { return mCameraState == kCameraEnded; }
  void ignoreBool(bool) {}
  bool getGameFlag(u32 n) const;
  void ignoreIndexedBool(bool, u32) {}
  u32 getFlagNum() const { return kGameFlagNum; }
  u32 getFreeFlagNum() const { return kFreeNum; }
  u32 getSceNo() const;
  u32 getEnemyNum() const;
  u32 getEnemyKillNum() const;
  u32 getStartPosNo() const;
  u32 getDifficulty() const;
};
